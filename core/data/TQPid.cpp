#include "TQPid.h"

#include <charconv>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <typeinfo>

#include "PExactCast.h"
#include "PStackRoom.h"
#include "PStringId.h"
#include "PThrow.h"

// One empty id string, made in place as it is: every data object makes an
// identifier this way.
TQPid::TQPid() : _moreIds(nullptr), _moreRoom(0), _idStringCount(1) { new (_inlineRoom) TQString(); }

// The id strings made here are empty already, so none is cleared again:
// every identifier a connector makes for a new object starts this way.
TQPid::TQPid(long count) : _moreIds(nullptr), _moreRoom(0), _idStringCount(0) {
    _reserveIdStrings(count);
    _setCount(count);
}

TQPid::TQPid(const char* pidString) : _moreIds(nullptr), _moreRoom(0), _idStringCount(0) {
    try {
        _parse(pidString);
    } catch (...) {
        _deleteIdStrings();
        throw;
    }
}

[[gnu::hot]] TQPid::TQPid(const TQPid& other)
    : _datastoreType(other._datastoreType),
      _datastoreName(other._datastoreName),
      _objectType(other._objectType),
      _moreIds(nullptr),
      _moreRoom(0),
      _idStringCount(0) {
    try {
        // Most identifiers hold the primary id alone: it is copied here, with
        // no loop nor call for the one string.
        if (!_isPlain(other)) {
            setIdString(const_cast<TQPid&>(other).getIdString());
        } else if (other._idStringCount == 1) {
            new (_inlineRoom) TQString(other._idStringAt(0));
            _idStringCount = 1;
        } else {
            _copyIdStrings(other);
        }
    } catch (...) {
        _deleteIdStrings();
        throw;
    }
}

TQPid& TQPid::operator=(const TQPid& other) {
    if (this == &other) return *this;
    if (_isPlain(other) && _isPlain(*this)) {
        _datastoreType = other._datastoreType;
        _datastoreName = other._datastoreName;
        _objectType = other._objectType;
        _copyIdStrings(other);
        return *this;
    }
    TQString ids = const_cast<TQPid&>(other).getIdString();
    _datastoreType = other._datastoreType;
    _datastoreName = other._datastoreName;
    _objectType = other._objectType;
    setIdString(ids);
    return *this;
}

// Copies, clones and the primary id of an identifier whose class leaves the
// id strings to TQPid skip the round trip through the counted-string form:
// no override can stand between the id strings and the text, so the strings
// are copied as they are, which gives the same identifier for a fraction of
// the work. An identifier class with id-string operations of its own still
// goes through them.
[[gnu::hot]] bool TQPid::_isPlain(const TQPid& pid) { return pid._plainIdStrings(); }

// A copy of the class's identity held elsewhere still counts as plain: the
// full compare comes after the address.
[[gnu::hot]] bool TQPid::_plainIdStrings() const {
    return vloSameType(typeid(*this), typeid(TQPid)) || typeid(*this) == typeid(TQPid);
}

// Id strings never hold NUL bytes (every setter takes a C text), so copying
// the strings is the same as setting each from the other's text.
[[gnu::hot]] void TQPid::_copyIdStrings(const TQPid& other) {
    // A copy made afresh (count 0) copies the strings into place, each
    // counted as soon as it is made, so that a failure frees the ones made.
    const long count = other._idStringCount;
    if (_idStringCount == 0 && count > 0 && count <= _INLINE_IDS) {
        auto* room = reinterpret_cast<TQString*>(_inlineRoom);
        for (long i = 0; i < count; ++i) {
            new (room + i) TQString(other._idStringAt(i));
            _idStringCount = i + 1;
        }
        return;
    }
    _reserveIdStrings(other._idStringCount);
    _setCount(other._idStringCount);
    for (long i = 0; i < other._idStringCount; ++i) _idStringAt(i) = other._idStringAt(i);
}

// An identifier of one id string and no heap array, as most are, frees it
// here rather than through the loop of _deleteIdStrings.
[[gnu::hot]] TQPid::~TQPid() {
    if (_idStringCount == 1 && _moreIds == nullptr) {
        std::launder(reinterpret_cast<TQString*>(_inlineRoom))->TQString::~TQString();
        return;
    }
    _deleteIdStrings();
}

[[gnu::hot]] void TQPid::_deleteIdStrings() {
    auto* room = reinterpret_cast<TQString*>(_inlineRoom);
    for (long i = _inlineCount(_idStringCount); i-- > 0;) room[i].TQString::~TQString();
    _idStringCount = 0;
    delete[] _moreIds;
    _moreIds = nullptr;
    _moreRoom = 0;
}

