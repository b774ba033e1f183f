#pragma once
// An item type: the root component type of its tree.
//
// PLACEHOLDER: the id (the item type's own, kept with the root component's)
// and the classification, which the datastore definition reads today; the
// item type's own fields and operations are still to come.
#include "TQComponentTypeDefKYT.h"
#include "vloexport.h"

class VLO_EXPORT TQItemTypeDefKYT : public TQComponentTypeDefKYT {
public:
    explicit TQItemTypeDefKYT(tqDatastore* datastore = nullptr);
    TQItemTypeDefKYT(const TQItemTypeDefKYT& other);
    ~TQItemTypeDefKYT() override;

    TQItemTypeDefKYT* clone() const override;
    int isRoot() const override;
    long getIntId() const override;
    void setIntId(long id) override;

    // 0 plain item, 1 resource item, 2 document, 3 part.
    short getClassification() const;
    void setClassification(short classification);

private:
    TQItemTypeDefKYT& operator=(const TQItemTypeDefKYT&) = delete;

    short _classification;
};
