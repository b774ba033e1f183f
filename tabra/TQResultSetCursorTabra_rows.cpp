// TQResultSetCursorTabra's row objects: each fetched row built from the
// bound buffers into a data object of the cursor's shared shape, with its
// key predicate and large objects; copies of rows; and a new empty row.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "PCliTabra.h"
#include "PCursorColumnTabra.h"
#include "PParseSeparatedString.h"
#include "PProperty.h"
#include "PSharedShape.h"
#include "PSqlText.h"
#include "TQBlobTabra.h"
#include "TQClobTabra.h"
#include "TQDBClobTabra.h"
#include "TQDDO.h"
#include "TQDatastoreDefTabra.h"
#include "TQDatastoreTabra.h"
#include "TQDate.h"
#include "TQPid.h"
#include "TQPidXDOTabra.h"
#include "TQQExpr.h"
#include "TQQSubExpr.h"
#include "TQResultSetCursorTabra.h"
#include "TQTime.h"
#include "TQTimestamp.h"
#include "tqAttrMapping.h"
#include "tqCollection.h"
#include "tqIterator.h"
#include "tqSchemaMapping.h"
#include "tqXDO.h"

using PCliTabra::cli;

namespace {

// `slot` holding a copy of `value`; an object of that kind already held is
// assigned in place.
template <class T>
const TQAny& reuse(TQAny& slot, TQAny::TypeCode code, const T& value) {
    if (slot.typeCode() == code && slot.value()) *static_cast<T*>(slot.value()) = value;
    else slot = value;
    return slot;
}

// A text value written into the string the slot still holds, or made from
// the bytes where it holds none.
const TQAny& reuseText(TQAny& slot, const char* bytes, unsigned long length) {
    if (slot.typeCode() == TQAny::tc_string && slot.value())
        static_cast<TQString*>(slot.value())->SetString(bytes, length);
    else
        slot.setString(bytes, length);
    return slot;
}

const TQAny& reuse(TQAny& slot, const TQString& text) { return reuseText(slot, text, text.length()); }
constexpr unsigned short ROW_CAPACITY = 10;

// How much of a column's buffer is its text when the row is read untyped:
// up to its terminator, twice the reported length (graphic kinds), or the
// reported length.
enum class TextSpan { Terminated, Doubled, Reported, None };

TextSpan untypedSpan(SQLSMALLINT sqlType) {
    switch (sqlType) {
    case SQL_CHAR:
    case SQL_NUMERIC:
    case SQL_DECIMAL:
    case SQL_REAL:
    case SQL_INTEGER:
    case SQL_SMALLINT:
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_TYPE_DATE:
    case SQL_TYPE_TIME:
    case SQL_TYPE_TIMESTAMP:
    case SQL_LONGVARCHAR:
    case SQL_CLOB: return TextSpan::Terminated;
    case SQL_GRAPHIC:
    case SQL_VARGRAPHIC:
    case SQL_LONGVARGRAPHIC:
    case SQL_DBCLOB: return TextSpan::Doubled;
    default: return TextSpan::Reported;
    }
}

// The same for a row of the shared shape, bound typed or not. Bound typed,
// the fixed-size kinds have no text (None) and the long kinds are read to
// their reported length; every other kind reads as it does untyped.
TextSpan shapedSpan(SQLSMALLINT sqlType, int typed) {
    if (!typed) return untypedSpan(sqlType);
    switch (sqlType) {
    case SQL_INTEGER:
    case SQL_SMALLINT:
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_TYPE_DATE:
    case SQL_TYPE_TIME:
    case SQL_TYPE_TIMESTAMP: return TextSpan::None;
    case SQL_LONGVARCHAR:
    case SQL_CLOB:
    case SQL_LONGVARGRAPHIC:
    case SQL_DBCLOB: return TextSpan::Reported;
    default: return untypedSpan(sqlType);
    }
}

// The bound buffer read as a value of its fixed-size C kind.
template <class T>
T boundValue(const PCursorColumnTabra& col) {
    T v;
    std::memcpy(&v, col.buffer, sizeof v);
    return v;
}

TQDate dateOf(const PCursorColumnTabra& col) {
    const auto d = boundValue<DATE_STRUCT>(col);
    return TQDate(d.year, d.month, d.day);
}

TQTime timeOf(const PCursorColumnTabra& col) {
    const auto t = boundValue<TIME_STRUCT>(col);
    return TQTime(t.hour, t.minute, t.second, -1);
}

TQTimestamp stampOf(const PCursorColumnTabra& col) {
    const auto t = boundValue<TIMESTAMP_STRUCT>(col);
    return TQTimestamp(t.year, t.month, t.day, t.hour, t.minute, t.second, static_cast<int>(t.fraction), -1, '-');
}

// The table text of a cursor that names no single table; never freed, as it
// may be read until the very end of the process.
const TQString& noTableText() {
    static const TQString* const empty = new TQString();
    return *empty;
}

// The first piece of a text split at blanks.
TQString firstWord(const TQString& text) {
    PParseSeparatedString words(text, ' ', 1);
    return words.numberOfStrings() > 0 ? words.string(1) : TQString();
}

}  // namespace

