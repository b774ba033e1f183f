// The debug and trace lines of a component type's attribute look-ups and
// the error line of a refused default ACL choice. Its own executable: it
// installs a capturing log factory for the whole process.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "CapturingLog.h"
#include "ErrorOf.h"
#include "TQAttrDefKYT.h"
#include "TQAttrGroupDefKYT.h"
#include "TQComponentTypeDefKYT.h"
#include "TQItemTypeDefKYT.h"
#include "TQLogAccessor.h"

using vlotest::errorOf;
using Lines = std::vector<std::string>;

namespace {

// Formats the address as bare lowercase hex digits, so a null pointer comes out as "0". The tests
// build the expected trace text from the very pointer a look-up returned, because addresses differ
// from run to run.
std::string hexOf(const void* p) {
    char text[32];
    std::snprintf(text, sizeof text, "%lx", static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(p)));
    return text;
}

class AttrLinesTest : public ::testing::Test {
protected:
    // One factory for the whole process: the definitions keep the logger
    // they were handed, so a factory per test would leave them a freed one.
    static vlotest::CapturingFactory& theFactory() {
        static vlotest::CapturingFactory f;
        return f;
    }
    // Both references point into the one shared factory, so captured lines carry over from test to
    // test. This is why a test clears them right before the call it measures.
    vlotest::CapturingFactory& factory = theFactory();
    Lines& lines = factory.log.lines;
    // Runs before the test body, so the definitions built there come after the capturing factory
    // is installed.
    void SetUp() override { TQLogAccessor::setLogManagerFactory(&factory); }

    static TQAttrDefKYT* attr(const char* name) {
        auto* a = new TQAttrDefKYT();
        a->setName(name);
        return a;
    }
};

}  // namespace

TEST_F(AttrLinesTest, GetAttrAndTheReadOnlyFormWriteTheirLines) {
    TQComponentTypeDefKYT comp;
    // Drops whatever constructing the component type may have written; the exact comparison below
    // then covers the look-up alone.
    lines.clear();
    EXPECT_EQ(comp.getAttr("Amount"), nullptr);
    EXPECT_EQ(lines, (Lines{"?-?-?-+ TQComponentTypeDefKYT::getAttr(const char* attrName)",
                            "?-?-?-\tattrName : Amount", "?-?-?-\treturning NULL",
                            "?-?-?-- TQComponentTypeDefKYT::getAttr(const char* attrName)"}));

    // The definition comes from the heap and the test never deletes it; it is left to the
    // component type.
    comp.addAttr(attr("Amount"));
    lines.clear();
    tqAttrDef* held = comp.getAttr("Amount");
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(lines, (Lines{"?-?-?-+ TQComponentTypeDefKYT::getAttr(const char* attrName)",
                            "?-?-?-\tattrName : Amount", "?-?-?-\tto return tqAttrDef(" + hexOf(held) + ")",
                            "?-?-?-- TQComponentTypeDefKYT::getAttr(const char* attrName)"}));

    struct Case {
        const char* name;
        const void* want;
    };
    // The padded name finds the same held attribute, yet the trace shows it with its blanks, as
    // passed. The miss is traced as a null address, "tqAttrDef(0)", and not with the "returning
    // NULL" line that getAttr writes.
    for (const Case& c : {Case{" Amount ", held}, Case{"Nothing", nullptr}}) {
        lines.clear();
        // Starts at 1 so that the 0 checked afterwards must have been written by the call, on the
        // hit as well as on the miss.
        int mustDelete = 1;
        EXPECT_EQ(comp.retrieveAttr_RO(c.name, mustDelete), c.want) << c.name;
        EXPECT_EQ(mustDelete, 0);
        EXPECT_EQ(lines, (Lines{"?-?-?-+ TQComponentTypeDefKYT::retrieveAttr_RO(const char* attrName)",
                                std::string("?-?-?-\tattrName : ") + c.name,
                                "?-?-?-\treturn with tqAttrDef(" + hexOf(c.want) + ")",
                                "?-?-?-- TQComponentTypeDefKYT::retrieveAttr_RO(const char* attrName)"}))
            << c.name;
    }
}

TEST_F(AttrLinesTest, RetrieveAttrTracesTheExceptionItPassesOn) {
    TQComponentTypeDefKYT comp;
    lines.clear();
    // The component type was built without a datastore, so the look-up ends in error 310 and not
    // in a null result.
    EXPECT_EQ(errorOf<TQDatastoreError>([&] { comp.retrieveAttr("Amount"); }), 310u);
    const Lines framed = {"?-?-?-+ TQComponentTypeDefKYT::retrieveAttr(const char* attrName)",
                          "?-?-?-\tattrName : Amount",
                          "?-?-?-  TQComponentTypeDefKYT::retrieveAttr(const char* attrName)=> "
                          "!!!WARNING: EXCEPTION PROPAGATED!!!",
                          "?-?-?-- TQComponentTypeDefKYT::retrieveAttr(const char* attrName)"};
    // The throw sequence's own error lines sit between; the frame's lines
    // come in this order.
    size_t at = 0;
    // Matches a subsequence: the index moves on only when a line equals the next expected one, and
    // other lines are skipped. It reaches 4 only if all four framed lines occur in this order; the
    // size check keeps it from reading past the end.
    for (const std::string& line : lines)
        if (at < framed.size() && line == framed[at]) ++at;
    EXPECT_EQ(at, framed.size()) << ::testing::PrintToString(lines);
}

TEST_F(AttrLinesTest, ARefusedDefaultACLChoiceIsLoggedWithItsValue) {
    TQItemTypeDefKYT type;
    lines.clear();
    EXPECT_EQ(errorOf<TQUsageError>([&] { type.setDefaultACLChoice(2); }), 3634u);
    ASSERT_FALSE(lines.empty());
    // Compares just the first line, since raising the error may add further lines after it.
    EXPECT_EQ(lines.front(),
              "?-?-?-+ TQItemTypeDefImpKYT::setDefaultACLChoice() - invalid default ACL code supplied : 2");
    // The refused 2 was not stored: the choice still reads -1.
    EXPECT_EQ(type.getDefaultACLChoice(), -1);
}
