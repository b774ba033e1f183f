// Store and retrieve orders of a content object against loopback resource
// managers: the bytes that travel, the reply handling, the transaction
// record, the choice of replica and LAN cache, and the refusal of replies
// and files that do not match what the request announced.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "ContentFixture.h"
#include "ErrorOf.h"
#include "PBase64.h"
#include "TQRMInfoKYT.h"
#include "pHTTPStreamKYT.h"

namespace {

using contenttest::ContentTest;
using contenttest::pattern;

class TransferTest : public ContentTest {};

TEST_F(TransferTest, StoredBytesComeBackByRetrieve) {
    // The shift binds tighter than the bar, so the second size is 1048576 | 1 = 1048577 bytes. A
    // transfer in blocks of a power of two up to that size is left with a remainder of one byte.
    for (size_t size : {size_t{1}, size_t{1} << 20 | 1}) {
        const std::string name = "obj" + std::to_string(size);
        const std::string bytes = pattern(size);
        auto lob = stored(1, 2, name.c_str());
        lob->setContent(const_cast<char*>(bytes.data()), static_cast<long long>(bytes.size()));
        // The transaction has to be open around the store: the manager is recorded in it, and the
        // commit then sends that manager its end-trans order. Two turns of the loop therefore give
        // the two orders counted below.
        tx()->startImplicitTx();
        tx()->setTxID("TX0001");   // as the library server's prepare call leaves it
        CONTENT_OK(lob->storeResource());
        tx()->commitImplicitTx();
        EXPECT_EQ(rm1.object("VLO.COLL01", name), bytes);
        EXPECT_EQ(lob->isContentChanged(), 0);

        auto back = stored(1, 2, name.c_str());
        // This second object has not been told its size, so the expected length is set by hand
        // before the retrieve, which holds the reply against it.
        back->_getResourceMeta()->setContentLength(static_cast<double>(size));
        CONTENT_OK(back->retrieveResource());
        ASSERT_NE(back->getContentBytes(), nullptr);
        // Built from pointer and length, since the bytes may contain zeros that would end a C
        // string early.
        EXPECT_EQ(std::string(back->getContentBytes()->getData(), back->getContentBytes()->length()), bytes);
        EXPECT_EQ(back->length(), static_cast<long>(size));
    }
    const auto stores = ordersOf(rm1, "store");
    ASSERT_EQ(stores.size(), 2u);
    // The message operand is evaluated only when the expectation fails, so indexing the list of
    // complaints is never reached while that list is empty.
    for (auto& r : stores) EXPECT_TRUE(r.checkProtocol().empty()) << r.checkProtocol()[0];
    const auto ends = ordersOf(rm1, "end-trans");
    ASSERT_EQ(ends.size(), 2u);
    EXPECT_EQ(ends[0].field("function"), "commit");
    // A retrieve goes to exactly one manager and records nothing.
    EXPECT_EQ(ordersOf(rm1, "retrieve").size(), 2u);
}

TEST_F(TransferTest, AnEmptyObjectIsRetrievedAsNoBytes) {
    rm1.putObject("VLO.COLL01", "empty", "");
    auto lob = stored(1, 2, "empty");
    CONTENT_OK(lob->retrieveResource());
    // No buffer is made for zero bytes. Callers have to test the pointer before reading through
    // it, even after a successful retrieve.
    EXPECT_EQ(lob->getContentBytes(), nullptr);
    EXPECT_EQ(lob->length(), 0);
}

TEST_F(TransferTest, AFailedReplyBecomesAnXDOErrorAndTheRollbackReachesTheManager) {
    // The two reply values show up again in the exception: the one under 999 opens its text, and
    // the one under 1083, "17", becomes the error code 17.
    rm1.replyWith("store", "HTTP/1.1 500 Internal Server Error", {{999, "no space"}, {1083, "17"}});
    auto lob = stored(1, 2, "full");
    std::string bytes = "abc";
    lob->setContent(bytes.data(), 3);
    tx()->startImplicitTx();
    try {
        lob->storeResource();
        FAIL() << "no error";
    } catch (const TQXDOError& e) {
        // rfind with position 0 is a prefix test: it can match only at the start, so whatever
        // follows the status number is left open.
        EXPECT_EQ(std::string(e.text(0)).rfind("no space::HTTP/1.1 500", 0), 0u) << e.text(0);
        EXPECT_EQ(e.errorCode(), 17);
        EXPECT_EQ(e.errorId(), 3601u);   // the connector's, for a server failure without a message of its own
    }
    // Recorded before the reply was judged; the content keeps its mark.
    EXPECT_EQ(tx()->getRMInfoCount(), 1u);
    EXPECT_EQ(lob->isContentChanged(), 1);
    // With the manager on record, the rollback has somewhere to go. Had a failed store gone
    // unrecorded, no end-trans would be sent and the manager would not learn that the transaction
    // ended.
    tx()->rollbackImplicitTx();
    const auto ends = ordersOf(rm1, "end-trans");
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0].field("function"), "rollback");
}

