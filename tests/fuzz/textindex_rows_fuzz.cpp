// Arbitrary text-index rows of both layouts, with NULLs and texts that fill
// their columns, through the reader's row steps. Option texts of the Oracle
// layout are refused past 100 characters with TQException; anything else
// the sanitizers see is a fault.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "OracleTextIndexManager.h"
#include "TQException.h"
#include "TabraTextIndexImpl.h"
#include "TextIndexReader.h"

using namespace TextIndexImpl;

namespace {

class Input {
public:
    // The position never passes the size, so the subtraction of the two below cannot wrap around.
    Input(const uint8_t* data, size_t size) : _data(data), _size(size) {}
    bool more() const { return _at < _size; }
    uint8_t byte() { return _at < _size ? _data[_at++] : 0; }
    template <class T>
    T number() {
        // With fewer bytes left than the type needs, those left fill its first bytes and the rest
        // stay zero.
        T value{};
        const size_t n = sizeof(T) < _size - _at ? sizeof(T) : _size - _at;
        std::memcpy(&value, _data + _at, n);
        _at += n;
        return value;
    }
    // A column: NULL (left as the row's default), or bytes up to the
    // buffer's full size, ended or not.
    template <size_t N>
    void text(char (&buffer)[N]) {
        const uint8_t length = byte();
        if (length == 0xFF) return;
        // For a buffer of 100, a length of 100 fills it with no closing zero, while 101 wraps to
        // an empty text.
        const size_t n = length % (N + 1) < _size - _at ? length % (N + 1) : _size - _at;
        // Clearing first removes the default, so a text shorter than the buffer ends in a zero.
        std::memset(buffer, 0, N);
        std::memcpy(buffer, _data + _at, n);
        _at += n;
    }

private:
    const uint8_t* _data;
    size_t _size;
    size_t _at = 0;
};

void oracleRows(Input& in) {
    auto manager = OracleTextIndexImpl::ManagerImpl::create(nullptr);
    {
        // The reader holds the manager's pointer, so the inner block ends its life before the
        // manager is detached.
        CursorHandler reader(manager.get());
        while (in.more()) {
            OracleIndexRow row;
            // Reading a byte first guarantees that the loop advances. Only four keys exist, so
            // neighbouring rows often share one.
            row.key = in.byte() % 4;
            row.componentTypeId = in.number<long>();
            in.text(row.indexName);
            in.text(row.attrName);
            in.text(row.optionName);
            in.text(row.optionValue);
            row.kind = in.number<short>();
            row.kindIsNull = (in.byte() & 1) != 0;
            reader.addOracleRow(row);
        }
        // Called once, after the last row and before anything is counted or read.
        reader.finishOracleRows();
        // The bound is inclusive on purpose: the last index asked for is one past the end, and is
        // 0 when there are no rows.
        for (unsigned long i = 0; i <= reader.getCount(); ++i) {
            reader.getComponentTypeId(static_cast<long>(i));
            reader.getAttrName(static_cast<long>(i));
        }
    }
    manager->detach();
}

void tabraRows(Input& in) {
    auto manager = TabraTextIndexImpl::ManagerImpl::create(nullptr);
    {
        CursorHandler reader(manager.get());
        while (in.more()) {
            TabraIndexRow row;
            const uint8_t nulls = in.byte();
            long* numbers[] = {&row.componentTypeId, &row.indexCCSID, &row.modelCCSID, &row.minChanges,
                               &row.commitCount};
            // A set bit leaves that number at its default and uses no input: a mask of 5 skips
            // componentTypeId and modelCCSID.
            for (size_t i = 0; i < 5; ++i)
                if ((nulls >> i & 1) == 0) *numbers[i] = in.number<long>();
            in.text(row.indexLangCode);
            in.text(row.format);
            in.text(row.attrName);
            in.text(row.updateFrequency);
            in.text(row.indexDir);
            in.text(row.workingDir);
            in.text(row.modelName);
            in.text(row.modelFile);
            in.text(row.udfName);
            in.text(row.udfSchema);
            reader.addTabraRow(row);
        }
        // This layout has no finishing step, so the rows are read back straight away, again to one
        // index past the end.
        for (unsigned long i = 0; i <= reader.getCount(); ++i) reader.getAttrName(static_cast<long>(i));
    }
    manager->detach();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // An empty input has no layout byte, and size - 1 would wrap to a huge length.
    if (size == 0) return 0;
    Input in(data + 1, size - 1);
    try {
        if (data[0] & 1) oracleRows(in);
        else tabraRows(in);
    } catch (const TQException&) {
    }
    return 0;
}
