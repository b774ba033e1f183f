#pragma once
// The stored-procedure workers of definition management that the
// definition cache owns: item types, views, link types, semantic types and
// XDO classifications; and the snapshots of all attributes and attribute
// groups that a worker takes while it reads item types.
//
// The item-type worker reads item types, component types and views with
// KYTGETITEMTYPE and writes them with the define, build and access-module
// procedures; the view worker defines and builds views; link types and
// semantic types are NLS keywords of their classes; XDO classifications go
// through the datastore definition's procedures. Operations are virtual so
// that a test's scripted catalogue replaces them without the cache knowing
// which one it holds.
#include <unordered_map>
#include <vector>

#include "PLogHolderKYT.h"
#include "TQString.h"
#include "vloexport.h"

namespace KYT {
class ResultSet;
}
class PConnectHandleKYT;
class PGetItemTypeImpKYT;
class PDatastoreDefCacheKYT;
class PDatastoreDefImpKYT;
class PKeyLongCollection;
class PKeyStringCollection;
class PParseUpdatedAutoLinks;
class PVector;
class PSpParmKYT;
struct PCompTypeSendKYT;
class TQForeignKeyDefKYT;
class TQTextIndexDefKYT;
class tqTextIndexKYT;
namespace TextIndexImpl {
class SyncHandler;
}  // namespace TextIndexImpl
class PLogManagerKYT;
class PTempAttrDefCacheKYT;
class PTempAttrGroupDefCacheKYT;
class TQAttrDefKYT;
class TQAttrGroupDefKYT;
class TQComponentTypeAttrGroupDefKYT;
class TQComponentTypeViewDefKYT;
class TQItemTypeViewDefKYT;
class TQHandle;
class TQAny;
class TQAutoLinkDefKYT;
class TQComponentTypeDefKYT;
class TQItemTypeDefKYT;
class TQItemTypeRelationDefKYT;
class tqEntityDef;
class TQLinkTypeDefKYT;
class TQNVPair;
class TQSemanticTypeDefKYT;
class TQXDOClassificationDefKYT;
class TQSequentialCollection;
class tqCollection;
class tqDatastore;

// Item types and component types. TQDatastoreError 310 when the datastore
// is null or not connected.
class VLO_EXPORT PItemTypeDefImpKYT {
public:
    PItemTypeDefImpKYT(tqDatastore* datastore, PDatastoreDefCacheKYT* cache);
    virtual ~PItemTypeDefImpKYT();

    // One read of every item type: [0] a new PKeyLongCollection of the item
    // types by id, [1] one of every component type (roots included) by id;
    // the receiver frees the array. It clears the cache's loaded item types
    // first, and works from attribute snapshots with caching off.
    virtual TQAny* retrieveCompTypeColls();
    // One read of every view: [0] a new PKeyLongCollection of the item-type
    // views by item-type view id, [1] one of every component view by
    // component view id (children of the item-type views); null when
    // nothing was read. It clears the cache's loaded views first.
    virtual TQAny* retrieveAllViews();
    // A new item type with its whole tree, or null.
    virtual TQItemTypeDefKYT* getItemType(const char* name);
    virtual TQItemTypeDefKYT* getItemType(long itemTypeId);
    virtual TQSequentialCollection* listItemTypes();
    virtual TQSequentialCollection* listItemTypes(TQNVPair* options, long* count);
    // 2 all, 3 ids below 1000, 4 classification 3, other ids of 1000 and up.
    virtual TQString* listItemTypeNames(long filter, long* count);
    // The new id, also stored in the definition.
    virtual long addItemType(TQItemTypeDefKYT* itemType);
    virtual void updateItemType(TQItemTypeDefKYT* itemType);
    virtual void delItemType(TQItemTypeDefKYT* itemType);
    virtual long generateAccessModule(long componentTypeId);
    virtual short getAccessModuleStatus(long itemTypeId, long componentTypeId);

