// Attribute lookup, the content-class name, and attribute defaults turned
// into typed values of a new DDO.
#include <cstdlib>
#include <string>

#include "PLogManagerKYT.h"
#include "PMethodFrameKYT.h"
#include "PThrow.h"
#include "TQAny.h"
#include "TQAttrDefKYT.h"
#include "TQDDO.h"
#include "TQDate.h"
#include "TQDatastoreDefKYT.h"
#include "TQDatastoreKYT.h"
#include "TQDecimal.h"
#include "TQTime.h"
#include "TQTimestamp.h"

TQAttrDefKYT* TQDatastoreKYT::getAttr(const char* attrName) {
    return inMethodFrameKYT(_log, "TQDatastoreKYT::getAttr(const char* attrName)", [&] {
        if (isConnected() == 0) vloRaiseCore<TQDatastoreError>(310, "TQDatastoreKYT::getAttr", "");
        return static_cast<TQDatastoreDefKYT*>(datastoreDef())->getAttr(attrName);
    });
}

TQString TQDatastoreKYT::getClassName() { return _className; }

void TQDatastoreKYT::setClassName(const char* cname) {
    inMethodFrameKYT(_log, "TQDatastoreKYT::setClassName(const char* cname)",
                     [&] { _className = cname != nullptr ? cname : ""; });
}

TQString TQDatastoreKYT::getCompViewName(const char*) {
    return inMethodFrameKYT(_log, "TQDatastoreKYT::getCompViewName(const char* itemTypeName)", [&]() -> TQString {
        vloRaiseCore<TQUsageError>(341, "TQDatastoreKYT::getCompViewName", "");
    });
}

TQString TQDatastoreKYT::normalizeTimeText(const TQString& text) {
    TQString copy = text;
    std::string out(static_cast<char*>(copy), copy.length());
    for (char& c : out) {
        if (c == ' ') c = '-';
        else if (c == ':') c = '.';
    }
    return TQString(out.c_str());
}

namespace {

bool accepts(short kind, std::initializer_list<short> kinds) {
    for (short k : kinds)
        if (k == kind) return true;
    return false;
}

// The default text as a value of the attribute's type; an empty value for a
// kind the type does not take, or a type that has no defaults.
TQAny convertDefault(unsigned short type, short kind, TQString text, TQString normal) {
    const auto all = {short(1), short(2), short(3), short(4), short(5), short(6)};
    switch (type) {
    case 1:
    case 2:
    case 19:
        if (accepts(kind, {1, 6})) return TQAny(text);
        break;
    case 3:
        if (accepts(kind, {1, 4, 5, 6})) return TQAny(static_cast<short>(text.asInt()));
        break;
    case 4:
        if (accepts(kind, {1, 4, 5, 6})) return TQAny(text.asInt());
        break;
    case 5:
    case 10:
        if (accepts(kind, all)) return TQAny(std::strtod(static_cast<char*>(text), nullptr));
        break;
    case 6:
        if (accepts(kind, all)) return TQAny(TQDecimal(static_cast<const char*>(text)));
        break;
    case 7:
        if (accepts(kind, {1, 6})) return TQAny(TQDate::fromString(text));
        break;
    case 8:
        if (accepts(kind, {1, 6})) {
            return TQAny(TQTime::fromString(normal));
        }
        break;
    case 9:
        if (accepts(kind, {1, 6})) {
            return TQAny(TQTimestamp::fromString(normal));
        }
        break;
    default:
        break;
    }
    return TQAny();
}

}  // namespace

void TQDatastoreKYT::setAttrDefaultValueInDDO(TQDDO* ddo, short dataid, TQAttrDefKYT* attrDef) {
    if (_log->isEnabled_trace_entry_exit())
        _log->trace_entry_exit("+ TQDatastoreKYT::setAttrDefaultValueInDDO(TQDDO* ddo,short dataid, TQAttrDefKYT* attrDef)");
    unsigned short type = attrDef->getType();
    short kind = attrDef->getDefaultType();
    TQString text = attrDef->getDefaultValue();
    if (text.length() == 0) return;
    TQAny value;
    try {
        value = convertDefault(type, kind, text, normalizeTimeText(text));
    } catch (const TQException&) {
        TQString message = TQString("setAttrDefaultValueInDDO():Error reading  - ") + attrDef->getName() + " Value : " + text;
        vloRaise<TQException>(message, 3646, PThrowSite{"TQDatastoreKYT::setAttrDefaultValueInDDO"});
    }
    bool keepNull = kind == 6 && attrDef->isNullable();
    if (!keepNull && value.typeCode() != 0 && value.typeCode() != TQAny::tc_voidptr)
        ddo->setData(static_cast<unsigned short>(dataid), value);
    if (_log->isEnabled_trace_entry_exit())
        _log->trace_entry_exit("- TQDatastoreKYT::setAttrDefaultValueInDDO(TQDDO* ddo, short dataid, TQAttrDefKYT* attrDef)");
}
