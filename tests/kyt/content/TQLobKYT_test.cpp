// The content object without transfers: construction and binding, content
// held in memory, the checks of its inputs, the codes and records of its
// resource managers, time stamps and comparison.
#include <gtest/gtest.h>

#include <cctype>
#include <ctime>
#include <sstream>
#include <string>

#include <sys/time.h>

#include <memory>
#include <vector>

#include "ContentFixture.h"
#include "ErrorOf.h"
#include "PFreshRecordsKYT.h"
#include "TQAny.h"
#include "TQPidKYT.h"
#include "TQRMInfoKYT.h"
#include "TQStorageManageInfoKYT.h"

namespace {

using contenttest::ContentTest;

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class LobTest : public ContentTest {};

TEST_F(LobTest, ADefaultObjectHoldsNothingAndNamesItsClass) {
    TQLobKYT lob;
    EXPECT_EQ(lob.getDatastore(), nullptr);
    EXPECT_EQ(lob.isSet(), 0);
    EXPECT_EQ(lob.isNull(), 1);
    EXPECT_EQ(lob.isContentChanged(), 0);
    EXPECT_STREQ(static_cast<char*>(lob.getPidObject()->getObjectType()), "TQLobKYT");
    EXPECT_STREQ(static_cast<char*>(lob.tqXDO::getClassName()), "TQLobKYT");
    EXPECT_STREQ(static_cast<char*>(lob.getInputProtocol()), "ftp");
    // -1 stands for a length not yet known, since 0 would be a valid one. _validateFile() puts the
    // real size here.
    EXPECT_EQ(lob.getInputContentlength(), -1.0);
    EXPECT_STREQ(static_cast<char*>(lob.getAssetGroup()), "AG");
    // The storage extension it starts with is its own, the same however
    // often asked, and names nothing yet.
    const tqExtension* held = lob.getExtension("TQStorageManageInfoKYT");
    EXPECT_EQ(lob.getExtension("TQStorageManageInfoKYT"), held);
    TQLobKYT other;
    EXPECT_NE(other.getExtension("TQStorageManageInfoKYT"), held);
    // getExtension() returns a const pointer to the base type, so both casts are needed to ask the
    // concrete class for its state.
    auto* info = dynamic_cast<TQStorageManageInfoKYT*>(const_cast<tqExtension*>(held));
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->isSet(), 0);
    // So is its identifier: a new one of the connector's class, changed
    // in one object and in no other made after it.
    auto* pid = const_cast<TQPidKYT*>(lob.getPidObject());
    ASSERT_NE(pid, nullptr);
    EXPECT_STREQ(static_cast<char*>(pid->getDatastoreType()), "KYT");
    EXPECT_STREQ(static_cast<char*>(pid->getVersionNumber()), "0");
    pid->setObjectType("Letters");
    pid->setItemId("item-one");
    TQLobKYT later;
    EXPECT_STREQ(static_cast<char*>(later.getPidObject()->getObjectType()), "TQLobKYT");
    EXPECT_STREQ(static_cast<char*>(const_cast<TQPidKYT*>(later.getPidObject())->getItemId()), "");
}

TEST_F(LobTest, BindingNeedsAConnectedDatastore) {
    TQDatastoreKYT idle("");
    // The constructor itself refuses a datastore that is not connected, so no half-bound object
    // comes into being.
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { TQLobKYT lob(&idle); }), 310u);
    TQLobKYT lob(ds);
    EXPECT_EQ(lob.getDatastore(), ds);
    // The 7 is only a marker: a second binding that reset the metadata would lose it.
    lob._getResourceMeta()->setContentLength(7);
    lob.setDatastore(ds);   // the same datastore: nothing changes
    EXPECT_EQ(lob._getResourceMeta()->getContentLength(), 7.0);
}

