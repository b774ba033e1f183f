#pragma once
// What privilege sets and groups of the main connector hold alike: the code,
// the name before the last rename, the privileges (owned) and whether those
// came from the server already. Base is the public class the holder extends
// (tqPrivilegeSet or tqPrivilegeGroup); both are instantiated in the
// library, so the bodies stay out of this header.
#include "TQString.h"
#include "tqPrivilegeGroup.h"
#include "tqPrivilegeSet.h"
#include "vloexport.h"

class TQAuthorizationMgmtKYT;
class tqCollection;
class tqPrivilege;
struct PThrowSite;

template <class Base>
class VLO_EXPORT PPrivilegeHolderKYT : public Base {
public:
    void setName(const char* name) override;
    TQString* listPrivilegeNames(long& count) override;
    void clearCache() override;

    void setID(long code);
    long getID();
    TQString getOldName();
    void setRetrieved(int retrieved);
    int isRetrieved();
    // Drops the held privileges, then adds each non-null element through
    // addPrivilege; the collection stays the caller's.
    void setPrivileges(tqCollection* privileges);
    tqCollection* getPrivileges();

protected:
    PPrivilegeHolderKYT();
    PPrivilegeHolderKYT(const PPrivilegeHolderKYT& other);
    PPrivilegeHolderKYT& operator=(const PPrivilegeHolderKYT&) = delete;
    ~PPrivilegeHolderKYT() override;

    // What listPrivileges, addPrivilege and removePrivilege do for a set
    // and a group alike: `ask` lists the held privileges by the holder's
    // name, `duplicate` is the message of a privilege held twice; `site`
    // is the caller's.
    tqCollection* _listHeld(tqCollection* (TQAuthorizationMgmtKYT::*ask)(const char*), const PThrowSite& site);
    void _addHeld(tqPrivilege* privilege, int duplicate, const PThrowSite& site);
    void _removeNamed(const char* name, const PThrowSite& site);
    void _removeCoded(long code, const PThrowSite& site);

    long _code;
    TQString _oldName;
    tqCollection* _privileges;
    int _retrieved;
};

extern template class VLO_EXPORT PPrivilegeHolderKYT<tqPrivilegeGroup>;
extern template class VLO_EXPORT PPrivilegeHolderKYT<tqPrivilegeSet>;
