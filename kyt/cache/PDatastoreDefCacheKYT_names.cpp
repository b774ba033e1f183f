// The cache's names and ids, the NLS keyword cache, name checks and events.
#include <cstring>
#include <memory>
#include <string>

#include "PCacheCallKYT.h"
#include "PDatastoreDefCacheKYT.h"
#include "TQComponentTypeDefKYT.h"
#include "TQItemTypeDefKYT.h"
#include "PDatastoreDefImpKYT.h"
#include "PDefCollectionKYT.h"
#include "PDefManagementImpKYT.h"
#include "PKeptSlotsKYT.h"
#include "PLogManagerKYT.h"
#include "PPlainCollectionKYT.h"
#include "PRetiredDefsKYT.h"
#include "PVector.h"
#include "TQAttrDefKYT.h"
#include "TQAttrGroupDefKYT.h"
#include "TQEventDefKYT.h"
#include "TQEventTypeDefKYT.h"
#include "TQLinkTypeDefKYT.h"
#include "TQNLSKeywordDefKYT.h"
#include "TQSemanticTypeDefKYT.h"
#include "TQSequentialCollection.h"
#include "TQXDOClassificationDefKYT.h"
#include "tqIterator.h"

using PCacheCallKYT::located;
using PCacheCallKYT::stepOrReset;

namespace {

// Joins class prefix and name with a dot, so class 5 and "Part" give "COMPTYPE.Part", and a null
// name gives "COMPTYPE.". The prefix is null for classes outside keywordPrefix(), so callers test
// that first. Adding, finding and removing must all build their key here, or an entry stored under
// one spelling is missed under another.
TQString keywordKey(short keywordClass, const char* name) {
    TQString key = TQString(PDatastoreDefCacheKYT::keywordPrefix(keywordClass)) + "." + (name ? name : "");
    key.strip();
    return key;
}

// ACL names have maps of their own, so their key is the name alone, without a class prefix. Every
// look-up, add and removal by ACL name here goes through this same strip.
TQString stripped(const char* name) {
    TQString text(name);
    text.strip();
    return text;
}

// Frees the elements of a pair of keyword maps: names by code, codes by name.
void freeKeywordMaps(PKeyLongCollection*& byCode, PKeyStringCollection*& byName) {
    // The maps hold untyped pointers, so each element is cast back to the type it was created
    // with: long for codes, TQString for names. A null element, left where the loader moved an
    // entry out, is harmless to delete. The inner block ends the cursor before its collection is
    // deleted. Both pointers are set to null through the references, so a second call does
    // nothing.
    if (byName != nullptr) {
        {
            PKeyStringCollection::Cursor c(*byName);
            for (c.setToFirst(); c.isValid(); c.setToNext()) delete static_cast<long*>(c.element());
        }
        delete byName;
        byName = nullptr;
    }
    if (byCode != nullptr) {
        {
            PKeyLongCollection::Cursor c(*byCode);
            for (c.setToFirst(); c.isValid(); c.setToNext()) delete static_cast<TQString*>(c.element());
        }
        delete byCode;
        byCode = nullptr;
    }
}

// The words are held in upper case, because isOracleKeyword() raises the asked name to upper case
// before it looks. A word added here in lower case would not be found.
const char* const RESERVED_WORDS[] = {
    "ACCESS", "ADD", "ALL", "ALTER", "AND", "ANY", "AS", "ASC", "AUDIT", "BETWEEN", "BY", "CHAR", "CHECK",
    "CLUSTER", "COLUMN", "COMMENT", "COMPRESS", "CONNECT", "CREATE", "CURRENT", "DATE", "DECIMAL", "DEFAULT",
    "DELETE", "DESC", "DISTINCT", "DROP", "ELSE", "EXCLUSIVE", "EXISTS", "FILE", "FLOAT", "FOR", "FROM", "GRANT",
    "GROUP", "HAVING", "IDENTIFIED", "IMMEDIATE", "IN", "INCREMENT", "INDEX", "INITIAL", "INSERT", "INTEGER",
    "INTERSECT", "INTO", "IS", "LEVEL", "LIKE", "LOCK", "LONG", "MAXEXTENTS", "MINUS", "MLSLABEL", "MODE",
    "MODIFY", "NOAUDIT", "NOCOMPRESS", "NOT", "NOWAIT", "NULL", "NUMBER", "OF", "OFFLINE", "ON", "ONLINE",
    "OPTION", "OR", "ORDER", "PCTFREE", "PRIOR", "PRIVILEGES", "PUBLIC", "RAW", "RENAME", "RESOURCE", "REVOKE",
    "ROW", "ROWID", "ROWNUM", "ROWS", "SELECT", "SESSION", "SET", "SHARE", "SIZE", "SMALLINT", "START",
    "SUCCESSFUL", "SYNONYM", "SYSDATE", "TABLE", "THEN", "TO", "TRIGGER", "UID", "UNION", "UNIQUE", "UPDATE",
    "USER", "VALIDATE", "VALUES", "VARCHAR", "VARCHAR2", "VIEW", "WHENEVER", "WHERE", "WITH"};

}  // namespace