    // Component types: new objects (a root answers its item type), null
    // when nothing matches.
    virtual TQComponentTypeDefKYT* getCompType(const char* name);
    virtual TQComponentTypeDefKYT* getCompType(long componentTypeId);
    virtual tqCollection* listCompTypes();
    // 112 all, 113 ids below 1000 or children of class 1 or 2, other class 0
    // or roots of class 1 or 2 with ids of 1000 and up.
    virtual TQString* listCompTypeNames(long filter, long* count);
    virtual tqCollection* listCompTypeAttrs(const char* compTypeName);
    // The names of listCompTypeAttrs (new[]); null with count 0 for none.
    virtual TQString* listCompTypeAttrNames(const char* compTypeName, long* count);
    // The groups of the item type's root component; an empty name is
    // TQUsageError 400, null when nothing was read.
    virtual tqCollection* listItemTypeAttrGroup(const char* itemTypeName);
    // The two type maps of one read of every item type, the components not
    // hung under their parents (the caller frees both maps and every
    // element); null when nothing was read.
    virtual TQAny* retrieveItemTypeColls();
    // The attributes (groups 0) or attribute groups (groups 1) of one
    // component-type view as the server holds them, by id or, with a
    // negative id, by name (a name the cache does not know is 3955). A new
    // collection of new objects.
    virtual TQSequentialCollection* retrieveViewAttrsOrGroups(const char* viewName, long viewId, int groups);
    TQSequentialCollection* retrieveViewAttrGroups(long viewId);
    TQSequentialCollection* retrieveViewAttrs(const char* viewName);
    TQSequentialCollection* retrieveViewAttrGroups(const char* viewName);
    // Copies of the view's ungrouped attributes as the cache holds them;
    // empty for a view the cache does not know.
    virtual TQSequentialCollection* listViewAttrs(long viewId);
    virtual tqCollection* listComponentTypeAttrsInGroup(const char* name);
    virtual tqCollection* listCompTypeAttrGroups(const char* compTypeName);
    virtual tqCollection* listChildCompTypes(long componentTypeId);
    virtual long addCompType(TQComponentTypeDefKYT* compType, int generate);
    virtual void delCompType(tqEntityDef* compType);
    virtual int updateCompType(TQComponentTypeDefKYT* compType);
    virtual void clearUpdateVariables();
    // Every item-type relation: a new collection of new relations.
    virtual tqCollection* listItemTypeRelations();
    // Relation defines: add (action 1; a source id below 0 is taken from
    // the item type of the source name), update (2), delete (3); the
    // collection forms send every relation in one call, nothing for none.
    virtual void addItemTypeRelation(TQItemTypeRelationDefKYT* relation);
    virtual void addItemTypeRelations(tqCollection* relations);
    virtual void updateItemTypeRelation(TQItemTypeRelationDefKYT* relation);
    virtual void updateItemTypeRelations(tqCollection* relations);
    virtual void delItemTypeRelation(TQItemTypeRelationDefKYT* relation);
    virtual void delItemTypeRelations(tqCollection* relations);
    // One KYTDEFITEMTYPEREL call for every relation of the collection (null:
    // nothing); a target that is not a part item type is 4024 before it.
    void defineItemTypeRelation(tqCollection* relations, short action);
    // KYTLISTITEMTYPEREL: requests 1 all and 19 of one source (a new
    // collection of new relations), 20 of one source and target (a new
    // relation or a null pointer); any other request an empty TQAny.
    TQAny listItemTypeRelationByCaller(long sourceItemTypeId, short request, long targetItemTypeId);
    tqCollection* listItemTypeRelations(long sourceItemTypeId);
    TQItemTypeRelationDefKYT* retrieveItemTypeRelation(long sourceItemTypeId, long targetItemTypeId);
    // 1 for an existing item type of classification 3.
    int isPartItemType(long itemTypeId);
    // Names of the views read from the server (new[], null with count 0):
    // 119 all, 120 user views other than base views, 122 system views,
    // other the views of user item types; `second` is not used.
    virtual TQString* listItemTypeViewNames(long option, long second, long* count);
    // 124 all, 125 user component types' views not named KYTPARTS... whose
    // id differs from the component type's, 127 system or KYTPARTS...,
    // other user component types' views not named KYTPARTS....
    virtual TQString* listCompTypeViewNames(long option, long* count);

