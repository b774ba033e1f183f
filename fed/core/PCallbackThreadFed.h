#pragma once
// The worker thread of a federated query run with a callback.
//
// Interface that the federated query completes (running the query and
// handing its blocks to the callback on this thread); today the
// registration with its datastore, starting the thread, and the operations
// with which the datastore's disconnect waits for it.
#include <functional>
#include <thread>

#include "TQString.h"
#include "vloexport.h"

class TQDatastoreFed;

class VLO_EXPORT PCallbackThreadFed {
public:
    // Registers the worker with `datastore` under the datastore's next id.
    explicit PCallbackThreadFed(TQDatastoreFed* datastore);
    // Waits for a started thread, and leaves the datastore's list unless the
    // datastore has let go of it.
    virtual ~PCallbackThreadFed();

    // Runs `work` on a thread of its own; the started flag is set before the
    // thread runs.
    void startThread(std::function<void()> work);
    // 1 while a started thread has not been waited for, else 0.
    int isThreadStarted() const;
    // Waits without a time limit for a started thread to end and clears the
    // started flag; does nothing when no thread was started.
    void waitForThread();
    // The id text under which the datastore lists the worker.
    TQString getCallbackId();

private:
    friend class TQDatastoreFed;

    PCallbackThreadFed(const PCallbackThreadFed&) = delete;
    PCallbackThreadFed& operator=(const PCallbackThreadFed&) = delete;

    TQDatastoreFed* _datastore;
    TQString _callbackId;
    std::thread _thread;
    int _started = 0;
};
