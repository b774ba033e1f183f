/*
 * Runs the viewing library on threads that pump message queues. StartEngine loads the library,
 * registers its viewer class and starts a thread that owns the engine window; StopEngine undoes
 * this. InsoEngine opens one part: OpenFile starts a thread that makes a viewer window, opens the
 * file, counts its pages and then serves messages until Close or the destructor ends it. Other
 * threads follow the progress through atomics and two events kept under the mutex of the shared
 * DocumentSignal. The count of live part threads decides whether the library may be unloaded.
 */
#include "InsoEngine.h"

#include <algorithm>
#include <cstdlib>
#include <future>
#include <system_error>

#include "os/OsLibrary.h"
#include "os/OsThread.h"
#include "PageImage.h"
#include "ViewerFailure.h"
#include "ViewerGraphics.h"
#include "sccvw.h"

using namespace viewer;

namespace viewer {

namespace {

// Never destroyed: the exit handlers of a process may run while part threads
// still look at it.
struct EngineState {
    std::mutex mutex;  // start, stop and the making of the engine window
    void* library = nullptr;
    const SccVwWindowClass* viewerClass = nullptr;
    // Atomic because engineWindow() reads it without taking the mutex.
    std::atomic<WindowHandle> window{nullptr};
    // Null means the engine is stopped; engineRunning() tests nothing else.
    std::thread* thread = nullptr;
    std::shared_ptr<MessageQueue> queue;
    // Raised in OpenFile before the thread starts and lowered as the last act of partThreadMain.
    // While it is above zero, StopEngine keeps the library loaded.
    std::atomic<int> liveParts{0};
};
EngineState& engine() {
    static EngineState* e = new EngineState;
    return *e;
}

const char* const kEngineClass = "JNIWIN";
const char* const kViewerClass = "SCCVIEWER";

// Runs before each attempt to make an engine window, so registerClass has to accept a class it
// already knows.
void registerEngineClass() {
    WindowClass cls{kEngineClass, [](WindowHandle, WindowHandle, WindowProcedure& procedure, std::function<void()>&) {
                        procedure = [](WindowHandle self, uint32_t id, uintptr_t, intptr_t) -> intptr_t {
                            // A viewer's news only asks the engine window to redraw.
                            if (id == SCCVW_NOTIFY_PARENT) invalidate(self);
                            return 0;
                        };
                        return true;
                    }};
    registerClass(cls);
}

// The viewing library's class, made known under its own name.
void registerViewerClass(const SccVwWindowClass* lib) {
    struct Instance {
        SccVwHost host{};
        WindowHandle parent = nullptr;
        void* viewer = nullptr;
    };
    WindowClass cls{kViewerClass, [lib](WindowHandle, WindowHandle parent, WindowProcedure& procedure,
                                        std::function<void()>& onDestroy) {
                        // Both lambdas below share this instance, so it lives as long as either of
                        // them. The library gets raw pointers into it, the host's address and the
                        // context, and the instance must therefore not be copied or moved.
                        auto inst = std::make_shared<Instance>();
                        inst->parent = parent;
                        inst->host.context = inst.get();
                        inst->host.sendToParent = [](void* ctx, uint32_t id, uintptr_t w, intptr_t l) {
                            intptr_t answer = 0;
                            // The parent's answer is dropped, because the callback has no way to
                            // hand it back to the library.
                            sendMessage(static_cast<Instance*>(ctx)->parent, id, w, l, answer);
                        };
                        inst->viewer = lib->create(&inst->host);
                        // Answering false refuses the window, so no procedure ever runs without a
                        // viewer behind it.
                        if (!inst->viewer) return false;
                        procedure = [lib, inst](WindowHandle, uint32_t id, uintptr_t w, intptr_t l) {
                            return lib->serve(inst->viewer, id, w, l);
                        };
                        onDestroy = [lib, inst] {
                            lib->destroy(inst->viewer);
                            inst->viewer = nullptr;
                        };
                        return true;
                    }};
    registerClass(cls);
}

// The engine window on the calling thread: code 4 when it cannot be made.
WindowHandle createEngineWindow() {
    registerEngineClass();
    WindowHandle w = createWindow(kEngineClass, nullptr);
    if (!w) raiseFailure(kFailNoResources);
    return w;
}

// The recorded engine window, made anew on this thread when it is missing.
WindowHandle ensureEngineWindow() {
    EngineState& e = engine();
    // Held across the check and the creation, so that two parts starting together do not each make
    // an engine window.
    std::lock_guard<std::mutex> lock(e.mutex);
    WindowHandle w = e.window.load();
    // A window made here belongs to a part thread and may be gone once that thread has ended, so a
    // recorded handle is tested before it is reused.
    if (w && !isWindow(w)) w = nullptr;
    if (!w) {
        w = createEngineWindow();
        e.window = w;
    }
    return w;
}

// Runs while StartEngine holds the engine mutex and waits for the promise. Taking that mutex here,
// for instance through ensureEngineWindow, would block both threads for good.
void engineThreadMain(std::shared_ptr<MessageQueue> queue, std::promise<void>* started) {
    adoptThreadQueue(queue);
    EngineState& e = engine();
    WindowHandle own = nullptr;
    try {
        own = createEngineWindow();
        e.window = own;
    } catch (...) {
        // A failed window does not fail the start: the first part thread to call
        // ensureEngineWindow tries again.
        e.window = nullptr;
    }
    // Reached with or without a window, since StartEngine waits without a time limit. The promise
    // lives on StartEngine's stack and must not be touched after this line.
    started->set_value();
    if (!own) return;
    Message m;
    while (queue->get(m)) dispatchMessage(m);
    // The window belongs to this thread: it goes with it.
    WindowHandle expected = own;
    // Clears the record only if it still names this thread's window, so a handle recorded by
    // someone else is kept.
    e.window.compare_exchange_strong(expected, nullptr);
    destroyWindow(own);
}

}  // namespace

// Does nothing when the engine already runs. It returns after the engine thread has tried to make
// its window, so engineWindow() is then set unless that attempt failed.
void StartEngine() {
    EngineState& e = engine();
    std::lock_guard<std::mutex> lock(e.mutex);
    if (e.thread) return;
    // A library that an earlier StopEngine left loaded is used again, with its class still
    // registered.
    if (!e.library) {
        void* library = os::openLibrary("sccvw.dll");
        if (!library) raiseFailure(kFailLoadLibrary);
        auto entry = reinterpret_cast<const SccVwWindowClass* (*)()>(os::findSymbol(library, "SccVwViewerClass"));
        const SccVwWindowClass* cls = entry ? entry() : nullptr;
        if (!cls || !cls->create || !cls->serve || !cls->destroy) {
            // Nothing has been recorded yet, so a later StartEngine begins again from the load.
            os::closeLibrary(library);
            raiseFailure(kFailLoadLibrary);
        }
        e.library = library;
        e.viewerClass = cls;
        registerViewerClass(cls);
    }
    e.queue = std::make_shared<MessageQueue>();
    std::promise<void> started;
    try {
        e.thread =
            new std::thread(os::startThread([queue = e.queue, &started] { engineThreadMain(queue, &started); }));
    } catch (const std::system_error&) {
        // The thread pointer is still null here, so the engine counts as stopped and can be
        // started again. The library stays loaded for that attempt.
        raiseFailure(kFailSystemFunction);
    }
    started.get_future().wait();
}

void StopEngine() {
    EngineState& e = engine();
    std::lock_guard<std::mutex> lock(e.mutex);
    if (e.thread) {
        // The engine thread ends its loop and its window; it is joined, never killed.
        e.queue->post(Message{nullptr, kQuitMessage, 0, 0});
        // Joined with the mutex held, which works because the engine thread never takes it.
        e.thread->join();
        delete e.thread;
        e.thread = nullptr;
        e.queue.reset();
    }
    e.window = nullptr;
    // A part thread still running runs the library's code: it stays loaded.
    if (e.library && e.liveParts.load() == 0) {
        // The class goes before the library, because its procedures call through a pointer that
        // the library supplied.
        unregisterClass(kViewerClass);
        os::closeLibrary(e.library);
        e.library = nullptr;
        e.viewerClass = nullptr;
    }
}

bool engineRunning() {
    EngineState& e = engine();
    std::lock_guard<std::mutex> lock(e.mutex);
    return e.thread != nullptr;
}

WindowHandle engineWindow() { return engine().window.load(); }
int livePartThreads() { return engine().liveParts.load(); }

// Body of a part's thread. It signals the request event once when the file is open and once when
// the part has ended; OpenFile waits for the first signal and Close for the second. A failure
// before the file is open gives one signal, which releases OpenFile.
void partThreadMain(InsoEngine* self) {
    InsoEngine& p = *self;
    adoptThreadQueue(p._threadQueue);
    bool opened = false;
    try {
        ensureEngineWindow();
        p.CreateInsoDocument();
        opened = true;
        p.signalRequestDone();
        if (!p._viewerWindow.load()) raiseFailure(kFailOutOfMemory);
        p.CountPages();
        // A close message taken from the queue during counting sets this flag. Entering the loop
        // then would mean waiting for a message that has already been consumed.
        if (!p.closing.load()) {
            Message m;
            while (p._threadQueue->get(m)) {
                if (!m.window && (m.id == kEndPartMessage || m.id == kClosePartMessage)) break;
                dispatchMessage(m);
            }
        }
        p.CloseViewer();
        // A close during counting ends the count where it stood.
        p.signalCountingDone();
        p.signalRequestDone();
    } catch (...) {
        // CreateInsoDocument stores the window after a successful open and destroys it itself
        // before that, so it is not destroyed twice.
        WindowHandle w = p._viewerWindow.exchange(nullptr);
        if (w) destroyWindow(w);
        // Set before the signals below, so that a woken waiter already sees the failure.
        p.failed = true;
        // A failure before the file was open is the opener's to report; one
        // after it ends the document's pending waits.
        if (opened) p._signal.abort = 1;
        p.signalCountingDone();
        p.signalRequestDone();
    }
    // Requests that reach the queue from now on fail at once instead of
    // waiting for a thread that is gone.
    p._threadQueue->close();
    adoptThreadQueue(nullptr);
    // Must stay last: from here on StopEngine may unload the library.
    --engine().liveParts;
}

}  // namespace viewer

