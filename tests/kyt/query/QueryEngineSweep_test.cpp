// Each catalogue walk of the engine replayed with the 1st, 2nd, 3rd ...
// catalogue read failing, until a run meets no failure: every run ends in
// an exception of the system or a result, and under AddressSanitizer
// leaks nothing and frees nothing twice, with views held and as copies.
#include <functional>

#include "EngineFixture.h"
#include "PDefCollectionKYT.h"
#include "TQAny.h"
#include "TQException.h"

using namespace enginetest;

// Drives the engine's catalogue walks through a fault at every read they make. The sweep arms the
// fixture's catalogue through its shared read counter and fault position, runs one scenario
// repeatedly, and moves the fault on by one read after each run that threw. The scenarios free
// what the engine returns, so anything left over belongs to the failed walk. The last test arms
// the fault by hand to pin the error that a caller sees.
class EngineSweep : public EngineTest {
protected:
    // The number of fault points the scenario met.
    long sweep(const std::function<void()>& scenario) {
        long points = 0;
        for (long n = 1;; ++n) {
            // The counter goes back to zero for each run, so that n counts from this run's first
            // read. With three reads, runs 1 to 3 throw, run 4 completes and the result is 3.
            cat.reads = 0;
            cat.failAt = n;
            bool failed = false;
            try {
                scenario();
            } catch (TQException&) {
                failed = true;
            }
            // Disarmed on both outcomes, since a fault left armed would hit catalogue reads made
            // after the sweep.
            cat.failAt = 0;
            if (!failed) return points;
            ++points;
        }
    }
    static void freeViews(tqCollection* list, int mustDelete) {
        PDefCollectionKYT::forEach<tqEntityDef>(list, [&](tqEntityDef* e) {
            // The flag covers the elements only; the list itself is the caller's either way.
            if (mustDelete) delete e;
        });
        delete list;
    }
};
VLO_ENGINE_SUITE(EngineSweep);

TEST_P(EngineSweep, PathWalksFreeWhatTheyHoldWhenAReadFails) {
    const std::vector<std::pair<const char*, std::function<void()>>> scenarios = {
        {"descendants of a root", [&] { pathsOf(qe->getIntermediate(1001, -208, 0, 0, 0, -208, 0, 0)); }},
        {"descendant of a view", [&] { pathsOf(qe->getIntermediate(1010, 1012, 0, 0, 0, -208, 0, 0)); }},
        {"below ITEMS", [&] { pathsOf(qe->getIntermediate(-211, -208, 0, 0, 0, -208, 0, 0)); }},
        {"backward reference", [&] { pathsOf(qe->getIntermediate(-215, -208, 0, 0, 3, -208, 0, 0)); }},
        {"backward to ancestors", [&] { pathsOf(qe->getIntermediate(-215, 1031, 0, 0, 3, -208, 0, 0)); }},
        {"parts after a reference", [&] { pathsOf(qe->getIntermediate(1030, -216, 0, 0, 2, -208, 0, 0)); }},
        {"attribute below a root", [&] { int out = 0; pathsOf(qe->attrGetIntermediate(1001, 999, 0, 0, 0, -208, &out)); }},
        {"attribute after a backward reference",
         [&] { int out = 0; pathsOf(qe->attrGetIntermediate(-215, 12, 0, 0, 3, -208, &out)); }},
        {"component id below ITEMS", [&] { int out = 0; pathsOf(qe->attrGetIntermediate(-211, 2, 0, 0, 0, -208, &out)); }},
        {"attribute of any target", [&] { int out = 0; pathsOf(qe->attrGetIntermediate(1030, 9, 0, 0, 2, -208, &out)); }},
        {"parts views", [&] { idsOf(qe->getAllKYTPARTSComponents(-4)); }},
        {"views with references", [&] {
             int mustDelete = 0;
             tqCollection* list = qe->listActiveCompTypeViewsWithReferences(0, mustDelete, -1);
             freeViews(list, mustDelete);
         }},
        {"join of parent and child", [&] {
             PVector* joins = qe->getSysAttrID(1010, 1011, 1, 0, 0, 0);
             for (unsigned long i = 0; i < joins->size(); ++i) delete static_cast<TQAny*>((*joins)[i]);
             delete joins;
         }},
        {"item type of a marker", [&] { delete[] qe->getItemIdInfo(1012); }},
    };
    // Zero points would mean that the scenario never met a fault and so proved nothing.
    for (const auto& [name, scenario] : scenarios) EXPECT_GT(sweep(scenario), 0) << name;
}

TEST_P(EngineSweep, ReadFailuresInsideAGroupColumnBecome7098) {
    cat.reads = 0;
    cat.failAt = 1;
    EXPECT_EQ(queryErrorOf([&] { qe->createColumnName(1100, -61); }).id, 7098);
    cat.failAt = 0;
    // The same call succeeds once the fault is cleared, so the failed read left no bad state
    // behind.
    EXPECT_EQ(str(qe->createColumnName(1100, -61)), "ATTR0110000021");
}
