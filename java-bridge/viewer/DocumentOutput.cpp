// Documents, page ranges and single pages as GIF data.
#include <new>

#include "Document.h"
#include "GifWriter.h"
#include "ViewerFailure.h"

using namespace viewer;

namespace {

ByteString newResult() {
    ByteString result(new (std::nothrow) std::vector<uint8_t>);
    if (!result) raiseFailure(kFailOutOfMemory);
    return result;
}

// Ends the stream with the trailer and hands its bytes over.
ByteString finishStream(ByteString result, GlobalHandle buffer) {
    if (!buffer) raiseFailure(kFailOutOfMemory);  // no page at all
    try {
        buffer->bytes.push_back(0x3B);
        *result = std::move(buffer->bytes);
    } catch (const std::bad_alloc&) {
        raiseFailure(kFailOutOfMemory);
    }
    return result;
}

}  // namespace

ByteString CDocument_MST::WriteDocument(bool) {
    std::lock_guard<std::recursive_mutex> lock(_lock);
    ByteString result = newResult();
    int32_t total = 0;
    if (_pagesCounted) {
        total = _totalPages;
    } else {
        for (auto& [number, engine] : partsInOrder()) {
            if (engine->hasFailed()) continue;
            int32_t k = engine->WaitPageCount();
            if (k > 0) total += k;
        }
    }
    GlobalHandle buffer;
    for (int32_t page = 1; page <= total; ++page) {
        int32_t pageInPart = page;
        int32_t number = FindPartForPage(pageInPart);
        std::shared_ptr<InsoEngine> engine = number > 0 ? part(number) : nullptr;
        if (!engine) break;
        std::unique_ptr<CPageImage_MST> record(engine->DecompressPage(pageInPart, 1.0f, 0, 24));
        buffer = EncodePageGif(*record, std::move(buffer), true, page != 1, true);
    }
    return finishStream(std::move(result), std::move(buffer));
}

ByteString CDocument_MST::WriteDocumentFromPages(int32_t first, int32_t last, bool annotate) {
    std::lock_guard<std::recursive_mutex> lock(_lock);
    ByteString result = newResult();
    int32_t a = first, b = last;
    if (FindPartForPage(a) == -1 || FindPartForPage(b) == -1) return nullptr;
    GlobalHandle buffer;
    for (int32_t page = first; page <= last; ++page) {
        int32_t pageInPart = page;
        int32_t number = FindPartForPage(pageInPart);
        std::shared_ptr<InsoEngine> engine = number > 0 ? part(number) : nullptr;
        if (!engine) return nullptr;
        std::unique_ptr<CPageImage_MST> record(engine->DecompressPage(pageInPart, 1.0f, 0, 24));
        if (annotate) AddAnnotations(callbackContext, *record, number, pageInPart, 1.0, 0);
        buffer = EncodePageGif(*record, std::move(buffer), true, page != first, true);
    }
    return finishStream(std::move(result), std::move(buffer));
}

ByteString CDocument_MST::WritePage(int32_t page, float scale, int16_t rotation, bool invert, bool annotate) {
    std::lock_guard<std::recursive_mutex> lock(_lock);
    ByteString result = newResult();
    if (!_pageMap.count(page)) LoadPage(page);
    if (!_pageMap.count(page)) return nullptr;
    int32_t pageInPart = page;
    int32_t number = FindPartForPage(pageInPart);
    std::shared_ptr<InsoEngine> engine = number > 0 ? part(number) : nullptr;
    if (!engine) return nullptr;
    std::unique_ptr<CPageImage_MST> record(engine->DecompressPage(pageInPart, scale, rotation, 24));
    record->MakeDib();
    // Java places its annotations by the scale the page was rendered at.
    if (annotate) AddAnnotations(callbackContext, *record, number, pageInPart, double(clampScale(scale)), rotation);
    record->InvertColors(invert);
    GlobalHandle buffer = EncodePageGif(*record, nullptr, false, false, true);
    try {
        *result = std::move(buffer->bytes);
    } catch (const std::bad_alloc&) {
        raiseFailure(kFailOutOfMemory);
    }
    return result;
}
