#include "PCreateAttributeValueStructKYT.h"

#include <cstdio>
#include <memory>
#include <type_traits>

#include "KYTParmBlock.h"
#include "PClsEnvKYT.h"
#include "PKeptRooms.h"
#include "PLogManagerKYT.h"
#include "PParmElementsKYT.h"
#include "PRaiseKYT.h"
#include "PSpParmKYT.h"
#include "PSpParmRunKYT.h"
#include "PThrow.h"
#include "TQByteArray.h"
#include "TQAttrDefKYT.h"
#include "TQDDO.h"
#include "TQDecimal.h"
#include "TQException.h"
#include "TQLogMessageInserts.h"

namespace {

using namespace parmelement;

TQString number(long value) {
    char text[24];
    std::snprintf(text, sizeof text, "%ld", value);
    return TQString(text);
}

using KeptValues = PKeptRooms<sizeof(PCreateAttributeValueStructKYT), 64>;

}  // namespace

VLO_KEPT_ROOMS_DEFINE(PCreateAttributeValueStructKYT, KeptValues)

PCreateAttributeValueStructKYT::PCreateAttributeValueStructKYT(TQAttrDefKYT* def, TQDDO* ddo, TQString context)
    : _context(context) {
    _fillFromDefinition(def);
    if (ddo != nullptr) {
        const unsigned short id = ddo->dataId(static_cast<const char*>(_attributeName()));
        _value = ddo->getData(id);
        _valueType = static_cast<short>(static_cast<unsigned short>(ddo->getDataPropertyByName(id, "type")));
    }
}

PCreateAttributeValueStructKYT::PCreateAttributeValueStructKYT(TQAttrDefKYT* def, TQAny value, short valueType) {
    _fillFromDefinition(def);
    _value.swap(value);  // the caller's copy, not copied again
    _valueType = valueType;
}

PCreateAttributeValueStructKYT::PCreateAttributeValueStructKYT(TQAttrDefKYT* def, TQAny value, short valueType,
                                                               Definition) {
    _fillFromDefinition(def, false);
    _ownsDef = false;
    _value.swap(value);  // the caller's copy, not copied again
    _valueType = valueType;
}

PCreateAttributeValueStructKYT::PCreateAttributeValueStructKYT(TQAttrDefKYT* def, const TQAny& value, short valueType,
                                                               Held)
    : _valueType(valueType), _borrowed(&value), _def(def), _ownsDef(false) {
    _attributeId = def->getGroupMemberId();
    _compositeAttributeId = def->getGroupId();
    _attributeType = static_cast<short>(def->getType());
}

PCreateAttributeValueStructKYT::PCreateAttributeValueStructKYT(const TQAttrDefKYT& def, long groupId, TQAny value,
                                                               short valueType) {
    auto own = std::make_unique<TQAttrDefKYT>(def);
    own->setGroupId(groupId);
    _fillFromDefinition(own.release(), false);
    _value.swap(value);  // the caller's copy, not copied again
    _valueType = valueType;
}

PCreateAttributeValueStructKYT::PCreateAttributeValueStructKYT(TQAttrDefKYT* def, std::unique_ptr<TQAttrDefKYT> owned,
                                                               long groupId, TQAny value, short valueType)
    : _valueType(valueType), _def(def), _ownsDef(owned != nullptr) {
    _attributeId = def->getGroupMemberId();
    _compositeAttributeId = groupId;
    _attributeType = static_cast<short>(def->getType());
    _value.swap(value);  // the caller's copy, not copied again
    owned.release();
}

PCreateAttributeValueStructKYT::~PCreateAttributeValueStructKYT() {
    if (_ownsDef) delete _def;
}

void PCreateAttributeValueStructKYT::_fillFromDefinition(TQAttrDefKYT* def, bool copy) {
    _def = copy ? new TQAttrDefKYT(*def) : def;
    _attributeId = _def->getGroupMemberId();
    _compositeAttributeId = _def->getGroupId();
    _attributeType = static_cast<short>(_def->getType());
}

TQString PCreateAttributeValueStructKYT::_attributeName() const { return _def->getName(); }

