// Reading stored content back: byte ranges into memory, files and streams,
// the named-option form, the LAN cache fetching from the owner, retrieve-to
// a local file, copying a stream into a file, delete, and time-outs.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "ContentFixture.h"
#include "ErrorOf.h"
#include "ItemDouble.h"
#include "TQAny.h"
#include "TQNVPair.h"

namespace {

using contenttest::ContentTest;
using contenttest::pattern;

// An object holding no bytes array and one holding zero bytes both come back as an empty string,
// so tests that must tell the two apart ask getContentBytes() directly. The explicit length keeps
// zero bytes inside the content.
std::string held(TQLobKYT& lob) {
    TQByteArray* bytes = lob.getContentBytes();
    return bytes == nullptr ? std::string() : std::string(bytes->getData(), bytes->length());
}

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened reads as an empty
// string, the same as an empty file.
std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream out;
    out << in.rdbuf();
    return out.str();
}

// Adds an item store and a scratch directory to the content fixture, for tests that need metadata
// answers or local target files.
class RetrieveTest : public ContentTest {
protected:
    // Shared with the procedures registered in configure(), so a test can fill `tables` afterwards
    // and count the metadata reads in `requests`.
    std::shared_ptr<lsdouble::ItemStore> items = std::make_shared<lsdouble::ItemStore>();
    // This string hides the `dir` that tests deriving straight from ContentTest use through its
    // file() method.
    std::string dir;

    // Registers "Photo" and "Scans" so that objects of these types can be made.
    // ResourceColumnsTest extends this and has to call it first.
    void configure() override {
        store.itemTypes.push_back({1200, "Photo", 1});
        store.views.push_back({1200, 1200, "Photo", 1});
        store.compTypes.push_back({1200, 1200, "Photo"});
        store.views.push_back({1002, 1002, "Scans", 3});
        store.compTypes.push_back({1002, 1002, "Scans"});
        lsdouble::addItemProcedures(items);
        // mkdtemp() writes the generated name over the X characters, so it needs a writable array
        // and not a literal. Inside this function the array hides the pattern() helper.
        char pattern[] = "/tmp/vlo-retrieve-XXXXXX";
        dir = mkdtemp(pattern);
    }
    // A failed removal is reported with ADD_FAILURE, which does not return, so the base class
    // still gets its TearDown. The quotes keep the directory a single shell word.
    void TearDown() override {
        std::string command = "rm -rf '" + dir + "'";
        if (system(command.c_str()) != 0) ADD_FAILURE() << "cannot remove " << dir;
        ContentTest::TearDown();
    }

    // A stored object of `size` pattern bytes on RM 1 whose length the
    // metadata knows.
    std::unique_ptr<TQLobKYT> sized(const char* name, size_t size) {
        rm1.putObject("VLO.COLL01", name, pattern(size));
        auto lob = stored(1, 2, name);
        // Open-ended ranges are worked out from this recorded length and not from what the manager
        // stores. With 100 recorded, offset 10 and length -1 ask for bytes 10-99/100.
        lob->_getResourceMeta()->setContentLength(static_cast<double>(size));
        return lob;
    }
};

TEST_F(RetrieveTest, ARangeTravelsAsContentRangeAndOnlyItsBytesAreHeld) {
    const std::string all = pattern(100);
    struct Case {
        // The range names its last byte, so offset 10 and length 20 end at 10 + 20 - 1 = 29. A
        // length of -1 runs to the end and an offset of -1 starts at byte 0.
        long offset, len;
        const char* range;
        std::string bytes;
    } cases[] = {
        {10, 20, "bytes 10-29/100", all.substr(10, 20)},
        {10, -1, "bytes 10-99/100", all.substr(10)},
        {-1, -1, "bytes 0-99/100", all},
    };
    for (const Case& c : cases) {
        // Each from a fresh object: what arrives becomes the held length.
        auto lob = sized("ranged", 100);
        CONTENT_OK(lob->retrieve(-1, c.offset, c.len));
        EXPECT_EQ(ordersOf(rm1, "retrieve").back().field("content-range"), c.range);
        EXPECT_EQ(held(*lob), c.bytes) << c.range;
        // Bytes that arrive from a manager do not count as a change, while bytes given through
        // setContent() do.
        EXPECT_EQ(lob->isContentChanged(), 0);
    }
    // The streamed message is evaluated only when the check fails, so the index never touches an
    // empty list.
    for (auto& r : ordersOf(rm1, "retrieve")) EXPECT_TRUE(r.checkProtocol().empty()) << r.checkProtocol()[0];
}

