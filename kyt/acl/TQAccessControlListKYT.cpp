/*
 * Keeps one access-control list in memory: its code, its type, its rules and its domains.
 * listACLData asks the session's authorization management for the rules and, with caching on,
 * keeps them in _rules and answers copies from then on. The name listings read _rules alone, so
 * they see what was fetched, attached or added before. addACLData and removeACLData change that
 * same list and write nothing to the server. The object frees the rules and domains it still
 * holds, which is why whatever leaves through listACLData is a copy, while getACLData and
 * getAdminDomains lend the held collections themselves.
 */
#include "TQAccessControlListKYT.h"

#include <memory>

#include "PPrivilegeListKYT.h"
#include "PThrow.h"
#include "PClsEnvKYT.h"
#include "PPatronInfoKYT.h"
#include "TQACLData.h"
#include "TQAdminDomainDefKYT.h"
#include "TQAuthorizationMgmtKYT.h"
#include "TQDatastoreAdminKYT.h"
#include "TQDatastoreDefKYT.h"
#include "TQPrivilegeKYT.h"
#include "TQPrivilegeSetKYT.h"
#include "tqDatastore.h"

namespace {

// The privilege set is copied as well, so that the new rule does not point into the set of the old
// one. A rule without a set gives a copy without a set.
TQACLData* copyRule(TQACLData* rule) {
    auto* set = static_cast<TQPrivilegeSetKYT*>(rule->getPrivilegeSet());
    auto* copy = new TQACLData(set != nullptr ? new TQPrivilegeSetKYT(*set) : nullptr,
                               rule->getUserGroupName(), rule->getPatronType());
    return copy;
}

// Works on a copy of the name, so the rule itself keeps the spelling it came with: " bob " is
// looked up as "BOB", and a name of blanks becomes empty.
TQString normalised(TQACLData* rule) {
    TQString name = rule->getUserGroupName();
    name.strip();
    name.upperCase();
    return name;
}

}  // namespace

// Code -1 stands for "no code yet"; TQAuthorizationMgmtKYT::update refuses a list that still has
// it.
TQAccessControlListKYT::TQAccessControlListKYT()
    : _code(-1),
      _retrieved(0),
      _rules(new TQSequentialCollection()),
      _domains(new TQSequentialCollection()),
      _aclType(new short(0)) {}

TQAccessControlListKYT::TQAccessControlListKYT(tqDatastore* ds) : TQAccessControlListKYT() { setDatastore(ds); }

TQAccessControlListKYT::TQAccessControlListKYT(tqDatastore* ds, const char* name) : TQAccessControlListKYT(ds) {
    tqAccessControlList::setName(name);
}

TQAccessControlListKYT::TQAccessControlListKYT(const TQAccessControlListKYT& other)
    : tqAccessControlList(other),
      _code(other._code),
      _retrieved(other._retrieved),
      _oldName(other._oldName),
      _rules(nullptr),
      _domains(nullptr),
      _aclType(new short(*other._aclType)) {
    // A null list in the source stays null here; otherwise the rules are copied one by one.
    // _retrieved was copied too, so a copy of a fetched list answers from its own rules without
    // asking again.
    if (other._rules != nullptr) {
        _rules = new TQSequentialCollection();
        pacl::forEach<TQACLData>(other._rules, [&](TQACLData* r) {
            if (r != nullptr) _rules->addElement(TQAny(static_cast<void*>(copyRule(r))));
        });
    }
    if (other._domains != nullptr) {
        _domains = new TQSequentialCollection();
        pacl::copyElements<TQAdminDomainDefKYT>(other._domains, _domains);
    }
}

TQAccessControlListKYT::~TQAccessControlListKYT() {
    pacl::destroy<TQACLData>(_rules);
    pacl::destroy<TQAdminDomainDefKYT>(_domains);
    delete _aclType;
}

