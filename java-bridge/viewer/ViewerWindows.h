#pragma once
// Windows and message loops of our own, in place of a window system: a
// window belongs to the thread that created it, messages posted to it or to
// its thread queue up, and a message sent from another thread waits until the
// owner serves it inside its own message calls (getMessage, peekMessage).
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace viewer {

struct Window;
using WindowHandle = Window*;

struct Message {
    WindowHandle window = nullptr;  // null: a thread message
    uint32_t id = 0;
    uintptr_t wParam = 0;
    intptr_t lParam = 0;
};

enum : uint32_t { kQuitMessage = 0x12 };

class MessageQueue {
public:
    void post(const Message& m);
    // Waits until the owner served the message; false when the queue closed
    // before it did.
    bool send(WindowHandle w, uint32_t id, uintptr_t wParam, intptr_t lParam, intptr_t& answer);
    // The next posted message, serving sent messages while it waits; false
    // for the quit message.
    bool get(Message& m);
    // Serves sent messages; true when a posted message waits (taken out when
    // `remove` is set).
    bool peek(Message& m, bool remove);
    // Pending and later sends fail at once.
    void close();

private:
    struct Sent {
        WindowHandle window;
        uint32_t id;
        uintptr_t wParam;
        intptr_t lParam;
        intptr_t answer = 0;
        bool done = false;
        bool served = false;
    };
    void serveSent(std::unique_lock<std::mutex>& lock);

    std::mutex _mutex;
    std::condition_variable _wake;
    std::deque<Message> _posted;
    std::deque<Sent*> _sent;
    bool _closed = false;
};

// The calling thread's queue, made on first use.
const std::shared_ptr<MessageQueue>& threadQueue();
// Makes a queue made beforehand the calling thread's, so that messages can
// be posted to a thread before it runs.
void adoptThreadQueue(std::shared_ptr<MessageQueue> queue);

using WindowProcedure = std::function<intptr_t(WindowHandle, uint32_t, uintptr_t, intptr_t)>;

// A registered class makes the window's procedure and its end step.
struct WindowClass {
    std::string name;
    std::function<bool(WindowHandle self, WindowHandle parent, WindowProcedure& procedure, std::function<void()>& onDestroy)> create;
};

void registerClass(const WindowClass& cls);
void unregisterClass(const std::string& name);

// A window of the class, owned by the calling thread; null when the class is
// unknown or refuses.
WindowHandle createWindow(const std::string& className, WindowHandle parent);
// Only the owning thread destroys a window; false for a dead handle.
bool destroyWindow(WindowHandle w);
bool isWindow(WindowHandle w);
// Runs the procedure on the owner thread; false when the window is dead or
// its thread ended before serving it.
bool sendMessage(WindowHandle w, uint32_t id, uintptr_t wParam, intptr_t lParam, intptr_t& answer);
bool postMessage(WindowHandle w, uint32_t id, uintptr_t wParam, intptr_t lParam);
void dispatchMessage(const Message& m);
// Times the window was asked to redraw itself.
int invalidations(WindowHandle w);
void invalidate(WindowHandle w);

}  // namespace viewer
