#include "DefStore.h"

#include "TQAny.h"
#include "TQAttrDefKYT.h"
#include "TQAttrGroupDefKYT.h"
#include "TQComponentTypeDefKYT.h"
#include "TQException.h"
#include "TQItemTypeDefKYT.h"
#include "TQItemTypeViewDefKYT.h"
#include "TQLogMessageInserts.h"
#include "TQMimeTypeDefKYT.h"
#include "TQResourceMgrDefKYT.h"
#include "TQSMSCollectionDefKYT.h"
#include "TQSequentialCollection.h"

namespace defstore {

long DefStore::calls(const std::string& name) const {
    auto it = _calls.find(name);
    return it == _calls.end() ? 0 : it->second;
}

long DefStore::totalCalls() const {
    long total = 0;
    for (auto& [name, n] : _calls) total += n;
    return total;
}

void DefStore::failOnce(const std::string& name) { _failing[name] = 1; }

void DefStore::enter(const std::string& name) {
    ++_calls[name];
    if (_failing[name]) {
        _failing[name] = 0;
        throw TQDatastoreError(("defstore: " + name + " failed").c_str(), 9999, TQExceptionBase::TQ_SEVERITY_DEFAULT,
                               0, "", TQLogMessageInserts());
    }
}

namespace {

// Entities are held as tqEntityDef pointers, attributes as tqAttrDef,
// groups as tqAttrGroupDef, each as an untyped pointer value.
void put(tqCollection* c, tqEntityDef* e) { c->addElement(TQAny(static_cast<void*>(e))); }
void put(tqCollection* c, tqAttrDef* a) { c->addElement(TQAny(static_cast<void*>(a))); }
void put(tqCollection* c, tqAttrGroupDef* g) { c->addElement(TQAny(static_cast<void*>(g))); }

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
            d->setIntId(r.id);
            d->setGroupMemberId(r.memberId);
            d->setRMAttr(r.rm);
            d->setSelectable(r.selectable);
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
            put(c, static_cast<tqAttrGroupDef*>(d));
        }
        return c;
    }
    long readID(short keywordClass, const char* name) override {
        _store.enter("readID");
        const std::string n = name ? name : "";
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
        return -1;
    }
    TQString readName(short keywordClass, long id) override {
        _store.enter("readName");
        if (keywordClass == 2)
            for (auto& r : _store.itemTypes)
                if (r.id == id) return TQString(r.name.c_str());
        if (keywordClass == 18)
            for (auto& r : _store.views)
                if (r.id == id) return TQString(r.name.c_str());
        return TQString();
    }
    long defineAttr(TQAttrDefKYT*, short) override {
        _store.enter("defineAttr");
        return -1;
    }
    long defineAttrGroup(TQAttrGroupDefKYT* group, short action) override {
        _store.enter("defineAttrGroup");
        if (action == 3) {
            _store.deletedGroups.push_back(group->getID());
            std::erase_if(_store.groups, [&](const Group& g) { return g.id == group->getID(); });
        }
        return -1;
    }


    TQResourceMgrDefKYT* readResourceMgr(short rmCode) override {
        _store.enter("readResourceMgr");
        for (auto& r : _store.rms) {
            if (r.code != rmCode) continue;
            auto* d = new TQResourceMgrDefKYT();
            d->setCode(r.code);
            d->setName(r.name.c_str());
            d->setINETAddress(r.inetAddress.c_str());
            for (auto& a : r.accessTypes) {
                TQAccessTypeDef type(a.type, a.name.c_str(), "", a.accessData.c_str());
                type.setPortNumber(a.port);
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

private:
    static TQSMSCollectionDefKYT* collection(const Collection& c) {
        auto* d = new TQSMSCollectionDefKYT();
        d->setRMCode(c.rmCode);
        d->setSMSCollectionCode(c.code);
        d->setName(c.name.c_str());
        return d;
    }

    DefStore& _store;
    tqDatastore* _ds;
};

}  // namespace

void DefStore::install() {
    PDefSourceKYT::install([this](tqDatastore* ds) { return new Source(*this, ds); });
}

void DefStore::uninstall() { PDefSourceKYT::install(nullptr); }

}  // namespace defstore
