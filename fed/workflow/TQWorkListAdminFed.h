#pragma once
// One work list of the federated library server: a named routing
// definition guarded by an access-control list. It adds, updates, deletes
// and retrieves itself through its own procedure object, created at its
// first server operation. Work lists cannot be checked out.
#include "TQString.h"
#include "vloexport.h"

class PWFMgmtImpFed;
class tqDatastore;

class VLO_EXPORT TQWorkListAdminFed {
public:
    TQWorkListAdminFed();
    explicit TQWorkListAdminFed(tqDatastore* datastore);
    TQWorkListAdminFed(tqDatastore* datastore, const char* name, const char* aclName);
    virtual ~TQWorkListAdminFed();
    TQWorkListAdminFed(const TQWorkListAdminFed&) = delete;
    TQWorkListAdminFed& operator=(const TQWorkListAdminFed&) = delete;

    virtual void add();
    virtual void checkin();
    virtual void checkout();
    virtual void del();
    virtual long getACLCode();
    virtual TQString getACLName();
    virtual TQString getCheckedOutUserid();
    virtual TQString getCompId();
    virtual void setCompId(const char* compId);
    virtual void setDatastore(tqDatastore* datastore);
    virtual tqDatastore* getDatastore();
    virtual TQString getItemId();
    virtual void setItemId(const char* itemId);
    virtual TQString getName();
    virtual void setName(const char* name);
    virtual void retrieve();
    virtual void setACLCode(long code);
    virtual void setACLName(const char* aclName);
    virtual void unlockCheckedOut();
    virtual void update();

    long getID() { return _id; }
    void setID(long id) { _id = id; }

private:
    // `work` on the procedure object, for `method` (PWFMgmtImpFed::call).
    template <class Work>
    decltype(auto) _call(const char* method, Work&& work);

    TQString _name;
    TQString _aclName;
    long _aclCode = -1;
    tqDatastore* _datastore = nullptr;
    PWFMgmtImpFed* _impl = nullptr;
    TQString _itemId;
    TQString _compId;
    long _id = -1;
};
