#pragma once
#include "TQString.h"
#include "vloexport.h"

class tqDatastore;

// What the user, user-group, privilege-set and access-control-list
// definitions keep alike, in the order they offer it: the datastore they
// are bound to (not owned) and their name, setters before getters. Each
// class goes on with its own operations after these.
class VLO_EXPORT PBoundNamedDef {
public:
    virtual ~PBoundNamedDef();

    virtual void setDatastore(tqDatastore* datastore);
    virtual tqDatastore* getDatastore();
    virtual void setName(const char* name);
    virtual TQString getName();

protected:
    PBoundNamedDef();

    // The bound datastore's type; the empty text when none is bound.
    TQString _boundType() const;

private:
    tqDatastore* _datastore;
    TQString _name;
};
