// The stored-procedure registry: call texts and counts on both database
// kinds.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "PDBCallSpecKYT.h"
#include "TQException.h"

namespace {

// Builds the expected Oracle text with its package prefix and markers numbered from 1: three
// markers for X give "CALL KYTLSPKG.X(:1,:2,:3)".
std::string oracleText(const char* name, int markers) {
    std::string t = std::string("CALL KYTLSPKG.") + name + "(";
    for (int i = 1; i <= markers; ++i) t += (i > 1 ? ",:" : ":") + std::to_string(i);
    return t + ")";
}

// On Tabra there is no package prefix and the markers carry no numbers: three markers for X give
// "CALL X(?,?,?)".
std::string tabraText(const char* name, int markers) {
    std::string t = std::string("CALL ") + name + "(";
    for (int i = 0; i < markers; ++i) t += i ? ",?" : "?";
    return t + ")";
}

// Kind 1 is Oracle and 0 is Tabra. The cast lets other numbers through as well, which the error
// test uses to ask for kind 2.
const KYT::StatementCallSpec* callSpec(int kind, const char* name) {
    return PDBCallSpecKYT::getInstance()->getStatementCallSpec(static_cast<KYT::DBType>(kind), name);
}

}  // namespace

TEST(PDBCallSpecKYT, DescriptionsOfBothKinds) {
    struct Case {
        int kind;
        const char* name;
        // The marker count is the sum of the other three: Oracle's KYTGETITEM has 22 parameters, 1
        // extra and 10 cursors, which makes 33. A row added below has to keep that sum.
        int params, markers, extra, cursors;
        bool returns;
    };
    const Case cases[] = {
        {1, "KYTGETITEM", 22, 33, 1, 10, true},       {0, "KYTGETITEM", 18, 18, 0, 0, false},
        {1, "KYTGETITEMTYPE", 21, 32, 1, 10, true},   {1, "KYTSEARCH", 15, 16, 0, 1, true},
        {0, "KYTSEARCH", 13, 13, 0, 0, false},        {1, "KYTLOGON", 31, 31, 0, 0, false},
        {0, "KYTLOGON", 29, 29, 0, 0, false},         {1, "GETDEFINEDPREFS", 1, 1, 0, 0, false},
        {1, "KYTDEFINEITEMTYPE", 32, 32, 0, 0, false}, {0, "KYTDEFINEITEMTYPE", 32, 32, 0, 0, false},
        {0, "KYTLOGOFF", 9, 9, 0, 0, false},          {1, "KYTLOGOFF", 9, 9, 0, 0, false},
        {1, "KYTCTXSYNC_WRAPPER", 3, 3, 0, 0, false},
        // The replica and linked-item calls bind their result cursor on
        // Oracle as marker 14, an ordinary parameter; on Tabra the rows come
        // back as a result set, with no marker for them.
        {1, "KYTGETREPLICAS", 14, 14, 0, 0, false},   {0, "KYTGETREPLICAS", 13, 13, 0, 0, false},
        {1, "KYTGETLINKEDITEMS", 14, 14, 0, 0, false}, {0, "KYTGETLINKEDITEMS", 13, 13, 0, 0, false},
    };
    for (const Case& c : cases) {
        const KYT::StatementCallSpec* s = callSpec(c.kind, c.name);
        ASSERT_NE(s, nullptr) << c.name;
        EXPECT_EQ(std::string(s->getCallText()), c.kind ? oracleText(c.name, c.markers) : tabraText(c.name, c.markers))
            << c.name;
        EXPECT_EQ(s->getParamCount(), c.params) << c.name;
        EXPECT_EQ(s->hasExtraParam(), c.extra) << c.name;
        EXPECT_EQ(s->getCursorParamCount(), c.cursors) << c.name;
        EXPECT_EQ(s->returnsResult(), c.returns) << c.name;
        EXPECT_EQ(s == callSpec(c.kind, c.name), true) << c.name;   // one object per name and kind
    }
    // One call text is spelled out in full, so that a mistake shared by the registry and the
    // helper above would still show.
    EXPECT_EQ(std::string(callSpec(0, "KYTLOGOFF")->getCallText()), "CALL KYTLOGOFF(?,?,?,?,?,?,?,?,?)");

    // On Oracle, KYTGETITEM carries a second call behind it. KYTGETITEM2 has 12 parameters and 10
    // cursors, so 22 markers, and the chain ends there. The Tabra description has no follower.
    const KYT::StatementCallSpec* chained = callSpec(1, "KYTGETITEM")->getNextSpec();
    ASSERT_NE(chained, nullptr);
    EXPECT_EQ(std::string(chained->getCallText()), oracleText("KYTGETITEM2", 22));
    EXPECT_EQ(chained->getParamCount(), 12);
    EXPECT_EQ(chained->getCursorParamCount(), 10);
    EXPECT_EQ(chained->hasExtraParam(), 0);
    EXPECT_TRUE(chained->returnsResult());
    EXPECT_EQ(chained->getNextSpec(), nullptr);
    EXPECT_EQ(callSpec(0, "KYTGETITEM")->getNextSpec(), nullptr);
}