// A null answer also serves as the test for whether a class lives in keywordNamesByCode and
// keywordCodesByName. The four classes named here share those two maps, and the prefix keeps an
// item type and a component type of the same name apart. Class 13 gets null because it has its own
// pair.
const char* PDatastoreDefCacheKYT::keywordPrefix(short keywordClass) {
    switch (keywordClass) {
        case 2: return "ITEMTYPE";
        case 3: return "COMPVIEW";
        case 5: return "COMPTYPE";
        case 18: return "ITEMVIEW";
        default: return nullptr;
    }
}

// Keeps the codes of the four classes apart in their shared map by adding 100000 times the class:
// code 1005 is held as 201005 for class 2 and as 301005 for class 3. The default is the value for
// class 18, since callers come here only after keywordPrefix() accepted the class. A new class
// needs a case in both methods.
long PDatastoreDefCacheKYT::keywordOffset(short keywordClass) {
    switch (keywordClass) {
        case 2: return 200000;
        case 3: return 300000;
        case 5: return 500000;
        default: return 1800000;
    }
}

// Names and ids.

TQString PDatastoreDefCacheKYT::retrieveName(short keywordClass, long id) {
    // Call is taken again by methods used further down, such as isKeywordCacheLoaded() and
    // addToKeywordCache(), so it has to allow nesting on one thread.
    Call call(this);
    return located("PDatastoreDefCacheKYT::retrieveName", [&]() -> TQString {
        // An empty name means that no cache answered, and leads to the server call after the
        // switch. The cases differ in what they load: link types and keywords are read in on first
        // use, while attributes, attribute groups and semantic types are consulted only if they
        // are loaded already.
        TQString name;
        int askServer = 1;
        switch (keywordClass) {
            case 1:
                // An attribute that belongs to a group answers with its group member name; its
                // plain name is used only when that one is empty.
                if (attrCacheLoaded)
                    if (auto* a = static_cast<TQAttrDefKYT*>(attrsById->elementWithKey(id)))
                        name = a->getAttrGroupMemberName().length() > 0 ? a->getAttrGroupMemberName() : a->getName();
                break;
            case 4:
                if (_caching()) {
                    if (!linkTypeCacheLoaded) loadLinkTypeCache();
                    if (linkTypesByCode != nullptr)
                        if (auto* l = static_cast<TQLinkTypeDefKYT*>(linkTypesByCode->elementWithKey(id)))
                            name = l->getName();
                }
                break;
            case 6:
                if (attrGroupCacheLoaded && _caching())
                    if (auto* g = static_cast<TQAttrGroupDefKYT*>(attrGroupsById->elementWithKey(id))) name = g->getName();
                break;
            case 14:
                if (semanticTypeCacheLoaded && _caching()) {
                    // The look-up hands over an object that has to be freed here, unlike the other
                    // cases, whose pointers still belong to the cache's maps.
                    std::unique_ptr<TQSemanticTypeDefKYT> s(_getSemanticTypeObject(id));
                    if (s) name = s->getName();
                }
                break;
            case 2: case 3: case 5: case 18:
                // The loaded definitions answer; a miss there asks the server.
                if (_definitionsAnswer(keywordClass)) {
                    // The break below is taken on a miss too, so the keyword cache is skipped and
                    // an empty name goes straight on to the server.
                    if (auto* d = static_cast<TQComponentTypeDefKYT*>(_definitionMap(keywordClass, id))) name = d->getName();
                    break;
                }
                if (!isKeywordCacheLoaded(keywordClass)) _loadNLSKeywordsCache(keywordClass);
                name = _getKeywordName(keywordClass, id);
                break;
            case 13:
                if (!isKeywordCacheLoaded(keywordClass)) _loadNLSKeywordsCache(keywordClass);
                name = _getKeywordName(keywordClass, id);
                break;
            default:
                break;
        }
        // An ACL code the server has no name for is kept with an empty name,
        // so that each item carrying it does not ask again; a name added
        // for the code later replaces it, and a clear of the keywords drops it.
        const bool aclMissKept =
            keywordClass == 13 && aclNamesByCode != nullptr && aclNamesByCode->elementWithKey(id) != nullptr;
        if (name.length() == 0 && askServer && !aclMissKept) {
            // Only a non-empty answer goes through addToKeywordCache(), which ignores classes that
            // have no keyword maps, such as 1, 4, 6 and 14. An empty ACL answer is put into the
            // code map alone. It gets no entry by name, as several unknown codes would all need
            // the same empty key.
            name = datastoreDefImp->retrieveName(keywordClass, id);
            if (name.length() > 0) addToKeywordCache(keywordClass, id, name);
            else if (keywordClass == 13 && aclNamesByCode != nullptr) aclNamesByCode->add(new TQString(), id);
        }
        return name;
    });
}

