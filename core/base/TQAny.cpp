#include "TQAny.h"

#include <cstring>
#include <new>
#include <ostream>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include "PExactCast.h"
#include "PKeptRooms.h"
#include "PThrow.h"
#include "TQByteArray.h"
#include "TQDate.h"
#include "TQDecimal.h"
#include "TQNVPair.h"
#include "TQTime.h"
#include "TQTimestamp.h"

namespace {

TQString _address(const char* prefix, const void* address) {
    return TQString(prefix) + TQString(static_cast<long>(reinterpret_cast<intptr_t>(address)));
}

}  // namespace

// --- ownership ------------------------------------------------------------

namespace {

// Every string, date or decimal that a data item or property holds is an
// object of its own, made and freed once for each value a row carries: the
// heap's round trip was most of the cost of such a value. Each thread keeps
// the rooms of the value objects it freed, by class, up to a bound. Texts
// are most of them: the documents of one block of a query's results hold
// some thousands before the first is freed.
template <class T>
constexpr unsigned kMostValues = std::is_same_v<T, TQString> ? 4096 : 256;
template <class T>
using KeptValues = PKeptRooms<sizeof(T), kMostValues<T>>;

// A new owned T made from `arguments`, in a kept room where there is one.
template <class T, class... Arguments>
T* _madeFrom(Arguments&&... arguments) {
    if (void* room = KeptValues<T>::tryTake()) {
        try {
            return new (room) T(std::forward<Arguments>(arguments)...);
        } catch (...) {
            ::operator delete(room);
            throw;
        }
    }
    return new T(std::forward<Arguments>(arguments)...);
}

template <class T>
T* _made(const T& value) {
    return _madeFrom<T>(value);
}

// A value that came in through the raw forms may be of a larger class
// derived from T: its room is kept only when the object is exactly a T.
template <class T>
void _freed(T* object) {
    if (object == nullptr) return;
    if (!vloSameType(typeid(*object), typeid(T))) {
        delete object;
        return;
    }
    // The object is exactly a T: its destructor is called without a look-up.
    object->T::~T();
    KeptValues<T>::give(object, sizeof(T));
}

}  // namespace

void* TQAny::_copyOwned(TypeCode code, const void* object) {
    if (!object) return nullptr;
    switch (code) {
        case tc_string: return _made(*static_cast<const TQString*>(object));
        case tc_decimal: return _made(*static_cast<const TQDecimal*>(object));
        case tc_nvpair: return _made(*static_cast<const TQNVPair*>(object));
        case tc_date: return _made(*static_cast<const TQDate*>(object));
        case tc_time: return _made(*static_cast<const TQTime*>(object));
        case tc_timestamp: return _made(*static_cast<const TQTimestamp*>(object));
        case tc_bytearray: return _made(*static_cast<const TQByteArray*>(object));
        default: return nullptr;
    }
}

[[gnu::hot]] void TQAny::_destroyOwned(TypeCode code, void* object) {
    switch (code) {
        case tc_string: _freed(static_cast<TQString*>(object)); break;
        case tc_decimal: _freed(static_cast<TQDecimal*>(object)); break;
        case tc_nvpair: _freed(static_cast<TQNVPair*>(object)); break;
        case tc_date: _freed(static_cast<TQDate*>(object)); break;
        case tc_time: _freed(static_cast<TQTime*>(object)); break;
        case tc_timestamp: _freed(static_cast<TQTimestamp*>(object)); break;
        case tc_bytearray: _freed(static_cast<TQByteArray*>(object)); break;
        default: break;
    }
}

void TQAny::_clearValue() { std::memset(&_value, 0, sizeof(_value)); }

[[gnu::hot]] void TQAny::_release() {
    if (_isOwned(_typeCode)) _destroyOwned(_typeCode, _value.p);
    _typeCode = tc_null;
    _subType = 0;
    _clearValue();
}

// Both setters write every field themselves and free only an owned value:
// a row's values are stored into slots that hold nothing, and a call of
// _release for each one cost more than the store.
[[gnu::hot]] void TQAny::_setPlain(TypeCode code, const Value& value) {
    if (_isOwned(_typeCode)) _destroyOwned(_typeCode, _value.p);
    _typeCode = code;
    _subType = 0;
    _value = value;
}

[[gnu::hot]] void TQAny::_setOwned(TypeCode code, void* copy) {
    // `copy` was made before the old value goes, so a value that this TQAny
    // holds itself can be assigned to it.
    if (_isOwned(_typeCode)) _destroyOwned(_typeCode, _value.p);
    _typeCode = code;
    _subType = 0;
    _value.p = copy;  // the whole of the value's bytes
}

