#pragma once
// An attribute group of the main connector's data model: a named, numbered
// set of attributes that component types include as a whole.
//
// Ownership: the group owns its attribute list and every attribute in it;
// attributes given to addAttr, setAttrs (the elements) and, with caching on,
// updateAttr become the group's. getAttr and getAttrs answer held objects,
// listAttrs new copies in a new collection that the caller deletes with
// the copies. The group takes no locks: it belongs to one thread at a time.
#include <vector>

#include "tqAttrGroupDef.h"
#include "vloexport.h"

class TQAttrDefKYT;
class TQDatastoreDefKYT;
class PNLSDescriptionKYT;
class TQNLSKeywordDefKYT;

// Attribute selection codes of getAttrs, listAttrs and listAttrNames.
struct VLO_EXPORT TQAttrSelectionKYT {
    static constexpr long ALL = 90;
    static constexpr long RM = 91;
    static constexpr long USER = 92;
    static constexpr long USER_NOT_RM = 93;
    static constexpr long SYSTEM = 94;
    static constexpr long REFERENCE = 105;
    static constexpr long USER_AND_LINKS = 106;
    static constexpr long USER_AND_SELECTABLE = 109;
};

class VLO_EXPORT TQAttrGroupDefKYT : public tqAttrGroupDef {
public:
    TQAttrGroupDefKYT();
    explicit TQAttrGroupDefKYT(tqDatastore* datastore);
    // Kind 98 makes the reference attribute group with those of the six
    // reference attributes that the datastore definition knows; errors of
    // the definition pass.
    TQAttrGroupDefKYT(tqDatastore* datastore, long kind);
    TQAttrGroupDefKYT(const TQAttrGroupDefKYT& other);
    ~TQAttrGroupDefKYT() override;

    // A new copy of the same class that the caller deletes.
    virtual TQAttrGroupDefKYT* clone() const;

    tqCollection* listAttrs() override;
    TQString* listAttrNames(long& count) override;
    // Takes the attribute (a TQAttrDefKYT; anything else is deleted).
    void addAttr(tqAttrDef* attrDef) override;
    void removeAttr(const char* fullName) override;
    void clearCache() override;

    virtual long getID();
    virtual void setID(long id);
    virtual TQString getDescription(const char* language);
    virtual TQString getDescription();
    virtual void setDescription(const char* text, const char* language);
    virtual void setDescription(const char* description);
    virtual int isRetrieved();
    virtual void setRetrieved(int flag);
    virtual void setAttrs(tqCollection* attrs);
    // A new collection of the held attributes the code selects (empty, never
    // null); the caller deletes the collection, not the attributes.
    virtual tqCollection* getAttrs(long selection);
    virtual tqCollection* getAttrs();
    // New copies of the selected attributes, read through the definition
    // cache when caching is on and the group has not read them yet.
    virtual tqCollection* listAttrs(long selection);
    virtual TQString* listAttrNames(long selection, long& count);
    virtual void add();
    virtual void del();
    virtual void update();
    virtual void removeAttr(long memberId);
    virtual void updateAttr(tqAttrDef* attrDef);
    virtual long getReferenceSequenceNumber();
    virtual void setReferenceSequenceNumber(long number);
    // The held attribute with that member id (or member name, exactly), or
    // null; the group keeps it.
    virtual TQAttrDefKYT* getAttr(long memberId);
    virtual TQAttrDefKYT* getAttr(const char* memberName);
    virtual int isReferenceAttributeGroup();
    virtual void setReferenceAttributeGroup(int flag);
    virtual int isRefFlagSet();
    virtual void setRefFlag(int flag);
    virtual short getRefDeleteRule();
    virtual void setRefDeleteRule(short rule);
    // 1 a plain group, 2 a group as one component type uses it.
    virtual short getType();
    virtual void setType(short type);

    short getSequenceNo() const;
    void setSequenceNo(short number);
    long getAttrCount();
    // The keyword object of a recorded description, made on first call; the
    // group keeps it. Null before any setDescription(text, language).
    TQNLSKeywordDefKYT* getNLSKeywordObject();
    bool isDescriptionChanged() const;
    void setDescriptionChanged(bool changed);

    // The datastore's definition, asked for at each use: a pointer kept
    // across copies would dangle once the datastore disconnects.
    TQDatastoreDefKYT* datastoreDef();

    // Whether the selection code picks the attribute (the codes of getAttrs).
    static int selects(long selection, TQAttrDefKYT* attr);

protected:
    // Option 71 of the group's datastore: 0 or 1, anything else 313.
    int isCached();
    static void clearAttrCollection(tqCollection* attrs);
    static tqCollection* cloneAttrCollection(tqCollection* attrs);

private:
    TQAttrGroupDefKYT& operator=(const TQAttrGroupDefKYT&) = delete;
    TQDatastoreDefKYT* _requireDatastoreDef(const char* function);
    void _deleteHeld();
    tqCollection* _cloneHeld();

    std::vector<TQAttrDefKYT*> _attrs;
    bool _hasList;
    int _retrieved;
    short _sequenceNo;
    TQString _description;
    int _reference;
    long _refSequence;
    int _refFlag;
    short _refDeleteRule;
    long _id;
    short _type;
    PNLSDescriptionKYT* _nlsDescription;
};
