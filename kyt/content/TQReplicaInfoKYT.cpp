#include "TQReplicaInfoKYT.h"

#include <charconv>
#include <cstring>
#include <initializer_list>
#include <string_view>

#include "PThrow.h"
#include "TQRMInfoKYT.h"

namespace {

// The key of codes in decimal, `separator` between them, written at once:
// every part read files its records under their keys and looks them up.
std::string keyOf(std::string_view separator, std::initializer_list<long> codes) {
    char text[128];
    char* out = text;
    char* const end = text + sizeof text;
    for (long code : codes) {
        if (out != text) {
            if (static_cast<size_t>(end - out) < separator.size()) break;
            std::memcpy(out, separator.data(), separator.size());
            out += separator.size();
        }
        out = std::to_chars(out, end, code).ptr;
    }
    return std::string(text, out);
}

}  // namespace

TQReplicaInfoKYT::TQReplicaInfoKYT() : _ds(nullptr), _records(new PVector(10)), _tracker(0) {}

TQReplicaInfoKYT::~TQReplicaInfoKYT() {
    _deleteRecords();
    delete _records;
}

void TQReplicaInfoKYT::setDatastore(TQDatastoreKYT* ds) { _ds = ds; }
TQDatastoreKYT* TQReplicaInfoKYT::getDatastore() { return _ds; }

TQReplicaInfoKYT::Keys TQReplicaInfoKYT::_keysOf(TQRMInfoKYT* rm) {
    Keys keys;
    keys.shortKey = keyOf(replicaKeySeparator, {rm->getRMCode(), rm->getCollectionId()});
    keys.longKey = keyOf(replicaKeySeparator, {rm->getRMCode(), rm->getCollectionId(), rm->getPriority()});
    return keys;
}

void TQReplicaInfoKYT::_checkUnique(TQRMInfoKYT* rm, const Keys& keys, TQRMInfoKYT* except, const char* function) {
    auto heldByOther = [&](const std::map<std::string, TQRMInfoKYT*>& index, const std::string& key) {
        auto it = index.find(key);
        return it != index.end() && it->second != except;
    };
    if (!heldByOther(_byKey, keys.shortKey) && !heldByOther(_byKeyWithPriority, keys.longKey)) return;
    if (rm != except) delete rm;
    throwUsageError(306, function, TQString(keys.shortKey.c_str()));
}

void TQReplicaInfoKYT::_file(TQRMInfoKYT* rm, const Keys& keys) {
    _byKey[keys.shortKey] = rm;
    _byKeyWithPriority[keys.longKey] = rm;
    _filedUnder[rm] = keys;
}

void TQReplicaInfoKYT::_unfile(TQRMInfoKYT* rm) {
    auto it = _filedUnder.find(rm);
    if (it == _filedUnder.end()) return;
    _byKey.erase(it->second.shortKey);
    _byKeyWithPriority.erase(it->second.longKey);
    _filedUnder.erase(it);
}

// The set took `rm`: a record whose look-ups fail is deleted like a refused
// one (unless it is the slot's own record), then the failure passes on.
void TQReplicaInfoKYT::_complete(TQRMInfoKYT* rm, TQRMInfoKYT* held) {
    try {
        _completeRMInfo(rm);
    } catch (...) {
        if (rm != held) delete rm;
        throw;
    }
}

void TQReplicaInfoKYT::addRMInfo(TQRMInfoKYT* rm) {
    if (rm == nullptr) return;
    _complete(rm, nullptr);
    const Keys keys = _keysOf(rm);
    _checkUnique(rm, keys, nullptr, "TQReplicaInfoKYT::addRMInfo");
    _file(rm, keys);
    _records->addLast(rm);
}

void TQReplicaInfoKYT::updateRMInfo(TQRMInfoKYT* rm, long index) {
    if (rm == nullptr) return;
    if (index >= 0 && static_cast<unsigned long>(index) + 1 > _records->size()) return;
    TQRMInfoKYT* old = static_cast<TQRMInfoKYT*>((*_records)[static_cast<unsigned long>(index)]);
    _complete(rm, old);
    const Keys keys = _keysOf(rm);
    // Checked before anything is unfiled, so that a refusal leaves the set
    // as it was.
    _checkUnique(rm, keys, old, "TQReplicaInfoKYT::updateRMInfo");
    _unfile(old);
    _file(rm, keys);
    _records->replace(rm, index);
    if (old != rm) delete old;
}

TQRMInfoKYT* TQReplicaInfoKYT::getRMInfo(int rmCode, int collectionId) {
    auto it = _byKey.find(keyOf(replicaKeySeparator, {rmCode, collectionId}));
    return it != _byKey.end() ? it->second : nullptr;
}

TQRMInfoKYT* TQReplicaInfoKYT::getRMInfo(int rmCode, int collectionId, int priority) {
    auto it = _byKeyWithPriority.find(keyOf(replicaKeySeparator, {rmCode, collectionId, priority}));
    return it != _byKeyWithPriority.end() ? it->second : nullptr;
}

