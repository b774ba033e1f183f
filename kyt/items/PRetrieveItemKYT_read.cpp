// Reading the result sets of a get-item call into DDOs: the column table,
// the rows of root and child components, system columns, reference groups
// and the resource attributes of content objects.
#include <charconv>
#include <cmath>
#include <cstring>
#include <memory>
#include <set>
#include <string_view>

#include "KYTDateTime.h"
#include "KYTResultSet.h"
#include "KYTStatement.h"
#include "PClsEnvKYT.h"
#include "PConnectHandleKYT.h"
#include "PHeldDefKYT.h"
#include "PLogManagerKYT.h"
#include "PRaiseKYT.h"
#include "PResourceMetaKYT.h"
#include "PRetrieveCastsKYT.h"
#include "PRetrieveItemKYT.h"
#include "PSessionKYT.h"
#include "PThrow.h"
#include "PUtilCRUDKYT.h"
#include "PVector.h"
#include "TQAttrDefKYT.h"
#include "TQByteArray.h"
#include "TQChildCollection.h"
#include "TQComponentTypeViewDefKYT.h"
#include "TQDDO.h"
#include "TQDatastoreDefKYT.h"
#include "TQDate.h"
#include "TQDecimal.h"
#include "TQHandle.h"
#include "TQItemTypeDefKYT.h"
#include "TQItemTypeViewDefKYT.h"
#include "TQLobKYT.h"
#include "TQNVPair.h"
#include "TQPidKYT.h"
#include "TQRMInfoKYT.h"
#include "TQReplicaInfoKYT.h"
#include "TQTime.h"
#include "TQXDOClassificationDefKYT.h"
#include "tqCollection.h"
#include "tqDatastore.h"

namespace {

const char* const kFile = "PRetrieveItemKYT";

// The longest column name a get-item result set may carry.
constexpr size_t kMaxColumnName = 32;
// What a driver may write into a column-name buffer.
constexpr size_t kDriverNameSize = 258;

template <class T>
using Held = PHeldDefKYT<T>;

// One column of a result set: what the driver described, the cell it is
// bound to, and the name and definition resolved on the first row.
struct Column {
    std::string name;
    KYT::DataType type = KYT::DT_UNKNOWN;
    long size = 0;
    short s = 0;
    long l = 0;
    float f = 0;
    double d = 0;
    std::unique_ptr<char[]> buffer;
    std::unique_ptr<KYT::Date> date;
    std::unique_ptr<KYT::Time> time;
    std::unique_ptr<KYT::Timestamp> timestamp;
    std::unique_ptr<KYT::Blob> blob;
    std::unique_ptr<KYT::Clob> clob;
    bool bound = false;
    bool resolved = false;
    // Decided on the first row: 1 USERID, 2 CREATED, 3 a system column
    // (systemCode), 0 an attribute.
    int role = -1;
    int systemCode = 0;
    // Of a resource attribute: whether its name is one only the root's
    // rows carry (1) or not (0), decided at the first row it is read.
    signed char rootOnly = -1;
    // Of a resource attribute whose definition holds its name whole: the
    // name its value goes under, taken at the first row.
    const char* resourceName = nullptr;
    // Which key of a content object's record that name is, told with it.
    int resourceKey = 0;
    TQString attrName;
    TQAttrDefKYT* attr = nullptr;
    int attrMustDelete = 0;
    // The id of the column's data item in the last row's DDO.
    unsigned short dataIdHint = 0;
    // The definition's name, asked at the first value the column puts.
    TQString attrDefName;
    bool attrDefNameHeld = false;
    // A user id column's last text and the value made of it: the rows of
    // a result set mostly name the same users.
    TQString heldText;
    TQAny heldValue;
    bool textHeld = false;

    // The cell as the column-value helpers read it.
    void* cell() {
        switch (type) {
        case KYT::DT_CHAR:
        case KYT::DT_VARCHAR: return buffer.get();
        case KYT::DT_TIMESTAMP: return timestamp.get();
        default: return nullptr;
        }
    }
    TQString text() const { return buffer != nullptr ? TQString(buffer.get()) : TQString(""); }
    // The cell's text where the buffer holds it.
    const char* chars() const { return buffer != nullptr ? buffer.get() : ""; }
    void clearBuffer() {
        if (buffer != nullptr) std::memset(buffer.get(), 0, static_cast<size_t>(size) + 1);
    }
};

struct ColumnTable {
    std::vector<Column> columns;
    ~ColumnTable() {
        for (Column& c : columns)
            if (c.attrMustDelete) delete c.attr;
    }
};

TQString stripped(const char* text) {
    TQString s(text != nullptr ? text : "");
    s.strip();
    return s;
}

// The same into `into`, whose storage serves the next row.
const TQString& strippedInto(TQString& into, const char* text) {
    text = text != nullptr ? text : "";
    into.SetString(text, std::strlen(text));
    into.strip();
    return into;
}

// The attribute name after its first '.', the whole name without one.
const char* afterDot(const char* name) {
    const char* dot = std::strchr(name, '.');
    return dot != nullptr ? dot + 1 : name;
}

}  // namespace

// ---------------------------------------------------------------- column names

TQString PRetrieveItemKYT::getAttributeName(const char* columnName) {
    static const char* const refs[] = {"RTARGETITEMID", "RTARGETCOMPID", "RTARGETVERSIONID", "RTARGETCOMPTYPEID",
                                       "RTARGETITEMTYPEID", "RRIID"};
    if (std::strncmp(columnName, "ATTR", 4) != 0) {
        for (const char* ref : refs)
            if (std::strcmp(columnName, ref) == 0) return TQString("SYSREFERENCEATTRS.") + columnName;
        return TQString(columnName);
    }
    auto digits = [&](size_t from) {
        long v = 0;
        for (size_t i = from; i < from + 5 && columnName[i] >= '0' && columnName[i] <= '9'; ++i)
            v = v * 10 + (columnName[i] - '0');
        return v;
    };
    const size_t len = std::strlen(columnName);
    const long g = len > 4 ? digits(4) : 0;
    const long a = len > 9 ? digits(9) : 0;
    const long id = g > 0 && a > 0 ? ((g << 16) | a) : a;
    Held<TQAttrDefKYT> attr;
    attr.def = _dsDef->retrieveAttr_RO(id, attr.mustDelete);
    if (attr.def == nullptr) {
        TQString text = PClsEnvKYT::gantryMsg(3729) + "\nGroupId: " + TQString(g) + "\nattrId : " + TQString(a);
        vloRaise<TQException>(text, 3729, PThrowSite{kFile, "PRetrieveItemKYT::getAttributeName", __LINE__});
    }
    return attr.def->getName();
}

