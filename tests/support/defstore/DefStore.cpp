#include "DefStore.h"

#include "TQAny.h"
#include "TQAttrDefKYT.h"
#include "TQAttrGroupDefKYT.h"
#include "TQComponentTypeDefKYT.h"
#include "TQException.h"
#include "TQItemTypeDefKYT.h"
#include "TQItemTypeViewDefKYT.h"
#include "TQLogMessageInserts.h"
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

private:
    DefStore& _store;
    tqDatastore* _ds;
};

}  // namespace

void DefStore::install() {
    PDefSourceKYT::install([this](tqDatastore* ds) { return new Source(*this, ds); });
}

void DefStore::uninstall() { PDefSourceKYT::install(nullptr); }

}  // namespace defstore
