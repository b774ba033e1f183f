#pragma once
#include <atomic>
#include <mutex>
#include <thread>

#include "TQString.h"
#include "vloexport.h"

class TQDatastoreTabra;
class TQException;
class tqCallback;
class tqResultSetCursor;

// The worker thread behind TQDatastoreTabra::executeWithCallback: it reads
// the cursor block by block on its own thread and hands every block to the
// application's callback. The datastore files the worker in its guarded
// worker registry when the worker is made; the worker's last act is to ask
// the datastore to take it out and free it, and disconnect waits until
// every worker has been freed.
class VLO_EXPORT PCallbackThreadTabra {
public:
    // Registers the worker with the datastore and keeps the id it returns.
    // The worker owns the cursor from now on.
    PCallbackThreadTabra(TQDatastoreTabra* datastore, tqResultSetCursor* cursor, tqCallback* callback);
    // Deletes the cursor. Freed by another thread, it first waits for a
    // started thread to end; freed by its own thread at the end of its run,
    // it lets the thread finish on its own.
    virtual ~PCallbackThreadTabra();

    // Starts the thread. When the system refuses a thread, the worker keeps
    // a TQSystemError " create thread fails" and raises it to the caller,
    // who takes the worker out of the registry again.
    void start();
    // The body of the thread: 0 after a normal end, 1 after a failure.
    virtual int ThreadMemberFunc();
    static unsigned int threadEntry(void* worker);

    // Waits without time limit for a started thread to end, also one that
    // has not run its first step yet; does nothing on the worker's own
    // thread or when no thread was started.
    void waitForCompletion();
    int isRunning();
    TQString getId();
    // The failure recorded by the worker, or null; the worker owns it.
    const TQException* error() const;

private:
    PCallbackThreadTabra(const PCallbackThreadTabra&) = delete;
    PCallbackThreadTabra& operator=(const PCallbackThreadTabra&) = delete;

    bool _onOwnThread() const;
    void _recordError(const TQException& failure);

    TQException* _error;
    std::thread _thread;
    unsigned int _threadId;
    TQDatastoreTabra* _datastore;
    tqResultSetCursor* _cursor;
    tqCallback* _callback;
    std::atomic<int> _running;
    TQString _id;
    // Held by start() while it stores the thread; the thread passes it
    // before its first step, so it never runs ahead of its own handle.
    std::mutex _startGate;
};