    // Text indexes of a component type: define actions 2, 8 and 1.
    virtual short updateTextIndex(long compTypeId);
    virtual void reorgTextIndex(long compTypeId);
    virtual void recreateTextIndex(long compTypeId);
    // Auto-link rules: add resolves the source ids only; update and delete
    // send the rule with actions 2 and 3.
    virtual void addAutoLink(TQAutoLinkDefKYT* rule);
    virtual void updateAutoLink(TQAutoLinkDefKYT* rule);
    virtual void delAutoLink(TQAutoLinkDefKYT* rule);
    // The rules of an added item type (3933 with rules but the switch
    // off), and the differences of an updated one from the stored rules.
    void checkAutoLinks(TQItemTypeDefKYT* itemType);
    void checkAutoLinksForUpdate(TQItemTypeDefKYT* itemType);
    // One KYTDEFINEAUTOFLDR call for the rules (theirs stay the caller's):
    // 1, 2, 3 each in an implicit transaction of its own; 11, 12, 13 send
    // 1, 2, 3 inside the transaction of the calling sequence.
    void defineAutoLink(short action, TQSequentialCollection* rules);
    // The stored rules of one item type: new rules in a new collection.
    TQSequentialCollection* listAutoLinks(const char* itemTypeName, long itemTypeId);
    TQSequentialCollection* getAutoLinkCursor(KYT::ResultSet* rows, const char* itemTypeName);
    // Servers before 8.3.0.0: one rule per call.
    void updateAutoLinks(PParseUpdatedAutoLinks* parsed, TQItemTypeDefKYT* itemType);
    // From 8.3.0.0 on: the rules of one source item type together, the
    // whole sequence in one implicit transaction.
    void processAutoLinksCRUD(PParseUpdatedAutoLinks* parsed, TQItemTypeDefKYT* itemType, tqCollection* submitted);
    void processAutoLinksForAdd(tqCollection* rules, PVector* sourceItemTypeIds);

    // The read of item types: request 1 every item type (the type maps as
    // an untyped pointer), 2 by name and 3 by id (the item type with its
    // whole tree); a null TQAny when nothing was found.
    TQAny getComponentTypes1(long id, const char* name, int request, int byItemType);
    // Lists out of one component type (by id, or by name with id -1; the
    // item type's root with byItemType 1): 8 its attributes outside groups,
    // 9 its groups with their members, 12 its foreign keys, 22 its grouped
    // attributes. A new collection, or a null TQAny when nothing was found.
    TQAny readCompTypeLists(long id, const char* name, int request, int byItemType);
    tqCollection* listItemTypeAttrs(const char* itemTypeName);
    tqCollection* listCompTypeForeignKeys(const char* compTypeName);

    // Searches that read one result set and stop at the first match; -1
    // when none.
    long getItemTypeIdFromCompIdOrName(long compTypeId, const char* compTypeName);
    long getItemTypeIdFromITViewCursor(long compViewId, long* itemTypeViewId);
    long getItemTypeIdFromITViewCursor(long itemTypeViewId);
    TQString* listViewNames(long kind, long itemTypeId, long* count, int itemTypeViews);

    // Per-update state: the item type as stored, read at the start of an
    // update (the worker owns it), an index of its components by id, and
    // the component types added meanwhile (the list only is the worker's).
    void setOriginalItemType(TQComponentTypeDefKYT* stored);
    TQComponentTypeDefKYT* getOriginalItemType();
    TQComponentTypeDefKYT* findCompType(TQComponentTypeDefKYT* root, long componentTypeId);
    void buildCompTypeIndex(TQComponentTypeDefKYT* comp);
    PVector* addedCompTypes();

