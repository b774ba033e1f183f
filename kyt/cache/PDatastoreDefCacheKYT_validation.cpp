// The checks an item type passes before it is sent to the library server:
// names the server keeps for itself, text search on a datastore without
// it, and system attributes not flagged for users.
#include "PDatastoreDefCacheKYT.h"

#include "PCacheCallKYT.h"
#include "PDefCollectionKYT.h"
#include "PRaiseKYT.h"
#include "PSessionKYT.h"
#include "TQAttrDefKYT.h"
#include "TQComponentTypeDefKYT.h"
#include "TQException.h"

using PCacheCallKYT::located;

namespace {

// Component types the server makes on its own.
const char* const RESERVED_COMP_TYPE_NAMES[] = {"OUTBOUNDLINK", "INBOUNDLINK", "REFERENCEDBY", "KYTPARTS",
                                                "WORKNODE",     "WORKLIST",    "KYTCHECKEDOUT"};
// Columns every component type's table already has.
const char* const RESERVED_ATTR_NAMES[] = {"ITEMID",        "COMPONENTID",   "VERSIONID",   "NUVREF",
                                           "INBOUNDLINK",   "LINKITEMREF",   "TARGETITEMREF", "SOURCEITEMREF",
                                           "LINKTYPE",      "REFERENCER",    "ITEMTYPEID",  "COMPONENTTYPEID",
                                           "KYTCHKOUTUSER", "KYTCHKOUTTS"};

const short ORACLE_DB = 1;

}  // namespace

int PDatastoreDefCacheKYT::_textSearchEnabled() {
    // Only a main-connector session knows; anything else has no text search.
    auto* kyt = datastoreKYTOf(_datastore);
    return kyt != nullptr ? sessionOfKYT(*kyt).ops().textSearchEnabled() : 0;
}

int PDatastoreDefCacheKYT::isValidCompTypeName(const char* name) {
    for (const char* reserved : RESERVED_COMP_TYPE_NAMES)
        if (isSameName(name, reserved)) return 0;
    return 1;
}

int PDatastoreDefCacheKYT::isValidAttrName(const char* name) {
    for (const char* reserved : RESERVED_ATTR_NAMES)
        if (isSameName(name, reserved)) return 0;
    return 1;
}

int PDatastoreDefCacheKYT::isUserFlagSet(TQAttrDefKYT* attr) {
    return attr != nullptr && (attr->getStringType() & 1) != 0 ? 1 : 0;
}

int PDatastoreDefCacheKYT::checkCompValid(TQComponentTypeDefKYT* compType) {
    if (compType == nullptr) return 1;
    return located("PDatastoreDefCacheKYT::checkCompValid", [&] {
        TQString name = compType->getName();
        if (name.length() == 0) name = compType->getComponentTypeName();
        // Named as the server would store it.
        name.strip();
        if (!isValidCompTypeName(name))
            vloRaiseKYT<TQUsageError>(4161, "PDatastoreDefCacheKYT::checkCompValid", TQString("(") + name + ")");
        tqCollection* attrs = compType->getAttrs(90);
        try {
            PDefCollectionKYT::forEach<tqAttrDef>(attrs, [&](tqAttrDef* a) {
                auto* attr = static_cast<TQAttrDefKYT*>(a);
                if (attr->isTextSearchable() && !_textSearchEnabled())
                    vloRaiseKYT<TQUsageError>(5206, "PDatastoreDefCacheKYT::checkCompValid");
                const TQString member = attr->getAttrGroupMemberName();
                const TQString quoted = TQString("(") + member + ")";
                if (!isValidAttrName(member))
                    vloRaiseKYT<TQUsageError>(4162, "PDatastoreDefCacheKYT::checkCompValid", quoted);
                if (reservedWords->dbType == ORACLE_DB && isOracleKeyword(member))
                    vloRaiseKYT<TQUsageError>(4162, "PDatastoreDefCacheKYT::checkCompValid", quoted);
                if (attr->getGroupMemberId() < 1000 && !isUserFlagSet(attr))
                    vloRaiseKYT<TQUsageError>(4162, "PDatastoreDefCacheKYT::checkCompValid", member);
            });
        } catch (...) {
            delete attrs;
            throw;
        }
        delete attrs;
        return 1;
    });
}

int PDatastoreDefCacheKYT::isValidCompType(TQComponentTypeDefKYT* compType) {
    if (compType == nullptr) return 1;
    return located("PDatastoreDefCacheKYT::isValidCompType", [&] {
        checkCompValid(compType);
        if (compType->hasSubEntities())
            for (TQComponentTypeDefKYT* child : compType->getSubEntitiesFromMemory()) isValidCompType(child);
        return 1;
    });
}
