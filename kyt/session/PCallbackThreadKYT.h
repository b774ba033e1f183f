#pragma once
// A query-callback thread of a main-connector datastore.
//
// Interface that the datastore operations complete: today the lookup that
// the log id and the transaction manager need (the manager a callback
// thread keeps in its thread-local slot), the thread test, the
// allow-datastore-actions flag, and starting and joining the thread.
#include <functional>
#include <mutex>
#include <thread>

#include "vloexport.h"

class PTxManagerKYT;

class VLO_EXPORT PCallbackThreadKYT {
public:
    virtual ~PCallbackThreadKYT();

    // The manager a callback thread stored for itself; null on any other
    // thread.
    static PTxManagerKYT* getTxManagerForCurrentThread();

    // 1 when the calling thread is this callback's thread.
    int isCurrentThread();
    // Whether the callback may call datastore operations.
    int getAllowDatastoreActions();
    void setAllowDatastoreActions(int allow);
    // Waits, without a time limit, for a running thread to end and marks it
    // not running; returns at once otherwise.
    void waitForCompletion();

protected:
    PCallbackThreadKYT();

    // Runs `body` on a new thread of this callback.
    void _startThread(std::function<void()> body);

private:
    PCallbackThreadKYT(const PCallbackThreadKYT&) = delete;
    PCallbackThreadKYT& operator=(const PCallbackThreadKYT&) = delete;

    std::mutex _startMutex;   // the new thread waits until its id is recorded
    std::thread _thread;
    std::thread::id _threadId;
    int _running;
    int _allowDatastoreActions;
};
