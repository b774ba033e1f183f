/*
 * Looks up resource managers and storage collections, in memory first where it can, then through a
 * definition source if one is installed, or else on the library server. Managers read by code from
 * a source lie in _rms, listed ones in _rmsByName; an index by code points into the latter and has
 * to be rebuilt when that map changes. What is read is kept only while caching is on, and
 * otherwise belongs to the caller. The mutex is recursive because look-ups call one another while
 * they hold it.
 */
#include "TQRMConfigurationMgmtKYT.h"

#include "PClsEnvKYT.h"
#include "PRaiseKYT.h"
#include "PDefReaderKYT.h"
#include "PDefSourceKYT.h"
#include "PLogManagerKYT.h"
#include "PRetiredDefsKYT.h"
#include "PThrow.h"
#include "TQResourceMgrDefKYT.h"
#include "TQSMSCollectionDefKYT.h"

#include <algorithm>

namespace {
using Lock = std::lock_guard<os::RecursiveLock>;
}

TQRMConfigurationMgmtKYT::TQRMConfigurationMgmtKYT(tqDatastore* ds)
    : _ds(ds),
      _logger(PLogManagerKYT::makeLogManager("TQRMConfigurationMgmtKYT")),
      _reader(new PDefReaderKYT(ds)),
      _retired(new PRetiredDefsKYT()) {
    setDatastore(ds);
}

TQRMConfigurationMgmtKYT::~TQRMConfigurationMgmtKYT() {
    clearCache();
}

void TQRMConfigurationMgmtKYT::_checkCode(short code, const char* function) {
    if (code <= 0) vloRaiseNamedKYT(3901, {function}, TQString(static_cast<long>(code)));
}

TQResourceMgrDefKYT* TQRMConfigurationMgmtKYT::_getResourceMgrDefById_RO(short rmCode, int* callerOwns) {
    // Asked once, so that the two trace lines come as a pair even if tracing is switched
    // meanwhile. An exception from the look-up skips the second.
    const bool tracing = _logger->isEnabled_trace();
    if (tracing) _logger->trace("+ TQRMConfigurationMgmtKYT::_getResourceMgrDefById_RO");
    TQResourceMgrDefKYT* found = _findResourceMgrDefById_RO(rmCode, callerOwns);
    if (tracing) _logger->trace("- TQRMConfigurationMgmtKYT::_getResourceMgrDefById_RO");
    return found;
}

// A cached hit is a few loads under the lock; everything else, with the
// frame its reads need, is left to _readResourceMgrDefById_RO, so that a hit
// pays for none of it.
TQResourceMgrDefKYT* TQRMConfigurationMgmtKYT::_findResourceMgrDefById_RO(short rmCode, int* callerOwns) {
    Lock lock(_mutex);
    // Set before anything can raise, so the caller does not act on an old value.
    if (callerOwns != nullptr) *callerOwns = 0;
    _checkCode(rmCode, "TQRMConfigurationMgmtKYT::_getResourceMgrDefById_RO");
    // With no definition read by code, the listed ones are the first place
    // to look.
    if (_rms.empty())
        if (TQResourceMgrDefKYT* indexed = _indexedResourceMgr(rmCode)) return indexed;
    return _readResourceMgrDefById_RO(rmCode, callerOwns);
}

// The caller holds the lock. The order matters: a definition read by code wins over a listed one
// of the same code.
TQResourceMgrDefKYT* TQRMConfigurationMgmtKYT::_readResourceMgrDefById_RO(short rmCode, int* callerOwns) {
    const char* const function = "TQRMConfigurationMgmtKYT::_getResourceMgrDefById_RO";
    auto held = _rms.find(rmCode);
    if (held != _rms.end()) return held->second.get();
    if (TQResourceMgrDefKYT* indexed = _indexedResourceMgr(rmCode)) return indexed;
    if (!_reader->hasSource()) {
        TQAny result;
        _listRetrieveResourceMgrs(result, "", 3, rmCode, -1);
        // The listing hands over a new definition through the TQAny, and this takes ownership of
        // it.
        std::unique_ptr<TQResourceMgrDefKYT> read(static_cast<TQResourceMgrDefKYT*>(result.value()));
        if (read == nullptr) return nullptr;
        if (!_reader->isCached(function)) {
            if (callerOwns != nullptr) *callerOwns = 1;
            return read.release();
        }
        auto& slot = _rmsByName[static_cast<const char*>(read->getName())];
        // A reader may still hold the definition being replaced, so it moves to the retired ones
        // before the slot gets the new one.
        _retired->retire(std::move(slot));
        slot = std::move(read);
        TQResourceMgrDefKYT* kept = slot.get();
        // Must come before the trim: the index may still point to the definition just retired, and
        // the trim may free retired ones.
        _reindex();
        _retired->trim();
        return kept;
    }
    std::unique_ptr<TQResourceMgrDefKYT> read(_reader->source(function)->readResourceMgr(rmCode));
    if (read == nullptr) return nullptr;
    if (!_reader->isCached(function)) {
        if (callerOwns != nullptr) *callerOwns = 1;
        return read.release();
    }
    TQResourceMgrDefKYT* kept = read.get();
    // The search above found no entry for this code, so no definition that a reader holds is
    // overwritten.
    _rms[rmCode] = std::move(read);
    return kept;
}

