#pragma once
#include "TQString.h"
#include "vloexport.h"

class tqDatastore;

// One server that a datastore can connect to, as the datastore listed it.
// The connectors derive their server descriptions from it; their virtual
// tables begin with these operations in this order.
class VLO_EXPORT tqServerDef {
public:
    virtual ~tqServerDef();

    virtual tqDatastore* datastore();
    virtual tqDatastore* getDatastore();
    virtual void setDatastore(tqDatastore* datastore);
    virtual TQString getName();
    virtual void setName(const char* name);
    // What the bound datastore answers; the empty text when none is bound.
    virtual TQString datastoreType() const;

protected:
    explicit tqServerDef(tqDatastore* datastore);

private:
    tqDatastore* _datastore;
    TQString _name;
};
