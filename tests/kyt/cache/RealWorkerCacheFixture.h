#pragma once
// A definition cache whose item-type worker reads the server with the
// production worker's code: every read (retrieveCompTypeColls,
// retrieveAllViews, getItemType) first mirrors the store into the
// library-server double's KYTGETITEMTYPE, which the worker calls on a
// datastore connected to it. The other workers stay scripted. The members
// are those of CacheTest, so that a suite's shared cases run over either.
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "CacheFixture.h"
#include "../session/ConnectFixture.h"
#include "DefinitionDouble.h"
#include "ItemTypeDouble.h"
#include "NLSDouble.h"
#include "TQDatastoreKYT.h"

namespace realworker {

using lsdouble::nul;
using lsdouble::num;
using lsdouble::txt;
using Values = std::vector<tabracli::ResultValue>;

// The look-ups and the row sets of the catalogue KYTGETITEMTYPE answers,
// one step per kind of definition.
class CatalogOf {
public:
    explicit CatalogOf(const defstore::DefStore& store) : s(store) {}

    lsdouble::ItemTypeCatalog build() {
        addItemTypes();
        addComponentAttrs();
        addForeignKeys();
        addViews();
        addViewAttrs();
        return c;
    }

private:
    const defstore::DefStore& s;
    lsdouble::ItemTypeCatalog c;

    long compIdOf(const std::string& name) const {
        for (auto& t : s.itemTypes)
            if (t.name == name) return t.id;
        for (auto& t : s.compTypes)
            if (t.name == name) return t.id;
        return -1;
    }
    // The item type a component type belongs to; a root component is its
    // item type.
    long itemTypeOf(long comp) const {
        long owner = comp;
        for (auto& t : s.compTypes)
            if (t.id == comp) owner = t.itemTypeId;
        return owner;
    }
    long ownerOfView(long itemTypeViewId) const {
        for (auto& v : s.views)
            if (v.id == itemTypeViewId) return v.itemTypeId;
        return -1;
    }
    long viewIdOf(const std::string& name, long& owner) const {
        for (auto& v : s.views)
            if (v.name == name) return (owner = v.itemTypeId), v.id;
        for (auto& v : s.compViews)
            if (v.name == name) return (owner = ownerOfView(v.itemTypeViewId)), v.id;
        return -1;
    }
    long attrIdOf(const std::string& name) const {
        for (auto& a : s.attrs)
            if (a.name == name) return a.id;
        return -1;
    }
    static lsdouble::ItemTypeRow viewAttr(long owner, long view, long attr, long group) {
        return lsdouble::ItemTypeRow{owner, Values{num(owner), num(view), num(attr), num(group), num(3), num(1), num(0),
                                                   txt(""), num(0), num(0), num(0), num(0), txt("")}};
    }
    static lsdouble::ItemTypeRow compView(long owner, long id, long base, const std::string& name, long parent) {
        return lsdouble::ItemTypeRow{owner, Values{txt(name), txt(""), num(id), num(base), num(0), num(owner), txt(""),
                                                   txt("AM01"), num(0), num(0), num(1), txt(""), txt("alice"), nul(),
                                                   num(parent)}};
    }

    // Every item type with its root component (the item type itself), and
    // the component types.
    void addItemTypes() {
        // A server holds the item type of every view: one the store leaves
        // out is served under its view's name.
        std::vector<defstore::ItemType> itemTypes = s.itemTypes;
        for (auto& v : s.views) {
            bool held = false;
            for (auto& t : itemTypes) held = held || t.id == v.itemTypeId;
            if (!held) itemTypes.push_back({v.itemTypeId, v.name});
        }
        for (auto& t : itemTypes) {
            Values v = {txt(t.name), txt(t.name), num(t.id), num(t.classification), num(0), num(3)};
            while (v.size() < 23) v.push_back(num(0));
            v.push_back(txt(""));
            v.push_back(num(0));
            c.sets[0].push_back({t.id, v});
            c.sets[1].push_back(
                {t.id, {txt(t.name), txt(""), num(t.id), num(t.id), num(0), num(0), num(1), num(0), num(0)}});
        }
        for (auto& t : s.compTypes)
            c.sets[1].push_back({t.itemTypeId,
                                 {txt(t.name), txt(""), num(t.id), num(t.itemTypeId), num(t.parentId), num(0), num(10),
                                  num(0), num(t.compClass)}});
    }

    void addComponentAttrs() {
        short sequence = 0;
        for (auto& a : s.compAttrs) {
            const long comp = compIdOf(a.compType);
            const long owner = itemTypeOf(comp);
            long group = 0;
            for (auto& g : s.groups)
                if (!a.group.empty() && g.name == a.group) group = g.id;
            c.sets[2].push_back({owner,
                                 {num(owner), num(comp), num(a.memberId == -1 ? a.id : a.memberId), num(group),
                                  num(++sequence), num(0), num(0), num(0), num(0), txt(""), num(3)}});
        }
    }

