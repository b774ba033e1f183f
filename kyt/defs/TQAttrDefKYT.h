#pragma once
// An attribute of the main connector's data model: its identity inside its
// attribute group, its names, data-type limits, flags, default value, text
// index and its descriptions in other languages.
//
// The member id and member name are the base's id and name; the base's
// string type doubles as the user flag word. Copies share the datastore
// and the entity, and nothing else.
#include <cstddef>
#include <new>
#include <typeinfo>

#include "PDefNameKYT.h"
#include "TQTextIndexDefKYT.h"
#include "TQTextIndexTypeKYT.h"
#include "tqAttrDef.h"
#include "vloexport.h"

class PNLSDescriptionKYT;
class TQDatastoreDefKYT;
class TQNLSKeywordDefKYT;
namespace TextIndexImpl {
class BaseWrapper;
}

class VLO_EXPORT TQAttrDefKYT : public tqAttrDef {
public:
    TQAttrDefKYT();
    explicit TQAttrDefKYT(tqDatastore* datastore);
    TQAttrDefKYT(const TQAttrDefKYT& other);
    ~TQAttrDefKYT() override;

    // A thread reuses the memory of the attributes it freed (see
    // PKeptRooms.h); a derived class of another size takes the heap's.
    static void* operator new(std::size_t bytes);
    static void operator delete(void* attr, std::size_t bytes) noexcept;
    // The other forms, which the two above would hide.
    static void* operator new(std::size_t bytes, const std::nothrow_t&) noexcept;
    static void operator delete(void* attr, const std::nothrow_t&) noexcept;

    // Group name, a dot and the member name; the member name alone when
    // the attribute belongs to no group. Setting splits at the first dot.
    TQString getName() override;
    // Whether getName() matches the name whose PDefNameKYT::keyBytes are
    // `key` and `size`, read in place where the attribute has no group.
    // Inline for an attribute of no group: a component type compares each
    // attribute added with every one it holds.
    int nameMatchesKey(const char* key, size_t size) {
        if (_groupName.length() == 0) return PDefNameKYT::matchesKey(_heldName(), key, size);
        return _groupedNameMatchesKey(key, size);
    }
    // The name getName() answers, read in place, for an attribute of this
    // class and of no group; null otherwise (the name is then built, or a
    // derived class may answer its own): the cache names every attribute
    // it loads, most of which belong to no group.
    const TQString* plainName() const {
        return _groupName.length() == 0 && typeid(*this) == typeid(TQAttrDefKYT) ? &_heldName() : nullptr;
    }
    // Asks the processor for the cache lines that naming a loaded attribute
    // reads and writes: its class, its names, its id, its flags and its
    // qualified name; fewer than the whole object, so that more attributes
    // can be asked for at once.
    void prefetchNaming() const {
        const char* name = reinterpret_cast<const char*>(&_heldName());
        __builtin_prefetch(this);
        __builtin_prefetch(name);
        __builtin_prefetch(name + sizeof(TQString) - 1);
        __builtin_prefetch(name + 64);  // the base's id, a type and a size after the name
        __builtin_prefetch(reinterpret_cast<const char*>(&_groupName) + sizeof(TQString) - 1);
        __builtin_prefetch(&_attrFlags);
        __builtin_prefetch(reinterpret_cast<const char*>(&_qualifiedName) + sizeof(TQString) - 1, 1);
    }
    void setName(const char* name) override;
    TQString getDescription() override;
    void setDescription(const char* description) override;
    // Attribute flag 0x01.
    int isNullable() override;
    void setNullable(int flag) override;
    long getStringType() override;
    void setStringType(long stringType) override;
    // Storing goes through the datastore definition and its cache; without
    // a datastore each raises TQUsageError 458.
    void add() override;
    void del() override;
    TQString getQualifiedName() override;
    void setQualifiedName(const char* name) override;

    virtual void update();
    virtual short getSequenceNo() const;
    virtual void setSequenceNo(short number);
    // A new copy that the caller deletes.
    virtual TQAttrDefKYT* clone() const;

    // Group id << 16 | member id for a group member, the member id for an
    // attribute of no group, -1 otherwise.
    long getIntId() const {
        const long member = getGroupMemberId();
        if (_groupId > 0 && member > 0) return (_groupId << 16) | member;
        if (_groupId == 0) return member;
        return -1;
    }
    long getGroupMemberId() const { return _heldId(); }
    // Keeps the low 16 bits.
    void setGroupMemberId(long id);
    long getGroupId() const;
    void setGroupId(long id);
    long getEntityId() const;
    void setEntityId(long id);
    long getComponentViewId() const;
    void setComponentViewId(long id);

