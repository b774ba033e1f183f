#pragma once
// A component type: a node of an item type's tree of component tables,
// with its attributes, attribute groups, child component types and foreign
// keys. It never talks to the server itself: every read goes through the
// datastore definition of its datastore. It keeps caches of its own, used
// or bypassed at every call as datastore option 71 says (1 on, 0 off).
//
// Ownership:
// - get... of one definition answers an object the component type holds
//   (null: none); the caller never deletes it. getParent is the exception:
//   a new copy.
// - retrieve... and list... answer new objects and new collections of new
//   objects; the caller deletes both. list...Names answers a new array
//   (delete[]) or null with count 0.
// - ..._RO sets mustDelete to 0 and answers held objects (or a new
//   collection of held objects: delete only the collection).
// - addAttr, addAttrGroup, addSubEntity, updateAttr, updateAttrGroup,
//   setAttrs, setAttrGroups, setSubEntities and addForeignKey take the
//   argument over: the component type owns it, and deletes it at once
//   when it does not keep it (a duplicate; an update with no cache). When
//   one of them raises, the argument stays the caller's. updateSubEntity
//   and updateForeignKey store a copy; the argument stays the caller's.
// - A single retrieve may add to a cache but never marks it complete; only
//   a full listing does, so later listings still answer everything.
//
// One thread at a time per object; nothing here is locked.
//
// The virtual operations keep tqEntityDef's order, then append clone,
// isRoot and the rest in the order below.
#include <atomic>
#include <cstddef>
#include <new>
#include <vector>

#include "DefinitionMembers.h"
#include "PLogHolderKYT.h"
#include "TQString.h"
#include "tqEntityDef.h"
#include "vloexport.h"

class TQAttrDefKYT;
class TQAttrGroupDefKYT;
class TQComponentTypeAttrGroupDefKYT;
class TQDatastoreDefKYT;
class TQComponentTypeIndexDefKYT;
class TQForeignKeyDefKYT;
class TQNLSKeywordDefKYT;
class PLogManagerKYT;
class tqAttrGroupDef;

class VLO_EXPORT TQComponentTypeDefKYT : public tqEntityDef {
public:
    // Bound to no datastore when null.
    VLO_KYT_DEFINITION_MEMBERS(TQComponentTypeDefKYT);

    // A thread reuses the memory of the component types and item types it
    // freed (see PKeptRooms.h); other derived classes of other sizes take
    // the heap's.
    static void* operator new(std::size_t bytes);
    static void operator delete(void* object, std::size_t bytes) noexcept;
    // The other forms, which the two above would hide.
    static void* operator new(std::size_t bytes, const std::nothrow_t&) noexcept;
    static void operator delete(void* object, const std::nothrow_t&) noexcept;

    // Slots of tqEntityDef that the component type fills, in its order.
    short getId() override;
    void setId(short id) override;
    int hasSubEntities() override;
    tqEntityDef* createSubEntity() override;
    tqEntityDef* getSubEntity(const char* name) override;
    tqEntityDef* retrieveSubEntity(const char* name) override;
    tqCollection* listSubEntities() override;
    TQString* listSubEntityNames(long& count) override;
    using tqEntityDef::add;
    using tqEntityDef::del;
    void add() override;
    void del() override;
    void addSubEntity(tqEntityDef* child) override;
    void removeSubEntity(const char* name) override;
    tqAttrDef* createAttr() override;
    tqAttrDef* getAttr(const char* name) override;
    tqAttrDef* retrieveAttr(const char* name) override;
    tqCollection* listAttrs() override;
    TQString* listAttrNames(long& count) override;
    void addAttr(tqAttrDef* attr) override;
    void removeAttr(const char* name) override;
    void clearCache() override;

