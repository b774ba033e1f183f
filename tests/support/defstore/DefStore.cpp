/*
 * Serves an in-memory data model to the definition cache in place of a library server and records
 * what the cache asks of it. DefStore::install registers a maker that gives each datastore its own
 * Source, and opens a scope for the catalogue's worker factory; both work on the same DefStore.
 * Each Source call passes through DefStore::enter, which counts it and may throw, and only then
 * builds fresh definition objects from the records or notes a define action. Most defines are only
 * logged in `defines`; attribute group deletes, item type relations and written events also change
 * the records that later reads see. The store must outlive its installation, since the maker and
 * each Source refer to it directly.
 */
#include "DefStore.h"

#include "DefCatalog.h"

#include "TQAdminDomainDefKYT.h"
#include "TQAny.h"
#include "TQAttrDefKYT.h"
#include "TQAttrGroupDefKYT.h"
#include "TQAutoLinkDefKYT.h"
#include "TQComponentTypeDefKYT.h"
#include "TQException.h"
#include "TQComponentTypeIndexDefKYT.h"
#include "TQComponentTypeViewDefKYT.h"
#include "TQEventDefKYT.h"
#include "TQEventTypeDefKYT.h"
#include "TQForeignKeyDefKYT.h"
#include "TQSemanticTypeDefKYT.h"
#include "TQItemTypeRelationDefKYT.h"
#include "TQLinkTypeDefKYT.h"
#include "TQNLSKeywordDefKYT.h"
#include "TQXDOClassificationDefKYT.h"
#include "TQItemTypeDefKYT.h"
#include "TQItemTypeViewDefKYT.h"
#include "TQLogMessageInserts.h"
#include "TQMimeTypeDefKYT.h"
#include "TQResourceMgrDefKYT.h"
#include "TQSMSCollectionDefKYT.h"
#include "TQSequentialCollection.h"

namespace defstore {

long DefStore::calls(const std::string& name) const {
    // Looks the name up with find because operator[] would insert an entry and cannot be used in a
    // const method; a name that was never entered counts as 0.
    auto it = _calls.find(name);
    return it == _calls.end() ? 0 : it->second;
}

// Sums over all names, so calls that failed on request are included: enter counts a call before it
// decides whether to throw.
long DefStore::totalCalls() const {
    long total = 0;
    for (auto& [name, n] : _calls) total += n;
    return total;
}

// Sets a flag rather than adding to a count, so arming the same name twice before a call still
// gives one failure. The flag stays set until a call of that name arrives.
void DefStore::failOnce(const std::string& name) { _failing[name] = 1; }

// Must come first in an operation, before the store is changed: a scripted failure then leaves the
// records and the `defines` log as they were.
void DefStore::enter(const std::string& name) {
    ++_calls[name];
    if (_failing[name]) {
        // Cleared before the throw, since nothing after the throw runs; this is what lets a retry
        // of the same call succeed.
        _failing[name] = 0;
        throw TQDatastoreError(("defstore: " + name + " failed").c_str(), 9999, TQExceptionBase::TQ_SEVERITY_DEFAULT,
                               0, "", TQLogMessageInserts());
    }
}

namespace {

// Entities are held as tqEntityDef pointers, attributes as tqAttrDef,
// groups as tqAttrGroupDef, each as an untyped pointer value.
// An id above 65535 names a member of an attribute group.
void setAttrId(TQAttrDefKYT* d, long id) {
    // The high part of a packed id is the group and the low 16 bits the member: 131075 is 2 *
    // 65536 + 3, so group 2, member 3. An id such as 41 gives group 0, member 41.
    d->setGroupId(id > 65535 ? id >> 16 : 0);
    d->setGroupMemberId(id > 65535 ? id & 0xFFFF : id);
}
// The value loses its type on the way into TQAny, so a reader must cast back to the very pointer
// type stored here. Callers therefore convert to the base class first, which also selects the
// overload.
void put(tqCollection* c, tqEntityDef* e) { c->addElement(TQAny(static_cast<void*>(e))); }
void put(tqCollection* c, tqAttrDef* a) { c->addElement(TQAny(static_cast<void*>(a))); }
void put(tqCollection* c, tqAttrGroupDef* g) { c->addElement(TQAny(static_cast<void*>(g))); }
template <class T>
void putPlain(tqCollection* c, T* value) {
    // Stores the pointer as exactly T*, with no step to a base class, so the reader has to cast it
    // back to that same concrete type.
    c->addElement(TQAny(static_cast<void*>(value)));
}

// Turns store records into definition objects for one datastore. Reads that return a collection
// return a new one, empty when no record fits and never null, while reads of a single object
// return null when nothing matches. Source keeps no pointer to what it hands out, so a repeated
// read builds new objects from the records as they are then.
class Source : public PDefSourceKYT {
public:
    Source(DefStore& store, tqDatastore* ds) : _store(store), _ds(ds) {}

