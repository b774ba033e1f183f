#include "Document.h"

#include <chrono>
#include <cstdio>
#include <thread>

#include "ViewerFailure.h"

using namespace viewer;

namespace viewer {

namespace {
struct Handles {
    std::mutex mutex;
    std::map<const CDocument_MST*, std::shared_ptr<CDocument_MST>> documents;
    std::map<const CPageImage_MST*, std::pair<const CDocument_MST*, std::pair<int32_t, int32_t>>> pages;
};
// Never destroyed: documents still loading may outlive the exit handlers.
Handles& handles() {
    static Handles* h = new Handles;
    return *h;
}
}  // namespace

std::shared_ptr<CDocument_MST> newDocument() {
    auto doc = std::make_shared<CDocument_MST>();
    Handles& h = handles();
    std::lock_guard<std::mutex> lock(h.mutex);
    h.documents[doc.get()] = doc;
    return doc;
}

std::shared_ptr<CDocument_MST> findDocument(int64_t handle) {
    Handles& h = handles();
    std::lock_guard<std::mutex> lock(h.mutex);
    auto it = h.documents.find(reinterpret_cast<const CDocument_MST*>(static_cast<intptr_t>(handle)));
    return it == h.documents.end() ? nullptr : it->second;
}

void forgetDocument(int64_t handle) {
    std::shared_ptr<CDocument_MST> last;  // destroyed outside the lock
    Handles& h = handles();
    std::lock_guard<std::mutex> lock(h.mutex);
    auto it = h.documents.find(reinterpret_cast<const CDocument_MST*>(static_cast<intptr_t>(handle)));
    if (it == h.documents.end()) return;
    last = std::move(it->second);
    h.documents.erase(it);
}

bool findPage(int64_t handle, PageHandle& found) {
    Handles& h = handles();
    std::lock_guard<std::mutex> lock(h.mutex);
    auto it = h.pages.find(reinterpret_cast<const CPageImage_MST*>(static_cast<intptr_t>(handle)));
    if (it == h.pages.end()) return false;
    auto doc = h.documents.find(it->second.first);
    if (doc == h.documents.end()) return false;
    found.document = doc->second;
    found.page = it->second.second.first;
    found.part = it->second.second.second;
    return true;
}

void rememberPage(CPageImage_MST* record) {
    Handles& h = handles();
    std::lock_guard<std::mutex> lock(h.mutex);
    h.pages[record] = {record->document, {record->page, record->part}};
}

void forgetPage(CPageImage_MST* record) {
    Handles& h = handles();
    std::lock_guard<std::mutex> lock(h.mutex);
    h.pages.erase(record);
}

}  // namespace viewer

CDocument_MST::~CDocument_MST() {
    // Parts a loader added after a drop still run their threads.
    for (auto& [number, engine] : partsInOrder()) engine->Close();
    erasePages();
}

void CDocument_MST::erasePages() {
    std::lock_guard<std::recursive_mutex> lock(_lock);
    for (auto& [number, record] : _pageMap) forgetPage(record.get());
    _pageMap.clear();
}

std::vector<std::pair<int32_t, std::shared_ptr<InsoEngine>>> CDocument_MST::partsInOrder() {
    std::lock_guard<std::mutex> lock(_partsMutex);
    return {_partMap.begin(), _partMap.end()};
}

std::shared_ptr<InsoEngine> CDocument_MST::part(int32_t number) {
    std::lock_guard<std::mutex> lock(_partsMutex);
    auto it = _partMap.find(number);
    return it == _partMap.end() ? nullptr : it->second;
}

bool CDocument_MST::partsSettled() const {
    return loadedParts.load() >= totalParts.load() - failedParts.load() || loadingEnded.load();
}

bool CDocument_MST::waitForParts() {
    signal.waitUntil([&] { return partsSettled() || signal.abort.load() != 0; });
    if (partsSettled()) return true;
    signal.abort = 0;
    return false;
}

void CDocument_MST::LoadParts(const PartSource& source, CCallbackContext_MST* context, int32_t total) {
    callbackContext = context;
    totalParts = total;
    std::vector<char> path(kPathBufferSize, '\0');
    try {
        for (int32_t number = 1;; ++number) {
            int answer = source(context, number, path.data());
            if (answer == 0) {
                allPartsRequested = 1;
                break;
            }
            auto engine = std::make_shared<InsoEngine>(signal);
            try {
                if (answer < 0) raiseFailure(kFailUnsupportedFormat);  // a refused path
                engine->OpenFile(path.data());
                std::lock_guard<std::mutex> lock(_partsMutex);
                _partMap[number] = engine;
            } catch (...) {
                ++failedParts;
                engine->Close();
            }
            loadedParts = number - failedParts.load();
            signal.notify();
            if (loadedParts.load() <= 0) break;
        }
    } catch (...) {
        signal.abort = 1;
        loadingEnded = true;
        signal.notify();
        Drop();
    }
    loadingEnded = true;
    allPartsRequested = 1;
    signal.notify();
}

