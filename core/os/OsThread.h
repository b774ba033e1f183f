#pragma once
#include <pthread.h>

#include <functional>
#include <thread>

#include "vloexport.h"

// Starting a joinable thread. The one place a library thread is made, so
// that a test can make the start fail (os::failNext(os::Call::startThread,
// EAGAIN)) as a system out of threads would.
namespace os {

// Starts `body` on a new thread; std::system_error when none can be made.
VLO_EXPORT std::thread startThread(std::function<void()> body);

// A thread for a short piece of work that its starter waits for at once.
// From the start to the join the starter is held on the processor it runs
// on: the new thread starts there and takes the starter's place while the
// starter sleeps in the join (on a busy or virtual machine waking another
// processor costs far more than the work), and the thread's end wakes the
// starter where it slept instead of on some idle processor. Once running,
// the thread may move to any processor its starter may; the join gives the
// starter its processors back. The thread runs on a stack of the default
// size kept from an earlier such thread, so that its start and end neither
// map, clear nor fault in a stack. The start fails as startThread's does
// under failNext. The destructor joins a thread that was started and not
// joined; the starter joins, or another thread while the starter lives.
class VLO_EXPORT WaitedThread {
public:
    WaitedThread() = default;
    ~WaitedThread();

    // Runs body(argument) on the new thread; 0, or the error number when no
    // thread could be made.
    int start(void (*body)(void*), void* argument);
    bool joinable() const { return _started; }
    void join();
    // A number for the running thread, above 0.
    long id() const;

private:
    WaitedThread(const WaitedThread&) = delete;
    WaitedThread& operator=(const WaitedThread&) = delete;

    static void* _run(void* self);
    // Gives the starter its processors back when this thread holds it.
    void _release();

    void (*_body)(void*) = nullptr;
    void* _argument = nullptr;
    pthread_t _thread{};
    bool _started = false;
    bool _held = false;   // this thread holds its starter on one processor until the join
    bool _widen = false;  // the thread leaves that processor for _allowed
    bool _let = false;    // the thread ended elsewhere and gave the starter its processors back
    int _processor = -1;  // where the starter is held
    pthread_t _starter{};
    cpu_set_t _allowed{};  // the starter's processors
    void* _stack = nullptr;  // a kept stack, given back at the join
};

}  // namespace os