// The whole content is asked for by the count the recorded length reads
// as: a whole length as it is, any other as its six-decimal print reads.
TEST_F(RetrieveTest, AWholeRetrieveAsksForTheRangeTheRecordedLengthReadsAs) {
    const std::string all = pattern(100);
    struct Case {
        // The last byte is the count minus one. 99.5 prints as 99.500000, reads as 99 and ends at
        // byte 98. 0.25 reads as 0, which makes the last byte -1, hence the two dashes and no
        // bytes held.
        double length;
        const char* range;
        size_t bytes;
    } cases[] = {
        {100.0, "bytes 0-99/100", 100},
        {1.0, "bytes 0-0/1", 1},
        {99.5, "bytes 0-98/99", 99},
        {0.25, "bytes 0--1/0", 0},
    };
    for (const Case& c : cases) {
        auto lob = sized("whole", 100);
        // The manager stores 100 bytes in each case, so the differing results come from the
        // recorded length alone.
        lob->_getResourceMeta()->setContentLength(c.length);
        CONTENT_OK(lob->retrieve(-1, -1L, -1L));
        EXPECT_EQ(ordersOf(rm1, "retrieve").back().field("content-range"), c.range);
        EXPECT_EQ(held(*lob), all.substr(0, c.bytes)) << c.range;
    }
}

TEST_F(RetrieveTest, FileAndStreamTargetsReceiveTheSameBytes) {
    const std::string all = pattern(3000);
    auto lob = sized("targets", 3000);
    const std::string whole = dir + "/whole.bin";
    CONTENT_OK(lob->retrieve(whole.c_str()));
    EXPECT_EQ(fileBytes(whole), all);
    // The file becomes the object's input file.
    EXPECT_EQ(std::string(static_cast<char*>(lob->getInputFilename())), whole);

    const std::string part = dir + "/part.bin";
    // Offset 100 and length 50 put bytes 100 to 149 into the file, which holds just that part and
    // starts with byte 100.
    CONTENT_OK(lob->retrieve(512, TQString(part.c_str()), 100, 50));
    EXPECT_EQ(fileBytes(part), all.substr(100, 50));

    std::unique_ptr<std::iostream> stream;
    // The caller owns the returned stream, so it goes straight into the unique_ptr. From offset
    // 2000 to the end it delivers 1000 of the 3000 bytes.
    CONTENT_OK(stream.reset(lob->getInputStream(-1, 2000, -1)));
    ASSERT_NE(stream, nullptr);
    std::stringstream copy;
    copy << stream->rdbuf();
    EXPECT_EQ(copy.str(), all.substr(2000));
    EXPECT_EQ(lob->openStream(), nullptr);
}

TEST_F(RetrieveTest, MetadataOnlyAndUnknownManagersTransferNothing) {
    auto lob = sized("meta", 10);
    CONTENT_OK(lob->retrieve(1));
    std::unique_ptr<std::iostream> none;
    // With the metadata-only option there is no stream at all, so callers have to check for null
    // before reading.
    CONTENT_OK(none.reset(lob->getInputStream(1, -1, -1)));
    EXPECT_EQ(none, nullptr);
    // Content option 512 only records the option; 0 sets the range only.
    CONTENT_OK(lob->retrieve(0, 512, -1L, -1L));
    CONTENT_OK(lob->retrieve(0, 0, 2L, 3L));
    // Manager code 0 is no error for a retrieve: the call succeeds and sends nothing.
    auto noManager = stored(0, 0, "meta");
    CONTENT_OK(noManager->retrieve(-1, -1L, -1L));
    // This has to stand before the retrieve below. The final count of one then proves that the
    // earlier calls sent nothing.
    EXPECT_TRUE(ordersOf(rm1, "retrieve").empty());
    // The content option 1 or 4 forms do retrieve.
    CONTENT_OK(lob->retrieve(0, 4, -1L, -1L));
    EXPECT_EQ(held(*lob), pattern(10));
    EXPECT_EQ(ordersOf(rm1, "retrieve").size(), 1u);
}

