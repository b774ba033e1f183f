#pragma once
#include "TQString.h"
#include "vloexport.h"

class tqDatastore;

// One named right of a datastore's access control. Connectors derive their
// privilege classes from it and keep this order of operations; the
// datastore is not owned.
class VLO_EXPORT tqPrivilege {
public:
    tqPrivilege();
    virtual ~tqPrivilege();

    virtual tqDatastore* getDatastore();
    virtual void setDatastore(tqDatastore* datastore);
    virtual TQString getName();
    virtual void setName(const char* name);
    virtual TQString getDescription();
    virtual void setDescription(const char* description);

private:
    tqDatastore* _datastore;
    TQString _name;
    TQString _description;
};
