#pragma once
// What the administration asks of the access control, which sits above it:
// the access-control management that the administration hands out, a
// domain's privilege sets and ACLs, and what a user's privilege set grants.
// The access control registers these as the library loads
// (acl/PAccessControlImpFed.cpp); the administration never includes its
// headers nor calls it.
#include "TQString.h"

class TQACLMgmtFed;
class TQCommonPrivilege;
class tqAuthorizationMgmt;
class tqDatastore;
class tqPrivilegeSet;

struct PAccessControlFed {
    // A new access-control management of `ds`, which the caller owns, and
    // the same object as the access-control management it is.
    tqAuthorizationMgmt* (*make)(tqDatastore* ds);
    TQACLMgmtFed* (*asACL)(tqAuthorizationMgmt* made);
    // A domain's privilege sets and ACLs, listed and changed as the
    // access-control management does it.
    TQString* (*listPrivSetNames)(TQACLMgmtFed* acl, const char* domain, long& count);
    TQString* (*listACLNames)(TQACLMgmtFed* acl, const char* domain, long& count);
    void (*addACLNames)(TQACLMgmtFed* acl, const char* domain, const char** names, long count);
    void (*removeACLNames)(TQACLMgmtFed* acl, const char* domain, const char** names, long count);
    void (*addPrivSetNames)(TQACLMgmtFed* acl, const char* domain, const char** names, long count);
    void (*removePrivSetNames)(TQACLMgmtFed* acl, const char* domain, const char** names, long count);
    // 1 when the set holds privilege 800 or one of 900 to 908.
    int (*administers)(tqPrivilegeSet* set);
    // The privilege set the library server holds for `user` as one common
    // privilege; null when it holds none.
    TQCommonPrivilege* (*commonPrivilege)(tqDatastore* ds, const TQString& user);

    static void install(const PAccessControlFed& registered);
    static const PAccessControlFed& installed();
};
