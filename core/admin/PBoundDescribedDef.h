#pragma once
#include "PBoundToDatastore.h"
#include "TQString.h"
#include "vloexport.h"

// What a privilege and a group of privileges keep alike, in the order they
// offer it: the datastore they are bound to, then their name and their
// description, getters before setters. A group goes on with its members.
class VLO_EXPORT PBoundDescribedDef : public PBoundToDatastore {
public:
    ~PBoundDescribedDef() override;

    virtual TQString getName();
    virtual void setName(const char* name);
    virtual TQString getDescription();
    virtual void setDescription(const char* description);

protected:
    PBoundDescribedDef();

private:
    TQString _name;
    TQString _description;
};