TEST_F(TransferTest, ReplyValuesReachTheMetadata) {
    rm1.replyWith("store", "", {{853, "4"}, {1284, ""}, {1452, "2024-05-06 07:08:09.123456"},
                                {1467, "2024-06-07 08:09:10.654321"}, {1571, "client.txt"}, {1458, "renamed"}});
    auto lob = stored(1, 2, "meta");
    // Gives the name a value of its own first, so that client.txt further down can only have come
    // from the reply.
    lob->setOrgFileName("#");
    std::string bytes = "abcd";
    lob->setContent(bytes.data(), 4);
    tx()->startImplicitTx();
    CONTENT_OK(lob->storeResource());
    tx()->commitImplicitTx();
    PResourceMetaKYT* meta = lob->_getResourceMeta();
    // The reply's form is rewritten for the metadata: the blank between date and time becomes a
    // hyphen and the colons become dots, so "07:08:09" reads "07.08.09". The six digits of the
    // fraction stay.
    EXPECT_STREQ(static_cast<char*>(meta->getCreatedTimestamp()), "2024-05-06-07.08.09.123456");
    EXPECT_STREQ(static_cast<char*>(meta->getUpdatedTimestamp()), "2024-06-07-08.09.10.654321");
    EXPECT_STREQ(static_cast<char*>(meta->getOrgFileName()), "client.txt");
    EXPECT_STREQ(static_cast<char*>(meta->getResourceName()), "renamed");
    EXPECT_EQ(meta->getContentLength(), 4.0);
}

TEST_F(TransferTest, AStoreFromAFileSendsTheFileAndAShrunkFileIsRefusedBeforeTheHeader) {
    const std::string path = dir.file("content.bin");
    const std::string bytes = pattern(70000);
    vlotest::writeFile(path, bytes);
    auto lob = stored(1, 2, "fromfile");
    lob->setInputFilename(path.c_str());
    tx()->startImplicitTx();
    CONTENT_OK(lob->storeResource());
    tx()->commitImplicitTx();
    EXPECT_EQ(rm1.object("VLO.COLL01", "fromfile"), bytes);

    // The file shrinks after it was checked: nothing reaches the manager.
    auto other = stored(1, 2, "shrunk");
    other->setInputFilename(path.c_str());
    // The file is checked while it still has 70000 bytes and cut to 100 afterwards, so the earlier
    // check cannot notice. The size has to be looked at again just before sending; a header
    // announcing 70000 would leave the manager waiting for 69900 bytes that never come.
    other->_validateFile(path.c_str());
    vlotest::writeFile(path, bytes.substr(0, 100));
    const size_t before = rm1.requests().size();
    PResourceMetaKYT* meta = other->_getResourceMeta();
    // The inner step is called directly, past storeResource, so the length to announce is supplied
    // here.
    meta->setContentLength(70000);
    tx()->startImplicitTx();
    EXPECT_THROW(other->_validatePrimaryRMForStoreOrReplace(TQLobKYT::RM_STORE, TQLobKYT::CONTENT_FROM_FILE),
                 TQXDOError);
    tx()->rollbackImplicitTx();
    EXPECT_EQ(rm1.requests().size(), before);
}

