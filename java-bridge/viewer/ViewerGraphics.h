#pragma once
// Drawing targets and movable memory of our own: in-memory rasters at the
// screen's depth of 24 bits and 96 pixels per inch, palettes of 256 entries,
// device contexts that a drawing target is selected into, and memory blocks
// that are locked while used.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "sccvw.h"

namespace viewer {

constexpr int32_t kScreenDepth = 24;
constexpr int32_t kScreenPixelsPerInch = 96;

struct Bitmap {
    int32_t width = 0;
    int32_t height = 0;
    int16_t bitsPerPixel = kScreenDepth;
    std::vector<uint32_t> pixels;  // 0x00RRGGBB, top row first
};

// A bitmap compatible with the screen; code 2 for an empty or oversized one.
std::unique_ptr<Bitmap> createCompatibleBitmap(int32_t width, int32_t height);

struct PaletteFree {
    void operator()(SccVwPalette* p) const { std::free(p); }
};
using PalettePtr = std::unique_ptr<SccVwPalette, PaletteFree>;

// The palette that stands in when a drawing came without one: 8 levels of
// red and green, 4 of blue.
const SccVwPalette& defaultPalette();

// A device context: the screen's has no pixels of its own; a memory context
// draws into the bitmap selected into it.
struct DeviceContext {
    SccVwSurface surface{};
    Bitmap* selected = nullptr;
};
DeviceContext screenContext();
void selectBitmap(DeviceContext& dc, Bitmap* bitmap);
// Paints the rectangle from (0, 0) to (width, height) white; code 2 when no
// bitmap is selected.
void fillWhite(DeviceContext& dc, int32_t width, int32_t height);

// Movable memory: bytes that may move while unlocked.
struct GlobalBlock {
    std::vector<uint8_t> bytes;
    int locks = 0;
};
using GlobalHandle = std::unique_ptr<GlobalBlock>;
GlobalHandle globalAlloc(size_t size);                // zero-filled; code 0 when short
void globalReAlloc(GlobalBlock& block, size_t size);  // code 0 when short
uint8_t* globalLock(GlobalBlock* block);              // code 2 for a null block
void globalUnlock(GlobalBlock* block);
inline size_t globalSize(const GlobalBlock* block) { return block ? block->bytes.size() : 0; }

}  // namespace viewer