void TQPid::_reserveIdStrings(long count) {
    const long more = count - _INLINE_IDS;
    if (more <= _moreRoom) return;
    std::unique_ptr<TQString[]> grown(new TQString[more]);
    for (long i = 0; i < _moreRoom; ++i) grown[i] = _moreIds[i];
    delete[] _moreIds;
    _moreIds = grown.release();
    _moreRoom = more;
}

// Sets the bytes in place: assignment would also hand back a copy of the
// new value, which costs a block of its own for a longer text.
[[gnu::hot]] void TQPid::_setText(TQString& field, const char* text) {
    if (text == nullptr) text = "";
    field.SetString(text, __builtin_strlen(text));
}

long TQPid::_inlineCount(long count) {
    constexpr long most = _INLINE_IDS;
    return count <= 0 ? 0 : count < most ? count : most;
}

// Every id string below the count is written before it is read, so one
// made afresh when the count grows is as good as one that lingered.
[[gnu::hot]] void TQPid::_setCount(long count) {
    const long made = _inlineCount(_idStringCount);
    const long wanted = _inlineCount(count);
    auto* room = reinterpret_cast<TQString*>(_inlineRoom);
    for (long i = made; i < wanted; ++i) new (room + i) TQString();
    for (long i = wanted; i < made; ++i) room[i].TQString::~TQString();
    _idStringCount = count;
}

TQString& TQPid::_idStringAt(long index) {
    return index < _INLINE_IDS ? std::launder(reinterpret_cast<TQString*>(_inlineRoom))[index]
                               : _moreIds[index - _INLINE_IDS];
}

const TQString& TQPid::_idStringAt(long index) const {
    return index < _INLINE_IDS ? std::launder(reinterpret_cast<const TQString*>(_inlineRoom))[index]
                               : _moreIds[index - _INLINE_IDS];
}

void TQPid::_parse(const char* pidString) {
    PStringId outer(pidString);
    if (outer.numElements() != 1) throwUsageError(303, "TQPid::TQPid", "");
    PStringId inner(outer[0]);
    if (inner.numElements() < 4) throwUsageError(303, "TQPid::TQPid", "");
    _datastoreType = inner[0];
    _datastoreName = inner[1];
    _objectType = inner[2];
    setIdString(inner[3]);
}

TQString TQPid::getDatastoreType() const { return _datastoreType; }

void TQPid::setDatastoreType(const char* datastoreType) { _setText(_datastoreType, datastoreType); }

TQString TQPid::getDatastoreName() const { return _datastoreName; }

void TQPid::setDatastoreName(const char* datastoreName) { _setText(_datastoreName, datastoreName); }

TQString TQPid::getId() const { return const_cast<TQPid*>(this)->getPrimaryId(); }

void TQPid::setId(const char* id) { setPrimaryId(id); }

// A negative index is refused like one past the end: it names no id string.
TQString TQPid::getIdString(long index) {
    if (index < 0 || index >= _idStringCount) throwUsageError(303, "TQPid::getIdString");
    return _idStringAt(index);
}

TQString TQPid::getIdString() {
    PStringId ids;
    for (long i = 0; i < _idStringCount; ++i) ids.addString(getIdString(i));
    return ids.totalString();
}

void TQPid::setIdString(long index, const char* text) {
    if (index < 0 || index >= _idStringCount) throwUsageError(303, "TQPid::setIdString");
    _setText(_idStringAt(index), text);  // never the held string's own bytes: only copies leave the identifier
}

void TQPid::setIdString(const char* text) {
    PStringId ids(text);  // a malformed text raises before anything changes
    long count = static_cast<long>(ids.numElements());
    _reserveIdStrings(count);
    _setCount(count);
    for (long i = 0; i < count; ++i) setIdString(i, ids[static_cast<unsigned long>(i)]);
}

TQString TQPid::getPrimaryId() {
    if (_isPlain(*this) && _idStringCount > 0) return _idStringAt(0);
    PStringId ids(getIdString());
    return ids[0];
}

[[gnu::hot]] void TQPid::setPrimaryId(const char* id) {
    if (_isPlain(*this)) {
        // No override stands between a plain identifier and its id strings,
        // so the one kept is written directly; a cursor sets one for every
        // row it reads, mostly on an identifier that holds one already.
        if (_idStringCount != 1) _setCount(1);
        _setText(_idStringAt(0), id);
        return;
    }
    PStringId ids;
    ids.addString(id);
    setIdString(ids.totalString());
}

