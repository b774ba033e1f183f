// The text forms of the link worker's arguments, for its entry and exit
// lines and the message of a failed validation.
#include <string>

#include "PLinkSupportKYT.h"
#include "PSessionKYT.h"
#include "PTxManagerKYT.h"
#include "TQFolder.h"
#include "TQLink.h"
#include "TQLinkCollection.h"
#include "TQSequentialCollection.h"
#include "TQSequentialIterator.h"
#include "tqDatastore.h"

namespace {

TQString sized(const char* kind, unsigned long size) {
    return TQString(kind) + "[Size='" + TQString(size) + "']";
}

}  // namespace

TQString PLinkCRUDKYT::obj2String(int value) {
    if (value == 1) return TQString("TRUE");
    if (value == 0) return TQString("FALSE");
    return TQString("TQBoolean<unknown>");
}

TQString PLinkCRUDKYT::obj2String(tqDatastore* value) {
    if (value == nullptr) return TQString("tqDatastore*<NULL>");
    TQString type = value->datastoreType();
    return TQString("tqDatastore*[") + type + "]<name='" + value->datastoreName() + "', connector='" + type +
           "', isConnected='" + obj2String(value->isConnected()) + "', user='" + value->userName() + "'>";
}

TQString PLinkCRUDKYT::obj2String(TQDatastoreKYT* value) {
    if (value == nullptr) return TQString("TQDatastoreKYT*<NULL>");
    tqDatastore* base = baseOfKYT(value);
    return TQString("TQDatastoreKYT<name='") + base->datastoreName() + "', connector='" + base->datastoreType() +
           "', isConnected='" + obj2String(base->isConnected()) + "', user='" + base->userName() + "'>";
}

TQString PLinkCRUDKYT::obj2String(TQDDO* value) {
    if (value == nullptr) return TQString("TQDDO*<NULL>");
    const TQPid* pid = value->getPidObject();
    if (pid == nullptr) return TQString("TQDDO*<PID IS NULL>");
    TQString objectType = pid->getObjectType();
    auto* kyt = dynamic_cast<TQPidKYT*>(const_cast<TQPid*>(pid));
    if (kyt != nullptr) {
        try {
            return TQString("TQDDO*<") + objectType + "[@ITEMID=\"" + kyt->getItemId() + "\"]>";
        } catch (TQException&) {
            // An identifier without an item id shows as a foreign one.
        }
    }
    return TQString("TQDDO*<") + objectType + "[NOT KYT PID]>";
}

TQString PLinkCRUDKYT::obj2String(TQFolder* value) {
    return value == nullptr ? TQString("TQFolder*<NULL>") : sized("TQFolder*", value->cardinality());
}

TQString PLinkCRUDKYT::obj2String(TQLink* value) {
    return value == nullptr ? TQString("TQLink*<NULL>") : TQString("TQLink*") + PLink::toString(value);
}

TQString PLinkCRUDKYT::obj2String(TQLinkCollection* value) {
    return value == nullptr ? TQString("TQLinkCollection*<NULL>") : sized("TQLinkCollection*", value->cardinality());
}

TQString PLinkCRUDKYT::obj2String(TQSequentialCollection* value) {
    return value == nullptr ? TQString("TQSequentialCollection*<NULL>")
                            : sized("TQSequentialCollection*", value->cardinality());
}

TQString PLinkCRUDKYT::obj2String(PLink* value) {
    return value == nullptr ? TQString("PLink*<NULL>") : TQString("PLink*") + value->toString();
}

TQString PLinkCRUDKYT::obj2String(PTxManagerKYT* value) {
    return value == nullptr ? TQString("PTxManagerKYT*<NULL>") : TQString("PTxManagerKYT*<instance>");
}

TQString PLinkCRUDKYT::obj2String(PVector* value) {
    return value == nullptr ? TQString("PVector*<NULL>") : sized("PVector*", value->size());
}

TQString PLinkCRUDKYT::obj2String(void* value) {
    return value == nullptr ? TQString("void*<NULL>") : TQString("void*<instance>");
}

TQString PLinkCRUDKYT::constantName(int value) {
    switch (value) {
        case DIRECTION_ALL: return TQString("DIRECTION_ALL");
        case DIRECTION_INBOUND: return TQString("DIRECTION_INBOUND");
        case DIRECTION_OUTBOUND: return TQString("DIRECTION_OUTBOUND");
        case CHANGE_ADDED: return TQString("CHANGE_ADDED");
        case CHANGE_REMOVED: return TQString("CHANGE_REMOVED");
        case CHANGE_ALL: return TQString("CHANGE_ALL");
        default: return TQString("Unknown <") + TQString(static_cast<long>(value)) + ">";
    }
}

// Built as one std::string: a list of thousands of links must not be
// copied once per entry.
TQString PLinkCRUDKYT::linksToString(PVector* pPLinks) {
    const unsigned long n = pPLinks != nullptr ? pPLinks->size() : 0;
    std::string text = std::string("\n[ Links:  (Total = '") + std::to_string(n) + "')\n";
    for (unsigned long i = 0; i < n; ++i) {
        auto* record = static_cast<PLink*>((*pPLinks)[i]);
        if (i > 0) text += ",\n";
        text += "    ";
        text += static_cast<const char*>(record != nullptr ? record->toString() : TQString("(NULL)"));
    }
    text += "]";
    return TQString(text.c_str());
}

TQString PLinkCRUDKYT::linksToString(TQLinkCollection* links) {
    const unsigned long n = links != nullptr ? links->cardinality() : 0;
    std::string text = std::string("\n[ Links:  (Total = '") + std::to_string(n) + "')\n";
    if (links != nullptr) {
        TQSequentialIterator it(*links);
        unsigned long i = 0;
        while (TQAny* element = it.next()) {
            TQLink* link = element->typeCode() == TQAny::tc_voidptr ? static_cast<TQLink*>(element->value()) : nullptr;
            if (i++ > 0) text += ",\n";
            text += "    ";
            text += static_cast<const char*>(PLink::toString(link));
        }
    }
    text += "]";
    return TQString(text.c_str());
}
