#pragma once
// An index on the table of one component type.
//
// PLACEHOLDER: the names that the component types and the datastore
// definition read today.
#include "TQString.h"
#include "vloexport.h"

class VLO_EXPORT TQComponentTypeIndexDefKYT {
public:
    TQComponentTypeIndexDefKYT();
    virtual ~TQComponentTypeIndexDefKYT();

    TQString getName() const;
    void setName(const char* name);
    TQString getCompTypeName() const;
    void setCompTypeName(const char* name);

private:
    TQString _name;
    TQString _compTypeName;
};
