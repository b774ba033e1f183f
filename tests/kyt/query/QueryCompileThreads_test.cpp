// Four threads compile different queries at once, each with an engine of
// its own over one shared catalogue, and get the same texts as one thread
// does alone: a compile keeps its lexer and its tree objects on its own
// thread. Run under ThreadSanitizer by scripts/tsan-query.sh.
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "PQueryEngineKYT.h"
#include "QueryCatalogue.h"
#include "TQException.h"

namespace {
// One datastore's catalogue: it serialises its own calls, as the
// datastore's definition does.
class SharedCatalogue : public querycat::QueryCatalogue {
public:
// Each use writes one override that takes the lock and calls the base class's version by its
// qualified name, so the call is not dispatched back to the override. Params and Args bring their
// own parentheses, which lets a list with commas pass as one macro argument. The lock ends with
// the call: what a caller later does through a returned pointer is outside it.
#define VLO_LOCKED(Result, Name, Params, Args) \
    Result Name Params override {              \
        std::lock_guard<std::recursive_mutex> hold(_m);  \
        return QueryCatalogue::Name Args;      \
    }
    VLO_LOCKED(TQComponentTypeDefKYT*, getView, (long id, int& m), (id, m))
    VLO_LOCKED(TQComponentTypeDefKYT*, getView, (const char* n, int& m), (n, m))
    VLO_LOCKED(TQComponentTypeDefKYT*, getParent, (TQComponentTypeDefKYT * v, int& m), (v, m))
    VLO_LOCKED(long, getItemTypeViewId, (TQComponentTypeDefKYT * v), (v))
    VLO_LOCKED(short, getClassification, (TQComponentTypeDefKYT * v), (v))
    VLO_LOCKED(tqCollection*, listActiveItemTypeViews, (int& m), (m))
    VLO_LOCKED(tqCollection*, listActiveCompTypeViews, (int& m), (m))
    VLO_LOCKED(tqCollection*, listChildren, (TQComponentTypeDefKYT * v, int& m), (v, m))
    VLO_LOCKED(tqCollection*, listItemTypeViews, (), ())
    VLO_LOCKED(short, getAttrType, (long id), (id))
    VLO_LOCKED(long, getAttrIdByName, (const char* n), (n))
    VLO_LOCKED(TQString, getAttrNameByID, (long id), (id))
    VLO_LOCKED(long, getAttrGroupIdByName, (const char* n), (n))
    VLO_LOCKED(TQString, getAttrGroupNameById, (long id), (id))
    VLO_LOCKED(long, getLinkTypeCode, (const char* n), (n))
    VLO_LOCKED(std::vector<Group>, listReferenceGroups, (), ())
    VLO_LOCKED(std::vector<Group>, listReferenceGroups, (TQComponentTypeDefKYT * v), (v))
    VLO_LOCKED(std::vector<Attr>, listAllAttributes, (TQComponentTypeDefKYT * v), (v))
    VLO_LOCKED(int, isLSVersionAtLeast, (int a, int b, int c, int d), (a, b, c, d))
    VLO_LOCKED(TQString, getFilterAttrName, (TQComponentTypeDefKYT * v), (v))
    VLO_LOCKED(TQAttrDefKYT*, getViewAttr, (TQComponentTypeDefKYT * v, const char* n, int& m), (v, n, m))
#undef VLO_LOCKED
private:
    // Recursive, so that a base method which calls another locked method on the same thread can
    // take it again; a plain mutex would deadlock there.
    std::recursive_mutex _m;
};

// Thread t compiles query t, so the size here, the thread count and the size of seen must stay
// equal.
const char* const kQueries[4] = {
    "/Journal[@Title = \"x\"]/Entry[@Pages > 1]/Note",
    "//Journal | //Entry | //Note",
    "/Journal[@Issued IN (\"2001-01-01\", \"O'Neil\") and contains-text-basic(@Title, \"a +b\") = 1]",
    "/Citation/@CitedWork => Journal",
};

// An exception becomes a text such as "error 5001", so failures compare like results, and no
// TQException leaves a thread's function, which would end the process.
std::string compileOrError(SharedCatalogue& cat, short kind, const char* query) {
    KYTDBType type(kind);
    PQueryEngineKYT qe(nullptr, &type, &cat);
    try {
        return static_cast<const char*>(qe.process(query));
    } catch (TQException& e) {
        return "error " + std::to_string(e.errorId());
    }
}
}  // namespace

TEST(QueryCompileThreads, FourThreadsCompileAsOneDoes) {
    SharedCatalogue cat;
    querycat::QueryCatalogue::standard(cat);
    // Written while only this thread runs, because a direct write to the field does not pass
    // through the mutex.
    cat.copies = true;
    for (short kind : {0, 1}) {
        std::vector<std::string> alone;
        // The expected texts come from the same code run on this thread first, not from fixed SQL.
        for (const char* q : kQueries) alone.push_back(compileOrError(cat, kind, q));
        // Sized before the threads start: each appends to its own element only, so the outer
        // vector never reallocates and needs no lock.
        std::vector<std::vector<std::string>> seen(4);
        std::vector<std::thread> threads;
        // t is captured by value because the loop changes it while threads run; the rest is
        // captured by reference and outlives them through the joins below.
        for (int t = 0; t < 4; ++t)
            threads.emplace_back([&, t] {
                for (int round = 0; round < 20; ++round) seen[t].push_back(compileOrError(cat, kind, kQueries[t]));
            });
        // The joins must come before seen is read, and before the thread objects are destroyed.
        for (auto& thread : threads) thread.join();
        for (int t = 0; t < 4; ++t)
            for (const std::string& text : seen[t]) EXPECT_EQ(text, alone[t]) << kQueries[t];
    }
}
