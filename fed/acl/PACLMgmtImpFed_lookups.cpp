// Codes and names of access-control definitions and the reading of single
// definitions with their members: privileges, privilege groups, privilege
// sets, ACLs (kinds 10 to 13 of the keyword classes) and administration
// domains (kind 17), with the small searches of keyword vectors, name
// vectors and iterators the defining calls use.
#include <cstdint>
#include <memory>

#include "PACLMgmtImpFed.h"
#include "PAdminDomainsMgmtImpFed.h"
#include "PCollectionOwnerFed.h"
#include "PConnectHandleFed.h"
#include "PUserMgmtImpFed.h"
#include "PVector.h"
#include "TQAccessControlListFed.h"
#include "TQAdminDomainDefFed.h"
#include "TQAny.h"
#include "TQDatastoreAdminFed.h"
#include "TQNLSKeywordDefKYT.h"
#include "TQPrivilegeFed.h"
#include "TQPrivilegeGroupFed.h"
#include "TQPrivilegeSetFed.h"
#include "TQSequentialCollection.h"
#include "TQUserDataFed.h"
#include "tqDatastore.h"
#include "tqDatastoreDef.h"
#include "tqIterator.h"

namespace {

// Hands every privilege of the listing to the holder, which takes it over;
// the listing is deleted, and so are the privileges not yet handed over
// when the holder refuses one.
template <class Holder>
void handOver(Holder* holder, tqCollection* listed) {
    // Taking ownership before the first handover means the listing is freed on every way out,
    // including a throw from addPrivilege.
    std::unique_ptr<tqCollection> owned(listed);
    fedHandOverEach<TQPrivilegeFed>(owned.get(), [&](TQPrivilegeFed* privilege) { holder->addPrivilege(privilege); });
    // Reached only once every privilege has been accepted; a throw above leaves the holder
    // unmarked.
    holder->setRetrieved(1);
}

}  // namespace

PAdminDomainsMgmtImpFed* PACLMgmtImpFed::_domains() {
    // Created on the first request and kept in the member, so later domain lookups reuse the same
    // object.
    if (_domainMgmt == nullptr) _domainMgmt = new PAdminDomainsMgmtImpFed(_datastore);
    return _domainMgmt;
}

// The listOrRetrieve calls pick their job by the number after the name: 6 reads by name, 7 by
// code, 8 lists keywords, 9 turns a name into a code and 10 a code into a name. For 9 the result
// is a number, hence the cast to long instead of a pointer taken from value().
long PACLMgmtImpFed::getCodeByName(short kind, const char* name) {
    switch (kind) {
        case 10:
            return static_cast<long>(listOrRetrievePrivileges(name, 9, -1, 0));
        case 11:
            return static_cast<long>(listOrRetrievePrivilegeSets(name, 9, -1, 0));
        case 12:
            return static_cast<long>(listOrRetrievePrivilegeGroups(name, 9, -1));
        case 13: {
            // An ACL name is resolved as a keyword of class 13 in the connection's language, not
            // through listOrRetrieveACLs. _definitionCode is prepared for this branch to throw
            // TQUsageError 3859 for a name without a keyword, and treats that as -1.
            auto* admin = static_cast<TQDatastoreAdminFed*>(_datastore->datastoreDef()->datastoreAdmin());
            const TQString language = _connectHandle()->getLanguageCode();
            std::unique_ptr<TQNLSKeywordDefKYT> keyword(
                admin->retrieveNLSKeyword(language, 13, name != nullptr ? name : ""));
            return keyword->getCode();
        }
        case 17:
            return _domains()->getAdminDomainId(name != nullptr ? name : "");
        default:
            // Callers such as _definitionCode read -1 as "no such name", so an unsupported kind
            // looks the same to them as an unknown name.
            return -1;
    }
}

TQString PACLMgmtImpFed::getNameByCode(short kind, long code) {
    switch (kind) {
        case 10:
            return static_cast<TQString>(listOrRetrievePrivileges("", 10, code, 0));
        case 11:
            return static_cast<TQString>(listOrRetrievePrivilegeSets("", 10, code, 0));
        case 12:
            return static_cast<TQString>(listOrRetrievePrivilegeGroups("", 10, code));
        case 13:
            return static_cast<TQString>(listOrRetrieveACLs("", 10, code, 0));
        case 17:
            return _domains()->getAdminDomainName(code);
        default:
            // An unsupported kind gives an empty name, not an error.
            return TQString();
    }
}

// The caller owns the vector and its keywords and must give them back through freeNLSKeywords,
// also when an exception passes, as _memberCodes does. Kind 17 has no list here and yields null,
// which both findNLSKeywordCode and freeNLSKeywords accept.
PVector* PACLMgmtImpFed::listNLSKeywords(short kind) {
    switch (kind) {
        case 10:
            return static_cast<PVector*>(listOrRetrievePrivileges("", 8, -1, 0).value());
        case 11:
            return static_cast<PVector*>(listOrRetrievePrivilegeSets("", 8, -1, 0).value());
        case 12:
            return static_cast<PVector*>(listOrRetrievePrivilegeGroups("", 8, -1).value());
        case 13:
            return static_cast<PVector*>(listOrRetrieveACLs("", 8, -1, -1).value());
        default:
            return nullptr;
    }
}

