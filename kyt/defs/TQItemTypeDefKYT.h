#pragma once
// An item type: the root component type of its tree, with what only the
// root carries (classification, item-type ACL, text search, default ACL
// choice, its views and its relations to part item types).
//
// Ownership: the item type owns the views given to addItemTypeView and the
// relations given to addItemTypeRelation, updateItemTypeRelation and
// setItemTypeRelations; getItemTypeRelations and
// getItemTypeViewFromMemory answer new collections of the held objects
// (delete only the collection). retrieve... and list... answer new objects.
// add(relation), del(relation) and the collection forms leave the argument
// (and the collection) the caller's; the held list takes copies.
//
// The text index lives on the item type's text-search attribute; its
// definition form (getTextIndexDef, setTextIndexDef) converts to and from it.
#include <map>
#include <string>
#include <vector>

#include "DefinitionMembers.h"
#include "TQComponentTypeDefKYT.h"
#include "TQTextIndexDefKYT.h"
#include "TQTextIndexTypeKYT.h"
#include "vloexport.h"

// What an item type's items are (getClassification, setClassification):
// resource items and document parts carry content.
enum ItemTypeClassification : short {
    TQ_KYT_CLASS_ITEM = 0,
    TQ_KYT_CLASS_RESOURCE_ITEM = 1,
    TQ_KYT_CLASS_DOCUMENT = 2,
    TQ_KYT_CLASS_DOCUMENT_PART = 3,
};

class TQAttrDefKYT;
class TQAutoLinkDefKYT;
class TQItemTypeRelationDefKYT;
class TQItemTypeViewDefKYT;

class VLO_EXPORT TQItemTypeDefKYT : public TQComponentTypeDefKYT {
public:
    // Views and relations are copied from the source's last to its first.
    VLO_KYT_DEFINITION_MEMBERS(TQItemTypeDefKYT);

    int isTextSearchable() override;
    // 1 on a plain item type: TQUsageError 3937. On a resource item or part
    // the XDO class in use must carry every attribute of RESOURCETEXT:
    // TQUsageError 3930.
    void setTextSearchable(int flag) override;
    // The text index lives in the item type's own text-search attribute
    // (member id 20, sequence number 1), made by the first setTextIndex with
    // an index and deleted by setTextIndex(null); the four pass on to it and
    // follow the attribute's rules.
    tqTextIndexKYT* getTextIndex();
    void setTextIndex(tqTextIndexKYT* index);
    TQTextIndexDefKYT* getTextIndexDef();
    void setTextIndexDef(TQTextIndexDefKYT* definition);
    TQItemTypeDefKYT* clone() const override;
    int isRoot() const override;
    void setIntId(long id) override;
    long getIntId() override;
    // The item-type id under its entity name.
    long getEntityID();
    void setEntityID(long id);

    // 0 plain item, 1 resource item, 2 document, 3 part.
    short getClassification() const;
    void setClassification(short classification);
    short getItemLevelACLFlag() const;
    void setItemLevelACLFlag(short flag);
    // 3 until a name is set; then the named ACL's code (-1: none).
    long getItemTypeACLCode();
    void setItemTypeACLCode(long code);
    TQString getItemTypeACLName();
    void setItemTypeACLName(const char* name);
    long getXDOClassID() const;
    void setXDOClassID(long id);
    TQString getXDOClassName() const;
    void setXDOClassName(const char* name);
    short getDefaultRetentionUnit() const;
    void setDefaultRetentionUnit(short unit);
    long getDefaultItemRetention() const;
    void setDefaultItemRetention(long retention);

    // Workflow defaults of new items.
    TQString getProcessName() const;
    void setProcessName(const char* name);
    long getDefaultPriority() const;
    void setDefaultPriority(long priority);
    // -1 until set; only 0 and 1 are taken (else TQUsageError 3634, and
    // the error line of the object's logger).
    short getDefaultACLChoice() const;
    void setDefaultACLChoice(short choice);
    // Held; null while the type is not text searchable.
    TQAttrDefKYT* getTextSearchAttr() const;

    // Defaults of new items and the server's switches, as read and sent.
    short getDefaultRMCode() const { return _defaults.rmCode; }
    void setDefaultRMCode(short code) { _defaults.rmCode = code; }
    short getDefaultCollCode() const { return _defaults.collCode; }
    void setDefaultCollCode(short code) { _defaults.collCode = code; }
    short getDefaultPrefchCollCode() const { return _defaults.prefetchCollCode; }
    void setDefaultPrefchCollCode(short code) { _defaults.prefetchCollCode = code; }
    int getAutoLinkEnable() const { return _defaults.autoLinkEnable; }
    void setAutoLinkEnable(int flag) { _defaults.autoLinkEnable = flag; }
    short getAutoLinkSMS() const { return _defaults.autoLinkSMS; }
    void setAutoLinkSMS(short code) { _defaults.autoLinkSMS = code; }
    short getVersionControl() const { return _defaults.versionControl; }
    void setVersionControl(short control) { _defaults.versionControl = control; }
    short getVersionMax() const { return _defaults.versionMax; }
    void setVersionMax(short max) { _defaults.versionMax = max; }
    short getItemEventFlag() const { return _defaults.itemEventFlag; }
    void setItemEventFlag(short flag) { _defaults.itemEventFlag = flag; }
    // 0 none, 1 every content update, 2 on request: picks the component-type
    // class of a document's parts when the item type is defined.
    short getVersioningType() const { return _defaults.versioningType; }
    void setVersioningType(short type) { _defaults.versioningType = type; }
    // Stored and answered; nothing else reads it.
    int isItemTypeModified() const { return _defaults.itemTypeModified; }
    void setItemTypeModified(int flag) { _defaults.itemTypeModified = flag; }