TEST_F(RetrieveTest, CheckingOutAPartIsRefusedAndNoDatastoreIs422) {
    auto part = stored(1, 2, "p", "Scans");
    // The refusal comes before any order is sent, as the empty request list further down confirms.
    // It holds for the direct, the cache and the named form alike.
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { part->retrieve(0x4000); }), 314u);
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { part->retrieveFromLanCache(0x4000); }), 314u);
    // The named form hands its "DDO_OPTIONS" on without the cache too.
    TQNVPair checkOut[] = {TQNVPair("DDO_OPTIONS", TQAny(0x4000L)), TQNVPair("End")};
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { part->retrieve(checkOut); }), 314u);
    EXPECT_TRUE(rm1.requests().empty());
    // An object without a datastore fails with 422 in each of these calls, whatever options it is
    // given.
    TQLobKYT loose;
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { loose.retrieve(); }), 422u);
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { loose.retrieve(-1, -1L, -1L); }), 422u);
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { loose.retrieveFromLanCache(-1); }), 422u);
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { loose.retrieveToAsync(); }), 422u);
    // The failed asynchronous call must not leave its flag behind, or later calls on the object
    // would go out as asynchronous ones.
    EXPECT_EQ(loose.getAsyncFlag(), 0);
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { loose.delet(1); }), 422u);
}

TEST_F(RetrieveTest, NamedOptionsWithoutTheCacheRetrieveFromTheOwnerWithTheDDOOptions) {
    auto lob = sized("named", 12);
    // Option values may be text or numbers, as "7" and 512 show. A pair named "End" closes the
    // list.
    TQNVPair parms[] = {TQNVPair("XDO_OPTIONS", TQAny(TQString("7"))), TQNVPair("DDO_OPTIONS", TQAny(512L)),
                        TQNVPair("LAN_CACHE", TQAny(TQString("false"))), TQNVPair("End")};
    CONTENT_OK(lob->retrieve(parms));
    EXPECT_EQ(held(*lob), pattern(12));
    ASSERT_EQ(ordersOf(rm1, "retrieve").size(), 1u);

    // Option bit 1 in "DDO_OPTIONS" keeps it to the metadata.
    auto metaOnly = sized("named", 12);
    TQNVPair one[] = {TQNVPair("DDO_OPTIONS", TQAny(1L)), TQNVPair("End")};
    CONTENT_OK(metaOnly->retrieve(one));
    // Checked for null directly, because held() would give an empty string for an empty array too.
    EXPECT_EQ(metaOnly->getContentBytes(), nullptr);
    EXPECT_EQ(ordersOf(rm1, "retrieve").size(), 1u);
}

TEST_F(RetrieveTest, TheLanCacheFetchesFromTheOwnerWithOneCacheRetrieveAndOneMetadataRead) {
    // The first manager acts as the cache for the second, which alone holds the object at the
    // start.
    rm1.cacheFor("OWNERRM", &rm2);
    rm2.putObject("OWN.COLL05", "far", "owner-bytes");
    // One row whose item id, component id and version are the ones the identifier below carries.
    items->tables[1200] = tabracli::ResultRows{
        {{"ITEMID", SQL_CHAR, 26, 0}, {"COMPONENTID", SQL_CHAR, 18, 0}, {"VERSIONID", SQL_SMALLINT, 0, 0}},
        {{tabracli::ResultValue::ofText("R1"), tabracli::ResultValue::ofText("RC1"), tabracli::ResultValue::ofInteger(1)}}};
    TQLobKYT lob(ds, "Photo");
    // The object hands out its identifier as const, so the test changes a copy and sets that.
    TQPidKYT pid(*lob.getPidObject());
    pid.setItemId("R1");
    pid.setComponentId("RC1");
    pid.setVersionNumber("1");
    lob.setPidObject(&pid);
    // Manager 2 and collection 5 are where the object was put above: OWNERRM and OWN.COLL05. The
    // length 11 is that of "owner-bytes".
    lob._setRMCode(2);
    lob._setCollCode(5);
    lob.setResourceName("far");
    lob._getResourceMeta()->setContentLength(11);
    lob._getResourceMeta()->setLanCacheFlags(1);

    CONTENT_OK(lob.retrieveFromLanCache(-1));
    EXPECT_EQ(held(lob), "owner-bytes");
    EXPECT_EQ(items->requests.size(), 1u);
    auto cached = ordersOf(rm1, "cache-retrieve");
    ASSERT_EQ(cached.size(), 1u);
    EXPECT_TRUE(cached[0].checkProtocol().empty()) << cached[0].checkProtocol()[0];
    // The client itself never talks to the owner; the bytes reach it through the cache manager.
    EXPECT_TRUE(rm2.requests().empty());
    // The cache keeps its copy; the metadata is not read again.
    CONTENT_OK(lob.retrieveFromLanCache(-1));
    EXPECT_EQ(items->requests.size(), 1u);
    EXPECT_EQ(rm1.object("OWN.COLL05", "far"), "owner-bytes");
    // Option 1 reads the metadata every time and sends nothing.
    CONTENT_OK(lob.retrieveFromLanCache(1));
    // The two calls with -1 account for both orders, so the call with option 1 added none.
    EXPECT_EQ(ordersOf(rm1, "cache-retrieve").size(), 2u);

    // The named-option form takes the cache when it is allowed.
    TQNVPair parms[] = {TQNVPair("LAN_CACHE", TQAny(TQString("TRUE"))), TQNVPair("End")};
    CONTENT_OK(lob.retrieve(parms));
    EXPECT_EQ(ordersOf(rm1, "cache-retrieve").size(), 3u);
}

