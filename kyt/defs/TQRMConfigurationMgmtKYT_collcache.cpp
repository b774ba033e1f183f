// The storage-collection cache: lists of owned copies by name, and
// an index from "code:manager code" to the name. Every operation holds the
// object's mutex; answers are new copies.
#include <charconv>
#include <memory>
#include <string>

#include "PLogManagerKYT.h"
#include "TQAdminDomainDefKYT.h"
#include "TQRMConfigurationMgmtKYT.h"
#include "TQSMSCollectionDefKYT.h"
#include "TQSequentialCollection.h"
#include "tqIterator.h"

namespace {

using Lock = std::lock_guard<os::RecursiveLock>;

// Names are matched exactly, as the server's listing by name does.
std::string nameKey(const char* name) { return name != nullptr ? name : ""; }

// "code:manager code", both in decimal. Made in place: every part stored
// or read looks its collection's name up under one.
std::string codeKey(short smsCode, short rmCode) {
    // A short takes at most six characters: each code has seven places.
    char key[16];
    // Codes 1 and 23 give "1:23" and codes 12 and 3 give "12:3"; without the colon both would read
    // "123" and share one index entry. The longest key, "-32768:-32768", has 13 characters, so the
    // buffer suffices and the error result of to_chars needs no check.
    char* end = std::to_chars(key, key + 7, smsCode).ptr;
    *end++ = ':';
    end = std::to_chars(end, end + 7, rmCode).ptr;
    // to_chars writes no terminator, so the length has to be given.
    return std::string(key, static_cast<size_t>(end - key));
}

std::string codeKey(TQSMSCollectionDefKYT* c) { return codeKey(c->getSMSCollectionCode(), c->getRMCode()); }

// The element is a new copy behind an untyped pointer. Whoever takes the listing must cast it back
// to exactly this type and delete it, as takeListing does.
void append(tqCollection* out, TQSMSCollectionDefKYT* c) {
    TQAny element(static_cast<void*>(new TQSMSCollectionDefKYT(*c)));
    out->addElement(element);
}

}  // namespace

// Two definitions are the same when both codes and the name agree; other fields are not compared.
// Callers already hold the mutex, which works because the lock is recursive.
bool TQRMConfigurationMgmtKYT::_isSMSCollectionInList(const CollectionList& list, TQSMSCollectionDefKYT* c) {
    Lock lock(_mutex);
    const std::string name = static_cast<const char*>(c->getName());
    for (const auto& held : list)
        if (held->getRMCode() == c->getRMCode() && held->getSMSCollectionCode() == c->getSMSCollectionCode() &&
            name == static_cast<const char*>(held->getName()))
            return true;
    return false;
}

// Merges a listing of mixed names: definitions are added and none is dropped, so listing twice
// makes no duplicates. The listing's elements stay with its owner, since copies are stored.
void TQRMConfigurationMgmtKYT::_cacheListedSMSCollections(tqCollection* listing) {
    Lock lock(_mutex);
    if (listing == nullptr) return;
    std::unique_ptr<tqIterator> it(listing->createIterator());
    while (it->more()) {
        auto* c = static_cast<TQSMSCollectionDefKYT*>(it->next()->value());
        const std::string name = nameKey(c->getName());
        // A new name starts an empty list here, and the next step fills it at once, so no empty
        // list stays behind.
        CollectionList& list = _collLists[name];
        if (!_isSMSCollectionInList(list, c)) list.emplace_back(new TQSMSCollectionDefKYT(*c));
        _collIndex.emplace(codeKey(c), name);
    }
}

void TQRMConfigurationMgmtKYT::_cacheSMSCollection(const char* name, TQSMSCollectionDefKYT* c) {
    Lock lock(_mutex);
    const std::string key = nameKey(name);
    CollectionList& list = _collLists[key];
    if (!_isSMSCollectionInList(list, c)) list.emplace_back(new TQSMSCollectionDefKYT(*c));
    // Assignment moves codes that were indexed under another name to this one, where the emplace
    // of a merged listing keeps the entry it finds.
    _collIndex[codeKey(c)] = key;
}

void TQRMConfigurationMgmtKYT::_cacheSMSCollections(const char* name, tqCollection* listing) {
    Lock lock(_mutex);
    if (listing == nullptr) return;
    const std::string key = nameKey(name);
    auto held = _collLists.find(key);
    // Sizes are compared, not contents: with two held and two listed the cached copies stay as
    // they are.
    if (held != _collLists.end() && held->second.size() == static_cast<size_t>(listing->cardinality())) return;
    // The new list is built aside, so the old one stays in place until every copy has been made.
    CollectionList fresh;
    std::unique_ptr<tqIterator> it(listing->createIterator());
    while (it->more()) {
        auto* c = static_cast<TQSMSCollectionDefKYT*>(it->next()->value());
        fresh.emplace_back(new TQSMSCollectionDefKYT(*c));
        _collIndex[codeKey(c)] = key;
    }
    // An empty answer removes the name, so a later lookup gives null rather than an empty list.
    if (fresh.empty()) _collLists.erase(key);
    else _collLists[key] = std::move(fresh);
}

