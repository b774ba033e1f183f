#include <gtest/gtest.h>

#include <string>

#include "ErrorOf.h"
#include "TQAccessTypeDef.h"
#include "TQException.h"
#include "TQRMInfoKYT.h"
#include "TQReplicaInfoKYT.h"

namespace {

TQRMInfoKYT* record(int rmCode, int collectionId, const char* name, const char* collection, int priority = -1) {
    TQRMInfoKYT* rm = new TQRMInfoKYT();
    rm->setRMInfo(const_cast<char*>(""), rmCode, const_cast<char*>(name), const_cast<char*>("http"), 80 + rmCode,
                  const_cast<char*>("/s"), const_cast<char*>(collection), collectionId, const_cast<char*>(""));
    rm->setHost(const_cast<char*>("h"));
    if (priority >= 0) rm->setPriority(priority);
    return rm;
}

TEST(TQAccessTypeDefTest, CopiesAllFiveMembersAndHandsOutCopies) {
    TQAccessTypeDef four(3, "http", "web", "/vlorm/store");
    EXPECT_EQ(four.getPortNumber(), 0);
    four.setPortNumber(8080);
    TQAccessTypeDef copy(four);
    EXPECT_EQ(copy.getAccessType(), 3);
    EXPECT_EQ(copy.getName(), "http");
    EXPECT_EQ(copy.getDescription(), "web");
    EXPECT_EQ(copy.getAccessData(), "/vlorm/store");
    EXPECT_EQ(copy.getPortNumber(), 8080);
    TQString name = copy.getName();
    name = "ftp";
    EXPECT_EQ(copy.getName(), "http");
    TQAccessTypeDef* many = new TQAccessTypeDef[3];
    many[2].setName("x");
    delete[] many;
}

TEST(TQRMInfoKYTTest, DefaultsCopiesAndWholeTexts) {
    TQRMInfoKYT empty;
    EXPECT_EQ(empty.getRMCode(), -1);
    EXPECT_EQ(empty.getCollectionId(), -1);
    EXPECT_EQ(empty.getRMFlag(), -1);
    EXPECT_EQ(empty.getResourceFlag(), 2);
    EXPECT_EQ(empty.getPort(), 0);
    EXPECT_EQ(empty.getPriority(), 0);
    EXPECT_EQ(empty.getResourceLength(), 0);
    EXPECT_STREQ(empty.getHost(), "");
    EXPECT_STREQ(empty.getRMTuple(), "");

    TQRMInfoKYT plain;
    TQRMInfoKYT plainCopy(&plain);
    EXPECT_EQ(plainCopy.getPriority(), 0);

    TQRMInfoKYT first(4, 7, 1, 2, 5, "2024-01-01");
    TQRMInfoKYT second(&first);
    second.setPriority(9);
    EXPECT_EQ(first.getPriority(), 5);
    EXPECT_EQ(second.getUpdatedTimestamp(), "2024-01-01");

    TQRMInfoKYT seven;
    seven.setRMInfo(const_cast<char*>("t"), const_cast<char*>("RM"), const_cast<char*>("http"), 1,
                    const_cast<char*>("/s"), const_cast<char*>("C"), const_cast<char*>("tok"));
    EXPECT_EQ(seven.getRMCode(), 0);
    EXPECT_EQ(seven.getCollectionId(), 0);

    // A long account's Base64 credential, a long token and id: kept whole,
    // not cut at a field's width.
    const std::string tuple(200, 'Q'), token(400, 'T');
    seven.setRMTuple(const_cast<char*>(tuple.c_str()));
    seven.setTxToken(const_cast<char*>(token.c_str()));
    seven.setTxId(nullptr);
    EXPECT_EQ(std::string(seven.getRMTuple()), tuple);
    EXPECT_EQ(std::string(seven.getTxToken()), token);
    EXPECT_STREQ(seven.getTxId(), "");
    EXPECT_EQ(std::string(TQRMInfoKYT(&seven).getRMTuple()), tuple);
}

TEST(TQReplicaInfoKYTTest, FilesWalksAndListsCopies) {
    TQReplicaInfoKYT set;
    set.addRMInfo(record(1, 10, "A", "CA"));
    set.addRMInfo(record(2, 20, "B", "CB", 3));
    set.addRMInfo(record(3, 30, "C", "CC"));
    set.addRMInfo(nullptr);
    EXPECT_EQ(set.getCount(), 3);
    EXPECT_STREQ(set.getRMInfo()->getRMName(), "A");
    EXPECT_STREQ(set.getRMInfo(2, 20)->getRMName(), "B");
    EXPECT_STREQ(set.getRMInfo(2, 20, 3)->getRMName(), "B");
    EXPECT_EQ(set.getRMInfo(2, 20, 0), nullptr);
    EXPECT_EQ(set.getSpecificRMInfo(3), nullptr);

    set.resetPriorityRMTracker();
    EXPECT_STREQ(set.getNextBestRMInfo()->getRMName(), "B");
    EXPECT_STREQ(set.getNextBestRMInfo()->getRMName(), "C");
    EXPECT_EQ(set.getNextBestRMInfo(), nullptr);
    EXPECT_EQ(set.getNextBestRMInfo(), nullptr);

    EXPECT_EQ(set.getReplicaTupleList(1, 10), "B:http:h:82:/s:CB,C:http:h:83:/s:CC");
    EXPECT_EQ(set.getReplicaTupleList(1, 99), "A:http:h:81:/s:CA,B:http:h:82:/s:CB,C:http:h:83:/s:CC");

    // A duplicate is refused (and deleted: the set took it), the set unchanged.
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { set.addRMInfo(record(1, 10, "dup", "CA")); }), 306u);
    EXPECT_EQ(set.getCount(), 3);

    // No such slot: nothing, and the record stays the caller's.
    TQRMInfoKYT* outside = record(9, 90, "X", "CX");
    set.updateRMInfo(outside, 5);
    EXPECT_EQ(set.getCount(), 3);
    EXPECT_NE(vlotest::errorOf<TQUsageError>([&] { set.updateRMInfo(outside, -1); }), 0u);
    delete outside;

    // The record in its own slot with a changed collection: one record,
    // filed under the new key only.
    TQRMInfoKYT* c = set.getSpecificRMInfo(2);
    c->setCollectionId(31);
    set.updateRMInfo(c, 2);
    EXPECT_EQ(set.getRMInfo(3, 30), nullptr);
    EXPECT_EQ(set.getRMInfo(3, 31), c);
    EXPECT_EQ(set.getCount(), 3);

    // A replacement whose key another slot holds is refused before anything
    // is unfiled: the slot's old record stays found.
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { set.updateRMInfo(record(1, 10, "dup", "CA"), 2); }), 306u);
    EXPECT_EQ(set.getRMInfo(3, 31), c);
    EXPECT_STREQ(set.getRMInfo(1, 10)->getRMName(), "A");

    set.clearAll();
    EXPECT_EQ(set.cardinality(), 0u);
    EXPECT_EQ(set.getReplicaTupleList(1, 10), "");
}