int32_t CDocument_MST::FindPartForPage(int32_t& page) {
    if (page < 1) return -1;
    for (;;) {
        int32_t remaining = page;
        for (auto& [number, engine] : partsInOrder()) {
            if (engine->hasFailed()) continue;
            int32_t k = engine->WaitForPages(remaining);
            if (k < 0) continue;  // failed meanwhile
            if (k >= remaining) {
                page = remaining;
                return number;
            }
            remaining -= k;
        }
        if (partsSettled()) return -1;
        if (!waitForParts()) raiseFailure(kFailOutOfMemory);
    }
}

bool CDocument_MST::WaitForFirstPart() {
    signal.waitUntil([&] { return loadedParts.load() > 0 || loadingEnded.load() || signal.abort.load() != 0; });
    if (loadedParts.load() > 0) return true;
    if (signal.abort.exchange(0) != 0) raiseFailure(kFailOutOfMemory);
    return false;
}

void CDocument_MST::WaitForAllPartsRequested() {
    while (allPartsRequested.load() == 0 && !loadingEnded.load()) {
        if (signal.abort.exchange(0) != 0) raiseFailure(kFailOutOfMemory);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

CPageImage_MST* CDocument_MST::LoadPage(int32_t page) {
    if (!WaitForFirstPart()) return nullptr;
    std::lock_guard<std::recursive_mutex> lock(_lock);
    auto kept = _pageMap.find(page);
    if (kept != _pageMap.end()) return kept->second.get();
    std::shared_ptr<InsoEngine> first = part(1);
    if (!first || first->hasFailed()) return nullptr;
    int32_t pageInPart = page;
    int32_t number = FindPartForPage(pageInPart);
    if (number == -1) return nullptr;
    std::shared_ptr<InsoEngine> engine = part(number);
    if (!engine || engine->hasFailed()) return nullptr;
    std::unique_ptr<CPageImage_MST> record(engine->DecompressPage(pageInPart, 1.0f, 0, 24));
    // The page map keeps the measurements only.
    record->ReleaseDrawingObjects();
    record->part = number;
    record->document = this;
    record->page = page;
    record->pageInPart = pageInPart;
    CPageImage_MST* kept_record = record.get();
    _pageMap[page] = std::move(record);
    rememberPage(kept_record);
    return kept_record;
}

int32_t CDocument_MST::DropPage(int32_t page) {
    std::lock_guard<std::recursive_mutex> lock(_lock);
    auto it = _pageMap.find(page);
    if (it == _pageMap.end()) return -1;
    forgetPage(it->second.get());
    _pageMap.erase(it);
    return page;
}

int32_t CDocument_MST::GetPageWidth(int32_t page) {
    std::lock_guard<std::recursive_mutex> lock(_lock);
    auto it = _pageMap.find(page);
    return it == _pageMap.end() ? -1 : it->second->width;
}

int32_t CDocument_MST::GetPageHeight(int32_t page) {
    std::lock_guard<std::recursive_mutex> lock(_lock);
    auto it = _pageMap.find(page);
    return it == _pageMap.end() ? -1 : it->second->height;
}

int32_t CDocument_MST::GetPageColorDepth(int32_t page) {
    std::lock_guard<std::recursive_mutex> lock(_lock);
    auto it = _pageMap.find(page);
    return it == _pageMap.end() ? -1 : int32_t(int16_t(it->second->depth));
}

int32_t CDocument_MST::GetTotalPages() {
    if (!waitForParts()) raiseFailure(kFailUnsupportedFormat);
    std::lock_guard<std::recursive_mutex> lock(_lock);
    if (_pagesCounted) return _totalPages;
    int32_t total = 0;
    size_t countFailed = 0;
    auto parts = partsInOrder();
    for (auto& [number, engine] : parts) {
        int32_t k = engine->hasFailed() ? -2 : engine->WaitPageCount();
        if (k < 0) ++countFailed;  // also a part that failed while it counted
        else total += k;
    }
    if (countFailed == parts.size()) raiseFailure(kFailUnsupportedFormat);
    _totalPages = total;
    _pagesCounted = true;
    return total;
}

int32_t CDocument_MST::Drop() {
    waitForParts();  // an abort only ends the wait
    std::lock_guard<std::recursive_mutex> lock(_lock);
    auto parts = partsInOrder();
    for (auto& [number, engine] : parts) {
        try {
            engine->Close();
            std::remove(engine->path.c_str());
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        } catch (...) {
        }
    }
    {
        std::lock_guard<std::mutex> partsLock(_partsMutex);
        _partMap.clear();
    }
    erasePages();
    return 0;
}
