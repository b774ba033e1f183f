#pragma once
// An XDO classification: the class of a resource item's content, with the
// attribute group its items carry.
//
// PLACEHOLDER: what the item types' text-search check reads today.
#include "TQString.h"
#include "vloexport.h"

class VLO_EXPORT TQXDOClassificationDefKYT {
public:
    TQXDOClassificationDefKYT();
    virtual ~TQXDOClassificationDefKYT();

    long getId() const;
    void setId(long id);
    TQString getName() const;
    void setName(const char* name);
    TQString getAttrGroupName() const;
    void setAttrGroupName(const char* name);

private:
    long _id;
    TQString _name;
    TQString _attrGroupName;
};
