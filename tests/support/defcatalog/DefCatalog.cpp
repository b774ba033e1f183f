/*
 * Answers the definition cache's requests from an in-memory DefStore and writes changes back into
 * that store. Factory hands out one worker per area, and the workers share the store by reference,
 * so what one defines another lists afterwards. A request is normally noted through the store's
 * enter, a change also leaves a text line in defines, and answers are fresh definition objects
 * built from the plain records. Item types and views are assembled as whole trees, and Views
 * borrows the tree builder of ItemTypes. Some workers call back into the cache for ids and keyword
 * changes.
 */
#include "DefCatalog.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <memory>
#include <utility>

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
#include "tqIterator.h"

namespace defcatalog {

using namespace defstore;

namespace {

// As the server compares names: blanks around stripped, case exact.
std::string server(const char* name) {
    // A null name becomes the empty string, and so does a name of blanks only. For "  Doc " the
    // first kept position is 2 and the last is 4, so 4 - 2 + 1 = 3 characters are taken and "Doc"
    // results. Lookups such as retrieveID strip only the asked name, so a record's name must be in
    // the store without outer blanks to be found.
    std::string s = name ? name : "";
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return "";
    return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

std::string str(const TQString& text) { return std::string(static_cast<const char*>(text)); }

std::string upper(std::string s) {
    // The detour through unsigned char is needed because toupper is undefined for negative values,
    // which a plain char above 127 can be.
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// The pointer goes in as a void pointer of exactly type T. Whoever takes the element out has to
// cast back to that same T, not to a base of it.
template <class T>
void putPlain(tqCollection* c, T* value) {
    c->addElement(TQAny(static_cast<void*>(value)));
}

// Keyword records of one class: code and name.
std::vector<Coded> keywords(DefStore& s, short keywordClass) {
    // The rows are copies, so the store may change while a caller walks them. A class without a
    // case yields an empty list, which retrieveID turns into -1 and retrieveName into a default
    // TQString.
    std::vector<Coded> out;
    switch (keywordClass) {
        case 1: for (auto& r : s.attrs) out.push_back({r.id, r.name}); break;
        case 2: for (auto& r : s.itemTypes) out.push_back({r.id, r.name}); break;
        // Say view 1200 belongs to item type 1001. If component view 1300 has itemTypeViewId 1200,
        // parent 0 and component type 1001, it is the root record and class 3 lists 1300, not
        // 1200. Without such a record the view is listed as 1200, so a view is not entered twice
        // for its root.
        case 3:
            // Item-type views are the root component views of their trees,
            // under the id of their root record when they have one.
            for (auto& r : s.views)
                if (std::none_of(s.compViews.begin(), s.compViews.end(), [&](const CompView& c) {
                        return c.itemTypeViewId == r.id && c.parentViewId == 0 && c.compTypeId == r.itemTypeId;
                    }))
                    out.push_back({r.id, r.name});
            for (auto& r : s.compViews) out.push_back({r.id, r.name});
            break;
        case 4: out = s.linkTypes; break;
        case 5: for (auto& r : s.compTypes) out.push_back({r.id, r.name}); break;
        case 6: for (auto& r : s.groups) out.push_back({r.id, r.name}); break;
        case 13: for (auto& [id, name] : s.acls) out.push_back({id, name}); break;
        case 14: out = s.semanticTypes; break;
        case 16: out = s.eventTypes; break;
        // Here a view keeps its own id, whatever id class 3 gives its root. In the example above
        // class 18 answers 1200 while class 3 answers 1300.
        case 18: for (auto& r : s.views) out.push_back({r.id, r.name}); break;
        default: break;
    }
    return out;
}

long nextCode(const std::vector<Coded>& rows) {
    // Starting at 999 makes 1000 the first code handed out, for an empty table as well as for one
    // with lower codes only. Rows 1000 and 1004 give 1005; the gap between them is not filled.
    long code = 999;
    for (auto& r : rows) code = std::max(code, r.code);
    return code + 1;
}

// Worker for keywords, attributes, attribute groups, events and component type indexes. Its
// requests pass through the private enter, which can also run the factory's one-time hook, so a
// test can act on the cache in the middle of a chosen call.
class DatastoreDefs : public PDatastoreDefImpKYT {
public:
    DatastoreDefs(tqDatastore* ds, PDatastoreDefCacheKYT* cache, DefStore& store, Factory& factory)
        : PDatastoreDefImpKYT(ds, cache), _s(store), _f(factory) {}

    long retrieveID(short keywordClass, const char* name) override {
        enter("retrieveID");
        // Workflow actions and action lists: the NLS keywords that the action server keeps.
        if (keywordClass == 33 || keywordClass == 34) {
            // The qualified call runs the base class's listNLSKeyword and not the override below,
            // which has no rows for classes 33 and 34. A result left null means no such keyword
            // and becomes -1.
            TQAny found;
            PDatastoreDefImpKYT::listNLSKeyword(found, keywordClass, 5, -1, name != nullptr ? name : "", nullptr);
            return found.isNull() ? -1 : static_cast<long>(found);
        }
        // The first record with the stripped name decides, with case compared exactly: " Doc "
        // finds "Doc", while "doc" does not.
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
        // The request number picks the form of the answer: 4 gives the names, 10 a full keyword
        // for a code, 5 the code of a name and 6 the name of a code. When nothing matches, result
        // is left as the caller passed it, so the caller has to start with a null value to tell
        // the difference.
        const auto rows = keywords(_s, keywordClass);
        if (request == 4) {
            if (rows.empty()) return;
            // The vector and the strings in it are allocated here and go to the receiver; nothing
            // in this worker keeps them.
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
                // Descriptions are keyed by class, code and language joined with slashes. Class 2,
                // code 1001 and no language given looks up "2/1001/ENU"; a key that is absent
                // gives an empty description, not a failure.
                auto d = _s.descriptions.find(std::to_string(keywordClass) + "/" + std::to_string(code) + "/" + language);
                keyword->setDescription(d == _s.descriptions.end() ? "" : d->second.c_str());
                result = TQAny(static_cast<void*>(keyword));
                return;
            }
        } else if (request == 5) {
            // The loop does not stop at a hit, so among records of equal name the last one's code
            // is returned, whereas retrieveID returns the first.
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
        // Classes share the tables, so the offset and the prefix keep them apart. Item type 1001
        // named "Doc" enters byCode as "Doc" under 1001 + 200000 = 201001, and enters byName as
        // 1001 under "ITEMTYPE.Doc". The value in byName is the plain code, without the offset. A
        // class that is not 2, 3 or 5 gets the ITEMVIEW values, except 13, which uses neither.
        const long offset = keywordClass == 2 ? 200000 : keywordClass == 3 ? 300000 : keywordClass == 5 ? 500000 : 1800000;
        for (auto& k : keywords(_s, keywordClass)) {
            // A record with code 0 is kept out of both tables.
            if (k.code == 0) continue;
            // Class 13 goes in under its bare code and its bare stripped name.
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
        // Only classes 16, 4 and 14 have rows that are changed here. For another class rows stays
        // null, the store's records are left alone and the keyword's own code is returned. Classes
        // 4 and 14 leave no line above because LinkTypes and SemanticTypes write their own before
        // they come here through the cache.
        std::vector<Coded>* rows = keyword->getClass() == 16 ? &_s.eventTypes : keyword->getClass() == 4 ? &_s.linkTypes
                                   : keyword->getClass() == 14                 ? &_s.semanticTypes
                                                                                : nullptr;
        long code = keyword->getCode();
        if (rows != nullptr) code = change(*rows, action, code, str(keyword->getName()));
        return code;
    }

    void listAttrsByCaller(TQAny& out, const char* name, short request, long id) override {
        enter("listAttrsByCaller");
        // Request 1 lists all attributes, 2 looks one up by name and 3 by id. The list is returned
        // even when it is empty, while a failed lookup leaves out untouched.
        if (request == 1) {
            auto* c = new TQSequentialCollection();
            for (auto& r : _s.attrs) PDefCollectionKYT::add<tqAttrDef>(c, attr(r));
            out = TQAny(static_cast<void*>(c));
            return;
        }
        for (auto& r : _s.attrs)
            if ((request == 2 && r.name == server(name)) || (request == 3 && r.id == id)) {
                // The pointer is turned into its tqAttrDef base before it becomes a void pointer.
                // The reader must cast back to that base, since a base and a derived address need
                // not be equal.
                out = TQAny(static_cast<void*>(static_cast<tqAttrDef*>(attr(r))));
                return;
            }
    }
    void addAttr(TQAttrDefKYT* a) override {
        enter("addAttr");
        record("defineAttr 1 ", a->getName());
        // New ids lie above 999 and above each id in use: with 1000 and 1007 present the new
        // attribute gets 1008. The definition receives it before the record is built, so the
        // caller's object and the store agree.
        long id = 999;
        for (auto& r : _s.attrs) id = std::max(id, r.id);
        a->setGroupMemberId(id + 1);
        _s.attrs.push_back({id + 1, str(a->getName()), a->getGroupMemberId()});
    }
    void delAttr(TQAttrDefKYT* a) override {
        enter("delAttr");
        record("defineAttr 3 ", a->getName());
        // Deleting goes by id, not by name, and an id that is not in the store removes nothing.
        // The line in defines is written in that case too.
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
        // The name is resolved first and the request then continues as a lookup by id. An unknown
        // name returns here, before the attribute cache is loaded, and leaves out untouched.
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
            // An id without a group leaves out untouched, in contrast to request 7 below, which
            // then returns an empty collection.
            for (auto& r : _s.groups)
                if (r.id == id) out = TQAny(static_cast<void*>(static_cast<tqAttrGroupDef*>(group(r))));
        } else if (request == 7) {
            auto* c = new TQSequentialCollection();
            for (auto& r : _s.groups)
                if (r.id == id) {
                    // The group is built only to read its members. Clones go into the answer
                    // because the group and the collection from getAttrs are both deleted before
                    // the answer is returned.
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
        // The new id is set on the caller's group as well as returned, so the object can be used
        // for a later update or delete without reading it again.
        g->setID(id + 1);
        _s.groups.push_back({id + 1, str(g->getName())});
        return id + 1;
    }
    void delAttrGroup(TQAttrGroupDefKYT* g) override {
        enter("delAttrGroup");
        record("defineAttrGroup 3 ", g->getName());
        // The id is remembered even when no group of that id is in the store, so deletedGroups
        // tells which deletes were asked for.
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
        // Names are compared by the cache's isSameName here and not by server(), so the cache
        // decides what counts as equal. Request 2 goes by name and 3 by code; another request
        // finds nothing and gives null.
        for (auto& r : _s.eventTypes)
            if ((request == 2 && cache()->isSameName(r.name.c_str(), name)) || (request == 3 && r.code == code))
                return eventType(r);
        return nullptr;
    }
    void listEventsByCaller(TQAny& result, const char* name, short request, long code, short maxResults) override {
        enter("listEventsByCaller");
        auto* c = new TQSequentialCollection();
        // n counts the events taken into the answer, not those looked at, so the limit applies
        // after the filters. With five matching events and maxResults 2 the first two in store
        // order are returned; 0 or a negative limit means no limit.
        long n = 0;
        for (auto& e : _s.events) {
            if (request == 17 && e.code != code) continue;
            if (request == 18 && !cache()->isSameName(e.name.c_str(), name)) continue;
            if (maxResults > 0 && n == maxResults) break;
            auto* d = new TQEventDefKYT();
            d->setCode(e.code);
            d->setItemId(e.name.c_str());
            d->setEventData1(e.text.c_str());
            putPlain(c, d);
            ++n;
        }
        // No hit is reported by an untouched result. The empty collection has to be deleted here
        // because nobody else gets to see it.
        if (n == 0) {
            delete c;
            return;
        }
        result = TQAny(static_cast<void*>(c));
    }
    tqCollection* listComponentTypeIndexes(const char* compTypeName) override {
        enter("listComponentTypeIndexes");
        auto* c = new TQSequentialCollection();
        // A null name lists all indexes. Otherwise both sides are put in upper case, so "doc" also
        // finds the indexes of "DOC", unlike the case-exact name lookups elsewhere.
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
        // Action 1 adds a record and 3 removes by index name; another action leaves only its line
        // in defines. The result is -1 in all cases, so it tells the caller nothing about success.
        if (action == 1) _s.indexes.push_back({str(index->getCompTypeName()), server(index->getName())});
        if (action == 3) std::erase_if(_s.indexes, [&](const Index& r) { return r.name == server(index->getName()); });
        return -1;
    }
    void writeEvent(TQEventDefKYT* event) override {
        enter("writeEvent");
        // The code is narrowed to short on the way in, and listEventsByCaller compares its
        // requests with that narrowed value.
        _s.events.push_back({0, static_cast<short>(event->getCode()), str(event->getItemId()), str(event->getEventData1())});
    }

private:
    // Notes the call and then runs the factory's hook if it waits for this call name. The hook is
    // moved out and cleared before it runs, because it gets the cache and may bring about the same
    // call again; with the hook still set, that would repeat without end. It therefore fires once
    // per setting.
    void enter(const char* call) {
        _s.enter(call);
        if (_f.during && _f.duringCall == call) {
            auto during = std::move(_f.during);
            _f.during = nullptr;
            during(cache());
        }
    }
    // The head brings the action number and the blank before the name, as in "defineAttr 1 "
    // followed by the name.
    void record(const char* head, const TQString& name) { _s.defines.push_back(head + str(name)); }

    // Applies one keyword change to a table: 1 adds under a fresh code and ignores the code passed
    // in, 3 deletes by code, any other action renames. The code in force afterwards is returned,
    // which only differs from the one passed in when adding.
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
        // Above 65535 the upper bits hold the group and the lower 16 the member: 131077 is 2 *
        // 65536 + 5, so group 2 and member 5. An id of 1001 gives group 0 and member 1001. A
        // member id other than -1 replaces the record's id before this split.
        d->setGroupId(id > 65535 ? id >> 16 : 0);
        d->setGroupMemberId(id > 65535 ? id & 0xFFFF : id);
        d->setRMAttr(r.rm);
        d->setUserFlag(r.selectable != 0 ? 1 : 0);
        // Type 0 stands for not given in the record, so the definition keeps the type it was
        // created with.
        if (r.type != 0) d->setType(r.type);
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
            // Members are tied to their group by the group's name, not its id, so renaming a group
            // record alone parts it from its members.
            if (m.group != r.name) continue;
            auto* a = new TQAttrDefKYT(datastore());
            // The member's full name is joined with a dot: group "Address" with member "City"
            // gives "Address.City", while the bare parts are kept beside it.
            a->setName((m.group + "." + m.member).c_str());
            a->setAttrGroupMemberName(m.member.c_str());
            a->setAttrGroupName(m.group.c_str());
            a->setId(m.id);
            a->setGroupMemberId(m.id);
            g->addAttr(a);
        }
        return g;
    }

    // The store and the factory are held by reference and not owned, so both have to outlive this
    // worker.
    DefStore& _s;
    Factory& _f;
};

// Worker for link types. Reading goes straight to the store, while changes take the way through
// the cache, where DatastoreDefs::defineNLSKeyword edits the store's table for class 4.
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
        // The array comes from new[] and passes to the caller, who frees it with delete[]. With no
        // link types the result is null, and count has already been set to 0.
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
        // The keyword lives on the stack and is only lent to the cache for the call. Class 4 leads
        // to the link type table, and the code tells which record a rename or delete means.
        TQNLSKeywordDefKYT keyword(_datastore);
        keyword.setClass(4);
        keyword.setCode(l->getCode());
        keyword.setName(l->getName());
        _s.defines.push_back("defineLinkType " + std::to_string(action) + " " + str(l->getName()));
        const long code = _cache->defineNLSKeyword(&keyword, action);
        // When adding, the definition comes in without a valid code; the fresh one is put into it
        // so that the caller can later update or delete the same record. Other actions leave the
        // definition alone.
        if (action == 1) l->setCode(code);
        return code;
    }
    DefStore& _s;
};

// Worker for semantic types, built like LinkTypes: reads come from the store, changes go through
// the cache as keywords of class 14.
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
        // An empty table gives null with count 0 instead of an array of no elements; otherwise the
        // caller frees the array with delete[].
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
        // Class 14 decides that the semantic type table is the one changed; with another class the
        // record would go elsewhere or nowhere.
        keyword.setClass(14);
        keyword.setCode(t->getCode());
        keyword.setName(t->getName());
        _s.defines.push_back("defineSemanticType " + std::to_string(action) + " " + str(t->getName()));
        const long code = _cache->defineNLSKeyword(&keyword, action);
        // Only an add creates a code, so only then is it written back into the caller's
        // definition.
        if (action == 1) t->setCode(code);
        return code;
    }
    DefStore& _s;
};

