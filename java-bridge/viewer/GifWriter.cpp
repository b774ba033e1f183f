#include "GifWriter.h"

#include <algorithm>
#include <cstring>

#include "ViewerFailure.h"

using namespace viewer;

CGifWriter_MST::CGifWriter_MST(const DibHeader* header, const uint8_t* pixels, bool multiPage, bool append)
    : _header(header), _pixels(pixels), _multiPage(multiPage), _append(append) {}

void CGifWriter_MST::putColourTable(int entries) {
    // The packed image keeps blue, green, red, 0; a GIF wants red, green, blue.
    const uint8_t* table = reinterpret_cast<const uint8_t*>(_header) + _header->size;
    const int available = int(ColorsUsed(_header));
    for (int j = 0; j < entries; ++j) {
        if (j < available) {
            putByte(table[j * 4 + 2]), putByte(table[j * 4 + 1]), putByte(table[j * 4]);
        } else {
            putByte(0), putByte(0), putByte(0);
        }
    }
}

size_t CGifWriter_MST::Encode(std::vector<uint8_t>& out) {
    _out = &out;
    const size_t start = out.size();
    _width = _header->width;
    _height = std::abs(_header->height);
    _bitsPerPixel = _header->bitCount;
    if (_width <= 0 || _width > 0xFFFF || _height <= 0 || _height > 0xFFFF ||
        (_bitsPerPixel != 1 && _bitsPerPixel != 4 && _bitsPerPixel != 8))
        raiseFailure(kFailSystemFunction);
    _colours = 1 << _bitsPerPixel;
    int b = 1;
    while ((1 << b) < _colours) ++b;
    _rowBytes = (uint32_t(_width) * uint32_t(_bitsPerPixel) + 7) / 8;
    _rowPadding = (4 - _rowBytes % 4) % 4;
    _row = 0;
    _column = 0;
    _bitPosition = 0;
    _rowStart = _pixels;
    _pixelsLeft = int64_t(_width) * _height;

    if (!_multiPage || !_append) {
        const char* signature = _multiPage ? "GIF89a" : "GIF87a";
        out.insert(out.end(), signature, signature + 6);
        putWord(_width);
        putWord(_height);
        putByte(uint8_t(0x80 | ((b - 1) << 4) | (b - 1)));
        putByte(0);  // background
        putByte(0);  // aspect ratio
        putColourTable(1 << b);
    }
    if (_multiPage) {
        if (!_append) {
            static const uint8_t loop[] = {0x21, 0xFF, 0x0B, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E',
                                           '2',  '.',  '0',  0x03, 0x01, 0x00, 0x00, 0x00};
            out.insert(out.end(), loop, loop + sizeof loop);
        }
        static const uint8_t control[] = {0x21, 0xF9, 0x04, 0x05, 0xF4, 0x01, 0xFF, 0x00};
        out.insert(out.end(), control, control + sizeof control);
    }
    putByte(0x2C);
    putWord(0);
    putWord(0);
    putWord(_width);
    putWord(_height);
    if (_multiPage && _append) {
        putByte(uint8_t(0x80 | (b - 1)));
        putColourTable(1 << b);
    } else {
        putByte(0x00);
    }
    const int codeSize = std::max(b, 2);
    putByte(uint8_t(codeSize));
    Compress(codeSize + 1);
    putByte(0x00);
    if (!_multiPage) putByte(0x3B);
    _out = nullptr;
    return out.size() - start;
}

int CGifWriter_MST::NextPixel() {
    if (_pixelsLeft <= 0) return -1;
    --_pixelsLeft;
    int value = 0;
    const uint8_t* row = _rowStart;
    switch (_bitsPerPixel) {
    case 8:
        value = row[_column];
        break;
    case 4: {
        uint8_t byte = row[_column / 2];
        value = (_column % 2 == 0) ? (byte >> 4) : (byte & 0x0F);
        break;
    }
    default: {
        uint8_t byte = row[_column / 8];
        value = (byte >> (7 - _column % 8)) & 1;
        break;
    }
    }
    if (++_column == _width) {
        _column = 0;
        ++_row;
        _rowStart += _rowBytes + _rowPadding;
    }
    return value;
}

void CGifWriter_MST::ClearHash() { std::fill(_hashTable, _hashTable + kHashSize, -1); }

void CGifWriter_MST::ClearBlock() {
    ClearHash();
    _freeEntry = _clearCode + 2;
    _clearFlag = true;
    Output(_clearCode);
}