long PDatastoreDefCacheKYT::retrieveID(short keywordClass, const char* name) {
    Call call(this);
    _trace("+ PDatastoreDefCacheKYT::retrieveID()");
    const long id = located("PDatastoreDefCacheKYT::retrieveID", [&]() -> long {
        // -1 stands for "not found in a cache" and is the one value that leads to the server.
        // Every case therefore leaves it untouched on a miss.
        long found = -1;
        switch (keywordClass) {
            case 1:
                if (attrCacheLoaded)
                    if (auto* a = static_cast<TQAttrDefKYT*>(attrsByName->elementWithKey(name)))
                        found = a->getGroupMemberId();
                // An attribute answers with its group member id, the counterpart of the group
                // member name that retrieveName() prefers.
                break;
            case 4:
                if (_caching()) {
                    if (!linkTypeCacheLoaded) loadLinkTypeCache();
                    if (linkTypesByName != nullptr)
                        if (auto* l = static_cast<TQLinkTypeDefKYT*>(linkTypesByName->elementWithKey(name)))
                            found = l->getCode();
                }
                break;
            case 6:
                if (attrGroupCacheLoaded && _caching())
                    if (auto* g = static_cast<TQAttrGroupDefKYT*>(attrGroupsByName->elementWithKey(name)))
                        found = g->getID();
                break;
            case 14:
                if (semanticTypeCacheLoaded && _caching()) {
                    // Owned here, as in retrieveName(), and freed once the code is read.
                    std::unique_ptr<TQSemanticTypeDefKYT> s(_getSemanticTypeObject(name));
                    if (s) found = s->getCode();
                }
                break;
            case 2: case 3: case 5: case 18:
                if (_definitionsAnswer(keywordClass)) {
                    // One definition class serves all four keyword classes, but each keeps its id
                    // in a different field. Reading the wrong getter would return an id of another
                    // kind, so a new class needs its own branch here.
                    if (auto* d = static_cast<TQComponentTypeDefKYT*>(_definitionMap(keywordClass, name)))
                        found = keywordClass == 2   ? d->getItemTypeId()
                                : keywordClass == 3 ? d->getComponentViewId()
                                : keywordClass == 5 ? d->getComponentTypeId()
                                                    : d->getIntId();
                    break;
                }
                if (!isKeywordCacheLoaded(keywordClass)) _loadNLSKeywordsCache(keywordClass);
                found = _getKeywordCode(keywordClass, name);
                break;
            case 13:
                if (!isKeywordCacheLoaded(keywordClass)) _loadNLSKeywordsCache(keywordClass);
                found = _getKeywordCode(keywordClass, name);
                break;
            default:
                break;
        }
        // An id of 1 or more is remembered for the next call. Anything lower is returned as it
        // came and not kept, so an unknown name asks the server each time, unlike an unknown ACL
        // code in retrieveName().
        if (found == -1) {
            found = datastoreDefImp->retrieveID(keywordClass, name);
            if (found >= 1) addToKeywordCache(keywordClass, found, name);
        }
        return found;
    });
    _trace("- PDatastoreDefCacheKYT::retrieveID()");
    return id;
}

namespace {

// The item types a thread last found here by name, with what the look-up
// answered: an add asks for its document's and its part's type by name
// several times, and each time the name was looked for in the cache's tree
// again. Kept by the rule of the connector's other definition memos: only
// while no definition has left a cache since they were found
// (PRetiredDefsKYT::departures(), read under the cache's lock, which every
// retirement and clear of this cache holds), so that each is still what the
// look-up would answer; only a type found with its held item type is kept,
// used behind the same lock and checks as the look-up, and its id is read
// from it again at each use. A few a thread, the oldest giving way.
struct FoundByName {
    // Compared by address only. It tells apart several caches used by one thread, where the same
    // name may stand for different types.
    const PDatastoreDefCacheKYT* cache = nullptr;
    unsigned long departures = 0;
    std::string name;
    // Null marks a slot as empty or given up. The slot owns neither this pointer nor the held one;
    // both belong to the cache's maps.
    TQComponentTypeDefKYT* type = nullptr;
    // The id as it was when the slot was filled. It is compared with the type's present id before
    // the slot is used.
    long id = 0;
    TQItemTypeDefKYT* held = nullptr;
};

struct FoundByNames : KeptSlotsKYT<FoundByNames, FoundByName, 4> {};

}  // namespace