    // Appended slots.
    virtual TQComponentTypeDefKYT* clone() const;
    virtual int isRoot() const;
    virtual void removeAttr(long id);
    virtual void updateAttr(tqAttrDef* attr);
    virtual tqAttrDef* getAttr(long id);
    virtual tqAttrGroupDef* getAttrGroup(long id);
    virtual tqAttrGroupDef* getAttrGroup(const char* name);
    virtual void setAttrs(tqCollection* attrs);
    virtual tqCollection* listAttrs(long filter);
    virtual tqAttrGroupDef* createAttrGroup();
    virtual void addAttrGroup(tqAttrGroupDef* group);
    virtual void removeAttrGroup(long id);
    virtual void removeAttrGroup(const char* name);
    virtual void updateAttrGroup(tqAttrGroupDef* group);
    virtual tqCollection* listAttrGroups(long filter);
    virtual tqCollection* listAttrGroups();
    virtual TQString* listAttrGroupNames(long filter, long& count);
    virtual TQString* listAttrGroupNames(long& count);
    virtual tqAttrGroupDef* retrieveAttrGroup(const char* name);
    virtual void removeSubEntity(long id);
    virtual void updateSubEntity(tqEntityDef* child);
    virtual tqCollection* listSubEntities(long filter);
    virtual long getComponentViewId();
    virtual long getItemTypeId();
    virtual TQString getComponentTypeName();
    virtual void setComponentTypeName(const char* name);
    virtual void setItemTypeId(long id);
    virtual TQString getItemTypeName();
    virtual void setItemTypeName(const char* name);
    virtual void update();
    // The definition's own id: the component type's here, the item type's
    // or the view's in the subclasses.
    virtual void setIntId(long id);
    virtual long getIntId();
    virtual long getComponentTypeId();
    virtual void setComponentTypeId(long id);
    virtual tqEntityDef* retrieveParent();
    virtual int isView() const;
    virtual tqCollection* listSubEntityInternal();
    virtual tqEntityDef* retrieveSubEntityInternal(const char* name);
    virtual tqCollection* listAttrsInternal();
    virtual tqAttrDef* retrieveAttrInternal(const char* name);
    virtual tqCollection* listAttrGroupsInternal();
    virtual tqAttrGroupDef* retrieveAttrGroupInternal(const char* name);

    // Plain properties.
    short getCardinalityMin() const;
    void setCardinalityMin(short n);
    short getCardinalityMax() const;
    void setCardinalityMax(short n);
    short getDeleteRule() const;
    void setDeleteRule(short rule);
    short getComponentTypeClass() const;
    void setComponentTypeClass(short componentTypeClass);
    int isComponentModified() const;
    void setComponentModified(int flag);

    // Descriptions by language. One language is held at a time and sent
    // with the next add or update; until then it overlays the server's.
    using tqEntityDef::getDescription;
    using tqEntityDef::setDescription;
    TQString getDescription(const char* language);
    void setDescription(const char* text, const char* language);
    // Held; null until a description was set by language.
    TQNLSKeywordDefKYT* getNLSKeywordObject();
    bool isDescriptionChanged() const;
    void setDescriptionChanged(bool changed);

    // Attributes (held, no server access unless said).
    tqCollection* getAttrs(long filter);
    tqCollection* getAttrs();
    TQString* listAttrNames(long filter, long& count);
    // Own attributes and those of the held groups, from the caches only.
    tqCollection* listAllAttributes(long filter);
    tqCollection* listAllAttributes();
    int entityAttrsRetrieved() const;
    void setEntityAttrRetrieved(int flag);

    // Attribute groups (held).
    tqCollection* getAttrGroups(long filter);
    tqCollection* getAttrGroups();
    void setAttrGroups(tqCollection* groups);
    void setEntityAttrGroupRetrieved(int flag);