// The row predicate of one row, written in place as its terms come. Named
// outside this file's own namespace: the row builder's steps take it.
struct PRowTerms {
    // The predicate, but for a row whose only term so far is an integer
    // key's (most rows of most tables): that term alone lies in `single`,
    // `singleLength` long and NUL-terminated, and moves to `text` when
    // another term follows. Such a row then writes its predicate once, into
    // a buffer of its own, with no string to size and fill first.
    std::string text;
    enum { SINGLE_NAME = 32, SINGLE_BYTES = SINGLE_NAME + 32 };
    char single[SINGLE_BYTES];
    size_t singleLength = 0;
    // The integer of the column's key term, written after its name as
    // " = '<digits>'" with the text of "%ld", whole: digits hold no quote and
    // no NUL, so its literal is the text between two quotes. Not set when
    // the column's term is not an integer's.
    bool keyInteger = false;
    long keyValue = 0;

    // The predicate as a NUL-terminated text.
    const char* c_str() const { return singleLength ? single : text.c_str(); }
    void add(const char* name, const char* value, unsigned long length) {
        spill();
        if (!text.empty()) text += " AND ";
        text += name;
        text += " = ";
        PSqlText::appendLiteral(text, value, length, PSqlText::Kind::tabra);
    }
    void integer(long v) {
        keyValue = v;
        keyInteger = true;
    }
    // A column's term: an integer key's from its value, any other's from
    // its text.
    void addColumn(const char* name, const TQString& value) {
        if (keyInteger) addInteger(name, strnlen(name, 255));
        else add(name, value, value.length());
    }
    // The whole term is written straight into the text, each byte once: a
    // key is written for every row, and its digits, written a byte or two
    // at a time, cost a stall each time wider reads copied them on soon
    // after. The text is only read again once the row's other columns are
    // done. `name` is a column's name buffer (255 bytes), so that a short
    // name is copied with its first SINGLE_NAME bytes at once.
    [[gnu::hot]] void addInteger(const char* name, size_t nameLength) {
        const long v = keyValue;
        unsigned long magnitude = v < 0 ? 0UL - static_cast<unsigned long>(v) : static_cast<unsigned long>(v);
        // The digit count from the magnitude's bit length, without a loop
        // that runs once per digit: its base-10 logarithm is at most one
        // below the estimate, which one comparison settles.
        static const unsigned long POWERS[20] = {1UL,
                                                 10UL,
                                                 100UL,
                                                 1000UL,
                                                 10000UL,
                                                 100000UL,
                                                 1000000UL,
                                                 10000000UL,
                                                 100000000UL,
                                                 1000000000UL,
                                                 10000000000UL,
                                                 100000000000UL,
                                                 1000000000000UL,
                                                 10000000000000UL,
                                                 100000000000000UL,
                                                 1000000000000000UL,
                                                 10000000000000000UL,
                                                 100000000000000000UL,
                                                 1000000000000000000UL,
                                                 10000000000000000000UL};
        const unsigned estimate = (static_cast<unsigned>(64 - __builtin_clzl(magnitude | 1)) * 1233) >> 12;
        unsigned digitCount = estimate + (magnitude >= POWERS[estimate] ? 1 : 0);
        if (digitCount == 0) digitCount = 1;
        const size_t termLength = nameLength + 4 + (v < 0 ? 1 : 0) + digitCount + 1;
        char* out;
        if (text.empty() && singleLength == 0 && nameLength <= SINGLE_NAME) {
            // The first term: into `single`, with its NUL.
            static_assert(SINGLE_NAME + 4 + 1 + 20 + 1 + 1 <= SINGLE_BYTES, "the longest short term fits");
            out = single;
            std::memcpy(out, name, SINGLE_NAME);
            singleLength = termLength;
            single[termLength] = '\0';
        } else {
            spill();
            const size_t join = text.empty() ? 0 : 5;
            const size_t at = text.size();
            text.resize(at + join + termLength);
            out = text.data() + at;
            if (join) std::memcpy(out, " AND ", 5), out += 5;
            std::memcpy(out, name, nameLength);
        }
        out += nameLength;
        std::memcpy(out, " = '", 4);
        out += 4;
        if (v < 0) *out++ = '-';
        char* p = out + digitCount;
        *p = '\'';
        // Two digits at a time.
        static const char PAIRS[] =
            "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
            "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
            "8081828384858687888990919293949596979899";
        while (magnitude >= 100) {
            const unsigned long pair = magnitude % 100;
            magnitude /= 100;
            p -= 2;
            std::memcpy(p, PAIRS + 2 * pair, 2);
        }
        if (magnitude >= 10) {
            p -= 2;
            std::memcpy(p, PAIRS + 2 * magnitude, 2);
        } else {
            *--p = static_cast<char>('0' + magnitude);
        }
    }

private:
    // The term in `single`, moved to the text before another is added.
    void spill() {
        if (singleLength == 0) return;
        text.assign(single, singleLength);
        singleLength = 0;
    }
};

