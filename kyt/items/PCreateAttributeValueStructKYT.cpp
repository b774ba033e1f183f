#include "PCreateAttributeValueStructKYT.h"

#include <cstdio>

#include "KYTParmBlock.h"
#include "PClsEnvKYT.h"
#include "PLogManagerKYT.h"
#include "PParmElementsKYT.h"
#include "PSpParmKYT.h"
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

[[noreturn]] void raiseUsage(int message, const TQLogMessageInserts& inserts, const char* function,
                             unsigned long line) {
    TQUsageError e(PClsEnvKYT::gantryMsg(message), static_cast<unsigned long>(message),
                   static_cast<TQExceptionBase::TQSeverity>(1), 0, "", inserts);
    vloPrepareThrow(e, PThrowSite{function, line});
    throw e;
}

}  // namespace

PCreateAttributeValueStructKYT::PCreateAttributeValueStructKYT(TQAttrDefKYT* def, TQDDO* ddo, TQString context)
    : _context(context) {
    _fillFromDefinition(def);
    if (ddo != nullptr) {
        const unsigned short id = ddo->dataId(static_cast<const char*>(_attributeName));
        _value = ddo->getData(id);
        _valueType = static_cast<short>(static_cast<unsigned short>(ddo->getDataPropertyByName(id, "type")));
    }
}

PCreateAttributeValueStructKYT::PCreateAttributeValueStructKYT(TQAttrDefKYT* def, TQAny value, short valueType) {
    _fillFromDefinition(def);
    _value = value;
    _valueType = valueType;
}

PCreateAttributeValueStructKYT::~PCreateAttributeValueStructKYT() {
    delete _def;
}

void PCreateAttributeValueStructKYT::_fillFromDefinition(TQAttrDefKYT* def) {
    _def = new TQAttrDefKYT(*def);
    _attributeId = _def->getGroupMemberId();
    _compositeAttributeId = _def->getGroupId();
    _attributeName = _def->getName();
    _attributeType = static_cast<short>(_def->getType());
}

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

void PCreateAttributeValueStructKYT::addAttributesToSPParms(PSpParmKYT* parm) {
    const bool null = _value.isNull() != 0;
    switch (_valueType) {
        case 1:
        case 2:
            if (null)
                _setDataToIntegerType(parm, _textSqlType());
            else
                _setDataToStringType(parm);
            return;
        case 3: null ? _setDataToIntegerType(parm, kSmallInt) : _setDataToShortType(parm); return;
        case 4: null ? _setDataToIntegerType(parm, kInteger) : _setDataToIntegerType(parm); return;
        case 6: null ? _setDataToIntegerType(parm, kDecimal) : _setDataToDecimalType(parm); return;
        case 7: null ? _setDataToIntegerType(parm, kDate) : _setDataToDateType(parm); return;
        case 8: null ? _setDataToIntegerType(parm, kTime) : _setDataToTimeType(parm); return;
        case 9: null ? _setDataToIntegerType(parm, kTimestamp) : _setDataToTimeStampType(parm); return;
        case 10: null ? _setDataToIntegerType(parm, kDouble) : _setDataToDoubleType(parm); return;
        case 11:
            // An empty binary value goes out as zero bytes, not as NULL.
            if (null) _value = TQByteArray();
            _setDataToBinaryType(parm);
            return;
        default: _throwAnException();
    }
}

void PCreateAttributeValueStructKYT::_addAttributeToSpParms(PSpParmKYT* parm, long length, short sqlType) {
    parm->store(kAttributeId, _attributeId);
    parm->store(kCompositeAttrId, _compositeAttributeId);
    parm->store(kAttributeLength, length);
    parm->store(kAttributeType, sqlType);
}

void PCreateAttributeValueStructKYT::_addAttributeToSpParms(PSpParmKYT* parm, const TQString& text, short sqlType) {
    const long length = static_cast<long>(text.length());
    _addAttributeToSpParms(parm, length, sqlType);
    parm->store(kAttributeValue, static_cast<const char*>(text), length);
}

void PCreateAttributeValueStructKYT::_addAttributeToSpParms(PSpParmKYT* parm, const char* bytes, long length,
                                                            short sqlType) {
    _addAttributeToSpParms(parm, length, sqlType);
    parm->store(kAttributeValue, bytes, length, static_cast<short>(KYTPARM_BYTES));
}

void PCreateAttributeValueStructKYT::_setDataToShortType(PSpParmKYT* parm) {
    short value = 0;
    try {
        value = static_cast<short>(_value);
    } catch (...) {
        _throwDataTypeMismatchException("cpp.short", _value);
    }
    if (_doMinMaxCheck) _checkMinMax(TQAny(value), _def, 3);
    _addAttributeToSpParms(parm, 0L, kSmallInt);
    parm->store(kAttributeValue, value);
}