void CGifWriter_MST::Compress(int initBits) {
    _initBits = initBits;
    _bits = initBits;
    _maxCode = (1 << _bits) - 1;
    _clearCode = 1 << (initBits - 1);
    _endCode = _clearCode + 1;
    _freeEntry = _clearCode + 2;
    _clearFlag = false;
    _accumulator = 0;
    _accumulatorBits = 0;
    _pendingLength = 0;
    int shift = 0;
    for (long f = kHashSize; f < 65536L; f *= 2) ++shift;
    shift = 8 - shift;
    ClearHash();
    Output(_clearCode);

    int prefix = NextPixel();
    int p;
    while ((p = NextPixel()) >= 0) {
        const int32_t key = (int32_t(p) << kMaxBits) + prefix;
        int i = (p << shift) ^ prefix;
        if (_hashTable[i] == key) {
            prefix = _codeTable[i];
            continue;
        }
        bool match = false;
        if (_hashTable[i] >= 0) {
            const int step = i == 0 ? 1 : kHashSize - i;
            do {
                if ((i -= step) < 0) i += kHashSize;
                if (_hashTable[i] == key) {
                    match = true;
                    break;
                }
            } while (_hashTable[i] > 0);
        }
        if (match) {
            prefix = _codeTable[i];
            continue;
        }
        Output(prefix);
        prefix = p;
        if (_freeEntry < kMaxMaxCode) {
            _codeTable[i] = uint16_t(_freeEntry++);
            _hashTable[i] = key;
        } else {
            ClearBlock();
        }
    }
    Output(prefix);
    Output(_endCode);
}

void CGifWriter_MST::Output(int code) {
    _accumulator &= (1u << _accumulatorBits) - 1u;
    _accumulator |= uint32_t(code) << _accumulatorBits;
    _accumulatorBits += _bits;
    while (_accumulatorBits >= 8) {
        CharOut(uint8_t(_accumulator & 0xFF));
        _accumulator >>= 8;
        _accumulatorBits -= 8;
    }
    if (_freeEntry > _maxCode || _clearFlag) {
        if (_clearFlag) {
            _bits = _initBits;
            _maxCode = (1 << _bits) - 1;
            _clearFlag = false;
        } else {
            ++_bits;
            _maxCode = _bits == kMaxBits ? kMaxMaxCode : (1 << _bits) - 1;
        }
    }
    if (code == _endCode) {
        while (_accumulatorBits > 0) {
            CharOut(uint8_t(_accumulator & 0xFF));
            _accumulator >>= 8;
            _accumulatorBits -= 8;
        }
        FlushChars();
    }
}

void CGifWriter_MST::CharOut(uint8_t c) {
    _pending[_pendingLength++] = c;
    if (_pendingLength >= 254) FlushChars();
}

void CGifWriter_MST::FlushChars() {
    if (_pendingLength <= 0) return;
    putByte(uint8_t(_pendingLength));
    _out->insert(_out->end(), _pending, _pending + _pendingLength);
    _pendingLength = 0;
}

GlobalHandle EncodePageGif(CPageImage_MST& record, GlobalHandle buffer, bool multiPage, bool append, bool release) {
    DibHeader* header = record.LockDib();
    const size_t allowance = std::max<size_t>(800, size_t(record.DibSizeEstimate()) * 2);
    const uint8_t* pixels = reinterpret_cast<const uint8_t*>(header) + header->size + PaletteSize(header);
    auto writer = std::make_unique<CGifWriter_MST>(header, pixels, multiPage, append);
    try {
        if (multiPage) {
            if (buffer) {
                if (globalSize(buffer.get()) == 0) raiseFailure(kFailSystemFunction);
                // A first frame starts the stream afresh.
                if (!append) buffer->bytes.clear();
            } else {
                buffer = globalAlloc(0);
            }
        } else {
            buffer = globalAlloc(0);
        }
        try {
            buffer->bytes.reserve(buffer->bytes.size() + allowance);
        } catch (const std::exception&) {
            raiseFailure(kFailOutOfMemory);
        }
        globalLock(buffer.get());
        try {
            writer->Encode(buffer->bytes);
        } catch (const std::bad_alloc&) {
            globalUnlock(buffer.get());
            raiseFailure(kFailOutOfMemory);
        } catch (...) {
            globalUnlock(buffer.get());
            throw;
        }
        globalUnlock(buffer.get());
        buffer->bytes.shrink_to_fit();
    } catch (...) {
        record.UnlockDib();
        throw;
    }
    writer.reset();
    if (release) record.ReleaseDib();
    else record.UnlockDib();
    return buffer;
}