// Quick form of retrieveID() for class 2 that also gives out the cached item type. It never asks
// the server: -1 means only that the loaded definitions gave no answer here, not that the name is
// unknown. An id of 1 or more may come with held still null, when the item types are not loaded or
// lack that id, so callers must test both.
long PDatastoreDefCacheKYT::heldItemTypeId(const char* name, TQItemTypeDefKYT*& held) {
    held = nullptr;
    if (name == nullptr || *name == '\0') return -1;
    Call call(this);
    // The long way traces its steps.
    if (isTraceOn()) return -1;
    return located("PDatastoreDefCacheKYT::retrieveID", [&]() -> long {
        // Without loaded definitions there is nothing to point to, and a slot may not be used
        // either, so this test comes before the search of the slots.
        if (!_definitionsAnswer(2)) return -1;
        FoundByNames& found = FoundByNames::ofThread();
        const unsigned long now = PRetiredDefsKYT::departures();
        for (FoundByName& slot : found.slots) {
            // All four conditions must hold. A changed departures count rules out every older slot
            // at once, and this test comes before the type is dereferenced below, as the
            // definition might be gone by then.
            if (slot.type == nullptr || slot.cache != this || slot.departures != now || slot.name != name) continue;
            // A type changed in place since answers no longer as kept.
            if (slot.type->getItemTypeId() != slot.id) {
                // The slot is emptied and the search ends, so the name is looked up afresh below
                // and may be kept again with its new id.
                slot.type = nullptr;
                break;
            }
            held = slot.held;
            return slot.id;
        }
        auto* type = static_cast<TQComponentTypeDefKYT*>(_definitionMap(2, name));
        const long id = type != nullptr ? type->getItemTypeId() : -1;
        if (id < 1) return -1;
        if (itemTypeCacheLoaded && itemTypesById != nullptr)
            held = static_cast<TQItemTypeDefKYT*>(itemTypesById->elementWithKey(id));
        // A type without its held item type is answered but not kept. Otherwise later calls would
        // go on returning null for held, even after the item types were loaded.
        if (held != nullptr) {
            FoundByName& slot = *found.roomOrNext(nullptr);
            slot.cache = this;
            slot.departures = now;
            slot.name = name;
            slot.type = type;
            slot.id = id;
            slot.held = held;
        }
        return id;
    });
}

// The loader fills new maps; their entries join the cache's only when the
// whole class was read, and keys already present (single entries added
// while the class was not loaded) stay as they are.
void PDatastoreDefCacheKYT::_loadNLSKeywordsCache(short keywordClass) {
    _trace("+ PDatastoreDefCacheKYT::loadNLSKeywordsCache()");
    // Points to the loaded flag of the class. It stays null for a class without keywords, and the
    // method then does nothing. It also does nothing when the flag is already set, so calling it
    // again costs no server call.
    int* flag = nullptr;
    switch (keywordClass) {
        case 2: flag = &itemTypeKeywordsLoaded; break;
        case 3: flag = &compTypeViewKeywordsLoaded; break;
        case 5: flag = &compTypeKeywordsLoaded; break;
        case 18: flag = &itemTypeViewKeywordsLoaded; break;
        case 13: flag = &aclKeywordsLoaded; break;
        default: break;
    }
    if (flag != nullptr && !*flag) {
        // Loading into separate maps keeps a half-read class out of the cache. The keys are later
        // copied over unchanged, so the loader has to fill them in the form the look-ups use: for
        // class 2, code 1005 under 201005 and names under "ITEMTYPE." plus the name.
        auto* byCode = new PKeyLongCollection(0, 1);
        auto* byName = new PKeyStringCollection(0, 1);
        try {
            datastoreDefImp->loadNLSKeywordHashTables(keywordClass, byCode, byName);
        } catch (TQException& e) {
            // Whatever was read so far is freed and the flag stays 0, so the next look-up tries
            // the whole load again.
            freeKeywordMaps(byCode, byName);
            e.addLocation(vloLocation("PDatastoreDefCacheKYT::loadNLSKeywordsCache"));
            throw;
        }
        // References to the member pointers, so that the maps created below are stored in the
        // cache itself. Both maps of a pair are created together here and freed together in
        // clearNLSKeywordsCache(), which other methods rely on when they test only one of them.
        PKeyLongCollection*& names = keywordClass == 13 ? aclNamesByCode : keywordNamesByCode;
        PKeyStringCollection*& codes = keywordClass == 13 ? aclCodesByName : keywordCodesByName;
        if (names == nullptr) names = new PKeyLongCollection(0, 1);
        if (codes == nullptr) codes = new PKeyStringCollection(0, 1);
        {
            PKeyLongCollection::Cursor c(*byCode);
            for (c.setToFirst(); c.isValid(); c.setToNext()) {
                const long key = byCode->keyAt(c);
                // Moves the element rather than copying it. Once the cache's map holds the
                // pointer, the slot in the temporary map is set to null; without that,
                // freeKeywordMaps() below would delete an element the cache still uses.
                if (names->elementWithKey(key) == nullptr) {
                    names->add(c.element(), key);
                    byCode->updateAt(c, nullptr);
                }
            }
        }
        {
            PKeyStringCollection::Cursor c(*byName);
            for (c.setToFirst(); c.isValid(); c.setToNext()) {
                const TQString key = byName->keyAt(c);
                if (codes->elementWithKey(key) == nullptr) {
                    codes->add(c.element(), key);
                    byName->updateAt(c, nullptr);
                }
            }
        }
        // Frees the temporary maps and the elements that were not moved because their key was
        // already present. The flag is set only after this, when both maps have been merged.
        freeKeywordMaps(byCode, byName);
        *flag = 1;
    }
    _trace("- PDatastoreDefCacheKYT::loadNLSKeywordsCache()");
}

