/*
 * Makes the rasters, surfaces and memory blocks that pages are drawn with. A bitmap is created,
 * selected into a context so that the surface points at its pixels, painted white and then drawn
 * on. The context does not own the bitmap, which must stay alive while selected. Failed
 * allocations leave as CException_MST codes, not as standard exceptions.
 */
#include "ViewerGraphics.h"

#include <new>

#include "ViewerFailure.h"

namespace viewer {

namespace {
// A page of 2 x 2.0 x 2,200 pixels a side is the largest the bridge draws;
// anything far beyond is a fault, not a page.
constexpr int64_t kMaxPixels = int64_t(1) << 26;
}  // namespace

std::unique_ptr<Bitmap> createCompatibleBitmap(int32_t width, int32_t height) {
    // Widening before the multiplication keeps 65536 x 65536 from overflowing and slipping under
    // the limit.
    if (width <= 0 || height <= 0 || int64_t(width) * height > kMaxPixels) raiseFailure(kFailSystemFunction);
    try {
        auto b = std::make_unique<Bitmap>();
        b->width = width;
        b->height = height;
        b->bitsPerPixel = kScreenDepth;
        b->pixels.assign(size_t(width) * size_t(height), 0u);
        return b;
    } catch (const std::bad_alloc&) {
        raiseFailure(kFailSystemFunction);
    }
}

const SccVwPalette& defaultPalette() {
    static const SccVwPalette palette = [] {
        SccVwPalette p{};
        for (uint32_t j = 0; j < 256; ++j) {
            // Splits the index into bits rrrgggbb: 37 is 001 001 01, so red and green are 255 / 7
            // = 36, blue is 255 / 3 = 85 and the entry is 0x242455.
            uint32_t r = ((j >> 5) & 7u) * 255u / 7u, g = ((j >> 2) & 7u) * 255u / 7u, b = (j & 3u) * 255u / 3u;
            p.entries[j] = (r << 16) | (g << 8) | b;
        }
        return p;
    }();
    return palette;
}

DeviceContext screenContext() {
    DeviceContext dc;
    dc.surface.size = sizeof(SccVwSurface);
    dc.surface.bitsPerPixel = kScreenDepth;
    dc.surface.pixelsPerInchX = kScreenPixelsPerInch;
    dc.surface.pixelsPerInchY = kScreenPixelsPerInch;
    return dc;
}

void selectBitmap(DeviceContext& dc, Bitmap* bitmap) {
    dc.selected = bitmap;
    dc.surface.width = bitmap ? bitmap->width : 0;
    dc.surface.height = bitmap ? bitmap->height : 0;
    // Counted in pixels, not bytes.
    dc.surface.stride = bitmap ? bitmap->width : 0;
    dc.surface.pixels = bitmap ? bitmap->pixels.data() : nullptr;
}

void fillWhite(DeviceContext& dc, int32_t width, int32_t height) {
    if (!dc.selected) raiseFailure(kFailSystemFunction);
    Bitmap& b = *dc.selected;
    for (int32_t y = 0; y < height && y < b.height; ++y)
        for (int32_t x = 0; x < width && x < b.width; ++x) b.pixels[size_t(y) * size_t(b.width) + size_t(x)] = 0xFFFFFFu;
}

GlobalHandle globalAlloc(size_t size) {
    try {
        auto block = std::make_unique<GlobalBlock>();
        block->bytes.assign(size, 0);
        return block;
    } catch (const std::bad_alloc&) {
        raiseFailure(kFailOutOfMemory);
    } catch (const std::length_error&) {
        raiseFailure(kFailOutOfMemory);
    }
}

// Growing may move the bytes, so a pointer from an earlier globalLock must be fetched again; added
// bytes are zero.
void globalReAlloc(GlobalBlock& block, size_t size) {
    try {
        block.bytes.resize(size, 0);
    } catch (const std::bad_alloc&) {
        raiseFailure(kFailOutOfMemory);
    } catch (const std::length_error&) {
        raiseFailure(kFailOutOfMemory);
    }
}

uint8_t* globalLock(GlobalBlock* block) {
    if (!block) raiseFailure(kFailSystemFunction);
    ++block->locks;
    return block->bytes.data();
}

void globalUnlock(GlobalBlock* block) {
    // Extra unlocks are ignored, so the count never goes below zero.
    if (block && block->locks > 0) --block->locks;
}

}  // namespace viewer
