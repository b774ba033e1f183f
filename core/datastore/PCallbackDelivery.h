#pragma once
#include "vloexport.h"

class TQException;
class tqCallback;
class tqCollection;

// Where a callback worker takes its results from: the connector's cursor
// behind executeWithCallback.
class VLO_EXPORT PCallbackSource {
public:
    PCallbackSource();
    virtual ~PCallbackSource();

    // A new, empty collection for one block; the callback will own it.
    virtual tqCollection* newBlock() = 0;
    // Adds the next result to `block`; answers 0, adding nothing, when no
    // results remain. May raise: the failure then reaches the callback.
    virtual int fetchInto(tqCollection& block) = 0;
    // Fills `block` with up to `count` results (every remaining one when
    // `count` is 0); answers 1 when the last fetch gave a result, 0 when
    // the results ran out. This one fetches one result at a time; a source
    // over a cursor hands the whole block to the cursor's fetchNextN.
    virtual int fetchBlock(unsigned long count, tqCollection& block);

private:
    PCallbackSource(const PCallbackSource&) = delete;
    PCallbackSource& operator=(const PCallbackSource&) = delete;
};

// The delivery that the callback threads of every connector run, written
// once so that each keeps the same promise to the application (see
// tqCallback): the threshold is read once (a negative one counts as 0, all
// results in one block); full blocks go out with last 0 while the callback
// answers 0; the block in which the results run out goes out with last 1.
// A TQException from the fetch or from a callback call reaches
// reportException as a new copy, followed by one empty block with last 1 --
// unless the failing call was the final call itself, which is never made
// twice. The delivery raises nothing of its own; an exception outside the
// TQException tree cannot be copied for reportException, so after the final
// call it is passed on to the worker's thread body.
class VLO_EXPORT PCallbackDelivery {
public:
    static void deliver(tqCallback& callback, PCallbackSource& source);

    // A new copy of `exception` of its own class (for the classes of the
    // core library's exception tree; a connector's own subclass is copied
    // as the nearest of them). The caller owns the copy.
    static TQException* copyException(const TQException& exception);

private:
    PCallbackDelivery() = delete;
};