namespace {

// The term text of a key column of a floating or temporal kind, from its
// bound buffer as the value just stored was read: few keys are of these
// kinds, so this stays out of the code a row runs through.
[[gnu::noinline, gnu::cold]] void addFixedTerm(const PCursorColumnTabra& col, PRowTerms& terms) {
    auto addTerm = [&](const TQString& text) { terms.add(col.name, text, text.length()); };
    switch (col.sqlType) {
    case SQL_FLOAT:
    case SQL_DOUBLE: addTerm(TQString(boundValue<double>(col))); break;
    case SQL_TYPE_DATE: addTerm(dateOf(col).asString()); break;
    case SQL_TYPE_TIME: addTerm(timeOf(col).asString()); break;
    case SQL_TYPE_TIMESTAMP: addTerm(stampOf(col).asString()); break;
    default: break;
    }
}

// Times and timestamps, kept apart from the kinds most rows carry.
[[gnu::noinline]] void storeTime(PCursorColumnTabra& col) { reuse(col.value, TQAny::tc_time, timeOf(col)); }

[[gnu::noinline]] void storeStamp(PCursorColumnTabra& col) {
    reuse(col.value, TQAny::tc_timestamp, stampOf(col));
}

// A column bound to a fixed-size kind (numbers, dates, times, timestamps):
// its value, assigned into the one already held where it is of that kind,
// and the text of its term when it is a key.
[[gnu::noinline, gnu::hot]] void storeFixed(PCursorColumnTabra& col, bool key, PRowTerms& terms) {
    switch (col.sqlType) {
    case SQL_INTEGER: {
        const long v = boundValue<int32_t>(col);
        col.value = v;
        if (key) terms.integer(v);
        return;
    }
    case SQL_SMALLINT: {
        const short v = boundValue<int16_t>(col);
        col.value = v;
        if (key) terms.integer(v);
        return;
    }
    case SQL_FLOAT:
    case SQL_DOUBLE: col.value = boundValue<double>(col); break;
    case SQL_TYPE_DATE: reuse(col.value, TQAny::tc_date, col.keptDate.of(col.buffer)); break;
    case SQL_TYPE_TIME: storeTime(col); break;
    case SQL_TYPE_TIMESTAMP: storeStamp(col); break;
    default: return;
    }
    if (key) addFixedTerm(col, terms);
}

// Every row's "item-type" property, the same value for each: made once.
const TQAny& itemTypeValue() {
    static const TQAny value(static_cast<unsigned short>(4));
    return value;
}

// The object properties every row of the shared shape starts with, as
// adding them one by one gives them: copied whole into each new row, which
// costs less than adding a property by its name. Only read once made, by
// any thread, and never freed, as rows may be built to the very end.
const PPropertyVector& rowProperties() {
    static const PPropertyVector* const kept = [] {
        auto made = std::make_unique<PPropertyVector>();
        made->addProperty("item-type", itemTypeValue());
        return made.release();
    }();
    return *kept;
}

// The values and terms of a row of the shared shape without large objects
// or mapped items, the rows of most cursors: which item each column fills
// and which columns are keys is known, so each value is only converted, its
// term written and the value handed to the row. Every kind read as text
// goes through one piece of code, so that a row runs through little of it.
[[gnu::hot]] void fillShapedRow(PCursorColumnTabra* columns, unsigned short columnCount, TQDDO* row,
                                PRowTerms& terms) {
    for (unsigned short i = 0; i < columnCount; ++i) {
        PCursorColumnTabra& col = columns[i];
        const unsigned short id = col.item;
        if (col.indicator == SQL_NULL_DATA) {
            if (id != 0) row->setNull(id);
            continue;
        }
        const bool key = col.key;
        if (id == 0 && !key) continue;
        terms.keyInteger = false;
        const TextSpan span = static_cast<TextSpan>(col.shapedSpan);
        if (span == TextSpan::None && col.sqlType == SQL_INTEGER) {
            // The kind most keys are, stored here without a call.
            const long v = boundValue<int32_t>(col);
            TQAny held(v);
            col.value.swap(held);
            if (key) terms.integer(v);
        } else if (span == TextSpan::None && col.sqlType == SQL_TYPE_DATE && !key) {
            // Dates, as most rows carry them: not keys, so without a term.
            reuse(col.value, TQAny::tc_date, col.keptDate.of(col.buffer));
        } else if (span == TextSpan::None) {
            storeFixed(col, key, terms);
        } else {
            // How much of the buffer is the column's text. Text values are
            // written straight into the column's held string, which is also
            // the text of the column's term. A string still held (the
            // column fills no item) takes the text; otherwise the new one
            // is made from the buffer.
            const size_t reported = static_cast<size_t>(col.indicator < 0 ? 0 : col.indicator);
            size_t length;
            if (span == TextSpan::Doubled) {
                length = 2 * reported < col.bufferBytes ? 2 * reported : col.bufferBytes;
            } else {
                const bool character = col.cType == SQL_C_CHAR;
                if (span == TextSpan::Terminated) {
                    length = character ? strnlen(col.buffer, col.bufferBytes) : 0;
                } else {
                    // L bytes of a column bound as text never run past its
                    // terminator: its text is searched within them alone.
                    const size_t binaryLength = reported < col.bufferBytes ? reported : col.bufferBytes;
                    length = character ? strnlen(col.buffer, binaryLength) : binaryLength;
                }
            }
            reuseText(col.value, col.buffer, static_cast<unsigned long>(length));
            if (key) terms.add(col.name, col.buffer, static_cast<unsigned long>(length));
        }
        if (terms.keyInteger) terms.addInteger(col.name, col.nameLength);
        // The value was built for this row alone: the row takes it as it is.
        if (id != 0) row->takeData(id, col.value);
    }

}

// One column of a row built item by item: its data-item type, its value
// and whether it gives a term; the term's text is the column's `text`.
struct PColumnValue {
    unsigned short type = 1;
    TQAny value;
    const TQAny* stored = &value;
    bool hasTerm = true;
    int lobKind = 0;  // 1 blob, 2 clob, 3 dbclob
    TQString lobContent;
    bool lobHasContent = false;

