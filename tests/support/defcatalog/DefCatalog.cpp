#include "DefCatalog.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <memory>

#include "PDatastoreDefCacheKYT.h"
#include "PDatastoreDefImpKYT.h"
#include "PDefCollectionKYT.h"
#include "PDefManagementImpKYT.h"
#include "PKeyCollection.h"
#include "PVector.h"
#include "TQAttrDefKYT.h"
#include "TQAttrGroupDefKYT.h"
#include "TQComponentTypeAttrGroupDefKYT.h"
#include "TQComponentTypeDefKYT.h"
#include "TQComponentTypeIndexDefKYT.h"
#include "TQForeignKeyDefKYT.h"
#include "TQAutoLinkDefKYT.h"
#include "TQException.h"
#include "TQItemTypeDefKYT.h"
#include "TQItemTypeRelationDefKYT.h"
#include "TQItemTypeViewDefKYT.h"
#include "TQComponentTypeViewDefKYT.h"
#include "TQNVPair.h"
#include "PThrow.h"
#include "TQEventDefKYT.h"
#include "TQEventTypeDefKYT.h"
#include "TQLinkTypeDefKYT.h"
#include "TQNLSKeywordDefKYT.h"
#include "TQSemanticTypeDefKYT.h"
#include "TQSequentialCollection.h"
#include "TQXDOClassificationDefKYT.h"
#include "tqDatastore.h"