// The object is never handed an input stream to send from: a store from
// one is refused before the manager sees a header it would wait behind.
TEST_F(TransferTest, AStoreFromAStreamIsRefusedBeforeTheHeader) {
    auto lob = stored(1, 2, "streamed");
    // A length above zero makes this a store with something to send, so the refusal is owed to the
    // stream and not to empty content.
    lob->_getResourceMeta()->setContentLength(10);
    tx()->startImplicitTx();
    const size_t before = rm1.requests().size();
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] {
                  lob->_validatePrimaryRMForStoreOrReplace(TQLobKYT::RM_STORE, TQLobKYT::CONTENT_FROM_STREAM);
              }),
              385u);
    EXPECT_EQ(rm1.requests().size(), before);
    tx()->rollbackImplicitTx();
    // The manager took no part in the transaction: no rollback reaches it.
    EXPECT_TRUE(rm1.requests().empty());
}

TEST_F(TransferTest, AReplyLongerThanExpectedIsRefusedBeforeReceiving) {
    rm1.putObject("VLO.COLL01", "big", pattern(100));
    rm1.script(vlotest::RMScript::OversizedLength);
    auto lob = stored(1, 2, "big");
    // Exactly the size of the object. The scripted reply announces more than that, and the
    // retrieve has to fail on the announcement, before a buffer exists.
    lob->_getResourceMeta()->setContentLength(100);
    EXPECT_THROW(lob->retrieveResource(), TQXDOError);
    EXPECT_EQ(lob->getContentBytes(), nullptr);

    // Unknown length: the buffer is sized by the reply, and a reply that
    // ends early fails instead of leaving unreceived bytes as content.
    rm1.script(vlotest::RMScript::OversizedLength);
    auto unknown = stored(1, 2, "big");
    unknown->_getResourceMeta()->setContentLength(-1);
    EXPECT_THROW(unknown->retrieveResource(), TQXDOError);
    EXPECT_EQ(unknown->getContentBytes(), nullptr);
}

TEST_F(TransferTest, ARangeRetrieveTakesTheRangeTheManagerSends) {
    rm1.putObject("VLO.COLL01", "ranged", pattern(1000));
    auto lob = stored(1, 2, "ranged");
    lob->_getResourceMeta()->setContentLength(1000);
    // The range starts at offset 10 and is 20 bytes long. The header form names first and last
    // byte, both included, so the last is 10 + 20 - 1 = 29, followed by the whole size, 1000.
    lob->_buildContentRange(1, 10, 20);
    EXPECT_STREQ(static_cast<char*>(lob->_computeContentRange(10, 20, 1000)), "bytes 10-29/1000");
    CONTENT_OK(lob->_retrieveFromObjectServer(TQLobKYT::RM_RETRIEVE, TQLobKYT::CONTENTTO_MEM));
    ASSERT_NE(lob->getContentBytes(), nullptr);
    // The buffer starts with the first byte of the range, not of the object: its position 0 is
    // offset 10 of the pattern.
    EXPECT_EQ(std::string(lob->getContentBytes()->getData(), 20), pattern(1000).substr(10, 20));
    EXPECT_EQ(ordersOf(rm1, "retrieve").back().field("content-range"), "bytes 10-29/1000");
}

TEST_F(TransferTest, ReplicasDecideWhereAStoreGoes) {
    // Builds one replica record. Flag 0 leaves a manager usable, 0x02 is the offline case and 0x04
    // the not-available case in the blocks below.
    auto replica = [](int rm, int coll, long flag) {
        auto* r = new TQRMInfoKYT();
        r->setRMCode(rm);
        r->setCollectionId(coll);
        r->setRMFlag(flag);
        return r;
    };
    // Primary offline: the best replica takes the store, the others travel.
    {
        auto lob = stored(2, 5, "replicated");
        // The first record repeats the object's own codes, 2 and 5, so its flag speaks for the
        // primary. The second is the one left to choose.
        lob->addRMInfo(replica(2, 5, 0x02));
        lob->addRMInfo(replica(1, 2, 0));
        std::string bytes = "xyz";
        lob->setContent(bytes.data(), 3);
        tx()->startImplicitTx();
        CONTENT_OK(lob->storeResource());
        tx()->commitImplicitTx();
        EXPECT_EQ(rm1.object("VLO.COLL01", "replicated"), "xyz");
        EXPECT_EQ(rm2.requests().size(), 0u);
        // The object now points at the manager that took the bytes: its codes have moved from 2
        // and 5 to 1 and 2. If they stayed, a later retrieve would ask a manager that never
        // received the object.
        EXPECT_EQ(lob->_getRMCode(), 1);
        EXPECT_EQ(lob->_getCollCode(), 2);
        EXPECT_TRUE(ordersOf(rm1, "store")[0].hasField("rclist"));
    }
    // One manager marked not available.
    {
        auto lob = stored(2, 5, "single");
        lob->getORCreateRMInfo(2, 5)->setRMFlag(0x04);
        std::string bytes = "a";
        lob->setContent(bytes.data(), 1);
        // With a single record there is no replica to turn to, and the error id differs from the
        // one in the next block, where several records exist and none can be used.
        EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { lob->storeResource(); }), 7186u);
    }
    // Primary not available and the replica unusable.
    {
        auto lob = stored(2, 5, "nowhere");
        lob->addRMInfo(replica(2, 5, 0x04));
        lob->addRMInfo(replica(1, 2, 0x02));
        std::string bytes = "a";
        lob->setContent(bytes.data(), 1);
        EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { lob->storeResource(); }), 7188u);
    }
}

