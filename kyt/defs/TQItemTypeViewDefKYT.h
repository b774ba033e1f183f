#pragma once
// A view of an item type: entity type 2, its own id beside the item type's.
//
// PLACEHOLDER: the ids, the classification and copies, which the datastore
// definition reads today; the view's reads and parent operations are still
// to come.
#include "TQComponentTypeDefKYT.h"
#include "vloexport.h"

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

    long getItemTypeViewId() const;
    void setItemTypeViewId(long id);
    short getClassification() const;
    void setClassification(short classification);

private:
    TQItemTypeViewDefKYT& operator=(const TQItemTypeViewDefKYT&) = delete;

    long _viewId;
    short _classification;
};
