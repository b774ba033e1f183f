#include "TQReplicaInfoKYT.h"

#include <charconv>
#include <cstring>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "PFreshRecordsKYT.h"
#include "PKeptRooms.h"
#include "PThrow.h"
#include "TQRMInfoKYT.h"

namespace {

// The key of codes in decimal, `separator` between them, as a refusal
// names it.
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

// The codes a record was filed under when the set took it: a record
// changed since is still found under them, and only under them.
struct Filing {
    int rmCode;
    int collectionId;
    int priority;
};

// The set's records and, slot by slot, the codes each was filed under. A
// part's set holds one record or a few and is filled again for every
// reply: a tree of keys made and freed for each record cost more than the
// record itself, and a look along a few slots finds the same record.
struct RecordLists final : PVector {
    static constexpr size_t kInline = 4;

    RecordLists() : PVector(10) {}

    // Made whole in a room of its own size, which a thread keeps from the
    // set it freed last: every part has a set, made and freed with it (the
    // vector's own rooms are of the vector's size).
    static void* operator new(size_t bytes);
    static void operator delete(void* room, size_t bytes) noexcept;

    Filing& filed(size_t slot) { return slot < kInline ? first[slot] : more[slot - kInline]; }
    // The filing of the slot the records' next one takes.
    void fileNext(const Filing& filing) {
        const size_t slot = size();
        if (slot < kInline)
            first[slot] = filing;
        else if (slot - kInline < more.size())
            more[slot - kInline] = filing;
        else
            more.push_back(filing);
    }

    Filing first[kInline];
    std::vector<Filing> more;
};

// A block of fifty parts is made before the first is freed.
using KeptLists = PKeptRooms<sizeof(RecordLists), 64>;
void* RecordLists::operator new(size_t bytes) { return KeptLists::take(bytes); }
void RecordLists::operator delete(void* room, size_t bytes) noexcept { KeptLists::give(room, bytes); }

RecordLists& lists(PVector* records) { return *static_cast<RecordLists*>(records); }

Filing filingOf(TQRMInfoKYT* rm) { return Filing{rm->getRMCode(), rm->getCollectionId(), rm->getPriority()}; }

// The slot filed under a resource manager and collection, -1 for none.
long slotFiled(PVector* records, int rmCode, int collectionId) {
    RecordLists& all = lists(records);
    for (size_t i = 0; i < all.size(); ++i) {
        const Filing& f = all.filed(i);
        if (f.rmCode == rmCode && f.collectionId == collectionId) return static_cast<long>(i);
    }
    return -1;
}

}  // namespace

TQReplicaInfoKYT::TQReplicaInfoKYT() : _ds(nullptr), _records(new RecordLists()), _tracker(0) {}

TQReplicaInfoKYT::~TQReplicaInfoKYT() {
    _deleteRecords();
    delete &lists(_records);
}

void TQReplicaInfoKYT::setDatastore(TQDatastoreKYT* ds) { _ds = ds; }
TQDatastoreKYT* TQReplicaInfoKYT::getDatastore() { return _ds; }

// A record filed under the same resource manager and collection holds both
// keys of `rm`, as the key with priority adds to the other; a refusal names
// the shorter one.
void TQReplicaInfoKYT::_checkUnique(TQRMInfoKYT* rm, TQRMInfoKYT* except, const char* function) {
    const long slot = slotFiled(_records, rm->getRMCode(), rm->getCollectionId());
    if (slot < 0 || (*_records)[static_cast<unsigned long>(slot)] == except) return;
    const std::string key = keyOf(replicaKeySeparator, {rm->getRMCode(), rm->getCollectionId()});
    if (rm != except) delete rm;
    throwUsageError(306, function, TQString(key.c_str()));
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
    _checkUnique(rm, nullptr, "TQReplicaInfoKYT::addRMInfo");
    RecordLists& all = lists(_records);
    all.fileNext(filingOf(rm));
    all.addLast(rm);
}

void TQReplicaInfoKYT::updateRMInfo(TQRMInfoKYT* rm, long index) {
    if (rm == nullptr) return;
    if (index >= 0 && static_cast<unsigned long>(index) + 1 > _records->size()) return;
    TQRMInfoKYT* old = static_cast<TQRMInfoKYT*>((*_records)[static_cast<unsigned long>(index)]);
    _complete(rm, old);
    // Checked before the slot changes, so that a refusal leaves the set as
    // it was.
    _checkUnique(rm, old, "TQReplicaInfoKYT::updateRMInfo");
    lists(_records).filed(static_cast<size_t>(index)) = filingOf(rm);
    _records->replace(rm, index);
    if (old != rm) {
        PFreshRecordsKYT::forget(old);
        delete old;
    }
}

TQRMInfoKYT* TQReplicaInfoKYT::getRMInfo(int rmCode, int collectionId) {
    const long slot = slotFiled(_records, rmCode, collectionId);
    return slot >= 0 ? static_cast<TQRMInfoKYT*>((*_records)[static_cast<unsigned long>(slot)]) : nullptr;
}

TQRMInfoKYT* TQReplicaInfoKYT::getRMInfo(int rmCode, int collectionId, int priority) {
    const long slot = slotFiled(_records, rmCode, collectionId);
    if (slot < 0 || lists(_records).filed(static_cast<size_t>(slot)).priority != priority) return nullptr;
    return static_cast<TQRMInfoKYT*>((*_records)[static_cast<unsigned long>(slot)]);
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
    // A record noted as just completed is forgotten as it goes: another
    // made at its address must not pass for it.
    for (unsigned long i = _records->size(); i > 0; --i) {
        auto* record = static_cast<TQRMInfoKYT*>((*_records)[i - 1]);
        PFreshRecordsKYT::forget(record);
        delete record;
    }
}

void TQReplicaInfoKYT::clearAll() {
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
