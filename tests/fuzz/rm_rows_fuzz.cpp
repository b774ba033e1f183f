// Resource-manager listing rows from fuzz bytes: each row's columns are cut
// from the input (texts filled to their full buffer, the password column
// with any length the driver could report) and go through the same
// building as KYTLISTRESOURCEMGR's rows, under each request.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include <memory>

#include "PRMRowsKYT.h"
#include "PVector.h"
#include "TQException.h"
#include "TQResourceMgrDefKYT.h"
#include "tqCollection.h"
#include "tqIterator.h"

namespace {

struct Input {
    const uint8_t* data;
    size_t size;
    size_t at = 0;

    uint8_t byte() { return at < size ? data[at++] : 0; }
    template <class T>
    T number() {
        T value{};
        for (size_t i = 0; i < sizeof value; ++i) reinterpret_cast<uint8_t*>(&value)[i] = byte();
        return value;
    }
    void text(char* buffer, size_t capacity) {
        const size_t n = byte() % (capacity + 1);
        for (size_t i = 0; i < n; ++i) buffer[i] = static_cast<char>(byte());
    }
};

// Frees what a listing of that request hands its caller.
void release(short request, TQAny& result) {
    if (result.isNull()) return;
    if (request == 1) {
        auto* list = static_cast<tqCollection*>(result.value());
        std::unique_ptr<tqIterator> it(list->createIterator());
        while (it->more()) delete static_cast<TQResourceMgrDefKYT*>(it->next()->value());
        delete list;
    } else if (request == 4) {
        auto* names = static_cast<PVector*>(result.value());
        for (unsigned long i = 0; i < names->size(); ++i) delete static_cast<TQString*>((*names)[i]);
        delete names;
    } else {
        delete static_cast<TQResourceMgrDefKYT*>(result.value());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Input in{data, size};
    const short request = static_cast<short>(in.byte() % 6);
    char name[16] = {};
    in.text(name, sizeof name - 1);
    try {
        PRMRowsKYT rows(request, name, "fuzz");
        while (in.at < in.size) {
            PRMRowKYT row;
            row.code = static_cast<short>(in.byte() % 4);
            row.platform = in.number<short>();
            row.flags = in.number<short>();
            row.port = in.number<int32_t>();
            row.tokenDuration = in.number<int32_t>();
            row.domain = in.number<int32_t>();
            row.typeId = in.number<int32_t>();
            in.text(row.userid, sizeof row.userid);
            in.text(row.name, sizeof row.name);
            in.text(row.inetAddress, sizeof row.inetAddress);
            in.text(row.rmUserid, sizeof row.rmUserid);
            in.text(row.password, sizeof row.password);
            row.passwordLength = in.number<uint16_t>();
            in.text(row.typeName, sizeof row.typeName);
            in.text(row.typeDescription, sizeof row.typeDescription);
            in.text(row.accessData, sizeof row.accessData);
            in.text(row.version, sizeof row.version);
            in.text(row.lastChanged, sizeof row.lastChanged);
            row.maxFileSize = in.number<float>();
            rows.add(row);
        }
        TQAny result = rows.take();
        release(request, result);
    } catch (const TQExceptionBase&) {
        // A refused row is an answer, not a fault.
    }
    return 0;
}
