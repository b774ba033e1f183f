#pragma once
#include <atomic>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "TQString.h"
#include "vloexport.h"

class TQDatastoreTabra;
class TQException;
class tqCallback;
class tqResultSetCursor;

// The worker thread behind TQDatastoreTabra::executeWithCallback: it reads
// the cursor block by block on its own thread and hands every block to the
// application's callback. The datastore files each worker in its
// registry (PCallbackRegistryTabra) when the worker is made; the worker's
// last act is to ask the datastore to remove it. A worker is freed only
// after its thread has been joined, and never by its own thread.
class VLO_EXPORT PCallbackThreadTabra {
public:
    // Registers the worker with the datastore (addCallbackThread) and keeps
    // the id it returns. The worker owns the cursor from now on.
    PCallbackThreadTabra(TQDatastoreTabra* datastore, tqResultSetCursor* cursor, tqCallback* callback);
    // Waits for the thread when it was started (never on itself), then
    // deletes the cursor.
    virtual ~PCallbackThreadTabra();

    // Starts the thread. When the system refuses a thread, the worker keeps
    // a TQSystemError " create thread fails" and raises it to the caller;
    // the worker stays registered and is freed with the others.
    void start();
    // The body of the thread: 0 after a normal end, 1 after a failure.
    virtual int ThreadMemberFunc();
    static unsigned int threadEntry(void* worker);

    // Waits without time limit for a started thread to end (a thread that
    // has not run its first step yet too); does nothing on the worker's own
    // thread or when no thread was started.
    void waitForCompletion();
    int isRunning();
    TQString getId();
    // The failure recorded by the worker, or null; the worker owns it.
    const TQException* error() const;

private:
    friend class PCallbackRegistryTabra;
    PCallbackThreadTabra(const PCallbackThreadTabra&) = delete;
    PCallbackThreadTabra& operator=(const PCallbackThreadTabra&) = delete;

    // 1 when the caller is the worker's own thread.
    bool _onOwnThread() const;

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

// The datastore's registry of callback workers, guarded, because a
// finishing worker changes it on its own thread while disconnect may walk
// it on another. A worker that removes itself is parked until another
// thread joins and frees it: at the next registration, at waitForAll or
// when the registry is destroyed.
class VLO_EXPORT PCallbackRegistryTabra {
public:
    PCallbackRegistryTabra();
    // Waits for and frees every worker still held.
    virtual ~PCallbackRegistryTabra();

    // Files the worker under the next id ("1" ... "90000000", then "1"
    // again) and returns that id; frees workers that have finished.
    TQString add(PCallbackThreadTabra* worker);
    // Takes the worker out. On the worker's own thread it is parked to be
    // joined and freed later; on any other thread it is joined and freed at
    // once. A worker that is not held is left alone.
    void remove(PCallbackThreadTabra* worker);
    // For disconnect: takes every worker out, waits for each thread to end
    // and frees the workers. Must not run on a worker's own thread.
    void waitForAll();
    // Workers filed and not yet removed.
    unsigned long size() const;

private:
    PCallbackRegistryTabra(const PCallbackRegistryTabra&) = delete;
    PCallbackRegistryTabra& operator=(const PCallbackRegistryTabra&) = delete;

    std::vector<PCallbackThreadTabra*> _takeFinished();
    static void _free(std::vector<PCallbackThreadTabra*>& workers);

    mutable std::mutex _mutex;
    std::vector<std::pair<TQString, PCallbackThreadTabra*>> _workers;
    std::vector<PCallbackThreadTabra*> _finished;
    long _counter;
};