    // Comparison of a submitted definition with the stored one: ...Modified
    // answers 1 for a change, are...Equal 1 for equal; a change the server
    // cannot make is refused (5110, 5111).
    int checkItemTypeModified(TQItemTypeDefKYT* def);
    int checkComponentModified(TQComponentTypeDefKYT* def);
    int areAttrsModified(TQComponentTypeDefKYT* def);
    int areAttrGroupsModified(TQComponentTypeDefKYT* def);
    int areAttrsEqual(TQAttrDefKYT* stored, TQAttrDefKYT* submitted);
    int areAttrGroupsEqual(TQComponentTypeAttrGroupDefKYT* stored, TQComponentTypeAttrGroupDefKYT* submitted);
    int compareTextIndexes(tqTextIndexKYT* stored, tqTextIndexKYT* submitted);
    int areOracleTextIndexesEqual(tqTextIndexKYT* stored, tqTextIndexKYT* submitted);
    int areTextIndexEqual(TQTextIndexDefKYT* stored, TQTextIndexDefKYT* submitted);
    int isForeignKeyModified(TQComponentTypeDefKYT* def, PVector* dropped, PVector* added);
    int areForeignKeysEqual(TQForeignKeyDefKYT* submitted, TQForeignKeyDefKYT* stored);
    int isRRIIDForeignKey(TQForeignKeyDefKYT* key);
    int isITRelationModified(TQItemTypeDefKYT* def, tqCollection* removed, tqCollection* added, tqCollection* changed);
    static int areITRelationsEqual(TQItemTypeRelationDefKYT* stored, TQItemTypeRelationDefKYT* submitted);

    // Define calls: add (1), update (2) or delete (3) one component type or
    // the item type's own row; the id the server holds is answered.
    long defineComponentType(TQComponentTypeDefKYT* def, short action);
    long defineItemType(tqEntityDef* itemType, short action);
    // The server's build steps of a written component type.
    void buildCompType(long compTypeId);
    // 1 create, 2 update, 8 reorganise; refused without text search (5206)
    // or inside an explicit transaction (594), before any call.
    void defineTextIndex(long compTypeId, short action);
    // On an Oracle server, after a text-index update: the Oracle indexes of
    // the component's attributes in attribute order, then its item type's.
    void syncOracleTextIndexes(long compTypeId);
    void syncItemTypeTextIndex(TQComponentTypeDefKYT* comp, TextIndexImpl::SyncHandler& sync);
    void syncOwnerItemTypeTextIndex(TQComponentTypeDefKYT* comp, TextIndexImpl::SyncHandler& sync);
    void callGenAccessModules(PVector* components);
    void callGenNuvIndex(PVector* components);
    // After an update: access modules of the changed and the added
    // component types, text indexes of the added; both lists are freed.
    void _generateAfterUpdate(PVector*& changed);
    tqCollection* getModifiedAttrs(TQComponentTypeDefKYT* def);
    tqCollection* getModifiedAttrGroups(TQComponentTypeDefKYT* def);

    // Whole item types: the compensating deletions of a failed addition
    // (only what this addition created, by the ids the server gave), the
    // deletion helpers, and the update walk.
    void cleanUpAddedCompType();
    void cleanUpAddedItemType(TQItemTypeDefKYT* itemType);
    void checkItemTypeRelations(TQItemTypeDefKYT* itemType);
    PVector* findAllCompTypesForItemType(long itemTypeId);
    PVector* findDirectSubComp(tqEntityDef* comp);
    int updateCompType(TQComponentTypeDefKYT* def, PVector* accessModules);
    int hasNewSubComps(TQComponentTypeDefKYT* def);
    long retrieveNewChildCompAndAdd(TQComponentTypeDefKYT* def);
    void deleteRemovedSubComps(TQComponentTypeDefKYT* def);
    // New attributes and groups of a stored component type (copies, matched
    // by id), sent with KYTMODIFYCOMPATTR.
    // Deletes every element of the collection as T (tqAttrDef or
    // tqAttrGroupDef: the collection holds untyped pointers), not the
    // collection.
    template <class T>
    static void deleteCollectionElements(tqCollection* coll);
    tqCollection* getNewAttrs(TQComponentTypeDefKYT* def);
    tqCollection* getNewAttrGroups(TQComponentTypeDefKYT* def);
    int hasNewAttrs(TQComponentTypeDefKYT* def);
    int hasNewAttrGroups(TQComponentTypeDefKYT* def);
    long modifyCompAttrs(tqEntityDef* comp);

