#pragma once
// An item-type relation: items of the target (part) item type may be parts
// of documents of the source item type, with the default resource manager,
// collections, ACL and version control of that pairing. Either end may be
// given by id or by name; the other form is looked up on first request.
#include "TQString.h"
#include "vloexport.h"

class TQDatastoreDefKYT;
class tqDatastore;

class VLO_EXPORT TQItemTypeRelationDefKYT {
public:
    explicit TQItemTypeRelationDefKYT(tqDatastore* datastore = nullptr);
    // Every member but the datastore definition, fetched again when needed.
    TQItemTypeRelationDefKYT(const TQItemTypeRelationDefKYT& other);
    virtual ~TQItemTypeRelationDefKYT();
    virtual TQItemTypeRelationDefKYT* clone() const;
    virtual void add();
    virtual void del();
    virtual void update();

    tqDatastore* getDatastore() const;
    void setDatastore(tqDatastore* datastore);
    // The lazy getters need a connected datastore (TQDatastoreError 310)
    // when they look up.
    long getSourceItemTypeID();
    void setSourceItemTypeID(long id);
    long getTargetItemTypeID();
    void setTargetItemTypeID(long id);
    TQString getSourceItemTypeName();
    void setSourceItemTypeName(const char* name);
    TQString getTargetItemTypeName();
    void setTargetItemTypeName(const char* name);
    long getDefaultACLCode();
    void setDefaultACLCode(long code);
    TQString getDefaultACLName();
    void setDefaultACLName(const char* name);
    short getDefaultRMCode() const;
    void setDefaultRMCode(short code);
    short getDefaultCollCode() const;
    void setDefaultCollCode(short code);
    short getDefaultPrefetchCollCode() const;
    void setDefaultPrefetchCollCode(short code);
    short getVersionControl() const;
    void setVersionControl(short versionControl);

    // Same source and target ids as held.
    int isSameRelation(const TQItemTypeRelationDefKYT& other) const;
    void checkConnected();

private:
    TQItemTypeRelationDefKYT& operator=(const TQItemTypeRelationDefKYT&) = delete;
    // The session's datastore definition; TQDatastoreError 310 when the
    // datastore is not connected.
    TQDatastoreDefKYT* _definition();

    tqDatastore* _datastore;
    long _sourceId;
    long _targetId;
    TQString _sourceName;
    TQString _targetName;
    long _aclCode;
    TQString _aclName;
    short _rmCode;
    short _collCode;
    short _prefetchCollCode;
    short _versionControl;
};