// Worker for XDO classes. It changes the store's records itself instead of going through keyword
// definitions, so it also hands out its own ids.
class XDOClasses : public PXDOClassDefImpKYT {
public:
    XDOClasses(tqDatastore* ds, PDatastoreDefCacheKYT* cache, PDatastoreDefImpKYT* defs, DefStore& s)
        : PXDOClassDefImpKYT(ds, cache, defs), _s(s) {}
    tqCollection* listXDOClasses() override {
        _s.enter("listXDOClasses");
        // An empty table is answered with null, not with an empty collection as the link type and
        // semantic type lists do, so callers must check before they iterate.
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
        // The same rule as for attributes: one above the highest id, at least 1000. The definition
        // gets the id before the record is added.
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
        // The old record goes first, then a new id is chosen above both the remaining ids and the
        // old one. With the class at 1005 and 1002 as the highest other id, max(1003, 1006) gives
        // 1006; the old id is not reused even when it was the highest. The definition must take
        // the new id, since the old one no longer finds a record.
        if (x->getId() > 999) {
            std::erase_if(_s.xdoClasses, [&](const XDOClass& r) { return r.id == x->getId(); });
            long id = 999;
            for (auto& r : _s.xdoClasses) id = std::max(id, r.id);
            id = std::max(id + 1, x->getId() + 1);
            x->setId(id);
            _s.xdoClasses.push_back({id, server(x->getName()), str(x->getAttrGroupName())});
            return;
        }
        // Ids up to 999 stay as they are, and only the record's name is rewritten.
        for (auto& r : _s.xdoClasses)
            if (r.id == x->getId()) r.name = server(x->getName());
    }

private:
    TQXDOClassificationDefKYT* make(const XDOClass& r) {
        // The group id is looked up by the group's name each time a definition is made. If the
        // store has no group of that name, the id is left as the new definition has it.
        auto* d = new TQXDOClassificationDefKYT();
        d->setId(r.id);
        d->setName(r.name.c_str());
        d->setAttrGroupName(r.attrGroup.c_str());
        // As the server answers it: the group's id beside its name.
        for (auto& g : _s.groups)
            if (g.name == r.attrGroup) d->setAttrGroupId(g.id);
        return d;
    }
    DefStore& _s;
};