void PRetrieveItemKYT::setItemTypeProperty(TQDDO* ddo, short semanticType) {
    const unsigned short value = semanticType == 1 || semanticType == 2 ? static_cast<unsigned short>(semanticType) : 4;
    TQAny made(value);
    putPropertyTaking(ddo, _slots.itemType, made);
}

void PRetrieveItemKYT::clearACLNameProperty(TQDDO* ddo) { putProperty(ddo, "SYSROOTATTRS.ACLCODE", TQAny(TQString(""))); }

int PRetrieveItemKYT::isReferenceMember(long id) {
    return id == 100 || id == 101 || id == 105 || id == 110 || id == 115 || id == 120 ? 1 : 0;
}

// TQDecimal(value) reads the six-place "%f" text of the value; setScale
// then cuts places off toward zero. Below six places the same cut is taken
// here from the same text as one whole number. What it cannot give exactly
// goes the long way: six places or more (nothing to cut, or places to add),
// a text that is no plain number, more digits than a decimal holds (which
// the long way refuses), and a negative value cut to zero (whose sign the
// long way keeps).
//
// The six places are the exact value times a million rounded to a whole
// number, half to even. Below 2^52 that number is told without the text:
// the product's rounding error (exact through fma) says on which side of
// the product's own fraction the exact one lies.
TQDecimal PRetrieveItemKYT::decimalOfCell(double value, long scale) {
    const double product = value * 1e6;
    if (scale >= 0 && scale < 6 && std::fabs(product) < 4503599627370496.0) {
        const double error = std::fma(value, 1e6, -product);
        const double below = std::floor(product);
        const double fraction = product - below;
        double rounded = below;
        if (fraction > 0.5 || (fraction == 0.5 && (error > 0 || (error == 0 && std::fmod(below, 2.0) != 0))))
            rounded = below + 1;
        const bool negative = std::signbit(value);
        long long whole = static_cast<long long>(std::fabs(rounded));
        for (long place = scale; place < 6; ++place) whole /= 10;
        if (!(negative && whole == 0)) return TQDecimal(static_cast<long>(negative ? -whole : whole), scale);
    } else if (scale >= 0 && scale < 6) {
        char text[400];
        const std::to_chars_result written =
            std::to_chars(text, text + sizeof(text) - 1, value, std::chars_format::fixed, 6);
        if (written.ec == std::errc()) {
            const char* p = text;
            const bool negative = p < written.ptr && *p == '-';
            if (negative) ++p;
            long long whole = 0;
            int significant = 0;
            int places = -1;
            bool plain = p < written.ptr;
            for (; plain && p < written.ptr; ++p) {
                if (*p == '.' && places < 0) {
                    places = 0;
                    continue;
                }
                if (*p < '0' || *p > '9') plain = false;
                else if (significant > 0 || *p != '0') plain = ++significant <= 18;
                whole = whole * 10 + (*p - '0');
                if (places >= 0) ++places;
            }
            if (plain && places == 6) {
                for (long place = scale; place < 6; ++place) whole /= 10;
                if (!(negative && whole == 0)) return TQDecimal(static_cast<long>(negative ? -whole : whole), scale);
            }
        }
    }
    TQDecimal decimal(value);
    decimal.setScale(scale);
    return decimal;
}

int PRetrieveItemKYT::isDocumentPart(TQItemTypeViewDefKYT* view) {
    return view != nullptr && view->getClassification() == TQ_KYT_CLASS_DOCUMENT_PART ? 1 : 0;
}

TQAttrDefKYT* PRetrieveItemKYT::retrieveGroupAttr(const TQString& name, const TQString& groupName,
                                                  TQComponentTypeDefKYT* view, int& mustDelete) {
    const TQString qualified = groupName + "." + name;
    return static_cast<TQAttrDefKYT*>(view->retrieveAttr_RO(static_cast<const char*>(qualified), mustDelete));
}

void PRetrieveItemKYT::setAttributePropertiesInDDO(TQDDO* ddo, TQAttrDefKYT* attr, const TQAny& value,
                                                   short typeCode) {
    auto put = [&](const char* name) {
        unsigned short id = ddo->dataIdNear(_dataIdHint, "ATTR", name);
        if (id != 0) {
            ddo->setData(id, value);
        } else {
            // The item's properties go on before its first value.
            id = ddo->addData("ATTR", name);
            ddo->addDataProperty(id, "type", TQAny(static_cast<unsigned short>(typeCode)));
            ddo->addDataProperty(id, "nullable", TQAny(attr->isNullable()));
            ddo->setData(id, value);
        }
        if (ddo->dataPropertyId(id, "nullable") == 0) ddo->addDataProperty(id, "nullable", TQAny(attr->isNullable()));
        _dataIdHint = id;
    };
    if (_attrNameHint != nullptr) put(_attrNameHint->GetString());
    else put(attr->getName().GetString());
}

// ---------------------------------------------------------------- system columns

namespace {

// The system columns, in the order their names are compared.
enum SystemColumn {
    kNotSystem = 0, kIgnored, kItemId, kVersionId, kComponentId, kSemanticType, kAclCode, kLastChangedTS, kCreateTS,
    kCreateUserId, kLastChangedUserId
};

// Every column of every result set is told here once: the names are
// compared as views, most of them passed over on their length alone.
SystemColumn systemColumnOf(const TQString& name) {
    const std::string_view text(name.GetString());
    static constexpr std::string_view ignored[] = {"COMPCLUSTERID", "PARENTCOMPID", "COMPKEY", "PARENTCOMPKEY",
                                                   "EXPIRATIONDATE"};
    for (std::string_view n : ignored)
        if (text == n) return kIgnored;
    static constexpr std::pair<std::string_view, SystemColumn> named[] = {
        {"ITEMID", kItemId},           {"VERSIONID", kVersionId}, {"COMPONENTID", kComponentId},
        {"SEMANTICTYPE", kSemanticType}, {"ACLCODE", kAclCode},     {"LASTCHANGEDTS", kLastChangedTS},
        {"CREATETS", kCreateTS},       {"CREATEUSERID", kCreateUserId}, {"LASTCHANGEDUSERID", kLastChangedUserId}};
    for (const auto& [n, code] : named)
        if (text == n) return code;
    return kNotSystem;
}

}  // namespace

int PRetrieveItemKYT::isSystemAttributeSetDDOPid(const TQString& name, TQDDO* ddo, void* cellPtr, short columnType) {
    const int code = systemColumnOf(name);
    if (code != kNotSystem) _setSystemColumn(code, ddo, cellPtr, columnType);
    return code != kNotSystem ? 1 : 0;
}

