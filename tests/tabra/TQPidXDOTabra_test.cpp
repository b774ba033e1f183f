#include "TQPidXDOTabra.h"

#include <gtest/gtest.h>

#include "TQException.h"

TEST(TQPidXDOTabra, DefaultHasThreeEmptyIdStringsAndIsNotSet) {
    TQPidXDOTabra pid;
    EXPECT_EQ(pid.getIdStringCount(), 3);
    EXPECT_STREQ(pid.getIdString(), "0 0 0 ");
    EXPECT_EQ(pid.isSet(), 0);
    EXPECT_STREQ(pid.pidType(), "TQPidXDOTabra");
}

TEST(TQPidXDOTabra, SettersKeepOldValueOnEmptyTextAndPrimaryIdIsThePredicate) {
    TQPidXDOTabra pid;
    pid.setTable("T1");
    pid.setColumn("DOC");
    pid.setDataPredicate("\"ID\" = 1");
    pid.setTable("");
    pid.setColumn("");
    pid.setPrimaryId("");
    EXPECT_STREQ(pid.getTable(), "T1");
    EXPECT_STREQ(pid.getColumn(), "DOC");
    EXPECT_STREQ(pid.getPrimaryId(), "\"ID\" = 1");
    pid.setPrimaryId("\"ID\" = 2");
    EXPECT_STREQ(pid.getDataPredicate(), "\"ID\" = 2");
    EXPECT_STREQ(pid.getId(), "\"ID\" = 2");
    EXPECT_STREQ(pid.getIdString(), "8 \"ID\" = 22 T13 DOC");
}

TEST(TQPidXDOTabra, IsSetNeedsAllNamesAndAllThreeParts) {
    TQPidXDOTabra pid;
    pid.setTable("T1");
    pid.setColumn("DOC");
    pid.setDataPredicate("ID = 1");
    pid.setDatastoreType("TABRA");
    pid.setObjectType("TQBlobTabra");
    EXPECT_EQ(pid.isSet(), 0);  // no datastore name
    pid.setDatastoreName("DB");
    EXPECT_EQ(pid.isSet(), 1);
}

TEST(TQPidXDOTabra, ShortIdStringRaisesOnEveryPartRead) {
    TQPidXDOTabra full;
    full.setDatastoreType("TABRA");
    full.setDatastoreName("DB");
    full.setObjectType("TQBlobTabra");
    full.setIdString("4 ID=1");
    TQPidXDOTabra shortPid(full.pidString());
    EXPECT_EQ(shortPid.getIdStringCount(), 1);
    EXPECT_THROW(shortPid.getTable(), TQUsageError);
    EXPECT_THROW(shortPid.getColumn(), TQUsageError);
    EXPECT_THROW(shortPid.isSet(), TQUsageError);
}

TEST(TQPidXDOTabra, CloneAndCopiesAreIndependentValues) {
    TQPidXDOTabra pid;
    pid.setTable("T1");
    pid.setColumn("DOC");
    pid.setDataPredicate("ID = 1");
    pid.setDatastoreName("DB");
    TQPid* clone = pid.clone();
    ASSERT_STREQ(clone->pidType(), "TQPidXDOTabra");
    auto* copy = static_cast<TQPidXDOTabra*>(clone);
    copy->setTable("T2");
    EXPECT_STREQ(pid.getTable(), "T1");
    EXPECT_STREQ(copy->getColumn(), "DOC");
    TQPidXDOTabra round(pid.pidString());
    EXPECT_STREQ(round.getDataPredicate(), "ID = 1");
    EXPECT_STREQ(round.getDatastoreName(), "DB");
    TQPidXDOTabra assigned;
    assigned = *copy;
    EXPECT_STREQ(assigned.getTable(), "T2");
    delete clone;
}