// A record is found under the codes it was filed with, whatever it says
// since, in every slot of a set of many and again after the set is emptied.
TEST(TQReplicaInfoKYTTest, FindsRecordsUnderTheCodesTheyWereFiledWith) {
    TQReplicaInfoKYT set;
    for (int round = 0; round < 2; ++round) {
        for (int i = 1; i <= 7; ++i) set.addRMInfo(record(i, 10 * i, "R", "C", i));
        ASSERT_EQ(set.getCount(), 7);
        for (int i = 1; i <= 7; ++i) {
            EXPECT_EQ(set.getRMInfo(i, 10 * i), set.getSpecificRMInfo(static_cast<unsigned long>(i - 1))) << i;
            EXPECT_EQ(set.getRMInfo(i, 10 * i, i), set.getSpecificRMInfo(static_cast<unsigned long>(i - 1))) << i;
            EXPECT_EQ(set.getRMInfo(i, 10 * i, i + 1), nullptr) << i;
        }
        // Changed in place: found as filed, refused under its old key.
        TQRMInfoKYT* sixth = set.getSpecificRMInfo(5);
        sixth->setCollectionId(99);
        sixth->setPriority(0);
        EXPECT_EQ(set.getRMInfo(6, 60), sixth);
        EXPECT_EQ(set.getRMInfo(6, 60, 6), sixth);
        EXPECT_EQ(set.getRMInfo(6, 99), nullptr);
        EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { set.addRMInfo(record(6, 60, "dup", "C")); }), 306u);
        // Filed again by its own slot: under what it says now.
        set.updateRMInfo(sixth, 5);
        EXPECT_EQ(set.getRMInfo(6, 60), nullptr);
        EXPECT_EQ(set.getRMInfo(6, 99, 0), sixth);
        set.updateRMInfo(record(8, 80, "R", "C"), 6);
        EXPECT_EQ(set.getRMInfo(7, 70), nullptr);
        EXPECT_STREQ(set.getRMInfo(8, 80)->getRMName(), "R");
        EXPECT_EQ(set.getCount(), 7);
        set.clearAll();
        EXPECT_EQ(set.getRMInfo(1, 10), nullptr);
        EXPECT_EQ(set.getRMInfo(8, 80), nullptr);
    }
}

TEST(TQReplicaInfoKYTTest, UnsupportedMembersNameThemselves) {
    TQReplicaInfoKYT set;
    try {
        set.copyData(nullptr);
        FAIL();
    } catch (TQUsageError& e) {
        EXPECT_EQ(e.errorId(), 341u);
        EXPECT_NE(std::string(static_cast<const char*>(e.text(0))).find(": TQReplicaInfoKYT::copyData()"), std::string::npos);
    }
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { set.addRMInfo(1, nullptr); }), 341u);
}

}  // namespace
