#include "os/OsThread.h"

#include <sched.h>

#include <system_error>
#include <utility>

#include "os/OsFault.h"

namespace os {

std::thread startThread(std::function<void()> body) {
    if (int error = takeFault(Call::startThread); error != 0)
        throw std::system_error(error, std::generic_category(), "thread creation");
    return std::thread(std::move(body));
}

namespace {

struct Start {
    void (*body)(void*);
    void* argument;
    bool placed;
    cpu_set_t allowed;  // the starter's processors
};

void* runStart(void* start) {
    Start* what = static_cast<Start*>(start);
    // Started where the starter runs, the thread may then go wherever its
    // starter may, as any thread it makes may.
    if (what->placed) pthread_setaffinity_np(pthread_self(), sizeof what->allowed, &what->allowed);
    void (*body)(void*) = what->body;
    void* argument = what->argument;
    delete what;
    body(argument);
    return nullptr;
}

}  // namespace

WaitedThread::~WaitedThread() { join(); }

int WaitedThread::start(void (*body)(void*), void* argument) {
    if (_started) return EINVAL;
    if (int error = takeFault(Call::startThread); error != 0) return error;
    Start* start = new Start{body, argument, false, {}};
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    const int processor = sched_getcpu();
    if (processor >= 0 && processor < CPU_SETSIZE &&
        pthread_getaffinity_np(pthread_self(), sizeof start->allowed, &start->allowed) == 0) {
        cpu_set_t here;
        CPU_ZERO(&here);
        CPU_SET(processor, &here);
        start->placed = pthread_attr_setaffinity_np(&attributes, sizeof here, &here) == 0;
    }
    int error = pthread_create(&_thread, &attributes, runStart, start);
    if (error == EINVAL && start->placed) {
        // A processor taken away meanwhile refuses the placement: start anywhere.
        start->placed = false;
        error = pthread_create(&_thread, nullptr, runStart, start);
    }
    pthread_attr_destroy(&attributes);
    if (error != 0) {
        delete start;
        return error;
    }
    _started = true;
    return 0;
}

void WaitedThread::join() {
    if (!_started) return;
    pthread_join(_thread, nullptr);
    _started = false;
}

long WaitedThread::id() const {
    long id = static_cast<long>(static_cast<unsigned long>(_thread) & 0x7fffffffUL);
    return id == 0 ? 1 : id;
}

}  // namespace os