    tqCollection* readItemTypes() override {
        _store.enter("readItemTypes");
        auto* c = new TQSequentialCollection();
        for (auto& r : _store.itemTypes) {
            auto* d = new TQItemTypeDefKYT(_ds);
            d->setName(r.name.c_str());
            d->setIntId(r.id);
            // The item type's id also serves as the id of its component type: a record with id 200
            // is reported as item type 200 with component type 200.
            d->setComponentTypeId(r.id);
            d->setClassification(r.classification);
            put(c, static_cast<tqEntityDef*>(d));
        }
        return c;
    }
    tqCollection* readItemTypeViews() override {
        _store.enter("readItemTypeViews");
        auto* c = new TQSequentialCollection();
        for (auto& r : _store.views) {
            auto* d = new TQItemTypeViewDefKYT(_ds);
            d->setName(r.name.c_str());
            d->setItemTypeViewId(r.id);
            d->setItemTypeId(r.itemTypeId);
            d->setClassification(r.classification);
            put(c, static_cast<tqEntityDef*>(d));
        }
        return c;
    }
    tqCollection* readComponentTypes() override {
        _store.enter("readComponentTypes");
        auto* c = new TQSequentialCollection();
        for (auto& r : _store.compTypes) {
            auto* d = new TQComponentTypeDefKYT(_ds);
            d->setName(r.name.c_str());
            d->setComponentTypeId(r.id);
            d->setItemTypeId(r.itemTypeId);
            // Parent links are passed on as plain ids in record order; no tree is built here, so a
            // parent may well come after its children in the collection.
            d->setParentId(r.parentId);
            d->setComponentTypeClass(r.compClass);
            put(c, static_cast<tqEntityDef*>(d));
        }
        return c;
    }
    tqCollection* readAttrs() override {
        _store.enter("readAttrs");
        auto* c = new TQSequentialCollection();
        for (auto& r : _store.attrs) {
            auto* d = new TQAttrDefKYT(_ds);
            d->setName(r.name.c_str());
            // A memberId of -1 means the record has none and its own id is used; otherwise the
            // memberId, which may be a packed group and member id, takes its place.
            setAttrId(d, r.memberId == -1 ? r.id : r.memberId);
            d->setRMAttr(r.rm);
            d->setUserFlag(r.selectable != 0 ? 1 : 0);
            // Type 0 skips the setter so that the definition keeps its own default instead of
            // being given a literal 0.
            if (r.type != 0) d->setType(r.type);
            put(c, static_cast<tqAttrDef*>(d));
        }
        return c;
    }
    tqCollection* readAttrGroups() override {
        _store.enter("readAttrGroups");
        auto* c = new TQSequentialCollection();
        for (auto& r : _store.groups) {
            auto* d = new TQAttrGroupDefKYT(_ds);
            d->setName(r.name.c_str());
            d->setID(r.id);
            // Needs the name set above, because addMembers finds the group's members by the name
            // it reads back from the definition.
            addMembers(d);
            put(c, static_cast<tqAttrGroupDef*>(d));
        }
        return c;
    }
    long readID(short keywordClass, const char* name) override {
        _store.enter("readID");
        // A null name is searched as an empty one, which finds nothing unless a record has an
        // empty name.
        const std::string n = name ? name : "";
        // The class selects the list to search: 2 item types, 18 views, 5 component types, 6
        // groups, 1 attributes, 13 ACLs. The first exact match wins, and an unknown name or class
        // falls through to -1.
        if (keywordClass == 2)
            for (auto& r : _store.itemTypes)
                if (r.name == n) return r.id;
        if (keywordClass == 18)
            for (auto& r : _store.views)
                if (r.name == n) return r.id;
        if (keywordClass == 5)
            for (auto& r : _store.compTypes)
                if (r.name == n) return r.id;
        if (keywordClass == 6)
            for (auto& r : _store.groups)
                if (r.name == n) return r.id;
        // Gives the record's own id even when it has a memberId, whereas readAttrs reports the
        // memberId for such a record.
        if (keywordClass == 1)
            for (auto& r : _store.attrs)
                if (r.name == n) return r.id;
        if (keywordClass == 13)
            for (auto& [id, name] : _store.acls)
                if (name == n) return id;
        return -1;
    }
    TQString readName(short keywordClass, long id) override {
        _store.enter("readName");
        // Answers fewer classes than readID: item types, views and ACLs. Another class or an
        // unknown id gives an empty string, not an error.
        if (keywordClass == 2)
            for (auto& r : _store.itemTypes)
                if (r.id == id) return TQString(r.name.c_str());
        if (keywordClass == 18)
            for (auto& r : _store.views)
                if (r.id == id) return TQString(r.name.c_str());
        // The count check comes before operator[], which would otherwise add an empty ACL entry to
        // the store for each unknown id asked for.
        if (keywordClass == 13 && _store.acls.count(id)) return TQString(_store.acls[id].c_str());
        return TQString();
    }
    long defineAttr(TQAttrDefKYT* attr, short action) override {
        _store.enter("defineAttr");
        // Only the log changes; `attrs` stays as it is, so a later readAttrs does not show the
        // definition.
        _store.defines.push_back("defineAttr " + std::to_string(action) + " " + std::string((char*)attr->getName()));
        return -1;
    }
    long defineAttrGroup(TQAttrGroupDefKYT* group, short action) override {
        _store.enter("defineAttrGroup");
        // Action 3 deletes: the id is noted even if no group has it, then the matching group
        // records go. Rows in groupMembers and compGroups are left in place. Other actions are
        // counted but, unlike most defines, leave no entry in `defines`.
        if (action == 3) {
            _store.deletedGroups.push_back(group->getID());
            std::erase_if(_store.groups, [&](const Group& g) { return g.id == group->getID(); });
        }
        return -1;
    }


