#pragma once
// A component type of an item type's tree of component tables.
//
// PLACEHOLDER: the ids, the class and copies that the datastore definition,
// its cache and its filters read today. The attribute, group, child, index
// and foreign-key operations and their own caches are still to come; the
// slots below are appended behind tqEntityDef's and stay in this order.
#include "tqEntityDef.h"
#include "vloexport.h"

class VLO_EXPORT TQComponentTypeDefKYT : public tqEntityDef {
public:
    explicit TQComponentTypeDefKYT(tqDatastore* datastore = nullptr);
    TQComponentTypeDefKYT(const TQComponentTypeDefKYT& other);
    ~TQComponentTypeDefKYT() override;

    // A new copy of the same class that the caller deletes.
    virtual TQComponentTypeDefKYT* clone() const;
    virtual int isRoot() const;
    virtual int isView() const;
    // The definition's own id: the component type's id here, the item
    // type's or the view's in the subclasses.
    virtual long getIntId() const;
    virtual void setIntId(long id);

    long getComponentTypeId() const;
    void setComponentTypeId(long id);
    long getItemTypeId() const;
    void setItemTypeId(long id);
    long getParentId() const;
    void setParentId(long id);
    short getComponentTypeClass() const;
    void setComponentTypeClass(short componentTypeClass);

private:
    TQComponentTypeDefKYT& operator=(const TQComponentTypeDefKYT&) = delete;

    long _itemTypeId;
    long _componentTypeId;
    short _componentTypeClass;
    long _parentId;
};
