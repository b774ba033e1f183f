#pragma once
// The federated side of executeWithCallback: every member datastore of one
// query is handed this object as its callback. It merges the members'
// result blocks into blocks of the caller's size, passes them on to the
// caller's callback, and tells the caller exactly once that no more results
// follow. Its worker thread then gives the members back to the datastore's
// pool and removes the object from the datastore's registry, which destroys
// it.
//
// The worker waits not only for the last notice but for every member that
// was handed over to have ended (sent its last block, or been answered 1):
// after a stop, members still running would otherwise call a freed object
// or be handed to another query while they deliver.
//
// The worker is a joinable thread that the datastore keeps in its guarded
// registry (never this object, which the worker destroys): disconnect joins
// each without touching the object.
#include <condition_variable>
#include <mutex>
#include <vector>

#include "TQString.h"
#include "tqCallback.h"
#include "vloexport.h"

class PCollection;
class TQDatastoreFed;
class TQException;
class tqCollection;
class tqDatastore;

class VLO_EXPORT PCallbackThreadFed : public tqCallback {
public:
    // Registers the object with `datastore` and reads the caller's block
    // size through `callback`'s getThreshold.
    PCallbackThreadFed(TQDatastoreFed* datastore, tqCallback* callback);
    ~PCallbackThreadFed() override;

    void setThreshold(long threshold) override;
    long getThreshold() override;
    // The next block of any member goes to the caller as the last one.
    void cancelQuery() override;
    // A member's block (owned from here on); isLast 1 on the member's last.
    // Answers 1 when the member must stop.
    int dataCallback(tqCollection* block, int isLast) override;
    // Straight on to the caller's reportException.
    void reportException(TQException* exception) override;
    // The worker's body: waits for the end of the query, pools the members,
    // unregisters (and so destroys) the object.
    virtual int run();

    // Starts the worker. When no thread can be made, the members are asked
    // to stop, waited for and given back on this thread, the object is
    // unregistered (and destroyed), and TQSystemError " create thread fails"
    // is raised.
    void start();
    static unsigned threadEntry(void* object);
    // For a query that fails after members were started: asks the members
    // to stop, closes the registration, and on this thread waits until the
    // caller has had its last notice and every member has ended, then gives
    // the members back and unregisters (destroys) the object.
    void stopAndEnd();
    // A member that was started with this object as its callback.
    void addDatastore(tqDatastore* member);
    // No member follows; delivers the last notice when every member has
    // already finished.
    void endRegistration();
    // The i-th member, from 1, in the order added; 303 outside.
    tqDatastore* getDS(long i);
    int isThreadStarted();
    TQString getCallbackId();
    void setCallbackId(const char* id);

private:
    PCallbackThreadFed(const PCallbackThreadFed&) = delete;
    PCallbackThreadFed& operator=(const PCallbackThreadFed&) = delete;

    // The block size as an unsigned 32-bit number; 0 counts as no limit.
    unsigned long _limit() const;
    // Copies the results of `block` into the pending block, from `from` on,
    // at most `count` of them.
    void _append(tqCollection* block, unsigned long from, unsigned long count);
    // Deletes a block nobody will receive, with the results in it.
    static void _drop(tqCollection* block);
    // Hands the members back to the datastore's pool.
    void _poolMembers(const std::vector<tqDatastore*>& members);
    bool _queryOver() const;

    TQException* _failureRecord = nullptr;
    std::mutex _lock;
    std::condition_variable _changed;
    TQDatastoreFed* _datastore;
    tqCallback* _callback;
    int _threadRunning = 0;
    int _stopRequested = 0;
    long _threshold = 0;
    int _finalDelivered = 0;
    int _registrationClosed = 0;
    long _memberCount = 0;
    long _finishedCount = 0;
    // Members that will call no more: a last block, or an answer of 1.
    long _endedCount = 0;
    tqCollection* _pendingBlock = nullptr;
    PCollection* _memberList;
    TQString _callbackId;

    friend class TQDatastoreFed;
};