    PColumnValue() = default;
    PColumnValue(const PColumnValue&) = delete;
    PColumnValue& operator=(const PColumnValue&) = delete;
};

// The lengths of a column's buffer that its kinds read.
struct PColumnSpans {
    size_t binary, doubled, text, l;
    explicit PColumnSpans(const PCursorColumnTabra& col) {
        const SQLLEN reported = col.indicator < 0 ? 0 : col.indicator;
        binary = static_cast<size_t>(reported) < col.bufferBytes ? static_cast<size_t>(reported) : col.bufferBytes;
        doubled = 2 * static_cast<size_t>(reported) < col.bufferBytes ? 2 * static_cast<size_t>(reported)
                                                                       : col.bufferBytes;
        // Only a column bound as text is read up to its terminator.
        text = col.cType == SQL_C_CHAR ? strnlen(col.buffer, col.bufferBytes) : 0;
        // L bytes of a column bound as text never run past its terminator.
        l = col.cType == SQL_C_CHAR && binary > text ? text : binary;
    }
};

// A column bound to its own C kind: the value of its kind, or its text.
void readTypedColumn(PCursorColumnTabra& col, const PColumnSpans& span, int locators, bool key, PRowTerms& terms,
                     PColumnValue& v) {
    const bool isNull = col.indicator == SQL_NULL_DATA;
    TQString& predicateText = col.text;
    auto setText = [&](size_t length) { predicateText.SetString(col.buffer, length); };
    // A large object fetched as a locator has no content here, so it gives
    // no search term; otherwise its content is the term.
    auto largeObject = [&](int kind, bool asLocator, size_t length) {
        v.type = 49, v.lobKind = kind;
        if (asLocator) {
            v.hasTerm = false;
        } else {
            v.lobHasContent = true;
            v.lobContent = TQString(col.buffer, length);
            predicateText.SetString(v.lobContent, v.lobContent.length());
        }
    };
    switch (col.sqlType) {
    case SQL_CHAR:
    case SQL_NUMERIC:
    case SQL_DECIMAL:
    case SQL_REAL: setText(span.text); break;
    case SQL_VARCHAR: setText(span.l); break;
    case SQL_INTEGER: {
        const long n = boundValue<int32_t>(col);
        v.type = 4;
        v.value = n;
        if (key) terms.integer(n);
        break;
    }
    case SQL_SMALLINT: {
        const short n = boundValue<int16_t>(col);
        v.type = 3;
        v.value = n;
        if (key) terms.integer(n);
        break;
    }
    case SQL_FLOAT:
    case SQL_DOUBLE: {
        const double n = boundValue<double>(col);
        v.type = 10;
        v.value = n;
        if (key) predicateText = TQString(n);
        break;
    }
    case SQL_TYPE_DATE: {
        v.type = 7;
        if (!isNull) {
            const TQDate date = dateOf(col);
            v.stored = &reuse(col.value, TQAny::tc_date, date);
            if (key) predicateText = date.asString();
        }
        break;
    }
    case SQL_TYPE_TIME: {
        v.type = 8;
        if (!isNull) {
            const TQTime time = timeOf(col);
            v.stored = &reuse(col.value, TQAny::tc_time, time);
            if (key) predicateText = time.asString();
        }
        break;
    }
    case SQL_TYPE_TIMESTAMP: {
        v.type = 9;
        if (!isNull) {
            const TQTimestamp stamp = stampOf(col);
            v.stored = &reuse(col.value, TQAny::tc_timestamp, stamp);
            if (key) predicateText = stamp.asString();
        }
        break;
    }
    case SQL_LONGVARCHAR: largeObject(2, false, span.text); break;
    case SQL_CLOB: largeObject(2, locators, span.text); break;
    case SQL_LONGVARBINARY: largeObject(1, false, span.binary); break;
    case SQL_BLOB: largeObject(1, locators, span.binary); break;
    case SQL_LONGVARGRAPHIC: largeObject(3, false, span.doubled); break;
    case SQL_DBCLOB: largeObject(3, locators, span.doubled); break;
    case SQL_GRAPHIC:
    case SQL_VARGRAPHIC: setText(span.doubled); break;
    default: setText(span.l); break;
    }
    if (v.type == 1 && !isNull) v.stored = &reuse(col.value, predicateText);
}

// A column of a row built item by item, read as text or by its kind; its
// term's text is left in the column's `text`.
void readColumnValue(PCursorColumnTabra& col, int typed, int locators, bool key, PRowTerms& terms,
                     PColumnValue& v) {
    const PColumnSpans span(col);
    terms.keyInteger = false;
    col.text.SetString(col.buffer, 0);
    if (typed) {
        readTypedColumn(col, span, locators, key, terms, v);
        return;
    }
    switch (untypedSpan(col.sqlType)) {
    case TextSpan::Terminated: col.text.SetString(col.buffer, span.text); break;
    case TextSpan::Doubled: col.text.SetString(col.buffer, span.doubled); break;
    case TextSpan::Reported: col.text.SetString(col.buffer, span.l); break;
    case TextSpan::None: break;
    }
    if (col.indicator != SQL_NULL_DATA) v.stored = &reuse(col.value, col.text);
}

// The large object a column holds, with its identifier; the identifier's
// common part is made once for the row.
tqXDO* makeLob(TQDatastoreTabra* datastore, std::unique_ptr<TQPidXDOTabra>& lobPid, const TQString& table,
               const char* column, const PColumnValue& v) {
    static const char* const CLASS_NAMES[] = {"", "TQBlobTabra", "TQClobTabra", "TQDBClobTabra"};
    if (!lobPid) {
        lobPid.reset(new TQPidXDOTabra());
        lobPid->setDatastoreType(datastore->datastoreType());
        lobPid->setDatastoreName(datastore->datastoreName());
        lobPid->setTable(table);
    }
    lobPid->setObjectType(CLASS_NAMES[v.lobKind]);
    lobPid->setColumn(column);
    tqXDO* lob = nullptr;
    if (v.lobKind == 1)
        lob = v.lobHasContent ? new TQBlobTabra(datastore, v.lobContent) : new TQBlobTabra(datastore);
    else if (v.lobKind == 2)
        lob = v.lobHasContent ? new TQClobTabra(datastore, v.lobContent) : new TQClobTabra(datastore);
    else
        lob = v.lobHasContent ? new TQDBClobTabra(datastore, v.lobContent) : new TQDBClobTabra(datastore);
    lob->setPidObject(lobPid.get());
    return lob;
}

// Every large-object value of the row learns which row it belongs to. Only
// the row builder stores values in the row, and it stores data objects only
// for large objects.
void attachLobsToRow(TQDDO* row, const char* predicate) {
    for (unsigned short id = 1; id <= row->dataCount(); ++id) {
        TQAny item = row->getData(id);
        if (item.typeCode() != TQAny::tc_dobase) continue;
        tqDataObjectBase* object = static_cast<tqDataObjectBase*>(item);
        if (!object || object->protocol() != 12) continue;
        tqXDO* lob = static_cast<tqXDO*>(object);
        std::unique_ptr<TQPid> clone(const_cast<TQPid*>(lob->getPidObject())->clone());
        if (TQPidXDOTabra* lobId = dynamic_cast<TQPidXDOTabra*>(clone.get())) lobId->setDataPredicate(predicate);
        else clone->setPrimaryId(predicate);
        lob->setPidObject(clone.get());
    }
}

}  // namespace