void PRetrieveItemKYT::_setSystemColumn(int code, TQDDO* ddo, void* cellPtr, short columnType) {
    auto* column = static_cast<Column*>(cellPtr);
    auto withPid = [&](auto&& set) {
        auto* pid = retrievecasts::pidOf(ddo->getPidObject());
        if (pid != nullptr) {
            set(*pid);
            return;
        }
        std::unique_ptr<TQPidKYT> made(createPid());
        set(*made);
        ddo->setPidObject(made.get());
    };
    switch (code) {
    case kItemId: withPid([&](TQPidKYT& p) { p.setItemId(column->chars()); }); break;
    case kVersionId: {
        char text[16];
        *std::to_chars(text, text + sizeof text - 1, static_cast<int>(column->s)).ptr = '\0';
        withPid([&](TQPidKYT& p) { p.setVersionNumber(text); });
        break;
    }
    case kComponentId:
        if (_options.isFed() == 0) withPid([&](TQPidKYT& p) { p.setComponentId(column->chars()); });
        break;
    case kSemanticType: {
        const short st = column->type == KYT::DT_LONG ? static_cast<short>(column->l) : column->s;
        TQAny value(static_cast<long>(st));
        putPropertyTaking(ddo, _slots.semanticType, value);
        setItemTypeProperty(ddo, st);
        break;
    }
    case kAclCode:
        if (_options.skipACLName()) {
            if (_log->isEnabled_debug()) _log->debug("Ignore Fetching ACL name");
            clearACLNameProperty(ddo);
        } else {
            if (_log->isEnabled_debug()) _log->debug("Fetching ACL name");
            const long aclCode = column->type == KYT::DT_SHORT ? column->s : column->l;
            // The rows of a call mostly share their ACL: its name is asked
            // once for them.
            if (!_aclNameHeld || _aclNameCode != aclCode) {
                _aclName = getACLName(static_cast<int>(aclCode));
                _aclNameCode = aclCode;
                _aclNameHeld = true;
            }
            putACLName(ddo, _aclName);
        }
        break;
    case kLastChangedTS:
    case kCreateTS: {
        TQAny ts = getTimestamp(column->cell(), columnType);
        if (ts.isNull()) break;
        // Every row brings both: the value read is the one the property
        // holds, put as the setters put it without a time stamp and a value
        // made again from it.
        if (ddo != nullptr && ts.typeCode() == TQAny::tc_timestamp)
            putPropertyTaking(ddo, code == kCreateTS ? _slots.createTS : _slots.lastChangedTS, ts);
        else if (code == kCreateTS) setCreateTSPropertyInDDO(ddo, static_cast<TQTimestamp>(ts));
        else setLastChangedTSPropertyInDDO(ddo, static_cast<TQTimestamp>(ts));
        break;
    }
    case kCreateUserId:
    case kLastChangedUserId: {
        if (ddo == nullptr) {
            // Refused where the property's own setter refuses it.
            if (code == kCreateUserId) setUserIdPropertyInDDO(ddo, column->text());
            else setLastChangedUserIdPropertyInDDO(ddo, column->text());
            break;
        }
        const char* text = column->chars();
        if (!column->textHeld || std::strcmp(column->heldText.GetString(), text) != 0) {
            column->heldText = TQString(text);
            column->heldValue = TQAny(column->heldText);
            column->textHeld = true;
        }
        putProperty(ddo, code == kCreateUserId ? _slots.createUserId : _slots.lastChangedUserId, column->heldValue);
        break;
    }
    default: break;
    }
}

// ---------------------------------------------------------------- values

namespace {

// A decimal or text made for a cell is handed to the value as it is (the
// raw form takes the object over) rather than copied into it.
void holdDecimal(TQAny& value, double cell, long scale) {
    value.replace(TQAny::tc_decimal, new TQDecimal(PRetrieveItemKYT::decimalOfCell(cell, scale)), 0);
}

// A date or time cell read as text in `format` through `read`, and made a
// value by `parse`; a reading that begins with `zero`, where there is one,
// leaves the value as it was.
template <class Cell, class Parse>
void readAsText(TQAny& value, Cell& cell, void (Cell::*read)(char*, char*), const char* format, const char* zero,
                Parse parse) {
    char text[64] = {};
    char pattern[48] = {};   // the cells take the format writable
    std::strncpy(pattern, format, sizeof pattern - 1);
    (cell.*read)(text, pattern);
    if (zero == nullptr || std::strncmp(text, zero, std::strlen(zero)) != 0) value = parse(text);
}

const char* const kDateFormat = "%4.4d-%2.2d-%2.2d";
const char* const kTimeFormat = "%2.2d.%2.2d.%2.2d";

// A date, time or timestamp cell (see cellValue). A NULL date or time is
// set null, not left at an earlier value.
void fillDateTime(TQAny& value, Column& c, unsigned short attrType, bool isNull, short& code) {
    const auto date = [](const char* text) { return TQDate::fromString(text); };
    const auto time = [](const char* text) { return TQTime::fromString(text); };
    if (c.type == KYT::DT_DATE) {
        code = attrType == 7 || attrType == 8 ? static_cast<short>(attrType) : 0;
        if (code == 0 || isNull) return;
        if (code == 7) readAsText(value, *c.date, &KYT::Date::getDateString, kDateFormat, "0000-00-00", date);
        else readAsText(value, *c.date, &KYT::Date::getTimeString, kTimeFormat, nullptr, time);
        return;
    }
    if (c.type == KYT::DT_TIME) {
        code = 8;
        if (!isNull) readAsText(value, *c.time, &KYT::Time::getTimeString, kTimeFormat, "00.00.00", time);
        return;
    }
    code = 9;
    if (!isNull)
        readAsText(value, *c.timestamp, &KYT::Timestamp::getTimestampString, "%4.4d-%2.2d-%2.2d-%2.2d.%2.2d.%2.2d.%6.6d",
                   nullptr, [](const char* text) { return TQTimestamp::fromString(text); });
}

// A large-object cell: bytes for a BLOB, text for a CLOB; an empty or
// unreadable one stays null.
void fillLob(TQAny& value, Column& c, bool isNull, short& code) {
    const bool bytes = c.type == KYT::DT_BLOB;
    code = bytes ? 11 : 1;
    if (isNull) return;
    KYT::Lob* lob = bytes ? static_cast<KYT::Lob*>(c.blob.get()) : static_cast<KYT::Lob*>(c.clob.get());
    const unsigned int length = lob->length();
    if (length < 1) return;
    std::unique_ptr<char[]> buffer(new char[length + 1]());
    if (lob->readBuffer(buffer.get(), 0, length + 1) < 1) return;
    if (bytes) value = TQByteArray(buffer.get(), static_cast<long>(length), 0);
    else value = TQString(buffer.get());
}

// The value of a cell and its data-item type code; code 0 passes the
// column over. Every path returns the one `value`, so that it is made in
// the caller's place and not copied there.
TQAny cellValue(KYT::ResultSet& rs, unsigned int number, Column& c, TQAttrDefKYT* attr, short& code,
                TQString& message) {
    const bool isNull = rs.isNull(number);
    const unsigned short attrType = attr->getType();
    TQAny value;
    auto refuse = [&]() {
        message = PClsEnvKYT::gantryMsg(3637);
        vloRaise<TQException>(message, 3637, PThrowSite{kFile, "PRetrieveItemKYT::readCursorSetValues", __LINE__});
    };
    switch (c.type) {
    case KYT::DT_NUMBER:
        switch (attrType) {
        case 3: code = 3; if (!isNull) value = c.s; break;
        case 4: code = 4; if (!isNull) value = c.l; break;
        case 5: code = 5; if (!isNull) value = c.f; break;
        case 10: code = 10; if (!isNull) value = c.d; break;
        case 6: code = 6; if (!isNull) holdDecimal(value, c.d, attr->getScale()); break;
        default: refuse();
        }
        return value;
    case KYT::DT_SHORT: code = 3; if (!isNull) value = c.s; return value;
    case KYT::DT_LONG: code = 4; if (!isNull) value = c.l; return value;
    case KYT::DT_FLOAT:
        if (attrType == 5) { code = 5; if (!isNull) value = c.f; }
        else if (attrType == 10) { code = 10; if (!isNull) value = static_cast<double>(c.f); }
        else refuse();
        return value;
    case KYT::DT_DOUBLE:
        if (attrType == 5) { code = 5; if (!isNull) value = static_cast<float>(c.d); }
        else if (attrType == 10) { code = 10; if (!isNull) value = c.d; }
        else refuse();
        return value;
    case KYT::DT_DECIMAL: {
        code = 6;
        if (!isNull) holdDecimal(value, c.d, attr->getScale());
        return value;
    }
    case KYT::DT_CHAR:
    case KYT::DT_VARCHAR:
        code = 1;
        if (!isNull) value.replace(TQAny::tc_string, new TQString(c.chars()), 0);
        c.clearBuffer();
        return value;
    case KYT::DT_DATE:
    case KYT::DT_TIME:
    case KYT::DT_TIMESTAMP: fillDateTime(value, c, attrType, isNull, code); return value;
    case KYT::DT_BLOB:
    case KYT::DT_CLOB: fillLob(value, c, isNull, code); return value;
    default: break;
    }
    refuse();
    return value;
}

}  // namespace