// --- construction ---------------------------------------------------------

#define VLO_PLAIN(Type, member, code)                               \
    [[gnu::hot]] TQAny::TQAny(Type value) : _typeCode(code), _subType(0) { \
        _clearValue();                                              \
        _value.member = value;                                      \
    }                                                               \
    [[gnu::hot]] TQAny& TQAny::operator=(Type value) {                         \
        Value v;                                                    \
        std::memset(&v, 0, sizeof(v));                              \
        v.member = value;                                           \
        _setPlain(code, v);                                         \
        return *this;                                               \
    }

VLO_PLAIN(short, s, tc_short)
VLO_PLAIN(unsigned short, us, tc_ushort)
VLO_PLAIN(long, l, tc_long)
VLO_PLAIN(unsigned long, ul, tc_ulong)
VLO_PLAIN(double, d, tc_double)
VLO_PLAIN(float, f, tc_float)
VLO_PLAIN(int, i, tc_boolean)
VLO_PLAIN(char, c, tc_char)
VLO_PLAIN(TypeCode, tc, tc_typecode)
VLO_PLAIN(tqCollection*, p, tc_collection)
VLO_PLAIN(void*, p, tc_voidptr)
#undef VLO_PLAIN

// The constructor is inline in the header.
[[gnu::hot]] TQAny& TQAny::operator=(tqDataObjectBase* value) {
    Value v;
    std::memset(&v, 0, sizeof(v));
    v.p = value;
    _setPlain(tc_dobase, v);
    return *this;
}

#define VLO_OWNED(Type, code)                                       \
    TQAny::TQAny(const Type& value) : _typeCode(code), _subType(0) { \
        _clearValue();                                              \
        _value.p = _made(value);                                    \
    }                                                               \
    [[gnu::hot]] TQAny& TQAny::operator=(const Type& value) {                  \
        _setOwned(code, _made(value));                              \
        return *this;                                               \
    }

VLO_OWNED(TQString, tc_string)

[[gnu::hot]] void TQAny::setString(const char* bytes, unsigned long length) {
    _setOwned(tc_string, _madeFrom<TQString>(bytes, length));
}
VLO_OWNED(TQDecimal, tc_decimal)
VLO_OWNED(TQNVPair, tc_nvpair)
VLO_OWNED(TQDate, tc_date)
VLO_OWNED(TQTime, tc_time)
VLO_OWNED(TQTimestamp, tc_timestamp)
VLO_OWNED(TQByteArray, tc_bytearray)
#undef VLO_OWNED

TQAny::TQAny(const char* text) : _typeCode(tc_voidptr), _subType(0) {
    _clearValue();
    _value.p = const_cast<char*>(text);
}

TQAny& TQAny::operator=(const char* text) { return *this = static_cast<void*>(const_cast<char*>(text)); }

TQAny::TQAny(TypeCode code, void* value, short subType) : _typeCode(code), _subType(subType) {
    _clearValue();
    _value.p = value;
}

void TQAny::_copyHeld(const TQAny& other) {
    _value.p = _copyOwned(_typeCode, other._value.p);
    if (!_value.p && _typeCode == tc_string) _value.p = new TQString();
}

TQAny& TQAny::operator=(const TQAny& other) {
    if (this == &other) return *this;
    Value copy = other._value;
    if (_isOwned(other._typeCode)) copy.p = _copyOwned(other._typeCode, other._value.p);
    // Two TQAny can hold the very same object only through the raw forms;
    // the other one keeps it, so it is not destroyed here.
    if (_isOwned(_typeCode) && _value.p == other._value.p) _clearValue();
    _release();
    _typeCode = other._typeCode;
    _subType = other._subType;
    _value = copy;
    return *this;
}

void TQAny::replace(TypeCode code, void* value, short subType) {
    _release();
    _typeCode = code;
    _subType = subType;
    if (!value || code == tc_null) return;
    switch (code) {
        case tc_ushort: case tc_short: std::memcpy(&_value.us, value, sizeof(_value.us)); break;
        case tc_double: std::memcpy(&_value.d, value, sizeof(_value.d)); break;
        case tc_char: std::memcpy(&_value.c, value, sizeof(_value.c)); break;
        case tc_ulong: case tc_long: std::memcpy(&_value.ul, value, sizeof(_value.ul)); break;
        case tc_boolean: std::memcpy(&_value.i, value, sizeof(_value.i)); break;
        case tc_float: std::memcpy(&_value.f, value, sizeof(_value.f)); break;
        case tc_typecode: std::memcpy(&_value.tc, value, sizeof(_value.tc)); break;
        default: _value.p = value; break;
    }
}