// ------------------------------------------------------------ row objects

int TQResultSetCursorTabra::_isPrimaryKeyColumn(const char* name) {
    TQString wanted(name);
    for (long i = 0; i < _primaryKeyCount; ++i)
        if (_primaryKeyNames[i] == wanted) return 1;
    return 0;
}

[[gnu::hot]] void TQResultSetCursorTabra::getDDO() {
    if (_blockSize > 1) {
        if (_fetchBlockRow()) _buildCurrent(1);
        return;
    }
    const char* function = "TQResultSetCursorTabra::getDDO";
    SQLRETURN rc = cli().SQLFetch(_stmt());
    if (rc == SQL_NO_DATA) {
        _atEnd = 1;
        _dropCurrent();
        return;
    }
    if (rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO) _raiseSQL("[SQLFetch]", function, __LINE__);
    if (rc == SQL_SUCCESS_WITH_INFO) _readCut(function);
    _buildCurrent(1);
}

// After a fetch that reported information: a value cut to its buffer is read
// whole into a buffer of its size, which stays bound for the rows after it.
// A row of a block cannot be read further once the block is fetched: its
// fetch fails naming the column rather than give a part of the value.
void TQResultSetCursorTabra::_readCut(const char* function) {
    for (unsigned short i = 0; i < _columnCount; ++i) {
        PCursorColumnTabra& col = _columns[i];
        if (!PCliTabra::cut(col.cType, col.indicator, col.bufferLength)) continue;
        const SQLUSMALLINT number = static_cast<SQLUSMALLINT>(i + 1);
        std::string whole;
        if (_blockSize > 1 || !PCliTabra::readWhole(_stmt(), number, col.cType, col.indicator, whole)) {
            TQString text = _getSQLErrorText(_env(), _dbc(), _stmt(), "[SQLGetData]",
                                             TQString(" [") + col.name + "]");
            PCliTabra::raise<TQDatastoreAccessError>(text, _sqlCode, _sqlState, {function, __LINE__});
        }
        const size_t bytes = whole.size() + 2;
        char* grown = new char[bytes]();
        std::memcpy(grown, whole.data(), whole.size());
        delete[] col.buffer;
        col.buffer = grown;
        col.bufferBytes = bytes;
        col.bufferLength = static_cast<SQLLEN>(bytes);
        col.indicator = static_cast<SQLLEN>(whole.size());
        if (cli().SQLBindCol(_stmt(), number, col.cType, col.buffer, col.bufferLength, &col.indicator) != SQL_SUCCESS)
            _raiseSQL("[SQLBindCol]", function, __LINE__);
    }
}

// The next row of the block, fetching the next block once this one is
// read; false at the end. A row the client could not give raises as the
// fetch of that row alone did, when it is reached: the rows before it are
// read first, and the rows after it still can be.
[[gnu::hot]] bool TQResultSetCursorTabra::_fetchBlockRow() {
    const char* function = "TQResultSetCursorTabra::getDDO";
    if (_blockNext >= _blockRows) {
        _blockRows = 0;
        _blockNext = 0;
        SQLRETURN rc = cli().SQLFetch(_stmt());
        if (rc == SQL_NO_DATA || (PCliTabra::ok(rc) && _blockRows == 0)) {
            _atEnd = 1;
            _dropCurrent();
            return false;
        }
        if (!PCliTabra::ok(rc)) _raiseSQL("[SQLFetch]", function, __LINE__);
        if (_blockRows > _blockSize) _blockRows = _blockSize;
    }
    const unsigned long row = _blockNext++;
    for (unsigned short i = 0; i < _columnCount; ++i) _columns[i].showRow(row);
    if (_blockStatus[row] == SQL_ROW_ERROR) _raiseSQL("[SQLFetch]", function, __LINE__);
    if (_blockStatus[row] == SQL_ROW_SUCCESS_WITH_INFO) _readCut(function);
    return true;
}