TQNVPair* PRetrieveItemKYT::createResourceAttrPair(TQAttrDefKYT* attr, void* cellPtr, short columnType, bool isNull) {
    TQString built;
    return new TQNVPair(_resourceAttrName(attr, built), _resourceAttrValue(attr, cellPtr, columnType, isNull));
}

const char* PRetrieveItemKYT::_resourceAttrName(TQAttrDefKYT* attr, TQString& built) {
    // The name is read in place where the definition holds it whole.
    const TQString* plain = attr->plainName();
    if (plain == nullptr) built = attr->getName();
    return afterDot(static_cast<const char*>(plain != nullptr ? *plain : built));
}

TQAny PRetrieveItemKYT::_resourceAttrValue(TQAttrDefKYT* attr, void* cellPtr, short columnType, bool isNull) {
    auto* c = static_cast<Column*>(cellPtr);
    TQAny value;
    if (!isNull) {
        switch (attr->getType()) {
        case 3: value = c->type == KYT::DT_LONG ? static_cast<short>(c->l) : c->s; break;
        case 4: value = c->type == KYT::DT_SHORT ? static_cast<long>(c->s) : c->l; break;
        case 1:
        case 2: value.setString(c->chars(), std::strlen(c->chars())); break;
        case 5:
        case 10: value = c->type == KYT::DT_FLOAT ? static_cast<double>(c->f) : c->d; break;
        case 9: {
            // Taken over as made, not copied.
            TQAny stamp = getTimestamp(c->cell(), columnType);
            value.swap(stamp);
            break;
        }
        default: break;
        }
    }
    return value;
}

// The name where the attribute's definition holds it whole (its row's
// reading keeps the definition), else the one built for it.
struct PRetrieveItemKYT::FoundResourceValue {
    const char* name = nullptr;
    // The record's key of `name`, told once for the column; of a built
    // name it is told at each row.
    int recordKey = 0;
    TQString built;
    TQAny value;
    const char* key() const { return name != nullptr ? name : afterDot(static_cast<const char*>(built)); }
};

void PRetrieveItemKYT::setResourceMetaIntoDDO(std::vector<TQNVPair*>& attrs, TQDDO* ddo) {
    _resourceMetaInto(ddo, &attrs, nullptr);
}

void PRetrieveItemKYT::_resourceMetaInto(TQDDO* ddo, const std::vector<TQNVPair*>* attrs,
                                         const std::vector<FoundResourceValue>* found) {
    auto* lob = retrievecasts::lobOf(ddo);
    if (lob == nullptr) return;
    try {
        PResourceMetaKYT* meta = lob->_getResourceMeta();
        if (meta->getDatastore() == nullptr) meta->setDatastore(baseOfKYT(_ds));
        if (attrs != nullptr) {
            // Room for every pair at once: a part brings a dozen.
            PVector pairs(attrs->size() > 10 ? attrs->size() : 10, 0);
            for (TQNVPair* p : *attrs) pairs.addLast(p);
            // A row without resource columns leaves the metadata as it is.
            if (pairs.size() > 0) meta->setKeyValues(&pairs);
        } else {
            // The values as the pairs would bring them, in the row's order.
            for (const FoundResourceValue& v : *found) {
                const char* name = v.key();
                meta->_applyKey(v.name != nullptr ? v.recordKey : PResourceMetaKYT::_keyOf(name), name, v.value);
            }
        }
        TQReplicaInfoKYT* replicas = lob->getReplicaInfo();
        const unsigned long count = replicas->cardinality();
        if (count > 0) {
            TQRMInfoKYT* primary = replicas->getSpecificRMInfo(0);
            if (primary != nullptr) {
                if (meta->getRMCode() > 0) primary->setRMCode(meta->getRMCode());
                if (meta->getCollCode() > 0) primary->setCollectionId(meta->getCollCode());
                primary->setRMFlag(meta->getTokenFlag());
                if (meta->getResourceFlag() >= 0) primary->setResourceFlag(meta->getResourceFlag());
                if (count < 2) {
                    if (meta->getRMCode() > 0) meta->setPrimaryRMCode(meta->getRMCode());
                    if (meta->getCollCode() > 0) meta->setPrimaryCollCode(meta->getCollCode());
                }
            }
        }
        meta->setMetaChanged(0);
        meta->setOrgFileNameChanged(0);
        meta->clearResAttrsToUpdate();
        if (count > 1) {
            TQRMInfoKYT* second = replicas->getSpecificRMInfo(1);
            if (second != nullptr && second->getRMCode() > 0 && second->getCollectionId() > 0) {
                lob->_setRMCode(second->getRMCode());
                lob->_setCollCode(second->getCollectionId());
                meta->setResourceFlag(second->getResourceFlag());
                meta->setPrimaryRMCode(second->getRMCode());
                meta->setPrimaryCollCode(second->getCollectionId());
                meta->setTokenFlag(static_cast<short>(second->getRMFlag()));
            }
        }
    } catch (TQException& e) {
        e.addLocation(vloLocation({kFile, "PRetrieveItemKYT::setResourceMetaIntoDDO", __LINE__}));
        throw;
    }
}

