#pragma once
#include <pthread.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "vloexport.h"

// Starting a joinable thread. The one place a library thread is made, so
// that a test can make the start fail (os::failNext(os::Call::startThread,
// EAGAIN)) as a system out of threads would.
namespace os {

// Starts `body` on a new thread; std::system_error when none can be made.
VLO_EXPORT std::thread startThread(std::function<void()> body);

// Joins `thread` when it has ended, without waiting for one that has not:
// true when it was joined (the handle is then empty, as after join), false
// when it is still running or is not joinable.
VLO_EXPORT bool joinIfEnded(std::thread& thread);

// A thread for a piece of work that its starter waits for at once, in a
// join or for what the thread hands it (a query's callback thread). It
// starts on the processor the starter runs on: the starter sleeps there,
// so the thread takes the starter's place instead of waking another
// processor (on a busy or virtual machine that wake-up costs far more than
// the work), and the wake-up at the end finds the starter where it slept.
// Once running, the thread may move to any processor its starter may; the
// starter's own processors are never changed. The thread runs on a stack of
// the default size kept from an earlier such thread, so that its start and
// end neither map, clear nor fault in a stack. The start fails as
// startThread's does under failNext. A join sleeps until the thread has
// ended. The destructor joins a thread that was started and not joined.
class VLO_EXPORT WaitedThread {
public:
    WaitedThread() = default;
    ~WaitedThread();

    // Runs body(argument) on the new thread; 0, or the error number when no
    // thread could be made.
    int start(void (*body)(void*), void* argument);
    bool joinable() const { return _started; }
    void join();
    // Joins the thread when it has ended, without waiting: true when it was
    // joined (or none was started), false while it still runs.
    bool tryJoin();
    // Lets go of a thread that must not be waited for here (its own body
    // is ending it): it is joined, and its stack kept again, once it has
    // ended, by a later start. The object may then go. The thread must not
    // call it before its starter is out of start (which writes the object
    // after the thread is made): owners keep the two apart with a lock.
    void abandon();
    // A number for the running thread, above 0.
    long id() const;

private:
    WaitedThread(const WaitedThread&) = delete;
    WaitedThread& operator=(const WaitedThread&) = delete;

    static void* _run(void* self);

    void (*_body)(void*) = nullptr;
    void* _argument = nullptr;
    pthread_t _thread{};
    bool _started = false;
    bool _placed = false;  // started on the starter's processor, to widen to _allowed
    cpu_set_t _allowed{};  // the starter's processors
    void* _stack = nullptr;  // a kept stack, given back at the join
};

// A thread for a piece of work that its starter waits for, as WaitedThread,
// whose system thread is not ended with the work: it is kept, parked, for
// the next start of any such object in the process (a query's callback
// threads, one after the other). A start hands the work to a parked thread
// when there is one and makes a new one otherwise; a parked thread first
// spins a little, so that work handed to it at once finds it awake, and
// then sleeps. It sleeps at once when, while it worked, a start had to
// wake a thread or make one: the next work has gone elsewhere. A few threads are kept at most; the others end after their
// work. Kept threads end at the process's exit or when the library is
// unloaded. A join waits for the work's end, not the thread's. Thread-local
// values of one work are seen by the next one on the same thread: work
// clears what it must not pass on. The start fails as startThread's does
// under failNext. The destructor joins work that was started and not
// joined.
class VLO_EXPORT ParkedThread {
public:
    ParkedThread() = default;
    ~ParkedThread();

    // Runs body(argument) on a kept or new thread; 0, or the error number
    // when no thread could be made.
    int start(void (*body)(void*), void* argument);
    bool joinable() const { return _work != nullptr; }
    void join();
    // True when the work has ended (or none was started), and then as after
    // join; false while it still runs.
    bool tryJoin();
    // Lets go of work that must not be waited for here (its own body is
    // ending it). The object may then go. The thread must not call it
    // before its starter is out of start: owners keep the two apart with a
    // lock.
    void abandon();

    struct Work;  // shared by the object and the thread that runs it

private:
    ParkedThread(const ParkedThread&) = delete;
    ParkedThread& operator=(const ParkedThread&) = delete;

    void _release();

    Work* _work = nullptr;
};

}  // namespace os
