/*
 * Builds the queries that find stored definitions and handles the DDOs they yield. A look-up gives
 * a collection, firstDDO or ddoOf takes a DDO from it, the value and child helpers read or change
 * that DDO, and releaseLookup ends the look-up. Item id 0 means absent throughout: readers answer
 * null for it, writers add the item first. The check-out and check-in helpers bracket an update
 * made through the datastore's session.
 */
#include "PRoutingLookupKYT.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <memory>

#include "PClsEnv.h"
#include "PClsEnvKYT.h"
#include "PDocRoutingCacheKYT.h"
#include "PRoutingGuardKYT.h"
#include "PSessionKYT.h"
#include "TQChildCollection.h"
#include "TQDDO.h"
#include "TQLogAccessor.h"
#include "TQLogMessageInserts.h"
#include "TQPidKYT.h"
#include "tqCollection.h"
#include "tqIterator.h"
#include "tqLog.h"

namespace routing {

namespace {

// A name as a string literal of the query language: within double quotes,
// every double quote doubled. Nothing else in a name means anything there,
// so a name is only ever read as a name.
TQString literal(const char* name) {
    // The name a"b becomes "a""b", so a quote inside a name cannot end the literal early. A null
    // name gives the empty literal "".
    std::string out("\"");
    for (const char* c = name != nullptr ? name : ""; *c != '\0'; ++c) {
        out += *c;
        if (*c == '"') out += '"';
    }
    out += '"';
    return TQString(out.c_str());
}

}  // namespace

TQString definitionQuery(int queryCommand, const char* key, bool level2) {
    // A null key, or one without leading digits, counts as 0 and not as "no filter"; only a
    // negative number such as "-1" has a special meaning below.
    const long number = key != nullptr ? std::atol(key) : 0;
    switch (queryCommand) {
        case 1:
        case 7:
            return TQString("/ROUTINGPROCESS[@PROCESSNAME=") + literal(key) + "]";
        case 2:
        case 10:
            // At level 2 the key "2" gives /ROUTINGPROCESS[@KYTPRSTATE=2], while "-1" falls
            // through to the query for every process.
            if (level2 && number >= 0) return TQString("/ROUTINGPROCESS[@KYTPRSTATE=") + TQString(number) + "]";
            return TQString("/ROUTINGPROCESS");
        case 3:
        case 8:
            return TQString("/WORKNODE[@WORKNODENAME=") + literal(key) + "]";
        case 4:
        case 11:
            if (!level2) return TQString("/WORKNODE");
            // Unlike the process query, a negative number still filters here: it selects the node
            // types 0, 1 and 6. Only a query below level 2 returns nodes of every type.
            if (number < 0) return TQString("/WORKNODE[@WORKNODETYPE=0 OR @WORKNODETYPE=1 OR @WORKNODETYPE=6]");
            return TQString("/WORKNODE[@WORKNODETYPE = ") + TQString(number) + "]";
        case 5:
        case 9:
            return TQString("/WORKLIST[@WORKLISTNAME=") + literal(key) + "]";
        case 6:
        case 12:
            return TQString("/WORKLIST");
        case 13:
            // This command takes no filter, so a key other than exactly "-1", null included, is
            // refused rather than ignored.
            if (key == nullptr || std::string(key) != "-1")
                vloRaise<TQException>(PClsEnv::gantryMsg(562) + " qcmd_listAllWorkNodes != -1", 562,
                                      routing::mgmtSite("TQDocRoutingServiceMgmtKYT::_constructQuery", __LINE__));
            return TQString("/WORKNODE");
        default:
            return TQString("");
    }
}

const TQString& maskedName() {
    // Built once, on the first call; the returned reference stays valid afterwards.
    static const TQString masked = [] {
        TQString text("********");
        text.upperCase();
        return text;
    }();
    return masked;
}

bool isRouteEnd(const char* name) {
    TQString upper(name != nullptr ? name : "");
    upper.upperCase();
    return upper == "START" || upper == "END";
}

void releaseLookup(tqCollection* ddos) {
    if (ddos == nullptr) return;
    // The collection's name alone decides who owns the DDOs. Emptying has to come before the
    // delete, or the cache would be left with pointers to deleted DDOs.
    if (ddos->getName() == DDO_CACHE_NAME) ddos->removeAllElements();
    delete ddos;
}

TQDDO* ddoOf(const TQAny* element) {
    if (element == nullptr) return nullptr;
    // The element must hold a pointer stored as tqDataObjectBase, because the static cast is
    // unchecked. An object of that base which is not a TQDDO yields null.
    return dynamic_cast<TQDDO*>(static_cast<tqDataObjectBase*>(element->value()));
}

TQDDO* firstDDO(tqCollection* ddos) {
    if (ddos == nullptr) return nullptr;
    std::unique_ptr<tqIterator> it(ddos->createIterator());
    // The DDO still belongs to the collection, so a caller finishes with it before releaseLookup,
    // as namedMade does.
    return it->more() ? ddoOf(it->next()) : nullptr;
}

bool isEmpty(tqCollection* ddos) { return ddos == nullptr || ddos->cardinality() == 0; }

void setValue(TQDDO* ddo, const char* name, const TQAny& value, const char* nameSpace) {
    // The qualified name is tried first, then the plain name, and only then is an item added. An
    // existing item without the name space is therefore reused, not duplicated.
    unsigned short id = nameSpace != nullptr ? ddo->dataId(nameSpace, name) : 0;
    if (id == 0) id = ddo->dataId(name);
    if (id == 0) id = nameSpace != nullptr ? ddo->addData(nameSpace, name) : ddo->addData(name);
    ddo->setData(id, value);
}

TQAny valueOf(TQDDO* ddo, const char* name) { return valueAt(ddo, ddo->dataId(name)); }

TQAny valueAt(TQDDO* ddo, unsigned short id) { return id == 0 ? TQAny() : ddo->getData(id); }

tqCollection* childrenOf(TQDDO* ddo, const char* component) { return childrenAt(ddo, ddo->dataId("CHILD", component)); }

tqCollection* childrenAt(TQDDO* ddo, unsigned short id) {
    if (id == 0) return nullptr;
    const TQAny value = ddo->getData(id);
    // An item that exists but holds null or something other than a collection also counts as
    // having no children.
    if (value.typeCode() != TQAny::tc_collection) return nullptr;
    return static_cast<tqCollection*>(value.value());
}

void setChildren(TQDDO* ddo, const char* component, tqCollection* children) {
    unsigned short id = ddo->dataId("CHILD", component);
    if (id == 0) id = ddo->addData("CHILD", component);
    ddo->setData(id, TQAny(children));
}

tqCollection* emptiedChildren(TQDDO* ddo, const char* component) {
    tqCollection* children = childrenOf(ddo, component);
    if (children == nullptr) {
        setChildren(ddo, component, new TQChildCollection());
        // Read back from the DDO, so that the collection emptied and returned is the one the DDO
        // now holds.
        children = childrenOf(ddo, component);
    }
    // This changes the DDO's own collection in place; elements a caller still needs must be taken
    // out beforehand.
    children->removeAllElements();
    return children;
}

TQString itemIdOf(TQDDO* ddo) {
    const TQPid* pid = ddo != nullptr ? ddo->getPidObject() : nullptr;
    if (pid == nullptr) return TQString("");
    // A pid of this datastore's own class gives its item id directly; any other kind goes through
    // its text form and the parser.
    if (auto* own = dynamic_cast<const TQPidKYT*>(pid)) return const_cast<TQPidKYT*>(own)->getItemId();
    const TQString text = const_cast<TQPid*>(pid)->pidString();
    // An empty text is answered here because the parser would refuse it.
    if (text.length() == 0) return TQString("");
    TQPidKYT parsed(text);
    return parsed.getItemId();
}

TQString itemIdOfPid(const char* pidString) {
    TQPidKYT parsed(pidString);
    return parsed.getItemId();
}

// The check-in after a failed update: its own failure must not replace the
// update's, but it is logged so that an item left checked out is seen.
void checkDuplicate(const TQException& caught, const char* name, const PThrowSite& site) {
    if (caught.errorCode() != 7197) return;
    // The caught error's code and state travel with the new exception, so 7197 remains visible
    // behind 7236.
    vloRaise<TQDataObjectAlreadyExists>(PClsEnvKYT::gantryMsg(7236), 7236, site, insertsKYT({name}), caught.errorCode(),
                                        caught.errorState(), kSeverity);
}

void checkInAfterFailure(TQDatastoreKYT* datastore, tqDataObject* ddo) {
    try {
        checkInItem(datastore, ddo);
    } catch (const TQExceptionBase& failure) {
        // Both handlers swallow the failure because this runs as cleanup in _updateByName, where a
        // new exception would hide the update's own.
        TQLogAccessor::getInstance()->error(failure);
    } catch (...) {
        TQLogAccessor::getInstance()->error("check-in after a failed update failed");
    }
}

void checkOutItem(TQDatastoreKYT* datastore, tqDataObject* ddo) { sessionOfKYT(*datastore).ops().checkOut(ddo); }

// After a successful update this is not needed: _updateByName passes TQ_LU_CHECKIN and clears its
// flag, so only a failure between check-out and the end of the update leads here.
void checkInItem(TQDatastoreKYT* datastore, tqDataObject* ddo) { sessionOfKYT(*datastore).ops().checkIn(ddo); }

}  // namespace routing