    TQResourceMgrDefKYT* readResourceMgr(short rmCode) override {
        _store.enter("readResourceMgr");
        // The first record with the code is used, and a code with no record ends in the null
        // return below.
        for (auto& r : _store.rms) {
            if (r.code != rmCode) continue;
            auto* d = new TQResourceMgrDefKYT();
            d->setRMCode(r.code);
            d->setName(r.name.c_str());
            d->setINETAddress(r.inetAddress.c_str());
            d->setPlatform(r.platform);
            d->setMaxFileSize(r.maxFileSize);
            d->setRMUserid(r.rmUserid.c_str());
            d->setRMPasswd(r.rmPasswd.c_str());
            // Only the domain's code is known to the store, so the manager gets a domain object
            // that carries an id and nothing else.
            d->setAdminDomain(domainOf(r.domain));
            for (auto& a : r.accessTypes) {
                auto* type = new TQAccessTypeDef(a.type, a.name.c_str(), "", a.accessData.c_str());
                type->setPortNumber(a.port);
                d->addAccessType(type);
            }
            return d;
        }
        return nullptr;
    }
    short readResourceMgrCode(const char* rmName) override {
        _store.enter("readResourceMgrCode");
        for (auto& r : _store.rms)
            if (r.name == (rmName ? rmName : "")) return r.code;
        return -1;
    }
    // A collection code is looked up within its resource manager, so both codes must match. This
    // overload and the one by name count under the same call name, so failOnce hits whichever of
    // them is called first.
    TQSMSCollectionDefKYT* readSMSCollection(short collectionCode, short rmCode) override {
        _store.enter("readSMSCollection");
        for (auto& c : _store.collections)
            if (c.rmCode == rmCode && c.code == collectionCode) return collection(c);
        return nullptr;
    }
    TQSMSCollectionDefKYT* readSMSCollection(const char* name, short rmCode) override {
        _store.enter("readSMSCollection");
        for (auto& c : _store.collections)
            if (c.rmCode == rmCode && c.name == (name ? name : "")) return collection(c);
        return nullptr;
    }
    // Shares its call name with the lookup by text, so a test cannot count or fail the two
    // separately.
    TQMimeTypeDefKYT* readMimeType(long id) override {
        _store.enter("readMimeType");
        for (auto& m : _store.mimeTypes)
            if (m.id == id) return new TQMimeTypeDefKYT(m.id, m.text.c_str());
        return nullptr;
    }
    TQMimeTypeDefKYT* readMimeType(const char* text) override {
        _store.enter("readMimeType");
        for (auto& m : _store.mimeTypes)
            if (m.text == (text ? text : "")) return new TQMimeTypeDefKYT(m.id, m.text.c_str());
        return nullptr;
    }

