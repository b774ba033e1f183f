/*
 * Parses short queries over the scripted catalogue, lets TreeWalker collect the attribute ids
 * named in the tree and compares them in sorted order. Component ids are not part of the result.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "TreeWalker.h"
#include "XQPEBasicNodes.h"
#include "XQPEDriver.h"

namespace {

// The ids of a walk, sorted (the result is a bag), and the vector freed.
std::vector<int32_t> idsOf(const char* query) {
    ScriptedCatalogue catalogue;
    ParsedQuery parsed;
    parseQuery(query, catalogue, parsed);
    PVector* found = TreeWalker::getAttrIds(parsed.root);
    std::vector<int32_t> ids;
    // A null result stands for no attributes; the check below refuses an empty vector.
    if (!found) return ids;
    EXPECT_GT(found->size(), 0u) << query;
    for (unsigned long i = 0; i < found->size(); ++i) {
        // The caller owns both the vector and the ids in it, so each id is copied before it is
        // deleted.
        auto* id = static_cast<int32_t*>((*found)[i]);
        ids.push_back(*id);
        delete id;
    }
    delete found;
    std::sort(ids.begin(), ids.end());
    return ids;
}

TEST(TreeWalker, CollectsTheAttributesASubtreeNames) {
    // a=10 b=11 x=12 y=13 title=14 ref=15 in the scripted catalogue.
    struct Case {
        const char* query;
        std::vector<int32_t> ids;
    };
    // Repeated attributes stay in the result, so f(@a, 2, @a) yields 10 twice. Attributes named in
    // SORTBY are left out.
    const Case cases[] = {
        {"@a = 5", {10}},
        {"5", {}},
        {"/Doc/Foo", {}},
        {"/Doc[@a = 1 and @b = 2]", {10, 11}},
        {"@ref=>Target/@x", {12, 15}},
        {"@a IN (1, 2)", {10}},
        {"f(1, \"z\")", {}},
        {"f()", {}},
        {"f(@a, 2, @a)", {10, 10}},
        {"@a BETWEEN @b AND @x + -@y", {10, 11, 12, 13}},
        {"Doc[@a > 1] | Foo EXCEPT Doc[@b * 2 = 1]", {10, 11}},
        {"NOT (@title LIKE \"a%\" ESCAPE \"!\")", {14}},
        {"[@a, @b, 3]", {10, 11}},
        {"(@a)[@b = 1]/Foo[@x = 1]", {10, 11, 12}},
        {"Doc/Foo[@y = 1]/@x", {12, 13}},
        {"(Doc[@a = 1]) SORTBY (@x)", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(idsOf(c.query), c.ids) << c.query;
    EXPECT_EQ(TreeWalker::getAttrIds(nullptr), nullptr);
}

}  // namespace
