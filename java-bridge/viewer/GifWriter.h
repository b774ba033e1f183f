#pragma once
// GIF images and multi-page GIF streams from packed 8-bit page images, coded
// with the table handling of the classic GIF compressor.
#include <cstdint>
#include <vector>

#include "PageImage.h"

class CGifWriter_MST {
public:
    // `pixels` is the first byte of the packed image's rows, stored in the
    // order they are written (the page records keep the top row first).
    CGifWriter_MST(const viewer::DibHeader* header, const uint8_t* pixels, bool multiPage, bool append);
    // Appends the image (or the frame) to `out`, growing it while it writes;
    // answers the bytes written. Code 2 for an image a GIF cannot hold.
    size_t Encode(std::vector<uint8_t>& out);

private:
    int NextPixel();
    void Compress(int initBits);
    void Output(int code);
    void ClearHash();
    void ClearBlock();
    void CharOut(uint8_t c);
    void FlushChars();
    void putByte(uint8_t b) { _out->push_back(b); }
    void putWord(int w) { putByte(uint8_t(w & 0xFF)), putByte(uint8_t((w >> 8) & 0xFF)); }
    void putColourTable(int entries);

    const viewer::DibHeader* _header;
    const uint8_t* _pixels;
    bool _multiPage;
    bool _append;
    int _width = 0;
    int _height = 0;
    int _colours = 0;
    // Pixel reader.
    int _bitsPerPixel = 0;
    uint32_t _rowBytes = 0;
    uint32_t _rowPadding = 0;
    int _row = 0;
    int _column = 0;
    int _bitPosition = 0;
    uint8_t _currentByte = 0;
    int64_t _pixelsLeft = 0;
    const uint8_t* _rowStart = nullptr;
    // Coder.
    static constexpr int kMaxBits = 12;
    static constexpr int kMaxMaxCode = 1 << kMaxBits;
    static constexpr int kHashSize = 5003;
    int _initBits = 0;
    int _bits = 0;
    int _maxCode = 0;
    int _clearCode = 0;
    int _endCode = 0;
    int _freeEntry = 0;
    bool _clearFlag = false;
    uint32_t _accumulator = 0;
    int _accumulatorBits = 0;
    int32_t _hashTable[kHashSize];
    uint16_t _codeTable[kHashSize];
    uint8_t _pending[256];
    int _pendingLength = 0;
    std::vector<uint8_t>* _out = nullptr;
};

// Writes the record's packed image as one GIF image (single mode) or as one
// frame appended to `buffer` (multi-page mode) and answers the buffer, as long
// as its content. With `release` the packed image is released afterwards.
viewer::GlobalHandle EncodePageGif(CPageImage_MST& record, viewer::GlobalHandle buffer, bool multiPage, bool append,
                                   bool release);