    // Shared building blocks of the readers.
    int checkConnected();
    int cacheIsOn();
    void initLSVersionFlag();
    int isLSVersion83();
    // Two new PKeyLongCollection (unique keys) as untyped pointers.
    static TQAny* newMapPair(int* count);
    static void setAttrFlags(short flags, TQAttrDefKYT* attr);
    static void copyAttrGroup(TQComponentTypeAttrGroupDefKYT* target, TQAttrGroupDefKYT* source, int headerOnly);
    // Each node joins its parent once: rows that are their own parent, or
    // form a cycle, or name a second root are skipped and logged.
    void attachSubComponents(TQComponentTypeDefKYT* parent, PKeyLongCollection* compTypes);
    void attachSubViews(TQComponentTypeViewDefKYT* parent, TQSequentialCollection* views);
    // -1 for an empty name, 20 for "NUVREF", else the number after the
    // first four characters (0 for none).
    static long getAttrIdFromIndexColumn(const char* name);

    // Row readers of the result sets; each reads its set to the end and
    // closes it.
    PKeyLongCollection* getItemTypeInfo(TQAny* typeMaps, KYT::ResultSet* rows);
    PKeyLongCollection* getCompTypeInfo(TQAny* typeMaps, KYT::ResultSet* rows);
    void getAllCompAttrInfo(KYT::ResultSet* rows, PKeyLongCollection* compTypes, PTempAttrDefCacheKYT* attrs,
                            PTempAttrGroupDefCacheKYT* groups);
    void getForeignKeyCursorForAllCompTypes(PKeyLongCollection* compTypes, PTempAttrDefCacheKYT* attrs,
                                            PTempAttrGroupDefCacheKYT* groups, KYT::ResultSet* rows);
    void readRelations(PKeyLongCollection* itemTypes, KYT::ResultSet* rows);
    void setComponentViewInfo(TQAny* viewMaps, PKeyLongCollection* compTypes, KYT::ResultSet* rows);
    void setComponentViewAttrInfo(TQAny* viewMaps, PTempAttrDefCacheKYT* attrs, PTempAttrGroupDefCacheKYT* groups,
                                  KYT::ResultSet* rows);
    void setItemTypeViewInfo(TQAny* viewMaps, PKeyLongCollection* itemTypes, KYT::ResultSet* rows);
    // Clones of the item-type views for their item types; the whole read
    // calls it once the text indexes are on the views.
    void giveItemTypesTheirViews(TQAny* viewMaps, PKeyLongCollection* itemTypes);
    void setAutoLinkInfo(PKeyLongCollection* itemTypes, KYT::ResultSet* rows);
    // Text indexes go to the attributes they index, "NUVREF" to the item
    // type (and the item-type view) itself.
    void setTextIndexDefInfo(TQAny* typeMaps, TQAny* viewMaps, KYT::ResultSet* rows);
    void setTextIndexDefInfoForView(TQAny* viewMaps, KYT::ResultSet* rows);
    // The indexes of one component type to the first attribute of the list
    // whose id matches; a null list leaves the rows unread.
    void setTextIndexDefInfo(tqCollection* attrs, long compTypeId, KYT::ResultSet* rows);
    void skipResultSet(KYT::ResultSet* rows);

protected:
    tqDatastore* _datastore;
    PDatastoreDefCacheKYT* _cache;
    int _lsVersion83 = 0;
    int _lsVersionChecked = 0;
    TQHandle* _connection = nullptr;
    PConnectHandleKYT* _connectHandle = nullptr;
    PLogHolderKYT _logger;
    int _readingAllViews = 0;
    int _viewClonesDeferred = 0;   // set while the whole read holds the clones back
    // Child component-type name -> a copy of its parent, for qualified
    // attribute names while caching is off; only grows.
    PKeyStringCollection* _compParentMap = nullptr;
    TQComponentTypeDefKYT* _storedItemType = nullptr;
    PKeyLongCollection* _compTypeIndex = nullptr;
    PVector* _addedCompTypes = nullptr;
    // Set once an addition has sent the item type's relations.
    int _relationsAdded = 0;

private:
    TQAttrDefKYT* _attrCopy(long attrId, PTempAttrDefCacheKYT* attrs);
    // The owner's group `groupId`; on first use a header copy of the group's
    // definition, read and added to the owner under `compTypeId`. Null when
    // the definition has no such group.
    TQComponentTypeAttrGroupDefKYT* _ownerAttrGroup(TQComponentTypeDefKYT* owner, long compTypeId, long groupId,
                                                    PTempAttrGroupDefCacheKYT* groups, int isView);
    void readKeysOf(long compTypeId, PTempAttrDefCacheKYT* attrs, PTempAttrGroupDefCacheKYT* groups,
                    KYT::ResultSet* rows, tqCollection* keys,
                    std::vector<TQComponentTypeAttrGroupDefKYT*>* refGroups);
    int _storeFKtoSpParm(TQForeignKeyDefKYT* key, const char* attrName, PSpParmKYT& block);
    void _storeFKConstraintToSpParm(TQForeignKeyDefKYT* key, PSpParmKYT& block);
    void _storeEmptyReference(PSpParmKYT& block);
    // The steps of defineComponentType and defineItemType.
    void _chooseCompTypeSends(TQComponentTypeDefKYT* def, PCompTypeSendKYT& send);
    void _sendRootSearchAttr(TQComponentTypeDefKYT* def, PCompTypeSendKYT& send);
    short _storeCompTypeAttrs(PCompTypeSendKYT& send, PSpParmKYT& block, short dbType, short compClass,
                              const char* method);
    void _storeCompTypeKeys(PCompTypeSendKYT& send, PSpParmKYT& keyBlock);
    void _checkItemTypeACL(TQItemTypeDefKYT* def, short action, int v83, short& aclFlag, long aclCode,
                           const char* method);
    long _itemTypeXDOClass(TQItemTypeDefKYT* def, const char* method);
    // The steps of getComponentTypes1 and readCompTypeLists.
    bool _readTypeTreeSets(PGetItemTypeImpKYT& call, KYT::ResultSet*& rows, TQAny*& viewMaps, TQAny* typeMaps,
                           PKeyLongCollection* itemTypes, PKeyLongCollection* compTypes, PTempAttrDefCacheKYT* attrs,
                           PTempAttrGroupDefCacheKYT* groups, bool wholeRead, bool& viewTreesBuilt);
    // A step of retrieveViewAttrsOrGroups.
    TQComponentTypeAttrGroupDefKYT* _viewAttrGroup(TQSequentialCollection* result, long groupId, long rowViewId,
                                                   const char* viewName, PTempAttrGroupDefCacheKYT* groupSnapshot);
    // The steps of getForeignKeyCursorForAllCompTypes.
    TQString _keyAttrName(long id, PTempAttrDefCacheKYT* attrs);
    TQString _keyGroupName(long id, PTempAttrGroupDefCacheKYT* groups);
    TQForeignKeyDefKYT* _handKeyToComponent(TQComponentTypeDefKYT* current, TQForeignKeyDefKYT* pending);
    struct CompTypeLists;
    void _readCompAttrRows(KYT::ResultSet* rows, CompTypeLists& lists, PTempAttrDefCacheKYT* attrs,
                           PTempAttrGroupDefCacheKYT* groupDefs);