TEST_F(LobTest, ContentIsCopiedInAndCompared) {
    char bytes[] = "hello";
    TQByteArray array(bytes, 5, 0);
    TQLobKYT lob(ds, &array);
    EXPECT_NE(lob.getContentBytes(), &array);
    // Content given at construction counts as a change, just like content set later.
    EXPECT_EQ(lob.isContentChanged(), 1);
    // Changing the source buffer afterwards shows that the held bytes depend neither on it nor on
    // the array passed in.
    bytes[0] = 'j';
    EXPECT_EQ(std::string(lob.getContentBytes()->getData(), 5), "hello");
    EXPECT_EQ(lob.length(), 5);

    TQLobKYT same(ds);
    same.setContent(const_cast<char*>("hello"), 5);
    TQLobKYT other(ds);
    other.setContent(const_cast<char*>("hellO"), 5);
    TQLobKYT empty(ds);
    // The result is 0 for equal and 1 for different content. One byte is enough, as "hello" and
    // "hellO" show, and an object without bytes differs from one with them.
    EXPECT_EQ(lob.compareData(&same), 0);
    EXPECT_EQ(lob.compareData(&other), 1);
    EXPECT_EQ(lob.compareData(&empty), 1);
    EXPECT_EQ(empty.compareData(&empty), 0);

    // copyData from an object without bytes keeps ours but marks a change.
    same.setContentChanged(false);
    same.copyData(empty);
    EXPECT_EQ(std::string(same.getContentBytes()->getData(), 5), "hello");
    EXPECT_EQ(same.isContentChanged(), 1);

    // The cast picks the overload for raw bytes. Null with length 0 removes nothing here but still
    // marks a change, while the object stays unset.
    empty.setContent(static_cast<char*>(nullptr), 0);
    EXPECT_EQ(empty.isSet(), 0);
    EXPECT_EQ(empty.isContentChanged(), 1);
}

TEST_F(LobTest, ASkeletonCarriesPidPropertiesAndPartNumberButNoContent) {
    TQLobKYT lob(ds, "Letters");
    // The bytes are there so that their absence from the clone means something.
    lob.setContent(const_cast<char*>("bytes"), 5);
    lob.setPartNumber(3);
    lob.addProperty("first", TQAny(static_cast<long>(1)));
    lob.addProperty("second", TQAny(static_cast<long>(2)));
    lob.setNewVersion(1);
    // The skeleton comes back as a base pointer that the caller owns. The cast checks that it is
    // of the same class, and the unique_ptr frees it.
    std::unique_ptr<TQLobKYT> clone(dynamic_cast<TQLobKYT*>(lob.cloneSkeleton()));
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->getContentBytes(), nullptr);
    EXPECT_EQ(clone->getPartNumber(), 3);
    EXPECT_EQ(clone->getNewVersion(), 1);
    // Has to hold before the names are read. Properties are counted from 1, not 0, and keep the
    // order in which they were added.
    ASSERT_EQ(clone->propertyCount(), 2);
    EXPECT_STREQ(static_cast<char*>(clone->getPropertyName(1)), "first");
    EXPECT_STREQ(static_cast<char*>(clone->getPropertyName(2)), "second");
    EXPECT_STREQ(static_cast<char*>(clone->getPidObject()->getObjectType()), "Letters");
    EXPECT_EQ(clone->getDatastore(), ds);
}

TEST_F(LobTest, ALengthOutsideTheHeldRangeIsRefused) {
    TQLobKYT lob(ds);
    char byte = 'x';
    // Valid lengths run from 0 to 2147483647, the largest signed 32-bit number, so these are the
    // first values outside at either end. The buffer has a single byte, so the refusal must come
    // before any copying.
    for (long long bad : {-1LL, 2147483648LL})
        EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { lob.setContent(&byte, bad); }), 303u) << bad;
    EXPECT_EQ(lob.getContentBytes(), nullptr);
    // Setting the content from text is refused whatever the text, unlike setting it from bytes
    // with a length.
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { lob.setContent(TQString("text")); }), 341u);
}

TEST_F(LobTest, AStreamThatEndsEarlyLeavesTheContentAlone) {
    TQLobKYT lob(ds);
    lob.setContent(const_cast<char*>("keep"), 4);
    std::istringstream shortStream("abc");
    // The returned array belongs to the caller, and the delete would free it if the call did not
    // throw. The stream has 3 of the 10 bytes asked for.
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { delete lob._readContentToMem(&shortStream, 10); }), 5378u);
    EXPECT_EQ(std::string(lob.getContentBytes()->getData(), 4), "keep");
    std::istringstream full("abcdef");
    // Reading only returns a new array; it does not put the bytes into the object.
    std::unique_ptr<TQByteArray> read(lob._readContentToMem(&full, 6));
    EXPECT_EQ(std::string(read->getData(), 6), "abcdef");
    // A length of zero yields null and not an empty array, and it is no error even though the
    // stream is used up.
    EXPECT_EQ(lob._readContentToMem(&full, 0), nullptr);
    // The cast picks the stream overload of add(), which a bare nullptr would leave unclear.
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { lob.add(static_cast<std::istream*>(nullptr), 5); }), 385u);
}

