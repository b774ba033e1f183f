// Arbitrary bytes as a resource manager's reply, header and document,
// through the client's reply reader. A refused reply raises TQException;
// anything else the sanitizers see is a fault.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>

#include "TQException.h"
#include "pRMByteSourceKYT.h"
#include "pRMReplyKYT.h"

namespace {

class Source : public pRMByteSourceKYT {
public:
    Source(const uint8_t* data, size_t size) : _data(data), _size(size) {}
    bool nextByte(char& byte) override {
        if (_at >= _size) return false;
        byte = static_cast<char>(_data[_at++]);
        return true;
    }
    long read(char* out, size_t size) override {
        const size_t n = size < _size - _at ? size : _size - _at;
        memcpy(out, _data + _at, n);
        _at += n;
        return static_cast<long>(n);
    }
    std::exception_ptr endedInHeader() override { return std::make_exception_ptr(std::runtime_error("ended")); }

private:
    const uint8_t* _data;
    size_t _size;
    size_t _at = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const bool keepLength = data[0] & 1;
    pRMReplyKYT reply;
    Source source(data + 1, size - 1);
    double length = 0;
    try {
        reply.read(source, keepLength, length);
        (void)reply.isStatusOK();
    } catch (const TQException&) {
    } catch (const std::runtime_error&) {
    }
    // The same bytes as a bare reply document.
    pRMReplyKYT document;
    document.parseDocument(reinterpret_cast<const char*>(data), size);
    try {
        int count = 0;
        delete[] pRMReplyKYT::decodeUTF8String(reinterpret_cast<const char*>(data), static_cast<int>(size), &count);
    } catch (const TQException&) {
    }
    return 0;
}