// --- queries --------------------------------------------------------------

int TQAny::isNull() const { return _typeCode == tc_null; }

void TQAny::setNull() { _release(); }

short TQAny::getSubType() const { return _subType; }

void TQAny::setSubType(short subType) { _subType = subType; }

// --- conversions ----------------------------------------------------------

TQAny::operator short() const {
    if (_typeCode != tc_short && _typeCode != tc_ushort)
        vloRaiseCore<TQException>(418, "TQAny::operator short", " tc_short");
    return _value.s;
}

TQAny::operator unsigned short() const {
    if (_typeCode != tc_ushort && _typeCode != tc_short)
        vloRaiseCore<TQException>(418, "TQAny::operator unsigned short", " tc_ushort");
    return _value.us;
}

TQAny::operator long() const {
    switch (_typeCode) {
        case tc_long: return _value.l;
        case tc_ulong: return static_cast<long>(_value.ul);
        case tc_short: return _value.s;
        case tc_ushort: return _value.us;
        default: vloRaiseCore<TQException>(418, "TQAny::operator long", " tc_long");
    }
}

TQAny::operator unsigned long() const {
    switch (_typeCode) {
        case tc_ulong: return _value.ul;
        case tc_long: return static_cast<unsigned long>(_value.l);
        // A short widens to 32 bits with its sign: -1 reads as 4294967295.
        case tc_short: return static_cast<uint32_t>(static_cast<int32_t>(_value.s));
        case tc_ushort: return _value.us;
        default: vloRaiseCore<TQException>(418, "TQAny::operator unsigned long", " tc_ulong");
    }
}