TQResourceMgrDefKYT* TQRMConfigurationMgmtKYT::retrieveResourceMgrByID(short rmCode) {
    Lock lock(_mutex);
    int owns = 0;
    TQResourceMgrDefKYT* rm = _findResourceMgrDefById_RO(rmCode, &owns);
    // A definition that is already the caller's passes through. A cached one stays with the cache,
    // and the copy is made while the lock still protects it.
    if (rm == nullptr || owns) return rm;
    return new TQResourceMgrDefKYT(*rm);
}

TQSMSCollectionDefKYT* TQRMConfigurationMgmtKYT::_readSMSCollectionByID(short collectionCode, short rmCode) {
    const char* const function = "TQRMConfigurationMgmtKYT::retrieveSMSCollectionByID";
    std::unique_ptr<TQSMSCollectionDefKYT> read;
    if (_reader->hasSource()) {
        read.reset(_reader->source(function)->readSMSCollection(collectionCode, rmCode));
    } else {
        TQAny found;
        _listRetrieveSMSCollections(found, "", 3, collectionCode, rmCode, -1);
        read.reset(static_cast<TQSMSCollectionDefKYT*>(found.value()));
    }
    // Kept under the name the server gave, as a look-up by code has no other.
    if (read != nullptr && isCached() == 1) _cacheSMSCollection(read->getName(), read.get());
    return read.release();
}

TQSMSCollectionDefKYT* TQRMConfigurationMgmtKYT::retrieveSMSCollectionByID(short collectionCode, short rmCode) {
    const char* const function = "TQRMConfigurationMgmtKYT::retrieveSMSCollectionByID";
    Lock lock(_mutex);
    _checkCode(collectionCode, function);
    _checkCode(rmCode, function);
    if (isCached() == 1) {
        if (TQSMSCollectionDefKYT* held = _getCachedSMSCollectionById(collectionCode, rmCode)) return held;
    }
    return _readSMSCollectionByID(collectionCode, rmCode);
}

TQSMSCollectionDefKYT* TQRMConfigurationMgmtKYT::retrieveSMSCollectionByID(short collectionCode) {
    Lock lock(_mutex);
    _checkCode(collectionCode, "TQRMConfigurationMgmtKYT::retrieveSMSCollectionByID");
    if (isCached() == 1) {
        // Only manager 1 is tried in the cache, so a collection cached just for manager 3 is read
        // from the server again.
        if (TQSMSCollectionDefKYT* held = _getCachedSMSCollectionById(collectionCode, 1)) return held;
    }
    // Manager code 0 asks the server for the code on any manager.
    return _readSMSCollectionByID(collectionCode, 0);
}

TQSMSCollectionDefKYT* TQRMConfigurationMgmtKYT::retrieveSMSCollection(const char* collectionName, short rmCode) {
    const char* const function = "TQRMConfigurationMgmtKYT::retrieveSMSCollection";
    Lock lock(_mutex);
    _checkCode(rmCode, function);
    const bool cached = isCached() == 1;
    // The list holds this name on several managers. When the name is cached but not for this
    // manager, the look-up goes on to the source or the server.
    const CollectionList* held = cached ? _getCachedSMSCollections(collectionName) : nullptr;
    if (held != nullptr)
        for (const auto& c : *held)
            if (c->getRMCode() == rmCode) return new TQSMSCollectionDefKYT(*c);
    std::unique_ptr<TQSMSCollectionDefKYT> read;
    if (_reader->hasSource()) {
        read.reset(_reader->source(function)->readSMSCollection(collectionName, rmCode));
    } else {
        TQAny found;
        _listRetrieveSMSCollections(found, collectionName, 5, -1, rmCode, -1);
        read.reset(static_cast<TQSMSCollectionDefKYT*>(found.value()));
    }
    if (read != nullptr && cached) {
        // Under the collection's own name: a padded argument must not make
        // a second entry of the same collection.
        const TQString name = read->getName();
        CollectionList* own = _getCachedSMSCollections(name);
        // If the name is held for manager 1 and this one is on manager 2, a copy joins the list.
        // If the same collection is there already, nothing changes; without a list, one is
        // started.
        if (own != nullptr && !_isSMSCollectionInList(*own, read.get()))
            own->emplace_back(new TQSMSCollectionDefKYT(*read));
        else if (own == nullptr)
            _cacheSMSCollection(name, read.get());
    }
    return read.release();
}

