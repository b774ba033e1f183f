#include "os/OsThread.h"

#include <sched.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <mutex>
#include <new>

#include <system_error>
#include <utility>
#include <vector>

#include "os/OsFault.h"

namespace os {

std::thread startThread(std::function<void()> body) {
    if (int error = takeFault(Call::startThread); error != 0)
        throw std::system_error(error, std::generic_category(), "thread creation");
    return std::thread(std::move(body));
}

bool joinIfEnded(std::thread& thread) {
    if (!thread.joinable() || pthread_tryjoin_np(thread.native_handle(), nullptr) != 0) return false;
    // The thread is joined: the handle must forget it without a second
    // join or a detach, which would name a thread that is gone. A handle
    // holds no more than the thread's id, so a fresh empty one is made in
    // its place.
    ::new (static_cast<void*>(&thread)) std::thread();
    return true;
}

namespace {

// Stacks of waited threads that have been joined, for the next ones. glibc
// keeps the stacks of joined threads too, but gives their pages back as
// each thread ends (one more system call and a flush of every processor
// that runs the process), and the next thread faults them in again; a
// stack handed to pthread_create stays as it is. Commits on a few threads
// at once need a few stacks; nothing is kept under AddressSanitizer, so
// that each thread's stack is its own.
class KeptStacks {
public:
    static constexpr int kKept = 4;

    // A stack of `size()` bytes above a guard page, or null.
    void* take() {
#if defined(__SANITIZE_ADDRESS__)
        return nullptr;
#else
        {
            std::lock_guard<std::mutex> lock(_mutex);
            _joinAbandoned();
            if (_count > 0) return _free[--_count];
        }
        void* block = mmap(nullptr, _guard + _size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK,
                           -1, 0);
        if (block == MAP_FAILED) return nullptr;
        if (mprotect(block, _guard, PROT_NONE) != 0) {
            munmap(block, _guard + _size);
            return nullptr;
        }
        return static_cast<char*>(block) + _guard;
#endif
    }

    // A thread let go of while it still runs on a kept stack: the stack is
    // taken back once the thread has ended.
    void abandon(pthread_t thread, void* stack) {
        std::lock_guard<std::mutex> lock(_mutex);
        _abandoned.push_back({thread, stack});
    }

    void give(void* stack) {
        {
            std::lock_guard<std::mutex> lock(_mutex);
            if (_count < kKept) {
                _free[_count++] = stack;
                return;
            }
        }
        munmap(static_cast<char*>(stack) - _guard, _guard + _size);
    }

    size_t size() const { return _size; }

    static KeptStacks& instance() {
        static KeptStacks* kept = new KeptStacks();  // never freed: a thread may end during exit
        return *kept;
    }

private:
    KeptStacks() {
        const long page = sysconf(_SC_PAGESIZE);
        _guard = page > 0 ? static_cast<size_t>(page) : 4096;
        pthread_attr_t defaults;
        size_t size = 0;
        if (pthread_getattr_default_np(&defaults) == 0) {
            pthread_attr_getstacksize(&defaults, &size);
            pthread_attr_destroy(&defaults);
        }
        if (size < static_cast<size_t>(PTHREAD_STACK_MIN)) size = 8u << 20;
        _size = (size + _guard - 1) / _guard * _guard;
    }

    // Under _mutex: the abandoned threads that have ended give back their
    // stacks.
    void _joinAbandoned() {
        for (size_t i = 0; i < _abandoned.size();) {
            if (pthread_tryjoin_np(_abandoned[i].thread, nullptr) != 0) {
                ++i;
                continue;
            }
            void* stack = _abandoned[i].stack;
            _abandoned[i] = _abandoned.back();
            _abandoned.pop_back();
            if (_count < kKept) _free[_count++] = stack;
            else munmap(static_cast<char*>(stack) - _guard, _guard + _size);
        }
    }

    struct Abandoned {
        pthread_t thread;
        void* stack;
    };

    std::mutex _mutex;
    void* _free[kKept] = {};
    int _count = 0;
    std::vector<Abandoned> _abandoned;
    size_t _guard = 4096;
    size_t _size = 0;
};

}  // namespace

void* WaitedThread::_run(void* self) {
    WaitedThread* thread = static_cast<WaitedThread*>(self);
    // Started where the starter runs, the thread may then go wherever its
    // starter may, as any thread it makes may.
    if (thread->_placed) pthread_setaffinity_np(pthread_self(), sizeof thread->_allowed, &thread->_allowed);
    thread->_body(thread->_argument);
    return nullptr;
}

WaitedThread::~WaitedThread() { join(); }

int WaitedThread::start(void (*body)(void*), void* argument) {
    if (_started) return EINVAL;
    if (int error = takeFault(Call::startThread); error != 0) return error;
    _body = body;
    _argument = argument;
    _placed = false;
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    const int processor = sched_getcpu();
    if (processor >= 0 && processor < CPU_SETSIZE &&
        pthread_getaffinity_np(pthread_self(), sizeof _allowed, &_allowed) == 0) {
        cpu_set_t here;
        CPU_ZERO(&here);
        CPU_SET(processor, &here);
        _placed = pthread_attr_setaffinity_np(&attributes, sizeof here, &here) == 0;
    }
    KeptStacks& stacks = KeptStacks::instance();
    _stack = stacks.take();
    if (_stack != nullptr) pthread_attr_setstack(&attributes, _stack, stacks.size());
    int error = pthread_create(&_thread, &attributes, &WaitedThread::_run, this);
    if (error == EINVAL && _placed) {
        // A processor taken away meanwhile refuses the placement: start anywhere.
        _placed = false;
        pthread_attr_t anywhere;
        pthread_attr_init(&anywhere);
        if (_stack != nullptr) pthread_attr_setstack(&anywhere, _stack, stacks.size());
        error = pthread_create(&_thread, &anywhere, &WaitedThread::_run, this);
        pthread_attr_destroy(&anywhere);
    }
    pthread_attr_destroy(&attributes);
    if (error != 0) {
        if (_stack != nullptr) stacks.give(_stack);
        _stack = nullptr;
        return error;
    }
    _started = true;
    return 0;
}

void WaitedThread::join() {
    if (!_started) return;
    pthread_join(_thread, nullptr);
    _started = false;
    if (_stack != nullptr) KeptStacks::instance().give(_stack);
    _stack = nullptr;
}

bool WaitedThread::tryJoin() {
    if (!_started) return true;
    if (pthread_tryjoin_np(_thread, nullptr) != 0) return false;
    _started = false;
    if (_stack != nullptr) KeptStacks::instance().give(_stack);
    _stack = nullptr;
    return true;
}

void WaitedThread::abandon() {
    if (!_started) return;
    _started = false;
    if (_stack != nullptr) KeptStacks::instance().abandon(_thread, _stack);
    else pthread_detach(_thread);
    _stack = nullptr;
}

long WaitedThread::id() const {
    long id = static_cast<long>(static_cast<unsigned long>(_thread) & 0x7fffffffUL);
    return id == 0 ? 1 : id;
}

}  // namespace os