// A conversion that reads one kind of value: any other kind raises 418
// naming the operator and the kind it expects.
#define VLO_CHECKED_CONVERSION(Type, code, expected, value)                                       \
    TQAny::operator Type() const {                                                                 \
        if (_typeCode != code) vloRaiseCore<TQException>(418, "TQAny::operator " #Type, expected); \
        return value;                                                                              \
    }
// The kinds held behind the value's pointer, copied out; no object reads as
// the type's empty value.
#define VLO_OWNED_CONVERSION(Type, code, expected) \
    VLO_CHECKED_CONVERSION(Type, code, expected, _value.p ? *static_cast<const Type*>(_value.p) : Type())

VLO_CHECKED_CONVERSION(double, tc_double, " tc_double", _value.d)
VLO_CHECKED_CONVERSION(float, tc_float, " tc_float", _value.f)
VLO_CHECKED_CONVERSION(int, tc_boolean, " tc_boolean", _value.i)
VLO_CHECKED_CONVERSION(TypeCode, tc_typecode, " tc_typecode", _value.tc)
VLO_OWNED_CONVERSION(TQString, tc_string, " tc_string")
VLO_OWNED_CONVERSION(TQDecimal, tc_decimal, " tc_decimal")
VLO_OWNED_CONVERSION(TQNVPair, tc_nvpair, " tc_nvpair")
VLO_OWNED_CONVERSION(TQDate, tc_date, " tc_date")
VLO_OWNED_CONVERSION(TQTime, tc_time, " tc_time")
VLO_OWNED_CONVERSION(TQTimestamp, tc_timestamp, " tc_timestamp")
VLO_OWNED_CONVERSION(TQByteArray, tc_bytearray, " tc_bytearray")
VLO_CHECKED_CONVERSION(tqDataObjectBase*, tc_dobase, " tc_dobase", static_cast<tqDataObjectBase*>(_value.p))
VLO_CHECKED_CONVERSION(tqCollection*, tc_collection, " tc_collection", static_cast<tqCollection*>(_value.p))
VLO_CHECKED_CONVERSION(void*, tc_voidptr, " tc_voidptr", _value.p)
#undef VLO_OWNED_CONVERSION
#undef VLO_CHECKED_CONVERSION

// --- equality and text ----------------------------------------------------

namespace {

template <class T>
int _sameContent(const void* a, const void* b) {
    if (!a || !b) return !a && !b;
    return *static_cast<const T*>(a) == *static_cast<const T*>(b) ? 1 : 0;
}

}  // namespace

int TQAny::operator==(const TQAny& other) const {
    if (this == &other) return 1;
    if (_typeCode != other._typeCode) return 0;
    switch (_typeCode) {
        case tc_null: return 1;
        case tc_ushort: case tc_short: return _value.us == other._value.us;
        case tc_double: return _value.d == other._value.d;
        case tc_float: return _value.f == other._value.f;
        case tc_char: return _value.c == other._value.c;
        case tc_boolean: return _value.i == other._value.i;
        case tc_typecode: return _value.tc == other._value.tc;
        case tc_string: return _sameContent<TQString>(_value.p, other._value.p);
        case tc_decimal: return _sameContent<TQDecimal>(_value.p, other._value.p);
        case tc_date: return _sameContent<TQDate>(_value.p, other._value.p);
        case tc_time: return _sameContent<TQTime>(_value.p, other._value.p);
        case tc_timestamp: return _sameContent<TQTimestamp>(_value.p, other._value.p);
        case tc_bytearray: return _sameContent<TQByteArray>(_value.p, other._value.p);
        default:
            // Pairs, collections and data objects by identity; longs, raw
            // words and untyped pointers by their whole value.
            return _value.ul == other._value.ul;
    }
}

int TQAny::operator!=(const TQAny& other) const { return !(*this == other); }

TQString TQAny::toString() const {
    switch (_typeCode) {
        case tc_null: return TQString("NULL");
        case tc_ushort: return TQString(_value.us);
        case tc_short: return TQString(_value.s);
        case tc_ulong: return TQString(_value.ul);
        case tc_long: return TQString(_value.l);
        case tc_boolean: return TQString(_value.i);
        case tc_typecode: return TQString(static_cast<int>(_value.tc));
        case tc_double: return TQString(_value.d);
        case tc_float: return TQString(static_cast<double>(_value.f));
        case tc_char: return TQString(_value.c);
        default: break;
    }
    if (!_value.p) return TQString("NULL");
    switch (_typeCode) {
        case tc_string: return *static_cast<const TQString*>(_value.p);
        case tc_decimal: return static_cast<const TQDecimal*>(_value.p)->toString();
        case tc_date: return static_cast<const TQDate*>(_value.p)->asString(nullptr);
        case tc_time: return static_cast<const TQTime*>(_value.p)->asString(nullptr);
        case tc_timestamp: return static_cast<const TQTimestamp*>(_value.p)->asString(nullptr);
        case tc_bytearray: return static_cast<const TQByteArray*>(_value.p)->asString();
        case tc_nvpair: return _address("(TQNVPair*)", _value.p);
        case tc_collection: return _address("(tqCollection*)", _value.p);
        case tc_dobase: return _address("(tqDataObjectBase*)", _value.p);
        default: return _address("(void*)", _value.p);
    }
}

std::ostream& operator<<(std::ostream& out, const TQAny& any) {
    const TQAny::Value& v = any._value;
    switch (any._typeCode) {
        case TQAny::tc_null: return out << "NULL";
        case TQAny::tc_ushort: return out << v.us;
        case TQAny::tc_short: return out << v.s;
        case TQAny::tc_ulong: return out << v.ul;
        case TQAny::tc_long: return out << v.l;
        case TQAny::tc_boolean: return out << v.i;
        case TQAny::tc_typecode: return out << static_cast<int>(v.tc);
        case TQAny::tc_double: return out << v.d;
        case TQAny::tc_float: return out << v.f;
        case TQAny::tc_char: return out << v.c;
        default: break;
    }
    if (!v.p) return out << "NULL";
    const long address = static_cast<long>(reinterpret_cast<intptr_t>(v.p));
    switch (any._typeCode) {
        case TQAny::tc_string: return out << *static_cast<const TQString*>(v.p);
        case TQAny::tc_decimal: return out << *static_cast<const TQDecimal*>(v.p);
        case TQAny::tc_date: return out << *static_cast<const TQDate*>(v.p);
        case TQAny::tc_time: return out << *static_cast<const TQTime*>(v.p);
        case TQAny::tc_timestamp: return out << *static_cast<const TQTimestamp*>(v.p);
        case TQAny::tc_bytearray: return out << *static_cast<const TQByteArray*>(v.p);
        case TQAny::tc_nvpair: return out << "(TQNVPair*)" << address;
        case TQAny::tc_collection: return out << "(tqCollection*)" << address;
        case TQAny::tc_dobase: return out << "(tqDataObjectBase*)" << address;
        default: return out << "(void*)" << address;
    }
}