void TQAccessControlListKYT::setName(const char* name) {
    // The old name must be taken before the base setter overwrites it. One step is remembered:
    // after A, B and C the old name is B.
    _oldName = getName();
    tqAccessControlList::setName(name);
}

tqCollection* TQAccessControlListKYT::listACLData() {
    const char* const function = "TQAccessControlListKYT::listACLData";
    tqDatastore* ds = getDatastore();
    const long option = pacl::cachingOption(ds, function);
    const TQString name = getName();
    // The authorization management is the session's, taken at each asking.
    if (option == 0) return pacl::authorizationOf(ds)->listACLData(name);
    // Rules already fetched are answered as copies that the caller owns; no rules is null, not an
    // empty collection.
    if (_retrieved == 1) {
        if (_rules == nullptr || _rules->cardinality() == 0) return nullptr;
        auto* copies = new TQSequentialCollection();
        pacl::forEach<TQACLData>(_rules, [&](TQACLData* r) {
            if (r != nullptr) copies->addElement(TQAny(static_cast<void*>(copyRule(r))));
        });
        return copies;
    }
    tqCollection* result = pacl::keepFetched<TQACLData>(pacl::authorizationOf(ds)->listACLData(name), _rules, copyRule);
    // Set after the fetch has returned: if it throws, the flag stays 0 and the next call asks
    // again.
    _retrieved = 1;
    return result;
}

namespace {

template <class Keep>
TQString* namesOfRules(tqCollection* rules, long& count, Keep keep) {
    // Counts first, then fills an array of exactly that size, so `keep` has to answer the same in
    // both passes. With rules of patron types 0, 1 and 0, listUsers gives two names and listGroups
    // one. No match gives null and count 0; otherwise the caller frees the array with delete[].
    count = 0;
    pacl::forEach<TQACLData>(rules, [&](TQACLData* r) {
        if (r != nullptr && keep(r)) ++count;
    });
    if (count == 0) return nullptr;
    auto* names = new TQString[static_cast<size_t>(count)];
    long i = 0;
    pacl::forEach<TQACLData>(rules, [&](TQACLData* r) {
        if (r != nullptr && keep(r)) names[i++] = r->getUserGroupName();
    });
    return names;
}

}  // namespace

TQString* TQAccessControlListKYT::listUsrGrps(long& count) {
    // Takes rules of patron type 2 as well, which neither listUsers nor listGroups gives.
    return namesOfRules(_rules, count, [](TQACLData*) { return true; });
}

TQString* TQAccessControlListKYT::listUsers(long& count) {
    return namesOfRules(_rules, count, [](TQACLData* r) { return r->getPatronType() == 0; });
}

TQString* TQAccessControlListKYT::listGroups(long& count) {
    return namesOfRules(_rules, count, [](TQACLData* r) { return r->getPatronType() == 1; });
}