void PACLMgmtImpFed::freeNLSKeywords(PVector* keywords) {
    if (keywords == nullptr) return;
    // Going from the back, a removal never shifts an entry still to be visited: with three
    // keywords the indexes are 2, 1, 0. The counter is unsigned, so it stops at 0 and i - 1 is
    // used as the index; a test for i >= 0 would never end.
    for (unsigned long i = keywords->size(); i > 0; --i) {
        delete static_cast<TQNLSKeywordDefKYT*>((*keywords)[i - 1]);
        keywords->remove(i - 1);
    }
    delete keywords;
}

// A linear scan in which the first match wins. A null vector and a name not found both give -1,
// and a null name is searched for as the empty string.
long PACLMgmtImpFed::findNLSKeywordCode(PVector* keywords, const char* name) {
    if (keywords == nullptr) return -1;
    const TQString wanted = name != nullptr ? name : "";
    for (unsigned long i = 0; i < keywords->size(); ++i) {
        auto* keyword = static_cast<TQNLSKeywordDefKYT*>((*keywords)[i]);
        if (keyword != nullptr && keyword->getName() == wanted) return keyword->getCode();
    }
    return -1;
}

// Note the sense: 1 means absent, 0 means found. A null vector holds nothing, so every name is
// absent from it.
int PACLMgmtImpFed::isNameAbsent(const char* name, PVector* names) {
    const TQString wanted = name != nullptr ? name : "";
    for (unsigned long i = 0; names != nullptr && i < names->size(); ++i) {
        auto* text = static_cast<TQString*>((*names)[i]);
        if (text != nullptr && *text == wanted) return 0;
    }
    return 1;
}

// Compares addresses, not contents: an equal object stored elsewhere still counts as absent.
int PACLMgmtImpFed::isPointerAbsent(const void* p, PVector* v) {
    for (unsigned long i = 0; v != nullptr && i < v->size(); ++i)
        if ((*v)[i] == p) return 0;
    return 1;
}

int PACLMgmtImpFed::isNameAbsentFromIterator(const char* name, tqIterator* names) {
    const TQString wanted = name != nullptr ? name : "";
    // The iterator belongs to the caller and may stand anywhere, so the search starts over. It is
    // left just behind a match or at the end, so a caller in the middle of its own loop over it
    // would lose its place.
    names->reset();
    while (names->more() != 0) {
        auto* text = static_cast<TQString*>(names->next()->value());
        if (text != nullptr && *text == wanted) return 0;
    }
    return 1;
}

// Moves the caller's iterator just as isNameAbsentFromIterator does. Elsewhere -1 marks an object
// without a code, so searching for -1 finds the first set that has none.
int PACLMgmtImpFed::isPrivilegeSetCodeAbsent(long code, tqIterator* sets) {
    sets->reset();
    while (sets->more() != 0) {
        auto* set = static_cast<TQPrivilegeSetFed*>(sets->next()->value());
        if (set != nullptr && set->getID() == code) return 0;
    }
    return 1;
}

// Opposite sense to the absence checks above: 1 means found, and a null collection gives 0. It
// walks with an iterator of its own, so no caller's position changes.
int PACLMgmtImpFed::hasPrivilegeNamed(const char* name, tqCollection* privileges) {
    if (privileges == nullptr) return 0;
    const TQString wanted = name != nullptr ? name : "";
    std::unique_ptr<tqIterator> it(privileges->createIterator());
    while (it->more() != 0) {
        auto* privilege = static_cast<TQPrivilegeFed*>(it->next()->value());
        if (privilege != nullptr && privilege->getName() == wanted) return 1;
    }
    return 0;
}

tqPrivilege* PACLMgmtImpFed::retrievePrivilege(long code) {
    // value() is untyped, so the pointer is first cast to the concrete class and only then
    // converted to the base class returned.
    return static_cast<TQPrivilegeFed*>(listOrRetrievePrivileges("", 7, code, 0).value());
}

tqPrivilege* PACLMgmtImpFed::retrievePrivilege(const char* name) {
    return static_cast<TQPrivilegeFed*>(listOrRetrievePrivileges(name, 6, -1, 0).value());
}

TQPrivilegeGroupFed* PACLMgmtImpFed::retrievePrivilegeGroup(long code) {
    // Held by a smart pointer until release, because listing or handing over the members can throw
    // and the half-filled group must then be deleted. If nothing was read, null is returned.
    std::unique_ptr<TQPrivilegeGroupFed> group(
        static_cast<TQPrivilegeGroupFed*>(listOrRetrievePrivilegeGroups("", 7, code).value()));
    if (group != nullptr) handOver(group.get(), listPrivInGroup(group->getID()));
    return group.release();
}