TEST_F(LobTest, OptionsAndExtensions) {
    TQLobKYT lob(ds);
    lob.setOption(1004, TQAny(static_cast<long>(3)));
    // The option is accepted but its value is not handed back: reading it gives a value with type
    // code 0.
    EXPECT_EQ(lob.getOption(1004).typeCode(), 0);
    // The same error covers a value that is not allowed and a value of the wrong type: 3 is fine
    // as a long but not as a short. An unknown option number gives 312 instead.
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { lob.setOption(1004, TQAny(static_cast<long>(7))); }), 314u);
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { lob.setOption(1004, TQAny(static_cast<short>(3))); }), 314u);
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { lob.setOption(9, TQAny(static_cast<long>(1))); }), 312u);
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { lob.getOption(5); }), 312u);
    // A null extension is accepted under a known name and reads back as null.
    lob.addExtension("tqAnnotationExt", nullptr);
    EXPECT_EQ(lob.getExtension("tqAnnotationExt"), nullptr);
    auto* info = new TQStorageManageInfoKYT();
    lob.addExtension("TQStorageManageInfoKYT", info);
    // The object now hands out the very extension it was given, in place of the one it started
    // with. After the removal it has none and does not make a new one.
    EXPECT_EQ(lob.getExtension("TQStorageManageInfoKYT"), info);
    lob.removeExtension("TQStorageManageInfoKYT");
    EXPECT_EQ(lob.getExtension("TQStorageManageInfoKYT"), nullptr);
    // An unknown name is an error, whereas a known name without an extension just gives null.
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { lob.getExtension("Other"); }), 303u);
}

TEST_F(LobTest, InputFilesAndNames) {
    TQLobKYT lob(ds);
    // An empty name and a file that does not exist are told apart by their numbers.
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { lob._validateFile(""); }), 486u);
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { lob._validateFile(dir.file("none").c_str()); }), 370u);
    const std::string path = dir.file("five.bin");
    vlotest::writeFile(path, "12345");
    lob._validateFile(path.c_str());
    // Checking a file also records its size, here 5, as the input length.
    EXPECT_EQ(lob.getInputContentlength(), 5.0);
    lob.setInputFilename("  name.txt ");
    // Blanks around the name are removed when it is set.
    EXPECT_STREQ(static_cast<char*>(lob.getInputFilename()), "name.txt");
    const struct {
        const char* path;
        // A slash is added only where the path lacks a separator at its end: "/tmp" gains one,
        // "/tmp/" and a path ending in a backslash do not. An empty path leaves the bare name.
        const char* want;
    } cases[] = {{"", "name.txt"}, {"/tmp/", "/tmp/name.txt"}, {"C:\\dir\\", "C:\\dir\\name.txt"}, {"/tmp", "/tmp/name.txt"}};
    for (const auto& c : cases) {
        lob.setInputFilepath(c.path);
        EXPECT_STREQ(static_cast<char*>(lob.getFullFileName()), c.want) << c.path;
    }
}

TEST_F(LobTest, CodesAndRecordsOfResourceManagers) {
    TQLobKYT fresh(ds);
    // Without a manager code this is an error, while a collection code that is not set simply
    // reads as -1.
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { fresh._getRMCode(); }), 3901u);
    EXPECT_EQ(fresh._getCollCode(), -1);
    fresh._getResourceMeta()->setRMCode(2);
    EXPECT_EQ(fresh._getRMCode(), 2);
    EXPECT_STREQ(static_cast<char*>(fresh.getRMName()), "OWNERRM");

    // Set before the record is asked for, so that the token can reach it.
    fresh._getResourceMeta()->setToken("tok-25");
    TQRMInfoKYT* record = fresh.getORCreateRMInfo(2, 5);
    EXPECT_STREQ(record->getHost(), "127.0.0.1");
    EXPECT_EQ(record->getPort(), rm2.port());
    EXPECT_STREQ(record->getCollection(), "OWN.COLL05");
    EXPECT_STREQ(record->getRMName(), "OWNERRM");
    EXPECT_STREQ(record->getProtocol(), "http");
    EXPECT_STREQ(record->getServlet(), "/vlorm/store");
    EXPECT_STREQ(record->getToken(), "tok-25");
    // Without a collection the record is still the manager's.
    TQRMInfoKYT* noCollection = fresh.getORCreateRMInfo(2, -1);
    EXPECT_STREQ(noCollection->getServlet(), "/vlorm/store");
    EXPECT_STREQ(noCollection->getRMName(), "OWNERRM");
    // The same pair of codes gives the same record again, and the lookup without a collection in
    // between did not replace it.
    EXPECT_EQ(fresh.getORCreateRMInfo(2, 5), record);
    // A negative manager code is no error: it gets a record that carries that code.
    EXPECT_EQ(fresh.getORCreateRMInfo(-1, 3)->getRMCode(), -1);
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { fresh.querySMSInfo(); }), 341u);
}

