// The document-viewing library stand-in: viewer instances that open small
// text documents of our own, lay their pages out one by one and draw
// deterministic pixels. See README.md for the document format.
#include "sccvw.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace {

struct Document {
    int32_t pages = 0;
    int32_t formatWidth = 12240;   // 8.5 inches
    int32_t formatHeight = 15840;  // 11 inches
    int32_t displayKind = 3;
    uint32_t seed = 0;
    bool failOpen = false;
    bool sizeUnknown = false;
    bool failDraw = false;
    int slowMs = 0;
};

struct Viewer {
    SccVwHost host{};
    bool open = false;
    Document doc;
};

void notifyParent(const Viewer& v, intptr_t code) {
    if (v.host.sendToParent) v.host.sendToParent(v.host.context, SCCVW_NOTIFY_PARENT, 0, code);
}

// Reads "DOCVIEW 1" and then one "key value..." line per setting.
bool readDocument(const char* path, Document& doc) {
    std::ifstream in(path);
    std::string line;
    if (!in || !std::getline(in, line) || line.rfind("DOCVIEW 1", 0) != 0) return false;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string key, value;
        words >> key;
        if (key == "pages") words >> doc.pages;
        else if (key == "format") words >> doc.formatWidth >> doc.formatHeight;
        else if (key == "kind") words >> doc.displayKind;
        else if (key == "seed") words >> doc.seed;
        else if (key == "slow") words >> doc.slowMs;
        else if (key == "open") { words >> value; doc.failOpen = value == "fail"; }
        else if (key == "draw") { words >> value; doc.failDraw = value == "fail"; }
        else if (key == "sizeanswer") { words >> value; doc.sizeUnknown = value == "25"; }
    }
    if (doc.pages < 0 || doc.formatWidth <= 0 || doc.formatHeight <= 0 || doc.slowMs < 0) return false;
    return true;
}

uint32_t paletteEntry(const Document& doc, int j) {
    uint32_t r = static_cast<uint32_t>(j);
    uint32_t g = (static_cast<uint32_t>(j) * 97u + doc.seed) & 0xFFu;
    uint32_t b = 255u - static_cast<uint32_t>(j);
    return (r << 16) | (g << 8) | b;
}

// An 8 x 8 board of palette colours, shifted per page and per document.
int colourIndex(const Document& doc, int page, int x, int y, int width, int height) {
    int cx = static_cast<int>(static_cast<int64_t>(x) * 8 / width);
    int cy = static_cast<int>(static_cast<int64_t>(y) * 8 / height);
    return static_cast<int>((static_cast<uint32_t>(cx + cy * 8 + page * 5) + doc.seed) & 63u);
}

intptr_t openDocument(Viewer& v, const SccVwOpenDocument* rec) {
    if (!rec || rec->size < sizeof(SccVwOpenDocument) || rec->pathKind != SCCVW_PATH_FILE || !rec->path)
        return SCCVW_ANSWER_FAILED;
    Document doc;
    if (!readDocument(rec->path, doc) || doc.failOpen) return SCCVW_ANSWER_FAILED;
    v.doc = doc;
    v.open = true;
    notifyParent(v, SCCVW_NOTE_OPENED);
    return 0;
}

intptr_t formatSize(const Viewer& v, SccVwFormatSize* rec) {
    if (!v.open || !rec || rec->size < sizeof(SccVwFormatSize)) return SCCVW_ANSWER_FAILED;
    if (v.doc.sizeUnknown) return SCCVW_ANSWER_SIZE_UNKNOWN;
    int32_t units = rec->unitsPerInch > 0 ? rec->unitsPerInch : 1440;
    rec->formatWidth = static_cast<int32_t>(static_cast<int64_t>(v.doc.formatWidth) * units / 1440);
    rec->formatHeight = static_cast<int32_t>(static_cast<int64_t>(v.doc.formatHeight) * units / 1440);
    return 0;
}