    PItemTypeDefImpKYT(const PItemTypeDefImpKYT&) = delete;
    PItemTypeDefImpKYT& operator=(const PItemTypeDefImpKYT&) = delete;
};

// Deletes a definition object (a tqEntityDef: item types, component types,
// views) through its virtual destructor; null is ignored. The deleter of
// keyed collections that own their definitions.
VLO_EXPORT void deleteEntityDef(void* element);

// Item-type and component-type views; the same check.
class VLO_EXPORT PItemTypeViewDefImpKYT {
public:
    PItemTypeViewDefImpKYT(tqDatastore* datastore, PDatastoreDefCacheKYT* cache, PItemTypeDefImpKYT* itemTypes);
    virtual ~PItemTypeViewDefImpKYT();

    // New views with their trees, or null; a name resolves through the
    // cache's keyword classes 18 and 3.
    virtual tqEntityDef* getItemTypeView(long id);
    virtual tqEntityDef* getItemTypeView(const char* name);
    virtual tqEntityDef* getCompTypeView(long id);
    virtual tqEntityDef* getCompTypeView(const char* name);
    // New collections of copies.
    virtual TQSequentialCollection* listItemTypeViews();
    virtual TQSequentialCollection* listItemTypeViews(long itemTypeId);
    virtual TQSequentialCollection* listItemTypeViews(const char* itemTypeName);
    virtual TQSequentialCollection* listCompTypeViews();
    virtual TQSequentialCollection* listCompTypeViewAttrs(const char* viewName);
    virtual TQSequentialCollection* listCompTypeViewAttrs(long viewId);
    virtual TQSequentialCollection* listCompTypeViewAttrGroups(const char* viewName);
    virtual TQSequentialCollection* listCompTypeViewAttrGroups(long viewId);
    virtual TQSequentialCollection* listChildCompTypeViews(long compTypeViewId);
    // Defines on the server; the view stays the caller's.
    virtual void addItemTypeView(tqEntityDef* view, int generate);
    virtual void updateItemTypeView(tqEntityDef* view);
    virtual void delItemTypeView(tqEntityDef* view, int action);

