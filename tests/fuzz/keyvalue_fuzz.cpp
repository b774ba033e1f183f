// Arbitrary key/value lists through the metadata of a content part, and
// arbitrary texts through its library-server date form. A value that does
// not convert raises TQException; anything else the sanitizers see is a
// fault.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "PResourceMetaKYT.h"
#include "TQAny.h"
#include "TQException.h"
#include "TQNVPair.h"

namespace {

const char* const kNames[] = {"RMCODE", "SMSCOLLCODE", "RESOURCELENGTH", "MIMETYPEID", "OBJECTUPDATED", "RESOURCEFLAG",
                              "XDOCLASSID", "EXTOBJECTNAME", "OBJECTCREATED", "RMOBJTS", "ORIFNAME", "NUVFLAG",
                              "NUVREF", "CCSID", "LANGUAGECODE", "FORMAT", "rmcode", "", "MEDIATYPE"};

class Reader {
public:
    Reader(const uint8_t* data, size_t size) : _data(data), _size(size) {}
    bool more() const { return _at < _size; }
    uint8_t byte() { return _at < _size ? _data[_at++] : 0; }
    template <class T>
    T number() {
        T value{};
        const size_t n = sizeof(T) < _size - _at ? sizeof(T) : _size - _at;
        memcpy(&value, _data + _at, n);
        _at += n;
        return value;
    }
    std::string text() {
        const size_t n = byte() % 40;
        const size_t take = n < _size - _at ? n : _size - _at;
        std::string out(reinterpret_cast<const char*>(_data + _at), take);
        _at += take;
        return out;
    }

private:
    const uint8_t* _data;
    size_t _size;
    size_t _at = 0;
};

TQAny valueOf(Reader& in) {
    switch (in.byte() % 7) {
        case 0: return TQAny(in.number<short>());
        case 1: return TQAny(static_cast<long>(in.number<int64_t>()));
        case 2: return TQAny(in.number<double>());
        case 3: return TQAny(TQString(in.text().c_str()));
        case 4: return TQAny();
        case 5: return TQAny(static_cast<unsigned long>(in.number<uint64_t>()));
        default: return TQAny(static_cast<char>(in.byte()));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Reader in(data, size);
    PResourceMetaKYT meta;
    meta.setObjectType(in.byte() % 7 - 1);
    std::vector<TQNVPair> pairs;
    const int count = in.byte() % 24;
    for (int i = 0; i < count && in.more(); ++i)
        pairs.emplace_back(kNames[in.byte() % (sizeof kNames / sizeof *kNames)], valueOf(in));
    try {
        meta.setKeyValues(pairs.data(), static_cast<int>(pairs.size()));
    } catch (const TQException&) {
    }
    PResourceMetaKYT::_convertToLSDate(TQString(in.text().c_str()));
    int written = 0;
    TQNVPair** out = meta.getKeyValues(&written);
    for (int i = 0; i < written; ++i) delete out[i];
    delete[] out;
    return 0;
}
