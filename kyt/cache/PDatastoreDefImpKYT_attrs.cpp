// Attribute definitions on the library server: KYTGETATTRTYPE lists them,
// KYTDEFINEATTRIBUTE adds, updates and deletes one after the client-side
// checks, which all run before any transaction is opened.
#include <cstdint>
#include <cstring>

#include "PCacheCallKYT.h"
#include "PClsEnvKYT.h"
#include "PConnectHandleKYT.h"
#include "PDatastoreDefCacheKYT.h"
#include "PDatastoreDefImpKYT.h"
#include "PDefCollectionKYT.h"
#include "PDefSpCallKYT.h"
#include "PItemTypeRowsKYT.h"
#include "PRaiseKYT.h"
#include "PSessionKYT.h"
#include "TQAttrDefKYT.h"
#include "TQDatastoreDefKYT.h"
#include "TQNLSKeywordDefKYT.h"
#include "TQSequentialCollection.h"

namespace {

struct TypeCode {
    short attrType;
    short sqlType;
};
constexpr TypeCode kTypes[] = {{1, 448}, {2, 452}, {3, 500},  {4, 496},  {6, 484},  {7, 384},  {8, 388},
                               {9, 392}, {10, 480}, {14, 492}, {18, 404}, {19, 408}, {25, 412}};

constexpr const char* kSystemNames[] = {"ITEMID",        "COMPONENTID",   "VERSIONID",       "NUVREF",
                                        "INBOUNDLINK",   "LINKITEMREF",   "TARGETITEMREF",   "SOURCEITEMREF",
                                        "LINKTYPE",      "REFERENCER",    "ITEMTYPEID",      "COMPONENTTYPEID",
                                        "KYTCHKOUTUSER", "KYTCHKOUTTS"};

constexpr unsigned kLanguageField = 4;
constexpr unsigned kNameColumn = 33;
constexpr unsigned kDescriptionColumn = 255;
constexpr unsigned kNameParam = 16;
constexpr unsigned kDescriptionParam = 255;

const char* kDefine = "PDatastoreDefImpKYT::defineAttribute";

}  // namespace

void PAttrTypeInputsKYT::bind(PDefSpCallKYT& call, int columns, int moreColumns) {
    copyFitKYT(language, sizeof language, call.handle->getLanguageCode());
    call.statement->bindChar(10, language, sizeof language, KYT::PARAM_IN, nullptr);
    call.statement->bind(11, attrId, KYT::PARAM_INOUT, nullptr);
    call.statement->bind(12, groupId, KYT::PARAM_INOUT, nullptr);
    call.resultSet(13, columns);
    call.moreRows = std::make_unique<KYT::ResultSet>(moreColumns);
    call.statement->bind(14, *call.moreRows);
}

short PDatastoreDefImpKYT::mapSQLTypeToAttrType(short sqlType) {
    for (const TypeCode& t : kTypes)
        if (t.sqlType == sqlType) return t.attrType;
    return 0;
}

int PDatastoreDefImpKYT::isValidUserAttrName(const char* name) {
    for (const char* system : kSystemNames)
        if (_cache->isSameName(name, system)) return 0;
    return 1;
}

TQAttrDefKYT* PDatastoreDefImpKYT::_attrOf(long id, short sqlType, long length, long scale, long stringType,
                                           const char* name, const char* description) {
    auto* attr = new TQAttrDefKYT(_datastore);
    attr->setGroupMemberId(id);
    const short type = mapSQLTypeToAttrType(sqlType);
    attr->setType(type);
    if (type == 6) {
        attr->setPrecision(length);
        attr->setSize(length);
        attr->setScale(scale);
    } else if (type == 3 || type == 4) {
        attr->setMin(length);
        attr->setMax(scale);
    } else if (type == 1) {
        attr->setMax(length);
        attr->setSize(length);
        attr->setMin(scale);
        attr->setScale(scale);
    } else {
        attr->setSize(length);
        attr->setScale(scale);
    }
    attr->setStringType(stringType);
    attr->setName(name);
    attr->setDescription(description);
    return attr;
}

