#pragma once
// What access control reads of the users and user groups that its rules
// name (the patrons): a user's privilege set and the domain of a user or a
// group. The user management sits above access control and answers through
// this interface, so that access control never includes it nor calls it; its
// answerer is defined there (users/PUserPatronInfoKYT.cpp) and registers
// the two makers below as the library loads.
#include "TQString.h"

class tqDatastore;

class PPatronInfoKYT {
public:
    virtual ~PPatronInfoKYT() = default;

    // Read from the library server through a user-management worker of the
    // answerer's own; a user or group that does not exist fails there.
    virtual long userPrivilegeSetCode(const char* userId) = 0;
    virtual long userDomainCode(const char* userId) = 0;
    virtual long groupDomainCode(const char* groupName) = 0;

    // An answerer for `ds`, made when access control first needs one.
    static PPatronInfoKYT* make(tqDatastore* ds);
    // The privilege-set name of `userId` as the datastore's user management
    // (and its cache) gives the user; false when it gives none.
    static bool privilegeSetNameOf(tqDatastore* ds, const char* userId, TQString& name);

    struct Answerer {
        PPatronInfoKYT* (*make)(tqDatastore* ds);
        bool (*privilegeSetNameOf)(tqDatastore* ds, const char* userId, TQString& name);
    };
    static void registerAnswerer(const Answerer& answerer);
};