// Reads the maps without loading them, so callers load the class first. -1 covers a missing map,
// an unknown name and a class without keywords alike.
long PDatastoreDefCacheKYT::_getKeywordCode(short keywordClass, const char* name) {
    if (keywordPrefix(keywordClass) != nullptr) {
        if (keywordCodesByName == nullptr) return -1;
        auto* code = static_cast<long*>(keywordCodesByName->elementWithKey(keywordKey(keywordClass, name)));
        return code ? *code : -1;
    }
    if (keywordClass == 13 && aclCodesByName != nullptr) {
        auto* code = static_cast<long*>(aclCodesByName->elementWithKey(stripped(name)));
        return code ? *code : -1;
    }
    return -1;
}

// Adds the class offset before looking, so callers pass the plain code. The empty answer is
// ambiguous for class 13: it may mean no entry, or an entry kept with an empty name.
// retrieveName() looks into the map itself to tell these apart.
TQString PDatastoreDefCacheKYT::_getKeywordName(short keywordClass, long code) {
    if (keywordPrefix(keywordClass) != nullptr) {
        if (keywordNamesByCode == nullptr) return TQString();
        auto* name = static_cast<TQString*>(keywordNamesByCode->elementWithKey(code + keywordOffset(keywordClass)));
        return name ? *name : TQString();
    }
    if (keywordClass == 13 && aclNamesByCode != nullptr) {
        auto* name = static_cast<TQString*>(aclNamesByCode->elementWithKey(code));
        return name ? *name : TQString();
    }
    return TQString();
}

void PDatastoreDefCacheKYT::addToKeywordCache(short keywordClass, long code, const char* name) {
    Call call(this);
    _trace("+ PDatastoreDefCacheKYT::addToKeywordCache()");
    // Maps are not created here, so an add before the first load, or after a clear, changes
    // nothing. As four classes share the maps, an item type can be added once any of the four is
    // loaded; the merge in _loadNLSKeywordsCache() allows for such early entries.
    if (keywordPrefix(keywordClass) != nullptr && keywordNamesByCode != nullptr && keywordCodesByName != nullptr) {
        const long key = code + keywordOffset(keywordClass);
        const TQString byName = keywordKey(keywordClass, name);
        // Both keys must be free. If either the code or the name is taken, neither map is changed,
        // so the two never gain only half of an entry.
        if (keywordNamesByCode->elementWithKey(key) == nullptr && keywordCodesByName->elementWithKey(byName) == nullptr) {
            keywordNamesByCode->add(new TQString(name), key);
            keywordCodesByName->add(new long(code), byName);
        }
    } else if (keywordClass == 13 && aclNamesByCode != nullptr && aclCodesByName != nullptr) {
        const TQString text = stripped(name);
        auto* held = static_cast<TQString*>(aclNamesByCode->elementWithKey(code));
        // An ACL, unlike the other classes, can be renamed in place: with code 7 held as "Old",
        // adding 7 as "New" drops both old entries and stores the new pair. A code kept with an
        // empty name also comes this way, as "" differs from the real name. The same name again
        // changes nothing.
        if (held != nullptr && *held != text) {
            _trace("Deleting the existing entry in the cache for the ACL :");
            // The code element is fetched before its entry is removed, as its pointer would be
            // lost afterwards. The held name is the key for that removal, so it is deleted last.
            auto* oldCode = static_cast<long*>(aclCodesByName->elementWithKey(*held));
            aclCodesByName->removeElementWithKey(*held);
            aclNamesByCode->removeElementWithKey(code);
            delete oldCode;
            delete held;
            held = nullptr;
            // If the new name already belongs to another code, that entry stays and this code is
            // left without one.
            if (aclCodesByName->elementWithKey(text) == nullptr) {
                aclNamesByCode->add(new TQString(text), code);
                aclCodesByName->add(new long(code), text);
            }
            _trace("Updated the existing entry in the cache for the ACL :");
        } else if (held == nullptr && aclCodesByName->elementWithKey(text) == nullptr) {
            aclNamesByCode->add(new TQString(text), code);
            aclCodesByName->add(new long(code), text);
        }
    }
    _trace("- PDatastoreDefCacheKYT::addToKeywordCache()");
}