InsoEngine::InsoEngine(DocumentSignal& signal) : _signal(signal) {}

InsoEngine::~InsoEngine() {
    if (_thread.joinable()) {
        closing = true;
        // Reached when Close did not join the thread. The message ends the loop, and the join
        // keeps the thread from using a destroyed object.
        if (_threadQueue) _threadQueue->post(Message{nullptr, kEndPartMessage, 1, 0});
        _thread.join();
    }
}

void InsoEngine::signalRequestDone() {
    {
        // The event changes under the mutex, so a waiter cannot test its condition, miss the
        // change and then sleep through the notification.
        std::lock_guard<std::mutex> lock(_signal.mutex);
        ++_requestDoneEvent;
    }
    _signal.changed.notify_all();
}

void InsoEngine::signalCountingDone() {
    {
        std::lock_guard<std::mutex> lock(_signal.mutex);
        _countingDoneEvent = true;
    }
    _signal.changed.notify_all();
}

void InsoEngine::OpenFile(const std::string& file) {
    path = file;
    _threadQueue = std::make_shared<MessageQueue>();
    // Counted before the thread exists, so StopEngine cannot see zero while a part is starting.
    // The catch below takes it back.
    ++engine().liveParts;
    try {
        _thread = os::startThread([this] { partThreadMain(this); });
    } catch (const std::system_error&) {
        --engine().liveParts;
        raiseFailure(kFailSystemFunction);
    }
    WaitRequestDone();
    SccVwDisplayInfo info{};
    info.size = sizeof info;
    intptr_t answer = SCCVW_ANSWER_FAILED;
    if (!sendMessage(_viewerWindow.load(), SCCVW_DISPLAY_INFO, 0, reinterpret_cast<intptr_t>(&info), answer) ||
        answer != 0)
        raiseFailure(kFailSystemAnswer);
    displayKind = info.displayKind;
}