    // Children and the parent.
    TQString* listSubEntityNames(long filter, long& count);
    void setSubEntities(tqCollection* children);
    int isSubEntityRetrieved() const;
    void setSubEntityRetrieved(int flag);
    void clearSubEntityCache();
    // The children held in memory, in order, without any server read; the
    // type keeps them.
    std::vector<TQComponentTypeDefKYT*> getSubEntitiesFromMemory();
    // The held attributes in cache order, and whether any attribute group is
    // held: for walks over the held objects that need no list of their own.
    const std::vector<TQAttrDefKYT*>& heldAttrs() const { return _attrs; }
    // The held attributes that getAttrs(filter) lists, in cache order,
    // without the collection.
    std::vector<TQAttrDefKYT*> heldAttrs(long filter) const;
    bool holdsAttrGroups() const { return !_groups.empty(); }
    // A new copy of the parent, or null (no server call without a name).
    tqEntityDef* getParent();
    // Held, not owned: the parent object stays the caller's. Null: no
    // parent (id 0).
    void setParent(tqEntityDef* parent);
    long getParentId() const;
    void setParentId(long id);

    // Component-type indexes (defined through the datastore definition).
    TQComponentTypeIndexDefKYT* getComponentTypeIndex(const char* name);
    // Held, last stored first.
    tqCollection* getComponentTypeIndexes();
    tqCollection* listComponentTypeIndexes();
    TQString* listComponentTypeIndexNames(long& count);
    TQComponentTypeIndexDefKYT* retrieveComponentTypeIndex(const char* name);
    void setComponentTypeIndexRetrieved(int flag);

    // Foreign keys.
    TQForeignKeyDefKYT* createForeignKey();
    void addForeignKey(TQForeignKeyDefKYT* key);
    void addForeignKeyInternal(TQForeignKeyDefKYT* key, int checkSourceAttributes);
    void removeForeignKey(const char* constraintName);
    void updateForeignKey(TQForeignKeyDefKYT* key);
    TQForeignKeyDefKYT* getForeignKey(const char* constraintName);
    tqCollection* getForeignKeys();
    tqCollection* listForeignKeys();
    TQString* listForeignKeyNames(long& count);
    TQForeignKeyDefKYT* retrieveForeignKey(const char* constraintName);
    int hasForeignKeys() const;
    void setForeignKeyRetrieved(int flag);

    // Read-only look-ups for the query compiler and the item operations:
    // held objects, no copies and no server access.
    tqAttrDef* retrieveAttr_RO(const char* name, int& mustDelete);
    tqCollection* listAllAttributes_RO(long filter, int& mustDelete);

protected:
    virtual tqEntityDef* retrieveParentInternal(int readOnly);
    virtual tqEntityDef* retrieveParent_RO(int& mustDelete);
    virtual tqEntityDef* getParent_RO(int& mustDelete);

    int isCached();
    void checkConnected();
    // The object's own logger (held; made at its first use).
    PLogManagerKYT* logger() const;
    TQDatastoreDefKYT* datastoreDefKYT();

    // Cache maintenance for the subclasses. The look-ups answer held
    // entries (null: none, or no cache). addEntityAttrToCache stores unless
    // an attribute of the same int id is held (1 when stored; the caller
    // keeps one not stored); the other add...ToCache take the argument over.
    // init...Cache deletes what the cache held and marks it not retrieved.
    tqAttrDef* getEntityAttrFromCache(const char* name);
    tqAttrDef* getEntityAttrFromCache(long groupMemberId);
    int addEntityAttrToCache(tqAttrDef* attr);
    void initEntityAttrCache();
    // The last held group of that name or id.
    tqAttrGroupDef* getEntityAttrGroupFromCache(const char* name);
    tqAttrGroupDef* getEntityAttrGroupFromCache(long id);
    void addEntityAttrGroupToCache(tqAttrGroupDef* group);
    void initEntityAttrGroupCache();
    // 1 when an equal child is held; a second new child of a held name
    // raises 4011 (4160 for a view's child).
    int checkAlreadyExist(tqEntityDef* child);
    void addSubEntityToCache(tqEntityDef* child);
    void initSubEntityCache();
    // By entity name exactly, or by int id.
    tqEntityDef* getSubEntityFromCache(const char* name);
    tqEntityDef* getSubEntityFromCache(long id);
    // A new collection of held children under the filter (mustDelete 0):
    // the server's listing is kept whole when nothing was held yet.
    tqCollection* listSubEntities_RO(long filter, int& mustDelete);
    // Whether the parent object was loaded by this object and is its own.
    int isDeleteParentRequired() const;
    void setDeleteParentRequired(int flag);
    void initComponentTypeIndexCache();
    void addComponentTypeIndexToCache(TQComponentTypeIndexDefKYT* index);
    TQComponentTypeIndexDefKYT* getComponentTypeIndexFromCache(const char* name);
    void initForeignKeyCache();
    void addForeignKeyToCache(TQForeignKeyDefKYT* key);
    TQForeignKeyDefKYT* getForeignKeyFromCache(const char* constraintName);

private:
    // A new DDO takes its items from the attributes it reads here, and a
    // create or update request its values.
    friend class TQDatastoreKYT;
    friend class PBuildCompStructKYT;

