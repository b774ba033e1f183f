#pragma once
// An attribute group of the main connector's data model.
//
// PLACEHOLDER: the id, the kind, the reference settings, the held member
// attributes and copies, which the datastore definition, its cache and the
// component types read today; the group's own server operations arrive with
// the definition classes of the data model.
//
// Ownership: the group owns the attributes given to addAttr; getAttr and
// getAttrs answer held objects, listAttrs new copies in a new collection.
#include <vector>

#include "tqAttrGroupDef.h"
#include "vloexport.h"

class TQAttrDefKYT;

class VLO_EXPORT TQAttrGroupDefKYT : public tqAttrGroupDef {
public:
    explicit TQAttrGroupDefKYT(tqDatastore* datastore = nullptr, long kind = 0);
    TQAttrGroupDefKYT(const TQAttrGroupDefKYT& other);
    ~TQAttrGroupDefKYT() override;

    // A new copy of the same class that the caller deletes.
    virtual TQAttrGroupDefKYT* clone() const;

    // Takes the attribute (a TQAttrDefKYT; anything else is deleted).
    void addAttr(tqAttrDef* attrDef) override;
    // All held attributes as new copies; the caller deletes them.
    tqCollection* listAttrs() override;

    long getID() const;
    void setID(long id);
    long getKind() const;
    // 1 a plain group, 2 a group as one component type uses it.
    short getType() const;
    TQString getDescription() const;
    void setDescription(const char* description);

    int isReferenceAttributeGroup() const;
    void setReferenceAttributeGroup(int flag);
    long getReferenceSequenceNumber() const;
    void setReferenceSequenceNumber(long number);
    short getRefDeleteRule() const;
    void setRefDeleteRule(short rule);

    // The held member whose member name equals the text exactly, or null.
    TQAttrDefKYT* getAttr(const char* memberName) const;
    // A new collection of the held members that the attribute filter keeps
    // (90 all, 105 reference attributes, 91 to 94 as the component type's).
    tqCollection* getAttrs(long filter) const;
    // As getAttrs, with new copies that the caller deletes.
    tqCollection* listAttrs(long filter) const;

protected:
    void setType(short type);

private:
    TQAttrGroupDefKYT& operator=(const TQAttrGroupDefKYT&) = delete;

    long _id;
    long _kind;
    short _type;
    TQString _description;
    int _reference;
    long _refSequence;
    short _refDeleteRule;
    std::vector<TQAttrDefKYT*> _attrs;
};