namespace defcatalog {

using namespace defstore;

namespace {

// As the server compares names: blanks around stripped, case exact.
std::string server(const char* name) {
    std::string s = name ? name : "";
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return "";
    return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

std::string str(const TQString& text) { return std::string(static_cast<const char*>(text)); }

std::string upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

template <class T>
void putPlain(tqCollection* c, T* value) {
    c->addElement(TQAny(static_cast<void*>(value)));
}

// Keyword records of one class: code and name.
std::vector<Coded> keywords(DefStore& s, short keywordClass) {
    std::vector<Coded> out;
    switch (keywordClass) {
        case 1: for (auto& r : s.attrs) out.push_back({r.id, r.name}); break;
        case 2: for (auto& r : s.itemTypes) out.push_back({r.id, r.name}); break;
        case 3: for (auto& r : s.compViews) out.push_back({r.id, r.name}); break;
        case 4: out = s.linkTypes; break;
        case 5: for (auto& r : s.compTypes) out.push_back({r.id, r.name}); break;
        case 6: for (auto& r : s.groups) out.push_back({r.id, r.name}); break;
        case 13: for (auto& [id, name] : s.acls) out.push_back({id, name}); break;
        case 14: out = s.semanticTypes; break;
        case 16: out = s.eventTypes; break;
        case 18: for (auto& r : s.views) out.push_back({r.id, r.name}); break;
        default: break;
    }
    return out;
}

long nextCode(const std::vector<Coded>& rows) {
    long code = 999;
    for (auto& r : rows) code = std::max(code, r.code);
    return code + 1;
}

class DatastoreDefs : public PDatastoreDefImpKYT {
public:
    DatastoreDefs(tqDatastore* ds, PDatastoreDefCacheKYT* cache, DefStore& store, Factory& factory)
        : PDatastoreDefImpKYT(ds, cache), _s(store), _f(factory) {}

    long retrieveID(short keywordClass, const char* name) override {
        enter("retrieveID");
        // Workflow actions and action lists: the NLS keywords that the action server keeps.
        if (keywordClass == 33 || keywordClass == 34) {
            TQAny found;
            PDatastoreDefImpKYT::listNLSKeyword(found, keywordClass, 5, -1, name != nullptr ? name : "", nullptr);
            return found.isNull() ? -1 : static_cast<long>(found);
        }
        for (auto& k : keywords(_s, keywordClass))
            if (k.name == server(name)) return k.code;
        return -1;
    }
    TQString retrieveName(short keywordClass, long code) override {
        enter("retrieveName");
        for (auto& k : keywords(_s, keywordClass))
            if (k.code == code) return TQString(k.name.c_str());
        return TQString();
    }
    void listNLSKeyword(TQAny& result, short keywordClass, short request, long code, const char* name,
                        const char* languageCode) override {
        enter("listNLSKeyword");
        const auto rows = keywords(_s, keywordClass);
        if (request == 4) {
            if (rows.empty()) return;
            auto* names = new PVector(10, 0);
            for (auto& k : rows) names->addLast(new TQString(k.name.c_str()));
            result = TQAny(static_cast<void*>(names));
        } else if (request == 10) {
            for (auto& k : rows) {
                if (k.code != code) continue;
                auto* keyword = new TQNLSKeywordDefKYT(datastore());
                keyword->setCode(k.code);
                keyword->setName(k.name.c_str());
                keyword->setClass(keywordClass);
                const std::string language = languageCode ? languageCode : "ENU";
                auto d = _s.descriptions.find(std::to_string(keywordClass) + "/" + std::to_string(code) + "/" + language);
                keyword->setDescription(d == _s.descriptions.end() ? "" : d->second.c_str());
                result = TQAny(static_cast<void*>(keyword));
                return;
            }
        } else if (request == 5) {
            for (auto& k : rows)
                if (k.name == server(name)) result = TQAny(k.code);
        } else if (request == 6) {
            for (auto& k : rows)
                if (k.code == code) result = TQAny(TQString(k.name.c_str()));
        }
    }
    void loadNLSKeywordHashTables(short keywordClass, PKeyLongCollection* byCode, PKeyStringCollection* byName) override {
        enter("loadNLSKeywordHashTables");
        if (byCode == nullptr || byName == nullptr) return;
        const char* prefix = keywordClass == 2 ? "ITEMTYPE" : keywordClass == 3 ? "COMPVIEW" : keywordClass == 5 ? "COMPTYPE" : "ITEMVIEW";
        const long offset = keywordClass == 2 ? 200000 : keywordClass == 3 ? 300000 : keywordClass == 5 ? 500000 : 1800000;
        for (auto& k : keywords(_s, keywordClass)) {
            if (k.code == 0) continue;
            if (keywordClass == 13) {
                const std::string n = server(k.name.c_str());
                byCode->add(new TQString(n.c_str()), k.code);
                byName->add(new long(k.code), TQString(n.c_str()));
            } else {
                byCode->add(new TQString(k.name.c_str()), k.code + offset);
                byName->add(new long(k.code), TQString(server((std::string(prefix) + "." + k.name).c_str()).c_str()));
            }
        }
    }
    long defineNLSKeyword(TQNLSKeywordDefKYT* keyword, short action) override {
        enter("defineNLSKeyword");
        // An event type is recorded by its name, any other keyword by its
        // description.
        if (keyword->getClass() == 16)
            _s.defines.push_back("defineEventType " + std::to_string(action) + " " + str(keyword->getName()));
        else if (keyword->getClass() != 4 && keyword->getClass() != 14)
            _s.defines.push_back("defineNLSKeyword " + std::to_string(action) + " " + str(keyword->getDescription()));
        std::vector<Coded>* rows = keyword->getClass() == 16 ? &_s.eventTypes : keyword->getClass() == 4 ? &_s.linkTypes
                                   : keyword->getClass() == 14                 ? &_s.semanticTypes
                                                                                : nullptr;
        long code = keyword->getCode();
        if (rows != nullptr) code = change(*rows, action, code, str(keyword->getName()));
        return code;
    }

    void listAttrsByCaller(TQAny& out, const char* name, short request, long id) override {
        enter("listAttrsByCaller");
        if (request == 1) {
            auto* c = new TQSequentialCollection();
            for (auto& r : _s.attrs) PDefCollectionKYT::add<tqAttrDef>(c, attr(r));
            out = TQAny(static_cast<void*>(c));
            return;
        }
        for (auto& r : _s.attrs)
            if ((request == 2 && r.name == server(name)) || (request == 3 && r.id == id)) {
                out = TQAny(static_cast<void*>(static_cast<tqAttrDef*>(attr(r))));
                return;
            }
    }
    void addAttr(TQAttrDefKYT* a) override {
        enter("addAttr");
        record("defineAttr 1 ", a->getName());
        long id = 999;
        for (auto& r : _s.attrs) id = std::max(id, r.id);
        a->setGroupMemberId(id + 1);
        _s.attrs.push_back({id + 1, str(a->getName()), a->getGroupMemberId()});
    }
    void delAttr(TQAttrDefKYT* a) override {
        enter("delAttr");
        record("defineAttr 3 ", a->getName());
        std::erase_if(_s.attrs, [&](const Attr& r) { return r.id == a->getIntId(); });
    }
    void updateAttr(TQAttrDefKYT* a) override {
        enter("updateAttr");
        record("defineAttr 2 ", a->getName());
        for (auto& r : _s.attrs)
            if (r.id == a->getIntId()) r.name = server(a->getName());
    }

    void listAttrGroupByCaller(TQAny& out, const char* name, short request, long id) override {
        enter("listAttrGroupByCaller");
        if (request == 2) {
            // The real worker turns the name into an id through the cache.
            id = cache()->retrieveID(6, name);
            if (id == -1) return;
            request = 3;
        }
        // With caching on the members come from the attribute cache.
        if (cache()->cacheIsOn()) cache()->loadAttrCache();
        if (request == 1) {
            auto* c = new TQSequentialCollection();
            for (auto& r : _s.groups) PDefCollectionKYT::add<tqAttrGroupDef>(c, group(r));
            out = TQAny(static_cast<void*>(c));
        } else if (request == 3) {
            for (auto& r : _s.groups)
                if (r.id == id) out = TQAny(static_cast<void*>(static_cast<tqAttrGroupDef*>(group(r))));
        } else if (request == 7) {
            auto* c = new TQSequentialCollection();
            for (auto& r : _s.groups)
                if (r.id == id) {
                    TQAttrGroupDefKYT* g = group(r);
                    tqCollection* members = g->getAttrs(90);
                    PDefCollectionKYT::forEach<tqAttrDef>(members, [&](tqAttrDef* a) {
                        PDefCollectionKYT::add<tqAttrDef>(c, static_cast<TQAttrDefKYT*>(a)->clone());
                    });
                    delete members;
                    delete g;
                }
            out = TQAny(static_cast<void*>(c));
        }
    }
    long addAttrGroup(TQAttrGroupDefKYT* g) override {
        enter("addAttrGroup");
        record("defineAttrGroup 1 ", g->getName());
        long id = 999;
        for (auto& r : _s.groups) id = std::max(id, r.id);
        g->setID(id + 1);
        _s.groups.push_back({id + 1, str(g->getName())});
        return id + 1;
    }
    void delAttrGroup(TQAttrGroupDefKYT* g) override {
        enter("delAttrGroup");
        record("defineAttrGroup 3 ", g->getName());
        _s.deletedGroups.push_back(g->getID());
        std::erase_if(_s.groups, [&](const Group& r) { return r.id == g->getID(); });
    }
    void updateAttrGroup(TQAttrGroupDefKYT* g) override {
        enter("updateAttrGroup");
        record("defineAttrGroup 2 ", g->getName());
        for (auto& r : _s.groups)
            if (r.id == g->getID()) r.name = server(g->getName());
    }

    TQSequentialCollection* listEventTypes() override {
        enter("listEventTypes");
        auto* c = new TQSequentialCollection();
        for (auto& r : _s.eventTypes) putPlain(c, eventType(r));
        return c;
    }
    TQEventTypeDefKYT* getEventTypeByCaller(const char* name, int request, long code) override {
        enter("getEventTypeByCaller");
        for (auto& r : _s.eventTypes)
            if ((request == 2 && cache()->isSameName(r.name.c_str(), name)) || (request == 3 && r.code == code))
                return eventType(r);
        return nullptr;
    }
    void listEventsByCaller(TQAny& result, const char* name, short request, long code, short maxResults) override {
        enter("listEventsByCaller");
        auto* c = new TQSequentialCollection();
        long n = 0;
        for (auto& e : _s.events) {
            if (request == 17 && e.code != code) continue;
            if (request == 18 && !cache()->isSameName(e.name.c_str(), name)) continue;
            if (maxResults > 0 && n == maxResults) break;
            auto* d = new TQEventDefKYT();
            d->setId(e.id);
            d->setCode(e.code);
            d->setName(e.name.c_str());
            d->setText(e.text.c_str());
            putPlain(c, d);
            ++n;
        }
        if (n == 0) {
            delete c;
            return;
        }
        result = TQAny(static_cast<void*>(c));
    }
    tqCollection* listComponentTypeIndexes(const char* compTypeName) override {
        enter("listComponentTypeIndexes");
        auto* c = new TQSequentialCollection();
        for (auto& r : _s.indexes)
            if (compTypeName == nullptr || upper(r.compType) == upper(server(compTypeName))) {
                auto* d = new TQComponentTypeIndexDefKYT();
                d->setCompTypeName(r.compType.c_str());
                d->setName(r.name.c_str());
                putPlain(c, d);
            }
        return c;
    }
    long defineComponentTypeIndex(TQComponentTypeIndexDefKYT* index, short action) override {
        enter("defineComponentTypeIndex");
        _s.defines.push_back("defineComponentTypeIndex " + std::to_string(action) + " " + str(index->getName()));
        if (action == 1) _s.indexes.push_back({str(index->getCompTypeName()), server(index->getName())});
        if (action == 3) std::erase_if(_s.indexes, [&](const Index& r) { return r.name == server(index->getName()); });
        return -1;
    }
    void writeEvent(TQEventDefKYT* event) override {
        enter("writeEvent");
        _s.events.push_back({event->getId(), event->getCode(), str(event->getName()), str(event->getText())});
    }

private:
    void enter(const char* call) {
        _s.enter(call);
        if (_f.during && _f.duringCall == call) {
            auto during = std::move(_f.during);
            _f.during = nullptr;
            during(cache());
        }
    }
    void record(const char* head, const TQString& name) { _s.defines.push_back(head + str(name)); }

    long change(std::vector<Coded>& rows, short action, long code, const std::string& name) {
        if (action == 1) {
            code = nextCode(rows);
            rows.push_back({code, server(name.c_str())});
        } else if (action == 3) {
            std::erase_if(rows, [&](const Coded& r) { return r.code == code; });
        } else {
            for (auto& r : rows)
                if (r.code == code) r.name = server(name.c_str());
        }
        return code;
    }

    TQAttrDefKYT* attr(const Attr& r) {
        auto* d = new TQAttrDefKYT(datastore());
        d->setName(r.name.c_str());
        // An id above 65535 names a member of an attribute group.
        const long id = r.memberId == -1 ? r.id : r.memberId;
        d->setGroupId(id > 65535 ? id >> 16 : 0);
        d->setGroupMemberId(id > 65535 ? id & 0xFFFF : id);
        d->setRMAttr(r.rm);
        d->setUserFlag(r.selectable != 0 ? 1 : 0);
        return d;
    }
    TQEventTypeDefKYT* eventType(const Coded& r) {
        auto* d = new TQEventTypeDefKYT();
        d->setCode(r.code);
        d->setName(r.name.c_str());
        return d;
    }
    // A group with its members: with caching on the real worker takes them
    // from the attribute cache (a call-back); a member the cache does not
    // know is read from the group's own rows.
    TQAttrGroupDefKYT* group(const Group& r) {
        auto* g = new TQAttrGroupDefKYT(datastore());
        g->setName(r.name.c_str());
        g->setID(r.id);
        for (auto& m : _s.groupMembers) {
            if (m.group != r.name) continue;
            auto* a = new TQAttrDefKYT(datastore());
            a->setName((m.group + "." + m.member).c_str());
            a->setAttrGroupMemberName(m.member.c_str());
            a->setAttrGroupName(m.group.c_str());
            a->setId(m.id);
            a->setGroupMemberId(m.id);
            g->addAttr(a);
        }
        return g;
    }

    DefStore& _s;
    Factory& _f;
};

class LinkTypes : public PLinkTypeDefImpKYT {
public:
    LinkTypes(tqDatastore* ds, PDatastoreDefCacheKYT* cache, DefStore& s) : PLinkTypeDefImpKYT(ds, cache), _s(s) {}
    tqCollection* listLinkTypes() override {
        _s.enter("listLinkTypes");
        auto* c = new TQSequentialCollection();
        for (auto& r : _s.linkTypes) putPlain(c, make(r));
        return c;
    }
    TQString* listLinkTypeNames(long& count) override {
        _s.enter("listLinkTypeNames");
        count = static_cast<long>(_s.linkTypes.size());
        if (count == 0) return nullptr;
        TQString* names = new TQString[count];
        for (long i = 0; i < count; ++i) names[i] = _s.linkTypes[i].name.c_str();
        return names;
    }
    TQLinkTypeDefKYT* getLinkType(const char* name) override {
        _s.enter("getLinkType");
        for (auto& r : _s.linkTypes)
            if (r.name == server(name)) return make(r);
        return nullptr;
    }
    TQLinkTypeDefKYT* getLinkType(long code) override {
        _s.enter("getLinkType");
        for (auto& r : _s.linkTypes)
            if (r.code == code) return make(r);
        return nullptr;
    }
    long addLinkType(TQLinkTypeDefKYT* l) override { return define(l, 1); }
    void delLinkType(TQLinkTypeDefKYT* l) override { define(l, 3); }
    void updateLinkType(TQLinkTypeDefKYT* l) override { define(l, 2); }

private:
    TQLinkTypeDefKYT* make(const Coded& r) {
        auto* d = new TQLinkTypeDefKYT(_datastore);
        d->setCode(r.code);
        d->setName(r.name.c_str());
        return d;
    }
    // Through the cache's keyword definition, as the real worker goes.
    long define(TQLinkTypeDefKYT* l, short action) {
        TQNLSKeywordDefKYT keyword(_datastore);
        keyword.setClass(4);
        keyword.setCode(l->getCode());
        keyword.setName(l->getName());
        _s.defines.push_back("defineLinkType " + std::to_string(action) + " " + str(l->getName()));
        const long code = _cache->defineNLSKeyword(&keyword, action);
        if (action == 1) l->setCode(code);
        return code;
    }
    DefStore& _s;
};

class SemanticTypes : public PSemanticTypeDefImpKYT {
public:
    SemanticTypes(tqDatastore* ds, PDatastoreDefCacheKYT* cache, DefStore& s) : PSemanticTypeDefImpKYT(ds, cache), _s(s) {}
    tqCollection* listSemanticTypes() override {
        _s.enter("listSemanticTypes");
        auto* c = new TQSequentialCollection();
        for (auto& r : _s.semanticTypes) putPlain(c, make(r));
        return c;
    }
    TQString* listSemanticTypeNames(long& count) override {
        _s.enter("listSemanticTypeNames");
        count = static_cast<long>(_s.semanticTypes.size());
        if (count == 0) return nullptr;
        TQString* names = new TQString[count];
        for (long i = 0; i < count; ++i) names[i] = _s.semanticTypes[i].name.c_str();
        return names;
    }
    TQSemanticTypeDefKYT* getSemanticType(const char* name) override {
        _s.enter("getSemanticType");
        for (auto& r : _s.semanticTypes)
            if (r.name == server(name)) return make(r);
        return nullptr;
    }
    TQSemanticTypeDefKYT* getSemanticType(long code) override {
        _s.enter("getSemanticType");
        for (auto& r : _s.semanticTypes)
            if (r.code == code) return make(r);
        return nullptr;
    }
    long addSemanticType(TQSemanticTypeDefKYT* t) override { return define(t, 1); }
    void delSemanticType(TQSemanticTypeDefKYT* t) override { define(t, 3); }
    void updateSemanticType(TQSemanticTypeDefKYT* t) override { define(t, 2); }

private:
    static TQSemanticTypeDefKYT* make(const Coded& r) {
        auto* d = new TQSemanticTypeDefKYT();
        d->setCode(r.code);
        d->setName(r.name.c_str());
        return d;
    }
    long define(TQSemanticTypeDefKYT* t, short action) {
        TQNLSKeywordDefKYT keyword(_datastore);
        keyword.setClass(14);
        keyword.setCode(t->getCode());
        keyword.setName(t->getName());
        _s.defines.push_back("defineSemanticType " + std::to_string(action) + " " + str(t->getName()));
        const long code = _cache->defineNLSKeyword(&keyword, action);
        if (action == 1) t->setCode(code);
        return code;
    }
    DefStore& _s;
};

class XDOClasses : public PXDOClassDefImpKYT {
public:
    XDOClasses(tqDatastore* ds, PDatastoreDefCacheKYT* cache, PDatastoreDefImpKYT* defs, DefStore& s)
        : PXDOClassDefImpKYT(ds, cache, defs), _s(s) {}
    tqCollection* listXDOClasses() override {
        _s.enter("listXDOClasses");
        if (_s.xdoClasses.empty()) return nullptr;
        auto* c = new TQSequentialCollection();
        for (auto& r : _s.xdoClasses) putPlain(c, make(r));
        return c;
    }
    TQString* listXDOClassNames(long& count) override {
        _s.enter("listXDOClassNames");
        count = static_cast<long>(_s.xdoClasses.size());
        if (count == 0) return nullptr;
        TQString* names = new TQString[count];
        for (long i = 0; i < count; ++i) names[i] = _s.xdoClasses[i].name.c_str();
        return names;
    }
    TQXDOClassificationDefKYT* getXDOClass(const char* name) override {
        _s.enter("getXDOClass");
        for (auto& r : _s.xdoClasses)
            if (r.name == server(name)) return make(r);
        return nullptr;
    }
    TQXDOClassificationDefKYT* getXDOClass(long id) override {
        _s.enter("getXDOClass");
        for (auto& r : _s.xdoClasses)
            if (r.id == id) return make(r);
        return nullptr;
    }
    long addXDOClass(TQXDOClassificationDefKYT* x) override {
        _s.enter("addXDOClass");
        _s.defines.push_back("defineXDOClass 1 " + str(x->getName()));
        long id = 999;
        for (auto& r : _s.xdoClasses) id = std::max(id, r.id);
        x->setId(id + 1);
        _s.xdoClasses.push_back({id + 1, server(x->getName()), str(x->getAttrGroupName())});
        return id + 1;
    }
    void delXDOClass(TQXDOClassificationDefKYT* x) override {
        _s.enter("delXDOClass");
        _s.defines.push_back("defineXDOClass 3 " + str(x->getName()));
        std::erase_if(_s.xdoClasses, [&](const XDOClass& r) { return r.id == x->getId(); });
    }
    // An id above 999 is deleted and defined again: it changes.
    void updateXDOClass(TQXDOClassificationDefKYT* x) override {
        _s.enter("updateXDOClass");
        _s.defines.push_back("defineXDOClass 2 " + str(x->getName()));
        if (x->getId() > 999) {
            std::erase_if(_s.xdoClasses, [&](const XDOClass& r) { return r.id == x->getId(); });
            long id = 999;
            for (auto& r : _s.xdoClasses) id = std::max(id, r.id);
            id = std::max(id + 1, x->getId() + 1);
            x->setId(id);
            _s.xdoClasses.push_back({id, server(x->getName()), str(x->getAttrGroupName())});
            return;
        }
        for (auto& r : _s.xdoClasses)
            if (r.id == x->getId()) r.name = server(x->getName());
    }

private:
    static TQXDOClassificationDefKYT* make(const XDOClass& r) {
        auto* d = new TQXDOClassificationDefKYT();
        d->setId(r.id);
        d->setName(r.name.c_str());
        d->setAttrGroupName(r.attrGroup.c_str());
        return d;
    }
    DefStore& _s;
};

// Item types with their component-type trees, read from the store's item
// type, component type and member records as one item-type read brings
// them.
class ItemTypes : public PItemTypeDefImpKYT {
public:
    ItemTypes(tqDatastore* ds, PDatastoreDefCacheKYT* cache, DefStore& s) : PItemTypeDefImpKYT(ds, cache), _s(s) {}

    TQAny* retrieveCompTypeColls() override {
        _s.enter("retrieveCompTypeColls");
        if (_cache->isItemTypeCacheLoaded()) _cache->clearItemTypeCache();
        const int off = !_cache->cacheIsOn();
        std::unique_ptr<PTempAttrDefCacheKYT> attrs(off ? _cache->createTempAttrDefCache() : nullptr);
        std::unique_ptr<PTempAttrGroupDefCacheKYT> groups(off ? _cache->createTempAttrGroupDefCache() : nullptr);
        if (_s.itemTypes.empty()) raise(3854);
        auto* types = new PKeyLongCollection(0, 1);
        auto* comps = new PKeyLongCollection(0, 1);
        try {
            for (auto& r : _s.itemTypes) {
                std::unique_ptr<TQItemTypeDefKYT> t(tree(r));
                types->add(t.get(), r.id);
                enterTree(comps, t.release());
            }
        } catch (...) {
            {
                PKeyLongCollection::Cursor c(*types);
                for (c.setToFirst(); c.isValid(); c.setToNext()) delete static_cast<TQItemTypeDefKYT*>(c.element());
            }
            delete types;
            delete comps;
            throw;
        }
        // The same reading brings the views, which the cache adopts at once;
        // with caching off it keeps nothing and they go.
        if (_cache->isItemTypeViewCacheLoaded()) _cache->clearItemTypeViewCache();
        if (TQAny* views = readViews()) {
            _cache->loadItemTypeViewCache(views);
            if (off) {
                auto* byId = static_cast<PKeyLongCollection*>(views[0].value());
                {
                    PKeyLongCollection::Cursor c(*byId);
                    for (c.setToFirst(); c.isValid(); c.setToNext()) delete static_cast<TQItemTypeViewDefKYT*>(c.element());
                }
                delete byId;
                delete static_cast<PKeyLongCollection*>(views[1].value());
            }
            delete[] views;
        }
        auto* out = new TQAny[2];
        out[0] = TQAny(static_cast<void*>(types));
        out[1] = TQAny(static_cast<void*>(comps));
        return out;
    }
    // Every view with its component views; the first view of an item type
    // is also entered among the component views under the item type's id.
    TQAny* retrieveAllViews() override {
        _s.enter("retrieveAllViews");
        if (_cache->isItemTypeViewCacheLoaded()) _cache->clearItemTypeViewCache();
        return readViews();
    }
    TQAny* readViews() {
        if (_s.views.empty()) return nullptr;
        auto* views = new PKeyLongCollection(0, 1);
        auto* comps = new PKeyLongCollection(0, 1);
        std::map<long, TQItemTypeViewDefKYT*> firsts;
        for (auto& v : _s.views) {
            std::string itemTypeName;
            for (auto& r : _s.itemTypes)
                if (r.id == v.itemTypeId) itemTypeName = r.name;
            TQItemTypeViewDefKYT* view = viewOf(v, itemTypeName);
            view->setComponentViewId(v.itemTypeId);
            views->add(view, v.id);
            firsts.try_emplace(v.itemTypeId, view);
            if (comps->elementWithKey(v.itemTypeId) == nullptr) comps->add(view, v.itemTypeId);
            std::vector<std::pair<long, TQComponentTypeDefKYT*>> made;
            for (auto& c : _s.compViews)
                if (c.itemTypeViewId == v.id) {
                    auto* part = new TQComponentTypeViewDefKYT(datastore());
                    part->setName(c.name.c_str());
                    part->setComponentViewId(c.id);
                    part->setComponentTypeId(c.compTypeId);
                    part->setItemTypeViewId(v.id);
                    made.push_back({c.parentViewId, part});
                    comps->add(part, c.id);
                }
            for (auto& [parentId, part] : made) {
                TQComponentTypeDefKYT* parent = view;
                for (auto& [unused, other] : made)
                    if (other->getComponentViewId() == parentId) parent = other;
                parent->addSubEntity(part);
            }
        }
        // Each item type's first view read becomes active unless it has one.
        for (auto& [itemTypeId, view] : firsts) {
            TQItemTypeDefKYT type(datastore());
            type.setIntId(itemTypeId);
            _cache->setActiveItemTypeViewInternal(&type, view);
        }
        auto* out = new TQAny[2];
        out[0] = TQAny(static_cast<void*>(views));
        out[1] = TQAny(static_cast<void*>(comps));
        return out;
    }
    TQItemTypeDefKYT* getItemType(const char* name) override {
        _s.enter("getItemType");
        for (auto& r : _s.itemTypes)
            if (r.name == server(name)) return tree(r);
        return nullptr;
    }
    TQItemTypeDefKYT* getItemType(long id) override {
        _s.enter("getItemType");
        for (auto& r : _s.itemTypes)
            if (r.id == id) return tree(r);
        return nullptr;
    }
    TQSequentialCollection* listItemTypes() override {
        _s.enter("listItemTypes");
        auto* c = new TQSequentialCollection();
        for (auto& r : _s.itemTypes) PDefCollectionKYT::add<tqEntityDef>(c, tree(r));
        return c;
    }
    // Mode 1 item types, 2 their views but the one named like the item
    // type, any other each item type followed by those views.
    TQSequentialCollection* listItemTypes(TQNVPair* options, long* count) override {
        if (options == nullptr) return listItemTypes();
        const long mode = count != nullptr && *count > 0 ? static_cast<long>(options[0].getValue()) : 0;
        _s.enter("listItemTypes");
        auto* c = new TQSequentialCollection();
        for (auto& r : _s.itemTypes) {
            std::unique_ptr<TQItemTypeDefKYT> t(tree(r));
            std::vector<TQItemTypeViewDefKYT*> views;
            for (auto& v : _s.views)
                if (v.itemTypeId == r.id && v.name != r.name) views.push_back(viewOf(v, r.name));
            if (mode != 2) PDefCollectionKYT::add<tqEntityDef>(c, t.release());
            if (mode == 0 || mode == 1) {
                for (TQItemTypeViewDefKYT* v : views) delete v;
                continue;
            }
            for (TQItemTypeViewDefKYT* v : views) PDefCollectionKYT::add<tqEntityDef>(c, v);
        }
        return c;
    }
    TQString* listItemTypeNames(long filter, long* count) override {
        _s.enter("listItemTypeNames");
        std::vector<std::string> names;
        for (auto& r : _s.itemTypes) {
            const bool admits = filter == 2   ? true
                                : filter == 3 ? r.id < 1000
                                : filter == 4 ? r.classification == 3
                                              : r.id >= 1000;
            if (admits) names.push_back(r.name);
        }
        *count = static_cast<long>(names.size());
        if (names.empty()) return nullptr;
        TQString* out = new TQString[names.size()];
        for (size_t i = 0; i < names.size(); ++i) out[i] = names[i].c_str();
        return out;
    }
    long addItemType(TQItemTypeDefKYT* t) override {
        enterChange("addItemType", 1, t);
        long id = 999;
        for (auto& r : _s.itemTypes) id = std::max(id, r.id);
        for (auto& r : _s.compTypes) id = std::max(id, r.id);
        ++id;
        t->setIntId(id);
        t->setComponentTypeId(id);
        _s.itemTypes.push_back({id, server(t->getName()), t->getClassification()});
        store(t, id, 0, id);
        if (_cache->isItemTypeKeywordsLoaded()) {
            _cache->addToKeywordCache(2, id, t->getName());
            _cache->addToKeywordCache(18, id, t->getName());
        }
        return id;
    }
    void updateItemType(TQItemTypeDefKYT* t) override {
        enterChange("updateItemType", 2, t);
        const long id = t->getIntId();
        for (auto& r : _s.itemTypes)
            if (r.id == id) {
                r.name = server(t->getName());
                r.classification = t->getClassification();
            }
        forget(id);
        store(t, id, 0, id);
    }
    void delItemType(TQItemTypeDefKYT* t) override {
        enterChange("delItemType", 3, t);
        const long id = t->getIntId();
        std::erase_if(_s.itemTypes, [&](const ItemType& r) { return r.id == id; });
        forget(id);
        if (_cache->isItemTypeKeywordsLoaded()) _cache->removeFromKeywordCache(2, id, t->getName());
    }
    long generateAccessModule(long compTypeId) override {
        _s.enter("generateAccessModule");
        _s.defines.push_back("generateAccessModule " + std::to_string(compTypeId));
        return 0;
    }
    short getAccessModuleStatus(long, long) override {
        _s.enter("getAccessModuleStatus");
        return _s.accessModuleStatus;
    }

    TQComponentTypeDefKYT* getCompType(const char* name) override {
        _s.enter("getCompType");
        if (name == nullptr || *name == '\0') return nullptr;
        const long id = _cache->retrieveID(5, name);
        return id > 0 ? compOf(id) : nullptr;
    }
    TQComponentTypeDefKYT* getCompType(long id) override {
        _s.enter("getCompType");
        return compOf(id);
    }
    tqCollection* listCompTypes() override {
        _s.enter("listCompTypes");
        auto* c = new TQSequentialCollection();
        for (auto& r : _s.compTypes)
            if (TQComponentTypeDefKYT* comp = compOf(r.id)) PDefCollectionKYT::add<tqEntityDef>(c, comp);
        return c;
    }
    TQString* listCompTypeNames(long filter, long* count) override {
        _s.enter("listCompTypeNames");
        std::vector<std::string> names;
        for (auto& r : _s.compTypes) {
            const bool linked = r.compClass == 1 || r.compClass == 2;
            const bool admits = filter == 112   ? true
                                : filter == 113 ? r.id < 1000 || (r.parentId != 0 && linked)
                                                : r.compClass == 0 || (r.id >= 1000 && linked && r.parentId == 0);
            if (admits) names.push_back(r.name);
        }
        *count = static_cast<long>(names.size());
        if (names.empty()) return nullptr;
        TQString* out = new TQString[names.size()];
        for (size_t i = 0; i < names.size(); ++i) out[i] = names[i].c_str();
        return out;
    }
    tqCollection* listCompTypeAttrs(const char* name) override {
        _s.enter("listCompTypeAttrs");
        return members(name, false);
    }
    tqCollection* listComponentTypeAttrsInGroup(const char* name) override {
        _s.enter("listComponentTypeAttrsInGroup");
        return members(name, true);
    }
    tqCollection* listCompTypeAttrGroups(const char* name) override {
        _s.enter("listCompTypeAttrGroups");
        std::unique_ptr<TQComponentTypeDefKYT> comp(getCompTypeQuietly(name));
        auto* c = new TQSequentialCollection();
        if (comp == nullptr) return c;
        tqCollection* groups = comp->getAttrGroups(95);
        PDefCollectionKYT::forEach<tqAttrGroupDef>(groups, [&](tqAttrGroupDef* g) {
            PDefCollectionKYT::add<tqAttrGroupDef>(c, static_cast<TQComponentTypeAttrGroupDefKYT*>(g)->clone());
        });
        delete groups;
        return c;
    }
    tqCollection* listChildCompTypes(long id) override {
        _s.enter("listChildCompTypes");
        auto* c = new TQSequentialCollection();
        for (auto& r : _s.compTypes)
            if (r.parentId == id && r.id != id)
                if (TQComponentTypeDefKYT* comp = compOf(r.id)) PDefCollectionKYT::add<tqEntityDef>(c, comp);
        return c;
    }
    long addCompType(TQComponentTypeDefKYT* c, int) override {
        _s.enter("addCompType");
        _s.defines.push_back("defineEntity 1 " + str(c->getName()));
        long id = 999;
        for (auto& r : _s.compTypes) id = std::max(id, r.id);
        c->setComponentTypeId(id + 1);
        store(c, id + 1, c->getParentId(), c->getItemTypeId());
        return id + 1;
    }
    void delCompType(tqEntityDef* e) override {
        _s.enter("delCompType");
        auto* c = dynamic_cast<TQComponentTypeDefKYT*>(e);
        _s.defines.push_back("defineEntity 3 " + str(e->getName()));
        if (c != nullptr) forgetComp(c->getComponentTypeId());
    }
    int updateCompType(TQComponentTypeDefKYT* c) override {
        _s.enter("updateCompType");
        _s.defines.push_back("defineEntity 2 " + str(c->getName()));
        const long id = c->getComponentTypeId();
        long parent = 0;
        for (auto& r : _s.compTypes)
            if (r.id == id) parent = r.parentId;
        forgetComp(id);
        store(c, id, parent, c->getItemTypeId());
        return 0;
    }
    void clearUpdateVariables() override { _s.enter("clearUpdateVariables"); }
    tqCollection* listItemTypeRelations() override {
        _s.enter("listItemTypeRelations");
        auto* c = new TQSequentialCollection();
        for (auto& r : _s.relations) putPlain(c, relationOf(r));
        return c;
    }
    short updateTextIndex(long id) override { return textIndex("updateTextIndex", 1, id); }
    void reorgTextIndex(long id) override { textIndex("reorgTextIndex", 2, id); }
    void recreateTextIndex(long id) override { textIndex("recreateTextIndex", 3, id); }
    void addAutoLink(TQAutoLinkDefKYT* rule) override { _s.enter("addAutoLink"); (void)rule; }
    void updateAutoLink(TQAutoLinkDefKYT* rule) override { autoLink("updateAutoLink", 2, rule); }
    void delAutoLink(TQAutoLinkDefKYT* rule) override { autoLink("delAutoLink", 3, rule); }

private:
    TQItemTypeRelationDefKYT* relationOf(const Relation& r) {
        auto* d = new TQItemTypeRelationDefKYT(datastore());
        d->setSourceItemTypeID(r.sourceId);
        d->setTargetItemTypeID(r.targetId);
        d->setSourceItemTypeName(r.sourceName.c_str());
        d->setTargetItemTypeName(r.targetName.c_str());
        return d;
    }
    short textIndex(const char* call, int operation, long id) {
        _s.enter(call);
        _s.defines.push_back("maintainTextIndexes " + std::to_string(operation) + " " + std::to_string(id));
        return 0;
    }
    void autoLink(const char* call, int action, TQAutoLinkDefKYT* rule) {
        _s.enter(call);
        _s.defines.push_back("defineAutoLink " + std::to_string(action) + " " + std::to_string(rule->getAttrId()));
    }
    TQComponentTypeDefKYT* getCompTypeQuietly(const char* name) {
        for (auto& r : _s.compTypes)
            if (r.name == server(name)) return compOf(r.id);
        return nullptr;
    }
    // A copy of the component type of that id, cut from its item type's tree.
    TQComponentTypeDefKYT* compOf(long id) {
        for (auto& t : _s.itemTypes) {
            if (t.id == id) return tree(t);
            bool owns = false;
            for (auto& r : _s.compTypes) owns |= r.id == id && r.itemTypeId == t.id;
            if (!owns) continue;
            std::unique_ptr<TQItemTypeDefKYT> whole(tree(t));
            if (TQComponentTypeDefKYT* found = find(whole.get(), id)) return found->clone();
        }
        return nullptr;
    }
    static TQComponentTypeDefKYT* find(TQComponentTypeDefKYT* c, long id) {
        if (c->getComponentTypeId() == id) return c;
        for (TQComponentTypeDefKYT* child : c->getSubEntitiesFromMemory())
            if (TQComponentTypeDefKYT* found = find(child, id)) return found;
        return nullptr;
    }
    tqCollection* members(const char* name, bool grouped) {
        auto* c = new TQSequentialCollection();
        for (auto& a : _s.compAttrs)
            if (a.compType == server(name) && a.group.empty() != grouped) {
                auto* d = new TQAttrDefKYT(datastore());
                d->setName(a.name.c_str());
                d->setGroupId(a.id > 65535 ? a.id >> 16 : 0);
                d->setGroupMemberId(a.memberId == -1 ? a.id : a.memberId);
                d->setAttrGroupMemberName(a.name.c_str());
                d->setAttrGroupName(a.group.c_str());
                PDefCollectionKYT::add<tqAttrDef>(c, d);
            }
        return c;
    }
    void forgetComp(long id) {
        std::vector<long> gone{id};
        for (size_t i = 0; i < gone.size(); ++i)
            for (auto& r : _s.compTypes)
                if (r.parentId == gone[i] && r.id != gone[i]) gone.push_back(r.id);
        std::vector<std::string> names;
        for (auto& r : _s.compTypes)
            if (std::find(gone.begin(), gone.end(), r.id) != gone.end()) names.push_back(r.name);
        std::erase_if(_s.compTypes, [&](const CompType& r) { return std::find(gone.begin(), gone.end(), r.id) != gone.end(); });
        std::erase_if(_s.compAttrs, [&](const CompAttr& r) {
            return std::find(names.begin(), names.end(), r.compType) != names.end();
        });
    }
    [[noreturn]] static void raise(unsigned long id) {
        vloRaise<TQException>(TQString("scripted catalogue refusal"), id, PThrowSite{__FILE__, "ItemTypes", __LINE__});
    }
    // Changes are recorded as the define procedure receives them.
    void enterChange(const char* call, int action, TQItemTypeDefKYT* t) {
        _s.enter(call);
        _s.defines.push_back("defineEntity " + std::to_string(action) + " " + str(t->getName()));
    }
    // The component types of an item type leave the store with their members.
    void forget(long itemTypeId) {
        std::vector<std::string> names;
        for (auto& r : _s.compTypes)
            if (r.itemTypeId == itemTypeId) names.push_back(r.name);
        std::erase_if(_s.compTypes, [&](const CompType& r) { return r.itemTypeId == itemTypeId; });
        std::erase_if(_s.compAttrs, [&](const CompAttr& r) {
            return std::find(names.begin(), names.end(), r.compType) != names.end();
        });
    }
    // The tree as the server keeps it: new ids for new children.
    void store(TQComponentTypeDefKYT* c, long id, long parentId, long itemTypeId) {
        _s.compTypes.push_back({id, itemTypeId, server(c->getName()), parentId});
        tqCollection* attrs = c->getAttrs(90);
        PDefCollectionKYT::forEach<tqAttrDef>(attrs, [&](tqAttrDef* a) {
            auto* attr = static_cast<TQAttrDefKYT*>(a);
            _s.compAttrs.push_back({server(c->getName()), attr->getIntId(), server(attr->getName()),
                                    attr->getGroupMemberId()});
        });
        delete attrs;
        for (TQComponentTypeDefKYT* child : c->getSubEntitiesFromMemory()) {
            long childId = child->getComponentTypeId();
            if (childId < 1) {
                childId = 999;
                for (auto& r : _s.compTypes) childId = std::max(childId, r.id);
                ++childId;
                child->setComponentTypeId(childId);
            }
            store(child, childId, id, itemTypeId);
        }
    }
    TQItemTypeViewDefKYT* viewOf(const View& v, const std::string& itemTypeName) {
        auto* d = new TQItemTypeViewDefKYT(datastore());
        d->setName(v.name.c_str());
        d->setItemTypeViewId(v.id);
        d->setItemTypeId(v.itemTypeId);
        d->setItemTypeName(itemTypeName.c_str());
        d->setClassification(v.classification);
        return d;
    }
    TQItemTypeDefKYT* tree(const ItemType& r) {
        auto t = std::make_unique<TQItemTypeDefKYT>(datastore());
        t->setName(r.name.c_str());
        t->setIntId(r.id);
        t->setComponentTypeId(r.id);
        t->setClassification(r.classification);
        if (r.textSearchable) t->setTextSearchable(1);
        fill(t.get(), r.id, r.id);
        for (auto& rel : _s.relations)
            if (rel.sourceId == r.id) {
                std::unique_ptr<TQItemTypeRelationDefKYT> d(relationOf(rel));
                t->addItemTypeRelation(d.get());
                d.release();
            }
        return t.release();
    }
    void fill(TQComponentTypeDefKYT* c, long id, long itemTypeId) {
        const std::string name = str(c->getName());
        for (auto& a : _s.compAttrs)
            if (a.compType == name && a.group.empty()) {
                auto* d = new TQAttrDefKYT(datastore());
                d->setName(a.name.c_str());
                d->setGroupId(a.id > 65535 ? a.id >> 16 : 0);
                d->setGroupMemberId(a.memberId == -1 ? a.id : a.memberId);
                d->setAttrGroupMemberName(a.name.c_str());
                c->addAttr(d);
            }
        for (auto& g : _s.compGroups)
            if (g.compType == name) {
                auto* group = new TQComponentTypeAttrGroupDefKYT(datastore());
                group->setName(g.name.c_str());
                group->setID(g.id);
                group->setComponentTypeId(id);
                group->setComponentTypeName(name.c_str());
                group->setEntityId(itemTypeId);
                for (auto& m : _s.groupMembers)
                    if (m.group == g.name) {
                        auto* a = new TQAttrDefKYT(datastore());
                        a->setAttrGroupMemberName(m.member.c_str());
                        a->setGroupMemberId(m.id);
                        a->setGroupId(g.id);
                        group->addAttr(a);
                    }
                group->setRetrieved(1);
                c->addAttrGroup(group);
            }
        for (auto& r : _s.compTypes)
            if (r.itemTypeId == itemTypeId && r.id != id &&
                (r.parentId == id || (id == itemTypeId && r.parentId == 0 && r.id != itemTypeId))) {
                auto* child = new TQComponentTypeDefKYT(datastore());
                child->setName(r.name.c_str());
                child->setComponentTypeId(r.id);
                child->setItemTypeId(itemTypeId);
                child->setParentId(r.parentId);
                child->setComponentTypeClass(r.compClass);
                fill(child, r.id, itemTypeId);
                child->setSubEntityRetrieved(1);
                c->addSubEntity(child);
            }
        for (auto& f : _s.foreignKeys)
            if (f.compType == name) {
                auto k = std::make_unique<TQForeignKeyDefKYT>(datastore());
                k->setConstraintName(f.constraint.c_str());
                k->setSourceCompTypeName(f.compType.c_str());
                long seq = 1;
                for (auto& source : f.sources) k->addForeignKeyAttr(seq++, source.c_str(), "TARGET");
                c->addForeignKeyInternal(k.get(), 0);
                k.release();
            }
        c->setEntityAttrRetrieved(1);
        c->setEntityAttrGroupRetrieved(1);
        c->setSubEntityRetrieved(1);
        c->setForeignKeyRetrieved(1);
    }
    static void enterTree(PKeyLongCollection* comps, TQComponentTypeDefKYT* c) {
        if (comps->elementWithKey(c->getComponentTypeId()) == nullptr) comps->add(c, c->getComponentTypeId());
        for (TQComponentTypeDefKYT* child : c->getSubEntitiesFromMemory()) enterTree(comps, child);
    }
    tqDatastore* datastore() { return _datastore; }
    DefStore& _s;
};

}  // namespace

PItemTypeDefImpKYT* Factory::makeItemTypes(tqDatastore* datastore, PDatastoreDefCacheKYT* cache) {
    return new ItemTypes(datastore, cache, _store);
}

PLinkTypeDefImpKYT* Factory::makeLinkTypes(tqDatastore* datastore, PDatastoreDefCacheKYT* cache) {
    return new LinkTypes(datastore, cache, _store);
}
PSemanticTypeDefImpKYT* Factory::makeSemanticTypes(tqDatastore* datastore, PDatastoreDefCacheKYT* cache) {
    return new SemanticTypes(datastore, cache, _store);
}
PDatastoreDefImpKYT* Factory::makeDatastoreDefs(tqDatastore* datastore, PDatastoreDefCacheKYT* cache) {
    return new DatastoreDefs(datastore, cache, _store, *this);
}
PXDOClassDefImpKYT* Factory::makeXDOClasses(tqDatastore* datastore, PDatastoreDefCacheKYT* cache,
                                            PDatastoreDefImpKYT* datastoreDefs) {
    return new XDOClasses(datastore, cache, datastoreDefs, _store);
}

std::shared_ptr<Factory> factoryOf(defstore::DefStore& store) { return std::make_shared<Factory>(store); }

}  // namespace defcatalog