// Item types with their component-type trees, read from the store's item
// type, component type and member records as one item-type read brings
// them.
class ItemTypes : public PItemTypeDefImpKYT {
public:
    // An empty readThrough means that the store answers. With one set, the reads that support it
    // run it first and then leave the answer to the base class.
    ItemTypes(tqDatastore* ds, PDatastoreDefCacheKYT* cache, DefStore& s, std::function<void()> readThrough = {})
        : PItemTypeDefImpKYT(ds, cache), _s(s), _readThrough(std::move(readThrough)) {}

    TQAny* retrieveCompTypeColls() override {
        _s.enter("retrieveCompTypeColls");
        if (_readThrough) {
            _readThrough();
            return PItemTypeDefImpKYT::retrieveCompTypeColls();
        }
        // The cache is emptied before new collections are built, so the item types it held are not
        // mixed with those of this reading.
        if (_cache->isItemTypeCacheLoaded()) _cache->clearItemTypeCache();
        const int off = !_cache->cacheIsOn();
        // With caching off, temporary attribute and group caches are created and held until this
        // method ends, also when it ends by an exception. With caching on both pointers stay null.
        std::unique_ptr<PTempAttrDefCacheKYT> attrs(off ? _cache->createTempAttrDefCache() : nullptr);
        std::unique_ptr<PTempAttrGroupDefCacheKYT> groups(off ? _cache->createTempAttrGroupDefCache() : nullptr);
        // A store without item types is refused before the collections are allocated, so there is
        // nothing to clean up on this path.
        if (_s.itemTypes.empty()) raise(3854);
        auto* types = new PKeyLongCollection(0, 1);
        auto* comps = new PKeyLongCollection(0, 1);
        try {
            for (auto& r : _s.itemTypes) {
                // The unique_ptr owns the tree until types has taken it in. If that add fails, the
                // tree is freed here; once it is released, the catch block below finds it through
                // types.
                std::unique_ptr<TQItemTypeDefKYT> t(tree(r));
                types->add(t.get(), r.id);
                enterTree(comps, t.release());
            }
        } catch (...) {
            {
                // Only types is walked for deleting, since comps points at nodes of the same trees
                // and would free them twice. The cursor has a block of its own so that it is gone
                // before its collection is deleted.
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
                // The component views in views[1] are nodes of the trees in views[0]. The trees
                // are therefore deleted through the first collection, and of the second only the
                // collection itself.
                auto* byId = static_cast<PKeyLongCollection*>(views[0].value());
                {
                    PKeyLongCollection::Cursor c(*byId);
                    for (c.setToFirst(); c.isValid(); c.setToNext()) delete static_cast<TQItemTypeViewDefKYT*>(c.element());
                }
                delete byId;
                delete static_cast<PKeyLongCollection*>(views[1].value());
            }
            // This frees only the two-element array. With caching on, the collections behind its
            // values are left to the cache.
            delete[] views;
        }
        // Element 0 holds the item types by item type id, element 1 the component types by
        // component type id. A root appears in both. The caller owns the array and has to free it
        // with delete[].
        auto* out = new TQAny[2];
        out[0] = TQAny(static_cast<void*>(types));
        out[1] = TQAny(static_cast<void*>(comps));
        return out;
    }
    // Every view with its component views, the item-type view among them
    // under its own component view id.
    TQAny* retrieveAllViews() override {
        _s.enter("retrieveAllViews");
        if (_readThrough) {
            _readThrough();
            return PItemTypeDefImpKYT::retrieveAllViews();
        }
        if (_cache->isItemTypeViewCacheLoaded()) _cache->clearItemTypeViewCache();
        return readViews();
    }
    // Builds the views without noting a call, so retrieveCompTypeColls can use it as part of its
    // own reading. No views at all gives null, which both callers pass on or test for.
    TQAny* readViews() {
        if (_s.views.empty()) return nullptr;
        auto* views = new PKeyLongCollection(0, 1);
        auto* comps = new PKeyLongCollection(0, 1);
        // The map keeps the first view of each item type: try_emplace does nothing when the key is
        // there already. With views 1200 and 1201 of item type 1001, in that order, 1200 is the
        // one announced.
        std::map<long, TQItemTypeViewDefKYT*> firsts;
        for (auto& v : _s.views) {
            TQItemTypeViewDefKYT* view = viewTree(v);
            views->add(view, v.id);
            firsts.try_emplace(v.itemTypeId, view);
            enterViewTree(comps, view);
        }
        // Each item type's first view read becomes active unless it has one.
        for (auto& [itemTypeId, view] : firsts) announce(itemTypeId, view);
        auto* out = new TQAny[2];
        out[0] = TQAny(static_cast<void*>(views));
        out[1] = TQAny(static_cast<void*>(comps));
        return out;
    }
    // The reading tells the cache an item type's first view.
    void announce(long itemTypeId, TQItemTypeViewDefKYT* view) {
        // A view whose item type is not in the store has no name to announce, so the cache is not
        // told about it.
        const std::string name = itemTypeNameOf(itemTypeId);
        if (name.empty()) return;
        // The item type passed along carries just its id and name, and it exists only for this
        // call.
        TQItemTypeDefKYT type(datastore());
        type.setIntId(itemTypeId);
        type.setName(name.c_str());
        _cache->setActiveItemTypeViewInternal(&type, view);
    }
    static void enterViewTree(PKeyLongCollection* comps, TQComponentTypeDefKYT* v) {
        // The first node with a given component view id stays under that key; a later one of the
        // same id is left out of the collection but remains in its tree.
        if (comps->elementWithKey(v->getComponentViewId()) == nullptr) comps->add(v, v->getComponentViewId());
        for (TQComponentTypeDefKYT* child : v->getSubEntitiesFromMemory()) enterViewTree(comps, child);
    }
    std::string itemTypeNameOf(long id) {
        for (auto& r : _s.itemTypes)
            if (r.id == id) return r.name;
        return "";
    }
    // A component type id without a record of its own may still be the root of an item type, which
    // shares its id, so the item type names are tried next. If that fails too, the name is empty.
    std::string compTypeNameOf(long id) {
        for (auto& r : _s.compTypes)
            if (r.id == id) return r.name;
        return itemTypeNameOf(id);
    }
    // The item-type view with its component views, their attributes and
    // groups, as the server's reading builds them.
    // A component-view record at the top of the view's tree on the item
    // type's own component type is the item-type view itself (its root
    // component view); without one the root takes the view's id.
    TQItemTypeViewDefKYT* viewTree(const View& v) {
        const std::string itemTypeName = itemTypeNameOf(v.itemTypeId);
        std::unique_ptr<TQItemTypeViewDefKYT> view(viewOf(v, itemTypeName));
        // With view 1200 on item type 1001 and component view 1300 at its top on component type
        // 1001, rootId becomes 1300. That record then describes the view itself, which is why the
        // loop below skips it instead of making a part of it.
        long rootId = v.id;
        for (auto& c : _s.compViews)
            if (c.itemTypeViewId == v.id && c.parentViewId == 0 && c.compTypeId == v.itemTypeId) rootId = c.id;
        view->setComponentViewId(rootId);
        view->setComponentTypeId(v.itemTypeId);
        view->setComponentTypeName(itemTypeName.c_str());
        fillView(view.get(), v.name);
        // Parts are created first and linked in a second pass, because a child's record may come
        // before its parent's. Each part is kept together with the parent id from its record.
        std::vector<std::pair<long, TQComponentTypeViewDefKYT*>> made;
        for (auto& c : _s.compViews)
            if (c.itemTypeViewId == v.id && c.id != rootId) {
                auto* part = new TQComponentTypeViewDefKYT(datastore());
                part->setName(c.name.c_str());
                part->setComponentViewId(c.id);
                part->setComponentTypeId(c.compTypeId);
                part->setComponentTypeName(compTypeNameOf(c.compTypeId).c_str());
                part->setItemTypeViewId(v.id);
                part->setItemTypeId(v.itemTypeId);
                part->setItemTypeName(itemTypeName.c_str());
                fillView(part, c.name);
                made.push_back({c.parentViewId, part});
            }
        for (auto& [parentId, part] : made) {
            // A parent id that no part has, such as 0, leads to the view itself. With 1301 under 0
            // and 1302 under 1301, the first hangs on the root and the second on 1301. The part
            // then gets the parent's actual component view id, so the 0 from the record is
            // replaced by the root's id.
            TQComponentTypeDefKYT* parent = view.get();
            for (auto& [unused, other] : made)
                if (other->getComponentViewId() == parentId) parent = other;
            part->setParentId(parent->getComponentViewId());
            parent->addSubEntity(part);
        }
        return view.release();
    }
    void fillView(TQComponentTypeViewDefKYT* view, const std::string& name) {
        // In viewAttrs and viewGroups the compType field holds the name of the view, not of its
        // component type, so rows are matched against the view's name.
        for (auto& a : _s.viewAttrs)
            if (a.compType == name) {
                auto* d = new TQAttrDefKYT(datastore());
                d->setName(a.name.c_str());
                d->setGroupId(a.id > 65535 ? a.id >> 16 : 0);
                // A stored member id wins; with -1 it is taken from the id. An id of 131077 gives
                // group 2 and member 5, an id of 1001 gives group 0 and member 1001.
                d->setGroupMemberId(a.memberId == -1 ? (a.id > 65535 ? a.id & 0xFFFF : a.id) : a.memberId);
                d->setAttrGroupMemberName(a.name.c_str());
                d->setAttrGroupName(a.group.c_str());
                d->setRMAttr(a.rm);
                if (a.type != 0) d->setType(a.type);
                if (a.size != 0) d->setSize(a.size);
                view->addAttr(d);
            }
        // As the server's rows bring them, a name twice included.
        TQSequentialCollection groups;
        for (auto& g : _s.viewGroups)
            if (g.compType == name) {
                TQComponentTypeAttrGroupDefKYT* group = viewGroupOf(g);
                // The component type id comes from the view, so callers have to set it before they
                // call fillView.
                group->setComponentTypeId(view->getComponentTypeId());
                PDefCollectionKYT::add<tqAttrGroupDef>(&groups, group);
            }
        // The groups are handed over in one call and from a local collection. A view without
        // groups skips the call.
        if (groups.cardinality() > 0) view->setAttrGroups(&groups);
        // The marks are set even when no rows were found, so a view without attributes or groups
        // is marked as read as well.
        view->setEntityAttrRetrieved(1);
        view->setEntityAttrGroupRetrieved(1);
        view->setSubEntityRetrieved(1);
    }
    // Relation defines, one "defineItemTypeRelation" per relation; the
    // server finds a source without an id by its name.
    void addItemTypeRelation(TQItemTypeRelationDefKYT* r) override { defineRelation(r, 1); }
    void updateItemTypeRelation(TQItemTypeRelationDefKYT* r) override { defineRelation(r, 2); }
    void delItemTypeRelation(TQItemTypeRelationDefKYT* r) override { defineRelation(r, 3); }
    void addItemTypeRelations(tqCollection* c) override { eachRelation(c, 1); }
    void updateItemTypeRelations(tqCollection* c) override { eachRelation(c, 2); }
    void delItemTypeRelations(tqCollection* c) override { eachRelation(c, 3); }
    void eachRelation(tqCollection* c, int action) {
        if (c == nullptr) return;
        // The relations are gathered first and the iterator is deleted before the first define, so
        // the collection is no longer being walked while the definitions are changed. A null
        // collection is simply nothing to do.
        std::vector<TQItemTypeRelationDefKYT*> all;
        tqIterator* it = c->createIterator();
        while (it->more()) all.push_back(static_cast<TQItemTypeRelationDefKYT*>(it->next()->value()));
        delete it;
        for (TQItemTypeRelationDefKYT* r : all) defineRelation(r, action);
    }
    void defineRelation(TQItemTypeRelationDefKYT* relation, int action) {
        _s.enter("defineItemTypeRelation");
        _s.defines.push_back("defineItemTypeRelation " + std::to_string(action) + " " +
                             std::to_string(relation->getTargetItemTypeID()));
        // A source id of 0 or below is looked up by name. When adding, an id found for a negative
        // source is also written back to the relation; a source of 0 is resolved for the record
        // but stays 0 in the object.
        long source = relation->getSourceItemTypeID();
        const std::string sourceName = str(relation->getSourceItemTypeName());
        if (source <= 0)
            for (auto& t : _s.itemTypes)
                if (t.name == sourceName) source = t.id;
        if (action == 1 && relation->getSourceItemTypeID() < 0 && source > 0) relation->setSourceItemTypeID(source);
        const long target = relation->getTargetItemTypeID();
        // The pair of source and target identifies a relation. Removing it before the insert means
        // that adding the same pair twice leaves one record, the later one.
        std::erase_if(_s.relations, [&](const Relation& r) { return r.sourceId == source && r.targetId == target; });
        if (action == 1) _s.relations.push_back({source, target, sourceName, str(relation->getTargetItemTypeName())});
    }
    // A view's group with its members.
    TQComponentTypeAttrGroupDefKYT* viewGroupOf(const CompGroup& g) {
        // Members are matched by the group's name, while each attribute gets the group's id, so
        // the two must belong together in the store. A group without members is still marked as
        // retrieved.
        auto* group = new TQComponentTypeAttrGroupDefKYT(datastore());
        group->setName(g.name.c_str());
        group->setID(g.id);
        group->setComponentTypeName(g.compType.c_str());
        group->setIsView(1);
        for (auto& m : _s.groupMembers)
            if (m.group == g.name) {
                auto* a = new TQAttrDefKYT(datastore());
                a->setAttrGroupMemberName(m.member.c_str());
                a->setGroupMemberId(m.id);
                a->setGroupId(g.id);
                group->addAttr(a);
            }
        group->setRetrieved(1);
        return group;
    }
    // The server's view-name listings; an item type above 0 keeps its own
    // views only.
    TQString* listItemTypeViewNames(long option, long itemTypeId, long* count) override {
        _s.enter("listItemTypeViewNames");
        std::vector<std::string> names;
        for (auto& v : _s.views) {
            if (itemTypeId > 0 && v.itemTypeId != itemTypeId) continue;
            // Option 119 takes all views, 120 those from 1000 up whose id differs from the item
            // type's, 122 those below 1000, and any other option goes by the item type's id. For
            // item type 1001, view 1200 passes 120 while a view with id 1001 does not.
            const bool admits = option == 119   ? true
                                : option == 120 ? v.id >= 1000 && v.id != v.itemTypeId
                                : option == 122 ? v.id < 1000
                                                : v.itemTypeId >= 1000;
            if (admits) names.push_back(v.name);
        }
        return nameArray(names, count);
    }
    TQString* listCompTypeViewNames(long option, long* count) override {
        _s.enter("listCompTypeViewNames");
        std::vector<std::string> names;
        auto consider = [&](long compTypeId, long viewId, const std::string& name) {
            // Searching backwards from position 0 can only match at the very start, so this tests
            // for the prefix and not for KYTPARTS somewhere inside the name.
            const bool parts = name.rfind("KYTPARTS", 0) == 0;
            // Names with the prefix count with the ids below 1000: 127 takes both kinds, and 125
            // and the default leave both out. 125 also drops views whose id equals that of their
            // component type.
            const bool admits = option == 124   ? true
                                : option == 125 ? compTypeId >= 1000 && !parts && viewId != compTypeId
                                : option == 127 ? compTypeId < 1000 || parts
                                                : compTypeId >= 1000 && !parts;
            if (admits) names.push_back(name);
        };
        // Item-type views come first and component views after them, each in store order; no
        // sorting and no check for equal names takes place.
        for (auto& v : _s.views) consider(v.itemTypeId, v.id, v.name);
        for (auto& c : _s.compViews) consider(c.compTypeId, c.id, c.name);
        return nameArray(names, count);
    }
    // The count is set before the test for an empty list, so the caller can rely on it when null
    // comes back. Otherwise the caller frees the array with delete[].
    static TQString* nameArray(const std::vector<std::string>& names, long* count) {
        *count = static_cast<long>(names.size());
        if (names.empty()) return nullptr;
        TQString* out = new TQString[names.size()];
        for (size_t i = 0; i < names.size(); ++i) out[i] = names[i].c_str();
        return out;
    }
    TQItemTypeDefKYT* getItemType(const char* name) override {
        _s.enter("getItemType");
        // The read-through path leaves the lookup to the base class, so in that mode neither the
        // store's records nor announced take part in this method.
        if (_readThrough) {
            _readThrough();
            return PItemTypeDefImpKYT::getItemType(name);
        }
        for (auto& r : _s.itemTypes)
            if (r.name == server(name)) return announced(tree(r));
        return nullptr;
    }
    TQItemTypeDefKYT* getItemType(long id) override {
        _s.enter("getItemType");
        if (_readThrough) {
            _readThrough();
            return PItemTypeDefImpKYT::getItemType(id);
        }
        for (auto& r : _s.itemTypes)
            if (r.id == id) return announced(tree(r));
        return nullptr;
    }
    // A reading of one item type also tells the cache its first view.
    TQItemTypeDefKYT* announced(TQItemTypeDefKYT* t) {
        for (auto& v : _s.views)
            if (v.itemTypeId == t->getItemTypeId()) {
                // The view tree is built only to be announced and is deleted right after it. The
                // item type itself passes through unchanged. Only the first view in store order
                // counts, hence the break.
                std::unique_ptr<TQItemTypeViewDefKYT> first(viewTree(v));
                announce(v.itemTypeId, first.get());
                break;
            }
        return t;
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
        // The plain listing notes the call itself. Returning before the enter below keeps it at
        // one entry per request.
        if (options == nullptr) return listItemTypes();
        // Without a usable count the options are not read and the mode is 0, which is handled like
        // mode 1 further down.
        const long mode = count != nullptr && *count > 0 ? static_cast<long>(options[0].getValue()) : 0;
        _s.enter("listItemTypes");
        auto* c = new TQSequentialCollection();
        for (auto& r : _s.itemTypes) {
            // In mode 2 the item type is not passed on, and the unique_ptr then deletes it at the
            // end of the round.
            std::unique_ptr<TQItemTypeDefKYT> t(tree(r));
            std::vector<TQItemTypeViewDefKYT*> views;
            for (auto& v : _s.views)
                if (v.itemTypeId == r.id && v.name != r.name) views.push_back(viewTree(v));
            if (mode != 2) PDefCollectionKYT::add<tqEntityDef>(c, t.release());
            // In modes 0 and 1 the views built above do not reach the answer, so they have to be
            // deleted here.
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
            // Filter 2 takes all item types, 3 those below 1000, 4 those of classification 3, and
            // any other filter those from 1000 up.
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
        // An item type shares its id with its root component type, so the new id must be free in
        // both tables. With 1001 as the highest item type and 1004 as the highest component type
        // the result is 1005.
        long id = 999;
        for (auto& r : _s.itemTypes) id = std::max(id, r.id);
        for (auto& r : _s.compTypes) id = std::max(id, r.id);
        ++id;
        t->setIntId(id);
        t->setComponentTypeId(id);
        _s.itemTypes.push_back({id, server(t->getName()), t->getClassification()});
        // The root goes in with parent 0 and the item type's own id, and its children follow below
        // it. The ids must be set on the definition first, since a later update finds the records
        // by them.
        store(t, id, 0, id);
        // Keywords are added only when the cache has them loaded. The name goes in twice under the
        // same id, as an item type (2) and as a view (18).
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
        // The old component types and their attributes have to go before the tree is stored again,
        // because store only appends and would leave them in twice.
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
        // The name is resolved by the cache's keywords of class 5 and only the id is looked up in
        // the store, so a name that the cache does not know gives null.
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
            // Classes 1 and 2 are treated alike. Filter 112 takes all, 113 takes ids below 1000
            // and those of the two classes that have a parent, and the default takes class 0 and
            // those of the two classes from 1000 up that have none.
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
        // The quiet lookup adds no second entry to the calls. The component type is deleted on
        // return, so clones of its groups go into the answer. An unknown name gives an empty
        // collection, not null.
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
        // A component type that names itself as parent is not its own child. Only direct children
        // are matched, but each comes as a copy with its own subtree.
        for (auto& r : _s.compTypes)
            if (r.parentId == id && r.id != id)
                if (TQComponentTypeDefKYT* comp = compOf(r.id)) PDefCollectionKYT::add<tqEntityDef>(c, comp);
        return c;
    }
    long addCompType(TQComponentTypeDefKYT* c, int) override {
        _s.enter("addCompType");
        _s.defines.push_back("defineEntity 1 " + str(c->getName()));
        // The id is one above the highest component type. The parent and the item type are taken
        // from the definition, so the caller has to set them beforehand.
        long id = 999;
        for (auto& r : _s.compTypes) id = std::max(id, r.id);
        c->setComponentTypeId(id + 1);
        store(c, id + 1, c->getParentId(), c->getItemTypeId());
        return id + 1;
    }
    void delCompType(tqEntityDef* e) override {
        _s.enter("delCompType");
        // An entity that is not a component type gives null in the cast; the delete is then noted
        // but removes nothing.
        auto* c = dynamic_cast<TQComponentTypeDefKYT*>(e);
        _s.defines.push_back("defineEntity 3 " + str(e->getName()));
        if (c != nullptr) forgetComp(c->getComponentTypeId());
    }
    int updateCompType(TQComponentTypeDefKYT* c) override {
        _s.enter("updateCompType");
        _s.defines.push_back("defineEntity 2 " + str(c->getName()));
        const long id = c->getComponentTypeId();
        // The parent is read from the record before forgetComp removes it. The other order would
        // store the component type with parent 0 and so move it directly under the root.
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
        d->setVersionControl(r.versionControl);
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
    // Finds a component type by its stripped name without noting a call, for methods that have
    // already noted their own.
    TQComponentTypeDefKYT* getCompTypeQuietly(const char* name) {
        for (auto& r : _s.compTypes)
            if (r.name == server(name)) return compOf(r.id);
        return nullptr;
    }
    // A copy of the component type of that id, cut from its item type's tree.
    TQComponentTypeDefKYT* compOf(long id) {
        for (auto& t : _s.itemTypes) {
            // The id of an item type means its root component, so the whole tree is returned as it
            // is and passes to the caller.
            if (t.id == id) return tree(t);
            bool owns = false;
            for (auto& r : _s.compTypes) owns |= r.id == id && r.itemTypeId == t.id;
            if (!owns) continue;
            // The tree is needed only to cut one part from it and is deleted on return, so the
            // part is cloned with what hangs below it. If the owner's tree does not reach the id,
            // the search goes on with the next item type.
            std::unique_ptr<TQItemTypeDefKYT> whole(tree(t));
            if (TQComponentTypeDefKYT* found = find(whole.get(), id)) return found->clone();
        }
        return nullptr;
    }
    // Depth first, the node before its children. The pointer returned belongs to the tree searched
    // and is valid only as long as that tree lives.
    static TQComponentTypeDefKYT* find(TQComponentTypeDefKYT* c, long id) {
        if (c->getComponentTypeId() == id) return c;
        for (TQComponentTypeDefKYT* child : c->getSubEntitiesFromMemory())
            if (TQComponentTypeDefKYT* found = find(child, id)) return found;
        return nullptr;
    }
    tqCollection* members(const char* name, bool grouped) {
        auto* c = new TQSequentialCollection();
        // grouped false keeps attributes whose group is empty (true != false), and grouped true
        // keeps those that name a group (false != true).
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
        // The list grows while it is walked, so it is addressed by index and not by iterator.
        // Deleting 1002 with child 1003 and grandchild 1004 makes it 1002, then 1003, then 1004.
        // Skipping a record that is its own parent keeps this from going on forever.
        std::vector<long> gone{id};
        for (size_t i = 0; i < gone.size(); ++i)
            for (auto& r : _s.compTypes)
                if (r.parentId == gone[i] && r.id != gone[i]) gone.push_back(r.id);
        // Attributes are tied to their component type by name, so the names must be collected
        // while the records are still there.
        std::vector<std::string> names;
        for (auto& r : _s.compTypes)
            if (std::find(gone.begin(), gone.end(), r.id) != gone.end()) names.push_back(r.name);
        std::erase_if(_s.compTypes, [&](const CompType& r) { return std::find(gone.begin(), gone.end(), r.id) != gone.end(); });
        std::erase_if(_s.compAttrs, [&](const CompAttr& r) {
            return std::find(names.begin(), names.end(), r.compType) != names.end();
        });
    }
    [[noreturn]] static void raise(unsigned long id) {
        vloRaise<TQException>(TQString("scripted catalogue refusal"), id, PThrowSite{"ItemTypes"});
    }
    // Changes are recorded as the define procedure receives them.
    void enterChange(const char* call, int action, TQItemTypeDefKYT* t) {
        _s.enter(call);
        _s.defines.push_back("defineEntity " + std::to_string(action) + " " + str(t->getName()));
    }
    // The component types of an item type leave the store with their members.
    void forget(long itemTypeId) {
        // The names are needed for the attributes and can no longer be found once the component
        // types are erased, so they are gathered first.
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
        // Only appends: callers that replace a tree must have removed the old records first. The
        // node's record goes in before its children so that their new ids are counted on from it.
        _s.compTypes.push_back({id, itemTypeId, server(c->getName()), parentId});
        tqCollection* attrs = c->getAttrs(90);
        PDefCollectionKYT::forEach<tqAttrDef>(attrs, [&](tqAttrDef* a) {
            auto* attr = static_cast<TQAttrDefKYT*>(a);
            _s.compAttrs.push_back({server(c->getName()), attr->getIntId(), server(attr->getName()),
                                    attr->getGroupMemberId()});
        });
        // The collection returned by getAttrs is freed here once its attributes have been copied
        // into records.
        delete attrs;
        for (TQComponentTypeDefKYT* child : c->getSubEntitiesFromMemory()) {
            // A child without an id from 1 up is new. Below a root just stored as 1005, the
            // highest component type, the first new child gets 1006, its own new child 1007 and
            // the next sibling 1008, because the tree is stored depth first. A child that has an
            // id keeps it.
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
    // Sets only the view's own data; root component view, attributes and parts are added by
    // viewTree.
    TQItemTypeViewDefKYT* viewOf(const View& v, const std::string& itemTypeName) {
        auto* d = new TQItemTypeViewDefKYT(datastore());
        d->setName(v.name.c_str());
        d->setItemTypeViewId(v.id);
        d->setItemTypeId(v.itemTypeId);
        d->setItemTypeName(itemTypeName.c_str());
        d->setClassification(v.classification);
        return d;
    }
    // Builds a complete item type with component types, views and relations. The caller owns the
    // result. Until the end a unique_ptr holds it, so a failure in between frees what has been
    // built.
    TQItemTypeDefKYT* tree(const ItemType& r) {
        auto t = std::make_unique<TQItemTypeDefKYT>(datastore());
        t->setName(r.name.c_str());
        t->setIntId(r.id);
        t->setComponentTypeId(r.id);
        t->setComponentTypeName(r.name.c_str());
        t->setClassification(r.classification);
        if (r.textSearchable) t->setTextSearchable(1);
        fill(t.get(), r.id, r.id);
        for (auto& v : _s.views)
            if (v.itemTypeId == r.id) t->addItemTypeView(viewTree(v));
        for (auto& rel : _s.relations)
            if (rel.sourceId == r.id) {
                // The relation is given up only after the item type has accepted it; if the call
                // throws, it is freed here.
                std::unique_ptr<TQItemTypeRelationDefKYT> d(relationOf(rel));
                t->addItemTypeRelation(d.get());
                d.release();
            }
        return t.release();
    }
    void fill(TQComponentTypeDefKYT* c, long id, long itemTypeId) {
        const std::string name = str(c->getName());
        // Only attributes without a group are added here. Those of a group come in through the
        // group's members below.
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
                // Each component type gets its own group object with its own member attributes,
                // even when several use the same group.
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
        // Under the root a child may name the root as parent or have 0. For item type 1001 with
        // component types 1001 and 1002 under 0 and 1003 under 1002, the root skips its own record
        // and takes 1002, and the call for 1002 takes 1003. Comparing r.id with id keeps a node
        // from becoming its own child and recursing without end.
        for (auto& r : _s.compTypes)
            if (r.itemTypeId == itemTypeId && r.id != id &&
                (r.parentId == id || (id == itemTypeId && r.parentId == 0 && r.id != itemTypeId))) {
                auto* child = new TQComponentTypeDefKYT(datastore());
                child->setName(r.name.c_str());
                child->setComponentTypeId(r.id);
                child->setComponentTypeName(r.name.c_str());
                child->setItemTypeId(itemTypeId);
                child->setParentId(r.parentId);
                child->setComponentTypeClass(r.compClass);
                // The child is filled with its whole subtree before it is attached.
                fill(child, r.id, itemTypeId);
                child->setSubEntityRetrieved(1);
                c->addSubEntity(child);
            }
        for (auto& f : _s.foreignKeys)
            if (f.compType == name) {
                auto k = std::make_unique<TQForeignKeyDefKYT>(datastore());
                k->setConstraintName(f.constraint.c_str());
                k->setSourceCompTypeName(f.compType.c_str());
                // The source attributes are numbered from 1 in store order, and each one is paired
                // with the same target name, TARGET.
                long seq = 1;
                for (auto& source : f.sources) k->addForeignKeyAttr(seq++, source.c_str(), "TARGET");
                c->addForeignKeyInternal(k.get(), 0);
                // The key is released only once the component type has taken it, as with the
                // relations in tree().
                k.release();
            }
        c->setEntityAttrRetrieved(1);
        c->setEntityAttrGroupRetrieved(1);
        c->setSubEntityRetrieved(1);
        c->setForeignKeyRetrieved(1);
    }
    static void enterTree(PKeyLongCollection* comps, TQComponentTypeDefKYT* c) {
        // The first node entered under an id stays; later ones with the same id are not entered.
        // The collection only points into the trees and does not own the nodes.
        if (comps->elementWithKey(c->getComponentTypeId()) == nullptr) comps->add(c, c->getComponentTypeId());
        for (TQComponentTypeDefKYT* child : c->getSubEntitiesFromMemory()) enterTree(comps, child);
    }
    tqDatastore* datastore() { return _datastore; }
    DefStore& _s;
    std::function<void()> _readThrough;
};

// Item-type views and their component views, read from the store's view
// records through the item-type worker's view builder; its defines change
// the records.
class Views : public PItemTypeViewDefImpKYT {
public:
    Views(tqDatastore* ds, PDatastoreDefCacheKYT* cache, PItemTypeDefImpKYT* itemTypes, DefStore& s,
          std::function<void()> readThrough = {})
        : PItemTypeViewDefImpKYT(ds, cache, itemTypes), _s(s), _readThrough(std::move(readThrough)) {}

    tqEntityDef* getItemTypeView(long id) override {
        _s.enter("getItemTypeView");
        if (_readThrough) {
            _readThrough();
            return PItemTypeViewDefImpKYT::getItemTypeView(id);
        }
        for (auto& v : _s.views)
            if (v.id == id) return items().viewTree(v);
        return nullptr;
    }
    tqEntityDef* getItemTypeView(const char* name) override {
        // The id comes from the cache's keywords of class 18. The call is noted here only when
        // there is no such id, because the method by id notes it otherwise; either way there is
        // one entry.
        const long id = _cache->retrieveID(18, name);
        if (id <= 0) {
            _s.enter("getItemTypeView");
            return nullptr;
        }
        return getItemTypeView(id);
    }
    tqEntityDef* getCompTypeView(long id) override {
        _s.enter("getCompTypeView");
        if (_readThrough) {
            _readThrough();
            return PItemTypeViewDefImpKYT::getCompTypeView(id);
        }
        return copyOfNode(id);
    }
    tqEntityDef* getCompTypeView(const char* name) override {
        _s.enter("getCompTypeView");
        if (_readThrough) {
            _readThrough();
            return PItemTypeViewDefImpKYT::getCompTypeView(name);
        }
        // The node is copied directly instead of calling the method by id, which would note the
        // request a second time.
        const long id = _cache->retrieveID(3, name);
        return id > 0 ? copyOfNode(id) : nullptr;
    }
    TQSequentialCollection* listItemTypeViews() override {
        _s.enter("listItemTypeViews");
        return viewsWhere([](const View&) { return true; });
    }
    TQSequentialCollection* listItemTypeViews(long itemTypeId) override {
        _s.enter("listItemTypeViews");
        return viewsWhere([&](const View& v) { return v.itemTypeId == itemTypeId; });
    }
    TQSequentialCollection* listItemTypeViews(const char* itemTypeName) override {
        _s.enter("listItemTypeViews");
        const std::string name = server(itemTypeName);
        return viewsWhere([&](const View& v) { return items().itemTypeNameOf(v.itemTypeId) == name; });
    }
    TQSequentialCollection* listCompTypeViews() override {
        _s.enter("listCompTypeViews");
        auto* out = new TQSequentialCollection();
        for (auto& v : _s.views) {
            // The tree lasts for one round of the loop, so each of its nodes, the root included,
            // goes into the answer as a clone.
            std::unique_ptr<TQItemTypeViewDefKYT> tree(items().viewTree(v));
            eachNode(tree.get(), [&](TQComponentTypeDefKYT* n) { PDefCollectionKYT::add<tqEntityDef>(out, n->clone()); });
        }
        return out;
    }
    TQSequentialCollection* listCompTypeViewAttrs(const char* viewName) override {
        _s.enter("listCompTypeViewAttrs");
        return members(server(viewName), 0);
    }
    TQSequentialCollection* listCompTypeViewAttrs(long viewId) override {
        _s.enter("listCompTypeViewAttrs");
        return members(nameOf(viewId), 0);
    }
    TQSequentialCollection* listCompTypeViewAttrGroups(const char* viewName) override {
        _s.enter("listCompTypeViewAttrGroups");
        return members(server(viewName), 1);
    }
    TQSequentialCollection* listCompTypeViewAttrGroups(long viewId) override {
        _s.enter("listCompTypeViewAttrGroups");
        return members(nameOf(viewId), 1);
    }
    TQSequentialCollection* listChildCompTypeViews(long compTypeViewId) override {
        _s.enter("listChildCompTypeViews");
        auto* out = new TQSequentialCollection();
        // The node is a copy owned here and is deleted at the end, so its children are cloned. An
        // unknown id gives an empty collection.
        std::unique_ptr<TQComponentTypeDefKYT> node(copyOfNode(compTypeViewId));
        if (node != nullptr)
            for (TQComponentTypeDefKYT* child : node->getSubEntitiesFromMemory())
                PDefCollectionKYT::add<tqEntityDef>(out, child->clone());
        return out;
    }
    void addItemTypeView(tqEntityDef* entity, int generate) override {
        auto* view = static_cast<TQItemTypeViewDefKYT*>(entity);
        enterChange("addItemTypeView", 1, view);
        // The id must be free among views, component views, item types and component types alike.
        // The view and its root component view then share it, so no separate record is needed for
        // the root.
        long id = 999;
        for (auto& r : _s.views) id = std::max(id, r.id);
        for (auto& r : _s.compViews) id = std::max(id, r.id);
        for (auto& r : _s.itemTypes) id = std::max(id, r.id);
        for (auto& r : _s.compTypes) id = std::max(id, r.id);
        ++id;
        view->setItemTypeViewId(id);
        view->setComponentViewId(id);
        _s.views.push_back({id, view->getItemTypeId(), server(view->getName()), view->getClassification()});
        // The id is passed both as the view's and as the node's, which marks the root: its direct
        // parts are stored with parent 0.
        storeParts(view, id, id);
        if (generate) _s.defines.push_back("buildCompView " + server(view->getName()));
        // Keywords that are not loaded yet need no entry.
        if (_cache->isItemTypeViewKeywordsLoaded()) _cache->addToKeywordCache(18, id, view->getName());
    }
    void updateItemTypeView(tqEntityDef* entity) override {
        auto* view = static_cast<TQItemTypeViewDefKYT*>(entity);
        enterChange("updateItemTypeView", 2, view);
        const long id = view->getItemTypeViewId();
        for (auto& r : _s.views)
            if (r.id == id) {
                r.name = server(view->getName());
                r.classification = view->getClassification();
            }
        // The old parts must be gone before the new ones are stored, since storeParts appends
        // component views without looking for existing ones.
        forgetParts(id);
        storeParts(view, id, id);
    }
    void delItemTypeView(tqEntityDef* entity, int action) override {
        auto* view = static_cast<TQItemTypeViewDefKYT*>(entity);
        enterChange("delItemTypeView", action, view);
        const long id = view->getItemTypeViewId();
        // This has to come before the view's record is erased, because the view's name, which ties
        // its attributes to it, is read from that record.
        forgetParts(id);
        std::erase_if(_s.views, [&](const View& r) { return r.id == id; });
        if (_cache->isItemTypeViewKeywordsLoaded()) _cache->removeFromKeywordCache(18, id, view->getName());
    }

private:
    // The cast is unchecked, so this class works only with an item-type worker that really is an
    // ItemTypes, as Factory::makeItemTypes returns.
    ItemTypes& items() { return *static_cast<ItemTypes*>(_itemTypes); }
    void enterChange(const char* call, int action, TQItemTypeViewDefKYT* view) {
        _s.enter(call);
        _s.defines.push_back("defineItemTypeView " + std::to_string(action) + " " + str(view->getName()));
    }
    // Visits the node first and then its children, each with its whole subtree. f is passed by
    // value, so state that has to last across the visits must be captured by reference.
    template <class F>
    static void eachNode(TQComponentTypeDefKYT* node, F f) {
        f(node);
        for (TQComponentTypeDefKYT* child : node->getSubEntitiesFromMemory()) eachNode(child, f);
    }
    // Each view that pick accepts is built as a full tree of its own and handed to the collection,
    // so no clone is needed.
    template <class Pick>
    TQSequentialCollection* viewsWhere(Pick pick) {
        auto* out = new TQSequentialCollection();
        for (auto& v : _s.views)
            if (pick(v)) PDefCollectionKYT::add<tqEntityDef>(out, items().viewTree(v));
        return out;
    }
    // A copy of the component view with that id, the item-type view itself
    // for its own id.
    TQComponentTypeDefKYT* copyOfNode(long id) {
        for (auto& v : _s.views) {
            std::unique_ptr<TQItemTypeViewDefKYT> tree(items().viewTree(v));
            TQComponentTypeDefKYT* found = nullptr;
            eachNode(tree.get(), [&](TQComponentTypeDefKYT* n) {
                // The first node in visiting order is kept if an id occurs more than once in the
                // tree.
                if (found == nullptr && n->getComponentViewId() == id) found = n;
            });
            // The root needs no clone: the tree itself is given away, with its item-type view type
            // kept. A part further down is cloned, as its tree is deleted on return.
            if (found == tree.get()) return tree.release();
            if (found != nullptr) return found->clone();
        }
        return nullptr;
    }
    std::string nameOf(long viewId) {
        // Item-type views are searched before component views, so an id found in both gives the
        // item-type view's name.
        for (auto& v : _s.views)
            if (v.id == viewId) return v.name;
        for (auto& c : _s.compViews)
            if (c.id == viewId) return c.name;
        return "";
    }
    // The path a part's attributes are qualified with: the names of the
    // component views from below the root down to it ("" for a root).
    std::string pathOf(const std::string& viewName) {
        std::string path;
        const CompView* at = nullptr;
        for (auto& c : _s.compViews)
            if (c.name == viewName) at = &c;
        // The walk goes upwards and puts each name in front. For "Page" (1302) under "Folder"
        // (1301), which has parent 0, the path is first "Page" and then "Folder/Page"; no record
        // has id 0, so it ends there. The limit of 64 steps ends the walk if the parent ids form a
        // circle.
        for (int depth = 0; at != nullptr && depth < 64; ++depth) {
            path = path.empty() ? at->name : at->name + "/" + path;
            const CompView* parent = nullptr;
            for (auto& c : _s.compViews)
                if (c.id == at->parentViewId) parent = &c;
            at = parent;
        }
        return path;
    }
    // With groups 0 it lists the view's attributes, otherwise its attribute groups. Both are
    // matched by the view's name, and an unknown name gives an empty collection.
    TQSequentialCollection* members(const std::string& viewName, int groups) {
        auto* out = new TQSequentialCollection();
        if (!groups) {
            const std::string path = pathOf(viewName);
            for (auto& a : _s.viewAttrs)
                if (a.compType == viewName) {
                    auto* d = new TQAttrDefKYT(datastore());
                    d->setName(a.name.c_str());
                    // As the server's worker names the attributes of a copy.
                    d->setQualifiedName((path.empty() ? a.name : path + "/" + a.name).c_str());
                    d->setGroupMemberId(a.memberId == -1 ? a.id : a.memberId);
                    d->setAttrGroupMemberName(a.name.c_str());
                    PDefCollectionKYT::add<tqAttrDef>(out, d);
                }
            return out;
        }
        for (auto& g : _s.viewGroups)
            if (g.compType == viewName) PDefCollectionKYT::add<tqAttrGroupDef>(out, items().viewGroupOf(g));
        return out;
    }
    // The component views below an item-type view, with their attributes.
    void storeParts(TQComponentTypeDefKYT* node, long itemTypeViewId, long nodeId) {
        const std::string name = server(node->getName());
        // Rows under this name are cleared first, so storing a node again replaces its attributes
        // instead of doubling them.
        std::erase_if(_s.viewAttrs, [&](const CompAttr& a) { return a.compType == name; });
        tqCollection* attrs = node->getAttrs(90);
        PDefCollectionKYT::forEach<tqAttrDef>(attrs, [&](tqAttrDef* a) {
            auto* attr = static_cast<TQAttrDefKYT*>(a);
            _s.viewAttrs.push_back({name, attr->getIntId(), server(attr->getName()), attr->getGroupMemberId()});
        });
        delete attrs;
        for (TQComponentTypeDefKYT* child : node->getSubEntitiesFromMemory()) {
            long childId = child->getComponentViewId();
            // A part without an id from 1 up is new. If 1200 is the highest so far, the first new
            // part gets 1201, its own new child 1202 and the next sibling 1203.
            if (childId < 1) {
                childId = 999;
                for (auto& r : _s.views) childId = std::max(childId, r.id);
                for (auto& r : _s.compViews) childId = std::max(childId, r.id);
                ++childId;
                if (auto* part = dynamic_cast<TQComponentTypeViewDefKYT*>(child)) part->setComponentViewId(childId);
            }
            // The record is added before the call for the child's own parts, so that their new ids
            // are counted on from it. Below view 1200, part 1201 is stored with parent 0 and a
            // part below it with parent 1201; viewTree reads the 0 back as the root.
            _s.compViews.push_back(
                {childId, child->getComponentTypeId(), itemTypeViewId, server(child->getName()), nodeId == itemTypeViewId ? 0 : nodeId});
            storeParts(child, itemTypeViewId, childId);
        }
    }
    void forgetParts(long itemTypeViewId) {
        // Collects the names of the parts and of the view itself before the component view records
        // are erased, since the attribute rows can be found only by these names.
        std::vector<std::string> names;
        for (auto& c : _s.compViews)
            if (c.itemTypeViewId == itemTypeViewId) names.push_back(c.name);
        for (auto& v : _s.views)
            if (v.id == itemTypeViewId) names.push_back(v.name);
        std::erase_if(_s.compViews, [&](const CompView& c) { return c.itemTypeViewId == itemTypeViewId; });
        std::erase_if(_s.viewAttrs, [&](const CompAttr& a) {
            return std::find(names.begin(), names.end(), a.compType) != names.end();
        });
    }
    tqDatastore* datastore() { return _datastore; }
    DefStore& _s;
    std::function<void()> _readThrough;
};

}  // namespace

// The worker gets a copy of readThrough as it is now, so setting another one on the factory later
// does not reach a worker already made. The worker itself belongs to the caller.
PItemTypeDefImpKYT* Factory::makeItemTypes(tqDatastore* datastore, PDatastoreDefCacheKYT* cache) {
    return new ItemTypes(datastore, cache, _store, readThrough);
}

PItemTypeViewDefImpKYT* Factory::makeViews(tqDatastore* datastore, PDatastoreDefCacheKYT* cache,
                                           PItemTypeDefImpKYT* itemTypes) {
    // Views read through only when viewsReadThrough is set as well; otherwise they get an empty
    // function and answer from the store even if the item types read through. The itemTypes passed
    // in must come from makeItemTypes, because Views casts it to that class.
    return new Views(datastore, cache, itemTypes, _store,
                     viewsReadThrough ? readThrough : std::function<void()>{});
}

PLinkTypeDefImpKYT* Factory::makeLinkTypes(tqDatastore* datastore, PDatastoreDefCacheKYT* cache) {
    return new LinkTypes(datastore, cache, _store);
}
PSemanticTypeDefImpKYT* Factory::makeSemanticTypes(tqDatastore* datastore, PDatastoreDefCacheKYT* cache) {
    return new SemanticTypes(datastore, cache, _store);
}
// This worker also gets the factory itself, since it looks for the during hook at each call. A
// hook set after the worker was made therefore still takes effect, but the factory has to stay
// alive as long as the worker.
PDatastoreDefImpKYT* Factory::makeDatastoreDefs(tqDatastore* datastore, PDatastoreDefCacheKYT* cache) {
    return new DatastoreDefs(datastore, cache, _store, *this);
}
PXDOClassDefImpKYT* Factory::makeXDOClasses(tqDatastore* datastore, PDatastoreDefCacheKYT* cache,
                                            PDatastoreDefImpKYT* datastoreDefs) {
    return new XDOClasses(datastore, cache, datastoreDefs, _store);
}

std::shared_ptr<Factory> factoryOf(defstore::DefStore& store) { return std::make_shared<Factory>(store); }

}  // namespace defcatalog
