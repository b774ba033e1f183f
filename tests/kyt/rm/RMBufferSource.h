/*
 * Serves an in-memory string as a pRMByteSourceKYT: nextByte and read advance the same position,
 * so a test can mix them, and left tells how many bytes neither has taken.
 */
#pragma once
// Reply bytes from memory, for the parser's tests.
#include <cstring>
#include <stdexcept>
#include <string>

#include "pRMByteSourceKYT.h"

class RMBufferSource : public pRMByteSourceKYT {
public:
    explicit RMBufferSource(std::string bytes) : _bytes(std::move(bytes)) {}
    bool nextByte(char& byte) override {
        if (_at >= _bytes.size()) return false;
        byte = _bytes[_at++];
        return true;
    }
    long read(char* out, size_t size) override {
        // Capped at what is left, so at the end n is 0 and read returns 0.
        const size_t n = std::min(size, _bytes.size() - _at);
        memcpy(out, _bytes.data() + _at, n);
        _at += n;
        return static_cast<long>(n);
    }
    std::exception_ptr endedInHeader() override {
        return std::make_exception_ptr(std::runtime_error("ended in header"));
    }
    size_t left() const { return _bytes.size() - _at; }

private:
    std::string _bytes;
    size_t _at = 0;
};