// A retrieve of parts' metadata takes a record its replica set has just
// completed as it is, once; a lookup outside that retrieve (a content fetch
// long after) fills the record from the definitions again.
TEST_F(LobTest, ARecordJustCompletedIsTakenAsItIsOnceWithinItsRetrieveOnly) {
    TQLobKYT lob(ds);
    lob._getResourceMeta()->setToken("tok-25");
    auto* record = new TQRMInfoKYT();
    record->setRMCode(2);
    record->setCollectionId(5);
    {
        PFreshRecordsKYT retrieve;
        // The record has to be in the replica set, since that is where the lookups below find it
        // by manager 2 and collection 5.
        lob.getReplicaInfo()->addRMInfo(record);
        PFreshRecordsKYT::completed(record);
        EXPECT_STREQ(record->getHost(), "127.0.0.1");
        record->setHost(const_cast<char*>("10.0.0.9"));
        ASSERT_EQ(lob.getORCreateRMInfo(2, 5), record);
        EXPECT_STREQ(record->getHost(), "10.0.0.9");
        EXPECT_STREQ(record->getToken(), "tok-25");
        // The first lookup used up the note, so this one fills the record from the definitions.
        lob.getORCreateRMInfo(2, 5);
        EXPECT_STREQ(record->getHost(), "127.0.0.1");
        record->setHost(const_cast<char*>("10.0.0.9"));
        // Noted again but not looked up before the scope closes, so the lookup after the block
        // must not find the note.
        PFreshRecordsKYT::completed(record);
    }
    lob.getORCreateRMInfo(2, 5);
    EXPECT_STREQ(record->getHost(), "127.0.0.1");
    EXPECT_STREQ(record->getCollection(), "OWN.COLL05");
}

// Each record a scope noted is taken once, in any order and any number, a
// forgotten one not at all; nothing is noted or taken outside a scope, and
// a scope takes nothing another noted, nor one made after it closed.
TEST(FreshRecords, EachNotedRecordIsTakenOnceInAnyNumber) {
    std::vector<std::unique_ptr<TQRMInfoKYT>> records;
    // Enough records to go past 64, with 63, 64, 65 and 69 taken below to cover both sides of that
    // number.
    for (int i = 0; i < 70; ++i) records.push_back(std::make_unique<TQRMInfoKYT>());
    // Without an open scope the note is dropped without an error.
    PFreshRecordsKYT::completed(records[0].get());
    EXPECT_FALSE(PFreshRecordsKYT::take(records[0].get()));
    {
        PFreshRecordsKYT scope;
        for (auto& r : records) PFreshRecordsKYT::completed(r.get());
        PFreshRecordsKYT::completed(records[6].get());  // noted twice, taken once
        PFreshRecordsKYT::forget(records[2].get());
        PFreshRecordsKYT::forget(records[7].get());
        // taken out of their order: the room of the first ones is reused
        EXPECT_TRUE(PFreshRecordsKYT::take(records[1].get()));
        // A record that was taken can be noted again, and the loop below takes it a second time.
        PFreshRecordsKYT::completed(records[1].get());
        // The order is mixed on purpose, so that taking does not depend on the order of noting.
        // Record 10 is left out and stays noted until the scope closes; the last check relies on
        // that.
        for (int i : {8, 0, 1, 3, 4, 5, 6, 69, 64, 63, 65, 9}) {
            EXPECT_TRUE(PFreshRecordsKYT::take(records[i].get())) << i;
            EXPECT_FALSE(PFreshRecordsKYT::take(records[i].get())) << i;
        }
        EXPECT_FALSE(PFreshRecordsKYT::take(records[2].get()));
        EXPECT_FALSE(PFreshRecordsKYT::take(records[7].get()));
        // Noted once more in the outer scope, so that the three checks that follow look for a note
        // that really was made.
        PFreshRecordsKYT::completed(records[3].get());
        {
            // While an inner scope is open, notes of the outer one are out of reach.
            PFreshRecordsKYT inner;
            EXPECT_FALSE(PFreshRecordsKYT::take(records[3].get()));
        }
    }
    EXPECT_FALSE(PFreshRecordsKYT::take(records[3].get()));
    // A new scope starts empty: neither the renewed note on record 3 nor the untaken one on record
    // 10 carries over.
    PFreshRecordsKYT later;
    EXPECT_FALSE(PFreshRecordsKYT::take(records[3].get()));
    EXPECT_FALSE(PFreshRecordsKYT::take(records[10].get()));
}