    tqCollection* readComponentTypeAttrs(const char* compTypeName) override {
        _store.enter("readComponentTypeAttrs");
        return memberAttrs(_store.compAttrs, compTypeName);
    }
    tqCollection* readComponentTypeAttrGroups(const char* compTypeName) override {
        _store.enter("readComponentTypeAttrGroups");
        return memberGroups(_store.compGroups, compTypeName);
    }
    // View members use the same record types as component type members; their compType field holds
    // the view's name here.
    tqCollection* readComponentTypeViewAttrs(const char* viewName) override {
        _store.enter("readComponentTypeViewAttrs");
        return memberAttrs(_store.viewAttrs, viewName);
    }
    tqCollection* readComponentTypeViewAttrGroups(const char* viewName) override {
        _store.enter("readComponentTypeViewAttrGroups");
        return memberGroups(_store.viewGroups, viewName);
    }
    tqCollection* readComponentTypeViews() override {
        _store.enter("readComponentTypeViews");
        auto* c = new TQSequentialCollection();
        for (auto& r : _store.compViews) {
            auto* d = new TQComponentTypeViewDefKYT(_ds);
            d->setName(r.name.c_str());
            d->setComponentViewId(r.id);
            d->setComponentTypeId(r.compTypeId);
            d->setItemTypeViewId(r.itemTypeViewId);
            d->setParentId(r.parentViewId);
            put(c, static_cast<tqEntityDef*>(d));
        }
        return c;
    }
    tqCollection* readForeignKeys(const char* compTypeName) override {
        _store.enter("readForeignKeys");
        auto* c = new TQSequentialCollection();
        for (auto& r : _store.foreignKeys) {
            // compTypeName is compared directly with a std::string, so it must not be null once
            // the store holds foreign keys.
            if (r.compType != compTypeName) continue;
            auto* k = new TQForeignKeyDefKYT(_ds);
            k->setConstraintName(r.constraint.c_str());
            k->setSourceCompTypeName(r.compType.c_str());
            // Numbering starts at 1 for each key, and each source column is paired with the same
            // fixed target: sources A and B become (1, A, TARGET) and (2, B, TARGET).
            long seq = 1;
            for (auto& s : r.sources) k->addForeignKeyAttr(seq++, s.c_str(), "TARGET");
            putPlain(c, k);
        }
        return c;
    }
    tqCollection* readItemTypeRelations() override {
        return readPlain("readItemTypeRelations", _store.relations, [&](const Relation& r) {
            auto* d = new TQItemTypeRelationDefKYT(_ds);
            d->setSourceItemTypeID(r.sourceId);
            d->setTargetItemTypeID(r.targetId);
            d->setSourceItemTypeName(r.sourceName.c_str());
            d->setTargetItemTypeName(r.targetName.c_str());
            d->setVersionControl(r.versionControl);
            return d;
        });
    }
    tqCollection* readXDOClasses() override {
        return readPlain("readXDOClasses", _store.xdoClasses, [this](const XDOClass& r) {
            auto* d = new TQXDOClassificationDefKYT();
            d->setId(r.id);
            d->setName(r.name.c_str());
            d->setAttrGroupName(r.attrGroup.c_str());
            // As the server answers it: the group's id beside its name.
            for (auto& g : _store.groups)
                if (g.name == r.attrGroup) d->setAttrGroupId(g.id);
            return d;
        });
    }
    tqCollection* readSemanticTypes() override {
        return readPlain("readSemanticTypes", _store.semanticTypes, [](const Coded& r) {
            auto* d = new TQSemanticTypeDefKYT();
            d->setCode(r.code);
            d->setName(r.name.c_str());
            return d;
        });
    }
    tqCollection* readLinkTypes() override {
        return readPlain("readLinkTypes", _store.linkTypes, [&](const Coded& r) {
            auto* d = new TQLinkTypeDefKYT(_ds);
            d->setCode(r.code);
            d->setName(r.name.c_str());
            return d;
        });
    }
    tqCollection* readComponentTypeIndexes() override {
        return readPlain("readComponentTypeIndexes", _store.indexes, [](const Index& r) {
            auto* d = new TQComponentTypeIndexDefKYT();
            d->setCompTypeName(r.compType.c_str());
            d->setName(r.name.c_str());
            return d;
        });
    }
    long defineSemanticType(TQSemanticTypeDefKYT* semanticType, short action) override {
        _store.enter("defineSemanticType");
        _store.defines.push_back("defineSemanticType " + std::to_string(action) + " " +
                                 std::string((char*)semanticType->getName()));
        // A fixed result whatever the action or name. The type is not added to `semanticTypes`, so
        // a later read does not return it.
        return 1000;
    }
    long defineComponentTypeIndex(TQComponentTypeIndexDefKYT* index, short action) override {
        _store.enter("defineComponentTypeIndex");
        _store.defines.push_back("defineComponentTypeIndex " + std::to_string(action) + " " +
                                 std::string((char*)index->getName()));
        return -1;
    }
    TQString readDescription(short keywordClass, long id, const char* language) override {
        _store.enter("readDescription");
        // The key is built in the form class/id/language: class 2, id 7 and language ENU look up
        // "2/7/ENU". The language must not be null, as it is appended to a std::string.
        auto it = _store.descriptions.find(std::to_string(keywordClass) + "/" + std::to_string(id) + "/" + language);
        return TQString(it == _store.descriptions.end() ? "" : it->second.c_str());
    }
    void defineNLSKeyword(TQNLSKeywordDefKYT* keyword, short action) override {
        _store.enter("defineNLSKeyword");
        // Logs the keyword's description rather than a name, so that is the text a test has to
        // look for in `defines`.
        _store.defines.push_back("defineNLSKeyword " + std::to_string(action) + " " +
                                 std::string((char*)keyword->getDescription()));
    }
    void defineAutoLink(TQAutoLinkDefKYT* rule, short action) override {
        _store.enter("defineAutoLink");
        _store.defines.push_back("defineAutoLink " + std::to_string(action) + " " +
                                 std::to_string(rule->getAttrId()));
    }
    tqCollection* readEventTypes() override {
        return readPlain("readEventTypes", _store.eventTypes, [](const Coded& r) {
            auto* d = new TQEventTypeDefKYT();
            d->setCode(r.code);
            d->setName(r.name.c_str());
            return d;
        });
    }
    tqCollection* readEvents(const char* name, long id, short code) override {
        std::vector<Event> rows;
        for (auto& e : _store.events)
            if ((name == nullptr || e.name == name) && (id == -1 || e.id == id) && (code == 0 || e.code == code))
                rows.push_back(e);
        // The call is counted inside readPlain, after the filtering, so entering it here as well
        // would count it twice.
        return readPlain("readEvents", rows, [](const Event& r) {
            auto* d = new TQEventDefKYT();
            d->setCode(r.code);
            d->setItemId(r.name.c_str());
            d->setEventData1(r.text.c_str());
            return d;
        });
    }
    void defineEventType(TQEventTypeDefKYT* eventType, short action) override {
        _store.enter("defineEventType");
        _store.defines.push_back("defineEventType " + std::to_string(action) + " " +
                                 std::string((char*)eventType->getName()));
    }
    void writeEvent(TQEventDefKYT* event) override {
        _store.enter("writeEvent");
        // Written events become readable through readEvents: the item id is kept as the record's
        // name and the first data field as its text. The record id is 0, so a search for another
        // id, except -1, does not find them.
        _store.events.push_back({0, static_cast<short>(event->getCode()), std::string((char*)event->getItemId()),
                                 std::string((char*)event->getEventData1())});
    }
    short readAccessModuleStatus(long, long) override {
        _store.enter("readAccessModuleStatus");
        // One status answers for the whole store; the two arguments are ignored.
        return _store.accessModuleStatus;
    }
    long defineXDOClass(TQXDOClassificationDefKYT* xdoClass, short action) override {
        _store.enter("defineXDOClass");
        _store.defines.push_back("defineXDOClass " + std::to_string(action) + " " +
                                 std::string((char*)xdoClass->getName()));
        return 1450;
    }
    void maintainTextIndexes(long componentTypeId, short operation) override {
        _store.enter("maintainTextIndexes");
        // The log puts the operation before the component type id, the reverse of the parameters:
        // operation 2 on type 200 reads "maintainTextIndexes 2 200".
        _store.defines.push_back("maintainTextIndexes " + std::to_string(operation) + " " +
                                 std::to_string(componentTypeId));
    }
    short generateAccessModule(long componentTypeId) override {
        _store.enter("generateAccessModule");
        // Leaves accessModuleStatus alone, so a test sets that field itself to choose what
        // readAccessModuleStatus reports.
        _store.defines.push_back("generateAccessModule " + std::to_string(componentTypeId));
        return 0;
    }
    long defineEntity(tqEntityDef* entity, short action) override {
        _store.enter("defineEntity");
        // Covers definitions of any entity kind by name alone. The item type, view and component
        // type records do not change.
        _store.defines.push_back("defineEntity " + std::to_string(action) + " " + std::string((char*)entity->getName()));
        return -1;
    }
    long defineLinkType(TQLinkTypeDefKYT* linkType, short action) override {
        _store.enter("defineLinkType");
        _store.defines.push_back("defineLinkType " + std::to_string(action) + " " +
                                 std::string((char*)linkType->getName()));
        return 1000;
    }
    long defineItemTypeRelation(TQItemTypeRelationDefKYT* relation, short action) override {
        _store.enter("defineItemTypeRelation");
        // Logged with the target's id only, before the source is resolved, so the entry is the
        // same whether the source came by id or by name.
        _store.defines.push_back("defineItemTypeRelation " + std::to_string(action) + " " +
                                 std::to_string(relation->getTargetItemTypeID()));
        // The server finds a source without an id by its name.
        long source = relation->getSourceItemTypeID();
        const std::string sourceName = (char*)relation->getSourceItemTypeName();
        // With item type 200 named Claim in the store, a relation with source id 0 and source name
        // Claim is treated as coming from 200. If no name matches, the id stays as given.
        if (source <= 0)
            for (auto& t : _store.itemTypes)
                if (t.name == sourceName) source = t.id;
        const long target = relation->getTargetItemTypeID();
        // The old pair is removed for every action, and action 1 then adds it again. Repeating
        // action 1 therefore replaces the relation instead of duplicating it, and any other action
        // leaves it removed.
        std::erase_if(_store.relations, [&](const Relation& r) { return r.sourceId == source && r.targetId == target; });
        if (action == 1)
            _store.relations.push_back({source, target, sourceName, (char*)relation->getTargetItemTypeName()});
        return -1;
    }

private:
    static TQSMSCollectionDefKYT* collection(const Collection& c) {
        auto* d = new TQSMSCollectionDefKYT();
        d->setRMCode(c.rmCode);
        d->setSMSCollectionCode(c.code);
        d->setName(c.name.c_str());
        d->setAdminDomain(domainOf(c.domain));
        return d;
    }
    static TQAdminDomainDefKYT* domainOf(long code) {
        auto* d = new TQAdminDomainDefKYT();
        d->setID(code);
        return d;
    }