    TQString getAttrGroupMemberName() const;
    void setAttrGroupMemberName(const char* name);
    TQString getAttrGroupName() const;
    void setAttrGroupName(const char* name);
    // A new array (delete[]) of the parts between the slashes of a
    // qualified name; an empty trailing part is dropped.
    TQString* parseQualifiedName(const char* qualifiedName, long& count);
    // Null and count 0 for an empty qualified name.
    TQString* parseQualifiedName(long& count);

    short getViewSequenceNo() const;
    void setViewSequenceNo(short number);
    short getGroupSequenceNo() const;
    void setGroupSequenceNo(short number);
    short getDefaultType() const;
    void setDefaultType(short type);
    TQString getDefaultValue() const;
    void setDefaultValue(const char* value);
    short getIndexOrder() const;
    void setIndexOrder(short order);
    short getViewOperator() const;
    void setViewOperator(short op);
    TQString getViewCompareValue() const;
    void setViewCompareValue(const char* value);

    // 0x01 nullable, 0x02 not unique, 0x04 resource-manager attribute,
    // 0x08 XML representation, 0x10 text searchable. A word with 0x10 gives
    // an attribute without a text index the default one.
    short getAttrFlag() const;
    void setAttrFlag(short flags);
    int isUnique() const;
    void setUnique(int flag);
    int isRMAttr() const;
    void setRMAttr(int flag);
    int isXMLRepresentation() const;
    void setXMLRepresentation(int flag);

    // 0x01 readable, 0x02 writeable, 0x04 representative, 0x08 exclude row.
    short getAttrViewFlag() const;
    void setAttrViewFlag(short flags);
    int isReadable() const;
    void setReadable(int flag);
    int isWriteable() const;
    void setWriteable(int flag);
    int isRepresentative() const;
    void setRepresentative(int flag);
    int isExcludeRow() const;
    void setExcludeRow(int flag);

    // 0x1 selectable, 0x2 modifiable; the same word as the string type.
    long getUserFlag() const;
    void setUserFlag(long flags);
    int isSelectable() const;
    int isModifiable() const;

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

    // The description the library server holds in that language, or the
    // one recorded here for it and not yet written. Both need a datastore
    // (TQUsageError 458 without).
    TQString getDescription(const char* language);
    void setDescription(const char* text, const char* language);
    // Null until a description in another language is recorded; the
    // attribute keeps it.
    TQNLSKeywordDefKYT* getNLSKeywordObject();
    bool isDescriptionChanged() const;
    void setDescriptionChanged(bool changed);

    // The datastore's definition, asked for at each use: a pointer kept
    // across copies would dangle once the datastore disconnects.
    TQDatastoreDefKYT* datastoreDef();

private:
    TQAttrDefKYT& operator=(const TQAttrDefKYT&) = delete;
    void _init();
    int _groupedNameMatchesKey(const char* key, size_t size);
    void _holdTextIndex(tqTextIndexKYT* index);
    void _makeTextIndexPrivate();
    void _setAttrBit(short bit, int flag);
    void _setViewBit(short bit, int flag);
    TQDatastoreDefKYT* _requiredDatastoreDef(const char* function, unsigned long line);

    // What naming and matching an attribute read (its group, its flags and
    // its qualified name, with the base's name and id) lies on as few cache
    // lines as can be: a load names every attribute long after making it,
    // and a component type matches each one added against all it holds.
    TQString _groupName;
    long _groupId;
    short _attrFlags;
    short _viewFlags;
    short _indexOrder;
    short _groupSequenceNo;
    TQString _qualifiedName;
    long _entityId;
    long _componentViewId;
    short _sequenceNo;
    short _defaultType;
    short _viewOperator;
    TQString _defaultValue;
    TQString _viewCompareValue;
    tqTextIndexKYT* _textIndex;
    // The handle behind _textIndex, found once when it is taken: a copy and
    // a delete then reach the holder count without asking the type.
    TextIndexImpl::BaseWrapper* _textHandle;
    PNLSDescriptionKYT* _nlsDescription;
};
