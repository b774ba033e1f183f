#pragma once
// The makers of the two managers that the administration hands out but that
// live above it: the user management (kyt/users/) and the authorization
// management (kyt/acl/), each registered by its own area.
class TQUserMgmtKYT;
class tqAuthorizationMgmt;
class tqDatastore;

struct PAdminManagersKYT {
    using UserMaker = TQUserMgmtKYT* (*)(tqDatastore* ds);
    using AuthorizationMaker = tqAuthorizationMgmt* (*)(tqDatastore* ds);
    static void registerUserMaker(UserMaker make);
    static void registerAuthorizationMaker(AuthorizationMaker make);
    // A new manager of `ds`; null when no maker is registered.
    static TQUserMgmtKYT* makeUser(tqDatastore* ds);
    static tqAuthorizationMgmt* makeAuthorization(tqDatastore* ds);
};