// The entry is found by its code, but the other map is cleared by the name passed in, so the
// caller must give the name the code is stored under. An unknown code leaves both maps as they
// are.
void PDatastoreDefCacheKYT::removeFromKeywordCache(short keywordClass, long code, const char* name) {
    Call call(this);
    _trace("+ PDatastoreDefCacheKYT::removeFromKeywordCache()");
    if (keywordPrefix(keywordClass) != nullptr && keywordNamesByCode != nullptr) {
        const long key = code + keywordOffset(keywordClass);
        if (auto* held = static_cast<TQString*>(keywordNamesByCode->elementWithKey(key))) {
            const TQString byName = keywordKey(keywordClass, name);
            auto* codeElement = static_cast<long*>(keywordCodesByName->elementWithKey(byName));
            keywordCodesByName->removeElementWithKey(byName);
            keywordNamesByCode->removeElementWithKey(key);
            // Removing a key does not free its element, so both are deleted here, after neither
            // map refers to them any more.
            delete codeElement;
            delete held;
        }
    } else if (keywordClass == 13 && aclNamesByCode != nullptr) {
        if (auto* held = static_cast<TQString*>(aclNamesByCode->elementWithKey(code))) {
            const TQString text = stripped(name);
            auto* codeElement = static_cast<long*>(aclCodesByName->elementWithKey(text));
            aclCodesByName->removeElementWithKey(text);
            aclNamesByCode->removeElementWithKey(code);
            delete codeElement;
            delete held;
        }
    }
    _trace("- PDatastoreDefCacheKYT::removeFromKeywordCache()");
}

void PDatastoreDefCacheKYT::clearNLSKeywordsCache() {
    Call call(this);
    _trace("+ PDatastoreDefCacheKYT::clearNLSKeywordsCache()");
    freeKeywordMaps(keywordNamesByCode, keywordCodesByName);
    freeKeywordMaps(aclNamesByCode, aclCodesByName);
    // The flags must fall together with the maps. A flag left at 1 would stop
    // _loadNLSKeywordsCache() from reading the class again, and with no maps each look-up would
    // end at the server. All four classes of the shared pair are reset, as freeing it empties them
    // all.
    aclKeywordsLoaded = itemTypeKeywordsLoaded = compTypeKeywordsLoaded = 0;
    itemTypeViewKeywordsLoaded = compTypeViewKeywordsLoaded = 0;
    _trace("- PDatastoreDefCacheKYT::clearNLSKeywordsCache()");
}

int PDatastoreDefCacheKYT::isACLKeywordsLoaded() {
    Call call(this);
    return aclKeywordsLoaded;
}
int PDatastoreDefCacheKYT::isItemTypeKeywordsLoaded() {
    Call call(this);
    return itemTypeKeywordsLoaded;
}
int PDatastoreDefCacheKYT::isCompTypeKeywordsLoaded() {
    Call call(this);
    return compTypeKeywordsLoaded;
}
int PDatastoreDefCacheKYT::isItemTypeViewKeywordsLoaded() {
    Call call(this);
    return itemTypeViewKeywordsLoaded;
}
int PDatastoreDefCacheKYT::isCompTypeViewKeywordsLoaded() {
    Call call(this);
    return compTypeViewKeywordsLoaded;
}

int PDatastoreDefCacheKYT::isKeywordCacheLoaded(short keywordClass) {
    Call call(this);
    switch (keywordClass) {
        case 13: return aclKeywordsLoaded;
        case 2: return itemTypeKeywordsLoaded;
        case 5: return compTypeKeywordsLoaded;
        case 3: return compTypeViewKeywordsLoaded;
        case 18: return itemTypeViewKeywordsLoaded;
        // Classes without keyword maps always read as not loaded; asking to load them is harmless,
        // as the loader has no flag for them.
        default: return 0;
    }
}

// Goes to the server on every call and neither reads nor fills the keyword maps.
TQAny PDatastoreDefCacheKYT::listNLSKeyword(short keywordClass, short request, long code, const char* name) {
    Call call(this);
    return located("PDatastoreDefCacheKYT::listNLSKeyword", [&] {
        TQAny result;
        datastoreDefImp->listNLSKeyword(result, keywordClass, request, code, name);
        return result;
    });
}

TQString* PDatastoreDefCacheKYT::listNLSKeywordNames(short keywordClass, long& count) {
    Call call(this);
    _trace("+ PDatastoreDefCacheKYT::listNLSKeywordNames()");
    // Set before the server is asked, so that a null result comes with a count of 0.
    count = 0;
    TQString* names = located("PDatastoreDefCacheKYT::listNLSKeywordNames", [&]() -> TQString* {
        TQAny result;
        datastoreDefImp->listNLSKeyword(result, keywordClass, 4, -1, "");
        if (result.isNull()) return nullptr;
        return PDefCollectionKYT::takeTexts(static_cast<PVector*>(result.value()), count);
    });
    _trace("- PDatastoreDefCacheKYT::listNLSKeywordNames()");
    return names;
}