TEST_F(TransferTest, TheLanCacheServesWhenAllowedAndTheOwnerOtherwise) {
    // Both managers hold the same name in the same collection but with different bytes, so the
    // content itself tells which of them answered.
    rm1.putObject("OWN.COLL05", "cached", "from-cache");
    rm2.putObject("OWN.COLL05", "cached", "from-owner");
    auto viaCache = stored(2, 5, "cached");
    viaCache->_getResourceMeta()->setLanCacheFlags(1);
    viaCache->_getResourceMeta()->setContentLength(10);
    EXPECT_EQ(viaCache->isLanCacheEnabled("TRUE"), 1);
    CONTENT_OK(viaCache->retrieveResource());
    EXPECT_EQ(std::string(viaCache->getContentBytes()->getData(), 10), "from-cache");
    ASSERT_EQ(ordersOf(rm1, "retrieve").size(), 1u);
    // The request to the cache names the owning manager, although it travels to manager 1.
    EXPECT_EQ(ordersOf(rm1, "retrieve")[0].field("rm-name"), "OWNERRM");

    // Flags never retrieved (-1): the owner serves.
    auto owner = stored(2, 5, "cached");
    owner->_getResourceMeta()->setContentLength(10);
    CONTENT_OK(owner->retrieveResource());
    EXPECT_EQ(std::string(owner->getContentBytes()->getData(), 10), "from-owner");
    // Option 1008 off: the owner as well.
    TQAny off(static_cast<long>(0));
    // The option belongs to the datastore shared by the objects of this test, so it is switched
    // off only after the cache has served once.
    ds->setOption(1008, off);
    auto optionOff = stored(2, 5, "cached");
    optionOff->_getResourceMeta()->setLanCacheFlags(1);
    EXPECT_EQ(optionOff->isLanCacheEnabled("TRUE"), 0);
    // Still the one retrieve made by `owner` above: the last object is only asked whether the
    // cache may be used and fetches nothing.
    EXPECT_EQ(ordersOf(rm2, "retrieve").size(), 1u);
}

class LanCacheLimitTest : public ContentTest {
protected:
    void configure() override {
        // The first manager is the cache and the second the owner. The limit is inclusive: a
        // length of 10 may still go through the cache, 11 may not.
        store.rms[0].maxFileSize = 10;
        store.rms[1].platform = 3;
    }
};

TEST_F(LanCacheLimitTest, ContentOverTheCachesLimitGoesToTheOwnerWithCredentialsForAMainframe) {
    auto small = stored(2, 5, "small");
    small->_getResourceMeta()->setLanCacheFlags(1);
    small->_getResourceMeta()->setContentLength(10);
    EXPECT_EQ(small->isLanCacheEnabled("TRUE"), 1);
    auto large = stored(2, 5, "large");
    large->_getResourceMeta()->setLanCacheFlags(1);
    large->_getResourceMeta()->setContentLength(11);
    EXPECT_EQ(large->isLanCacheEnabled("TRUE"), 0);
    // Eleven bytes, matching the length set above. A reply longer than the expected length would
    // be refused and hide what is tested here.
    rm2.putObject("OWN.COLL05", "large", "01234567890");
    CONTENT_OK(large->_retrieveFromObjectServer(TQLobKYT::RM_RETRIEVE, TQLobKYT::CONTENTTO_MEM));
    PBase64 coder;
    // HTTP Basic form: the scheme name, a blank, then the Base64 of user, colon and password.
    // Index 0 is this retrieve, as `small` only asked about the cache and sent nothing.
    EXPECT_EQ(ordersOf(rm2, "retrieve")[0].field("authorization"),
              std::string("Basic ") + static_cast<char*>(coder.encode("rmkeeper:rm-Secret-77")));
}

