#pragma once
// One part of a document, opened by the viewing library in a viewer window on
// a thread of its own that counts the part's pages and then serves requests.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "ViewerWindows.h"

class CPageImage_MST;
class InsoEngine;
struct SccVwDrawPage;

namespace viewer {

// What the parts of one document and the document share: the abort flag and
// one condition that every change a wait may look for is announced on.
struct DocumentSignal {
    std::atomic<int32_t> abort{0};
    std::mutex mutex;
    std::condition_variable changed;

    void notify() {
        std::lock_guard<std::mutex> lock(mutex);
        changed.notify_all();
    }
    template <class Predicate>
    void waitUntil(Predicate done) {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, done);
    }
};

// Messages posted to a part's thread that end it.
enum : uint32_t { kEndPartMessage = 0x590, kClosePartMessage = 0x592 };

// Starts and stops the engine: loads the viewing library, registers its
// viewer class and runs the engine thread with the engine window. Code 3
// when the library or its entry point is missing.
void StartEngine();
void StopEngine();
bool engineRunning();
WindowHandle engineWindow();
// Part threads still running.
int livePartThreads();

void partThreadMain(InsoEngine* engine);
// The scale a page is rendered at: at most 2.0, a negative one 0.01.
inline float clampScale(float scale) { return scale > 2.0f ? 2.0f : scale < 0.0f ? 0.01f : scale; }
// Rotation by pixel copy into a target of the turned size: 1 a quarter turn
// clockwise, 2 a half turn, 3 a quarter turn counter-clockwise.
struct Bitmap;
void RotateBitmap(int16_t code, Bitmap& target, const Bitmap& source);

}  // namespace viewer

class InsoEngine {
public:
    explicit InsoEngine(viewer::DocumentSignal& signal);
    ~InsoEngine();
    InsoEngine(const InsoEngine&) = delete;
    InsoEngine& operator=(const InsoEngine&) = delete;

    void OpenFile(const std::string& path);
    int32_t Close();
    int32_t WaitPageCount();
    int32_t WaitForPages(int32_t n);
    void WaitRequestDone();

    CPageImage_MST* DecompressPage(int32_t page, float scale, int16_t rotation, int16_t bits);
    intptr_t PreparePageRequest(SccVwDrawPage& record, int32_t index);

    bool hasFailed() const { return failed.load(); }
    int32_t countedPagesNow() const { return countedPages.load(); }

    std::atomic<int32_t> displayKind{0};
    std::atomic<bool> countingDone{false};
    std::atomic<bool> closing{false};
    std::atomic<bool> failed{false};
    std::string path;
    std::atomic<int32_t> countedPages{0};

private:
    friend void viewer::partThreadMain(InsoEngine* engine);
    void CreateInsoDocument();
    void CountPages();
    void CloseViewer();
    void signalRequestDone();
    void signalCountingDone();
    void fail();

    viewer::DocumentSignal& _signal;
    bool _countingDoneEvent = false;  // manual reset, under _signal.mutex
    int _requestDoneEvent = 0;        // auto reset, under _signal.mutex
    std::thread _thread;
    std::shared_ptr<viewer::MessageQueue> _threadQueue;
    std::atomic<viewer::WindowHandle> _viewerWindow{nullptr};
};
