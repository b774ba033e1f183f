#pragma once
// A document seen from Java: parts (files) opened one by one, pages numbered
// through from part to part, and the pages measured so far.
#include <jni.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "InsoEngine.h"
#include "PageImage.h"

constexpr size_t kPathBufferSize = 1024;

// The native call in progress, for the callbacks into Java.
struct CCallbackContext_MST {
    JNIEnv* env = nullptr;
    jobject object = nullptr;    // the object the native method was called on
    jobject argument = nullptr;  // handed to the callbacks as their first argument
    jmethodID method = nullptr;
    char firstPath[kPathBufferSize] = {};
    int32_t partCount = 0;
};

// Names part `part` (from 1) in `path` (kPathBufferSize bytes): 1 with the path
// filled in, 0 when no such part follows, -1 when the part's path is refused.
using PartSource = std::function<int(CCallbackContext_MST*, int32_t part, char* path)>;

using ByteString = std::unique_ptr<std::vector<uint8_t>>;

class CDocument_MST {
public:
    CDocument_MST() = default;
    virtual ~CDocument_MST();
    CDocument_MST(const CDocument_MST&) = delete;
    CDocument_MST& operator=(const CDocument_MST&) = delete;

    void LoadParts(const PartSource& source, CCallbackContext_MST* context, int32_t total);
    static int GetPartCallback(CCallbackContext_MST* context, int32_t part, char* path);
    int32_t FindPartForPage(int32_t& page);
    CPageImage_MST* LoadPage(int32_t page);
    int32_t DropPage(int32_t page);
    int32_t GetPageWidth(int32_t page);
    int32_t GetPageHeight(int32_t page);
    int32_t GetPageColorDepth(int32_t page);
    int32_t GetTotalPages();
    int32_t Drop();
    // Waits until at least one part is loaded; code 0 when the document's
    // abort flag ends the wait. False when loading ended without any part.
    bool WaitForFirstPart();
    // Waits until loading asked for every part (sleeps 1 ms a round).
    void WaitForAllPartsRequested();

    ByteString WriteDocument(bool flag);
    ByteString WriteDocumentFromPages(int32_t first, int32_t last, bool annotate);
    ByteString WritePage(int32_t page, float scale, int16_t rotation, bool invert, bool annotate);

    void Lock() { _lock.lock(); }
    void Unlock() { _lock.unlock(); }

    std::atomic<int32_t> failedParts{0};
    std::atomic<int32_t> totalParts{0};
    std::atomic<int32_t> allPartsRequested{0};
    std::atomic<int32_t> loadedParts{0};
    // Set once loading stopped for good, whatever the counters say.
    std::atomic<bool> loadingEnded{false};
    CCallbackContext_MST* callbackContext = nullptr;
    viewer::DocumentSignal signal;

private:
    bool partsSettled() const;
    // Waits for the loader; false when the abort flag ended the wait (the
    // flag is then cleared).
    bool waitForParts();
    std::vector<std::pair<int32_t, std::shared_ptr<InsoEngine>>> partsInOrder();
    std::shared_ptr<InsoEngine> part(int32_t number);
    void erasePages();

    std::map<int32_t, std::unique_ptr<CPageImage_MST>> _pageMap;
    std::map<int32_t, std::shared_ptr<InsoEngine>> _partMap;
    std::recursive_mutex _lock;  // the pages, the page count and the output
    std::mutex _partsMutex;      // the part map's entries, taken briefly by the loader
    bool _pagesCounted = false;
    int32_t _totalPages = 0;
};

// Lets Java paint into the record's packed image through `AddAnn`.
void AddAnnotations(CCallbackContext_MST* context, CPageImage_MST& record, int32_t part, int32_t pageInPart,
                    double scale, int16_t rotation);

namespace viewer {

// Handles handed to Java: the live documents and the pages of their page
// maps. Unknown handles find nothing.
std::shared_ptr<CDocument_MST> newDocument();
std::shared_ptr<CDocument_MST> findDocument(int64_t handle);
void forgetDocument(int64_t handle);
struct PageHandle {
    std::shared_ptr<CDocument_MST> document;
    int32_t page = 0;
    int32_t part = 0;
};
bool findPage(int64_t handle, PageHandle& found);
void rememberPage(CPageImage_MST* record);
void forgetPage(CPageImage_MST* record);
inline int64_t handleOf(const void* p) { return static_cast<int64_t>(reinterpret_cast<intptr_t>(p)); }

}  // namespace viewer