// Gives 0 after a normal end or when no thread is running, and -2 when the part failed. A second
// call finds the thread joined and only reports.
int32_t InsoEngine::Close() {
    // Closed before, or never started.
    if (!_thread.joinable()) return failed.load() ? -2 : 0;
    if (failed.load()) {
        if (_thread.joinable()) _thread.join();
        return -2;
    }
    closing = true;
    _threadQueue->post(Message{nullptr, kClosePartMessage, 1, reinterpret_cast<intptr_t>(this)});
    WaitRequestDone();
    if (_thread.joinable()) _thread.join();
    return 0;
}

// Takes one signal if there is one. An abort or a failure also ends the wait, and then the count
// may be zero and stays so.
void InsoEngine::WaitRequestDone() {
    _signal.waitUntil([&] { return _requestDoneEvent > 0 || _signal.abort.load() != 0 || failed.load(); });
    std::lock_guard<std::mutex> lock(_signal.mutex);
    if (_requestDoneEvent > 0) --_requestDoneEvent;
}

int32_t InsoEngine::WaitPageCount() {
    if (failed.load()) return -2;
    _signal.waitUntil([&] { return _countingDoneEvent || failed.load(); });
    if (failed.load()) return -2;
    return countedPages.load();
}

// Waits until n pages are counted or the total is known. With n = 5 and a document of 3 pages,
// counting finishes and the answer is 3.
int32_t InsoEngine::WaitForPages(int32_t n) {
    if (failed.load()) return -2;
    auto enough = [&] { return (countingDone.load() && !failed.load()) || countedPages.load() >= n; };
    _signal.waitUntil([&] { return enough() || _signal.abort.load() != 0 || failed.load() || _countingDoneEvent; });
    if (enough()) return countedPages.load();
    if (_signal.abort.exchange(0) != 0) throw CUnknownFailure_MST{"waiting for pages ended"};
    if (failed.load()) return -2;
    return countedPages.load();  // counting stopped by a close
}