void PDatastoreDefImpKYT::listAttrsByCaller(TQAny& out, const char* name, short request, long id) {
    const char* const operation = "PDatastoreDefImpKYT::listAttrsByCaller";
    _trace("+ PDatastoreDefImpKYT::listAttrsByCaller()");
    out = TQAny();
    if (request < 1 || request > 4) {
        _trace("- PDatastoreDefImpKYT::listAttrsByCaller()");
        return;
    }
    PAttrTypeInputsKYT inputs{static_cast<int32_t>(id), 0};
    int32_t rowId = 0, length = 0, scale = 0, stringType = 0;
    short sqlType = 0;
    char rowName[kNameColumn];
    char rowDescription[kDescriptionColumn];
    TQSequentialCollection* list = nullptr;
    try {
        runDefSpKYT(
            _datastore, operation, "KYTGETATTRTYPE", 0,
            [&](PDefSpCallKYT& call) { inputs.bind(call, 7, 1); },
            [&](PDefSpCallKYT& call) {
                if (call.failed()) vloRaiseLSKYT<TQUsageError>(3827, operation, call.returnCode, call.state);
            },
            [&](PDefSpCallKYT& call) {
                KYT::ResultSet& rows = *call.rows;
                bindColumnsKYT(rows, rowId, sqlType, length, scale, stringType, rowName, rowDescription);
                if (request == 1 || request == 4) list = new TQSequentialCollection();
                auto next = [&] {
                    std::memset(rowName, 0, sizeof rowName);
                    std::memset(rowDescription, 0, sizeof rowDescription);
                    return rows.next();
                };
                while (next()) {
                    if (request == 4) {
                        TQAny text{TQString(rowName)};
                        list->addElement(text);
                        continue;
                    }
                    if (request == 2 && !_cache->isSameName(rowName, name != nullptr ? name : "")) continue;
                    TQAttrDefKYT* attr = _attrOf(rowId, sqlType, length, scale, stringType, rowName, rowDescription);
                    if (request == 1) {
                        PDefCollectionKYT::add<tqAttrDef>(list, attr);
                        continue;
                    }
                    out = TQAny(static_cast<void*>(static_cast<tqAttrDef*>(attr)));
                    break;
                }
            });
    } catch (...) {
        if (list != nullptr) {
            if (request == 1) PDefCollectionKYT::deleteAll<tqAttrDef>(list);
            else delete list;
        }
        if (!out.isNull()) delete static_cast<tqAttrDef*>(out.value());
        out = TQAny();
        throw;
    }
    if (list != nullptr) out = TQAny(static_cast<void*>(list));
}

void PDatastoreDefImpKYT::addAttr(TQAttrDefKYT* attr) {
    PCacheCallKYT::located("PDatastoreDefImpKYT::addAttr", [&] { defineAttribute(attr, 1); });
}

void PDatastoreDefImpKYT::delAttr(TQAttrDefKYT* attr) {
    PCacheCallKYT::located("PDatastoreDefImpKYT::delAttr", [&] { defineAttribute(attr, 3); });
}

void PDatastoreDefImpKYT::updateAttr(TQAttrDefKYT* attr) {
    PCacheCallKYT::located("PDatastoreDefImpKYT::updateAttr", [&] { defineAttribute(attr, 2); });
}

namespace {

// A failed definition of an attribute, raised by the server's return code.
void checkAttrCall(const PDefSpCallKYT& call, const TQString& name) {
    if (!call.failed()) return;
    if (call.returnCode == 7123) {
        const TQString text = PCoreStatics::coreMessage(303, (TQString(": ") + name).operator const char*()) + ";  " +
                              PClsEnvLS::gantryMsg(7123);
        vloRaise<TQUsageError>(text, 303, PThrowSite{kDefine}, PCoreStatics::emptyInserts(), call.returnCode,
                               call.state);
    }
    const int message = messageForKYT(call.returnCode,
                                      {{7010, 3611}, {7027, 3611}, {7103, 3637}, {7105, 3639}, {7106, 3640},
                                       {7107, 3641}, {7110, 3644}, {7111, 3645}, {7131, 3665}},
                                      3730);
    vloRaiseLSKYT<TQUsageError>(message, kDefine, call.returnCode, call.state, name);
}

}  // namespace