// ---------------------------------------------------------------- children

void PRetrieveItemKYT::clearChildComponentsOfRootDDO(TQDDO* root, TQComponentTypeDefKYT* rootView) {
    long count = 0;
    std::unique_ptr<TQString[]> names;
    if (rootView->hasSubEntities()) names.reset(rootView->listSubEntityNames(112, count));
    _clearRootChildren(root, names.get(), count);
}

void PRetrieveItemKYT::_clearRootChildren(TQDDO* root, const TQString* names, long count) {
    if (_log->isEnabled_trace_entry_exit()) _log->trace_entry_exit(" + PRetrieveItemKYT::clearChildComponentsOfRootDDO");
    for (long i = 0; i < count; ++i) {
        const unsigned short id = root->dataId("CHILD", static_cast<const char*>(names[i]));
        if (id == 0) continue;
        if (_log->isEnabled_debug()) _log->debug(TQString("child: ") + names[i]);
        TQAny held = root->getData(id);
        if (held.typeCode() != TQAny::tc_collection) continue;
        auto* coll = retrievecasts::childCollectionOf(static_cast<tqCollection*>(held));
        if (coll == nullptr) continue;
        coll->removeAllElements();
        coll->_deleteItemList();
        coll->setTracking(0);
    }
    if (_options.isFed() != 0) {
        for (unsigned short id = 1; id <= root->dataCount(); ++id) {
            TQAny held = root->getData(id);
            if (held.typeCode() != TQAny::tc_collection) continue;
            if (_log->isEnabled_debug()) _log->debug(TQString("data: ") + root->getDataName(id));
            static_cast<tqCollection*>(held)->removeAllElements();
        }
    }
    if (_log->isEnabled_trace_entry_exit()) _log->trace_entry_exit(" - PRetrieveItemKYT::clearChildComponentsOfRootDDO");
}

TQChildCollection* PRetrieveItemKYT::createChildCollection(TQDDO* parent, const TQString& viewName, unsigned short dataId) {
    auto* coll = new TQChildCollection();
    if (dataId == 0) dataId = parent->addData("CHILD", static_cast<const char*>(viewName));
    parent->addDataProperty(dataId, "type", TQAny(static_cast<unsigned short>(1072)));
    parent->setData(dataId, TQAny(static_cast<tqCollection*>(coll)));
    _addChildCollection(coll);
    return coll;
}

int PRetrieveItemKYT::addDDOToParentDDO(TQDDO* child, KeyTree& tree, const TQString& parentKey,
                                        TQComponentTypeViewDefKYT* view) {
    if (_log->isEnabled_trace_entry_exit()) _log->trace_entry_exit(" + PRetrieveItemKYT::addDDOToParentDDO");
    TQDDO* parent = findInTree(tree, parentKey);
    if (parent == nullptr) return 0;
    const TQString name = view->getName();
    const unsigned short id = parent->dataId("CHILD", static_cast<const char*>(name));
    TQChildCollection* coll = nullptr;
    if (id != 0) {
        TQAny held = parent->getData(id);
        if (held.typeCode() == TQAny::tc_collection) coll = retrievecasts::childCollectionOf(static_cast<tqCollection*>(held));
    }
    if (coll == nullptr) coll = createChildCollection(parent, name, id);
    coll->setTracking(0);
    coll->addElement(TQAny(static_cast<tqDataObjectBase*>(child)));
    coll->setTracking(1);
    child->setParent(parent);
    return 1;
}

// ---------------------------------------------------------------- rows

// Every column of the open cursor by its index: its name and kind, and a cell
// bound to it.
struct PRetrieveItemKYT::CursorColumnTable : ColumnTable {};

