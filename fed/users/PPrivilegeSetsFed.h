#pragma once
// What the checks of the user records ask of the access control and the
// administration domains, which sit above them: the datastore's
// access-control management, a privilege set by name or code with the names
// of its privileges and of its domains, a set's code by name, and the
// keyword lists of the sets and of the domains. The access control registers
// these as the library loads (acl/PPrivilegeSetsImpFed.cpp); the user
// records never include its headers nor call it.
#include <map>
#include <vector>

#include "TQString.h"

class PVector;
class TQACLMgmtFed;
class tqDatastore;
class tqPrivilegeSet;

struct PPrivilegeSetsFed {
    // The access-control management the datastore's administration keeps
    // (not the caller's).
    TQACLMgmtFed* (*management)(tqDatastore* ds);
    // The set, new, or null when there is none.
    tqPrivilegeSet* (*byName)(TQACLMgmtFed* acl, const TQString& name);
    tqPrivilegeSet* (*byCode)(TQACLMgmtFed* acl, long code);
    // The names of the set's privileges and of its administration domains,
    // in their order.
    std::vector<TQString> (*privilegeNames)(tqPrivilegeSet* set);
    std::vector<TQString> (*domainNames)(tqPrivilegeSet* set);
    // The catalogue's code of the named set (-1 when none), and every set's
    // name by code (the first of a code).
    long (*codeOf)(tqDatastore* ds, const TQString& name);
    std::map<long, TQString> (*names)(tqDatastore* ds);
    // Keyword lists (code and name), new: of the privilege sets and of the
    // administration domains; both are freed with freeKeywords.
    PVector* (*setKeywords)(tqDatastore* ds);
    PVector* (*domainKeywords)(tqDatastore* ds);
    void (*freeKeywords)(PVector* keywords);

    static void install(const PPrivilegeSetsFed& registered);
    static const PPrivilegeSetsFed& installed();
};
