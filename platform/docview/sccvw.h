#pragma once
// The document-viewing library's interface as its callers see it: one viewer
// "window class" whose instances are driven by numbered messages carrying
// records, drawing into in-memory surfaces. There is no window system here:
// the host supplies the message loops, owns the windows and asks the class to
// create, serve and destroy its instances.
//
// Every record starts with its own size in bytes. Fields are 32 bits wide
// except handles and pointers, which are 64-bit; the size field holds the
// record's real size. Fields a caller does not name are zero.
#include <cstddef>
#include <cstdint>

extern "C" {

// Messages understood by a viewer instance.
enum : uint32_t {
    SCCVW_DOCUMENT_INFO = 0x7F2,     // lParam: SccVwDocInfo*; 0 = success
    SCCVW_DISPLAY_INFO = 0x7FB,      // lParam: SccVwDisplayInfo*; 0 = success
    SCCVW_OPEN_DOCUMENT = 0x81C,     // lParam: SccVwOpenDocument*; 0 = opened
    SCCVW_DRAW_PAGE = 0x81D,         // lParam: SccVwDrawPage*; 0 or 22 = the page exists
    SCCVW_DOCUMENT_OPENED = 0x81E,   // no record; answer ignored
    SCCVW_CLOSE_DOCUMENT = 0x821,    // no record; answer ignored
    SCCVW_FORMAT_SIZE = 0x838,       // lParam: SccVwFormatSize*; 0 = known, 25 = unknown size
    SCCVW_NOTIFY_PARENT = 0x859,     // sent to the parent, the code in lParam
};

// Answers beyond 0.
enum : intptr_t {
    SCCVW_ANSWER_FAILED = 1,         // the request failed
    SCCVW_ANSWER_NO_PAGE = 2,        // draw page: no such page
    SCCVW_ANSWER_DRAWN_PARTLY = 22,  // draw page: the page exists, drawn without its last details
    SCCVW_ANSWER_SIZE_UNKNOWN = 25,  // format size: the document does not say
};

// Notification codes sent to the parent.
enum : intptr_t {
    SCCVW_NOTE_OPENED = 1,
    SCCVW_NOTE_PAGE_LAID_OUT = 2,
    SCCVW_NOTE_CLOSED = 3,
};

enum : uint32_t { SCCVW_PATH_FILE = 2 };  // open document: a file path in the local code page

struct SccVwOpenDocument {
    uint32_t size;       // sizeof(SccVwOpenDocument)
    uint32_t pathKind;   // SCCVW_PATH_FILE
    const char* path;
    uint8_t reserved[280];
};

struct SccVwDocInfo {
    uint32_t size;
    uint32_t pageCountHint;  // answer: 0, the library lays pages out lazily
    uint8_t reserved[600];
};

struct SccVwDisplayInfo {
    uint32_t size;
    uint32_t fields[34];
    int32_t displayKind;  // answer, at byte 140
};

// A drawing target: rows of 0x00RRGGBB pixels, top row first. A surface
// without pixels (width or height 0) only lays pages out.
struct SccVwSurface {
    uint32_t size;
    int32_t width;
    int32_t height;
    int32_t bitsPerPixel;   // 24: what a pixel stands for
    int32_t pixelsPerInchX;
    int32_t pixelsPerInchY;
    int32_t stride;         // pixels from one row to the next
    uint32_t* pixels;
};

// 256 colours as 0x00RRGGBB. Palettes handed out by the library are
// allocated with malloc and owned by the receiver, who frees them with free.
struct SccVwPalette {
    uint32_t entries[256];
};

struct SccVwFormatSize {
    uint32_t size;
    int32_t pageIndex;      // from 0
    uint32_t zero1;
    uint32_t zero2;
    int32_t unitsPerInch;   // 1440
    int32_t formatWidth;    // answer, in 1/unitsPerInch
    int32_t formatHeight;   // answer
    SccVwSurface* target;
    SccVwSurface* reference;
};

enum : uint32_t { SCCVW_DRAW_LAYOUT_ONLY = 0, SCCVW_DRAW_PIXELS = 1 };

struct SccVwDrawPage {
    uint32_t size;
    int32_t pageIndex;      // from 0
    uint32_t zero1;
    uint32_t flags;         // SCCVW_DRAW_LAYOUT_ONLY or SCCVW_DRAW_PIXELS
    int32_t unitsPerInch;   // 1440
    int32_t formatWidth;
    int32_t formatHeight;
    int32_t top;
    int32_t left;
    int32_t bottom;         // output height in pixels
    int32_t right;          // output width in pixels
    uint32_t zero2[4];
    SccVwSurface* target;
    SccVwSurface* reference;
    SccVwPalette* palette;  // answer after drawing, owned by the caller
};

// What an instance may ask of its host: send a message to its parent window.
struct SccVwHost {
    void* context;
    void (*sendToParent)(void* context, uint32_t message, uintptr_t wParam, intptr_t lParam);
};

// The viewer window class. `create` makes an instance for a window of the
// host (null on failure), `serve` answers one message on the thread that owns
// the window, `destroy` ends the instance (closing any open document).
struct SccVwWindowClass {
    uint32_t size;
    const char* name;  // "SCCVIEWER"
    void* (*create)(const SccVwHost* host);
    intptr_t (*serve)(void* instance, uint32_t message, uintptr_t wParam, intptr_t lParam);
    void (*destroy)(void* instance);
};

// The library's one entry point, looked up by name.
const SccVwWindowClass* SccVwViewerClass(void);

}  // extern "C"