// Describes and binds every column of the result set, and finds the columns
// that place a row; a result set that cannot be placed is refused.
void PRetrieveItemKYT::bindCursorColumns(KYT::Statement& statement, short count, TQComponentTypeViewDefKYT* view,
                                         const char* fn, CursorColumnTable& table, int& posItem, int& posComp,
                                         int& posVersion, int& posParent) {
    KYT::ResultSet& rs = *_resultSet;
    auto* handle = static_cast<PConnectHandleKYT*>(baseOfKYT(_ds)->connection()->handle());
    KYT::Connection& conn = *handle->getConnection();

    table.columns.resize(static_cast<size_t>(count > 0 ? count : 0));
    for (short i = 0; i < count; ++i) {
        Column& c = table.columns[static_cast<size_t>(i)];
        const unsigned int number = static_cast<unsigned int>(i + 1);
        char name[kDriverNameSize] = {};
        rs.describeColumn(static_cast<short>(number), name, c.type, c.size);
        // A name longer than the result sets carry is refused rather than cut.
        if (strnlen(name, sizeof name) > kMaxColumnName)
            vloRaiseKYT<TQException>(3854, {kFile, fn, __LINE__},
                                     TQString(": column name too long: ") + TQString(name).subString(1, 40));
        c.name = name;
        if (c.name == "COMPONENTID") posComp = i;
        else if (c.name == "VERSIONID") posVersion = i;
        else if (c.name == "ITEMID") posItem = i;
        else if (c.name == "PARENTCOMPID") posParent = i;
        switch (c.type) {
        case KYT::DT_NUMBER: {
            const TQString attrName = getAttributeName(c.name.c_str());
            Held<TQAttrDefKYT> attr;
            attr.def = _dsDef->retrieveAttr_RO(static_cast<const char*>(attrName), attr.mustDelete);
            if (attr.def == nullptr) break;
            switch (attr.def->getType()) {
            case 3: rs.bind(number, c.s); break;
            case 4: rs.bind(number, c.l); break;
            case 5: rs.bind(number, c.f); break;
            case 6:
            case 10: rs.bind(number, c.d); break;
            default:
                _message = PCoreStatics::coreMessage(395, "");
                vloRaiseCore<TQException>(395, {kFile, fn, __LINE__}, "");
            }
            c.bound = true;
            break;
        }
        case KYT::DT_SHORT: rs.bind(number, c.s); break;
        case KYT::DT_LONG: rs.bind(number, c.l); break;
        case KYT::DT_FLOAT: rs.bind(number, c.f); break;
        case KYT::DT_DOUBLE:
        case KYT::DT_DECIMAL: rs.bind(number, c.d); break;
        case KYT::DT_CHAR:
        case KYT::DT_VARCHAR: {
            // Every character column gets a buffer of its bound length, an
            // empty one included.
            const long size = c.size > 0 ? c.size : 0;
            c.size = size;
            c.buffer.reset(new char[static_cast<size_t>(size) + 1]());
            rs.bind(number, c.buffer.get(), static_cast<unsigned int>(size));
            break;
        }
        case KYT::DT_DATE: c.date = std::make_unique<KYT::Date>(conn); rs.bind(number, *c.date); break;
        case KYT::DT_TIME: c.time = std::make_unique<KYT::Time>(conn); rs.bind(number, *c.time); break;
        case KYT::DT_TIMESTAMP: c.timestamp = std::make_unique<KYT::Timestamp>(conn); rs.bind(number, *c.timestamp); break;
        case KYT::DT_BLOB: c.blob = std::make_unique<KYT::Blob>(statement, static_cast<short>(number)); rs.bind(number, *c.blob); break;
        case KYT::DT_CLOB: c.clob = std::make_unique<KYT::Clob>(statement, static_cast<short>(number)); rs.bind(number, *c.clob); break;
        default:
            _message = PCoreStatics::coreMessage(395, "");
            vloRaiseCore<TQException>(395, {kFile, fn, __LINE__}, "");
        }
    }
    // Without its identifier columns a row cannot be placed: refuse the
    // result set rather than read another column's cell as an id.
    if (count > 0 && (posItem < 0 || posComp < 0 || posVersion < 0 || (!view->isRoot() && posParent < 0)))
        vloRaiseKYT<TQException>(3854, {kFile, fn, __LINE__},
                                 ": a result set lacks ITEMID, COMPONENTID, VERSIONID or PARENTCOMPID");
    if (count > 0) {
        for (int pos : {posItem, posComp, posParent}) {
            if (pos < 0) continue;
            const KYT::DataType t = table.columns[static_cast<size_t>(pos)].type;
            if (t != KYT::DT_CHAR && t != KYT::DT_VARCHAR)
                vloRaiseKYT<TQException>(3854, {kFile, fn, __LINE__},
                                         ": an identifier column is not a character column");
        }
    }
}

// Hangs a newly made component under its parent, or drops it when the parent
// is not there, and settles the row's DDO once its values are in.
void PRetrieveItemKYT::attachReadRow(TQDDO*& ddo, std::unique_ptr<TQDDO>& createdDDO, KeyTree& created,
                                     TQComponentTypeViewDefKYT* view, const TQString& parentCompId, long depth, bool folded,
                                     const TQAny& checkOutUser, const TQAny& checkOutTime) {
    if (createdDDO != nullptr) {
        auto* pid = retrievecasts::pidOf(ddo->getPidObject());
        std::unique_ptr<tqEntityDef> parentView(view->retrieveParent());
        const TQString parentKey = formCompKey(dynamic_cast<TQComponentTypeDefKYT*>(parentView.get()), pid->getItemId(),
                                               parentCompId, pid->getVersionNumber());
        const int attached = depth <= 1 ? addDDOToParentDDO(ddo, _keyTree, parentKey, view)
                                        : addDDOToParentDDO(ddo, created, parentKey, view);
        if (attached == 0) {
            createdDDO.reset();
            ddo = nullptr;
        } else {
            createdDDO.release();
            created.emplace(std::string(static_cast<const char*>(
                                formCompKey(view, pid->getItemId(), pid->getComponentId(), pid->getVersionNumber()))),
                            ddo);
        }
    }
    if (ddo != nullptr) {
        if (!(_options.isFed() == 1 && folded)) {
            putProperty(ddo, _slots.checkOutUser, checkOutUser);
            putProperty(ddo, _slots.checkOutTime, checkOutTime);
        }
        ddo->resetDataChanged();
        ddo->resetDataPropertyChanged();
        ddo->resetPropertyChanged();
        _found = 1;
    }
}

// What one result set's rows share: its columns, its views, and what the
// rows carry from one to the next.
struct PRetrieveItemKYT::CursorRead {
    KYT::ResultSet& rs;
    CursorColumnTable& table;
    short count;
    TQComponentTypeViewDefKYT* view;
    TQItemTypeViewDefKYT* itemView;
    bool resourceRoot;
    int readValues;
    const char* fn;
    // The view's name and id go into every row's pid: taken once.
    TQString viewName;
    TQString viewIdText;
    // The check-out user as the row's property holds it, made when its
    // column is read rather than for every row.
    TQAny checkOutUser{TQString("")};
    TQAny checkOutTime{};
    TQString groupName{};
    bool groupNameFetched = false;
    bool firstRow = true;
    // The row's resource-manager attributes, kept as they are read: a part
    // brings a dozen, each of which was a pair of its own on the heap.
    std::vector<FoundResourceValue> found{};
    std::unique_ptr<TQString[]> childNames{};
    long childCount = -1;
    // The row's ids, read into the same strings row after row.
    TQString itemId{};
    TQString compId{};
    TQString parentCompId{};
};

