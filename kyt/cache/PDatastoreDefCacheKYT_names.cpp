// The cache's names and ids, the NLS keyword cache, name checks, events,
// and the link-type, semantic-type and XDO-classification kinds.
#include <cstring>
#include <memory>

#include "PCacheCallKYT.h"
#include "PDatastoreDefCacheKYT.h"
#include "TQComponentTypeDefKYT.h"
#include "PDatastoreDefImpKYT.h"
#include "PDefCollectionKYT.h"
#include "PDefManagementImpKYT.h"
#include "PLogManagerKYT.h"
#include "PPlainCollectionKYT.h"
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

// The four classes that share one pair of keyword maps.
const char* keywordPrefix(short keywordClass) {
    switch (keywordClass) {
        case 2: return "ITEMTYPE";
        case 3: return "COMPVIEW";
        case 5: return "COMPTYPE";
        case 18: return "ITEMVIEW";
        default: return nullptr;
    }
}

long keywordOffset(short keywordClass) {
    switch (keywordClass) {
        case 2: return 200000;
        case 3: return 300000;
        case 5: return 500000;
        default: return 1800000;
    }
}

TQString keywordKey(short keywordClass, const char* name) {
    TQString key = TQString(keywordPrefix(keywordClass)) + "." + (name ? name : "");
    key.strip();
    return key;
}

TQString stripped(const char* name) {
    TQString text(name);
    text.strip();
    return text;
}

// Frees the elements of a pair of keyword maps: names by code, codes by name.
void freeKeywordMaps(PKeyLongCollection*& byCode, PKeyStringCollection*& byName) {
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

// Elements of a plain collection (link types and the like).
template <class T, class F>
void eachPlain(tqCollection* coll, F f) {
    if (coll == nullptr) return;
    tqIterator* it = coll->createIterator();
    while (it->more()) f(static_cast<T*>(it->next()->value()));
    delete it;
}

template <class T>
void addPlain(tqCollection* coll, T* element) {
    coll->addElement(TQAny(static_cast<void*>(element)));
}

}  // namespace

// Names and ids.