// Gives a pointer into the cache, not a copy. The lock taken here ends with the return, so the
// caller must hold the mutex itself for as long as it uses the list, and must not drop the name
// meanwhile.
TQRMConfigurationMgmtKYT::CollectionList* TQRMConfigurationMgmtKYT::_getCachedSMSCollections(const char* name) {
    Lock lock(_mutex);
    auto held = _collLists.find(nameKey(name));
    return held != _collLists.end() ? &held->second : nullptr;
}

// The caller holds the mutex; the index names the list by its own key.
TQSMSCollectionDefKYT* TQRMConfigurationMgmtKYT::_findCachedSMSCollectionById(short smsCode, short rmCode) {
    // Codes 5 and 2 are looked up as "5:2", which gives a name, whose list is then searched.
    auto indexed = _collIndex.find(codeKey(smsCode, rmCode));
    if (indexed == _collIndex.end()) return nullptr;
    auto listed = _collLists.find(indexed->second);
    if (listed == _collLists.end()) return nullptr;
    // The index leads to a list, not to an element. Comparing the codes again picks the right
    // manager's definition and gives null when the list no longer holds it.
    for (const auto& c : listed->second)
        if (c->getSMSCollectionCode() == smsCode && c->getRMCode() == rmCode) return c.get();
    return nullptr;
}

TQSMSCollectionDefKYT* TQRMConfigurationMgmtKYT::_getCachedSMSCollectionById(short smsCode, short rmCode) {
    Lock lock(_mutex);
    TQSMSCollectionDefKYT* held = _findCachedSMSCollectionById(smsCode, rmCode);
    // The caller owns the copy, which outlives any later change to the cache.
    return held != nullptr ? new TQSMSCollectionDefKYT(*held) : nullptr;
}

bool TQRMConfigurationMgmtKYT::_getCachedSMSCollectionName(short collectionCode, short rmCode, TQString& name) {
    const char* const function = "TQRMConfigurationMgmtKYT::retrieveSMSCollectionByID";
    Lock lock(_mutex);
    // Both codes are checked before the cache is asked, so the checks run whether or not caching
    // is on.
    _checkCode(collectionCode, function);
    _checkCode(rmCode, function);
    if (isCached() != 1) return false;
    TQSMSCollectionDefKYT* held = _findCachedSMSCollectionById(collectionCode, rmCode);
    // False means that the cache has no answer, and name is left as it was.
    if (held == nullptr) return false;
    name = held->getName();
    return true;
}

void TQRMConfigurationMgmtKYT::_uncacheSMSCollections(const char* name) {
    Lock lock(_mutex);
    auto held = _collLists.find(nameKey(name));
    if (held == _collLists.end()) return;
    // The keys are made from the held definitions, so the index is cleared before the list that
    // owns them goes.
    for (const auto& c : held->second) _collIndex.erase(codeKey(c.get()));
    _collLists.erase(held);
}

void TQRMConfigurationMgmtKYT::_uncacheSMSCollection(const char* name, short rmCode) {
    Lock lock(_mutex);
    auto held = _collLists.find(nameKey(name));
    if (held == _collLists.end()) return;
    CollectionList& list = held->second;
    // A name held once goes whole, whichever manager its collection is on.
    if (list.size() == 1) {
        _collIndex.erase(codeKey(list.front().get()));
        // This ends the life of list as well, which refers into the erased entry, hence the
        // immediate return.
        _collLists.erase(held);
        return;
    }
    for (auto c = list.begin(); c != list.end(); ++c) {
        if ((*c)->getRMCode() != rmCode) continue;
        _collIndex.erase(codeKey(c->get()));
        // Erasing invalidates the iterator, so the loop must end here. At least two were held, so
        // the list does not become empty.
        list.erase(c);
        return;
    }
}

tqCollection* TQRMConfigurationMgmtKYT::_listCachedSMSCollections(long domainCode) {
    Lock lock(_mutex);
    auto* out = new TQSequentialCollection();
    for (const auto& [name, list] : _collLists)
        for (const auto& c : list) {
            TQAdminDomainDefKYT* domain = c->getAdminDomain();
            // -1 stands for every domain. A definition without a domain is listed under -1 alone.
            if (domainCode != -1 && (domain == nullptr || domain->getID() != domainCode)) continue;
            append(out, c.get());
        }
    return out;
}

// The map is ordered by name, so every list is walked. No match gives an empty collection, not
// null.
tqCollection* TQRMConfigurationMgmtKYT::_getSMSCollCacheByRMCode(short rmCode) {
    Lock lock(_mutex);
    const bool tracing = _logger->isEnabled_trace();
    if (tracing) _logger->trace("+ TQRMConfigurationMgmtKYT::_getSMSCollCacheByRMCode");
    auto* out = new TQSequentialCollection();
    for (const auto& [name, list] : _collLists)
        for (const auto& c : list)
            if (c->getRMCode() == rmCode) append(out, c.get());
    if (tracing) _logger->trace("- TQRMConfigurationMgmtKYT::_getSMSCollCacheByRMCode");
    return out;
}