// The row's DDO: the root already in the tree, the parent a federated
// read folds the row into, or a new child. A DDO not folded gets the
// view's name and id in its pid.
TQDDO* PRetrieveItemKYT::_rowDDO(CursorRead& read, const TQString& itemId, const TQString& compId,
                                 const TQString& parentCompId, const TQString& versionId, long depth,
                                 std::unique_ptr<TQDDO>& createdDDO, bool& folded) {
    TQComponentTypeViewDefKYT* view = read.view;
    const char* fn = read.fn;
    TQDDO* ddo = nullptr;
    if (depth == 0) {
        _compKeyInto(_lookupKey, view, itemId, compId, versionId);
        const auto filed = _keyTree.find(_lookupKey);
        if (filed != _keyTree.end()) ddo = filed->second;
    }
    if (_options.isFed() == 1 && depth == 0 && ddo == nullptr) vloRaiseKYT<TQException>(3653, {kFile, fn, __LINE__});
    if (ddo != nullptr) {
        // The view's child types, listed once for the rows of its result set.
        if (read.childCount < 0) {
            read.childCount = 0;
            if (view->hasSubEntities()) read.childNames.reset(view->listSubEntityNames(112, read.childCount));
        }
        _clearRootChildren(ddo, read.childNames.get(), read.childCount);
        putProperty(ddo, _slots.lastOperation, _markSuccess);
    } else if (_options.isFed() != 0) {
        std::unique_ptr<tqEntityDef> parentView(view->retrieveParent());
        ddo = findInTree(_keyTree, formCompKey(dynamic_cast<TQComponentTypeDefKYT*>(parentView.get()), itemId,
                                               parentCompId, versionId));
        if (ddo == nullptr) vloRaiseKYT<TQException>(3653, {kFile, fn, __LINE__});
        _keyTree.emplace(std::string(static_cast<const char*>(formCompKey(view, itemId, compId, versionId))), ddo);
        folded = true;
        return ddo;
    } else {
        createdDDO.reset(sessionOfKYT(*_ds).ops().createChildDDO(read.itemView, view));
        ddo = createdDDO.get();
        putProperty(ddo, _slots.lastOperation, _markSuccess);
    }
    auto* own = retrievecasts::pidOf(ddo->getPidObject());
    std::unique_ptr<TQPidKYT> made;
    TQPidKYT* pid = own;
    if (pid == nullptr) {
        made = std::make_unique<TQPidKYT>();
        made->setDatastoreName(baseOfKYT(_ds)->datastoreName());
        pid = made.get();
    }
    if (_options.isFed() == 0) {
        pid->setObjectType(read.viewName);
        pid->setComponentTypeId(static_cast<const char*>(read.viewIdText));
    }
    if (made != nullptr) ddo->setPidObject(made.get());
    return ddo;
}

// The column's attribute definition, asked on the first row; a resource
// root also finds it in its XDO class's group.
void PRetrieveItemKYT::_resolveColumnAttr(CursorRead& read, short i) {
    Column& c = read.table.columns[static_cast<size_t>(i)];
    const TQString& name = c.attrName;
    if (!c.resolved) {
        c.resolved = true;
        c.attr = static_cast<TQAttrDefKYT*>(read.view->retrieveAttr_RO(static_cast<const char*>(name), c.attrMustDelete));
        if (c.attr == nullptr && read.resourceRoot) {
            if (!read.groupNameFetched) {
                read.groupNameFetched = true;
                std::unique_ptr<TQXDOClassificationDefKYT> xdo(
                    _dsDef->retrieveXdoClassification(read.itemView->getXDOClassID()));
                if (xdo != nullptr) read.groupName = xdo->getAttrGroupName();
            }
            c.attr = retrieveGroupAttr(name, read.groupName, read.view, c.attrMustDelete);
        }
    }
    if (c.attr == nullptr) {
        _message = PClsEnvKYT::gantryMsg(3854) + ": " + name + "'s definition is NULL";
        vloRaise<TQException>(_message, 3854, PThrowSite{kFile, read.fn, __LINE__});
    }
}

// A reference member's cell goes into its group's pid: item id, component
// id, version, the target's active view id (110) or name (101).
void PRetrieveItemKYT::_readReferenceColumn(CursorRead& read, short i, std::vector<TQString>& groups,
                                            std::map<std::string, std::unique_ptr<TQPidKYT>>& groupPids) {
    Column& c = read.table.columns[static_cast<size_t>(i)];
    const TQString& name = c.attrName;
    const unsigned long dot = name.indexOf('.');
    const TQString group = dot > 1 ? name.subString(1, dot - 1) : name;
    bool known = false;
    for (const TQString& g : groups)
        if (g == group) known = true;
    if (!known) groups.push_back(group);
    std::unique_ptr<TQPidKYT>& gp = groupPids[std::string(static_cast<const char*>(group))];
    if (gp == nullptr) gp.reset(createPid());
    const bool isNull = read.rs.isNull(static_cast<unsigned int>(i + 1));
    switch (c.attr->getGroupMemberId()) {
    case 100: gp->setItemId(isNull ? "" : c.chars()); break;
    case 105: gp->setComponentId(isNull ? "" : c.chars()); break;
    case 115: {
        char text[24] = {};
        if (!isNull) std::to_chars(text, text + sizeof text - 1, static_cast<unsigned short>(c.s));
        gp->setVersionNumber(text);
        break;
    }
    case 110: {
        TQString value("");
        if (!isNull) {
            Held<TQComponentTypeDefKYT> ct;
            ct.def = _dsDef->getComponentType_RO(c.type == KYT::DT_SHORT ? c.s : c.l, ct.mustDelete);
            if (ct.def == nullptr) {
                _message = PClsEnvKYT::gantryMsg(3854) + " :: " + PClsEnvKYT::gantryMsg(385);
                vloRaise<TQException>(_message, 3854, PThrowSite{kFile, read.fn, __LINE__});
            }
            const TQString itName = ct.def->getItemTypeName();
            if (itName.length() != 0) {
                Held<TQItemTypeViewDefKYT> active;
                active.def = _dsDef->getActiveItemTypeView_RO(static_cast<const char*>(itName), active.mustDelete);
                if (active.def != nullptr) value = TQString(active.def->getComponentViewId());
            }
        }
        gp->setComponentTypeId(static_cast<const char*>(value));
        break;
    }
    case 101: {
        TQString value("");
        const long id = c.type == KYT::DT_SHORT ? c.s : c.l;
        if (!isNull && id != 0) {
            const TQString entity = _dsDef->getEntityNameById(id);
            if (entity.length() != 0) {
                Held<TQItemTypeViewDefKYT> active;
                active.def = _dsDef->getActiveItemTypeView_RO(static_cast<const char*>(entity), active.mustDelete);
                if (active.def != nullptr) value = active.def->getName();
            }
        }
        gp->setObjectType(static_cast<const char*>(value));
        break;
    }
    default: break;
    }
    if (c.buffer != nullptr) c.clearBuffer();
}