    // One row per source attribute, the pairs of a key in a row; the key
    // points at its component's item type.
    void addForeignKeys() {
        for (auto& k : s.foreignKeys) {
            const long comp = compIdOf(k.compType);
            const long owner = itemTypeOf(comp);
            short pair = 0;
            for (auto& source : k.sources) {
                long attr = attrIdOf(source);
                for (auto& a : s.compAttrs)
                    if (a.compType == k.compType && a.name == source) attr = a.memberId == -1 ? a.id : a.memberId;
                c.sets[8].push_back({owner,
                                     {num(comp), num(attr), num(0), num(++pair), num(owner), num(0), num(0),
                                      txt("COL1"), num(0), num(0), txt(k.constraint), txt(""), txt(""), num(1)}});
            }
        }
    }

    // Item-type views (each the root view of itself) with their component
    // views.
    void addViews() {
        for (auto& v : s.views) {
            c.sets[3].push_back(compView(v.itemTypeId, v.id, v.itemTypeId, v.name, 0));
            c.sets[5].push_back(
                {v.itemTypeId, {num(v.itemTypeId), num(v.id), num(v.id), num(3), txt("alice"), nul()}});
        }
        for (auto& v : s.compViews) {
            const long owner = ownerOfView(v.itemTypeViewId);
            c.sets[3].push_back(
                compView(owner, v.id, v.compTypeId, v.name, v.parentViewId != 0 ? v.parentViewId : v.itemTypeViewId));
        }
    }

    // The views' attributes and group members.
    void addViewAttrs() {
        for (auto& a : s.viewAttrs) {
            long owner = -1;
            const long view = viewIdOf(a.compType, owner);
            c.sets[4].push_back(viewAttr(owner, view, a.memberId == -1 ? a.id : a.memberId, 0));
        }
        for (auto& g : s.viewGroups) {
            long owner = -1;
            const long view = viewIdOf(g.compType, owner);
            for (auto& m : s.groupMembers)
                if (m.group == g.name) c.sets[4].push_back(viewAttr(owner, view, attrIdOf(m.member), g.id));
        }
    }
};

// The catalogue as KYTGETITEMTYPE answers it: every item type with its
// root component (the item type itself), component types, component
// attributes, item-type views (each the root view of itself) with their
// component views, and the views' attributes and group members.
inline lsdouble::ItemTypeCatalog catalogOf(const defstore::DefStore& s) { return CatalogOf(s).build(); }

// A server knows an attribute by one name: the names the store gives the
// attributes of its components become the attributes' own.
inline void mirrorAttrNames(defstore::DefStore& s) {
    for (auto& a : s.compAttrs) {
        const long id = a.memberId == -1 ? a.id : a.memberId;
        bool held = false;
        for (auto& attr : s.attrs)
            if (attr.id == id) {
                attr.name = a.name;
                held = true;
            }
        if (!held) s.attrs.push_back({id, a.name});
    }
}

// A datastore connected to the double whose option 71 a test sets.
class OptionDatastore : public TQDatastoreKYT {
public:
    OptionDatastore() : TQDatastoreKYT("") {}
    std::atomic<long> caching{1};
    void getOption(long option, TQAny& value) override {
        if (option == 71) value = caching.load();
        else TQDatastoreKYT::getOption(option, value);
    }
};

// The members CacheTest offers, over the connected datastore and a factory
// whose item-type reads go through the production worker.
class RealWorkerCacheTest : public kyttest::ConnectTest {
protected:
    defstore::DefStore store;
    // A datastore is made where the library server is catalogued: the
    // double's set-up runs before the datastore member is constructed.
    bool _catalogued = (kyttest::ConnectTest::SetUp(), true);
    OptionDatastore ds;
    std::shared_ptr<defcatalog::Factory> factory = defcatalog::factoryOf(store);
    std::unique_ptr<PDatastoreDefCacheKYT> cache;

    void SetUp() override {
        lsdouble::clearScripts();
        lsdouble::addNLS();
        store.attrs = {{1, "SYSDATE"}, {7, "X"}, {12, "Street"}, {1100, "Amount", 1100}};
        store.groups = {{3, "Addr"}, {5, "KYTSYS"}, {1001, "Contact"}, {2000, "Billing"}};
        store.groupMembers = {{"Addr", "Street", 12}, {"Contact", "Amount", 1100}};
        store.itemTypes = {{1000, "Claim"}};
        store.acls = {{3, "KYTPUBLIC"}, {1500, "ClaimsOnly"}};
        store.linkTypes = {{1, "KYTCONTAINS"}, {1700, "Cites"}};
        store.semanticTypes = {{1, "KYTBASE"}, {1600, "Evidence"}};
        store.xdoClasses = {{12, "Small", "Addr"}, {1400, "Scan", "Contact"}};
        ds.connect("VLOLIB", "alice", "secret1", "");
        factory->readThrough = [this] {
            mirrorAttrNames(store);
            lsdouble::addGetItemType(catalogOf(store));
        };
        cache = std::make_unique<PDatastoreDefCacheKYT>(&ds, *factory);
    }
    void TearDown() override {
        cache.reset();
        if (ds.isConnected()) ds.disconnect();
        kyttest::ConnectTest::TearDown();
    }
};

}  // namespace realworker