namespace {

// The counts of a pid string are short: they are told by comparisons, and
// only a count of five digits or more is divided.
unsigned long decimalDigits(unsigned long value) {
    if (value < 10) return 1;
    if (value < 100) return 2;
    if (value < 1000) return 3;
    if (value < 10000) return 4;
    unsigned long digits = 5;
    for (value /= 10000; value >= 10; value /= 10) ++digits;
    return digits;
}

// The size of one element of the counted-string form holding `length` bytes.
unsigned long countedSize(unsigned long length) { return decimalDigits(length) + 1 + length; }

// Writes an element's count and blank at `at`, which has room for them.
// Nearly every count of a pid string has one or two digits: those are
// written digit by digit.
[[gnu::always_inline]] inline char* putCount(char* at, char* end, unsigned long length) {
    if (length < 10) {
        *at++ = static_cast<char>('0' + length);
    } else if (length < 100) {
        at[0] = static_cast<char>('0' + length / 10);
        at[1] = static_cast<char>('0' + length % 10);
        at += 2;
    } else {
        at = std::to_chars(at, end, length).ptr;
    }
    *at = ' ';
    return at + 1;
}

[[gnu::always_inline]] inline char* putCounted(char* at, char* end, const char* bytes, unsigned long length) {
    at = putCount(at, end, length);
    std::memcpy(at, bytes, length);
    return at + length;
}

}  // namespace

TQString TQPid::pidString() {
    // An identifier whose id strings are TQPid's own writes the two
    // counted-string layers straight into one buffer, the same text as the
    // element lists below give, without a list and a string per element. A
    // class that answers true for _plainIdStrings leaves the type, name and
    // object-type getters as TQPid has them too (TQPidKYT does).
    if (_isPlain(*this)) {
        // Every element is measured first, so the text is written once into
        // room of its exact size: on the stack for the usual identifier. The
        // fields are only ever set from C texts and copied from one another,
        // so each one's length is the C text the element lists below would
        // read.
        const char* type = _datastoreType.GetString();
        const char* name = _datastoreName.GetString();
        const char* objectType = _objectType.GetString();
        const unsigned long typeLength = _datastoreType.GetLength();
        const unsigned long nameLength = _datastoreName.GetLength();
        const unsigned long objectTypeLength = _objectType.GetLength();
        unsigned long idsSize = 0;
        for (long i = 0; i < _idStringCount; ++i) idsSize += countedSize(_idStringAt(i).GetLength());
        const unsigned long innerSize =
            countedSize(typeLength) + countedSize(nameLength) + countedSize(objectTypeLength) + countedSize(idsSize);
        const unsigned long size = countedSize(innerSize);
        PStackRoom<256> placed(size);
        char* room = placed.data();
        char* const end = room + size;
        char* at = putCount(room, end, innerSize);
        at = putCounted(at, end, type, typeLength);
        at = putCounted(at, end, name, nameLength);
        at = putCounted(at, end, objectType, objectTypeLength);
        at = putCount(at, end, idsSize);
        for (long i = 0; i < _idStringCount; ++i) {
            const TQString& id = _idStringAt(i);
            at = putCounted(at, end, id.GetString(), id.GetLength());
        }
        return TQString(room, size);
    }
    PStringId inner;
    inner.addString(getDatastoreType());
    inner.addString(getDatastoreName());
    inner.addString(getObjectType());
    inner.addString(getIdString());
    PStringId outer;
    outer.addString(inner.totalString());
    return outer.totalString();
}

TQString TQPid::getObjectType() const { return _objectType; }

void TQPid::setObjectType(const char* objectType) { _setText(_objectType, objectType); }

int TQPid::isSet() const {
    return getDatastoreType().length() != 0 && getDatastoreName().length() != 0 &&
                   getObjectType().length() != 0 && const_cast<TQPid*>(this)->getIdString(0).length() != 0
               ? 1
               : 0;
}

long TQPid::getIdStringCount() { return _idStringCount; }

void TQPid::setIdStringCount(long count) {
    _reserveIdStrings(count);
    _setCount(count);
    for (long i = 0; i < count; ++i) setIdString(i, "");
}

TQPid* TQPid::clone() { return new TQPid(*this); }

[[gnu::hot]] TQPid* TQPid::_cloneInto(void* room, unsigned long bytes) {
    if (!vloSameType(typeid(*this), typeid(TQPid)) || bytes < sizeof(TQPid)) return nullptr;
    return new (room) TQPid(*this);
}

TQString TQPid::pidType() const { return TQString("TQPid"); }