TEST_F(LobTest, AStreamPartWithoutItsOwnMimeTypeIsSentAsVideo) {
    // `mime` null: the part has none of its own.
    struct Case {
        // The object type has to match in full: "TQStreamKYTX" only begins like a stream type and
        // gets the plain default. A type set on the part itself wins over both.
        const char* objectType;
        const char* mime;
        const char* want;
    } cases[] = {{"TQStreamKYT", nullptr, "video/mpeg"},
                 {"TQVideoStreamKYT", nullptr, "video/mpeg"},
                 {"TQStreamKYT", "application/octet-stream", "application/octet-stream"},
                 {"Letters", nullptr, "text/plain"},
                 {"TQStreamKYTX", nullptr, "text/plain"}};
    for (const Case& c : cases) {
        TQLobKYT lob(ds);
        TQPidKYT pid;
        pid.setObjectType(c.objectType);
        lob.setPidObject(&pid);
        if (c.mime != nullptr) lob.setMimeType(TQString(c.mime));
        lob._checkMimeType();
        EXPECT_STREQ(static_cast<char*>(lob.getMimeType()), c.want) << c.objectType;
    }
}

class NoHttpTest : public ContentTest {
protected:
    // Manager 3 offers a single access entry, for ftp, so a lookup of its http access finds
    // nothing.
    void configure() override { store.rms.push_back({3, "FTPONLY", "127.0.0.1", {{1, "ftp", 21, "/ftp"}}}); }
};

TEST_F(NoHttpTest, AManagerWithoutHttpIsAUsageError) {
    TQLobKYT lob(ds);
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { lob.getORCreateRMInfo(3, 1); }), 3901u);
}

TEST_F(LobTest, TimeStampsConvertBothWaysAndShortTextsStayInside) {
    TQLobKYT lob(ds);
    const TQString ls("2003-05-06-07.08.09.123456");
    TQString rm = lob._convertToRMDate(ls);
    // Only the separators change: the dash after the date becomes a blank and the dots in the time
    // become colons, while the dot before the fraction stays.
    EXPECT_STREQ(static_cast<char*>(rm), "2003-05-06 07:08:09.123456");
    EXPECT_STREQ(static_cast<char*>(lob._convertToLSDate(rm)), static_cast<const char*>("2003-05-06-07.08.09.123456"));
    // Local time to the second, then the milliseconds and five zeros. The
    // second is read from the clock the stamp reads: time() answers from a
    // coarser one, which in the first milliseconds of a second can still
    // give the last.
    auto localNow = [] {
        timeval precise{};
        gettimeofday(&precise, nullptr);
        const time_t now = precise.tv_sec;
        tm local{};
        localtime_r(&now, &local);
        char text[32];
        strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
        return std::string(text);
    };
    // The clock may pass into the next second while the stamp is made, so the time is read on both
    // sides and either reading is accepted.
    const std::string before = localNow();
    TQString made = lob._createTimeStamp();
    const std::string after = localNow();
    // 19 characters to the second, a dot, 3 digits of milliseconds and 5 zeros make 28.
    EXPECT_EQ(made.length(), 28u);
    const std::string madeText(static_cast<char*>(made));
    EXPECT_EQ(madeText.substr(23), "00000");
    EXPECT_TRUE(madeText.substr(0, 19) == before || madeText.substr(0, 19) == after) << madeText;
    EXPECT_EQ(madeText[19], '.');
    for (size_t i = 20; i < 23; ++i) EXPECT_TRUE(isdigit(static_cast<unsigned char>(madeText[i]))) << madeText;
    // The converted form has 26 characters, so the last two zeros are dropped.
    EXPECT_EQ(lob._convertToLSDate(made).length(), 26u);
    // These texts end before or right at a place where a separator would be swapped. The
    // conversion must not write past the end, so the length stays the same.
    for (const char* shortText : {"", "2003", "2003-05-06 07", "2003-05-06 07:08"}) {
        EXPECT_EQ(lob._convertToLSDate(shortText).length(), strlen(shortText));
        EXPECT_EQ(lob._convertToRMDate(shortText).length(), strlen(shortText));
    }
    // Has to be checked before the next line: asking for the update stamp makes one and sets the
    // reference stamp to the same value.
    EXPECT_EQ(lob.getReferencedTimestamp().length(), 0u);
    TQString updated = lob.getUpdatedTimestamp();
    EXPECT_STREQ(static_cast<char*>(lob.getReferencedTimestamp()), static_cast<char*>(updated));
    // A stamp made for a part without one has the made form, and is kept.
    EXPECT_EQ(updated.length(), 28u);
    EXPECT_EQ(std::string(static_cast<char*>(updated)).substr(19, 1) + std::string(static_cast<char*>(updated)).substr(23),
              ".00000");
    TQString created = lob.getCreatedTimestamp();
    EXPECT_EQ(created.length(), 28u);
    // The second call returns the stamp made by the first; a new one would differ in its
    // milliseconds.
    EXPECT_STREQ(static_cast<char*>(lob.getCreatedTimestamp()), static_cast<char*>(created));
}