// One row's cells into its DDO: the check-out columns and system columns
// to their properties, resource-manager attributes to `resourceAttrs`,
// reference members to their group's pid, the rest as values.
void PRetrieveItemKYT::_readRowColumns(CursorRead& read, TQDDO* ddo, std::vector<TQString>& groups,
                                       std::map<std::string, std::unique_ptr<TQPidKYT>>& groupPids) {
    KYT::ResultSet& rs = read.rs;
    for (short i = 0; i < read.count; ++i) {
        Column& c = read.table.columns[static_cast<size_t>(i)];
        const unsigned int number = static_cast<unsigned int>(i + 1);
        if (read.firstRow) c.attrName = getAttributeName(c.name.c_str());
        const TQString& name = c.attrName;
        if (c.role < 0) {
            // Names are compared once per result set, not once per row.
            if (name == "USERID") c.role = 1;
            else if (name == "CREATED") c.role = 2;
            else if ((c.systemCode = systemColumnOf(name)) != kNotSystem) c.role = 3;
            else c.role = 0;
        }
        if (c.role == 1 && c.buffer != nullptr) {
            read.checkOutUser = TQAny(stripped(c.buffer.get()));
            c.clearBuffer();
            continue;
        }
        if (c.role == 2 && (c.buffer != nullptr || c.timestamp != nullptr)) {
            read.checkOutTime = TQAny();
            if (!rs.isNull(number)) read.checkOutTime = getTimestamp(c.cell(), static_cast<short>(c.type));
            continue;
        }
        if (c.role == 3) {
            _setSystemColumn(c.systemCode, ddo, &c, static_cast<short>(c.type));
            continue;
        }
        if (!c.resolved || c.attr == nullptr) _resolveColumnAttr(read, i);
        if (c.attr->isRMAttr()) {
            if (c.rootOnly < 0) c.rootOnly = name == "RESOURCENUM" || name == "NUVFLAG" || name == "RSRCVERSIONID" ? 1 : 0;
            if (c.rootOnly == 1 && !read.view->isRoot()) continue;
            const bool isNull = rs.isNull(number);
            const unsigned short t = c.attr->getType();
            if ((t == 1 || t == 2) && c.buffer == nullptr) continue;
            FoundResourceValue& v = read.found.emplace_back();
            if (c.resourceName == nullptr) {
                const TQString* plain = c.attr->plainName();
                if (plain != nullptr) {
                    c.resourceName = afterDot(static_cast<const char*>(*plain));
                    c.resourceKey = PResourceMetaKYT::_keyOf(c.resourceName);
                }
            }
            if (c.resourceName != nullptr) {
                v.name = c.resourceName;
                v.recordKey = c.resourceKey;
            } else {
                v.built = c.attr->getName();
            }
            // The value made for the cell is handed over, not copied.
            TQAny made = _resourceAttrValue(c.attr, &c, static_cast<short>(c.type), isNull);
            v.value.swap(made);
            continue;
        }
        if (isReferenceMember(c.attr->getGroupMemberId())) {
            _readReferenceColumn(read, i, groups, groupPids);
            continue;
        }
        if (read.readValues != 1) continue;
        short code = 0;
        const TQAny value = cellValue(rs, number, c, c.attr, code, _message);
        if (code != 0) {
            if (!c.attrDefNameHeld) {
                c.attrDefName = c.attr->getName();
                c.attrDefNameHeld = true;
            }
            // The hint never outlives the call, a failed one included.
            struct NameHint {
                const TQString*& hint;
                ~NameHint() { hint = nullptr; }
            } nameHint{_attrNameHint};
            _attrNameHint = &c.attrDefName;
            _dataIdHint = c.dataIdHint;
            setAttributePropertiesInDDO(ddo, c.attr, value, code);
            c.dataIdHint = _dataIdHint;
        }
    }
    read.firstRow = false;
}

void PRetrieveItemKYT::readCursorSetValues(KYT::Statement& statement, KeyTree& created,
                                           TQComponentTypeViewDefKYT* view, int readValues, long depth) {
    const char* fn = "PRetrieveItemKYT::readCursorSetValues";
    KYT::ResultSet& rs = *_resultSet;
    const short count = rs.getColumnCount();
    if (static_cast<unsigned short>(count) & 0x8000)
        vloRaise<TQException>("No columns found", 0, PThrowSite{kFile, fn, __LINE__});
    if (_log->isEnabled_trace_entry_exit()) _log->trace_entry_exit(TQString(" + ") + fn);
    Held<TQItemTypeViewDefKYT> itemView;
    itemView.def = _dsDef->retrieveItemTypeView_RO(view->getItemTypeViewId(), itemView.mustDelete);
    if (itemView.def == nullptr)
        vloRaise<TQException>(PClsEnvKYT::gantryMsg(3955) + "\nItemTypeViewId: " + TQString(view->getItemTypeViewId()), 3955,
                              PThrowSite{kFile, fn, __LINE__});
    const bool resourceRoot = view->isRoot() && (isResource(itemView.def) || isDocumentPart(itemView.def));
    CursorColumnTable table;
    int posItem = -1, posComp = -1, posVersion = -1, posParent = -1;
    bindCursorColumns(statement, count, view, fn, table, posItem, posComp, posVersion, posParent);

    CursorRead read{rs, table, count, view, itemView.def, resourceRoot, readValues, fn,
                    view->getName(), TQString(view->getComponentViewId())};
    read.found.reserve(static_cast<size_t>(count > 0 ? count : 0));
    while (count >= 1 && rs.next()) {
        _rowWord = 0;
        Column& vc = table.columns[static_cast<size_t>(posVersion)];
        const long versionNumber = vc.type == KYT::DT_LONG ? vc.l : vc.s;
        const TQString versionId(versionNumber);
        const TQString& itemId = strippedInto(read.itemId, table.columns[static_cast<size_t>(posItem)].buffer.get());
        const TQString& compId = strippedInto(read.compId, table.columns[static_cast<size_t>(posComp)].buffer.get());
        const TQString& parentCompId = strippedInto(
            read.parentCompId, posParent >= 0 ? table.columns[static_cast<size_t>(posParent)].buffer.get() : "");
        std::unique_ptr<TQDDO> createdDDO;
        bool folded = false;
        TQDDO* ddo = _rowDDO(read, itemId, compId, parentCompId, versionId, depth, createdDDO, folded);

        std::vector<TQString> groups;
        std::map<std::string, std::unique_ptr<TQPidKYT>> groupPids;
        read.found.clear();
        _readRowColumns(read, ddo, groups, groupPids);

        for (const TQString& group : groups) {
            TQPidKYT* gp = groupPids[std::string(static_cast<const char*>(group))].get();
            const unsigned short id = ddo->dataId(static_cast<const char*>(group));
            TQAny value;
            if (PUtilCRUDKYT::isPidComplete(gp) == 1) value = TQAny(static_cast<tqDataObjectBase*>(sessionOfKYT(*_ds).ops().createDDO(gp)));
            if (id == 0) ddo->addData(static_cast<const char*>(group), value);
            else ddo->setData(id, value);
        }
        if (resourceRoot) _resourceMetaInto(ddo, nullptr, &read.found);

        attachReadRow(ddo, createdDDO, created, view, parentCompId, depth, folded, read.checkOutUser,
                      read.checkOutTime);
    }
    if (_log->isEnabled_trace_entry_exit()) _log->trace_entry_exit(TQString(" - ") + fn);
}