TEST_F(RetrieveTest, RetrieveToWritesTheLocalFileAndTheAsyncFlagStays) {
    auto lob = sized("remote", 500);
    lob->setInputProtocol("file");
    lob->setInputFilepath(dir.c_str());
    lob->setInputFilename("copy.bin");
    CONTENT_OK(lob->retrieveTo());
    // The target is the input path and the input name joined with a slash, though the path was set
    // without one.
    EXPECT_EQ(fileBytes(dir + "/copy.bin"), pattern(500));
    auto sent = ordersOf(rm1, "retrieve-to");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].field("protocol"), "file");
    EXPECT_TRUE(sent[0].checkProtocol().empty()) << sent[0].checkProtocol()[0];
    // The copy leaves no manager recorded in the transaction.
    EXPECT_EQ(tx()->getRMInfoCount(), 0u);

    CONTENT_OK(lob->retrieveToAsync());
    // The flag set by the asynchronous call outlives it, so this plain call goes out as
    // "retrieve-to-async" as well, which makes two.
    CONTENT_OK(lob->retrieveTo());
    EXPECT_EQ(ordersOf(rm1, "retrieve-to-async").size(), 2u);

    // FTP needs its credentials before anything is sent.
    auto ftp = sized("remote", 500);
    ftp->setInputProtocol("ftp");
    ftp->setThirdPartyHostname("files.example");
    ftp->setThirdPartyUserid("u");
    ftp->setInputFilename("x");
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { ftp->retrieveTo(); }), 3945u);
    ftp->setThirdPartyPassword("pw");
    CONTENT_OK(ftp->retrieveTo());
    // No port was set, so the order carries the usual FTP port.
    EXPECT_EQ(ordersOf(rm1, "retrieve-to").back().field("port"), "21");
}

TEST_F(RetrieveTest, RetrieveToOfAnItemWithoutContentOrWithACopyPendingSendsNothing) {
    auto empty = stored(1, 2, "none");
    // With this flag the copy has nothing to do: the call succeeds and no order leaves.
    empty->_setResourceFlag(0x04);
    empty->setInputProtocol("FILE");
    empty->setInputFilename("x");
    CONTENT_OK(empty->retrieveTo());
    auto pending = stored(1, 2, "none");
    // With this flag the call fails instead, and with TQXDOError, not the usage error the other
    // refusals raise.
    pending->_setResourceFlag(0x10);
    pending->setInputProtocol("FILE");
    pending->setInputFilename("x");
    EXPECT_THROW(pending->retrieveTo(), TQXDOError);
    EXPECT_TRUE(rm1.requests().empty());
}

TEST_F(RetrieveTest, ReadContentToFileCopiesAllAndReportsWhatItCannotWrite) {
    auto lob = stored(1, 2, "any");
    // The empty stream is a valid source and has to succeed too. The other sizes mix 512 with
    // lengths that are no multiple of it.
    for (size_t size : {size_t{0}, size_t{255}, size_t{512}, size_t{1000}}) {
        std::istringstream in(pattern(size));
        const std::string path = dir + "/out" + std::to_string(size);
        CONTENT_OK(lob->readContentToFile(&in, path.c_str()));
        EXPECT_EQ(fileBytes(path), pattern(size));
    }
    std::istringstream in("x");
    const std::string missing = dir + "/no/such/dir/f";
    // Caught by hand because the text matters as well as the number: it has to name the path in
    // brackets.
    try {
        lob->readContentToFile(&in, missing.c_str());
        FAIL() << "no error";
    } catch (const TQUsageError& e) {
        EXPECT_EQ(e.errorId(), 5358u);
        EXPECT_NE(std::string(e.text(0)).find("[" + missing + "]"), std::string::npos) << e.text(0);
    }
    // A device that takes nothing: the write fails and says so.
    if (access("/dev/full", W_OK) == 0) {
        std::istringstream big(pattern(100000));
        EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { lob->readContentToFile(&big, "/dev/full"); }), 5358u);
    }
}

