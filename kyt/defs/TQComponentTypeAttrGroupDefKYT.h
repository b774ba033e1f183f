#pragma once
// An attribute group as one component type uses it: the group with the
// component-type id and item-type id it is used in. Component types hold
// their groups in this form.
//
// PLACEHOLDER: the ids and copies that the component types read today.
#include "TQAttrGroupDefKYT.h"
#include "vloexport.h"

class VLO_EXPORT TQComponentTypeAttrGroupDefKYT : public TQAttrGroupDefKYT {
public:
    explicit TQComponentTypeAttrGroupDefKYT(tqDatastore* datastore = nullptr);
    TQComponentTypeAttrGroupDefKYT(const TQComponentTypeAttrGroupDefKYT& other);
    ~TQComponentTypeAttrGroupDefKYT() override;

    TQComponentTypeAttrGroupDefKYT* clone() const override;

    long getComponentTypeId() const;
    void setComponentTypeId(long id);
    long getEntityId() const;
    void setEntityId(long id);

private:
    TQComponentTypeAttrGroupDefKYT& operator=(const TQComponentTypeAttrGroupDefKYT&) = delete;

    long _componentTypeId;
    long _entityId;
};
