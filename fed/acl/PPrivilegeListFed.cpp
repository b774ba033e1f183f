#include "PPrivilegeListFed.h"

#include <memory>
#include <vector>

#include "PClsEnvFed.h"
#include "PCollectionOwnerFed.h"
#include "PDatastoreOption.h"
#include "PThrow.h"
#include "TQACLMgmtFed.h"
#include "TQAdminDomainDefFed.h"
#include "TQAny.h"
#include "TQException.h"
#include "TQPrivilegeFed.h"
#include "TQSequentialCollection.h"
#include "tqDatastore.h"
#include "tqIterator.h"

namespace pprivfed {

namespace {
TQPrivilegeFed* at(TQAny* element) { return static_cast<TQPrivilegeFed*>(static_cast<void*>(*element)); }

void addCopy(tqCollection* into, TQPrivilegeFed* privilege) {
    TQAny copy(static_cast<void*>(new TQPrivilegeFed(*privilege)));
    into->addElement(copy);
}
}  // namespace

void copyInto(tqCollection* into, tqCollection* from) {
    std::unique_ptr<tqIterator> it(from->createIterator());
    while (it->more() != 0) addCopy(into, at(it->next()));
}

void freeAll(tqCollection* held) {
    std::unique_ptr<tqIterator> it(held->createIterator());
    while (it->more() != 0) delete at(it->next());
    held->removeAllElements();
}

tqCollection* cachedList(tqCollection* held, int& retrieved, const std::function<tqCollection*()>& fetch) {
    if (retrieved == 0) {
        std::unique_ptr<tqCollection> listed(fetch());
        std::unique_ptr<TQSequentialCollection> result;
        if (listed != nullptr && listed->cardinality() > 0) {
            result = std::make_unique<TQSequentialCollection>();
            std::unique_ptr<tqIterator> it(listed->createIterator());
            while (it->more() != 0) {
                TQPrivilegeFed* privilege = at(it->next());
                if (privilege == nullptr) continue;
                TQAny kept(static_cast<void*>(privilege));
                held->addElement(kept);
                addCopy(result.get(), privilege);
            }
        }
        retrieved = 1;
        return result.release();
    }
    if (held->cardinality() == 0) return nullptr;
    auto result = std::make_unique<TQSequentialCollection>();
    copyInto(result.get(), held);
    return result.release();
}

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
        const bool same = code != -1 ? own->getID() == code : (name.length() != 0 && own->getName() == name);
        if (same)
            vloRaise<TQUsageError>(PClsEnvFed::gantryMsg(duplicate) + name, duplicate, site);
    }
    TQAny element(static_cast<void*>(added));
    held->addElement(element);
}

namespace {
template <typename Matches>
bool removeFirst(tqCollection* held, Matches matches) {
    std::unique_ptr<tqIterator> it(held->createIterator());
    while (it->more() != 0) {
        TQPrivilegeFed* own = at(it->next());
        if (!matches(own)) continue;
        held->removeElementAt(*it);
        delete own;
        return true;
    }
    return false;
}
}  // namespace

void remove(tqCollection* held, const char* name, const PThrowSite& site) {
    const TQString wanted = name != nullptr ? name : "";
    if (!removeFirst(held, [&](TQPrivilegeFed* p) { return p->getName() == wanted; }))
        vloRaise<TQUsageError>(PClsEnvFed::gantryMsg(2567) + wanted, 2567, site);
}

void remove(tqCollection* held, long code, const PThrowSite& site) {
    if (!removeFirst(held, [&](TQPrivilegeFed* p) { return p->getID() == code; }))
        vloRaise<TQUsageError>(PClsEnvFed::gantryMsg(2567) + TQString(code), 2567, site);
}

long cachingOption(tqDatastore* datastore, const PThrowSite& site) {
    if (datastore == nullptr) throwUsageError(303, site, "");
    TQAny option;
    datastore->getOption(kOptionDefinitionCaching, option);
    const long caching = static_cast<long>(option);
    if (caching != 0 && caching != 1) throwUsageError(313, site, "");
    return caching;
}

namespace {
TQAdminDomainDefFed* domainAt(TQAny* element) {
    return static_cast<TQAdminDomainDefFed*>(static_cast<void*>(*element));
}
}  // namespace

void copyDomainsInto(tqCollection* into, tqCollection* from) {
    std::unique_ptr<tqIterator> it(from->createIterator());
    while (it->more() != 0) {
        TQAdminDomainDefFed* domain = domainAt(it->next());
        if (domain == nullptr) continue;
        TQAny element(static_cast<void*>(new TQAdminDomainDefFed(*domain)));
        into->addElement(element);
    }
}

void freeDomains(tqCollection* held) {
    std::unique_ptr<tqIterator> it(held->createIterator());
    while (it->more() != 0) delete domainAt(it->next());
    held->removeAllElements();
}

TQACLMgmtFed* facadeOf(TQACLMgmtFed*& facade, tqDatastore* datastore, const PThrowSite& site) {
    if (facade == nullptr && datastore != nullptr) facade = TQACLMgmtFed::of(datastore);
    if (facade == nullptr) throwUsageError(303, site, "");
    return facade;
}

}  // namespace pprivfed