TQString PDatastoreDefCacheKYT::retrieveName(short keywordClass, long id) {
    Call call(this);
    return located(__FILE__, "PDatastoreDefCacheKYT::retrieveName", __LINE__, [&]() -> TQString {
        TQString name;
        int askServer = 1;
        switch (keywordClass) {
            case 1:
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
                    std::unique_ptr<TQSemanticTypeDefKYT> s(_getSemanticTypeObject(id));
                    if (s) name = s->getName();
                }
                break;
            case 2: case 3: case 5: case 18:
                // The loaded definitions answer; a miss there asks the server.
                if (_definitionsAnswer(keywordClass)) {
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
        if (name.length() == 0 && askServer) {
            name = datastoreDefImp->retrieveName(keywordClass, id);
            if (name.length() > 0) addToKeywordCache(keywordClass, id, name);
        }
        return name;
    });
}

long PDatastoreDefCacheKYT::retrieveID(short keywordClass, const char* name) {
    Call call(this);
    _trace("+ PDatastoreDefCacheKYT::retrieveID()");
    const long id = located(__FILE__, "PDatastoreDefCacheKYT::retrieveID", __LINE__, [&]() -> long {
        long found = -1;
        switch (keywordClass) {
            case 1:
                if (attrCacheLoaded)
                    if (auto* a = static_cast<TQAttrDefKYT*>(attrsByName->elementWithKey(TQString(name))))
                        found = a->getGroupMemberId();
                break;
            case 4:
                if (_caching()) {
                    if (!linkTypeCacheLoaded) loadLinkTypeCache();
                    if (linkTypesByName != nullptr)
                        if (auto* l = static_cast<TQLinkTypeDefKYT*>(linkTypesByName->elementWithKey(TQString(name))))
                            found = l->getCode();
                }
                break;
            case 6:
                if (attrGroupCacheLoaded && _caching())
                    if (auto* g = static_cast<TQAttrGroupDefKYT*>(attrGroupsByName->elementWithKey(TQString(name))))
                        found = g->getID();
                break;
            case 14:
                if (semanticTypeCacheLoaded && _caching()) {
                    std::unique_ptr<TQSemanticTypeDefKYT> s(_getSemanticTypeObject(name));
                    if (s) found = s->getCode();
                }
                break;
            case 2: case 3: case 5: case 18:
                if (_definitionsAnswer(keywordClass)) {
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
        if (found == -1) {
            found = datastoreDefImp->retrieveID(keywordClass, name);
            if (found >= 1) addToKeywordCache(keywordClass, found, name);
        }
        return found;
    });
    _trace("- PDatastoreDefCacheKYT::retrieveID()");
    return id;
}

// The loader fills new maps; their entries join the cache's only when the
// whole class was read, and keys already present (single entries added
// while the class was not loaded) stay as they are.
void PDatastoreDefCacheKYT::_loadNLSKeywordsCache(short keywordClass) {
    _trace("+ PDatastoreDefCacheKYT::loadNLSKeywordsCache()");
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
        auto* byCode = new PKeyLongCollection(0, 1);
        auto* byName = new PKeyStringCollection(0, 1);
        try {
            datastoreDefImp->loadNLSKeywordHashTables(keywordClass, byCode, byName);
        } catch (TQException& e) {
            freeKeywordMaps(byCode, byName);
            e.addLocation(vloLocation(__FILE__, "PDatastoreDefCacheKYT::loadNLSKeywordsCache", __LINE__));
            throw;
        }
        PKeyLongCollection*& names = keywordClass == 13 ? aclNamesByCode : keywordNamesByCode;
        PKeyStringCollection*& codes = keywordClass == 13 ? aclCodesByName : keywordCodesByName;
        if (names == nullptr) names = new PKeyLongCollection(0, 1);
        if (codes == nullptr) codes = new PKeyStringCollection(0, 1);
        {
            PKeyLongCollection::Cursor c(*byCode);
            for (c.setToFirst(); c.isValid(); c.setToNext()) {
                const long key = byCode->keyAt(c);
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
        freeKeywordMaps(byCode, byName);
        *flag = 1;
    }
    _trace("- PDatastoreDefCacheKYT::loadNLSKeywordsCache()");
}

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
    if (keywordPrefix(keywordClass) != nullptr && keywordNamesByCode != nullptr && keywordCodesByName != nullptr) {
        const long key = code + keywordOffset(keywordClass);
        const TQString byName = keywordKey(keywordClass, name);
        if (keywordNamesByCode->elementWithKey(key) == nullptr && keywordCodesByName->elementWithKey(byName) == nullptr) {
            keywordNamesByCode->add(new TQString(name), key);
            keywordCodesByName->add(new long(code), byName);
        }
    } else if (keywordClass == 13 && aclNamesByCode != nullptr && aclCodesByName != nullptr) {
        const TQString text = stripped(name);
        auto* held = static_cast<TQString*>(aclNamesByCode->elementWithKey(code));
        if (held != nullptr && *held != text) {
            _trace("Deleting the existing entry in the cache for the ACL :");
            auto* oldCode = static_cast<long*>(aclCodesByName->elementWithKey(*held));
            aclCodesByName->removeElementWithKey(*held);
            aclNamesByCode->removeElementWithKey(code);
            delete oldCode;
            delete held;
            held = nullptr;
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
        default: return 0;
    }
}

TQAny PDatastoreDefCacheKYT::listNLSKeyword(short keywordClass, short request, long code, const char* name) {
    Call call(this);
    return located(__FILE__, "PDatastoreDefCacheKYT::listNLSKeyword", __LINE__, [&] {
        TQAny result;
        datastoreDefImp->listNLSKeyword(result, keywordClass, request, code, name);
        return result;
    });
}

TQString* PDatastoreDefCacheKYT::listNLSKeywordNames(short keywordClass, long& count) {
    Call call(this);
    _trace("+ PDatastoreDefCacheKYT::listNLSKeywordNames()");
    count = 0;
    TQString* names = located(__FILE__, "PDatastoreDefCacheKYT::listNLSKeywordNames", __LINE__, [&]() -> TQString* {
        TQAny result;
        datastoreDefImp->listNLSKeyword(result, keywordClass, 4, -1, "");
        if (result.isNull()) return nullptr;
        auto* vector = static_cast<PVector*>(result.value());
        const unsigned long n = vector->size();
        TQString* out = new TQString[n];
        for (unsigned long i = 0; i < n; ++i) {
            auto* text = static_cast<TQString*>((*vector)[i]);
            out[i] = *text;
            delete text;
        }
        delete vector;
        count = static_cast<long>(n);
        return out;
    });
    _trace("- PDatastoreDefCacheKYT::listNLSKeywordNames()");
    return names;
}

long PDatastoreDefCacheKYT::defineNLSKeyword(TQNLSKeywordDefKYT* keyword, short action) {
    Call call(this);
    return located(__FILE__, "PDatastoreDefCacheKYT::defineNLSKeyword", __LINE__,
                   [&] { return datastoreDefImp->defineNLSKeyword(keyword, action); });
}

TQString PDatastoreDefCacheKYT::retrieveDesc(short keywordClass, long code, const char* languageCode) {
    Call call(this);
    return located(__FILE__, "PDatastoreDefCacheKYT::retrieveDesc", __LINE__, [&]() -> TQString {
        TQAny result;
        datastoreDefImp->listNLSKeyword(result, keywordClass, 10, code, nullptr, languageCode);
        if (result.isNull()) return TQString();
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
    if (reservedWords->loaded) return;
    located(__FILE__, "PDatastoreDefCacheKYT::populateORACLEKeywords", __LINE__, [&] {
        if (reservedWords->words == nullptr) reservedWords->words = new PKeyStringCollection(0, 1);
        if (reservedWords->wordValue == nullptr) reservedWords->wordValue = new TQAny();
        for (const char* word : RESERVED_WORDS)
            if (reservedWords->words->elementWithKey(TQString(word)) == nullptr)
                reservedWords->words->add(reservedWords->wordValue, TQString(word));
        reservedWords->loaded = 1;
    });
}

int PDatastoreDefCacheKYT::isOracleKeyword(TQString name) {
    Call call(this);
    return located(__FILE__, "PDatastoreDefCacheKYT::isOracleKeyword", __LINE__, [&] {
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
    located(__FILE__, function, __LINE__, [&] {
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

void PDatastoreDefCacheKYT::defineEventType(TQEventTypeDefKYT* eventType, short action) {
    if (action == 1) addEventType(eventType);
    else if (action == 2) updateEventType(eventType);
    else delEventType(eventType);
}

void PDatastoreDefCacheKYT::writeEvent(TQEventDefKYT* event) {
    Call call(this);
    _trace("+ PDatastoreDefCacheKYT::writeEvent()");
    located(__FILE__, "PDatastoreDefCacheKYT::writeEvent", __LINE__, [&] { datastoreDefImp->writeEvent(event); });
    _trace("- PDatastoreDefCacheKYT::writeEvent()");
}

TQSequentialCollection* PDatastoreDefCacheKYT::listEventTypes() {
    Call call(this);
    return located(__FILE__, "PDatastoreDefCacheKYT::listEventTypes", __LINE__,
                   [&] { return datastoreDefImp->listEventTypes(); });
}

TQString* PDatastoreDefCacheKYT::listEventTypeNames(long& count) {
    Call call(this);
    _trace("+ PDatastoreDefCacheKYT::listEventTypeNames()");
    count = 0;
    TQString* names = located(__FILE__, "PDatastoreDefCacheKYT::listEventTypeNames", __LINE__, [&]() -> TQString* {
        TQSequentialCollection* types = listEventTypes();
        std::vector<TQString> found;
        eachPlain<TQEventTypeDefKYT>(types, [&](TQEventTypeDefKYT* t) {
            found.push_back(t->getName());
            delete t;
        });
        delete types;
        if (found.empty()) return nullptr;
        TQString* out = new TQString[found.size()];
        for (size_t i = 0; i < found.size(); ++i) out[i] = found[i];
        count = static_cast<long>(found.size());
        return out;
    });
    _trace("- PDatastoreDefCacheKYT::listEventTypeNames()");
    return names;
}

TQEventTypeDefKYT* PDatastoreDefCacheKYT::getEventType(const char* name) {
    Call call(this);
    _trace("+ PDatastoreDefCacheKYT::getEventType()");
    TQEventTypeDefKYT* found = located(__FILE__, "PDatastoreDefCacheKYT::getEventType", __LINE__,
                                       [&] { return datastoreDefImp->getEventTypeByCaller(name, 2, -1); });
    _trace("- PDatastoreDefCacheKYT::getEventType()");
    return found;
}

TQEventTypeDefKYT* PDatastoreDefCacheKYT::getEventType(long code) {
    Call call(this);
    _trace("+ PDatastoreDefCacheKYT::getEventType()");
    TQEventTypeDefKYT* found = located(__FILE__, "PDatastoreDefCacheKYT::getEventType", __LINE__,
                                       [&] { return datastoreDefImp->getEventTypeByCaller("", 3, code); });
    _trace("- PDatastoreDefCacheKYT::getEventType()");
    return found;
}

namespace {

TQSequentialCollection* eventsOf(TQAny& result) {
    if (result.isNull() || result.value() == nullptr) return new TQSequentialCollection();
    return static_cast<TQSequentialCollection*>(result.value());
}

}  // namespace

TQSequentialCollection* PDatastoreDefCacheKYT::listEvents(short maxResults) {
    Call call(this);
    _trace("+ PDatastoreDefCacheKYT::listEvents()");
    TQAny result;
    located(__FILE__, "PDatastoreDefCacheKYT::listEvents", __LINE__,
            [&] { datastoreDefImp->listEventsByCaller(result, "", 1, -1, maxResults); });
    _trace("- PDatastoreDefCacheKYT::listEvents()");
    return eventsOf(result);
}

TQSequentialCollection* PDatastoreDefCacheKYT::listEvents(const char* itemId, short maxResults) {
    Call call(this);
    TQAny result;
    located(__FILE__, "PDatastoreDefCacheKYT::listEvents", __LINE__,
            [&] { datastoreDefImp->listEventsByCaller(result, itemId, 18, 0, maxResults); });
    return eventsOf(result);
}

TQSequentialCollection* PDatastoreDefCacheKYT::retrieveEvent(long code, short maxResults) {
    Call call(this);
    TQAny result;
    located(__FILE__, "PDatastoreDefCacheKYT::retrieveEvent", __LINE__,
            [&] { datastoreDefImp->listEventsByCaller(result, "", 17, code, maxResults); });
    return eventsOf(result);
}

tqCollection* PDatastoreDefCacheKYT::listEvents(const char* name, long id, short maxResults) {
    if (name != nullptr) return listEvents(name, maxResults);
    if (id != -1) return retrieveEvent(id, maxResults);
    return listEvents(maxResults);
}

// Link types: a list that owns them, and maps by name and by code.

void PDatastoreDefCacheKYT::loadLinkTypeCache() {
    Call call(this);
    located(__FILE__, "PDatastoreDefCacheKYT::loadLinkTypeCache", __LINE__, [&] {
        if (linkTypeCacheLoaded) return;
        tqCollection* listing = linkTypeDefImp->listLinkTypes();
        if (listing == nullptr) return;
        if (linkTypeList == nullptr) linkTypeList = new PVector(10, 0);
        if (linkTypesByCode == nullptr) linkTypesByCode = new PKeyLongCollection(0, 1);
        if (linkTypesByName == nullptr) linkTypesByName = new PKeyStringCollection(0, 1);
        eachPlain<TQLinkTypeDefKYT>(listing, [&](TQLinkTypeDefKYT* l) {
            // One whose name or code is taken is dropped, not half held.
            if (linkTypesByName->elementWithKey(l->getName()) != nullptr ||
                linkTypesByCode->elementWithKey(l->getCode()) != nullptr) {
                delete l;
                return;
            }
            linkTypesByName->add(l, l->getName());
            linkTypesByCode->add(l, l->getCode());
            linkTypeList->addLast(l);
        });
        delete listing;
        linkTypeCacheLoaded = 1;
    });
}

void PDatastoreDefCacheKYT::_addToCache(TQLinkTypeDefKYT* linkType) {
    std::unique_ptr<TQLinkTypeDefKYT> held(linkType);
    if (linkTypeList == nullptr) linkTypeList = new PVector(10, 0);
    if (linkTypesByCode == nullptr) linkTypesByCode = new PKeyLongCollection(0, 1);
    if (linkTypesByName == nullptr) linkTypesByName = new PKeyStringCollection(0, 1);
    // One cached under the same code or name leaves first.
    if (auto* old = static_cast<TQLinkTypeDefKYT*>(linkTypesByCode->elementWithKey(linkType->getCode())))
        _removeFromCache(old, old->getCode());
    if (auto* old = static_cast<TQLinkTypeDefKYT*>(linkTypesByName->elementWithKey(linkType->getName())))
        _removeFromCache(old, old->getCode());
    linkTypesByName->add(linkType, linkType->getName());
    linkTypesByCode->add(linkType, linkType->getCode());
    linkTypeList->addLast(held.release());
}

void PDatastoreDefCacheKYT::_removeFromCache(TQLinkTypeDefKYT*, long code) {
    if (linkTypeList == nullptr) return;
    for (unsigned long i = linkTypeList->size(); i-- > 0;) {
        auto* held = static_cast<TQLinkTypeDefKYT*>((*linkTypeList)[i]);
        if (held->getCode() != code) continue;
        linkTypeList->remove(i);
        linkTypesByCode->removeElementWithKey(held->getCode());
        linkTypesByName->removeElementWithKey(held->getName());
        _retire(held);
        return;
    }
}

void PDatastoreDefCacheKYT::clearLinkTypeCache() {
    Call call(this);
    if (linkTypeList == nullptr) return;
    linkTypeCacheLoaded = 0;
    for (unsigned long i = linkTypeList->size(); i-- > 0;) {
        auto* held = static_cast<TQLinkTypeDefKYT*>((*linkTypeList)[i]);
        linkTypeList->remove(i);
        _retire(held);
    }
    linkTypesByCode->removeAll();
    linkTypesByName->removeAll();
}

TQLinkTypeDefKYT* PDatastoreDefCacheKYT::getLinkType(const char* name) {
    Call call(this);
    return located(__FILE__, "PDatastoreDefCacheKYT::getLinkType", __LINE__, [&]() -> TQLinkTypeDefKYT* {
        if (!_caching()) return linkTypeDefImp->getLinkType(name);
        loadLinkTypeCache();
        if (linkTypesByName != nullptr)
            if (auto* held = static_cast<TQLinkTypeDefKYT*>(linkTypesByName->elementWithKey(TQString(name))))
                return new TQLinkTypeDefKYT(*held);
        TQLinkTypeDefKYT* found = linkTypeDefImp->getLinkType(name);
        if (found != nullptr) _addToCache(new TQLinkTypeDefKYT(*found));
        return found;
    });
}

TQLinkTypeDefKYT* PDatastoreDefCacheKYT::getLinkType(long code) {
    Call call(this);
    return located(__FILE__, "PDatastoreDefCacheKYT::getLinkType", __LINE__, [&]() -> TQLinkTypeDefKYT* {
        if (!_caching()) return linkTypeDefImp->getLinkType(code);
        loadLinkTypeCache();
        if (linkTypesByCode != nullptr)
            if (auto* held = static_cast<TQLinkTypeDefKYT*>(linkTypesByCode->elementWithKey(code)))
                return new TQLinkTypeDefKYT(*held);
        TQLinkTypeDefKYT* found = linkTypeDefImp->getLinkType(code);
        if (found != nullptr) _addToCache(new TQLinkTypeDefKYT(*found));
        return found;
    });
}

tqCollection* PDatastoreDefCacheKYT::listLinkTypes() {
    Call call(this);
    return located(__FILE__, "PDatastoreDefCacheKYT::listLinkTypes", __LINE__, [&]() -> tqCollection* {
        if (!_caching()) return linkTypeDefImp->listLinkTypes();
        loadLinkTypeCache();
        if (linkTypeList == nullptr) return nullptr;
        auto* out = new TQSequentialCollection();
        for (unsigned long i = linkTypeList->size(); i-- > 0;)
            addPlain(out, new TQLinkTypeDefKYT(*static_cast<TQLinkTypeDefKYT*>((*linkTypeList)[i])));
        return out;
    });
}

TQString* PDatastoreDefCacheKYT::listLinkTypeNames(long& count) {
    count = 0;
    Call call(this);
    return located(__FILE__, "PDatastoreDefCacheKYT::listLinkTypeNames", __LINE__, [&]() -> TQString* {
        if (!_caching()) return linkTypeDefImp->listLinkTypeNames(count);
        loadLinkTypeCache();
        if (linkTypeList == nullptr || linkTypeList->size() == 0) return nullptr;
        const unsigned long n = linkTypeList->size();
        TQString* names = new TQString[n];
        for (unsigned long i = 0; i < n; ++i) names[i] = static_cast<TQLinkTypeDefKYT*>((*linkTypeList)[i])->getName();
        count = static_cast<long>(n);
        return names;
    });
}

long PDatastoreDefCacheKYT::addLinkType(TQLinkTypeDefKYT* linkType) {
    Call call(this);
    return located(__FILE__, "PDatastoreDefCacheKYT::addLinkType", __LINE__, [&] {
        const long code = linkTypeDefImp->addLinkType(linkType);
        if (linkTypeCacheLoaded)
            stepOrReset([&] { _addToCache(new TQLinkTypeDefKYT(*linkType)); }, [&] { clearLinkTypeCache(); });
        return code;
    });
}

void PDatastoreDefCacheKYT::delLinkType(TQLinkTypeDefKYT* linkType) {
    Call call(this);
    located(__FILE__, "PDatastoreDefCacheKYT::delLinkType", __LINE__, [&] {
        const long code = linkType->getCode();
        linkTypeDefImp->delLinkType(linkType);
        if (linkTypeCacheLoaded) _removeFromCache(linkType, code);
    });
}

void PDatastoreDefCacheKYT::updateLinkType(TQLinkTypeDefKYT* linkType) {
    Call call(this);
    located(__FILE__, "PDatastoreDefCacheKYT::updateLinkType", __LINE__, [&] {
        const long code = linkType->getCode();
        linkTypeDefImp->updateLinkType(linkType);
        if (!linkTypeCacheLoaded) return;
        stepOrReset(
            [&] {
                _removeFromCache(linkType, code);
                _addToCache(new TQLinkTypeDefKYT(*linkType));
            },
            [&] { clearLinkTypeCache(); });
    });
}

// Semantic types and XDO classifications: a list each, walked from its end.
// A change removes the entry of the number the definition had before the
// server call (an XDO update above 999 changes the id), else the entry of
// its name.

namespace {

template <class T, class Number>
long findFromEnd(PVector* list, Number number) {
    if (list == nullptr) return -1;
    for (unsigned long i = list->size(); i-- > 0;)
        if (number(static_cast<T*>((*list)[i]))) return static_cast<long>(i);
    return -1;
}

}  // namespace

TQSemanticTypeDefKYT* PDatastoreDefCacheKYT::_getSemanticTypeObject(long code) {
    const long i = findFromEnd<TQSemanticTypeDefKYT>(semanticTypeList, [&](auto* s) { return s->getCode() == code; });
    return i < 0 ? nullptr : new TQSemanticTypeDefKYT(*static_cast<TQSemanticTypeDefKYT*>((*semanticTypeList)[i]));
}

TQSemanticTypeDefKYT* PDatastoreDefCacheKYT::_getSemanticTypeObject(const char* name) {
    const TQString wanted(name);
    const long i = findFromEnd<TQSemanticTypeDefKYT>(semanticTypeList, [&](auto* s) { return s->getName() == wanted; });
    return i < 0 ? nullptr : new TQSemanticTypeDefKYT(*static_cast<TQSemanticTypeDefKYT*>((*semanticTypeList)[i]));
}

TQXDOClassificationDefKYT* PDatastoreDefCacheKYT::_getXDOClassObject(long id) {
    const long i = findFromEnd<TQXDOClassificationDefKYT>(xdoClassList, [&](auto* x) { return x->getId() == id; });
    return i < 0 ? nullptr : new TQXDOClassificationDefKYT(*static_cast<TQXDOClassificationDefKYT*>((*xdoClassList)[i]));
}

TQXDOClassificationDefKYT* PDatastoreDefCacheKYT::_getXDOClassObject(const char* name) {
    const TQString wanted(name);
    const long i = findFromEnd<TQXDOClassificationDefKYT>(xdoClassList, [&](auto* x) { return x->getName() == wanted; });
    return i < 0 ? nullptr : new TQXDOClassificationDefKYT(*static_cast<TQXDOClassificationDefKYT*>((*xdoClassList)[i]));
}

void PDatastoreDefCacheKYT::_addToCache(TQSemanticTypeDefKYT* semanticType) {
    std::unique_ptr<TQSemanticTypeDefKYT> held(semanticType);
    if (semanticTypeList == nullptr) semanticTypeList = new PVector(10, 0);
    semanticTypeList->addLast(held.release());
}

void PDatastoreDefCacheKYT::_removeFromCache(TQSemanticTypeDefKYT* semanticType, long code) {
    if (semanticType == nullptr || semanticTypeList == nullptr) return;
    long i = findFromEnd<TQSemanticTypeDefKYT>(semanticTypeList, [&](auto* s) { return s->getCode() == code; });
    if (i < 0) {
        const TQString name = semanticType->getName();
        i = findFromEnd<TQSemanticTypeDefKYT>(semanticTypeList,
                                              [&](auto* s) { return isSameName(s->getName(), name) == 1; });
    }
    if (i < 0) return;
    auto* held = static_cast<TQSemanticTypeDefKYT*>((*semanticTypeList)[i]);
    semanticTypeList->remove(i);
    _retire(held);
}

void PDatastoreDefCacheKYT::_addToCache(TQXDOClassificationDefKYT* xdoClass) {
    std::unique_ptr<TQXDOClassificationDefKYT> held(xdoClass);
    if (xdoClassList == nullptr) xdoClassList = new PVector(10, 0);
    xdoClassList->addLast(held.release());
}

void PDatastoreDefCacheKYT::_removeFromCache(TQXDOClassificationDefKYT* xdoClass, long id) {
    if (xdoClass == nullptr || xdoClassList == nullptr) return;
    long i = id < 0 ? -1 : findFromEnd<TQXDOClassificationDefKYT>(xdoClassList, [&](auto* x) { return x->getId() == id; });
    if (i < 0) {
        const TQString name = xdoClass->getName();
        i = findFromEnd<TQXDOClassificationDefKYT>(xdoClassList,
                                                   [&](auto* x) { return isSameName(x->getName(), name) == 1; });
    }
    if (i < 0) return;
    auto* held = static_cast<TQXDOClassificationDefKYT*>((*xdoClassList)[i]);
    xdoClassList->remove(i);
    _retire(held);
}

void PDatastoreDefCacheKYT::loadSemanticTypeCache() {
    Call call(this);
    located(__FILE__, "PDatastoreDefCacheKYT::loadSemanticTypeCache", __LINE__, [&] {
        if (semanticTypeCacheLoaded) return;
        tqCollection* listing = semanticTypeDefImp->listSemanticTypes();
        if (listing == nullptr) return;
        if (semanticTypeList == nullptr) semanticTypeList = new PVector(10, 0);
        eachPlain<TQSemanticTypeDefKYT>(listing, [&](TQSemanticTypeDefKYT* s) { semanticTypeList->addLast(s); });
        delete listing;
        semanticTypeCacheLoaded = 1;
    });
}

void PDatastoreDefCacheKYT::clearSemanticTypeCache() {
    Call call(this);
    if (semanticTypeList == nullptr) return;
    semanticTypeCacheLoaded = 0;
    for (unsigned long i = semanticTypeList->size(); i-- > 0;) {
        auto* held = static_cast<TQSemanticTypeDefKYT*>((*semanticTypeList)[i]);
        semanticTypeList->remove(i);
        _retire(held);
    }
}

TQSemanticTypeDefKYT* PDatastoreDefCacheKYT::getSemanticType(const char* name) {
    Call call(this);
    return located(__FILE__, "PDatastoreDefCacheKYT::getSemanticType", __LINE__, [&]() -> TQSemanticTypeDefKYT* {
        if (!_caching()) return semanticTypeDefImp->getSemanticType(name);
        loadSemanticTypeCache();
        if (TQSemanticTypeDefKYT* copy = _getSemanticTypeObject(name)) return copy;
        TQSemanticTypeDefKYT* found = semanticTypeDefImp->getSemanticType(name);
        if (found != nullptr) {
            // The server strips blanks: a miss may answer one held already.
            _removeFromCache(found, found->getCode());
            _addToCache(new TQSemanticTypeDefKYT(*found));
        }
        return found;
    });
}

TQSemanticTypeDefKYT* PDatastoreDefCacheKYT::getSemanticType(long code) {
    Call call(this);
    return located(__FILE__, "PDatastoreDefCacheKYT::getSemanticType", __LINE__, [&]() -> TQSemanticTypeDefKYT* {
        if (!_caching()) return semanticTypeDefImp->getSemanticType(code);
        loadSemanticTypeCache();
        if (TQSemanticTypeDefKYT* copy = _getSemanticTypeObject(code)) return copy;
        TQSemanticTypeDefKYT* found = semanticTypeDefImp->getSemanticType(code);
        if (found != nullptr) _addToCache(new TQSemanticTypeDefKYT(*found));
        return found;
    });
}

tqCollection* PDatastoreDefCacheKYT::listSemanticTypes() {
    Call call(this);
    return located(__FILE__, "PDatastoreDefCacheKYT::listSemanticTypes", __LINE__, [&]() -> tqCollection* {
        if (!_caching()) return semanticTypeDefImp->listSemanticTypes();
        loadSemanticTypeCache();
        if (semanticTypeList == nullptr) return nullptr;
        auto* out = new TQSequentialCollection();
        for (unsigned long i = semanticTypeList->size(); i-- > 0;)
            addPlain(out, new TQSemanticTypeDefKYT(*static_cast<TQSemanticTypeDefKYT*>((*semanticTypeList)[i])));
        return out;
    });
}

TQString* PDatastoreDefCacheKYT::listSemanticTypeNames(long& count) {
    count = 0;
    Call call(this);
    return located(__FILE__, "PDatastoreDefCacheKYT::listSemanticTypeNames", __LINE__, [&]() -> TQString* {
        if (!_caching()) return semanticTypeDefImp->listSemanticTypeNames(count);
        loadSemanticTypeCache();
        if (semanticTypeList == nullptr || semanticTypeList->size() == 0) return nullptr;
        const unsigned long n = semanticTypeList->size();
        TQString* names = new TQString[n];
        for (unsigned long i = 0; i < n; ++i)
            names[i] = static_cast<TQSemanticTypeDefKYT*>((*semanticTypeList)[i])->getName();
        count = static_cast<long>(n);
        return names;
    });
}

long PDatastoreDefCacheKYT::addSemanticType(TQSemanticTypeDefKYT* semanticType) {
    Call call(this);
    return located(__FILE__, "PDatastoreDefCacheKYT::addSemanticType", __LINE__, [&] {
        const long code = semanticTypeDefImp->addSemanticType(semanticType);
        if (semanticTypeCacheLoaded) _addToCache(new TQSemanticTypeDefKYT(*semanticType));
        return code;
    });
}

void PDatastoreDefCacheKYT::delSemanticType(TQSemanticTypeDefKYT* semanticType) {
    Call call(this);
    located(__FILE__, "PDatastoreDefCacheKYT::delSemanticType", __LINE__, [&] {
        const long code = semanticType->getCode();
        semanticTypeDefImp->delSemanticType(semanticType);
        if (semanticTypeCacheLoaded) _removeFromCache(semanticType, code);
    });
}

void PDatastoreDefCacheKYT::updateSemanticType(TQSemanticTypeDefKYT* semanticType) {
    Call call(this);
    located(__FILE__, "PDatastoreDefCacheKYT::updateSemanticType", __LINE__, [&] {
        const long code = semanticType->getCode();
        semanticTypeDefImp->updateSemanticType(semanticType);
        if (!semanticTypeCacheLoaded) return;
        _removeFromCache(semanticType, code);
        _addToCache(new TQSemanticTypeDefKYT(*semanticType));
    });
}

void PDatastoreDefCacheKYT::loadXDOClassCache() {
    Call call(this);
    located(__FILE__, "PDatastoreDefCacheKYT::loadXDOClassCache", __LINE__, [&] {
        if (xdoClassCacheLoaded) return;
        tqCollection* listing = xdoClassDefImp->listXDOClasses();
        if (listing == nullptr) return;
        if (xdoClassList == nullptr) xdoClassList = new PVector(10, 0);
        eachPlain<TQXDOClassificationDefKYT>(listing, [&](TQXDOClassificationDefKYT* x) { xdoClassList->addLast(x); });
        delete listing;
        xdoClassCacheLoaded = 1;
    });
}

void PDatastoreDefCacheKYT::clearXDOClassCache() {
    Call call(this);
    xdoClassCacheLoaded = 0;
    if (xdoClassList == nullptr) return;
    for (unsigned long i = xdoClassList->size(); i-- > 0;) {
        auto* held = static_cast<TQXDOClassificationDefKYT*>((*xdoClassList)[i]);
        xdoClassList->remove(i);
        _retire(held);
    }
}

TQXDOClassificationDefKYT* PDatastoreDefCacheKYT::getXDOClass(const char* name) {
    Call call(this);
    return located(__FILE__, "PDatastoreDefCacheKYT::getXDOClass", __LINE__, [&]() -> TQXDOClassificationDefKYT* {
        if (!_caching()) return xdoClassDefImp->getXDOClass(name);
        loadXDOClassCache();
        if (TQXDOClassificationDefKYT* copy = _getXDOClassObject(name)) return copy;
        TQXDOClassificationDefKYT* found = xdoClassDefImp->getXDOClass(name);
        if (found != nullptr) {
            _removeFromCache(found, found->getId());
            _addToCache(new TQXDOClassificationDefKYT(*found));
        }
        return found;
    });
}

TQXDOClassificationDefKYT* PDatastoreDefCacheKYT::getXDOClass(long id) {
    Call call(this);
    if (id < 0) return nullptr;
    return located(__FILE__, "PDatastoreDefCacheKYT::getXDOClass", __LINE__, [&]() -> TQXDOClassificationDefKYT* {
        if (!_caching()) return xdoClassDefImp->getXDOClass(id);
        loadXDOClassCache();
        if (TQXDOClassificationDefKYT* copy = _getXDOClassObject(id)) return copy;
        TQXDOClassificationDefKYT* found = xdoClassDefImp->getXDOClass(id);
        if (found != nullptr) _addToCache(new TQXDOClassificationDefKYT(*found));
        return found;
    });
}

tqCollection* PDatastoreDefCacheKYT::listXDOClasses() {
    Call call(this);
    return located(__FILE__, "PDatastoreDefCacheKYT::listXDOClasses", __LINE__, [&]() -> tqCollection* {
        if (!_caching()) return xdoClassDefImp->listXDOClasses();
        loadXDOClassCache();
        if (xdoClassList == nullptr) return nullptr;
        auto* out = new TQSequentialCollection();
        for (unsigned long i = xdoClassList->size(); i-- > 0;)
            addPlain(out, new TQXDOClassificationDefKYT(*static_cast<TQXDOClassificationDefKYT*>((*xdoClassList)[i])));
        return out;
    });
}

TQString* PDatastoreDefCacheKYT::listXDOClassNames(long& count) {
    count = 0;
    Call call(this);
    return located(__FILE__, "PDatastoreDefCacheKYT::listXDOClassNames", __LINE__, [&]() -> TQString* {
        if (!_caching()) return xdoClassDefImp->listXDOClassNames(count);
        loadXDOClassCache();
        if (xdoClassList == nullptr || xdoClassList->size() == 0) return nullptr;
        const unsigned long n = xdoClassList->size();
        TQString* names = new TQString[n];
        for (unsigned long i = 0; i < n; ++i)
            names[i] = static_cast<TQXDOClassificationDefKYT*>((*xdoClassList)[n - 1 - i])->getName();
        count = static_cast<long>(n);
        return names;
    });
}

long PDatastoreDefCacheKYT::addXDOClass(TQXDOClassificationDefKYT* xdoClass) {
    Call call(this);
    return located(__FILE__, "PDatastoreDefCacheKYT::addXDOClass", __LINE__, [&] {
        const long id = xdoClassDefImp->addXDOClass(xdoClass);
        if (xdoClassCacheLoaded) _addToCache(new TQXDOClassificationDefKYT(*xdoClass));
        return id;
    });
}

void PDatastoreDefCacheKYT::delXDOClass(TQXDOClassificationDefKYT* xdoClass) {
    Call call(this);
    located(__FILE__, "PDatastoreDefCacheKYT::delXDOClass", __LINE__, [&] {
        const long id = xdoClass->getId();
        xdoClassDefImp->delXDOClass(xdoClass);
        if (xdoClassCacheLoaded) _removeFromCache(xdoClass, id);
    });
}

void PDatastoreDefCacheKYT::updateXDOClass(TQXDOClassificationDefKYT* xdoClass) {
    Call call(this);
    located(__FILE__, "PDatastoreDefCacheKYT::updateXDOClass", __LINE__, [&] {
        const long id = xdoClass->getId();
        xdoClassDefImp->updateXDOClass(xdoClass);
        if (!xdoClassCacheLoaded) return;
        _removeFromCache(xdoClass, id);
        _addToCache(new TQXDOClassificationDefKYT(*xdoClass));
    });
}

long PDatastoreDefCacheKYT::defineLinkType(TQLinkTypeDefKYT* linkType, short action) {
    if (action == 1) return addLinkType(linkType);
    if (action == 2) updateLinkType(linkType);
    else delLinkType(linkType);
    return linkType->getCode();
}

long PDatastoreDefCacheKYT::defineSemanticType(TQSemanticTypeDefKYT* semanticType, short action) {
    if (action == 1) return addSemanticType(semanticType);
    if (action == 2) updateSemanticType(semanticType);
    else delSemanticType(semanticType);
    return semanticType->getCode();
}

long PDatastoreDefCacheKYT::defineXDOClass(TQXDOClassificationDefKYT* xdoClass, short action) {
    if (action == 1) return addXDOClass(xdoClass);
    if (action == 2) updateXDOClass(xdoClass);
    else delXDOClass(xdoClass);
    return xdoClass->getId();
}

// Item types and component types (classes 2 and 5) once loaded, views
// (classes 3 and 18) once loaded, with caching on.
int PDatastoreDefCacheKYT::_definitionsAnswer(short keywordClass) {
    const int loaded = keywordClass == 2 || keywordClass == 5 ? compTypeCacheLoaded : compTypeViewCacheLoaded;
    return loaded && _caching();
}

void* PDatastoreDefCacheKYT::_definitionMap(short keywordClass, long id) {
    PKeyLongCollection* map = keywordClass == 2   ? itemTypesById
                              : keywordClass == 3 ? compTypeViewsById
                              : keywordClass == 5 ? compTypesById
                                                  : itemTypeViewsById;
    return map != nullptr ? map->elementWithKey(id) : nullptr;
}

void* PDatastoreDefCacheKYT::_definitionMap(short keywordClass, const char* name) {
    PKeyStringCollection* map = keywordClass == 2   ? itemTypesByName
                                : keywordClass == 3 ? compTypeViewsByName
                                : keywordClass == 5 ? compTypesByName
                                                    : itemTypeViewsByName;
    return map != nullptr ? map->elementWithKey(TQString(name != nullptr ? name : "")) : nullptr;
}
