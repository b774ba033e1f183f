#pragma once
// An attribute of the main connector's data model.
//
// PLACEHOLDER: only the fields, accessors and copies that the datastore
// definition and its cache read today; the attribute's own operations
// (storing, its place in groups) arrive with the definition classes of the
// data model and keep the base's slot order ahead of their own.
#include "TQTextIndexDefKYT.h"
#include "TQTextIndexTypeKYT.h"
#include "tqAttrDef.h"
#include "vloexport.h"

class TQDatastoreDefKYT;

class VLO_EXPORT TQAttrDefKYT : public tqAttrDef {
public:
    explicit TQAttrDefKYT(tqDatastore* datastore = nullptr);
    TQAttrDefKYT(const TQAttrDefKYT& other);
    ~TQAttrDefKYT() override;

    // A new copy that the caller deletes.
    virtual TQAttrDefKYT* clone() const;

    long getIntId() const;
    void setIntId(long id);
    // The attribute's member id inside its group: 1000 and up for user
    // attributes.
    long getGroupMemberId() const;
    void setGroupMemberId(long id);
    TQString getAttrGroupMemberName() const;
    void setAttrGroupMemberName(const char* name);
    int isRMAttr() const;
    void setRMAttr(int flag);
    int isSelectable() const;
    void setSelectable(int flag);
    // The group the attribute belongs to; empty for an attribute of its own.
    TQString getAttrGroupName() const;
    void setAttrGroupName(const char* name);
    short getSequenceNo() const;
    void setSequenceNo(short number);
    // The default value as the library server keeps it: a text and a kind
    // code (1 literal ... 6 literal unless nullable); empty for none.
    short getDefaultType() const;
    void setDefaultType(short kind);
    TQString getDefaultValue() const;
    void setDefaultValue(const char* text);
    // A reference attribute points to another item.
    int isReference() const;
    void setReference(int flag);

    // Bit 0x10 of the flag word means text-searchable; a word with it gives
    // an attribute without a text index the default one.
    short getAttrFlag() const;
    void setAttrFlag(short flags);

    // The attribute owns one text-index handle or none. getTextIndex and
    // getTextIndexDef first make the held handle private, so they change the
    // attribute: not for objects the cache hands out read-only. The handle
    // getTextIndex returns is the caller's to release; changes through it
    // reach the attribute.
    int isTextSearchable() override;
    void setTextSearchable(int flag) override;
    void setTextIndex(tqTextIndexKYT* index);
    void setTextIndexDef(TQTextIndexDefKYT* definition);
    tqTextIndexKYT* getTextIndex();
    TQTextIndexDefKYT* getTextIndexDef();

    // The datastore's definition, asked for at each use: a pointer kept
    // across copies would dangle once the datastore disconnects.
    TQDatastoreDefKYT* datastoreDef();

private:
    TQAttrDefKYT& operator=(const TQAttrDefKYT&) = delete;
    void _holdTextIndex(tqTextIndexKYT* index);
    void _makeTextIndexPrivate();

    long _intId;
    long _groupMemberId;
    TQString _groupMemberName;
    int _rmAttr;
    int _selectable;
    TQString _groupName;
    short _sequenceNo;
    int _reference;
    short _attrFlags;
    short _defaultType = 0;
    TQString _defaultValue;
    tqTextIndexKYT* _textIndex;
};
