// The connector's item identifier: its four id strings, its text form and
// the primary id that must not collapse the id list.
#include <gtest/gtest.h>

#include <memory>

#include "ErrorOf.h"
#include "TQPidKYT.h"

namespace {

// Checks that an identifier keeps its fields apart while they are set, written as text, parsed
// back and copied. fullPid() builds the filled identifier that several tests start from, and its
// values reappear in their expected texts, so a change there means changing those constants too.
// The text form is nested: each part is written as its length, a blank and its characters, and the
// id list is itself one such part. The later tests feed short or broken texts to the constructor,
// then check that copies, clones and assignments stand apart from their source.
TQPidKYT fullPid() {
    TQPidKYT pid;
    pid.setDatastoreName("DS");
    pid.setObjectType("T");
    pid.setItemId("A1");
    pid.setComponentId("C2");
    pid.setVersionNumber("1");
    pid.setComponentTypeId("5");
    return pid;
}

TEST(PidKYTTest, DefaultPidHasFourIdsVersionZeroAndTheConnectorType) {
    TQPidKYT pid;
    EXPECT_EQ(pid.getIdStringCount(), 4);
    EXPECT_EQ(pid.getDatastoreType(), TQString("KYT"));
    // Item id, component id, version and component type id, in that order. An empty id is written
    // as "0 " and the version as "1 0", so the list has 2 + 2 + 3 + 2 = 9 characters, the 9 in the
    // full text.
    EXPECT_EQ(pid.getIdString(), TQString("0 0 1 00 "));
    EXPECT_EQ(pid.pidString(), TQString("20 3 KYT0 0 9 0 0 1 00 "));
    EXPECT_EQ(pid.getVersionNumber(), TQString("0"));
    // The preset version "0" and the datastore type do not make an identifier count as set.
    EXPECT_EQ(pid.isSet(), 0);
    EXPECT_EQ(pid.pidType(), TQString("TQPidKYT"));
}

TEST(PidKYTTest, TextFormWritesAndReadsBackEveryField) {
    TQPidKYT pid = fullPid();
    // The id list is 4 + 4 + 3 + 3 = 14 characters, 17 with its own prefix. Datastore type,
    // datastore name and object type add 5 + 4 + 3, which gives the leading 29.
    EXPECT_EQ(pid.pidString(), TQString("29 3 KYT2 DS1 T14 2 A12 C21 11 5"));
    EXPECT_EQ(pid.isSet(), 1);

    TQPidKYT back("29 3 KYT2 DS1 T14 2 A12 C21 11 5");
    EXPECT_EQ(back.getIdStringCount(), 4);
    EXPECT_EQ(back.getDatastoreType(), TQString("KYT"));
    EXPECT_EQ(back.getDatastoreName(), TQString("DS"));
    EXPECT_EQ(back.getObjectType(), TQString("T"));
    EXPECT_EQ(back.getItemId(), TQString("A1"));
    EXPECT_EQ(back.getComponentId(), TQString("C2"));
    EXPECT_EQ(back.getVersionNumber(), TQString("1"));
    EXPECT_EQ(back.getComponentTypeId(), TQString("5"));
    EXPECT_EQ(back.pidString(), pid.pidString());
}

TEST(PidKYTTest, PrimaryIdChangesOnlyTheItemId) {
    TQPidKYT pid = fullPid();
    pid.setPrimaryId("X");
    EXPECT_EQ(pid.getIdStringCount(), 4);
    EXPECT_EQ(pid.getItemId(), TQString("X"));
    EXPECT_EQ(pid.getPrimaryId(), TQString("X"));
    EXPECT_EQ(pid.getId(), TQString("X"));
    EXPECT_EQ(pid.getComponentId(), TQString("C2"));
    EXPECT_EQ(pid.getComponentTypeId(), TQString("5"));
    pid.setId("Y");
    EXPECT_EQ(pid.getItemId(), TQString("Y"));
    EXPECT_EQ(pid.getIdStringCount(), 4);
}

TEST(PidKYTTest, ShortIdListAnswersTheItemIdAndRefusesTheRest) {
    // An id list of one element: "1 A".
    TQPidKYT pid("16 3 KYT1 D1 T3 1 A");
    EXPECT_EQ(pid.getIdStringCount(), 1);
    EXPECT_EQ(pid.getItemId(), TQString("A"));
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { pid.getComponentId(); }), 303u);
    // The setter does not lengthen a short list to make room for the fourth id; it refuses just as
    // the getter does.
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { pid.setComponentTypeId("1"); }), 303u);
}

TEST(PidKYTTest, MalformedTextsAreRefused) {
    // The last two have wrong totals: "2 ab" follows after the declared 20 characters are used up,
    // and the other declares 10 characters but holds 9.
    for (const char* text : {"", "x", "3 abc", "20 3 KYT0 0 9 0 0 1 00 2 ab", "10 3 KYT0 0 "})
        EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { TQPidKYT pid(text); }), 303u) << text;
}

TEST(PidKYTTest, CopiesAndClonesAreIndependent) {
    TQPidKYT pid = fullPid();
    std::unique_ptr<TQPid> clone(pid.clone());
    // Ends the test on a wrong type, before the static_cast below relies on it.
    ASSERT_NE(dynamic_cast<TQPidKYT*>(clone.get()), nullptr);
    EXPECT_EQ(clone->pidType(), TQString("TQPidKYT"));
    EXPECT_EQ(clone->pidString(), pid.pidString());
    static_cast<TQPidKYT*>(clone.get())->setVersionNumber("7");
    EXPECT_EQ(pid.getVersionNumber(), TQString("1"));

    TQPidKYT assigned;
    assigned = pid;
    EXPECT_EQ(assigned.pidString(), pid.pidString());
    assigned = assigned;  // self-assignment keeps everything
    EXPECT_EQ(assigned.getComponentTypeId(), TQString("5"));
    TQPidKYT copied(pid);
    copied.setItemId("Z");
    EXPECT_EQ(pid.getItemId(), TQString("A1"));
}

// An identifier class that reads its id strings its own way: copies made
// through the base classes still read them through it, while a plain
// TQPidKYT is copied as it is.
class ShoutingPid : public TQPidKYT {
public:
    using TQPid::getIdString;
    // The qualified call avoids recursion, and upperCase() works on a local text, so the stored id
    // stays as it was set.
    TQString getIdString(long index) override {
        TQString text = TQPidKYT::getIdString(index);
        text.upperCase();
        return text;
    }
    TQPid* clone() override { return new ShoutingPid(*this); }
};

TEST(PidKYTTest, CopiesReadIdStringsThroughAClassThatOverridesThem) {
    ShoutingPid loud;
    loud.setItemId("a1");
    loud.setComponentId("c2");
    // The copy is a plain TQPidKYT, so the capitals seen below were stored in it while copying,
    // not made on reading.
    TQPidKYT copied(loud);
    EXPECT_EQ(copied.getItemId(), TQString("A1"));
    EXPECT_EQ(copied.getComponentId(), TQString("C2"));
    TQPidKYT assigned;
    assigned = loud;
    EXPECT_EQ(assigned.getItemId(), TQString("A1"));

    TQPidKYT quiet;
    quiet.setItemId("a1");
    TQPidKYT plain(quiet);
    EXPECT_EQ(plain.getItemId(), TQString("a1"));
    EXPECT_EQ(plain.getVersionNumber(), TQString("0"));
}

}  // namespace
