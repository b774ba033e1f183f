#pragma once
// What the tables of public objects without a datastore share: one row per
// call, and the judgement of a row: it returns or raises an exception of
// the system's tree (or one of the core's bases); anything else escaping,
// or a crash under the sanitizers, is a fault.
#include <gtest/gtest.h>

#include <exception>
#include <functional>
#include <vector>

#include "TQException.h"
#include "TQString.h"
#include "tqCollection.h"

namespace vlotest {

struct SoundRow {
    const char* what;
    std::function<void()> call;
};

inline void expectSound(const SoundRow& row) {
    try {
        row.call();
    } catch (const TQExceptionBase&) {
    } catch (const std::exception& e) {
        ADD_FAILURE() << row.what << ": " << e.what();
    } catch (...) {
        ADD_FAILURE() << row.what << ": not an exception of the system";
    }
}

// A table of rows, each judged under its own name.
inline void expectAllSound(const std::vector<SoundRow>& rows) {
    for (const SoundRow& row : rows) {
        SCOPED_TRACE(row.what);
        expectSound(row);
    }
}

template <class T>
void drop(T* owned) {
    delete owned;
}
inline void dropNames(TQString* names) { delete[] names; }
// A collection handed out with its elements; only the collection goes, the
// rows never get any elements from an object without a datastore.
inline void dropList(tqCollection* list) { delete list; }

}  // namespace vlotest
