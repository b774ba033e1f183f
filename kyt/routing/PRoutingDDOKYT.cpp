/*
 * Reads values out of a DDO as trimmed texts or plain numbers. The text readers first resolve a
 * name to an id, answer "" when there is none, and otherwise end in anyToTrimmedString, so null
 * and absent look alike to the caller.
 */
#include "PRoutingDDOKYT.h"

#include "TQDDO.h"
#include "TQPid.h"

TQString anyToTrimmedString(TQAny value) {
    if (value.isNull()) return TQString("");
    TQString text = static_cast<TQString>(value);
    text.strip();
    return text;
}

TQString getPidString(tqDataObject* ddo) {
    const TQPid* pid = ddo->getPidObject();
    if (pid == nullptr) return TQString("");
    return anyToTrimmedString(TQAny(const_cast<TQPid*>(pid)->pidString()));
}

// A name the DDO lacks resolves to id 0, which the id form answers with "".
TQString getDataAsString(TQDDO* ddo, const char* attrName) { return getDataAsStringAt(ddo, ddo->dataId(attrName)); }

TQString getDataAsStringAt(TQDDO* ddo, unsigned short id) {
    if (id == 0) return TQString("");
    return anyToTrimmedString(TQAny(ddo->getData(id)));
}

long getDataAsLong(TQDDO* ddo, const char* attrName) {
    TQAny value = ddo->getData(ddo->dataId(attrName));
    // A null value reads as 0, so the caller cannot tell it from a stored 0.
    return value.isNull() ? 0 : static_cast<long>(value);
}

short getDataAsShort(TQDDO* ddo, const char* attrName) {
    TQAny value = ddo->getData(ddo->dataId(attrName));
    return value.isNull() ? 0 : static_cast<short>(value);
}

TQString getPropertyAsString(TQDDO* ddo, const char* propertyName) {
    const unsigned short id = ddo->propertyId(propertyName);
    if (id == 0) return TQString("");
    return anyToTrimmedString(TQAny(ddo->getProperty(id)));
}
