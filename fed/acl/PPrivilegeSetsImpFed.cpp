// The access control's answers to the checks of the user records below it
// (users/PPrivilegeSetsFed.h), registered as the library loads.
#include <map>
#include <memory>
#include <vector>

#include "PACLMgmtImpFed.h"
#include "PAdminDomainsMgmtImpFed.h"
#include "PPrivilegeSetsFed.h"
#include "TQACLMgmtFed.h"
#include "TQAdminDomainDefFed.h"
#include "TQAny.h"
#include "TQPrivilegeFed.h"
#include "TQPrivilegeSetFed.h"
#include "tqCollection.h"
#include "tqDatastore.h"
#include "tqIterator.h"
#include "tqPrivilegeSet.h"

namespace {

// The names of what a collection of the set holds (privileges, domains):
// the collection and its objects stay the set's.
template <class Held>
std::vector<TQString> namesIn(tqCollection* held) {
    // The answer holds the names by value, so it can be used after the set is deleted.
    std::vector<TQString> names;
    std::unique_ptr<tqIterator> it(held->createIterator());
    while (it->more() != 0) names.push_back(static_cast<Held*>(it->next()->value())->getName());
    return names;
}

// Maps the code of each listed privilege set to its name. Unlike namesIn, this deletes the objects
// it walks through, since the list was fetched for this call alone.
std::map<long, TQString> setNames(tqDatastore* ds) {
    PACLMgmtImpFed acl(ds);
    std::unique_ptr<tqCollection> sets(static_cast<tqCollection*>(acl.listOrRetrievePrivilegeSets("", 1, -1, 0).value()));
    std::map<long, TQString> names;
    std::unique_ptr<tqIterator> it(sets->createIterator());
    while (it->more() != 0) {
        std::unique_ptr<TQPrivilegeSetFed> set(static_cast<TQPrivilegeSetFed*>(it->next()->value()));
        // The first name listed for a code stays; a later entry of the same code is ignored.
        if (names.find(set->getID()) == names.end()) names[set->getID()] = set->getName();
    }
    return names;
}

// The constant exists to run install during static initialisation; the comma operator makes it
// true whatever install returns. The entries are positional, so a new one must stand where the
// installed type expects it.
[[maybe_unused]] const bool installed = (PPrivilegeSetsFed::install({
    &TQACLMgmtFed::of,
    [](TQACLMgmtFed* acl, const TQString& name) { return acl->retrievePrivilegeSet(name); },
    [](TQACLMgmtFed* acl, long code) { return acl->retrievePrivilegeSet(code); },
    [](tqPrivilegeSet* set) { return namesIn<TQPrivilegeFed>(static_cast<TQPrivilegeSetFed*>(set)->getPrivileges()); },
    [](tqPrivilegeSet* set) { return namesIn<TQAdminDomainDefFed>(static_cast<TQPrivilegeSetFed*>(set)->getAdminDomains()); },
    [](tqDatastore* ds, const TQString& name) {
        PACLMgmtImpFed acl(ds);
        // Called with 9, the answer is read as a number, the set's code; setNames calls the same
        // method with 1 and reads a collection.
        return static_cast<long>(acl.listOrRetrievePrivilegeSets(name, 9, -1, 0));
    },
    &setNames,
    [](tqDatastore* ds) { return PACLMgmtImpFed(ds).listNLSKeywords(11); },
    [](tqDatastore* ds) { return PAdminDomainsMgmtImpFed(ds).listAdminDomainKeywords(); },
    &PACLMgmtImpFed::freeNLSKeywords,
}), true);

}  // namespace
