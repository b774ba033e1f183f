#pragma once
// One attribute of a federated entity: the core attribute definition with
// the catalogue ids of the attribute (FAFEDATTRIBUTE.FATTRID) and of its
// entity, and a qualified name. The short id views of the core interface
// carry only the low 16 bits of the catalogue's 32-bit ids.
#include "TQString.h"
#include "tqAttrDef.h"
#include "vloexport.h"

class VLO_EXPORT TQAttrDefFed : public tqAttrDef {
public:
    TQAttrDefFed();
    explicit TQAttrDefFed(tqDatastore* datastore);
    ~TQAttrDefFed() override;

    short getId() override;
    void setId(short id) override;
    // The attribute's entity adds or deletes it; without one, 2121.
    void add() override;
    void del() override;
    // The qualified name when one is set, else the name.
    TQString getQualifiedName() override;
    void setQualifiedName(const char* name) override;

    long getIntId();
    void setIntId(long id);
    short getEntityId();
    void setEntityId(short id);
    long getEntityIntId();
    void setEntityIntId(long id);

private:
    long entityIntId;
    long intId;
    TQString qualifiedName;
};
