#pragma once
// An auto-link rule: the server links a new item of the source item type
// into a folder of the target item type by matching one attribute.
//
// PLACEHOLDER: the ids that make up the rule's key and the target name,
// which the item types read today.
#include "TQString.h"
#include "vloexport.h"

class tqDatastore;

class VLO_EXPORT TQAutoLinkDefKYT {
public:
    explicit TQAutoLinkDefKYT(tqDatastore* datastore = nullptr);
    virtual ~TQAutoLinkDefKYT();

    tqDatastore* getDatastore() const;
    long getSourceEntityId() const;
    void setSourceEntityId(long id);
    long getTargetEntityId() const;
    void setTargetEntityId(long id);
    long getSourceCompTypeId() const;
    void setSourceCompTypeId(long id);
    long getTargetCompTypeId() const;
    void setTargetCompTypeId(long id);
    long getAttrId() const;
    void setAttrId(long id);
    long getAttrGroupId() const;
    void setAttrGroupId(long id);
    TQString getTargetEntityName() const;
    void setTargetEntityName(const char* name);

private:
    tqDatastore* _datastore;
    long _sourceEntityId;
    long _targetEntityId;
    long _sourceCompTypeId;
    long _targetCompTypeId;
    long _attrId;
    long _attrGroupId;
    TQString _targetEntityName;
};