    // One view per call: 1 add, 2 update, 3 delete. ownTx 0 runs inside the
    // caller's implicit transaction.
    long defineItemTypeView(TQItemTypeViewDefKYT* view, short action, tqCollection* compViews, int ownTx);
    void defineComponentTypeView(TQComponentTypeViewDefKYT* view, short action, int ownTx);
    void buildCompView(long compViewId);
    void addSubEntityViews(TQComponentTypeViewDefKYT* view, tqCollection* defined, int isTop, int ownTx);
    void removeAddedViews(TQItemTypeViewDefKYT* view);
    void resetViewFilters(TQComponentTypeViewDefKYT* view);
    void updateSubEntityViews(TQComponentTypeViewDefKYT* view, tqCollection* defined);
    void deleteSubEntityViews(TQComponentTypeViewDefKYT* view);
    int checkConnected();
    int cacheIsOn();

protected:
    tqDatastore* _datastore;
    PDatastoreDefCacheKYT* _cache;
    PItemTypeDefImpKYT* _itemTypes;
    PConnectHandleKYT* _connectHandle = nullptr;
    PLogHolderKYT _logger;
    // The nodes an addition has defined so far (not owned); null between
    // operations.
    PVector* _addedViews = nullptr;
    // The filters each added node's attributes held before the addition
    // touched them, so that a clean-up gives them back.
    struct SavedFilter {
        TQAttrDefKYT* attr;
        short viewOperator;
        TQString compareValue;
        int excludeRow;
    };
    std::vector<SavedFilter> _savedFilters;
    static constexpr int ownTx = 1;
    static constexpr int noOwnTx = 0;

private:
    // A step of defineComponentTypeView.
    short _storeViewEntries(PSpParmKYT& block, tqCollection* attrs, tqCollection* groups, const TQString& name,
                            const char* method);

    PItemTypeViewDefImpKYT(const PItemTypeViewDefImpKYT&) = delete;
    PItemTypeViewDefImpKYT& operator=(const PItemTypeViewDefImpKYT&) = delete;
};

// What the keyword-type workers below hold: the datastore and the cache
// through which they read and write the NLS keywords of their class.
class VLO_EXPORT PKeywordTypeImpKYT {
public:
    PKeywordTypeImpKYT(tqDatastore* datastore, PDatastoreDefCacheKYT* cache);
    virtual ~PKeywordTypeImpKYT();

protected:
    tqDatastore* _datastore;
    PDatastoreDefCacheKYT* _cache;

private:
    PKeywordTypeImpKYT(const PKeywordTypeImpKYT&) = delete;
    PKeywordTypeImpKYT& operator=(const PKeywordTypeImpKYT&) = delete;
};

// Link types: NLS keywords of class 4. Results are new and the caller's.
class VLO_EXPORT PLinkTypeDefImpKYT : public PKeywordTypeImpKYT {
public:
    using PKeywordTypeImpKYT::PKeywordTypeImpKYT;
    ~PLinkTypeDefImpKYT() override;

    virtual tqCollection* listLinkTypes();
    virtual TQString* listLinkTypeNames(long& count);
    virtual TQLinkTypeDefKYT* getLinkType(const char* name);
    virtual TQLinkTypeDefKYT* getLinkType(long code);
    virtual long addLinkType(TQLinkTypeDefKYT* linkType);
    virtual void delLinkType(TQLinkTypeDefKYT* linkType);
    virtual void updateLinkType(TQLinkTypeDefKYT* linkType);
};

