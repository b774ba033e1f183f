#include "os/OsThread.h"

#include <sched.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <condition_variable>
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

struct ParkedThread::Work {
    void (*body)(void*) = nullptr;
    void* argument = nullptr;
    std::mutex mutex;
    std::condition_variable ended;
    std::atomic<bool> done{false};
    std::atomic<int> holders{2};  // the object and the thread that runs it

    void release() {
        if (holders.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
    }
};

namespace {

// The threads that ParkedThread objects run their work on: those parked
// wait for work here, the rest are on it. The park lives for the process (a
// thread may finish its work during exit); closing it ends the parked
// threads, and those at work end after it.
class Park {
public:
    static constexpr int kKept = 4;
    // How long a thread that finished its work stays awake for the next.
    // The next query of an application that issues them one after the
    // other comes once its own thread has woken from the wait for the last
    // one's end, which on a loaded machine takes up to some 100
    // microseconds; a thread asleep is woken by a system call, and its
    // processor, halted meanwhile, by another processor.
    static constexpr std::chrono::microseconds kAwake{200};

    static Park& instance() {
        static Park* park = _make();  // never freed
        return *park;
    }

    // At the end of the process or of the library: the parked threads end
    // and are joined, and so are those that have left.
    static void closeIfMade() {
        if (Park* park = _made) park->_close();
    }

    int hand(ParkedThread::Work* work) {
        Worker* worker = nullptr;
        {
            std::lock_guard<std::mutex> lock(_mutex);
            _joinLeft();
            if (_parkedCount > 0) worker = _parked[--_parkedCount];
            // Before the work is stored, so that the thread that takes it
            // counts this start among those before its work.
            if (worker == nullptr || !worker->awake.load(std::memory_order_relaxed))
                _sleeperStarts.fetch_add(1, std::memory_order_relaxed);
        }
        if (worker != nullptr) {
            {
                std::lock_guard<std::mutex> lock(worker->mutex);
                worker->work.store(work, std::memory_order_release);
            }
            worker->wake.notify_one();
            return 0;
        }
        worker = new Worker();
        worker->work.store(work, std::memory_order_relaxed);
        pthread_t thread;
        if (int error = pthread_create(&thread, nullptr, &Park::_serve, worker); error != 0) {
            delete worker;
            return error;
        }
        return 0;
    }

private:
    struct Worker {
        std::mutex mutex;
        std::condition_variable wake;
        std::atomic<ParkedThread::Work*> work{nullptr};
        std::atomic<bool> stop{false};
        std::atomic<bool> awake{false};  // parked and still spinning for the next work
        pthread_t self{};  // written by the thread itself
        // The work this thread holds until it lets go of it: a child of
        // fork, which has no such thread, still sees it from here.
        ParkedThread::Work* held = nullptr;
    };

    static void* _serve(void* argument) {
        auto* worker = static_cast<Worker*>(argument);
        worker->self = pthread_self();
        Park& park = instance();
        ParkedThread::Work* work = worker->work.exchange(nullptr, std::memory_order_acquire);
        while (work != nullptr) {
            worker->held = work;
            const unsigned long sleeperStarts = park._sleeperStarts.load(std::memory_order_relaxed);
            work->body(work->argument);
            // A work started on a thread asleep (or a new one) while this
            // one ran: the next work of its starter, who often has been
            // told of this work's end before the work is out of its body,
            // went elsewhere, and the next after comes once that one has
            // ended, long after the spin. On a loaded machine the spin then
            // kept this processor from the very threads that were to run.
            const bool spin = park._sleeperStarts.load(std::memory_order_relaxed) == sleeperStarts;
            bool parked = false;
            {
                // The work ends under the park's lock, so that a close finds
                // this thread parked or gone, never on its way between.
                std::lock_guard<std::mutex> lock(park._mutex);
                {
                    std::lock_guard<std::mutex> ended(work->mutex);
                    work->done.store(true, std::memory_order_release);
                }
                work->ended.notify_all();
                if (!park._closed && park._parkedCount < kKept) {
                    worker->awake.store(spin, std::memory_order_relaxed);
                    park._parked[park._parkedCount++] = worker;
                    parked = true;
                } else if (park._closed) {
                    pthread_detach(worker->self);
                } else {
                    park._left.push_back(worker->self);
                }
            }
            work->release();
            worker->held = nullptr;
            if (!parked) {
                delete worker;
                return nullptr;
            }
            work = _await(*worker);
        }
        return nullptr;  // stopped by a close, which joins and frees the worker
    }

