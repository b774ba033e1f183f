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

class tqCollection;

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

    long _code;
    TQString _oldName;
    tqCollection* _privileges;
    int _retrieved;
};

extern template class VLO_EXPORT PPrivilegeHolderKYT<tqPrivilegeGroup>;
extern template class VLO_EXPORT PPrivilegeHolderKYT<tqPrivilegeSet>;