void TQAccessControlListKYT::addACLData(TQACLData* rule) {
    const char* const function = "TQAccessControlListKYT::addACLData";
    if (rule == nullptr) return;
    const TQString name = normalised(rule);
    if (name.length() == 0)
        vloRaise<TQUsageError>(PClsEnvKYT::gantryMsg(3773) + name, 3773, PThrowSite{function});
    pacl::forEach<TQACLData>(_rules, [&](TQACLData* r) {
        if (r != nullptr && r->getUserGroupName() == name)
            vloRaise<TQUsageError>(PClsEnvKYT::gantryMsg(3802) + name, 3802, PThrowSite{function});
    });
    // Only user rules are examined here. The set looked at is the one that privilegeSetNameOf
    // finds for the user name, not the one the rule carries.
    if (rule->getPatronType() == 0) {
        // Carried out of the try block, so that the refusal itself is raised outside the catch
        // that adds a location.
        bool superAccess = false;
        try {
            TQString setName;
            const bool known = PPatronInfoKYT::privilegeSetNameOf(getDatastore(), name, setName);
            auto* def = static_cast<TQDatastoreDefKYT*>(getDatastore()->datastoreDef());
            auto* authorization = static_cast<TQAuthorizationMgmtKYT*>(def->datastoreAdmin()->authorizationMgmt());
            // retrievePrivilegeSet hands over an object of the caller's own, hence the unique_ptr.
            std::unique_ptr<TQPrivilegeSetKYT> set(
                known ? static_cast<TQPrivilegeSetKYT*>(authorization->retrievePrivilegeSet(setName)) : nullptr);
            // A set the server cannot find holds nothing to refuse.
            tqCollection* privileges = set != nullptr ? set->listPrivileges() : nullptr;
            pacl::forEach<TQPrivilegeKYT>(privileges, [&](TQPrivilegeKYT* p) {
                if (p != nullptr && p->getID() == 120) superAccess = true;
                delete p;
            });
            delete privileges;
        } catch (TQException& e) {
            // The same exception goes on with one more location, and `throw;` keeps its derived
            // type.
            e.addLocation(vloLocation(function));
            throw;
        }
        // A rule that would hand out item super access is refused loudly:
        // dropping it silently would report success for a rule never set.
        if (superAccess)
            throwUsageError(303, function, (TQString(" [user ") + name + " holds itemSuperAccess]").operator const char*());
    }
    // Reached after every check has passed: a refused rule was never stored and still belongs to
    // the caller.
    _rules->addElement(TQAny(static_cast<void*>(rule)));
}

void TQAccessControlListKYT::removeACLData(TQACLData* rule) {
    const char* const function = "TQAccessControlListKYT::removeACLData";
    if (rule == nullptr) return;
    const TQString name = normalised(rule);
    // Matches by name and patron type, so `rule` may be a different object from the held one, and
    // its privilege set plays no part. No match is error 3803.
    pacl::removeFirst<TQACLData>(
        _rules,
        [&](TQACLData* r) { return r->getUserGroupName() == name && r->getPatronType() == rule->getPatronType(); },
        3803, name, function);
}

void TQAccessControlListKYT::clearCache() {
    pacl::clear<TQACLData>(_rules);
    _retrieved = 0;
}

void TQAccessControlListKYT::setID(long code) { _code = code; }
long TQAccessControlListKYT::getID() { return _code; }
void TQAccessControlListKYT::setRetrieved(int retrieved) { _retrieved = retrieved; }
int TQAccessControlListKYT::isRetrieved() { return _retrieved; }
int TQAccessControlListKYT::isNameChanged() { return getName() != _oldName ? 1 : 0; }
TQString TQAccessControlListKYT::getOldName() { return _oldName; }

void TQAccessControlListKYT::setACLData(tqCollection* rules) {
    // getACLData lends the held list itself; handing that list back must not free it.
    if (rules == _rules) return;
    pacl::destroy<TQACLData>(_rules);
    _rules = rules;
}

tqCollection* TQAccessControlListKYT::getACLData() { return _rules; }

void TQAccessControlListKYT::attachACLData(TQACLData* rule) {
    if (rule == nullptr) return;
    if (_rules == nullptr) _rules = new TQSequentialCollection();
    _rules->addElement(TQAny(static_cast<void*>(rule)));
}

void TQAccessControlListKYT::setAdminDomains(tqCollection* domains) {
    if (_domains == nullptr) _domains = new TQSequentialCollection();
    pacl::clear<TQAdminDomainDefKYT>(_domains);
    // The domains are taken over one by one; the collection they came in is neither kept nor
    // deleted here.
    pacl::forEach<TQAdminDomainDefKYT>(domains, [&](TQAdminDomainDefKYT* d) {
        if (d != nullptr) _domains->addElement(TQAny(static_cast<void*>(d)));
    });
}

tqCollection* TQAccessControlListKYT::getAdminDomains() { return _domains; }
short TQAccessControlListKYT::getACLType() { return *_aclType; }
void TQAccessControlListKYT::setACLType(short type) { *_aclType = type; }
