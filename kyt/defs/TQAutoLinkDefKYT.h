#pragma once
// An auto-link rule of an item type: the server links a new item of the
// source item type into a folder of the target item type by matching one
// attribute. The server takes the rule by ids, applications may give names;
// each form is looked up from the other on first demand, and a failed
// look-up leaves the field unresolved.
#include "TQString.h"
#include "vloexport.h"

class TQDatastoreDefKYT;
class tqDatastore;

class VLO_EXPORT TQAutoLinkDefKYT {
public:
    TQAutoLinkDefKYT();
    explicit TQAutoLinkDefKYT(tqDatastore* datastore);
    TQAutoLinkDefKYT(tqDatastore* datastore, const char* sourceEntityName, const char* linkTypeName,
                     const char* attributeName);
    TQAutoLinkDefKYT(tqDatastore* datastore, const char* sourceEntityName, const char* linkTypeName,
                     const char* attributeName, const char* attrGroupName);
    TQAutoLinkDefKYT(const TQAutoLinkDefKYT& other);
    virtual ~TQAutoLinkDefKYT();

    void setDatastore(tqDatastore* datastore);
    tqDatastore* getDatastore() const;

    // Resolving getters: a look-up only while the field is unresolved.
    long getSourceEntityId();
    long getTargetEntityId();
    long getSourceCompTypeId();
    long getTargetCompTypeId();
    TQString getSourceEntityName();
    TQString getTargetEntityName();
    long getLinkTypeId();
    TQString getLinkType();
    long getAttributeId();
    TQString getAttributeName();
    TQString getAttrGroupName();
    // -1 is answered (and kept) as 0.
    long getAttrGroupId();
    long getSequenceNo() const;

    void setSourceEntityId(long id);
    void setTargetEntityId(long id);
    void setSourceCompTypeId(long id);
    void setTargetCompTypeId(long id);
    void setLinkTypeId(long id);
    void setAttributeId(long id);
    void setAttrGroupId(long id);
    void setSourceEntityName(const char* name);
    void setTargetEntityName(const char* name);
    void setAttributeName(const char* name);
    void setAttrGroupName(const char* name);
    void setSequenceNo(short number);
    // A new name: the next getLinkTypeId looks it up again.
    void setLinkType(const char* name);
    // The same as getAttributeId and setAttributeId.
    long getAttrId() { return getAttributeId(); }
    void setAttrId(long id) { setAttributeId(id); }

    void add();
    void update();
    void del();

    // 1 when the other rule, resolved, has this rule's ids, link type and
    // sequence number as they stand.
    int compare(TQAutoLinkDefKYT* other);

private:
    TQAutoLinkDefKYT& operator=(const TQAutoLinkDefKYT&) = delete;
    // The session's datastore definition, asked for at each use; null without
    // a datastore or while it is not connected.
    TQDatastoreDefKYT* _definition();
    void _bindQuietly();

    tqDatastore* _datastore;
    long _sourceEntityId;
    long _sourceCompTypeId;
    long _targetEntityId;
    long _targetCompTypeId;
    long _linkTypeId;
    long _attributeId;
    long _attrGroupId;
    short _sequenceNo;
    TQString _attributeName;
    TQString _attrGroupName;
    TQString _linkTypeName;
    TQString _targetEntityName;
    TQString _sourceEntityName;
};
