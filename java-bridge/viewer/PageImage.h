#pragma once
// A rendered page and its packed 8-bit image: the 40-byte header, a colour
// table of blue, green, red, 0 and the pixel rows padded to 4 bytes.
#include <cstdint>
#include <memory>

#include "ViewerGraphics.h"

class CDocument_MST;

namespace viewer {

#pragma pack(push, 1)
struct DibHeader {
    uint32_t size;
    int32_t width;
    int32_t height;
    uint16_t planes;
    uint16_t bitCount;
    uint32_t compression;
    uint32_t sizeImage;
    int32_t xPelsPerMeter;
    int32_t yPelsPerMeter;
    uint32_t clrUsed;
    uint32_t clrImportant;
};
#pragma pack(pop)
static_assert(sizeof(DibHeader) == 40);

// Bytes of the colour table behind the header (entries x 4, or x 3 for the
// old 12-byte header); code 0 for a null header.
uint16_t PaletteSize(const DibHeader* header);
uint32_t ColorsUsed(const DibHeader* header);
inline uint32_t rowBytes(int32_t width, int bits) { return ((uint32_t(width) * uint32_t(bits) + 31u) / 32u) * 4u; }

// A packed image of the bitmap's pixels mapped to the nearest palette entry,
// rows bottom row first as the header's positive height says; null for a
// null bitmap. Only 8 bits per pixel are made.
GlobalHandle BitmapToPackedDib(const Bitmap* bitmap, const SccVwPalette* palette, int bits);

}  // namespace viewer

class CPageImage_MST {
public:
    CPageImage_MST() = default;
    ~CPageImage_MST();
    CPageImage_MST(const CPageImage_MST&) = delete;
    CPageImage_MST& operator=(const CPageImage_MST&) = delete;

    void MakeDib();
    viewer::DibHeader* LockDib();
    void UnlockDib();
    void ReleaseDib();
    uint32_t DibSizeEstimate() const;
    void InvertColors(bool flag);
    // Deletes bitmap and palette, keeping the measurements.
    void ReleaseDrawingObjects();

    viewer::GlobalHandle packedImage;
    std::unique_ptr<viewer::Bitmap> bitmap;
    viewer::PalettePtr palette;
    viewer::DibHeader* lockedHeader = nullptr;
    bool drawingObjectsReleased = false;
    bool packedImageLocked = false;
    int32_t width = 0;
    int32_t height = 0;
    int16_t depth = 0;
    CDocument_MST* document = nullptr;
    int32_t page = 0;
    bool packedImageMade = false;
    int32_t pageInPart = 0;
    int32_t part = 0;
};
