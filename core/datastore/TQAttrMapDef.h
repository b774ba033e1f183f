#pragma once
#include "TQString.h"
#include "tqAttrDef.h"
#include "vloexport.h"

// An attribute definition not bound to a datastore object: the mapping
// classes name the datastore of an attribute by plain texts instead.
class VLO_EXPORT TQAttrMapDef : public tqAttrDef {
public:
    TQAttrMapDef();
    ~TQAttrMapDef() override;

    TQString datastoreName() const override;
    TQString datastoreType() const override;

    void setDatastoreName(const char* name);
    void setDatastoreType(const char* type);

private:
    TQString _datastoreName;
    TQString _datastoreType;
};
