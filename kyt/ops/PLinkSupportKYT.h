#pragma once
// What the link worker's source files share: its throws, the item ids of
// DDOs, an owning list of PLink records, and its trace lines.
#include <memory>

#include "PClsEnvKYT.h"
#include "PLink.h"
#include "PLinkCRUDKYT.h"
#include "PLogManagerKYT.h"
#include "PMutexWrapper.h"
#include "PRaiseKYT.h"
#include "PThrow.h"
#include "PVector.h"
#include "TQAny.h"
#include "TQDDO.h"
#include "TQPidKYT.h"
#include "tqCollection.h"
#include "tqIterator.h"

namespace plinks {

// An operation on two objects refuses a missing one (303).
inline void requireArgs(const void* a, const void* b, const PThrowSite& site) {
    if (a == nullptr || b == nullptr) vloRaiseCore<TQUsageError>(303, site, "");
}

inline TQPidKYT* pidOf(tqDataObject* ddo) {
    return ddo != nullptr ? dynamic_cast<TQPidKYT*>(const_cast<TQPid*>(ddo->getPidObject())) : nullptr;
}

inline TQDDO* ddoOf(tqDataObject* object) { return dynamic_cast<TQDDO*>(object); }

// The item id of a link end: no end is `missing` (5141 or 5142), no pid
// 3854 with `noPid`.
TQString endId(tqDataObject* end, unsigned long missing, const char* noPid, const PThrowSite& site);

// Appends, doubling the room when it is full: the lists start with room
// for 10, and growing them by 10 at a time would copy a list of 100,000
// links ten thousand times.
inline void append(PVector* list, void* element) {
    if (list->size() == list->maxSize()) list->resize(list->maxSize() * 2);
    list->addLast(element);
}

// The DDO's data item value as a collection; null when it holds none.
tqCollection* collectionAt(TQDDO* ddo, unsigned short id);

// Hands each element of `collection` to `each` as a T*: a collection that
// gives no iterator raises 3854 with `noIterator`, an empty element 3854.
template <class T, class Each>
void forEachElement(tqCollection* collection, const char* noIterator, const PThrowSite& site, Each&& each) {
    std::unique_ptr<tqIterator> it(collection->createIterator());
    if (!it) vloRaiseKYT<TQDatastoreError>(3854, site, noIterator);
    while (it->more()) {
        TQAny* element = it->next();
        T* item = element != nullptr ? static_cast<T*>(static_cast<void*>(*element)) : nullptr;
        if (item == nullptr) vloRaiseKYT<TQDatastoreError>(3854, site);
        each(item);
    }
}

// A list of PLink records that it owns: deleting the list deletes them,
// also when an exception leaves the operation that made them.
class Owned {
public:
    explicit Owned(PVector* list = nullptr) : _list(list != nullptr ? list : new PVector(10, 10)) {}
    ~Owned();
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;

    PVector* get() const { return _list; }
    void add(PLink* link) { append(_list, link); }
    unsigned long size() const { return _list->size(); }
    PLink* at(unsigned long i) const { return static_cast<PLink*>((*_list)[i]); }
    // Hands the list and its records over to the caller; this one is left
    // with an empty list.
    PVector* release() {
        auto fresh = std::make_unique<PVector>(10, 10);
        PVector* list = _list;
        _list = fresh.release();
        return list;
    }

private:
    PVector* _list;
};

// A list that refers to records another list owns.
using Borrowed = std::unique_ptr<PVector>;

}  // namespace plinks

template <class Args>
void PLinkCRUDKYT::_enter(const char* op, const char* signature, Args&& args) {
    if (log == nullptr) return;
    if (log->isEnabled_debug()) {
        log->debug(TQString(" + PLinkCRUDKYT::") + op + "(" + args() + ")");
    } else if (log->isEnabled_trace_entry_exit()) {
        log->trace_entry_exit(TQString(" + PLinkCRUDKYT::") + op + "(" + signature + ")");
    }
}

template <class Args>
void PLinkCRUDKYT::_exit(const char* op, const char* signature, Args&& args, const TQString& result,
                         const char* resultSignature) {
    if (log == nullptr) return;
    if (log->isEnabled_debug()) {
        TQString line = TQString(" - PLinkCRUDKYT::") + op + "(" + args() + ")";
        if (resultSignature != nullptr) line += TQString("  return(") + result + ")";
        log->debug(line);
    } else if (log->isEnabled_trace_entry_exit()) {
        TQString line = TQString(" - PLinkCRUDKYT::") + op + "(" + signature + ")";
        if (resultSignature != nullptr) line += TQString("  return(") + resultSignature + ")";
        log->trace_entry_exit(line);
    }
}

template <class Body>
void PLinkCRUDKYT::_forDDO(const char* op, TQDDO* ddo, Body&& body) {
    PMutexWrapper lock(&mutex, 1);
    auto args = [&] { return obj2String(ddo); };
    _enter(op, "TQDDO* ddo", args);
    body();
    _exit(op, "TQDDO* ddo", args);
}

template <class Body>
int PLinkCRUDKYT::_answerForDDO(const char* op, TQDDO* ddo, const char* resultSignature, Body&& body) {
    PMutexWrapper lock(&mutex, 1);
    auto args = [&] { return obj2String(ddo); };
    _enter(op, "TQDDO* ddo", args);
    const int answer = body();
    _exit(op, "TQDDO* ddo", args, obj2String(answer), resultSignature);
    return answer;
}
