#pragma once
// A view of a component type: entity type 2, its own component view id
// beside the viewed component type's id, and the item-type view it belongs
// to.
//
// PLACEHOLDER: the ids, copies and the appended slots that the datastore
// definition and its cache read today; the view's own reads are still to
// come. The appended slots follow the component type's.
#include "TQComponentTypeDefKYT.h"
#include "vloexport.h"

class VLO_EXPORT TQComponentTypeViewDefKYT : public TQComponentTypeDefKYT {
public:
    explicit TQComponentTypeViewDefKYT(tqDatastore* datastore = nullptr);
    TQComponentTypeViewDefKYT(const TQComponentTypeViewDefKYT& other);
    ~TQComponentTypeViewDefKYT() override;

    TQComponentTypeViewDefKYT* clone() const override;
    int isView() const override;
    long getComponentViewId() override;
    long getIntId() override;
    void setIntId(long id) override;

    // Appended slots.
    virtual void setComponentViewId(long id);
    virtual long getItemTypeViewId();
    virtual void setItemTypeViewId(long id);
    // Held, not owned, as the component type's setParent.
    virtual void setParent(tqEntityDef* parent);
    // On when the view shows only the rows its attribute's compare value
    // picks.
    int isRowBasedFilterSet() const;
    void setRowBasedFilter(int flag);

private:
    TQComponentTypeViewDefKYT& operator=(const TQComponentTypeViewDefKYT&) = delete;

    long _componentViewId;
    long _itemTypeViewId;
    int _rowBasedFilter;
};
