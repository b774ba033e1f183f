#pragma once
#include <cstdint>
#include <iosfwd>

#include "TQString.h"
#include "vloexport.h"

class TQByteArray;
class TQDate;
class TQDecimal;
class TQNVPair;
class TQTime;
class TQTimestamp;
class tqCollection;
class tqDataObjectBase;

// The one variant value of the system: data items and properties, collection
// elements, options and query parameters. It holds one value of a fixed set
// of kinds, tagged by a type code, and converts back only to the plain type
// that code allows; any other conversion raises TQException 418.
//
// Strings, decimals, pairs, dates, times, timestamps and byte arrays are held
// as copies of their own; collections, data objects and untyped pointers are
// only referred to. Numbers are kept at their native width.
class VLO_EXPORT TQAny {
public:
    enum TypeCode : int32_t {
        tc_null = 0,
        tc_ushort = 1,
        tc_short = 2,
        tc_ulong = 3,
        tc_long = 4,
        tc_double = 5,
        tc_boolean = 6,  // every plain int, truth values included
        tc_char = 7,
        tc_string = 8,
        tc_decimal = 9,
        tc_nvpair = 10,
        tc_date = 11,
        tc_time = 12,
        tc_timestamp = 13,
        // 14 has no name: its eight value bytes are copied unchanged.
        tc_collection = 15,
        tc_dobase = 16,
        tc_voidptr = 17,
        tc_bytearray = 18,
        tc_float = 19,
        tc_typecode = 20
    };

    // Inline, with the destructor: every data item, property and value read
    // back makes and drops one.
    TQAny() : _typeCode(tc_null), _subType(0) { _value.p = nullptr; }
    TQAny(short value);
    TQAny(unsigned short value);
    TQAny(long value);
    TQAny(unsigned long value);
    TQAny(double value);
    TQAny(float value);
    TQAny(int value);
    TQAny(char value);
    TQAny(TypeCode value);
    TQAny(const TQString& value);
    TQAny(const TQDecimal& value);
    TQAny(const TQNVPair& value);
    TQAny(const TQDate& value);
    TQAny(const TQTime& value);
    TQAny(const TQTimestamp& value);
    TQAny(const TQByteArray& value);
    // Inline too: a cursor wraps each result object in one to add it to a
    // block of results.
    TQAny(tqDataObjectBase* value) : _typeCode(tc_dobase), _subType(0) { _value.p = value; }
    TQAny(tqCollection* value);
    TQAny(void* value);
    // A NUL-terminated text is not copied: it is held as an untyped pointer
    // (tc_voidptr), like any other address. Wrap it in a TQString to hold
    // the text.
    TQAny(const char* text);
    // Raw form: `value` goes into the value slot as it is. For an owned kind
    // the TQAny takes over the object it points to; for the number kinds the
    // pointer's bits are the number.
    TQAny(TypeCode code, void* value, short subType);
    // A number or a pointer is copied inline (a collection copies every
    // element it is given); a held object is copied apart.
    TQAny(const TQAny& other) : _typeCode(other._typeCode), _subType(other._subType) {
        if (_isOwned(_typeCode)) _copyHeld(other);
        else _value = other._value;
    }
    ~TQAny() {
        if (_isOwned(_typeCode)) _destroyOwned(_typeCode, _value.p);
    }

    // Each assignment releases the old value (and the sub-type) and stores
    // the new one; a value held by this TQAny itself is copied first.
    TQAny& operator=(const TQAny& other);
    TQAny& operator=(short value);
    TQAny& operator=(unsigned short value);
    TQAny& operator=(long value);
    TQAny& operator=(unsigned long value);
    TQAny& operator=(double value);
    TQAny& operator=(float value);
    TQAny& operator=(int value);
    TQAny& operator=(char value);
    TQAny& operator=(TypeCode value);
    TQAny& operator=(const TQString& value);
    TQAny& operator=(const TQDecimal& value);
    TQAny& operator=(const TQNVPair& value);
    TQAny& operator=(const TQDate& value);
    // What operator=(TQString(bytes, length)) does, with the new string made
    // from the bytes at once instead of copied from another: a cursor
    // stores a text of every row this way.
    void setString(const char* bytes, unsigned long length);
    TQAny& operator=(const TQTime& value);
    TQAny& operator=(const TQTimestamp& value);
    TQAny& operator=(const TQByteArray& value);
    TQAny& operator=(tqDataObjectBase* value);
    TQAny& operator=(tqCollection* value);
    TQAny& operator=(void* value);
    TQAny& operator=(const char* text);

