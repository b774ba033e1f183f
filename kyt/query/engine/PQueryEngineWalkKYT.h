#pragma once
// Ownership guards of the engine's catalogue walks: a view that may be a
// copy, a list of views whose elements may be copies, and the id vectors
// and path lists the engine builds. Each frees what it holds exactly once,
// on every path out, errors included.
#include "PQueryUtilKYT.h"
#include "PVector.h"
#include "TQAny.h"
#include "TQComponentTypeDefKYT.h"
#include "tqCollection.h"
#include "tqEntityDef.h"
#include "tqIterator.h"

namespace qwalk {

struct View {
    TQComponentTypeDefKYT* view = nullptr;
    int mustDelete = 0;
    View() = default;
    View(TQComponentTypeDefKYT* view_, int mustDelete_) : view(view_), mustDelete(mustDelete_) {}
    View(const View&) = delete;
    View& operator=(const View&) = delete;
    ~View() { reset(); }
    void reset() {
        if (mustDelete) delete view;
        view = nullptr;
        mustDelete = 0;
    }
    TQComponentTypeDefKYT* operator->() const { return view; }
    explicit operator bool() const { return view != nullptr; }
};

inline TQComponentTypeDefKYT* viewOf(TQAny* element) {
    return dynamic_cast<TQComponentTypeDefKYT*>(static_cast<tqEntityDef*>(element->value()));
}

// Calls keep(view) for every view of the list in order. keep answers 1 when
// it took the view over; views it did not take are freed when mustDelete
// is 1, those it never reached too when keep throws. The list and its
// iterator are always deleted.
template <class Keep>
void eachView(tqCollection* list, int mustDelete, Keep keep) {
    if (list == nullptr) return;
    tqIterator* it = nullptr;
    try {
        it = list->createIterator();
        while (it->more()) {
            TQComponentTypeDefKYT* view = viewOf(it->next());
            int kept = 0;
            try {
                kept = keep(view);
            } catch (...) {
                if (mustDelete) delete view;
                throw;
            }
            if (!kept && mustDelete) delete view;
        }
    } catch (...) {
        if (it != nullptr && mustDelete)
            while (it->more()) delete viewOf(it->next());
        delete it;
        delete list;
        throw;
    }
    delete it;
    delete list;
}

// An owned vector that starts as a new empty one.
template <void (*FreeElements)(PVector*)>
struct OwnedVector : PVectorOwnerKYT<FreeElements> {
    explicit OwnedVector(PVector* vector = new PVector(10, 10)) : PVectorOwnerKYT<FreeElements>(vector) {}
};

// An id vector that is freed with its elements unless released.
using Ids = OwnedVector<&PQueryUtilKYT::PVectorDeleteElements>;

// A path list that is freed with its paths unless released.
struct Paths : OwnedVector<&PQueryUtilKYT::PVectorOfPVectorsDeleteElements> {
    using OwnedVector::OwnedVector;
    // Appends a new path of the given ids.
    void add(std::initializer_list<long> ids) {
        Ids path;
        for (long id : ids) PQueryUtilKYT::PVectorAddLong(path.v, id);
        v->addLast(path.v);
        path.release();
    }
    // Appends a path that the list takes over; null is dropped.
    void take(PVector* path) {
        if (path == nullptr) return;
        Ids owned(path);
        v->addLast(path);
        owned.release();
    }
};

}  // namespace qwalk