    // The attributes or groups of one component type or view.
    tqCollection* memberAttrs(const std::vector<CompAttr>& rows, const char* owner) {
        auto* c = new TQSequentialCollection();
        for (auto& r : rows) {
            if (r.compType != owner) continue;
            auto* d = new TQAttrDefKYT(_ds);
            d->setName(r.name.c_str());
            setAttrId(d, r.memberId == -1 ? r.id : r.memberId);
            d->setAttrGroupMemberName(r.name.c_str());
            // An empty group name marks an attribute that stands on its own; it is passed on as it
            // is.
            d->setAttrGroupName(r.group.c_str());
            d->setRMAttr(r.rm);
            if (r.type != 0) d->setType(r.type);
            put(c, static_cast<tqAttrDef*>(d));
        }
        return c;
    }
    tqCollection* memberGroups(const std::vector<CompGroup>& rows, const char* owner) {
        auto* c = new TQSequentialCollection();
        for (auto& r : rows) {
            if (r.compType != owner) continue;
            auto* d = new TQAttrGroupDefKYT(_ds);
            d->setName(r.name.c_str());
            d->setID(r.id);
            addMembers(d);
            put(c, static_cast<tqAttrGroupDef*>(d));
        }
        return c;
    }

    // A read of one kind of plain definitions: one made per record.
    template <class Rows, class Make>
    tqCollection* readPlain(const char* call, const Rows& rows, Make make) {
        // Entering before the collection is allocated means a scripted failure leaves nothing half
        // built behind.
        _store.enter(call);
        auto* c = new TQSequentialCollection();
        // The pointer type is deduced from what `make` returns, so the elements are held as the
        // concrete definition class even where that class has a base among the overloads of put.
        for (auto& r : rows) putPlain(c, make(r));
        return c;
    }