// Passes the change to the server and leaves the keyword maps alone. A caller that wants the maps
// to follow has to use addToKeywordCache() or removeFromKeywordCache() as well.
long PDatastoreDefCacheKYT::defineNLSKeyword(TQNLSKeywordDefKYT* keyword, short action) {
    Call call(this);
    return located("PDatastoreDefCacheKYT::defineNLSKeyword", [&] { return datastoreDefImp->defineNLSKeyword(keyword, action); });
}

TQString PDatastoreDefCacheKYT::retrieveDesc(short keywordClass, long code, const char* languageCode) {
    Call call(this);
    return located("PDatastoreDefCacheKYT::retrieveDesc", [&]() -> TQString {
        TQAny result;
        datastoreDefImp->listNLSKeyword(result, keywordClass, 10, code, nullptr, languageCode);
        if (result.isNull()) return TQString();
        // The object inside the result is taken over and freed here, after its description is
        // copied into the return value. Both an empty result and a null object give an empty text.
        std::unique_ptr<TQNLSKeywordDefKYT> keyword(static_cast<TQNLSKeywordDefKYT*>(result.value()));
        return keyword ? keyword->getDescription() : TQString();
    });
}

// Name checks.

int PDatastoreDefCacheKYT::isValidName(const char* name) {
    Call call(this);
    _trace("+ PDatastoreDefCacheKYT::isValidName()");
    const size_t length = name ? std::strlen(name) : 0;
    int code = length == 0 ? 1 : 0;
    for (size_t i = 0; code == 0 && i < length; ++i) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        const int letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        const int digit = c >= '0' && c <= '9';
        if (!letter && !digit && c != '_') code = 1;
        else if (i == 0 && (digit || c == '_')) code = 3;
    }
    if (code == 0 && length > 15) code = 2;
    _trace("- PDatastoreDefCacheKYT::isValidName()");
    return code;
}

void PDatastoreDefCacheKYT::_populateORACLEKeywords() {
    // The list is filled once, on first use. The flag is set last, and words already present are
    // skipped, so a fill broken off by an exception can simply be run again.
    if (reservedWords->loaded) return;
    located("PDatastoreDefCacheKYT::populateORACLEKeywords", [&] {
        if (reservedWords->words == nullptr) reservedWords->words = new PKeyStringCollection(0, 1);
        // One value object serves all words, since only the presence of a key matters. It must be
        // freed once and not per entry, as every entry points to it.
        if (reservedWords->wordValue == nullptr) reservedWords->wordValue = new TQAny();
        for (const char* word : RESERVED_WORDS)
            if (reservedWords->words->elementWithKey(word) == nullptr)
                reservedWords->words->add(reservedWords->wordValue, TQString(word));
        reservedWords->loaded = 1;
    });
}

int PDatastoreDefCacheKYT::isOracleKeyword(TQString name) {
    Call call(this);
    return located("PDatastoreDefCacheKYT::isOracleKeyword", [&] {
        // Has to come first, as the word map may not exist before it. The name is a copy, so
        // raising it to upper case does not touch the caller's text: "select" is found as "SELECT"
        // and gives 1.
        _populateORACLEKeywords();
        name.upperCase();
        return reservedWords->words->elementWithKey(name) != nullptr ? 1 : 0;
    });
}

// Events, never cached.

void PDatastoreDefCacheKYT::_defineEventType(TQEventTypeDefKYT* eventType, short action, const char* function) {
    Call call(this);
    std::string entry = std::string("+ ") + function + "()";
    _trace(entry.c_str());
    located(function, [&] {
        // Freed on every path, the failing server call's included.
        auto keyword = std::make_unique<TQNLSKeywordDefKYT>(_datastore);
        if (action != 1) keyword->setCode(eventType->getCode());
        keyword->setName(eventType->getName());
        keyword->setDescription(eventType->getDescription());
        keyword->setLanguageCode(eventType->getLanguageCode());
        keyword->setClass(16);
        const long code = datastoreDefImp->defineNLSKeyword(keyword.get(), action);
        if (action == 1) eventType->setCode(code);
    });
    // Turns the entry line into the exit line by changing its first character, "+ name()" to "-
    // name()". An exception skips it.
    entry[0] = '-';
    _trace(entry.c_str());
}

void PDatastoreDefCacheKYT::addEventType(TQEventTypeDefKYT* eventType) {
    _defineEventType(eventType, 1, "PDatastoreDefCacheKYT::addEventType");
}
void PDatastoreDefCacheKYT::updateEventType(TQEventTypeDefKYT* eventType) {
    _defineEventType(eventType, 2, "PDatastoreDefCacheKYT::updateEventType");
}
void PDatastoreDefCacheKYT::delEventType(TQEventTypeDefKYT* eventType) {
    _defineEventType(eventType, 3, "PDatastoreDefCacheKYT::delEventType");
}