intptr_t drawPage(const Viewer& v, SccVwDrawPage* rec) {
    if (!v.open || !rec || rec->size < sizeof(SccVwDrawPage)) return SCCVW_ANSWER_FAILED;
    if (rec->pageIndex < 0 || rec->pageIndex >= v.doc.pages) return SCCVW_ANSWER_NO_PAGE;
    if (rec->flags == SCCVW_DRAW_LAYOUT_ONLY) {
        if (v.doc.slowMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(v.doc.slowMs));
        notifyParent(v, SCCVW_NOTE_PAGE_LAID_OUT);
        return 0;
    }
    if (v.doc.failDraw) return SCCVW_ANSWER_FAILED;
    int width = rec->right - rec->left;
    int height = rec->bottom - rec->top;
    SccVwSurface* target = rec->target;
    if (width > 0 && height > 0 && target && target->pixels) {
        int w = width < target->width ? width : target->width;
        int h = height < target->height ? height : target->height;
        for (int y = 0; y < h; ++y) {
            uint32_t* row = target->pixels + static_cast<ptrdiff_t>(y) * target->stride;
            for (int x = 0; x < w; ++x)
                row[x] = paletteEntry(v.doc, colourIndex(v.doc, rec->pageIndex, x, y, width, height));
        }
    }
    auto* palette = static_cast<SccVwPalette*>(std::malloc(sizeof(SccVwPalette)));
    if (!palette) return SCCVW_ANSWER_FAILED;
    for (int j = 0; j < 256; ++j) palette->entries[j] = paletteEntry(v.doc, j);
    rec->palette = palette;
    return 0;
}

void* createViewer(const SccVwHost* host) {
    auto* v = new (std::nothrow) Viewer;
    if (v && host) v->host = *host;
    return v;
}

intptr_t serve(void* instance, uint32_t message, uintptr_t, intptr_t lParam) {
    auto* v = static_cast<Viewer*>(instance);
    if (!v) return SCCVW_ANSWER_FAILED;
    switch (message) {
    case SCCVW_OPEN_DOCUMENT:
        return openDocument(*v, reinterpret_cast<const SccVwOpenDocument*>(lParam));
    case SCCVW_DOCUMENT_INFO: {
        auto* rec = reinterpret_cast<SccVwDocInfo*>(lParam);
        if (!v->open || !rec || rec->size < sizeof(SccVwDocInfo)) return SCCVW_ANSWER_FAILED;
        rec->pageCountHint = 0;
        return 0;
    }
    case SCCVW_DISPLAY_INFO: {
        auto* rec = reinterpret_cast<SccVwDisplayInfo*>(lParam);
        if (!v->open || !rec || rec->size < sizeof(SccVwDisplayInfo)) return SCCVW_ANSWER_FAILED;
        rec->displayKind = v->doc.displayKind;
        return 0;
    }
    case SCCVW_DOCUMENT_OPENED:
        return 0;
    case SCCVW_FORMAT_SIZE:
        return formatSize(*v, reinterpret_cast<SccVwFormatSize*>(lParam));
    case SCCVW_DRAW_PAGE:
        return drawPage(*v, reinterpret_cast<SccVwDrawPage*>(lParam));
    case SCCVW_CLOSE_DOCUMENT:
        if (v->open) notifyParent(*v, SCCVW_NOTE_CLOSED);
        v->open = false;
        return 0;
    default:
        return SCCVW_ANSWER_FAILED;
    }
}

void destroyViewer(void* instance) { delete static_cast<Viewer*>(instance); }

const SccVwWindowClass kViewerClass{sizeof(SccVwWindowClass), "SCCVIEWER", &createViewer, &serve,
                                    &destroyViewer};

}  // namespace

extern "C" __attribute__((visibility("default"))) const SccVwWindowClass* SccVwViewerClass(void) {
    return &kViewerClass;
}