[[gnu::hot]] void TQResultSetCursorTabra::_buildCurrent(int lookUpKeys) {
    // A row whose key columns are NULL where those of the shared shape are
    // takes that shape; any other is built item by item, and its shape is
    // shared from then on.
    // Only a column whose item is keyed can tell the shape apart: any other
    // has neither flag. The shape keeps where the first few of them are.
    bool shaped = _rowShape != nullptr;
    auto sameKeys = [&](const PCursorColumnTabra& col) {
        return col.shapedKey == (col.keyedItem && col.indicator != SQL_NULL_DATA);
    };
    if (shaped && _keyedCount <= KEYED_KEPT) {
        for (unsigned short k = 0; shaped && k < _keyedCount; ++k) shaped = sameKeys(_columns[_keyedAt[k]]);
    } else {
        for (unsigned short i = 0; shaped && i < _columnCount; ++i) shaped = sameKeys(_columns[i]);
    }
    // Most rows take the short way: the shared shape and identifier are
    // there, the table is split and no key lookup is due.
    if (shaped && !_queryExpression && _lobColumns == 0 && _rowPid) {
        // Only a cursor of one table splits its reference, and its tables
        // stay as they are: once split, the count is not asked again.
        const bool due = !(_primaryKeyCount == 0 && lookUpKeys);
        if ((_tableParsed && due) || (!_tableParsed && !(_tables && _tables->cardinality() == 1))) {
            _buildShapedRow();
            return;
        }
    }
    _buildRow(lookUpKeys, shaped);
}

void TQResultSetCursorTabra::_buildRow(int lookUpKeys, bool shaped) {
    const bool oneTable = _tables && _tables->cardinality() == 1;
    // A row of the shared shape without a query expression has the table
    // text as its object type, and the datastore's names: it starts from
    // the cursor's identifier that holds them, so that only its primary id
    // is set. Not while the key names are still to be looked up, which may
    // fail and must then leave the fresh row of an empty identifier.
    const bool namedRow = shaped && !_queryExpression && !(oneTable && _primaryKeyCount == 0 && lookUpKeys);
    if (namedRow && !_rowPid) {
        // A shared shape comes from a row built in full, which split the
        // table reference.
        std::unique_ptr<TQPid> named(new TQPid());
        named->setObjectType(oneTable ? _qualifiedTable : noTableText());
        named->setDatastoreType(_datastore->datastoreType());
        named->setDatastoreName(_datastore->datastoreName());
        _rowPid = named.release();
    }
    auto newRow = [&] {
        _dropCurrent();
        _currentDDO = !shaped   ? new TQDDO(_datastore, "", ROW_CAPACITY)
                      : namedRow ? new TQDDO(_datastore, *_rowPid, *_rowShape)
                                 : new TQDDO(_datastore, "", *_rowShape);
        if (!shaped) {
            delete _rowShape;
            _rowShape = nullptr;
        }
        return _currentDDO;
    };
    TQDDO* row = newRow();

    if (oneTable) {
        // The table reference is the same for every row: split it once.
        if (!_tableParsed) _splitTableReference();
        // Keys found now change the shape of the rows.
        if (_primaryKeyCount == 0 && lookUpKeys && _lookUpPrimaryKeys() && shaped) {
            shaped = false;
            row = newRow();
        }
    }
    // Read in place: the table text is the same for every row.
    const TQString& tableText = oneTable ? _qualifiedTable : noTableText();
    TQString mappedType;
    const TQString* objectType = &tableText;

    const int typed = _boundTyped;
    row->addProperty("item-type", itemTypeValue());
    // Mapped data items come first when the cursor runs a query expression.
    if (_queryExpression && _addMappedItems(row, tableText, shaped, mappedType)) objectType = &mappedType;
    // The sub-query that selects columns (compared without upper-casing).
    TQQSubExpr* selecting = _queryExpression && !shaped ? _selectingSubQuery(tableText) : nullptr;

    // The row predicate is written in place: it is made for every row.
    PRowTerms rowTerms;
    std::unique_ptr<TQPidXDOTabra> lobPid;

    // A row of the shared shape without large objects or mapped items, the
    // rows of most cursors, only converts its values and writes its terms:
    // which item each column fills and which columns are keys is known.
    const bool plainShaped = shaped && !_queryExpression && _lobColumns == 0;
    if (plainShaped) fillShapedRow(_columns, _columnCount, row, rowTerms);
    for (unsigned short i = 0; !plainShaped && i < _columnCount; ++i)
        _fillColumn(_columns[i], row, shaped, selecting, tableText, rowTerms, lobPid);

    // The identifier takes the predicate as a NUL-terminated text, as it
    // takes every text.
    const char* predicate = rowTerms.c_str();
    if (lobPid) attachLobsToRow(row, predicate);

    // The row's identifier is still the one it was made with (fresh, or the
    // cursor's copy that holds all but the primary id): it is filled in
    // place rather than replaced by a copy.
    TQPid* pid = const_cast<TQPid*>(row->getPidObject());
    if (!namedRow) {
        pid->setObjectType(*objectType);
        pid->setDatastoreType(_datastore->datastoreType());
        pid->setDatastoreName(_datastore->datastoreName());
    }
    pid->setPrimaryId(predicate);
    if (!shaped) _keepRowShape(row, typed);
}

