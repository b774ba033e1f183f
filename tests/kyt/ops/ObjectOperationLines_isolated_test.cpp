// The entry, exit and USAGE ERROR lines of the datastore's write
// operations. Its own executable: it installs a capturing log factory for
// the whole process.
#include <algorithm>

#include "CapturingLog.h"
#include "ErrorOf.h"
#include "ItemStateDouble.h"
#include "LinksFixture.h"
#include "TQException.h"
#include "TQLogAccessor.h"

namespace {

// Outlives every logger of the workers and the datastore.
vlotest::CapturingFactory logs;

class ObjectOperationLinesTest : public linktest::LinksTest {
protected:
    lsdouble::ItemStateServer state;

    void SetUp() override {
        TQLogAccessor::setLogManagerFactory(&logs);
        linktest::LinksTest::SetUp();
        lsdouble::addItemStateProcedures(state);
        logs.log.lines.clear();
    }
    // Lines of the datastore's logger come after its log id.
    int containing(const std::string& text) {
        return static_cast<int>(std::count_if(logs.log.lines.begin(), logs.log.lines.end(), [&](const std::string& line) {
            return line.find(text) != std::string::npos;
        }));
    }
};

TEST_F(ObjectOperationLinesTest, DeleteWritesItsLinesOnlyForAnAcceptedOption) {
    TQDDO* p = item("P", "Policy");
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { ds().deleteObject(p, 5); }), 312u);
    EXPECT_EQ(containing(" + TQDatastoreKYT::deleteObject"), 0);
    ds().deleteObject(p, -1);
    EXPECT_EQ(containing(" + TQDatastoreKYT::deleteObject(tqDataObject*='Policy[ITEMID='P']',option='-1')"), 1);
    EXPECT_EQ(containing(" - TQDatastoreKYT::deleteObject(tqDataObject*='Policy[ITEMID='P']',option='-1')"), 1);
}

// Each deletion's lines: a server that can destroy has the choice traced,
// one that cannot has the refusal of a destroy logged; the document deleter
// heads both with its step, the item deleter heads only the refusal and
// traces each item's element group.
TEST_F(ObjectOperationLinesTest, EachDeletionTracesTheDestroyChoiceUnderItsDeletersHead) {
    ds().deleteObject(item("P", "Policy"), 0);
    ds().deleteObject(item("D", "Claim", 1), 131072);
    EXPECT_EQ(containing("\n\tLS version supports destroy option\n\tDestroy option has not been specified"), 1);
    EXPECT_EQ(containing(" --itemId: P --versionId: "), 1);
    EXPECT_EQ(containing("\n\tPDeleteDocKYT::prepareSPParms() \n\tLS version supports destroy option"
                         "\n\tDestroy option has been specified"),
              1);

    reconnectAt("8.2.0.19");
    for (TQDDO* d : {item("Q", "Policy"), item("E", "Claim", 1)})
        EXPECT_EQ(vlotest::errorOf<TQSystemError>([&] { ds().deleteObject(d, 131072); }), 7191u);
    EXPECT_EQ(containing("\n\tPDeleteItemAndLinksKYT::deleteItem() \n\tLS version does not support Destroy option"), 1);
    EXPECT_EQ(containing("\n\tPDeleteDocKYT::prepareSPParms() \n\tLS version does not support Destroy option"), 1);
}

TEST_F(ObjectOperationLinesTest, AChildComponentIsNamedInTheUsageErrorLine) {
    TQDDO* child = item("W", "WitnessShort");
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { ds().checkIn(child); }), 5251u);
    EXPECT_EQ(containing("TQDatatoreKYT.checkIn(): USAGE ERROR:  Check In was attempted on a component that was not a root "
                       "component.  Only entire items including all child components and parts may be checked in and out "
                       "together through the root component of one of the item versions.  Child component type "
                       "'WitnessShort' detected."),
              1);
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { ds().deleteObject(child); }), 5251u);
    EXPECT_EQ(containing("TQDatatoreKYT.deleteOjbect(): USAGE ERROR:  Delete was attempted on a component that was not a "
                       "root component."),
              1);
    EXPECT_TRUE(state.deletes.empty());
}

}  // namespace