void InsoEngine::CreateInsoDocument() {
    WindowHandle w = createWindow(kViewerClass, engineWindow());
    if (!w) throw CUnknownFailure_MST{"The viewer window could not be created"};
    SccVwOpenDocument open{};
    open.size = sizeof open;
    open.pathKind = SCCVW_PATH_FILE;
    open.path = path.c_str();
    SccVwDocInfo info{};
    info.size = sizeof info;
    intptr_t answer = SCCVW_ANSWER_FAILED;
    if (!sendMessage(w, SCCVW_OPEN_DOCUMENT, 0, reinterpret_cast<intptr_t>(&open), answer) || answer != 0 ||
        !sendMessage(w, SCCVW_DOCUMENT_INFO, 0, reinterpret_cast<intptr_t>(&info), answer) || answer != 0) {
        destroyWindow(w);
        raiseFailure(kFailSystemAnswer);
    }
    // Published only after the open and the info request have both succeeded, so a non-null handle
    // means an open document.
    _viewerWindow = w;
    sendMessage(w, SCCVW_DOCUMENT_OPENED, 0, 0, answer);
}

void InsoEngine::CountPages() {
    WindowHandle w = _viewerWindow.load();
    DeviceContext dc = screenContext();
    SccVwFormatSize format{};
    format.size = sizeof format;
    format.unitsPerInch = 1440;
    format.target = &dc.surface;
    format.reference = &dc.surface;
    intptr_t answer = SCCVW_ANSWER_FAILED;
    if (!sendMessage(w, SCCVW_FORMAT_SIZE, 0, reinterpret_cast<intptr_t>(&format), answer) || answer != 0) {
        format.formatWidth = 10800;  // 7.5 x 10 inches when the size is unknown
        format.formatHeight = 14400;
    }
    // Lays out page after page until one is refused, and that index is the total: pages 0, 1 and 2
    // succeed, 3 fails, the count is 3. Each success is announced at once, so WaitForPages can
    // return before the end.
    for (int32_t i = 0;; ++i) {
        SccVwDrawPage draw{};
        draw.size = sizeof draw;
        draw.pageIndex = i;
        draw.flags = SCCVW_DRAW_LAYOUT_ONLY;
        draw.unitsPerInch = 1440;
        draw.formatWidth = format.formatWidth;
        draw.formatHeight = format.formatHeight;
        draw.target = &dc.surface;
        draw.reference = &dc.surface;
        bool sent = sendMessage(w, SCCVW_DRAW_PAGE, 0, reinterpret_cast<intptr_t>(&draw), answer);
        // The record starts zeroed, so without a palette this frees null, which does nothing.
        std::free(draw.palette);
        if (sent && (answer == 0 || answer == SCCVW_ANSWER_DRAWN_PARTLY)) {
            if (closing.load()) return;
            // Requests sent meanwhile are served once per page.
            Message m;
            if (_threadQueue->peek(m, true)) {
                if (m.window) dispatchMessage(m);
                else if (m.id == kEndPartMessage || m.id == kClosePartMessage) closing = true;
            }
            countedPages = i + 1;
            _signal.notify();
        } else {
            countedPages = i;
            // Set after the final count, so whoever sees it reads the full total. A close during
            // counting leaves it false.
            countingDone = true;
            signalCountingDone();
            return;
        }
    }
}

void InsoEngine::CloseViewer() {
    // The exchange hands the window to a single caller; a later call finds null and returns.
    WindowHandle w = _viewerWindow.exchange(nullptr);
    if (!w) return;
    intptr_t answer = 0;
    sendMessage(w, SCCVW_CLOSE_DOCUMENT, 0, 0, answer);
    destroyWindow(w);
}