// Semantic types: NLS keywords of class 14.
class VLO_EXPORT PSemanticTypeDefImpKYT : public PKeywordTypeImpKYT {
public:
    using PKeywordTypeImpKYT::PKeywordTypeImpKYT;
    ~PSemanticTypeDefImpKYT() override;

    virtual tqCollection* listSemanticTypes();
    virtual TQString* listSemanticTypeNames(long& count);
    virtual TQSemanticTypeDefKYT* getSemanticType(const char* name);
    virtual TQSemanticTypeDefKYT* getSemanticType(long code);
    virtual long addSemanticType(TQSemanticTypeDefKYT* semanticType);
    virtual void delSemanticType(TQSemanticTypeDefKYT* semanticType);
    virtual void updateSemanticType(TQSemanticTypeDefKYT* semanticType);
};

// XDO classifications; an update of an id above 999 deletes and defines
// again, so the id changes.
class VLO_EXPORT PXDOClassDefImpKYT {
public:
    PXDOClassDefImpKYT(tqDatastore* datastore, PDatastoreDefCacheKYT* cache, PDatastoreDefImpKYT* datastoreDefs);
    virtual ~PXDOClassDefImpKYT();

    virtual tqCollection* listXDOClasses();
    virtual TQString* listXDOClassNames(long& count);
    virtual TQXDOClassificationDefKYT* getXDOClass(const char* name);
    virtual TQXDOClassificationDefKYT* getXDOClass(long id);
    virtual long addXDOClass(TQXDOClassificationDefKYT* xdoClass);
    virtual void delXDOClass(TQXDOClassificationDefKYT* xdoClass);
    virtual void updateXDOClass(TQXDOClassificationDefKYT* xdoClass);

protected:
    tqDatastore* _datastore;
    PDatastoreDefCacheKYT* _cache;
    PDatastoreDefImpKYT* _datastoreDefs;

private:
    PXDOClassDefImpKYT(const PXDOClassDefImpKYT&) = delete;
    PXDOClassDefImpKYT& operator=(const PXDOClassDefImpKYT&) = delete;
};

// A snapshot of all attributes (the cache's listAttrs) or all attribute
// groups (listAttrGroups(95, 0)); the creator deletes it.
// A snapshot of one kind of definition (Def, listed as Base): it owns the
// listing and finds an entry by its id, the first of the listing's order.
template <class Def, class Base>
class PDefSnapshotKYT {
public:
    virtual ~PDefSnapshotKYT();

protected:
    template <class IdOf>
    PDefSnapshotKYT(tqCollection* defs, IdOf idOf);
    // A new copy of the entry with that id, or null.
    Def* _copyOf(long id);

    tqCollection* _defs;
    std::unordered_map<long, Def*> _byId;

private:
    PDefSnapshotKYT(const PDefSnapshotKYT&) = delete;
    PDefSnapshotKYT& operator=(const PDefSnapshotKYT&) = delete;
};

class tqAttrDef;
class tqAttrGroupDef;
extern template class VLO_EXPORT PDefSnapshotKYT<TQAttrDefKYT, tqAttrDef>;
extern template class VLO_EXPORT PDefSnapshotKYT<TQAttrGroupDefKYT, tqAttrGroupDef>;

// Attributes by group member id.
class VLO_EXPORT PTempAttrDefCacheKYT : public PDefSnapshotKYT<TQAttrDefKYT, tqAttrDef> {
public:
    explicit PTempAttrDefCacheKYT(PDatastoreDefCacheKYT* cache);
    ~PTempAttrDefCacheKYT() override;
    // The snapshot's own objects, held as pointer values.
    tqCollection* attrs() const { return _defs; }
    // A new copy of the attribute whose group member id is attrId, or null.
    TQAttrDefKYT* retrieveAttr(long attrId);
};

class VLO_EXPORT PTempAttrGroupDefCacheKYT : public PDefSnapshotKYT<TQAttrGroupDefKYT, tqAttrGroupDef> {
public:
    explicit PTempAttrGroupDefCacheKYT(PDatastoreDefCacheKYT* cache);
    ~PTempAttrGroupDefCacheKYT() override;
    tqCollection* groups() const { return _defs; }
    // A new copy of the group with that id, or null.
    TQAttrGroupDefKYT* retrieveAttrGroup(long groupId);
};