TQSMSCollectionDefKYT* TQRMConfigurationMgmtKYT::retrieveSMSCollection(const char* collectionName,
                                                                      const char* rmName) {
    const char* const function = "TQRMConfigurationMgmtKYT::retrieveSMSCollection";
    Lock lock(_mutex);
    short rmCode = 0;
    if (_reader->hasSource()) {
        rmCode = _reader->source(function)->readResourceMgrCode(rmName);
    } else {
        // Frees the manager's copy once its code has been taken.
        std::unique_ptr<TQResourceMgrDefKYT> rm(retrieveResourceMgr(rmName));
        rmCode = rm != nullptr ? rm->getRMCode() : 0;
    }
    // An unknown manager name gives null here; passed on, its code 0 would raise 3901 instead.
    if (rmCode <= 0) return nullptr;
    return retrieveSMSCollection(collectionName, rmCode);
}

// Ends the life of the definitions handed out read-only, the retired ones included, so no reader
// may still hold one. The index goes under the same lock as the maps it points into.
void TQRMConfigurationMgmtKYT::clearCache() {
    Lock lock(_mutex);
    _rms.clear();
    _rmsByName.clear();
    _clearIndex();
    _retired->clear();
    _rmListComplete = 0;
    _collLists.clear();
    _collIndex.clear();
    _collListComplete = 0;
}

// _rmByCodeLow keeps its old value, which is not read while the table is empty.
void TQRMConfigurationMgmtKYT::_clearIndex() {
    _rmIndexCodes.clear();
    _rmIndexDefs.clear();
    _rmByCode.clear();
}

void TQRMConfigurationMgmtKYT::_reindex() {
    // Name order first; the stable sort keeps the first of each code ahead
    // of the others of that code, and only the first stays.
    std::vector<std::pair<short, TQResourceMgrDefKYT*>> byCode;
    byCode.reserve(_rmsByName.size());
    for (auto& [name, rm] : _rmsByName) byCode.emplace_back(rm->getRMCode(), rm.get());
    std::stable_sort(byCode.begin(), byCode.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    _clearIndex();
    // With A of code 2, B of code 1 and C of code 2, the index becomes B, A, and C is passed over.
    for (const auto& [code, rm] : byCode) {
        if (!_rmIndexCodes.empty() && _rmIndexCodes.back() == code) continue;
        _rmIndexCodes.push_back(code);
        _rmIndexDefs.push_back(rm);
    }
    // The front and back taken below need at least one code.
    if (_rmIndexCodes.empty()) return;
    // A table no more than a few times the listed managers, or a page.
    const std::size_t span = static_cast<std::size_t>(_rmIndexCodes.back() - _rmIndexCodes.front()) + 1;
    // Codes 1 to 20 span 20 slots and get a table. Codes 1 and 5000 span 5000, over the limit of
    // 512, and are left to the search by halves; 200 managers would allow 800 slots.
    if (span > std::max<std::size_t>(512, 4 * _rmIndexCodes.size())) return;
    _rmByCodeLow = _rmIndexCodes.front();
    _rmByCode.assign(span, nullptr);
    for (std::size_t i = 0; i < _rmIndexCodes.size(); ++i)
        _rmByCode[static_cast<std::size_t>(_rmIndexCodes[i] - _rmByCodeLow)] = _rmIndexDefs[i];
}

TQResourceMgrDefKYT* TQRMConfigurationMgmtKYT::_indexedResourceMgr(short rmCode) const {
    if (!_rmByCode.empty()) {
        // A code below the lowest gives a negative difference, which turns into a huge unsigned
        // number, so the one test against the size catches both ends.
        const std::size_t slot = static_cast<std::size_t>(static_cast<int>(rmCode) - _rmByCodeLow);
        return slot < _rmByCode.size() ? _rmByCode[slot] : nullptr;
    }
    std::size_t count = _rmIndexCodes.size();
    if (count == 0) return nullptr;
    // Halving steps without branches, whose way a look-up's code does not
    // let the processor predict: each step is a conditional move.
    const short* codes = _rmIndexCodes.data();
    const short* base = codes;
    while (count > 1) {
        const std::size_t half = count / 2;
        base = base[half] < rmCode ? base + half : base;
        count -= half;
    }
    // The loop leaves base at the last code below rmCode, or at the first code if none is below.
    // For 9 in {2, 5, 9} it stops at 5, which is smaller, so the position is 1 + 1 = 2. For 10 it
    // stops at 9 and the position is 3, past the end, hence the size test before the read.
    const std::size_t at = static_cast<std::size_t>(base - codes) + (*base < rmCode ? 1 : 0);
    if (at == _rmIndexCodes.size() || codes[at] != rmCode) return nullptr;
    return _rmIndexDefs[at];
}