    // The next work of a parked thread, or null when the park closes; it
    // spins first when it was parked awake.
    static ParkedThread::Work* _await(Worker& worker) {
        const auto until = std::chrono::steady_clock::now() + kAwake;
        for (unsigned turn = 1; worker.awake.load(std::memory_order_relaxed); ++turn) {
            if (worker.work.load(std::memory_order_relaxed) != nullptr || worker.stop.load(std::memory_order_relaxed))
                break;
            if (turn % 64 == 0 && std::chrono::steady_clock::now() >= until) break;
#if defined(__x86_64__) || defined(__i386__)
            __builtin_ia32_pause();
#endif
        }
        worker.awake.store(false, std::memory_order_relaxed);
        std::unique_lock<std::mutex> lock(worker.mutex);
        worker.wake.wait(lock, [&] {
            return worker.work.load(std::memory_order_relaxed) != nullptr || worker.stop.load(std::memory_order_relaxed);
        });
        return worker.work.exchange(nullptr, std::memory_order_acquire);
    }

    // Under _mutex: the threads that have left and ended are joined.
    void _joinLeft() {
        for (size_t i = 0; i < _left.size();) {
            if (pthread_tryjoin_np(_left[i], nullptr) != 0) {
                ++i;
                continue;
            }
            _left[i] = _left.back();
            _left.pop_back();
        }
    }

    void _close() {
        Worker* parked[kKept];
        int count = 0;
        std::vector<pthread_t> left;
        {
            std::lock_guard<std::mutex> lock(_mutex);
            _closed = true;
            for (; count < _parkedCount; ++count) parked[count] = _parked[count];
            _parkedCount = 0;
            left.swap(_left);
        }
        for (int i = 0; i < count; ++i) {
            {
                std::lock_guard<std::mutex> lock(parked[i]->mutex);
                parked[i]->stop.store(true, std::memory_order_relaxed);
            }
            parked[i]->wake.notify_one();
        }
        for (int i = 0; i < count; ++i) {
            pthread_join(parked[i]->self, nullptr);
            delete parked[i];
        }
        for (pthread_t thread : left) pthread_join(thread, nullptr);
    }

    static Park* _make() {
        auto* park = new Park();
        _made = park;
        pthread_atfork(nullptr, nullptr, &Park::_forgetInChild);
        return park;
    }

    // A child of fork has none of the parent's threads: its park starts
    // empty, and its exit waits for no thread that it does not have. The
    // parent's parked workers (and the work one may still hold) are kept
    // where the child can reach them, never freed: their threads are not
    // the child's to join. The lock may have been held by a parent's
    // thread at the fork, so it is made anew.
    static void _forgetInChild() {
        Park* park = _made;
        if (park == nullptr) return;
        for (int i = 0; i < park->_parkedCount; ++i) _inherited[i] = park->_parked[i];
        park->_parkedCount = 0;
        park->_left.clear();
        new (&park->_mutex) std::mutex();
    }

    static inline Worker* _inherited[kKept] = {};

    static inline std::atomic<Park*> _made{nullptr};

    std::mutex _mutex;
    Worker* _parked[kKept] = {};  // the last parked on top: its cache is the warmest
    int _parkedCount = 0;
    std::vector<pthread_t> _left;  // threads past their last work, not joined yet
    // Starts that found no parked thread awake: each woke one asleep or
    // made a new one.
    std::atomic<unsigned long> _sleeperStarts{0};
    bool _closed = false;
};

// Ends the parked threads when the process ends or the library is unloaded,
// before the code they wait in goes.
struct ParkCloser {
    ~ParkCloser() { Park::closeIfMade(); }
} parkCloser;

}  // namespace

ParkedThread::~ParkedThread() { join(); }

int ParkedThread::start(void (*body)(void*), void* argument) {
    if (_work != nullptr) return EINVAL;
    if (int error = takeFault(Call::startThread); error != 0) return error;
    auto* work = new Work();
    work->body = body;
    work->argument = argument;
    // Set before the work can run: the body may let go of this object.
    _work = work;
    if (int error = Park::instance().hand(work); error != 0) {
        _work = nullptr;
        delete work;
        return error;
    }
    return 0;
}

void ParkedThread::join() {
    if (_work == nullptr) return;
    {
        std::unique_lock<std::mutex> lock(_work->mutex);
        _work->ended.wait(lock, [this] { return _work->done.load(std::memory_order_relaxed); });
    }
    _release();
}

bool ParkedThread::tryJoin() {
    if (_work == nullptr) return true;
    if (!_work->done.load(std::memory_order_acquire)) return false;
    _release();
    return true;
}

void ParkedThread::abandon() { _release(); }

void ParkedThread::_release() {
    Work* work = _work;
    _work = nullptr;
    if (work != nullptr) work->release();
}

}  // namespace os