// The cursor's one table reference split into its table text, plain table
// name and schema.
void TQResultSetCursorTabra::_splitTableReference() {
    std::unique_ptr<tqIterator> it(_tables->createIterator());
    TQString reference = *static_cast<TQString*>(static_cast<void*>(*it->next()));
    _qualifiedTable = firstWord(reference);
    PParseSeparatedString parts(_qualifiedTable, '.', 1);
    _plainTable = _qualifiedTable;
    _tableSchema = TQString();
    unsigned long n = parts.numberOfStrings();
    if (n > 1) {
        _plainTable = parts.string(n);
        _tableSchema = parts.string(n - 1);
    }
    // The table text and the schema of the key lookup, in upper case.
    _qualifiedTable.upperCase();
    _tableSchema.upperCase();
    _tableParsed = 1;
}

// The table's primary-key names, looked up; true when it has any.
bool TQResultSetCursorTabra::_lookUpPrimaryKeys() {
    // The definition is shared with every other user of the datastore,
    // callback workers included: the schema goes to the lookup, never into
    // the definition.
    TQDatastoreDefTabra* definition = static_cast<TQDatastoreDefTabra*>(_datastore->datastoreDef());
    long count = 0;
    TQString* names = definition->listPrimaryKeyNames(_tableSchema, _plainTable, count);
    delete[] _primaryKeyNames;
    _primaryKeyNames = names;
    _primaryKeyCount = names ? count : 0;
    return names != nullptr;
}

// The mapped data items of the query expression's sub-query of the table,
// added to a row not of the shared shape; true when the sub-query names a
// mapping, whose name is then the row's object type (`mappedType`).
bool TQResultSetCursorTabra::_addMappedItems(TQDDO* row, const TQString& tableText, bool shaped,
                                             TQString& mappedType) {
    TQQSubExpr* sub = nullptr;
    long count = _queryExpression->subQueryCount();
    for (long i = 0; i < count; ++i) {
        TQQSubExpr* candidate = _queryExpression->getSubQuery(i);
        if (TQString(candidate->getEntityName()).upperCase() == tableText) {
            sub = candidate;
            break;
        }
    }
    if (!sub) return false;
    TQString mappingName = sub->getMappingName();
    tqSchemaMapping* mapping = mappingName.length() ? _datastore->getMapping(mappingName) : nullptr;
    if (!mapping) return false;
    mappedType = mappingName;
    if (shaped) return true;
    long displayCount = 0;
    std::unique_ptr<TQString[]> display(sub->getDisplayList(displayCount));
    if (displayCount > 0) {
        for (long d = 0; d < displayCount; ++d) {
            tqAttrMapping* attr = mapping->getAttrMappingByMapToName(display[d]);
            TQString itemName = attr ? attr->getMappedAttrName() : TQString();
            if (_fetchContent) row->addData(itemName);
        }
    } else {
        std::unique_ptr<tqCollection> attrs(mapping->listAttrMappings());
        std::unique_ptr<tqIterator> it(attrs->createIterator());
        while (it->more()) {
            tqAttrMapping* attr = static_cast<tqAttrMapping*>(static_cast<void*>(*it->next()));
            if (_fetchContent) row->addData(attr->getMappedAttrName());
        }
    }
    return true;
}

TQQSubExpr* TQResultSetCursorTabra::_selectingSubQuery(const TQString& tableText) {
    long count = _queryExpression->subQueryCount();
    for (long i = 0; i < count; ++i)
        if (_queryExpression->getSubQuery(i)->getEntityName() == tableText) return _queryExpression->getSubQuery(i);
    return nullptr;
}

// Which data item a column fills in a row built item by item (0: none).
unsigned short TQResultSetCursorTabra::_columnItem(const PCursorColumnTabra& col, TQDDO* row,
                                                   TQQSubExpr* selecting) {
    const char* name = col.name;
    if (!_queryExpression) return _fetchContent ? row->addData(name) : 0;
    if (!selecting) return 0;
    long displayCount = 0;
    std::unique_ptr<TQString[]> display(selecting->getDisplayList(displayCount));
    bool selected = displayCount == 0;
    for (long d = 0; d < displayCount && !selected; ++d) selected = display[d] == name;
    TQString mappingName = selecting->getMappingName();
    if (selected && mappingName.length() > 0) {
        tqSchemaMapping* mapping = _datastore->getMapping(mappingName);
        tqAttrMapping* attr = mapping ? mapping->getAttrMappingByMapToName(name) : nullptr;
        if (attr && _fetchContent) return row->dataId(attr->getMappedAttrName());
    } else if (selected && _fetchContent) {
        return row->addData(name);
    }
    return 0;
}

// One column of a row built item by item: the item it fills (learned for
// the shared shape when the row is not of it), its value, its term.
void TQResultSetCursorTabra::_fillColumn(PCursorColumnTabra& col, TQDDO* row, bool shaped, TQQSubExpr* selecting,
                                         const TQString& tableText, PRowTerms& terms,
                                         std::unique_ptr<TQPidXDOTabra>& lobPid) {
    const char* name = col.name;
    if (!shaped) {
        col.nameLength = strnlen(name, 255);
        col.item = _columnItem(col, row, selecting);
        col.key = _primaryKeyCount > 0 && _isPrimaryKeyColumn(name) != 0;
    }
    const unsigned short id = col.item;
    const bool key = col.key;
    PColumnValue v;
    readColumnValue(col, _boundTyped, _boundLocators, key, terms, v);
    const bool isNull = col.indicator == SQL_NULL_DATA;
    if (!shaped) {
        col.keyedItem = id != 0 && key && v.hasTerm;
        col.lob = v.lobKind != 0;
    }
    if (id == 0) {
        if (key && !isNull && v.hasTerm) terms.addColumn(name, col.text);
        return;
    }
    if (!shaped) {
        row->addDataProperty(id, "nullable", TQAny(static_cast<int>(col.nullable == SQL_NULLABLE ? 1 : 0)));
        row->addDataProperty(id, "type", TQAny(static_cast<unsigned short>(v.type)));
    }
    if (isNull) {
        row->setNull(id);
        return;
    }
    if (v.lobKind) {
        v.value = static_cast<tqDataObjectBase*>(makeLob(_datastore, lobPid, tableText, name, v));
        v.stored = &v.value;
    }
    if (key && v.hasTerm) {
        if (!shaped) row->addDataProperty(id, "primary key", TQAny(1L));
        terms.addColumn(name, col.text);
    }
    row->setData(id, *v.stored);
}

