#pragma once
// An item-type relation: items of the target item type may be parts of
// documents of the source item type.
//
// PLACEHOLDER: the ids and names that the item types and the datastore
// definition read today; the part defaults arrive with the definition
// writer.
#include "TQString.h"
#include "vloexport.h"

class tqDatastore;

class VLO_EXPORT TQItemTypeRelationDefKYT {
public:
    explicit TQItemTypeRelationDefKYT(tqDatastore* datastore = nullptr);
    TQItemTypeRelationDefKYT(const TQItemTypeRelationDefKYT& other);
    virtual ~TQItemTypeRelationDefKYT();

    tqDatastore* getDatastore() const;
    long getSourceItemTypeID() const;
    void setSourceItemTypeID(long id);
    long getTargetItemTypeID() const;
    void setTargetItemTypeID(long id);
    TQString getSourceItemTypeName() const;
    void setSourceItemTypeName(const char* name);
    TQString getTargetItemTypeName() const;
    void setTargetItemTypeName(const char* name);
    // Same source and target ids.
    int isSameRelation(const TQItemTypeRelationDefKYT& other) const;

private:
    TQItemTypeRelationDefKYT& operator=(const TQItemTypeRelationDefKYT&) = delete;

    tqDatastore* _datastore;
    long _sourceId;
    long _targetId;
    TQString _sourceName;
    TQString _targetName;
};