// The SQL type, length and scale the attribute is stored with; the
// attribute takes the size, bounds or precision its type implies. A type or
// width the database cannot hold is refused.
void PDatastoreDefImpKYT::_sqlShapeOfAttr(TQAttrDefKYT* attr, bool oracle, short& sqlType, long& lengthValue,
                                          long& scaleValue) {
    const TQString name = attr->getName();
    switch (attr->getType()) {
        case 9: sqlType = 392; attr->setSize(26); lengthValue = 26; break;
        case 1: {
            sqlType = 448;
            const long size = attr->getSize();
            long max = attr->getMax();
            if (max == 0 || (size != 0 && size != max)) max = size;
            attr->setMax(max);
            const long scale = attr->getScale();
            long min = attr->getMin();
            if (min == 0 || (scale != 0 && scale != min)) min = scale;
            attr->setMin(min);
            lengthValue = max;
            scaleValue = min;
            if (lengthValue == 0) {
                _trace("+ INVALID ATTRIBUTE LENGTH ");
                vloRaiseKYT<TQUsageError>(3971, kDefine, name);
            }
            if (oracle && lengthValue > 4000) vloRaiseKYT<TQUsageError>(3971, kDefine, name);
            break;
        }
        case 2:
            sqlType = 452;
            lengthValue = attr->getSize();
            attr->setMax(lengthValue);
            if (lengthValue > 254) vloRaiseKYT<TQUsageError>(3971, kDefine);
            break;
        case 6: {
            sqlType = 484;
            long precision = attr->getPrecision();
            if (precision == 0) precision = attr->getSize();
            if (precision < 5) precision = 5;
            attr->setPrecision(precision);
            lengthValue = precision;
            scaleValue = attr->getScale();
            if (lengthValue < scaleValue) vloRaiseKYT<TQUsageError>(4154, kDefine);
            break;
        }
        case 10: sqlType = 480; attr->setSize(8); lengthValue = 8; break;
        case 5: vloRaiseKYT<TQUsageError>(5120, kDefine);
        case 14: sqlType = 492; attr->setSize(8); lengthValue = 8; break;
        case 3:
        case 4: {
            sqlType = attr->getType() == 4 ? 496 : 500;
            lengthValue = attr->getMin();
            scaleValue = attr->getMax();
            if (scaleValue == 0) {
                scaleValue = attr->getScale();
                attr->setMax(scaleValue);
            }
            if (sqlType == 500) {
                if (lengthValue < -32768) vloRaiseKYT<TQUsageError>(3994, kDefine);
                if (scaleValue > 32767) vloRaiseKYT<TQUsageError>(3992, kDefine);
            }
            if (lengthValue > scaleValue) vloRaiseKYT<TQUsageError>(3996, kDefine);
            break;
        }
        case 8: sqlType = 388; attr->setSize(8); lengthValue = 8; break;
        case 7: sqlType = 384; attr->setSize(10); lengthValue = 10; break;
        case 18: sqlType = 404; lengthValue = attr->getSize(); break;
        case 19: sqlType = 408; lengthValue = attr->getSize(); break;
        case 25:
            sqlType = 412;
            lengthValue = attr->getSize();
            if (oracle) vloRaiseKYT<TQUsageError>(5121, kDefine, name);
            break;
        default: vloRaiseKYT<TQUsageError>(5121, kDefine, TQString(": ") + TQString(static_cast<long>(attr->getType())));
    }
}