TEST_F(TransferTest, TheResourceFlagAndTheReplyStatusDecideWhetherAnythingIsReceived) {
    auto pending = stored(1, 2, "pending");
    pending->_getResourceMeta()->setCopyPending(true);
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { pending->retrieveResource(); }), 7152u);
    auto metaOnly = stored(1, 2, "metaonly");
    metaOnly->_getResourceMeta()->setMetaDataOnly(1);
    // Raised by hand so that the check below sees the retrieve clear it, although there is nothing
    // to fetch.
    metaOnly->setContentChanged(true);
    CONTENT_OK(metaOnly->retrieveResource());
    EXPECT_EQ(metaOnly->isContentChanged(), 0);
    // Covers both objects: the pending one is refused and the metadata-only one succeeds, each
    // without a request.
    EXPECT_TRUE(rm1.requests().empty());

    // A refused retrieve into a file never creates the file.
    const std::string target = dir.file("never.bin");
    auto missing = stored(1, 2, "missing");
    // For a retrieve into a file, the input file name is the target the bytes are written to.
    missing->setInputFilename(target.c_str());
    try {
        missing->_retrieveFromObjectServer(TQLobKYT::RM_RETRIEVE, TQLobKYT::CONTENTTO_FILE);
        ADD_FAILURE() << "no error";
    } catch (const TQXDOError& e) {
        EXPECT_EQ(e.errorCode(), 16);
    }
    // The stream is good only if the file can be opened, so a file created and left empty would
    // fail here too. The target may be opened only once the reply has been accepted.
    EXPECT_FALSE(std::ifstream(target).good());

    rm1.putObject("VLO.COLL01", "tofile", "file bytes");
    auto toFile = stored(1, 2, "tofile");
    toFile->_getResourceMeta()->setContentLength(10);
    const std::string written = dir.file("written.bin");
    toFile->setInputFilename(written.c_str());
    CONTENT_OK(toFile->_retrieveFromObjectServer(TQLobKYT::RM_RETRIEVE, TQLobKYT::CONTENTTO_FILE));
    std::ifstream in(written, std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), "file bytes");
}

TEST_F(TransferTest, InsideAnExplicitTransactionAFailedReplyRollsItBackFirst) {
    rm1.replyWith("replace", "HTTP/1.1 500 Internal Server Error", {{999, "busy"}, {1083, "3"}});
    auto lob = stored(1, 2, "explicit");
    lob->setContent(const_cast<char*>("abc"), 3);
    tx()->startExplicitTx();
    // Counted inside the handler, so the rollback is known to have gone out before the error
    // reached the caller. A count taken at the end would include the clean-up in the last line.
    size_t endsAtThrow = 0;
    try {
        lob->_validatePrimaryRMForStoreOrReplace(TQLobKYT::RM_REPLACE, TQLobKYT::CONTENT_FROM_MEM);
        ADD_FAILURE() << "no error";
    } catch (const TQXDOError& e) {
        endsAtThrow = ordersOf(rm1, "end-trans").size();
        EXPECT_EQ(e.errorCode(), 3);
    }
    EXPECT_EQ(endsAtThrow, 1u);
    EXPECT_EQ(ordersOf(rm1, "end-trans").at(0).field("function"), "rollback");
    // The failed reply may already have ended the transaction. The state is asked first so that an
    // ended one is not rolled back a second time.
    if (tx()->getTxState() != 0) tx()->rollbackExplicitTx();
}

