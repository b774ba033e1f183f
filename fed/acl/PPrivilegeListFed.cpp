/*
 * Searches and changes a holder's collection of privilege pointers and finds the facade the holder
 * works with. add goes through the whole collection before it changes it, so a refused privilege
 * leaves it as it was. Refusals are raised at the caller's `site`, and facadeOf writes into the
 * caller's own pointer, which keeps the result between calls.
 */
#include "PPrivilegeListFed.h"

#include <memory>

#include "PClsEnvFed.h"
#include "PCollectionOwnerFed.h"
#include "PThrow.h"
#include "TQACLMgmtFed.h"
#include "TQAny.h"
#include "TQException.h"
#include "TQPrivilegeFed.h"
#include "tqIterator.h"

namespace pprivfed {

namespace {
TQPrivilegeFed* at(TQAny* element) { return static_cast<TQPrivilegeFed*>(static_cast<void*>(*element)); }
}  // namespace

TQString* namesOf(tqCollection* listed, long& count) {
    count = 0;
    return fedNamesOf<TQPrivilegeFed>(listed, count);
}

void add(tqCollection* held, tqPrivilege* privilege, unsigned long duplicate, const PThrowSite& site) {
    if (privilege == nullptr) return;
    auto* added = static_cast<TQPrivilegeFed*>(privilege);
    const TQString name = added->getName();
    const long code = added->getID();
    std::unique_ptr<tqIterator> it(held->createIterator());
    while (it->more() != 0) {
        TQPrivilegeFed* own = at(it->next());
        // A known code decides alone: codes 1001 and 1002 may share a name. With code -1 the names
        // are compared, and a privilege with neither code nor name matches nothing.
        const bool same = code != -1 ? own->getID() == code : (name.length() != 0 && own->getName() == name);
        if (same)
            vloRaise<TQUsageError>(PClsEnvFed::gantryMsg(duplicate) + name, duplicate, site);
    }
    // The pointer itself is stored, not a copy of the privilege.
    TQAny element(static_cast<void*>(added));
    held->addElement(element);
}


void remove(tqCollection* held, const char* name, const PThrowSite& site) {
    // A null name is searched for as the empty name.
    const TQString wanted = name != nullptr ? name : "";
    if (!fedRemoveFirst<TQPrivilegeFed>(held, [&](TQPrivilegeFed* p) { return p->getName() == wanted; }))
        vloRaise<TQUsageError>(PClsEnvFed::gantryMsg(2567) + wanted, 2567, site);
}

void remove(tqCollection* held, long code, const PThrowSite& site) {
    if (!fedRemoveFirst<TQPrivilegeFed>(held, [&](TQPrivilegeFed* p) { return p->getID() == code; }))
        vloRaise<TQUsageError>(PClsEnvFed::gantryMsg(2567) + TQString(code), 2567, site);
}

TQACLMgmtFed* facadeOf(TQACLMgmtFed*& facade, tqDatastore* datastore, const PThrowSite& site) {
    // The datastore is asked only while `facade` is still null.
    if (facade == nullptr && datastore != nullptr) facade = TQACLMgmtFed::of(datastore);
    if (facade == nullptr) throwUsageError(303, site, "");
    return facade;
}

}  // namespace pprivfed