TQString PCreateAttributeValueStructKYT::getTypeCode(TQAny value) {
    static const char* const names[] = {"typeNull",      "typeUShort",  "typeShort",  "typeULong",
                                        "typeLong",      "typeDouble",  "typeBoolean", "typeChar",
                                        "typeString",    "typeDecimal", nullptr,       "typeDate",
                                        "typeTime",      "typeTimestamp", "typeObjRef", "typeCollection",
                                        "typeDataObjectBase", "typeVoidPointer", "typeByteArray", "typeFloat"};
    const int code = static_cast<int>(value.typeCode());
    if (code < 0 || code >= static_cast<int>(sizeof names / sizeof names[0]) || names[code] == nullptr)
        return TQString("unknown");
    return TQString(names[code]);
}

// Assigns the value as read by `read` to `into`; a value of another kind
// raises the mismatch with `expected`, the kind the attribute takes.
template <class T, class Read>
void PCreateAttributeValueStructKYT::_read(const Out& out, T& into, const char* expected, Read read) {
    try {
        // A text is set in place: its assignment would hand back a copy of
        // it, made and freed for nothing.
        if constexpr (std::is_same_v<T, TQString>) {
            const TQString text = read();
            into.SetString(text.GetString(), text.GetLength());
        } else {
            into = read();
        }
    } catch (...) {
        _throwDataTypeMismatchException(out, expected, out.value);
    }
}

// A whole number (a short of value type 3, a long of 4), checked against the
// attribute's bounds.
template <class T>
void PCreateAttributeValueStructKYT::_setDataToWholeType(PSpParmKYT* parm, const Out& out, const char* expected,
                                                         short sqlType) {
    T value = 0;
    _read(out, value, expected, [&] { return static_cast<T>(out.value); });
    if (out.check) _checkMinMax(TQAny(value), out.def, out.valueType);
    using Run = PSpParmRunKYT;
    const auto whole = [&] {
        if constexpr (std::is_same_v<T, short>) return Run::asShort(kAttributeValue, value);
        else return Run::asLong(kAttributeValue, static_cast<long>(value));
    }();
    Run::store(*parm, Run::asLong(kAttributeId, out.attributeId), Run::asLong(kCompositeAttrId, out.compositeId),
               Run::asLong(kAttributeLength, 0L), Run::asShort(kAttributeType, sqlType), whole);
}

void PCreateAttributeValueStructKYT::addAttributesToSPParms(PSpParmKYT* parm) {
    // An empty binary value goes out as zero bytes, not as NULL.
    if (_valueType == 11 && _held().isNull() != 0) {
        _value = TQByteArray();
        _borrowed = nullptr;
    }
    _write(parm, Out{_def, _held(), _attributeId, _compositeAttributeId, _attributeType, _valueType,
                     _doMinMaxCheck != 0, &_context});
}

void PCreateAttributeValueStructKYT::writeValue(PSpParmKYT* parm, TQAttrDefKYT* def, long groupId, const TQAny& value,
                                                short valueType, bool check) {
    const long attributeId = def->getGroupMemberId();
    const short attributeType = static_cast<short>(def->getType());
    if (valueType == 11 && value.isNull() != 0) {
        const TQAny empty{TQByteArray()};
        _write(parm, Out{def, empty, attributeId, groupId, attributeType, valueType, check, nullptr});
        return;
    }
    _write(parm, Out{def, value, attributeId, groupId, attributeType, valueType, check, nullptr});
}

