/*
 * Turns a rendered page, held as one 32-bit word per pixel, into a packed 8-bit DIB: header, 256
 * colours and rows in one memory block. CPageImage_MST builds that block at the first LockDib,
 * turns its rows top first and keeps it until ReleaseDib. Colour inversion changes the kept
 * block's colour table and leaves the pixels alone. The drawing objects may be released once the
 * DIB exists, but a new DIB cannot be made without them.
 */
#include "PageImage.h"

#include <cstring>
#include <unordered_map>
#include <vector>

#include "ViewerFailure.h"

namespace viewer {

// Size of the colour table in bytes, which is the distance from the header to the pixels. Entries
// take 3 bytes after the 12-byte header and 4 otherwise, so 8 bits give 768 or 1024.
uint16_t PaletteSize(const DibHeader* header) {
    if (!header) raiseFailure(kFailOutOfMemory);
    uint32_t entries = ColorsUsed(header);
    return static_cast<uint16_t>(header->size == 12 ? entries * 3 : entries * 4);
}

uint32_t ColorsUsed(const DibHeader* header) {
    // A count given in the header wins over the one implied by the bit depth. Depths above 8 have
    // no table unless the header says so.
    if (header->size != 12 && header->clrUsed != 0) return header->clrUsed;
    // The old 12-byte header keeps its bit count at byte 10.
    uint16_t bits = header->bitCount;
    if (header->size == 12) std::memcpy(&bits, reinterpret_cast<const uint8_t*>(header) + 10, sizeof bits);
    switch (bits) {
    case 1: return 2;
    case 4: return 16;
    case 8: return 256;
    default: return 0;
    }
}

// A null bitmap gives an empty handle, a null palette means the default one, and bits of 0 means
// the bitmap's own depth. Any resulting depth but 8 is refused.
GlobalHandle BitmapToPackedDib(const Bitmap* bitmap, const SccVwPalette* palette, int bits) {
    if (!bitmap) return nullptr;
    if (!palette) palette = &defaultPalette();
    if (bits == 0) bits = bitmap->bitsPerPixel;
    if (bits != 8 || bitmap->width <= 0 || bitmap->height <= 0) raiseFailure(kFailSystemFunction);
    DibHeader h{};
    h.size = sizeof(DibHeader);
    h.width = bitmap->width;
    h.height = bitmap->height;
    h.planes = 1;
    h.bitCount = static_cast<uint16_t>(bits);
    const uint32_t stride = rowBytes(h.width, bits);
    h.sizeImage = stride * uint32_t(h.height);
    const size_t table = 256 * 4;
    GlobalHandle block = globalAlloc(sizeof h + table + h.sizeImage);
    uint8_t* p = globalLock(block.get());
    std::memcpy(p, &h, sizeof h);
    uint8_t* colours = p + sizeof h;
    for (int j = 0; j < 256; ++j) {
        uint32_t c = palette->entries[j];
        // Table entries are stored blue first: 0x112233 becomes the bytes 33 22 11 00.
        colours[j * 4] = uint8_t(c), colours[j * 4 + 1] = uint8_t(c >> 8), colours[j * 4 + 2] = uint8_t(c >> 16);
        colours[j * 4 + 3] = 0;
    }
    // Each colour maps to its nearest entry once; pages hold few colours.
    std::unordered_map<uint32_t, uint8_t> nearest;
    // No pixel can match this start value, since the loop below masks colours to 24 bits. Runs of
    // one colour then skip the map lookup.
    uint32_t lastColour = 0xFFFFFFFFu;
    uint8_t lastIndex = 0;
    auto indexOf = [&](uint32_t c) -> uint8_t {
        if (c == lastColour) return lastIndex;
        auto it = nearest.find(c);
        uint8_t index = 0;
        if (it != nearest.end()) {
            index = it->second;
        } else {
            int r = int(c >> 16 & 0xFF), g = int(c >> 8 & 0xFF), b = int(c & 0xFF);
            long best = -1;
            for (int j = 0; j < 256; ++j) {
                uint32_t e = palette->entries[j];
                long dr = r - long(e >> 16 & 0xFF), dg = g - long(e >> 8 & 0xFF), db = b - long(e & 0xFF);
                long d = dr * dr + dg * dg + db * db;
                // Strictly less, so among equally near entries the lowest index wins.
                if (best < 0 || d < best) best = d, index = uint8_t(j);
            }
            nearest.emplace(c, index);
        }
        lastColour = c, lastIndex = index;
        return index;
    };
    uint8_t* pixels = colours + table;
    for (int32_t y = 0; y < h.height; ++y) {
        // Bottom row first, as a positive height says.
        const uint32_t* src = bitmap->pixels.data() + size_t(h.height - 1 - y) * size_t(bitmap->width);
        uint8_t* dst = pixels + size_t(y) * stride;
        for (int32_t x = 0; x < h.width; ++x) dst[x] = indexOf(src[x] & 0xFFFFFFu);
    }
    globalUnlock(block.get());
    return block;
}

}  // namespace viewer