    // The store's members of the group, held by it.
    void addMembers(TQAttrGroupDefKYT* group) {
        const std::string name = (char*)group->getName();
        for (auto& m : _store.groupMembers) {
            if (m.group != name) continue;
            auto* a = new TQAttrDefKYT(_ds);
            // A member's full name joins group and member with a dot: group Address with member
            // City gives "Address.City". The two parts are also set separately below.
            a->setName((m.group + "." + m.member).c_str());
            a->setAttrGroupMemberName(m.member.c_str());
            a->setAttrGroupName(m.group.c_str());
            a->setId(m.id);
            a->setGroupMemberId(m.id);
            group->addAttr(a);
        }
    }

    DefStore& _store;
    tqDatastore* _ds;
};

}  // namespace

namespace {
// One scope for the whole process, shared by all stores, created empty on first use. That is why
// uninstall can be static and why a second install displaces the first.
std::unique_ptr<PDefWorkerFactoryKYT::Scope>& catalogScope() {
    static std::unique_ptr<PDefWorkerFactoryKYT::Scope> scope;
    return scope;
}
}  // namespace

std::vector<Attr> resourceSystemAttrs() {
    const struct {
        long id;
        const char* name;
        unsigned short type;
    } list[] = {{41, "RMCODE", 3},     {42, "SMSCOLLCODE", 3},   {43, "RESOURCELENGTH", 10},
                {44, "MIMETYPEID", 4}, {45, "OBJECTUPDATED", 9}, {46, "RESOURCEFLAG", 3},
                {47, "XDOCLASSID", 4}, {48, "EXTOBJECTNAME", 1}, {49, "OBJECTCREATED", 9}};
    std::vector<Attr> out;
    for (const auto& a : list) {
        // memberId keeps its default of -1, so readAttrs reports these attributes under their own
        // ids: RESOURCELENGTH comes out as id 43, with the resource flag 1 and type 10.
        Attr attr{a.id, a.name};
        attr.rm = 1;
        attr.type = a.type;
        out.push_back(attr);
    }
    return out;
}

// The definition kinds the cache reads through its workers come from the
// scripted catalogue; the rest still through the source.
void DefStore::install() {
    // The lambda holds a bare pointer to this store, so call uninstall, or install another store,
    // before this one is destroyed.
    PDefSourceKYT::install([this](tqDatastore* ds) { return new Source(*this, ds); });
    // The old scope has to end before the new one begins. Assignment alone would construct the new
    // scope first and destroy the old one afterwards.
    catalogScope().reset();
    catalogScope() = std::make_unique<PDefWorkerFactoryKYT::Scope>(defcatalog::factoryOf(*this));
}

// Removes whichever store was installed last, and may be called when none is, since resetting an
// empty pointer does nothing. Records, counts and armed failures stay in the store.
void DefStore::uninstall() {
    PDefSourceKYT::install(nullptr);
    catalogScope().reset();
}

}  // namespace defstore