TEST_F(RetrieveTest, AFailedDeletRollsBackAndKeepsTheBytes) {
    // The datastore's delete refuses (it is not offered yet): the implicit
    // transaction is rolled back, the content stays and no order goes to
    // the resource manager.
    std::string bytes = "keep";
    auto refused = stored(1, 2, "gone");
    refused->setContent(bytes.data(), 4);
    // Taken before the call, so that the comparison afterwards shows the implicit transaction left
    // no trace.
    const short state = tx()->getTxState();
    EXPECT_THROW(refused->delet(1), TQExceptionBase);
    EXPECT_EQ(tx()->getTxState(), state);
    EXPECT_EQ(held(*refused), "keep");
    EXPECT_TRUE(rm1.requests().empty());
}

TEST_F(RetrieveTest, ASilentManagerTimesOutAfterTheGivenTime) {
    auto lob = sized("slow", 10);
    // One second plus 500 milliseconds give a limit of 1.5 seconds. The bounds below allow 0.1
    // seconds less for clock differences, and up to 5 seconds for a busy machine.
    lob->setTimeOut(1, 500);
    rm1.script(vlotest::RMScript::Silent);
    // A steady clock, since a change of the system time during the wait would spoil the
    // measurement.
    const auto start = std::chrono::steady_clock::now();
    try {
        lob->retrieve(-1, -1L, -1L);
        FAIL() << "no error";
    } catch (const TQXDOError& e) {
        EXPECT_EQ(e.errorCode(), 10060) << e.text(0);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_GE(seconds, 1.4);
    EXPECT_LT(seconds, 5.0);
}

}  // namespace


namespace {

// The item store answers resource columns: the first retrieve learns the
// object's manager, collection, name and length from the library server.
class ResourceColumnsTest : public RetrieveTest {
protected:
    // The base class has to go first, as it registers the "Photo" type these attributes belong to.
    void configure() override {
        RetrieveTest::configure();
        const char* names[] = {"RMCODE", "SMSCOLLCODE", "RESOURCELENGTH", "EXTOBJECTNAME"};
        const short types[] = {3, 3, 10, 2};
        // The two arrays run in step, so name and type of a column share an index. Each column
        // gets one id, 9001 to 9004, and is registered as an attribute, for the view and for the
        // component type.
        for (long i = 0; i < 4; ++i) {
            store.attrs.push_back({9001 + i, names[i], -1, 1});
            store.viewAttrs.push_back({"Photo", 9001 + i, names[i], -1, "", 1, types[i]});
            store.compAttrs.push_back({"Photo", 9001 + i, names[i], -1, "", 1, types[i]});
        }
    }
};

TEST_F(ResourceColumnsTest, TheFirstRetrieveReadsTheResourceColumnsAndFetchesFromThatManager) {
    using tabracli::ResultValue;
    rm2.putObject("OWN.COLL05", "far", "owner-bytes");
    // The values follow the order of the column list, so a column added to one has to be added at
    // the same place in the other.
    items->tables[1200] = tabracli::ResultRows{
        {{"ITEMID", SQL_CHAR, 26, 0}, {"COMPONENTID", SQL_CHAR, 18, 0}, {"VERSIONID", SQL_SMALLINT, 0, 0},
         {"RMCODE", SQL_SMALLINT, 0, 0}, {"SMSCOLLCODE", SQL_SMALLINT, 0, 0}, {"RESOURCELENGTH", SQL_DOUBLE, 0, 0},
         {"EXTOBJECTNAME", SQL_VARCHAR, 64, 0}},
        {{ResultValue::ofText("R1"), ResultValue::ofText("RC1"), ResultValue::ofInteger(1), ResultValue::ofInteger(2),
          ResultValue::ofInteger(5), ResultValue::ofReal(11), ResultValue::ofText("far")}}};
    // Only the identifier is set here. Manager, collection, name and length are left out on
    // purpose, so that they can only come from the row.
    TQLobKYT lob(ds, "Photo");
    TQPidKYT pid(*lob.getPidObject());
    pid.setItemId("R1");
    pid.setComponentId("RC1");
    pid.setVersionNumber("1");
    lob.setPidObject(&pid);

    CONTENT_OK(lob.retrieve());
    EXPECT_EQ(items->requests.size(), 1u);
    EXPECT_EQ(lob._getResourceMeta()->getRMCode(), 2);
    EXPECT_EQ(lob._getResourceMeta()->getCollCode(), 5);
    EXPECT_EQ(held(lob), "owner-bytes");
    EXPECT_EQ(ordersOf(rm2, "retrieve").size(), 1u);
    // Later retrieves move content only.
    CONTENT_OK(lob.retrieveResource());
    EXPECT_EQ(items->requests.size(), 1u);
    EXPECT_EQ(ordersOf(rm2, "retrieve").size(), 2u);
}

}  // namespace