using namespace viewer;

CPageImage_MST::~CPageImage_MST() {
    ReleaseDib();
    ReleaseDrawingObjects();
}

void CPageImage_MST::ReleaseDrawingObjects() {
    // After this the bitmap is gone, so MakeDib raises a failure unless a DIB is already kept.
    if (drawingObjectsReleased) return;
    bitmap.reset();
    palette.reset();
    drawingObjectsReleased = true;
}

void CPageImage_MST::MakeDib() {
    if (packedImageMade && packedImage) return;
    GlobalHandle block = BitmapToPackedDib(bitmap.get(), palette.get(), 8);
    if (!block) raiseFailure(kFailSystemFunction);
    // Rows top row first from here on, although the height stays positive.
    uint8_t* p = globalLock(block.get());
    auto* h = reinterpret_cast<DibHeader*>(p);
    const uint32_t stride = rowBytes(h->width, 8);
    uint8_t* rows = p + sizeof(DibHeader) + PaletteSize(h);
    std::vector<uint8_t> a(stride), b(stride);
    // Swaps rows from the outside in. With 5 rows, 0 and 4 change places, then 1 and 3, and row 2
    // stays.
    for (int32_t i = 0; i < h->height / 2; ++i) {
        uint8_t* top = rows + size_t(i) * stride;
        uint8_t* bottom = rows + size_t(h->height - 1 - i) * stride;
        std::memcpy(a.data(), top, stride);
        std::memcpy(b.data(), bottom, stride);
        std::memcpy(top, b.data(), stride);
        std::memcpy(bottom, a.data(), stride);
    }
    globalUnlock(block.get());
    // Stored only when the rows are turned, so a throw above leaves the object without a half-made
    // image.
    packedImage = std::move(block);
    packedImageMade = true;
}

DibHeader* CPageImage_MST::LockDib() {
    // Locks are not counted: a repeated call returns the same pointer, and a single UnlockDib ends
    // it for every holder.
    if (packedImageLocked && lockedHeader) return lockedHeader;
    if (!packedImage) MakeDib();
    lockedHeader = reinterpret_cast<DibHeader*>(globalLock(packedImage.get()));
    packedImageLocked = true;
    return lockedHeader;
}

void CPageImage_MST::UnlockDib() {
    if (packedImageLocked) globalUnlock(packedImage.get());
    packedImageLocked = false;
    lockedHeader = nullptr;
}

void CPageImage_MST::ReleaseDib() {
    // Unlocked first, because the lock refers to the block freed on the next line.
    UnlockDib();
    packedImage.reset();
    packedImageMade = false;
}

uint32_t CPageImage_MST::DibSizeEstimate() const {
    uint32_t bits = uint32_t(depth);
    uint32_t table = bits == 24 || bits >= 32 ? 0u : (1u << bits);
    // Bits are rounded up to whole bytes per row: 100 x 50 at 24 bits gives 300 * 50 + 40 = 15040.
    return (uint32_t(width) * bits + 7) / 8 * uint32_t(height) + 40 + table;
}

// The change stays in the kept block: a second call restores the colours, and ReleaseDib discards
// it. The unlock at the end also invalidates a pointer the caller got from LockDib earlier.
void CPageImage_MST::InvertColors(bool flag) {
    if (!flag) return;
    DibHeader* h = LockDib();
    uint8_t* colours = reinterpret_cast<uint8_t*>(h) + sizeof(DibHeader);
    uint32_t entries = 1u << h->bitCount;
    for (uint32_t j = 0; j < entries; ++j) {
        // Each component is complemented, so 10 20 30 in hex becomes EF DF CF.
        colours[j * 4] = uint8_t(~colours[j * 4]);
        colours[j * 4 + 1] = uint8_t(~colours[j * 4 + 1]);
        colours[j * 4 + 2] = uint8_t(~colours[j * 4 + 2]);
        colours[j * 4 + 3] = 0;
    }
    UnlockDib();
}
