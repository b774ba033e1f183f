#include <gtest/gtest.h>

#include "ConnectedDefsFixture.h"
#include "OracleTextIndexManager.h"
#include "TextIndexFunctions.h"

using namespace TextIndexImpl;

namespace {

class OracleManagerOnADatastore : public defstest::ConnectedDefsTest {
protected:
    OracleTextIndexImpl::ManagerImpl* oracle() {
        return dynamic_cast<OracleTextIndexImpl::ManagerImpl*>(def().textIndexManager(TQTextIndexTypeKYT::ORACLE));
    }
};

TEST_F(OracleManagerOnADatastore, GenericOptionsGiveFilterDatastoreAndTheIntervalInMinutes) {
    auto* generic = def().genericTextIndexOptionsManager();
    tqGenericTextIndexOptionsKYT* options = generic->createGenericTextIndexOptions();
    options->filter(&tqGenericTextIndexOptionsKYT::Filter::INSO);
    options->contentLocation(&tqGenericTextIndexOptionsKYT::ContentLocation::RESOURCE_MGR);
    tqGenericTextIndexOptionsKYT::Frequency* frequency = generic->createFrequency();
    frequency->minutes(30);
    frequency->hours(2);
    frequency->days(1);
    options->frequency(frequency);
    auto* index = dynamic_cast<tqOracleTextIndexKYT*>(oracle()->createTextIndex(options));
    ASSERT_NE(index, nullptr);
    EXPECT_EQ(index->filter(), TQString("CTXSYS.INSO_FILTER"));
    EXPECT_EQ(index->datastore(), ds().schemaName() + ".KYTFETCHCONTENT");
    EXPECT_EQ(index->updateFrequency()->interval(), TQString("SYSDATE + 1590/1440"));
    releaseTextIndex(index);

    // A new frequency counts 0 minutes; attribute content leaves DATASTORE unset.
    options->frequency(generic->createFrequency());
    options->contentLocation(&tqGenericTextIndexOptionsKYT::ContentLocation::ATTRIBUTE);
    index = dynamic_cast<tqOracleTextIndexKYT*>(oracle()->createTextIndex(options));
    EXPECT_EQ(index->updateFrequency()->interval(), TQString("SYSDATE + 0/1440"));
    EXPECT_EQ(index->datastore(), TQString(""));
    releaseTextIndex(index);
}

TEST_F(OracleManagerOnADatastore, PreferencesAreNotAskedForOfATabraServer) {
    EXPECT_EQ(oracle()->definedPreferences(), nullptr);
    EXPECT_TRUE(callsOf("GETDEFINEDPREFS").empty());
}

TEST_F(OracleManagerOnADatastore, HandlesHeldPastDisconnectStayUsableAndAreFreedOnRelease) {
    tqTextIndexKYT* kept = keepTextIndex(oracle()->createTextIndex());
    tqTextIndexKYT* dropped = oracle()->createTextIndex();
    (void)dropped;   // freed with the manager
    ds().disconnect();
    dynamic_cast<tqOracleTextIndexKYT*>(kept)->lexer("AFTER");
    EXPECT_EQ(dynamic_cast<tqOracleTextIndexKYT*>(kept)->lexer(), TQString("AFTER"));
    releaseTextIndex(kept);
}

}  // namespace