void PCreateAttributeValueStructKYT::_write(PSpParmKYT* parm, const Out& out) {
    const bool null = out.value.isNull() != 0;
    switch (out.valueType) {
        case 1:
        case 2:
            null ? _setDataToNull(parm, out, _textSqlType(out.attributeType)) : _setDataToStringType(parm, out);
            return;
        case 3:
            null ? _setDataToNull(parm, out, kSmallInt) : _setDataToWholeType<short>(parm, out, "cpp.short", kSmallInt);
            return;
        case 4:
            null ? _setDataToNull(parm, out, kInteger) : _setDataToWholeType<long>(parm, out, "cpp.long", kInteger);
            return;
        case 6: null ? _setDataToNull(parm, out, kDecimal) : _setDataToRealType(parm, out, true); return;
        case 7: null ? _setDataToNull(parm, out, kDate) : _setDataToTextType(parm, out, "cpp.TQDate", kDate); return;
        case 8: null ? _setDataToNull(parm, out, kTime) : _setDataToTextType(parm, out, "cpp.TQTime", kTime); return;
        case 9:
            null ? _setDataToNull(parm, out, kTimestamp)
                 : _setDataToTextType(parm, out, "cpp.TQTimestamp", kTimestamp);
            return;
        case 10: null ? _setDataToNull(parm, out, kDouble) : _setDataToRealType(parm, out, false); return;
        case 11: _setDataToBinaryType(parm, out); return;
        default: _throwAnException();
    }
}

void PCreateAttributeValueStructKYT::_addAttributeToSpParms(PSpParmKYT* parm, const Out& out, long length,
                                                            short sqlType) {
    using Run = PSpParmRunKYT;
    Run::store(*parm, Run::asLong(kAttributeId, out.attributeId), Run::asLong(kCompositeAttrId, out.compositeId),
               Run::asLong(kAttributeLength, length), Run::asShort(kAttributeType, sqlType));
}

void PCreateAttributeValueStructKYT::_addAttributeToSpParms(PSpParmKYT* parm, const Out& out, const TQString& text,
                                                            short sqlType) {
    // The text in the same run as the group's header.
    const long length = static_cast<long>(text.length());
    using Run = PSpParmRunKYT;
    Run::store(*parm, Run::asLong(kAttributeId, out.attributeId), Run::asLong(kCompositeAttrId, out.compositeId),
               Run::asLong(kAttributeLength, length), Run::asShort(kAttributeType, sqlType),
               Run::asText(kAttributeValue, static_cast<const char*>(text), length));
}

void PCreateAttributeValueStructKYT::_addAttributeToSpParms(PSpParmKYT* parm, const Out& out, const char* bytes,
                                                            long length, short sqlType) {
    _addAttributeToSpParms(parm, out, length, sqlType);
    parm->store(kAttributeValue, bytes, length, static_cast<short>(KYTPARM_BYTES));
}

void PCreateAttributeValueStructKYT::_setDataToNull(PSpParmKYT* parm, const Out& out, short sqlType) {
    _addAttributeToSpParms(parm, out, -1L, sqlType);
}

// A decimal or a double; both go out as a double.
void PCreateAttributeValueStructKYT::_setDataToRealType(PSpParmKYT* parm, const Out& out, bool decimal) {
    double value = 0;
    const TQAny& held = out.value;
    // A decimal held is read where it is, not copied first.
    if (decimal && held.typeCode() == TQAny::tc_decimal && held.value() != nullptr)
        _read(out, value, "cpp.TQDecimal", [&] { return static_cast<const TQDecimal*>(held.value())->toDouble(); });
    else if (decimal)
        _read(out, value, "cpp.TQDecimal", [&] { return static_cast<TQDecimal>(held).toDouble(); });
    else
        _read(out, value, "cpp.double", [&] { return static_cast<double>(held); });
    _addAttributeToSpParms(parm, out, 0L, decimal ? kDecimal : kDouble);
    parm->store(kAttributeValue, value);
}

// A date, time or timestamp goes out as its text.
void PCreateAttributeValueStructKYT::_setDataToTextType(PSpParmKYT* parm, const Out& out, const char* expected,
                                                        short sqlType) {
    // A value held as a text already (a part's time stamps come so) is
    // written from where it is: its text is a copy of it.
    const TQAny& held = out.value;
    if (held.typeCode() == TQAny::tc_string && held.value() != nullptr) {
        _addAttributeToSpParms(parm, out, *static_cast<const TQString*>(held.value()), sqlType);
        return;
    }
    // The text the value gives is the one written: set into a text of its
    // own it was copied once more, made and freed for every date sent.
    const TQString text = [&]() -> TQString {
        try {
            return held.toString();
        } catch (...) {
            _throwDataTypeMismatchException(out, expected, held);
        }
    }();
    _addAttributeToSpParms(parm, out, text, sqlType);
}