    // Releases the old value and stores `code` and `subType`. A non-null
    // `value` is read through for the number kinds (an unsigned short or
    // short for 1 and 2, a double for 5, a char for 7, an unsigned long or
    // long for 3 and 4, a 32-bit int, float or type code for 6, 19 and 20)
    // and stored as it is for every other code, owned kinds taken over.
    void replace(TypeCode code, void* value, short subType);

    // Exchanges the two values as they are, held objects, codes and
    // sub-types included: a holder that has built a value hands it on
    // without a copy.
    void swap(TQAny& other) noexcept {
        const TypeCode code = _typeCode;
        const short subType = _subType;
        const Value value = _value;
        _typeCode = other._typeCode;
        _subType = other._subType;
        _value = other._value;
        other._typeCode = code;
        other._subType = subType;
        other._value = value;
    }

    // Inline: every reader of a value asks for its kind first.
    TypeCode typeCode() const { return _typeCode; }
    // The value slot read as a pointer: the held object (still owned by the
    // TQAny) or, for the integer kinds, the number.
    void* value() const { return _value.p; }
    int isNull() const;
    void setNull();
    short getSubType() const;
    void setSubType(short subType);

    operator short() const;
    operator unsigned short() const;
    operator long() const;
    operator unsigned long() const;
    operator double() const;
    operator float() const;
    operator int() const;
    operator TypeCode() const;
    operator TQString() const;
    // A matching code without an object (possible only through the raw
    // forms) gives a default-constructed value.
    operator TQDecimal() const;
    operator TQNVPair() const;
    operator TQDate() const;
    operator TQTime() const;
    operator TQTimestamp() const;
    operator TQByteArray() const;
    operator tqDataObjectBase*() const;
    operator tqCollection*() const;
    operator void*() const;

    // Same code and same value; no widening, the sub-type is not compared.
    // Pairs, collections and data objects compare by identity.
    int operator==(const TQAny& other) const;
    int operator!=(const TQAny& other) const;

    TQString toString() const;

private:
    union Value {
        unsigned short us;
        short s;
        unsigned long ul;
        long l;
        double d;
        float f;
        int i;
        char c;
        TypeCode tc;
        void* p;
        unsigned char bytes[8];
    };

    // Strings, decimals, pairs, dates, times, timestamps and byte arrays.
    static bool _isOwned(TypeCode code) {
        constexpr uint32_t owned = 1u << tc_string | 1u << tc_decimal | 1u << tc_nvpair | 1u << tc_date |
                                   1u << tc_time | 1u << tc_timestamp | 1u << tc_bytearray;
        return static_cast<uint32_t>(code) < 32 && (owned >> static_cast<uint32_t>(code) & 1u) != 0;
    }
    static void* _copyOwned(TypeCode code, const void* object);
    static void _destroyOwned(TypeCode code, void* object);
    // The copy constructor's part for an owned kind.
    void _copyHeld(const TQAny& other);
    void _clearValue();
    void _release();
    void _setPlain(TypeCode code, const Value& value);
    void _setOwned(TypeCode code, void* copy);

    TypeCode _typeCode;
    short _subType;
    Value _value;

    friend VLO_EXPORT std::ostream& operator<<(std::ostream& out, const TQAny& any);
    // Its adding of an element tells a plain copy apart without a call.
    friend class TQSequentialCollection;
};

VLO_EXPORT std::ostream& operator<<(std::ostream& out, const TQAny& any);