TEST(PDBCallSpecKYT, MissingDescriptionsAreUsageErrorsNamingTheProcedure) {
    struct Case {
        int kind;
        const char* name;
    };
    // These names fail for different reasons: GETDEFINEDPREFS is described for Oracle but not for
    // Tabra, KYTGETITEM2 can't be asked for by its own name, "kytlogoff" shows that case matters,
    // and kind 2 is neither database.
    const Case cases[] = {{1, "KYTGETITEM2"}, {0, "GETDEFINEDPREFS"}, {0, "KYTGETITEM2"}, {0, "KYTDEFINERM"},
                          {1, "KYTLISTUPDITEMS"}, {0, "kytlogoff"}, {2, "KYTLOGOFF"}};
    for (const Case& c : cases) {
        try {
            callSpec(c.kind, c.name);
            ADD_FAILURE() << c.name << ": no exception";
        } catch (const TQUsageError& e) {
            // The error has to name the procedure that was asked for, since the same error type
            // covers each of these cases.
            EXPECT_NE(std::string(e.text(0)).find(c.name), std::string::npos) << e.text(0);
        }
    }
}

TEST(PDBCallSpecKYT, NameListHoldsEveryProcedure) {
    ASSERT_EQ(spNameCount, 110);
    int oracle = 0, tabra = 0;
    for (int i = 0; i < spNameCount; ++i) {
        for (int kind : {0, 1}) {
            try {
                // A missing description throws here, before the count below is raised, so the
                // counts hold just the names that were found. Of 220 asks, 106 + 104 = 210
                // succeed.
                callSpec(kind, spNameTable[i]);
                ++(kind ? oracle : tabra);
            } catch (const TQUsageError&) {
            }
        }
    }
    EXPECT_EQ(oracle, 106);   // KYTGETITEM2 is reached only through KYTGETITEM
    EXPECT_EQ(tabra, 104);
}

// Asked again and again, as every call does, from one buffer whose text
// changes between asks: each answer is that of the name and kind asked,
// whatever was asked before, and a name without a description for its kind
// stays an error after the other kind's was found.
TEST(PDBCallSpecKYT, RepeatedAsksAnswerTheNameAndKindAskedNow) {
    struct Ask {
        int kind;
        const char* name;
        int markers;   // -1: no description
    };
    // The order matters. Neighbours share a name under another kind, a marker count (17 for both
    // create calls on Tabra) or a beginning: "KYTLOGO" starts both KYTLOGOFF and KYTLOGON and must
    // still be unknown.
    const Ask asks[] = {
        {0, "KYTCREATEITEMS", 17},   {0, "KYTCREATEDOCPART", 17}, {1, "KYTCREATEITEMS", 19},
        {0, "KYTCREATEITEMS", 17},   {1, "GETDEFINEDPREFS", 1},   {0, "GETDEFINEDPREFS", -1},
        {0, "KYTLOGOFF", 9},         {0, "KYTLOGON", 29},         {0, "KYTSEARCH", 13},
        {0, "KYTCREATEDOCPART", 17}, {1, "KYTLOGON", 31},         {0, "KYTLOGO", -1},
        {0, "KYTLOGOFF", 9},         {1, "GETDEFINEDPREFS", 1},   {0, "GETDEFINEDPREFS", -1},
    };
    // The address stays the same while the text in it changes, so a registry that remembered its
    // last answer by pointer alone would fail here.
    char name[32];
    // The second round repeats each ask after all the others have been made, including the failing
    // ones.
    for (int round = 0; round < 2; ++round) {
        for (const Ask& a : asks) {
            std::snprintf(name, sizeof name, "%s", a.name);
            if (a.markers < 0) {
                EXPECT_THROW(callSpec(a.kind, name), TQUsageError) << a.name << " kind " << a.kind;
                continue;
            }
            const KYT::StatementCallSpec* s = callSpec(a.kind, name);
            ASSERT_NE(s, nullptr) << a.name;
            EXPECT_EQ(std::string(s->getCallText()),
                      a.kind ? oracleText(a.name, a.markers) : tabraText(a.name, a.markers))
                << a.name << " kind " << a.kind << " round " << round;
        }
    }
}
