#pragma once
// A view of an item type: entity type 2, its own id beside the item type's.
//
// PLACEHOLDER: the ids, the classification, copies and the appended
// slots; the view's reads and its other parent operations are still to
// come.
#include "TQComponentTypeDefKYT.h"
#include "TQTextIndexDefKYT.h"
#include "TQTextIndexTypeKYT.h"
#include "vloexport.h"

class TQAttrDefKYT;

class VLO_EXPORT TQItemTypeViewDefKYT : public TQComponentTypeDefKYT {
public:
    explicit TQItemTypeViewDefKYT(tqDatastore* datastore = nullptr);
    TQItemTypeViewDefKYT(const TQItemTypeViewDefKYT& other);
    ~TQItemTypeViewDefKYT() override;

    TQItemTypeViewDefKYT* clone() const override;
    int isRoot() const override;
    int isView() const override;
    long getIntId() override;
    void setIntId(long id) override;

    // Appended slots, as the component-type view has them.
    // The component view id of an item-type view is its root component
    // type's id.
    virtual void setComponentViewId(long id);
    virtual long getItemTypeViewId() const;
    virtual void setItemTypeViewId(long id);
    // Held, not owned, as the component type's setParent.
    virtual void setParent(tqEntityDef* parent);

    // On when the root component view shows only the rows its attribute's
    // compare value picks.
    int isRowBasedFilterSet() const;
    void setRowBasedFilter(int flag);

    short getClassification() const;
    void setClassification(short classification);

    // As the item type's: the index lives in an attribute of the view's own
    // (member id 20, the datastore definition's when it has one).
    tqTextIndexKYT* getTextIndex();
    void setTextIndex(tqTextIndexKYT* index);
    TQTextIndexDefKYT* getTextIndexDef();
    void setTextIndexDef(TQTextIndexDefKYT* definition);

private:
    TQItemTypeViewDefKYT& operator=(const TQItemTypeViewDefKYT&) = delete;
    TQAttrDefKYT* _textIndexHolder();

    long _viewId;
    short _classification;
    int _rowBasedFilter;
    TQAttrDefKYT* _textAttr;
};
