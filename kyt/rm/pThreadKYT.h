#pragma once
// A thin thread base: start runs _run on a thread of its own, join waits
// for it; runHere runs it on the caller's thread instead, for work that the
// caller would only wait for. The state tells how far the work got.
#include "os/OsThread.h"

#include "vloexport.h"

class VLO_EXPORT pThreadKYT {
public:
    static constexpr int STARTING = 2;
    static constexpr int CREATED = 4;
    static constexpr int NOT_CREATED = 5;
    static constexpr int EXCHANGE_DONE = 6;
    static constexpr int RUN_RETURNED = 7;

    pThreadKYT();
    // Joins a thread that was started and not yet joined.
    virtual ~pThreadKYT();

    // The thread's id (above 0), or -1 when no thread could be made.
    long start();
    void join();
    // Runs the work to its end on the calling thread; nothing it raises
    // leaves, as nothing leaves a thread of its own.
    void runHere();
    int getState();
    long getThreadId();

protected:
    virtual void _run();
    void _setState(int state);

private:
    pThreadKYT(const pThreadKYT&) = delete;
    pThreadKYT& operator=(const pThreadKYT&) = delete;

    static void _entry(void* self);

    int _state;
    long _threadId;
    os::WaitedThread _thread;
};