void PDatastoreDefImpKYT::defineAttribute(TQAttrDefKYT* attr, short action) {
    _trace("+ PDatastoreDefImpKYT::defineAttribute()");
    if (attr == nullptr) throwUsageError(303, kDefine);
    TQDatastoreKYT* ds = connectedKYT(_datastore, kDefine);
    long id = attr->getGroupMemberId();
    const long userFlag = attr->getUserFlag();
    const TQString name = attr->getName();
    const bool oracle = sessionOfKYT(*ds).dbType() == 1;
    const TQString session = _sessionLanguage();

    if (!isValidUserAttrName(name)) vloRaiseKYT<TQUsageError>(3672, kDefine, name);
    if (oracle && _cache->isOracleKeyword(name)) vloRaiseKYT<TQUsageError>(4162, kDefine, TQString("(") + name + ")");
    switch (_cache->isValidName(name)) {
        case 1: vloRaiseKYT<TQUsageError>(4150, kDefine, name);
        case 2: vloRaiseKYT<TQUsageError>(3940, kDefine, name);
        case 3: vloRaiseKYT<TQUsageError>(4153, kDefine, name);
        default: break;
    }

    TQNLSKeywordDefKYT* keyword = attr->getNLSKeywordObject();
    TQString description = _sentDescription(attr, name, session);
    const TQString language3 = session.subString(1, 3);

    short sqlType = 0;
    long lengthValue = 0;
    long scaleValue = 0;
    _sqlShapeOfAttr(attr, oracle, sqlType, lengthValue, scaleValue);

    id = _sentId(id, action, 1, 3884, name, kDefine);
    if (action != 1 && id < 1000) {
        if (action == 3) vloRaiseKYT<TQUsageError>(3880, kDefine, name);
        if (_cache->isSameName(language3, "ENU")) {
            _trace("- PDatastoreDefImpKYT::defineAttribute()");
            return;
        }
    }

    short actionValue = action;
    int32_t idValue = static_cast<int32_t>(id);
    char language[kLanguageField];
    char nameValue[kNameParam];
    char descriptionValue[kDescriptionParam];
    short sqlTypeValue = sqlType;
    int32_t lengthParam = static_cast<int32_t>(lengthValue);
    int32_t scaleParam = static_cast<int32_t>(scaleValue);
    int32_t userFlagValue = static_cast<int32_t>(userFlag);
    copyFitKYT(language, kLanguageField, session);
    copyFitKYT(nameValue, kNameParam, name);   // a valid name has at most 15 characters
    copyFitKYT(descriptionValue, kDescriptionParam, description.subString(1, kDescriptionParam - 1));
    runDefSpKYT(
        _datastore, kDefine, "KYTDEFINEATTRIBUTE", 0,
        [&](PDefSpCallKYT& call) {
            checkConnected();
            call.statement->bind(10, actionValue, KYT::PARAM_IN, nullptr);
            call.statement->bind(11, idValue, KYT::PARAM_INOUT, nullptr);
            call.statement->bindChar(12, language, kLanguageField, KYT::PARAM_IN, nullptr);
            call.statement->bindVarchar(13, nameValue, kNameParam, KYT::PARAM_IN, nullptr);
            call.statement->bindVarchar(14, descriptionValue, kDescriptionParam, KYT::PARAM_IN, nullptr);
            call.statement->bind(15, sqlTypeValue, KYT::PARAM_IN, nullptr);
            call.statement->bind(16, lengthParam, KYT::PARAM_IN, nullptr);
            call.statement->bind(17, scaleParam, KYT::PARAM_IN, nullptr);
            call.statement->bind(18, userFlagValue, KYT::PARAM_IN, nullptr);
        },
        [&](PDefSpCallKYT& call) { checkAttrCall(call, name); },
        [&](PDefSpCallKYT&) {
            attr->setGroupMemberId(idValue);
            attr->setId(static_cast<short>(idValue));
        });

    _writeKeywordDescription(keyword, attr->isDescriptionChanged(), action, idValue);
    attr->setDescriptionChanged(false);
    _trace("- PDatastoreDefImpKYT::defineAttribute()");
}