TQPrivilegeGroupFed* PACLMgmtImpFed::retrievePrivilegeGroup(const char* name) {
    std::unique_ptr<TQPrivilegeGroupFed> group(
        static_cast<TQPrivilegeGroupFed*>(listOrRetrievePrivilegeGroups(name, 6, -1).value()));
    // The members are listed by the code just read, so retrieval by name and by code fill the
    // group alike.
    if (group != nullptr) handOver(group.get(), listPrivInGroup(group->getID()));
    return group.release();
}

tqPrivilegeSet* PACLMgmtImpFed::retrievePrivilegeSet(long code) {
    std::unique_ptr<TQPrivilegeSetFed> set(
        static_cast<TQPrivilegeSetFed*>(listOrRetrievePrivilegeSets("", 7, code, -1).value()));
    // The set arrives without its privileges; a second call lists them and handOver moves them in.
    if (set != nullptr) handOver(set.get(), listPrivInSet(set->getID()));
    return set.release();
}

tqPrivilegeSet* PACLMgmtImpFed::retrievePrivilegeSet(const char* name) {
    std::unique_ptr<TQPrivilegeSetFed> set(
        static_cast<TQPrivilegeSetFed*>(listOrRetrievePrivilegeSets(name, 6, -1, -1).value()));
    if (set != nullptr) handOver(set.get(), listPrivInSet(set->getID()));
    return set.release();
}

TQAccessControlListFed* PACLMgmtImpFed::retrieveACL(long code) {
    // One ACL is put together from two reads of the same code: this one supplies the object
    // returned, the next one its administration domains.
    std::unique_ptr<TQAccessControlListFed> withRules(
        static_cast<TQAccessControlListFed*>(listOrRetrieveACLs("", 7, code, -1).value()));
    std::unique_ptr<TQAccessControlListFed> withDomains(
        static_cast<TQAccessControlListFed*>(listOrRetrieveACLs("", 5, code, -1).value()));
    // Without a first result the second is returned as it is, which may also be null.
    if (withRules == nullptr) return withDomains.release();
    if (withDomains != nullptr) {
        TQSequentialCollection copies;
        std::unique_ptr<tqIterator> it(withDomains->getAdminDomains()->createIterator());
        while (it->more() != 0) {
            auto* domain = static_cast<TQAdminDomainDefFed*>(it->next()->value());
            if (domain == nullptr) continue;
            // Each domain is copied because withDomains is deleted on return, while the ACL handed
            // out lives on.
            TQAny element(static_cast<void*>(new TQAdminDomainDefFed(*domain)));
            copies.addElement(element);
        }
        withRules->setAdminDomains(&copies);
    }
    return withRules.release();
}

// The name is resolved first, so a failure of that lookup reaches the caller before any ACL is
// read.
TQAccessControlListFed* PACLMgmtImpFed::retrieveACL(const char* name) { return retrieveACL(getCodeByName(13, name)); }

tqPrivilegeSet* PACLMgmtImpFed::retrieveUserPrivilegeSet(const char* userName) {
    // The user is read only for its privilege set code and freed on return; an unknown user gives
    // null.
    std::unique_ptr<TQUserDataFed> user(
        static_cast<TQUserDataFed*>(_users()->listRetrieveUsers("", userName, -1, 2).value()));
    if (user == nullptr) return nullptr;
    return retrievePrivilegeSet(user->getPrivSetCode());
}

int PACLMgmtImpFed::isPrivilegeSetInDomain(tqPrivilegeSet* set, long domainCode) {
    if (set == nullptr) return 0;
    // Only the code of the set passed in is used. The domains are checked on a fresh copy from the
    // server, so unsaved changes to the caller's object do not count.
    std::unique_ptr<tqPrivilegeSet> stored(retrievePrivilegeSet(static_cast<TQPrivilegeSetFed*>(set)->getID()));
    if (stored == nullptr) return 0;
    return _holdsDomain(static_cast<TQPrivilegeSetFed*>(stored.get()), domainCode);
}

// Whether the set read from the server lists the domain; an entry without
// a code is known by its name.
int PACLMgmtImpFed::_holdsDomain(TQPrivilegeSetFed* stored, long domainCode) {
    std::unique_ptr<tqIterator> it(stored->getAdminDomains()->createIterator());
    while (it->more() != 0) {
        auto* domain = static_cast<TQAdminDomainDefFed*>(it->next()->value());
        if (domain == nullptr) continue;
        long code = domain->getID();
        // Only entries with code -1 cost this extra lookup: an entry with code 5 is compared
        // directly.
        if (code == -1) code = getCodeByName(17, domain->getName());
        if (code == domainCode) return 1;
    }
    return 0;
}
