#pragma once
// An attribute group of the main connector's data model.
//
// PLACEHOLDER: the id, the kind and copies, which the datastore definition
// and its cache read today; the group's member operations arrive with the
// definition classes of the data model.
#include "tqAttrGroupDef.h"
#include "vloexport.h"

class VLO_EXPORT TQAttrGroupDefKYT : public tqAttrGroupDef {
public:
    explicit TQAttrGroupDefKYT(tqDatastore* datastore = nullptr, long kind = 0);
    TQAttrGroupDefKYT(const TQAttrGroupDefKYT& other);
    ~TQAttrGroupDefKYT() override;

    // A new copy that the caller deletes.
    virtual TQAttrGroupDefKYT* clone() const;

    long getID() const;
    void setID(long id);
    long getKind() const;

private:
    TQAttrGroupDefKYT& operator=(const TQAttrGroupDefKYT&) = delete;

    long _id;
    long _kind;
};