void PCreateAttributeValueStructKYT::_throwAnException() {
    vloRaiseCore<TQUsageError>(395, {"PCreateAttributeValueStructKYT::addAttributesToSPParms"});
}

void PCreateAttributeValueStructKYT::_throwSizeOutOfBoundsException(const TQString& name, long length, long size) {
    vloRaiseKYT<TQUsageError>(5237, {"PCreateAttributeValueStructKYT::_setDataToBinaryType"}, nullptr,
                              insertsKYT({name, number(length), number(size)}), kListedSeverityKYT);
}

void PCreateAttributeValueStructKYT::_throwDataTypeMismatchException(const Out& out, const char* expected,
                                                                     const TQAny& value) {
    vloRaiseKYT<TQUsageError>(5065, {"PCreateAttributeValueStructKYT::addAttributesToSPParms"}, nullptr,
                              insertsKYT({out.def->getName(), out.context != nullptr ? *out.context : TQString(),
                                          getTypeCode(value), expected}),
                              kListedSeverityKYT);
}

void PCreateAttributeValueStructKYT::_setDataToBinaryType(PSpParmKYT* parm, const Out& out) {
    TQByteArray bytes;
    _read(out, bytes, "cpp.TQByteArray", [&] { return static_cast<TQByteArray>(out.value); });
    const long size = out.def->getSize();
    if (bytes.length() > size) _throwSizeOutOfBoundsException(out.def->getName(), bytes.length(), size);
    _addAttributeToSpParms(parm, out, bytes.getData(), bytes.length(), kBlob);
}

void PCreateAttributeValueStructKYT::_setDataToStringType(PSpParmKYT* parm, const Out& out) {
    const TQAny& held = out.value;
    // A string held is written from where it is; any other kind goes
    // through its text.
    const TQString* text = held.typeCode() == TQAny::tc_string ? static_cast<const TQString*>(held.value()) : nullptr;
    TQString made;
    if (text == nullptr) {
        _read(out, made, "cpp.string", [&] { return held.toString(); });
        text = &made;
    }
    if (out.check) _checkMinMax(held, out.def, 1);
    _addAttributeToSpParms(parm, out, *text, _textSqlType(out.attributeType));
}

// The text types are told apart by the attribute's own type, not the value's.
short PCreateAttributeValueStructKYT::_textSqlType(short attributeType) {
    switch (attributeType) {
        case 1: return kVarChar;
        case 2: return kChar;
        case 19: return kClob;
        case 119: return kLongVarChar;
        default: _throwAnException();
    }
}

void PCreateAttributeValueStructKYT::_checkMinMax(const TQAny& value, TQAttrDefKYT* def, int kind) {
    long min = def->getMin();
    long max = def->getMax();
    const long size = def->getSize();
    if (min <= 0 && max <= 0 && size <= 0) return;
    long measured = 0;
    int below = 0;
    int above = 0;
    if (kind == 1) {
        // Only a text or a char has a length; any other kind fails in the
        // conversion. A text held is measured where it is, not copied.
        if (value.typeCode() == TQAny::tc_string) {
            const auto* held = static_cast<const TQString*>(value.value());
            measured = held != nullptr ? static_cast<long>(held->length()) : 0;
        } else {
            const TQString text = value.typeCode() == TQAny::tc_char ? value.toString() : static_cast<TQString>(value);
            measured = static_cast<long>(text.length());
        }
        if (min <= 0 && max <= 0) max = size;
        below = 5390;
        above = 5389;
    } else if (kind == 3 || kind == 4) {
        measured = static_cast<long>(value);
        below = 5388;
        above = 5387;
    } else {
        return;
    }
    long bound = 0;
    int message = 0;
    if (measured < min) {
        message = below;
        bound = min;
    } else if (measured > max) {
        message = above;
        bound = max;
    } else {
        return;
    }
    vloRaiseKYT<TQUsageError>(message, {"PCreateAttributeValueStructKYT::_checkMinMax"}, nullptr,
                              insertsKYT({def->getName(), number(measured), number(bound)}), kListedSeverityKYT);
}