void PCreateAttributeValueStructKYT::_setDataToIntegerType(PSpParmKYT* parm) {
    long value = 0;
    try {
        value = static_cast<long>(_value);
    } catch (...) {
        _throwDataTypeMismatchException("cpp.long", _value);
    }
    if (_doMinMaxCheck) _checkMinMax(TQAny(value), _def, 4);
    _addAttributeToSpParms(parm, 0L, kInteger);
    parm->store(kAttributeValue, value);
}

void PCreateAttributeValueStructKYT::_setDataToIntegerType(PSpParmKYT* parm, short sqlType) {
    _addAttributeToSpParms(parm, -1L, sqlType);
}

void PCreateAttributeValueStructKYT::_setDataToDecimalType(PSpParmKYT* parm) {
    double value = 0;
    try {
        value = static_cast<TQDecimal>(_value).toDouble();
    } catch (...) {
        _throwDataTypeMismatchException("cpp.TQDecimal", _value);
    }
    _addAttributeToSpParms(parm, 0L, kDecimal);
    parm->store(kAttributeValue, value);
}

void PCreateAttributeValueStructKYT::_setDataToDoubleType(PSpParmKYT* parm) {
    double value = 0;
    try {
        value = static_cast<double>(_value);
    } catch (...) {
        _throwDataTypeMismatchException("cpp.double", _value);
    }
    _addAttributeToSpParms(parm, 0L, kDouble);
    parm->store(kAttributeValue, value);
}

void PCreateAttributeValueStructKYT::_setDataToDateType(PSpParmKYT* parm) {
    TQString text;
    try {
        text = _value.toString();
    } catch (...) {
        _throwDataTypeMismatchException("cpp.TQDate", _value);
    }
    _addAttributeToSpParms(parm, text, kDate);
}

void PCreateAttributeValueStructKYT::_setDataToTimeType(PSpParmKYT* parm) {
    TQString text;
    try {
        text = _value.toString();
    } catch (...) {
        _throwDataTypeMismatchException("cpp.TQTime", _value);
    }
    _addAttributeToSpParms(parm, text, kTime);
}

void PCreateAttributeValueStructKYT::_setDataToTimeStampType(PSpParmKYT* parm) {
    TQString text;
    try {
        text = _value.toString();
    } catch (...) {
        _throwDataTypeMismatchException("cpp.TQTimestamp", _value);
    }
    _addAttributeToSpParms(parm, text, kTimestamp);
}

void PCreateAttributeValueStructKYT::_setDataToBinaryType(PSpParmKYT* parm) {
    TQByteArray bytes;
    try {
        bytes = static_cast<TQByteArray>(_value);
    } catch (...) {
        _throwDataTypeMismatchException("cpp.TQByteArray", _value);
    }
    const long size = _def->getSize();
    if (bytes.length() > size) _throwSizeOutOfBoundsException(_attributeName, bytes.length(), size);
    _addAttributeToSpParms(parm, bytes.getData(), bytes.length(), kBlob);
}

void PCreateAttributeValueStructKYT::_setDataToStringType(PSpParmKYT* parm) {
    TQString text;
    try {
        text = _value.toString();
    } catch (...) {
        _throwDataTypeMismatchException("cpp.string", _value);
    }
    if (_doMinMaxCheck) _checkMinMax(_value, _def, 1);
    _addAttributeToSpParms(parm, text, _textSqlType());
}

// The text types are told apart by the attribute's own type, not the value's.
short PCreateAttributeValueStructKYT::_textSqlType() {
    switch (_attributeType) {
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
        // Only a text or a char has a length; any other kind fails in the conversion.
        const TQString text = value.typeCode() == TQAny::tc_char ? value.toString() : static_cast<TQString>(value);
        measured = static_cast<long>(text.length());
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
    TQLogMessageInserts inserts;
    inserts.insert(def->getName());
    inserts.insert(number(measured));
    inserts.insert(number(bound));
    raiseUsage(message, inserts, "PCreateAttributeValueStructKYT::_checkMinMax", __LINE__);
}

void PCreateAttributeValueStructKYT::_throwAnException() {
    vloRaiseCore<TQUsageError>(395, "PCreateAttributeValueStructKYT::addAttributesToSPParms");
}

void PCreateAttributeValueStructKYT::_throwSizeOutOfBoundsException(const TQString& name, long length, long size) {
    TQLogMessageInserts inserts;
    inserts.insert(name);
    inserts.insert(number(length));
    inserts.insert(number(size));
    raiseUsage(5237, inserts, "PCreateAttributeValueStructKYT::_setDataToBinaryType", __LINE__);
}

void PCreateAttributeValueStructKYT::_throwDataTypeMismatchException(const char* expected, const TQAny& value) {
    TQLogMessageInserts inserts;
    inserts.insert(_attributeName);
    inserts.insert(_context);
    inserts.insert(getTypeCode(value));
    inserts.insert(expected);
    raiseUsage(5065, inserts, "PCreateAttributeValueStructKYT::addAttributesToSPParms", __LINE__);
}