// The shape of a row built in full, shared by the rows after it: where its
// keyed items and large objects are, and how each column reads.
void TQResultSetCursorTabra::_keepRowShape(TQDDO* row, int typed) {
    _lobColumns = 0;
    _keyedCount = 0;
    for (unsigned short i = 0; i < _columnCount; ++i) {
        _columns[i].shapedKey = _columns[i].keyedItem && _columns[i].indicator != SQL_NULL_DATA;
        // The columns stay bound as they are for the cursor's life.
        _columns[i].shapedSpan = static_cast<unsigned char>(shapedSpan(_columns[i].sqlType, typed));
        if (_columns[i].lob) ++_lobColumns;
        if (_columns[i].keyedItem && _keyedCount <= KEYED_KEPT) {
            if (_keyedCount < KEYED_KEPT) _keyedAt[_keyedCount] = i;
            ++_keyedCount;
        }
    }
    _rowShape = new TQDDO(_datastore, "", *row);
}

// What _buildCurrent makes of a row of the shared shape without large
// objects or mapped items when the cursor's identifier holds everything but
// the primary id: kept apart so that the code a row runs through is short.
[[gnu::hot]] void TQResultSetCursorTabra::_buildShapedRow() {
    _dropCurrent();
    _currentDDO = new TQDDO(_datastore, *_rowPid, *_rowShape);
    TQDDO* row = _currentDDO;
    PSharedShape::giveProperties(*row, rowProperties());
    PRowTerms terms;
    fillShapedRow(_columns, _columnCount, row, terms);
    // The identifier takes the predicate as a NUL-terminated text.
    const_cast<TQPid*>(row->getPidObject())->setPrimaryId(terms.c_str());
}

TQDDO* TQResultSetCursorTabra::_copyDDO(tqDataObjectBase* source) {
    TQDDO* from = source ? static_cast<TQDDO*>(source) : _current();
    if (!from) return nullptr;
    // A copy of the cursor's own row takes the row's shape as it is, shared;
    // any other object is copied item by item.
    const bool shaped = from == _currentDDO;
    std::unique_ptr<TQDDO> copy(shaped ? new TQDDO(_datastore, "", *from) : new TQDDO(_datastore, "", ROW_CAPACITY));
    copy->setPidObject(from->getPidObject());
    for (unsigned short k = 1; k <= from->propertyCount(); ++k)
        copy->addProperty(from->getPropertyName(k), from->getProperty(k));
    for (unsigned short id = 1; id <= from->dataCount(); ++id) {
        unsigned short to = id;
        if (!shaped) {
            to = copy->addData(from->getDataName(id));
            for (unsigned short j = 1; j <= from->dataPropertyCount(id); ++j)
                copy->addDataProperty(to, from->getDataPropertyName(id, j), from->getDataProperty(id, j));
        }
        if (!from->isDataSet(id)) continue;
        if (from->isNull(id)) {
            copy->setNull(to);
            continue;
        }
        TQAny value = from->getData(id);
        if (value.typeCode() == TQAny::tc_dobase) {
            tqDataObjectBase* object = static_cast<tqDataObjectBase*>(value);
            if (object && object->protocol() == 5) {
                copy->setData(to, TQAny(static_cast<tqDataObjectBase*>(_copyDDO(object))));
            } else if (object && object->protocol() == 12) {
                if (tqXDO* made = _contentlessCopy(static_cast<tqXDO*>(object)))
                    copy->setData(to, TQAny(static_cast<tqDataObjectBase*>(made)));
                // Any other content object cannot be copied here and is left
                // out, so that no object is owned by two rows.
            }
            continue;
        }
        copy->setData(to, value);
    }
    return copy.release();
}

tqXDO* TQResultSetCursorTabra::_contentlessCopy(tqXDO* lob) {
    TQString type = lob->getObjectType();
    std::unique_ptr<tqXDO> made;
    if (type == "TQBlobTabra") made.reset(new TQBlobTabra(_datastore));
    else if (type == "TQClobTabra") made.reset(new TQClobTabra(_datastore));
    else if (type == "TQDBClobTabra") made.reset(new TQDBClobTabra(_datastore));
    if (made) made->setPidObject(lob->getPidObject());
    return made.release();
}

TQDDO* TQResultSetCursorTabra::newObject() {
    _checkUsable("TQResultSetCursorTabra::newObject", __LINE__);
    TQPid pid;
    pid.setDatastoreType(_datastore->datastoreType());
    pid.setDatastoreName(_datastore->datastoreName());
    if (_tables && _tables->cardinality() == 1) {
        std::unique_ptr<tqIterator> it(_tables->createIterator());
        TQString reference = *static_cast<TQString*>(static_cast<void*>(*it->next()));
        pid.setObjectType(firstWord(reference).upperCase());
    }
    return new TQDDO(_datastore, pid, ROW_CAPACITY);
}
