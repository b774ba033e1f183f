/*
 * Delivers messages between threads through one queue per thread. A handle is looked up in a
 * shared registry, and the window found there names its owner's queue. A message sent within the
 * owning thread runs the procedure directly; one from another thread is queued while its sender
 * sleeps until the owner calls get or peek. Posted messages come out of those same calls for
 * dispatching. Locks are let go before a procedure, create or onDestroy runs, so these may call
 * back into this code.
 */
#include "ViewerWindows.h"

#include <atomic>
#include <map>

namespace viewer {

struct Window {
    std::shared_ptr<MessageQueue> owner;
    WindowHandle parent = nullptr;
    WindowProcedure procedure;
    std::function<void()> onDestroy;
    std::atomic<int> invalidations{0};
};

namespace {

// Never destroyed: part threads may still look windows up while the process
// runs its exit handlers.
struct Registry {
    std::mutex mutex;
    std::map<WindowHandle, std::shared_ptr<Window>> windows;
    std::map<std::string, WindowClass> classes;
};
Registry& registry() {
    static Registry* r = new Registry;
    return *r;
}

std::shared_ptr<Window> find(WindowHandle w) {
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    auto it = r.windows.find(w);
    return it == r.windows.end() ? nullptr : it->second;
}

// Closes the queue when its thread ends, so that senders waiting on it go on.
struct QueueHolder {
    std::shared_ptr<MessageQueue> queue;
    ~QueueHolder() {
        if (queue) queue->close();
    }
};
thread_local QueueHolder tQueue;

intptr_t callProcedure(const std::shared_ptr<Window>& w, WindowHandle h, uint32_t id, uintptr_t wp, intptr_t lp) {
    return w->procedure ? w->procedure(h, id, wp, lp) : 0;
}

}  // namespace

const std::shared_ptr<MessageQueue>& threadQueue() {
    if (!tQueue.queue) tQueue.queue = std::make_shared<MessageQueue>();
    return tQueue.queue;
}

// To be called before the thread creates windows: an existing queue is replaced without being
// closed, and its windows keep it as their owner.
void adoptThreadQueue(std::shared_ptr<MessageQueue> queue) { tQueue.queue = std::move(queue); }

void MessageQueue::post(const Message& m) {
    {
        std::lock_guard<std::mutex> lock(_mutex);
        if (_closed) return;
        _posted.push_back(m);
    }
    _wake.notify_all();
}

bool MessageQueue::send(WindowHandle w, uint32_t id, uintptr_t wParam, intptr_t lParam, intptr_t& answer) {
    // Lives on this stack while the queue holds its address, so the wait must not end before done
    // is set, which happens under the lock.
    Sent sent{w, id, wParam, lParam};
    std::unique_lock<std::mutex> lock(_mutex);
    if (_closed) return false;
    _sent.push_back(&sent);
    _wake.notify_all();
    _wake.wait(lock, [&] { return sent.done; });
    answer = sent.answer;
    return sent.served;
}

void MessageQueue::serveSent(std::unique_lock<std::mutex>& lock) {
    while (!_sent.empty()) {
        Sent* s = _sent.front();
        // Taken out before the lock is released, so that a procedure that itself calls get or peek
        // does not serve this message a second time.
        _sent.pop_front();
        lock.unlock();
        // The shared pointer keeps the window alive even if its procedure destroys it.
        std::shared_ptr<Window> w = find(s->window);
        intptr_t answer = 0;
        bool served = false;
        if (w) {
            answer = callProcedure(w, s->window, s->id, s->wParam, s->lParam);
            served = true;
        }
        lock.lock();
        s->answer = answer;
        s->served = served;
        // Once done is set and the lock released, the sender may return and its Sent is gone, so
        // nothing may touch s after that.
        s->done = true;
        _wake.notify_all();
    }
}

bool MessageQueue::get(Message& m) {
    std::unique_lock<std::mutex> lock(_mutex);
    for (;;) {
        serveSent(lock);
        if (!_posted.empty()) {
            m = _posted.front();
            _posted.pop_front();
            return m.id != kQuitMessage;
        }
        _wake.wait(lock, [&] { return !_sent.empty() || !_posted.empty(); });
    }
}

// Unlike get, it answers true for the quit message as well, so the caller has to look at the id.
bool MessageQueue::peek(Message& m, bool remove) {
    std::unique_lock<std::mutex> lock(_mutex);
    serveSent(lock);
    if (_posted.empty()) return false;
    m = _posted.front();
    if (remove) _posted.pop_front();
    return true;
}

void MessageQueue::close() {
    std::lock_guard<std::mutex> lock(_mutex);
    _closed = true;
    _posted.clear();
    // A message already being served is no longer in this list; serveSent completes it.
    for (Sent* s : _sent) {
        s->served = false;
        s->done = true;
    }
    _sent.clear();
    _wake.notify_all();
}

void registerClass(const WindowClass& cls) {
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.classes[cls.name] = cls;
}

void unregisterClass(const std::string& name) {
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.classes.erase(name);
}

WindowHandle createWindow(const std::string& className, WindowHandle parent) {
    WindowClass cls;
    {
        Registry& r = registry();
        std::lock_guard<std::mutex> lock(r.mutex);
        auto it = r.classes.find(className);
        if (it == r.classes.end()) return nullptr;
        // Copied, so that create runs unlocked and can make child windows of its own.
        cls = it->second;
    }
    auto w = std::make_shared<Window>();
    w->owner = threadQueue();
    w->parent = parent;
    // The handle is not registered yet, so messages sent to it during create fail, and a refused
    // window never runs onDestroy.
    if (!cls.create || !cls.create(w.get(), parent, w->procedure, w->onDestroy)) return nullptr;
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.windows[w.get()] = w;
    return w.get();
}

bool destroyWindow(WindowHandle h) {
    std::shared_ptr<Window> w;
    {
        Registry& r = registry();
        std::lock_guard<std::mutex> lock(r.mutex);
        auto it = r.windows.find(h);
        // Compares with the thread's queue as it stands, without making one: a thread that has
        // none owns no window.
        if (it == r.windows.end() || it->second->owner != tQueue.queue) return false;
        w = it->second;
        // Removed first, so that messages to the window fail while onDestroy runs.
        r.windows.erase(it);
    }
    if (w->onDestroy) w->onDestroy();
    return true;
}

bool isWindow(WindowHandle h) { return find(h) != nullptr; }

bool sendMessage(WindowHandle h, uint32_t id, uintptr_t wParam, intptr_t lParam, intptr_t& answer) {
    std::shared_ptr<Window> w = find(h);
    if (!w) return false;
    if (w->owner == tQueue.queue) {
        answer = callProcedure(w, h, id, wParam, lParam);
        return true;
    }
    return w->owner->send(h, id, wParam, lParam, answer);
}

bool postMessage(WindowHandle h, uint32_t id, uintptr_t wParam, intptr_t lParam) {
    std::shared_ptr<Window> w = find(h);
    if (!w) return false;
    w->owner->post(Message{h, id, wParam, lParam});
    return true;
}

void dispatchMessage(const Message& m) {
    if (!m.window) return;
    std::shared_ptr<Window> w = find(m.window);
    if (w) callProcedure(w, m.window, m.id, m.wParam, m.lParam);
}

int invalidations(WindowHandle h) {
    std::shared_ptr<Window> w = find(h);
    return w ? w->invalidations.load() : 0;
}

void invalidate(WindowHandle h) {
    std::shared_ptr<Window> w = find(h);
    if (w) ++w->invalidations;
}

}  // namespace viewer