    TQComponentTypeDefKYT& operator=(const TQComponentTypeDefKYT&) = delete;

    // listAllAttributes_RO's attributes in the same order, without the
    // collection: its readers read them once and would only free it again.
    std::vector<TQAttrDefKYT*> _allAttributes_RO(long filter);
    // The same into `all`, whose room is reused.
    void _allAttributes_RO(long filter, std::vector<TQAttrDefKYT*>& all);

    void _clearAll();
    // An id or name held empty until asked for, then looked up by the other;
    // a failed look-up leaves it empty for the next ask.
    long _resolvedId(short keywordClass, long& id, const TQString& name);
    TQString _resolvedName(short keywordClass, TQString& name, long id);
    // The source of a copy, once its first attributes and its children are
    // asked for.
    static const TQComponentTypeDefKYT& _askedFor(const TQComponentTypeDefKYT& source);
    // Asks for the held attribute at `at` of a type about to be copied.
    static void _prefetchAttr(const TQComponentTypeDefKYT* type, std::size_t at);
    int _addEntityAttrToCache(TQAttrDefKYT* attr);
    tqAttrDef* _qualifiedAttr(const char* name);
    TQComponentTypeAttrGroupDefKYT* _asComponentGroup(tqAttrGroupDef* group);
    int _checkAlreadyExist(tqEntityDef* child);
    void _addSubEntityToCache(tqEntityDef* child);
    void _ownParent(tqEntityDef* parent);
    tqCollection* _filterChildren(long filter, tqCollection* list, int readOnly);
    int _hasSourceAttr(const TQString& name);
    void _storeForeignKey(TQForeignKeyDefKYT* key);

    long _itemTypeId;
    TQString _itemTypeName;
    long _componentTypeId;
    TQString _componentTypeName;
    short _cardinalityMin;
    short _cardinalityMax;
    short _deleteRule;
    short _componentTypeClass;
    long _parentId;
    TQString _parentName;
    tqEntityDef* _parent;
    int _deleteParentRequired;
    int _componentModified;

    // Each cache is absent until first used: some operations treat an
    // absent cache differently from an empty one.
    int _attrCache;
    int _groupCache;
    int _childCache;
    int _keyCache;
    std::vector<TQAttrDefKYT*> _attrs;
    int _attrsRetrieved;
    std::vector<TQComponentTypeAttrGroupDefKYT*> _groups;
    int _groupsRetrieved;
    std::vector<tqEntityDef*> _children;
    int _childrenRetrieved;
    int _childrenAdded;
    int _hasChildren;
    std::vector<TQComponentTypeIndexDefKYT*> _indexes;
    int _indexesRetrieved;
    std::vector<TQForeignKeyDefKYT*> _keys;
    int _keysRetrieved;
    int _keysAdded;
    int _hasKeys;

    // The description being set for one language (owned), and whether it
    // still has to be sent.
    TQNLSKeywordDefKYT* _nlsKeyword;
    bool _descriptionChanged;
    // The object's own logger, made on first use (see logger()).
    PLazyLogKYT _log;
};
