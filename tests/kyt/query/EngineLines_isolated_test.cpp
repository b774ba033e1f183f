// The engine's trace and debug lines with every level on. Its own
// executable: it installs a capturing log factory for the whole process.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CapturingLog.h"
#include "EngineFixture.h"
#include "MarkerInfo.h"
#include "TQAny.h"
#include "TQLogAccessor.h"

using namespace enginetest;

namespace {

// Runs engine operations with a capturing log installed and compares the lines they leave with the
// values they return or the errors they raise. SetUp() installs the factory before a test body
// constructs its engine, and fills the catalogue in the mode that hands out copies of its views.
// The tests clear the captured lines and call an operation, then look for its lines with has(),
// which searches the whole capture and does not check order.
class EngineLines : public ::testing::Test {
protected:
    vlotest::CapturingFactory factory;
    querycat::QueryCatalogue cat;
    KYTDBType kind{0};

    void SetUp() override {
        TQLogAccessor::setLogManagerFactory(&factory);
        querycat::QueryCatalogue::standard(cat);
        cat.copies = true;
    }
    // A line that ends with the text (the logger puts its header before).
    bool has(const std::string& text) const {
        // The size test must come first: for a line shorter than the text the unsigned subtraction
        // would wrap, and compare() would throw on a start position past the end.
        for (const std::string& line : factory.log.lines)
            if (line.size() >= text.size() && line.compare(line.size() - text.size(), text.size(), text) == 0)
                return true;
        return false;
    }
};

TEST_F(EngineLines, OperationsWriteTheirScopesParametersAndResults) {
    PQueryEngineKYT qe(nullptr, &kind, &cat);
    // Drops what construction and earlier calls wrote, so a match can come from the next operation
    // alone.
    factory.log.lines.clear();
    EXPECT_EQ(str(qe.getSysAttrName(-104)), "ITEMID");
    EXPECT_TRUE(has("+ PQUERYENGINEKYT::GETSYSATTRNAME(attributeID)"));
    EXPECT_TRUE(has("  PQUERYENGINEKYT::GETSYSATTRNAME(attributeID)=> parm attributeID: -104"));
    EXPECT_TRUE(has("  PQUERYENGINEKYT::GETSYSATTRNAME(attributeID)=> name: <<ITEMID>>"));
    EXPECT_TRUE(has("- PQUERYENGINEKYT::GETSYSATTRNAME(attributeID)"));

    factory.log.lines.clear();
    // An operation left by an exception still writes a line in its scope. queryErrorOf() catches
    // the exception, so the log can be read afterwards.
    EXPECT_EQ(queryErrorOf([&] { qe.createTableName(0); }).id, 7088);
    EXPECT_TRUE(has("  PQUERYENGINEKYT::CREATETABLENAME(viewID)=> !!!WARNING: EXCEPTION PROPAGATED!!!"));

    factory.log.lines.clear();
    // Both numbers are padded to five digits: 1000 becomes 01000 and 7 becomes 00007.
    EXPECT_EQ(str(qe.createColumnName(1000, 7)), "ATTR0100000007");
    EXPECT_TRUE(has("  PQUERYENGINEKYT::CREATECOLUMNNAME(groupID,attrID)=> col name: <<ATTR0100000007>>"));

    factory.log.lines.clear();
    PVector* joins = qe.getSysAttrID(-203, -213, 0, 0, 0, 0);
    // The caller owns the result. The elements are untyped pointers to TQAny, so they must be cast
    // and deleted one by one before the vector goes.
    for (unsigned long i = 0; i < joins->size(); ++i) delete static_cast<TQAny*>((*joins)[i]);
    delete joins;
    EXPECT_TRUE(has("  PQUERYENGINEKYT::GETSYSATTRID(-)=> added joinCol1 to result: -109"));
    EXPECT_TRUE(has("  PQUERYENGINEKYT::GETSYSATTRID(-)=> added joinCol3 to result: <<ENU>>"));

    factory.log.lines.clear();
    qe.addMarker(new MarkerInfo("T1", "ITEMID", "ITEMTYPEID", "VERSIONID"));
    EXPECT_TRUE(has("  PQUERYENGINEKYT::ADDMARKER(marker)=> parm marker null?: 0"));
}

// Every walk once more with all lines on: their texts are made from the
// values they name, views held or copied.
TEST_F(EngineLines, WalksWriteTheirLinesWithoutHarm) {
    PQueryEngineKYT qe(nullptr, &kind, &cat);
    // Two paths lead down from 1010: one stops at 1011, the other goes on through it to 1012.
    // pathsOf() frees the inner and outer vectors.
    EXPECT_EQ(pathsOf(qe.getIntermediate(1010, -208, 0, 0, 0, -208, 0, 0)), Paths({{1011}, {1011, 1012}}));
    EXPECT_TRUE(has("  PQUERYENGINEKYT::GETDIRECTPATH(-)=> add to path: 1011"));
    EXPECT_TRUE(has("  PQUERYENGINEKYT::LISTCHILDREN(-)=> compViewId: 1010"));
    int out = 0;
    EXPECT_EQ(pathsOf(qe.attrGetIntermediate(-215, 12, 0, 0, 3, -208, &out)), Paths({{1003, 1031}}));
    EXPECT_EQ(idsOf(qe.getAllKYTPARTSComponents(-4)), Ids({1021}));
    long* info = qe.getItemIdInfo(1012);
    // The result is an array the caller frees with delete[]; here just the line written on the way
    // matters.
    delete[] info;
    EXPECT_TRUE(has("  PQUERYENGINEKYT::GETITEMIDINFO(compId)=> item: 1001"));
    // The exception leaves before idsOf() receives a vector, so there is nothing to free.
    EXPECT_EQ(queryErrorOf([&] { idsOf(qe.getAllComponents(0, -7)); }).id, 5002);
    EXPECT_TRUE(has("  PQUERYENGINEKYT::GETALLCOMPONENTS(isRootOnly,includeFilteredViews)=> Unknown value "
                    "includeFilteredViews = -7"));
}

}  // namespace