// Every action other than 1 and 2 ends in a delete, so only 3 should be passed for the rest.
void PDatastoreDefCacheKYT::defineEventType(TQEventTypeDefKYT* eventType, short action) {
    if (action == 1) addEventType(eventType);
    else if (action == 2) updateEventType(eventType);
    else delEventType(eventType);
}

void PDatastoreDefCacheKYT::writeEvent(TQEventDefKYT* event) {
    Call call(this);
    _trace("+ PDatastoreDefCacheKYT::writeEvent()");
    located("PDatastoreDefCacheKYT::writeEvent", [&] { datastoreDefImp->writeEvent(event); });
    _trace("- PDatastoreDefCacheKYT::writeEvent()");
}

TQSequentialCollection* PDatastoreDefCacheKYT::listEventTypes() {
    Call call(this);
    return located("PDatastoreDefCacheKYT::listEventTypes", [&] { return datastoreDefImp->listEventTypes(); });
}

TQString* PDatastoreDefCacheKYT::listEventTypeNames(long& count) {
    Call call(this);
    _trace("+ PDatastoreDefCacheKYT::listEventTypeNames()");
    count = 0;
    TQString* names = located("PDatastoreDefCacheKYT::listEventTypeNames", [&]() -> TQString* {
        TQSequentialCollection* types = listEventTypes();
        std::vector<TQString> found;
        // Each name is copied before its event type is deleted. The collection goes last, once its
        // elements are freed, and the array for the caller is built from the copies.
        PPlainCollectionKYT::forEach<TQEventTypeDefKYT>(types, [&](TQEventTypeDefKYT* t) {
            found.push_back(t->getName());
            delete t;
        });
        delete types;
        return PCacheCallKYT::nameArray(found, count);
    });
    _trace("- PDatastoreDefCacheKYT::listEventTypeNames()");
    return names;
}

TQEventTypeDefKYT* PDatastoreDefCacheKYT::getEventType(const char* name) {
    Call call(this);
    _trace("+ PDatastoreDefCacheKYT::getEventType()");
    TQEventTypeDefKYT* found = located("PDatastoreDefCacheKYT::getEventType", [&] { return datastoreDefImp->getEventTypeByCaller(name, 2, -1); });
    _trace("- PDatastoreDefCacheKYT::getEventType()");
    return found;
}

// Uses the same server call as the look-up by name, with 3 in place of 2 and an empty name where
// the other passes -1 as the code.
TQEventTypeDefKYT* PDatastoreDefCacheKYT::getEventType(long code) {
    Call call(this);
    _trace("+ PDatastoreDefCacheKYT::getEventType()");
    TQEventTypeDefKYT* found = located("PDatastoreDefCacheKYT::getEventType", [&] { return datastoreDefImp->getEventTypeByCaller("", 3, code); });
    _trace("- PDatastoreDefCacheKYT::getEventType()");
    return found;
}

namespace {

// Turns a missing result into a new, empty collection, so the listing methods do not return null
// and their callers can loop without a test.
TQSequentialCollection* eventsOf(TQAny& result) {
    if (result.isNull() || result.value() == nullptr) return new TQSequentialCollection();
    return static_cast<TQSequentialCollection*>(result.value());
}

}  // namespace

TQSequentialCollection* PDatastoreDefCacheKYT::listEvents(short maxResults) {
    Call call(this);
    _trace("+ PDatastoreDefCacheKYT::listEvents()");
    TQAny result;
    located("PDatastoreDefCacheKYT::listEvents", [&] { datastoreDefImp->listEventsByCaller(result, "", 1, -1, maxResults); });
    _trace("- PDatastoreDefCacheKYT::listEvents()");
    return eventsOf(result);
}

TQSequentialCollection* PDatastoreDefCacheKYT::listEvents(const char* itemId, short maxResults) {
    Call call(this);
    TQAny result;
    located("PDatastoreDefCacheKYT::listEvents", [&] { datastoreDefImp->listEventsByCaller(result, itemId, 18, 0, maxResults); });
    return eventsOf(result);
}

// The three listings differ only in what they hand to listEventsByCaller(): 1 with neither item
// nor code, 18 with an item id, and 17 with a code.
TQSequentialCollection* PDatastoreDefCacheKYT::retrieveEvent(long code, short maxResults) {
    Call call(this);
    TQAny result;
    located("PDatastoreDefCacheKYT::retrieveEvent", [&] { datastoreDefImp->listEventsByCaller(result, "", 17, code, maxResults); });
    return eventsOf(result);
}

tqCollection* PDatastoreDefCacheKYT::listEvents(const char* name, long id, short maxResults) {
    // The name wins over the id: with both given, the id is ignored. An empty but non-null name
    // still counts as given and is passed on as the item id. An id of -1 means none, and with
    // neither the general listing runs.
    if (name != nullptr) return listEvents(name, maxResults);
    if (id != -1) return retrieveEvent(id, maxResults);
    return listEvents(maxResults);
}