TEST_F(TransferTest, TheUsersDefaultManagerBecomesTheObjects) {
    // Made directly with its type, without codes for a manager, so those found below come from the
    // user's defaults.
    TQLobKYT lob(ds, "Letters");
    CONTENT_OK(lob._initUserDfltRMInfo(nullptr));
    EXPECT_EQ(lob._getRMCode(), 1);
    EXPECT_EQ(lob._getCollCode(), 2);
    TQRMInfoKYT* record = lob.getReplicaInfo()->getRMInfo(1, 2);
    ASSERT_NE(record, nullptr);
    EXPECT_STREQ(record->getHost(), "127.0.0.1");
    EXPECT_STREQ(record->getCollection(), "VLO.COLL01");
}

class MainframeTest : public ContentTest {
protected:
    void configure() override {
        store.rms[0].platform = 3;
        // Manager 1 gets a second collection with code 7. The store's reply gives only a name, and
        // this entry is what allows the name to be turned back into a code.
        store.collections.push_back({1, 7, "MF.COLL07"});
    }
};

TEST_F(MainframeTest, TheCollectionTheManagerNamesBecomesTheObjects) {
    rm1.replyWith("store", "", {{1478, "MF.COLL07"}});
    auto lob = stored(1, 2, "mainframe");
    // The record for manager 1 and collection 2 exists before the store, so the test can see it
    // being changed to the new collection along with the object and its metadata.
    lob->getORCreateRMInfo(1, 2);
    lob->setContent(const_cast<char*>("abc"), 3);
    tx()->startImplicitTx();
    CONTENT_OK(lob->storeResource());
    tx()->commitImplicitTx();
    EXPECT_EQ(lob->_getCollCode(), 7);
    EXPECT_EQ(lob->_getResourceMeta()->getCollCode(), 7);
    EXPECT_STREQ(static_cast<char*>(lob->getSMSCollName()), "MF.COLL07");
    TQRMInfoKYT* primary = lob->getReplicaInfo()->getSpecificRMInfo(0);
    EXPECT_STREQ(primary->getCollection(), "MF.COLL07");
    EXPECT_EQ(primary->getCollectionId(), 7);
    // The content as text, embedded zero bytes included.
    lob->setContent(const_cast<char*>("a\0b"), 3);
    // The length comes from the call, not from the bytes: counted up to the first zero, the text
    // would have length 1.
    EXPECT_EQ(lob->getContent().length(), 3u);
}

TEST_F(TransferTest, AnUpdateReplacesFromMemoryAndWithoutContentSendsNothing) {
    rm1.putObject("VLO.COLL01", "upd", "old");
    auto lob = stored(1, 2, "upd");
    lob->setContent(const_cast<char*>("newer"), 5);
    tx()->startImplicitTx();
    CONTENT_OK(lob->updateResource());
    tx()->commitImplicitTx();
    EXPECT_EQ(rm1.object("VLO.COLL01", "upd"), "newer");
    ASSERT_EQ(ordersOf(rm1, "replace").size(), 1u);
    EXPECT_TRUE(ordersOf(rm1, "replace")[0].checkProtocol().empty());

    auto empty = stored(1, 2, "nothing");
    // A length of zero turns the update into one of metadata alone. It succeeds, no order leaves,
    // and the change mark stays because no content was sent.
    empty->_getResourceMeta()->setContentLength(0.0);
    tx()->startImplicitTx();
    CONTENT_OK(empty->updateResource());
    tx()->commitImplicitTx();
    EXPECT_TRUE(empty->_getResourceMeta()->isMetaDataOnly());
    EXPECT_EQ(empty->isContentChanged(), 1);
    // Still the single replace of the first half.
    EXPECT_EQ(ordersOf(rm1, "replace").size(), 1u);
    // An object without a datastore is refused with an error of its own.
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([] { TQLobKYT unbound; unbound.updateResource(); }), 422u);
}

TEST_F(TransferTest, AFileNameWithALineBreakIsRefusedBeforeAnythingIsSent) {
    rm1.putObject("VLO.COLL01", "crlf", "abc");
    auto lob = stored(1, 2, "crlf");
    // In HTTP a carriage return and line feed end a header line, so this name written into a
    // header would read as two lines. It has to be refused while no part of the request has gone
    // out.
    lob->setInputFilename("client\r\nx-injected: 1");
    EXPECT_ANY_THROW(lob->retrieveResource());
    EXPECT_EQ(rm1.requests().size(), 0u);
}

}  // namespace