    // Views held in memory.
    // Held in memory only: a view is defined on the server through the
    // datastore definition's add.
    void addItemTypeView(TQItemTypeViewDefKYT* view);
    // The item type's update sends no view: a held view the server does not
    // know yet (id -1) is refused (341) before anything is sent, instead of
    // being passed over in silence.
    void update() override;
    void removeItemTypeView(const char* name);
    tqCollection* getItemTypeViewFromMemory();
    // Holds clones of the collection's views; it stays the caller's.
    void setItemTypeView(tqCollection* views);
    // New copies: held ones (last first) once loaded and with caching on,
    // else the server's.
    tqCollection* listItemTypeViews();
    TQString* listItemTypeViewNames(long& count);
    // Kind 1: every name; any other: the default view's entry stays empty.
    TQString* listItemTypeViewNames(long kind, long& count);

    // Relations held in memory.
    void addItemTypeRelation(TQItemTypeRelationDefKYT* relation);
    void removeItemTypeRelation(const char* targetName);
    void updateItemTypeRelation(TQItemTypeRelationDefKYT* relation);
    tqCollection* getItemTypeRelations();
    void setItemTypeRelations(tqCollection* relations);
    // The part-name tables: the system part types 300 to 304 and the
    // targets of the relations added. Made on first use, which needs a
    // connected datastore.
    long getPartIDByName(const char* name);
    TQString getPartNameByID(long id);

    // Auto-link rules held in memory; the server learns them when the item
    // type is added or updated. Rules given to addAutoLinkRule, setAutoLinks
    // and a matching updateAutoLinkRule are the item type's; the argument of
    // deleteAutoLinkRule, and of an updateAutoLinkRule that matches none,
    // stays the caller's. getAutoLinkRule: a new collection of the held rules.
    void addAutoLinkRule(TQAutoLinkDefKYT* rule);
    void addAutoLinkRule(tqCollection* rules);
    void setAutoLinks(tqCollection* rules);
    tqCollection* getAutoLinkRule();
    void deleteAutoLinkRule(TQAutoLinkDefKYT* rule);
    void deleteAutoLinkRule(tqCollection* rules);
    void updateAutoLinkRule(TQAutoLinkDefKYT* rule);
    void updateAutoLinkRule(tqCollection* rules);

    // Relations through the server; the held list follows every change
    // the server made.
    tqCollection* retrieveItemTypeRelations();
    tqCollection* listItemTypeRelations();
    // The relation of this item type to that target: a new copy the caller
    // deletes, or null. With caching on the held relations answer first,
    // and one the server answered is held from then on.
    TQItemTypeRelationDefKYT* retrieveItemTypeRelation(long targetItemTypeId);
    using TQComponentTypeDefKYT::add;
    using TQComponentTypeDefKYT::del;
    using TQComponentTypeDefKYT::update;
    void add(TQItemTypeRelationDefKYT* relation);
    void add(tqCollection* relations);
    void del(TQItemTypeRelationDefKYT* relation);
    void del(tqCollection* relations);
    void update(TQItemTypeRelationDefKYT* relation);
    void update(tqCollection* relations);

private:
    TQItemTypeDefKYT& operator=(const TQItemTypeDefKYT&) = delete;

    // Reads the kept relations in place, under its own lock.
    friend class PDatastoreDefCacheKYT;

    long _sourceIdFor(const char* function);
    void _keep(TQItemTypeRelationDefKYT* relation);
    void _forget(const TQString& targetName);
    void _replace(TQItemTypeRelationDefKYT* relation);
    void _notePart(TQItemTypeRelationDefKYT* relation);
    void _makePartTables();
    std::vector<TQAutoLinkDefKYT*>::iterator _sameRule(TQAutoLinkDefKYT* rule);
    // The attribute that carries the text index, made (id 20, sequence 1)
    // at its first use.
    TQAttrDefKYT* _textSearchHolder();

    short _classification;
    short _itemLevelACL;
    long _aclCode;
    TQString _aclName;
    long _xdoClassId;
    TQString _xdoClassName;
    short _retentionUnit;
    long _itemRetention;
    // Always present: a copy takes it whole.
    struct Workflow {
        TQString processName;
        long defaultPriority = 0;
        short defaultACLChoice = -1;
    };
    Workflow _workflow;
    struct Defaults {
        short rmCode = 0;
        short collCode = 0;
        short prefetchCollCode = 0;
        int autoLinkEnable = 0;
        short autoLinkSMS = 0;
        short versionControl = 0;
        short versionMax = 0;
        short itemEventFlag = 0;
        short versioningType = 0;
        int itemTypeModified = 0;
    };
    Defaults _defaults;
    TQAttrDefKYT* _textSearchAttr;
    std::vector<TQItemTypeViewDefKYT*> _views;
    int _viewsLoaded;
    std::vector<TQAutoLinkDefKYT*> _rules;
    std::vector<TQItemTypeRelationDefKYT*> _relations;
    int _hasRelations;
    // Absent until first used (_partTables 0); a copy takes them whole.
    int _partTables = 0;
    std::map<std::string, std::string> _partIdsByName;
    std::map<long, std::string> _partNamesById;
};