TEST_F(LobTest, EqualityIsIdentityOfTheHolder) {
    TQLobKYT a(ds, "Letters");
    TQLobKYT b(ds, "Letters");
    TQLobKYT c(ds, "Scans");
    // Two objects of the same type on the same datastore are still not equal; an object equals
    // itself. Comparing objects of different types raises an error instead of answering 0.
    EXPECT_EQ(a.equals(&a), 1);
    EXPECT_EQ(a == b, 0);
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { a.equals(&c); }), 343u);
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { a.setAffiliatedType(32); }), 7151u);
    a.setAffiliatedType(64);
    // The affiliated type is kept as the property "semantic-type". The refused 32 above shows that
    // not each number is accepted.
    EXPECT_EQ(static_cast<long>(a.getPropertyByName("semantic-type")), 64);
}

TEST_F(LobTest, SemanticTypeAndOpenHandlersBelongToTheObject) {
    TQLobKYT lob(ds);
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { lob.getSemanticType(); }), 377u);
    lob.setSemanticType(7);
    // Setting the type again replaces the property instead of adding another, so the count below
    // is two: the semantic type and the item type that comes with it.
    lob.setSemanticType(7);
    EXPECT_EQ(lob.getSemanticType(), 7);
    EXPECT_EQ(lob.getAffiliatedType(), 7u);
    EXPECT_EQ(static_cast<short>(lob.getPropertyByName("item-type")), 4);
    EXPECT_EQ(lob.propertyCount(), 2);
    TQLobKYT other(ds);
    // In spite of its name the call affects this object only; `other` keeps the default handler
    // and opens synchronously.
    lob.setClassOpenHandler(TQString("viewer"), false);
    EXPECT_STREQ(static_cast<char*>(lob.getOpenHandler()), "viewer");
    EXPECT_EQ(lob.isOpenSynchronous(), 0);
    EXPECT_STREQ(static_cast<char*>(other.getOpenHandler()), "IEXPLORE");
    EXPECT_EQ(other.isOpenSynchronous(), 1);
}

TEST_F(LobTest, ARemoteSourceIsCheckedInOrder) {
    TQLobKYT lob(ds);
    lob.setInputProtocol("smb");
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { lob._check3rdPartyParameters(101); }), 3948u);
    // The protocol has been put into capitals even though the check refused it.
    EXPECT_STREQ(static_cast<char*>(lob.getInputProtocol()), "SMB");
    lob.setInputProtocol("ftp");
    lob.setThirdPartyHostname("src.example");
    lob.setThirdPartyUserid("u");
    lob.setThirdPartyPassword("p");
    lob.setInputFilename("f");
    // This ftp source is complete, yet it is refused for 101 and accepted for 106, so the answer
    // depends on the number passed as well.
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { lob._check3rdPartyParameters(101); }), 3976u);
    // The check filled in the usual FTP port before it failed.
    EXPECT_EQ(lob.getThirdPartyPort(), 21);
    // errorOf gives 0 when nothing is thrown, so 0 means the parameters were accepted.
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { lob._check3rdPartyParameters(106); }), 0u);
    TQLobKYT file(ds);
    file.setInputProtocol("file");
    file.setInputFilename("only");
    // A file source needs no host, user or password; the name is enough.
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { file._check3rdPartyParameters(101); }), 0u);
}

}  // namespace