TQRMInfoKYT* TQReplicaInfoKYT::getRMInfo() { return static_cast<TQRMInfoKYT*>((*_records)[0]); }

TQRMInfoKYT* TQReplicaInfoKYT::getSpecificRMInfo(unsigned long index) {
    return index < _records->size() ? static_cast<TQRMInfoKYT*>((*_records)[index]) : nullptr;
}

TQRMInfoKYT* TQReplicaInfoKYT::getNextBestRMInfo() {
    ++_tracker;
    return getSpecificRMInfo(_tracker);
}

void TQReplicaInfoKYT::resetPriorityRMTracker() { _tracker = 0; }
unsigned long TQReplicaInfoKYT::cardinality() { return _records->size(); }
int TQReplicaInfoKYT::getCount() { return static_cast<int>(_records->size()); }

void TQReplicaInfoKYT::_deleteRecords() {
    for (unsigned long i = _records->size(); i > 0; --i) delete static_cast<TQRMInfoKYT*>((*_records)[i - 1]);
}

void TQReplicaInfoKYT::clearAll() {
    _byKey.clear();
    _byKeyWithPriority.clear();
    _filedUnder.clear();
    _deleteRecords();
    // The list keeps its room: the reply to every part sent empties and
    // fills it again.
    for (unsigned long n = _records->size(); n > 0; --n) _records->remove(n - 1);
}

TQString TQReplicaInfoKYT::getReplicaTupleList(int rmCode, int collectionId) {
    std::string list;
    bool first = true;
    for (unsigned long i = 0; i < _records->size(); ++i) {
        TQRMInfoKYT* rm = static_cast<TQRMInfoKYT*>((*_records)[i]);
        if (rm != nullptr && rm->getRMCode() == rmCode && rm->getCollectionId() == collectionId) continue;
        if (!first) list += ",";
        first = false;
        if (rm == nullptr) continue;
        list += std::string(rm->getRMName()) + ":" + rm->getProtocol() + ":" + rm->getHost() + ":" +
                std::to_string(rm->getPort()) + ":" + rm->getServlet() + ":" + rm->getCollection();
    }
    return TQString(list.c_str());
}

TQReplicaInfoKYT::TQReplicaInfoKYT(TQRMInfoKYT*) : TQReplicaInfoKYT() {
    const char* const fn = "TQReplicaInfoKYT::TQReplicaInfoKYT(TQRMInfoKYT*)";
    throwUsageError(341, fn, TQString(": ") + fn);
}
TQReplicaInfoKYT::TQReplicaInfoKYT(int, TQRMInfoKYT*) : TQReplicaInfoKYT() {
    const char* const fn = "TQReplicaInfoKYT::TQReplicaInfoKYT(int, TQRMInfoKYT*)";
    throwUsageError(341, fn, TQString(": ") + fn);
}
TQReplicaInfoKYT::TQReplicaInfoKYT(char*, TQRMInfoKYT*) : TQReplicaInfoKYT() {
    const char* const fn = "TQReplicaInfoKYT::TQReplicaInfoKYT(char*, TQRMInfoKYT*)";
    throwUsageError(341, fn, TQString(": ") + fn);
}
void TQReplicaInfoKYT::addRMInfo(int, TQRMInfoKYT*) {
    const char* const fn = "TQReplicaInfoKYT::addRMInfo(int, TQRMInfoKYT*)";
    throwUsageError(341, fn, TQString(": ") + fn);
}
void TQReplicaInfoKYT::addRMInfo(char*, TQRMInfoKYT*) {
    const char* const fn = "TQReplicaInfoKYT::addRMInfo(char*, TQRMInfoKYT*)";
    throwUsageError(341, fn, TQString(": ") + fn);
}
void TQReplicaInfoKYT::removeRMInfo(int) {
    const char* const fn = "TQReplicaInfoKYT::removeRMInfo(int)";
    throwUsageError(341, fn, TQString(": ") + fn);
}
TQRMInfoKYT* TQReplicaInfoKYT::getRMInfo(int) {
    const char* const fn = "TQReplicaInfoKYT::getRMInfo(int)";
    throwUsageError(341, fn, TQString(": ") + fn);
}
TQRMInfoKYT* TQReplicaInfoKYT::getRMInfo(char*) {
    const char* const fn = "TQReplicaInfoKYT::getRMInfo(char*)";
    throwUsageError(341, fn, TQString(": ") + fn);
}
void TQReplicaInfoKYT::getRMInfos() {
    const char* const fn = "TQReplicaInfoKYT::getRMInfos()";
    throwUsageError(341, fn, TQString(": ") + fn);
}
void TQReplicaInfoKYT::copyData(TQReplicaInfoKYT*) {
    const char* const fn = "TQReplicaInfoKYT::copyData()";
    throwUsageError(341, fn, TQString(": ") + fn);
}
