#pragma once
#include "TQString.h"
#include "vloexport.h"

class tqPrivilegeSet;

// One entry of an access-control list: a user or user-group name, what the
// name names (patron type 0 a user, 1 a group; other values are kept as
// given) and the privilege set granted to it. The entry owns its set:
// replacing it or destroying the entry deletes it, so a set must never be
// handed to two entries. For the same reason entries cannot be copied; to
// duplicate one, build a new entry with a privilege set of its own.
class VLO_EXPORT TQACLData {
public:
    TQACLData();
    // Takes over `set` (null allowed).
    TQACLData(tqPrivilegeSet* set, const char* name, short patronType);
    ~TQACLData();

    TQACLData(const TQACLData&) = delete;
    TQACLData& operator=(const TQACLData&) = delete;

    TQString getUserGroupName();
    void setUserGroupName(const char* name);
    short getPatronType();
    void setPatronType(short patronType);
    int isUser();
    int isGroup();
    // The held set, still owned by the entry; null when there is none.
    tqPrivilegeSet* getPrivilegeSet();
    // Deletes the held set unless it is `set`, then owns `set`.
    void setPrivilegeSet(tqPrivilegeSet* set);
    // The held set's name; the empty text, which names no set, when the
    // entry holds none.
    TQString getPrivilegeSetName();

private:
    TQString _userGroupName;
    tqPrivilegeSet* _privilegeSet;
    short _patronType;
};
