// Component and attribute path expansion over the scripted catalogue:
// Journal 1001 > Entry 1010 > Note 1011 > Remark 1012, EntryBrief 1013;
// Citation 1003 (reference attribute) > Quote 1030 > Excerpt 1031.
#include "EngineFixture.h"

using namespace enginetest;

class EnginePaths : public EngineTest {
protected:
    Paths step(long context, long comp, int child, long status = 0, long target = -208, int isDereference = 0) {
        return pathsOf(qe->getIntermediate(context, comp, child, isDereference, status, target, 0, 0));
    }
    Paths attr(long context, long attrId, int child, long status = 0, long target = -208, int* out = nullptr) {
        int ignored = 0;
        return pathsOf(qe->attrGetIntermediate(context, attrId, child, 0, status, target, out ? out : &ignored));
    }
};
VLO_ENGINE_SUITE(EnginePaths);

TEST_P(EnginePaths, ChildAndDescendantStepsBetweenViews) {
    const struct {
        long context, comp;
        int child;
        Paths paths;
    } cases[] = {
        {1010, 1012, 0, {{1011, 1012}}},  // below a view that is not a root
        {1010, 1012, 1, {}},
        {1010, 1011, 1, {{1011}}},
        {1001, 1011, 0, {{1011}}},  // a root reaches any descendant in one step
        {1001, 1011, 1, {}},
        {1010, 1010, 0, {}},  // the context itself
        {1010, 1030, 0, {}},  // another item type
        {1010, -1, 0, {}},
        {1010, -208, 0, {{1011}, {1011, 1012}}},
        {1001, -208, 0, {{1010}, {1011}, {1012}, {1013}}},
        {1001, -208, 1, {{1010}, {1013}}},
        {1001, -203, 0, {{-203}}},
        {1010, -203, 0, {}},
        {1002, -216, 0, {{1021}}},
        {1001, -216, 0, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(step(c.context, c.comp, c.child), c.paths) << c.context << " " << c.comp << " " << c.child;
}

TEST_P(EnginePaths, SystemContextsAndReferences) {
    // Links followed with the dereference operator to any item.
    EXPECT_EQ(step(-203, -208, 0, 0, -208, 1), Paths({{-210}}));
    EXPECT_EQ(step(-203, 1001, 0, 0, -208, 1), Paths({{1001}}));
    EXPECT_EQ(step(-203, -213, 0), Paths({{-213}}));
    EXPECT_EQ(step(-204, 1001, 0), Paths{});
    EXPECT_EQ(step(-211, 1010, 1), Paths({{1010}}));
    EXPECT_EQ(step(-211, 1011, 1), Paths{});
    EXPECT_EQ(step(-211, 1001, 0), Paths{});
    EXPECT_EQ(step(-211, -216, 0), Paths({{1021}}));
    EXPECT_EQ(step(-215, 1003, 0, 0, -208, 1), Paths({{1003}}));
    EXPECT_EQ(step(-215, 1001, 0, 0, -208, 1), Paths{});

    // "*" with the filter check asked for: one path per candidate, or the
    // default path when only wildcard attributes are checked and nothing
    // needs filtering.
    EXPECT_EQ(pathsOf(qe->getIntermediate(-203, -208, 0, 1, 0, -208, 1, 0)), Paths({{1001}, {1002}, {1003}, {1004}}));
    EXPECT_EQ(pathsOf(qe->getIntermediate(-203, -208, 0, 1, 0, -208, 1, 1)), Paths({{-210}}));
    EXPECT_EQ(pathsOf(qe->getIntermediate(-215, -208, 0, 1, 0, -208, 1, 0)), Paths({{1003}}));
    EXPECT_EQ(pathsOf(qe->getIntermediate(1030, -208, 0, 0, 1, -208, 1, 0)), Paths({{1001}, {1002}, {1003}, {1004}}));
    for (long status : {0L, 1L, 2L, 3L}) EXPECT_EQ(step(-215, -1, 0, status), Paths{}) << status;

    // After a forward reference, to the target's view or to anything.
    EXPECT_EQ(step(1030, 1011, 0, QE_AFTER_REFERENCE_STATUS, 1010), Paths({{1011}}));
    EXPECT_EQ(step(1030, -203, 0, QE_AFTER_REFERENCE_STATUS, 1001), Paths({{-203}}));
    EXPECT_EQ(step(1030, -203, 0, QE_AFTER_REFERENCE_STATUS, 1010), Paths{});
    EXPECT_EQ(step(1030, 1011, 1, QE_AFTER_REFERENCE_STATUS), Paths{});
    EXPECT_EQ(step(1030, 1010, 1, QE_AFTER_REFERENCE_STATUS), Paths({{1010}}));
    EXPECT_EQ(step(1030, -216, 0, QE_AFTER_REFERENCE_STATUS, 1002), Paths({{1021}}));
    // Before one: only roots.
    EXPECT_EQ(step(1030, 1001, 0, QE_BEFORE_REFERENCE_STATUS), Paths({{1001}}));
    EXPECT_EQ(step(1030, 1010, 0, QE_BEFORE_REFERENCE_STATUS), Paths{});
    EXPECT_EQ(step(1030, -208, 0, QE_BEFORE_REFERENCE_STATUS), Paths({{}}));
    // Backward: from the referencing views.
    EXPECT_EQ(step(-215, 1031, 0, QE_AFTER_BACKWARD_REFERENCE_STATUS), Paths({{1003, 1031}}));
    EXPECT_EQ(step(-215, 1031, 1, QE_AFTER_BACKWARD_REFERENCE_STATUS), Paths{});
    EXPECT_EQ(step(-215, 1030, 1, QE_AFTER_BACKWARD_REFERENCE_STATUS), Paths({{1003, 1030}}));
    EXPECT_EQ(step(-215, -203, 0, QE_AFTER_BACKWARD_REFERENCE_STATUS), Paths({{1003, -203}}));
    EXPECT_EQ(step(-215, -208, 0, QE_AFTER_BACKWARD_REFERENCE_STATUS), Paths({{1003, 1030}, {1003, 1031}}));

    const struct {
        long context, comp, status, id;
    } errors[] = {{-203, 1001, QE_BEFORE_REFERENCE_STATUS, 7099}, {-211, 1001, QE_AFTER_REFERENCE_STATUS, 7099},
                  {1030, -213, QE_AFTER_REFERENCE_STATUS, 7101},  {1030, 1001, QE_AFTER_BACKWARD_REFERENCE_STATUS, 5270},
                  {-215, -213, QE_AFTER_BACKWARD_REFERENCE_STATUS, 5271}, {1010, 1011, 7, 5002},
                  {-213, 1001, 0, 5002},                            {1010, -213, 0, 5002},
                  {-211, -213, 0, 5002}};
    for (const auto& e : errors)
        EXPECT_EQ(queryErrorOf([&] { step(e.context, e.comp, 0, e.status); }).id, e.id) << e.context << " " << e.comp;
}

TEST_P(EnginePaths, ComponentListsBySelector) {
    EXPECT_EQ(idsOf(qe->getAllComponents(1, -1)), Ids({1001, 1002, 1003, 1004}));
    EXPECT_EQ(idsOf(qe->getAllComponents(0, -6)).size(), 14u);
    EXPECT_EQ(idsOf(qe->getAllComponents(0, -2)), Ids{});
    for (long selector : {-7L, 0L}) EXPECT_EQ(queryErrorOf([&] { idsOf(qe->getAllComponents(0, selector)); }).id, 5002);
    EXPECT_EQ(pathsOf(qe->getPathsToComponents(nullptr, 0)), Paths{});
    auto* list = new PVector(10);
    PQueryUtilKYT::PVectorAddLong(list, 1010);
    PQueryUtilKYT::PVectorAddLong(list, -203);
    EXPECT_EQ(pathsOf(qe->getPathsToComponents(list, 1)), Paths({{1010}, {-203}}));
}

TEST_P(EnginePaths, AttributePaths) {
    const struct {
        long context, attrId;
        int child;
        Paths paths;
    } cases[] = {
        {1010, 8, 1, {{}}},                   // on the context itself
        {1010, 8, 0, {{}}},
        {1010, 9, 0, {{1011}}},               // on a child
        {1010, 9, 1, {}},
        {1010, 999, 0, {{1011, 1012}}},       // on a grandchild
        {1001, 999, 0, {{1012}}},             // below a root: the view alone
        {1010, 3, 0, {{}, {1011}, {1011, 1012}}},  // the item id is everywhere
        {1001, -110, 0, {{-202, -213}, {-203, -213}}},
        {1001, -107, 0, {{-202}, {-203}}},
        {1010, -110, 0, {}},
        {1001, -110, 1, {}},
        {1001, -72, 0, {{-215}}},
        {1001, -116, 0, {{-204}}},
        {-211, 3, 0, {{}}},
        {-211, 4, 1, {{}}},
        {-211, 9, 0, {{1011}}},
        {-211, 12, 0, {{1020}, {1031}}},
        {-211, -72, 0, {{-215}}},
        {-215, -72, 0, {{}}},
        {-215, 7, 0, {}},
        {-204, -116, 0, {{}}},
        {-202, -105, 0, {}},
        {-202, -106, 0, {{}}},
        {-203, -110, 0, {{-213}}},
        {1001, -1, 0, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(attr(c.context, c.attrId, c.child), c.paths) << c.context << " " << c.attrId << " " << c.child;

    // The component id below ITEMS: the context, then every view that is
    // not a root.
    const Paths below = attr(-211, 2, 0);
    ASSERT_EQ(below.size(), 15u);
    EXPECT_EQ(below[0], Ids{});
    EXPECT_EQ(below[1], Ids{});  // Journal, a root
    EXPECT_EQ(below[2], Ids({1010}));
    EXPECT_EQ(attr(-1, -1, 0, QE_BEFORE_REFERENCE_STATUS), Paths{});
}

TEST_P(EnginePaths, AttributePathsAcrossReferences) {
    int out = 0;
    EXPECT_EQ(attr(1030, 20, 0, QE_AFTER_REFERENCE_STATUS, -208, &out), Paths{});
    EXPECT_EQ(out, 0);
    EXPECT_EQ(attr(1030, 9, 0, QE_AFTER_REFERENCE_STATUS, -208, &out), Paths({{1011}}));
    EXPECT_EQ(out, 1);
    out = 0;
    EXPECT_EQ(attr(1030, 999, 0, QE_AFTER_REFERENCE_STATUS, 1010, &out), Paths({{1011, 1012}}));
    EXPECT_EQ(out, 1);
    out = 0;
    EXPECT_EQ(attr(1030, 3, 0, QE_AFTER_REFERENCE_STATUS, 1010, &out), Paths({{}}));
    EXPECT_EQ(out, 0);
    EXPECT_EQ(attr(1030, -114, 1, QE_AFTER_REFERENCE_STATUS), Paths({{}}));
    EXPECT_EQ(queryErrorOf([&] { attr(1030, -114, 0, QE_AFTER_REFERENCE_STATUS); }).id, 5002);
    EXPECT_EQ(queryErrorOf([&] { attr(1030, 9, 0, QE_AFTER_REFERENCE_STATUS, -211); }).id, 5002);

    // Backward: the paths begin with the referencing view.
    out = 0;
    EXPECT_EQ(attr(-215, 12, 0, QE_AFTER_BACKWARD_REFERENCE_STATUS, -208, &out), Paths({{1003, 1031}}));
    EXPECT_EQ(out, 1);
    EXPECT_EQ(attr(-215, 20, 0, QE_AFTER_BACKWARD_REFERENCE_STATUS), Paths({{}}));
    EXPECT_EQ(attr(-215, -114, 1, QE_AFTER_BACKWARD_REFERENCE_STATUS), Paths({{}}));
    EXPECT_EQ(queryErrorOf([&] { attr(-215, -114, 0, QE_AFTER_BACKWARD_REFERENCE_STATUS); }).id, 5002);
    EXPECT_EQ(queryErrorOf([&] { attr(1030, 12, 0, QE_AFTER_BACKWARD_REFERENCE_STATUS); }).id, 5270);
    EXPECT_EQ(queryErrorOf([&] { attr(1030, 12, 0, QE_BEFORE_REFERENCE_STATUS); }).id, 7103);
    EXPECT_EQ(queryErrorOf([&] { attr(-213, 12, 0); }).id, 5002);
    EXPECT_EQ(queryErrorOf([&] { attr(1001, -104, 0); }).id, 5002);

    EXPECT_EQ(idsOf(qe->getParents(-107, 0, 0, -6)), Ids({-202, -203}));
    EXPECT_EQ(idsOf(qe->getParents(-104, 0, 0, -6)), Ids{});
    EXPECT_EQ(idsOf(qe->getParents(-104, 1, 0, -6)), Ids({1001, 1002, 1003, 1004}));
    EXPECT_EQ(idsOf(qe->getParents(1100, 0, 1, -1)), Ids({1003}));
}
