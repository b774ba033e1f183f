// Remote ingest: the resource manager fetches the content from the location
// the object names, between the library server's prepare and create (or
// update) calls; asynchronous forms, the remote-location checks, and what a
// failure leaves behind.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ContentFixture.h"
#include "ErrorOf.h"
#include "ItemDouble.h"
#include "TQDatastoreDefKYT.h"
#include "TQItemTypeDefKYT.h"
#include "TQNVPair.h"

namespace {

using contenttest::ContentTest;
using contenttest::pattern;

// Whether `call` raised an E (an XDO error's id is 0).
template <class E, class F>
bool threw(F&& call) {
    // An exception that is not an E passes through and fails the test by itself, so false means
    // that the call ended without any error.
    try {
        call();
    } catch (const E&) {
        return true;
    }
    return false;
}

// Two item types tell the two kinds of update apart: a Photo is replaced in place, while an Album,
// under version control, gets a newly stored object. configure() fills the definition store and
// the procedure double; SetUp() needs the connected ds and so comes after the base class has run.
class IngestTest : public ContentTest {
protected:
    // Shared with the item procedures added in configure(), so that a test can read the requests
    // they recorded and clear them between two steps.
    std::shared_ptr<lsdouble::ItemStore> items = std::make_shared<lsdouble::ItemStore>();

    void configure() override {
        store.itemTypes.push_back({1200, "Photo", 1});
        store.itemTypes.push_back({1201, "Album", 1});
        // The type, its view and its component type share one number and one name, so for Album
        // all three rows carry 1201.
        for (long id : {1200L, 1201L}) {
            const char* name = id == 1200 ? "Photo" : "Album";
            store.views.push_back({id, id, name, 1});
            store.compTypes.push_back({id, id, name});
        }
        lsdouble::addItemProcedures(items);
        items->writes.rmCode = 1;
        items->writes.collCode = 2;
    }
    void SetUp() override {
        ContentTest::SetUp();
        int mustDelete = 0;
        // The zero in mustDelete shows that the entity still belongs to the datastore definition.
        // The version control set below therefore acts on the definition that later calls read; on
        // a private copy it would be lost and Album would behave like Photo.
        auto* def = static_cast<TQDatastoreDefKYT*>(ds->datastoreDef());
        auto* album = dynamic_cast<TQItemTypeDefKYT*>(def->retrieveEntity_RO("Album", mustDelete));
        ASSERT_NE(album, nullptr);
        ASSERT_EQ(mustDelete, 0);
        album->setVersionControl(1);
    }

    // The length has to be stated because no content is set in the object: the bytes stay at the
    // remote source. It is not measured against the source either, as the copied file below has
    // 7000 bytes and is stored in full with 5 stated.
    std::unique_ptr<TQLobKYT> fresh(const char* name, const char* type = "Photo") {
        auto lob = std::make_unique<TQLobKYT>(ds, type);
        lob->setResourceName(name);
        lob->setInputContentlength(5.0);
        return lob;
    }
    // The names stand in the order of the calls, so comparing the whole list also shows that no
    // further procedure ran.
    std::vector<std::string> procedures() const {
        std::vector<std::string> out;
        for (auto& r : items->writes.requests) out.push_back(r.procedure);
        return out;
    }
};

TEST_F(IngestTest, AnFtpSourceGetsItsDefaultPortAndTheOrderCarriesTheLocation) {
    auto lob = fresh("remote1");
    // Port 0 leaves the choice to the protocol, which gives 21 for ftp.
    CONTENT_OK(lob->addFrom("files.example", "ingest", "pw-remote-9", "ftp", 0, "in/remote.bin"));
    const auto orders = ordersOf(rm1, "store-from");
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_EQ(orders[0].field("port"), "21");
    EXPECT_EQ(orders[0].field("protocol"), "ftp");
    EXPECT_EQ(orders[0].field("hostname"), "files.example");
    EXPECT_EQ(orders[0].field("userid"), "ingest");
    EXPECT_EQ(orders[0].field("password"), "pw-remote-9");
    // The bytes do not pass through the client: the order names the location in its fields and has
    // no body.
    EXPECT_EQ(orders[0].bodyLength, 0u);
    EXPECT_EQ(procedures(), (std::vector<std::string>{"KYTPREPCRTRSITEM", "KYTCREATEITEMS"}));
    // The object keeps the protocol in upper case although the order carries "ftp", and it keeps
    // the port that was worked out, not the 0 that was passed.
    EXPECT_EQ(std::string(static_cast<char*>(lob->getInputProtocol())), "FTP");
    EXPECT_EQ(lob->getThirdPartyPort(), 21);
    EXPECT_EQ(tx()->getTxState(), 0);
}

TEST_F(IngestTest, AFileSourceIsCopiedByTheManager) {
    const std::string path = dir.file("source.bin");
    vlotest::writeFile(path, pattern(7000));
    auto lob = fresh("copied");
    // Host, user and password may be empty for a file source; the same gaps are refused for ftp in
    // the next test.
    CONTENT_OK(lob->addFrom("", "", "", "file", 0, path.c_str()));
    EXPECT_EQ(rm1.object("VLO.COLL01", "copied"), pattern(7000));
}

TEST_F(IngestTest, RemoteLocationsAreCheckedBeforeAnythingStarts) {
    auto lob = fresh("nopw");
    // One value is wrong in each call: the missing password gives 3945, the missing user 3944 and
    // the unknown protocol 3948.
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { lob->addFrom("files.example", "ingest", "", "ftp", 0, "f"); }),
              3945u);
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { lob->addFrom("files.example", "", "pw", "ftp", 0, "f"); }), 3944u);
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { lob->addFrom("h", "u", "p", "gopher", 0, "f"); }), 3948u);
    // A value that would split the order is refused before it is sent.
    bool refused = false;
    // The base class is caught because the test settles that the value is refused, not which error
    // reports it.
    try {
        lob->addFrom("files.example\r\nx-evil: 1", "ingest", "pw", "ftp", 0, "f");
    } catch (const TQExceptionBase&) {
        refused = true;
    }
    EXPECT_TRUE(refused);
    EXPECT_TRUE(rm1.requests().empty());
    EXPECT_EQ(tx()->getTxState(), 0);
    EXPECT_FALSE(lob->_getResourceMeta()->isCopyPending());
}

TEST_F(IngestTest, TheAsynchronousFlagStaysUntilALocationFormClearsIt) {
    auto lob = fresh("async");
    CONTENT_OK(lob->addFromAsync("files.example", "u", "p", "http", 0, "a.bin"));
    EXPECT_TRUE(lob->_getResourceMeta()->isCopyPending());
    lob->_getResourceMeta()->setCopyPending(false);   // as a finished copy leaves it
    // Without arguments addFrom() takes the location and the asynchronous flag kept from the first
    // call, so a second store-from-async goes out. The form with a location clears the flag, and
    // the third order is a plain store-from.
    CONTENT_OK(lob->addFrom());
    CONTENT_OK(lob->addFrom("files.example", "u", "p", "http", 0, "a.bin"));
    const auto requests = rm1.requests();
    std::vector<std::string> orders;
    // The end-trans orders belong to the end of a transaction and say nothing about the form of
    // the ingest, so they are left out.
    for (const auto& r : requests)
        if (r.order != "end-trans") orders.push_back(r.order);
    EXPECT_EQ(orders, (std::vector<std::string>{"store-from-async", "store-from-async", "store-from"}));
    EXPECT_EQ(ordersOf(rm1, "store-from").at(0).field("port"), "80");
}

TEST_F(IngestTest, AFailedAsynchronousIngestLeavesNoCopyPending) {
    rm1.replyWith("store-from-async", "HTTP/1.1 500 Internal Server Error", {{999, "unreachable"}, {1083, "4"}});
    auto lob = fresh("failing");
    EXPECT_TRUE(threw<TQXDOError>([&] { lob->addFromAsync("h", "u", "p", "http", 0, "x"); }));
    // The order did go out, so the error comes from the manager's reply and not from a check made
    // beforehand.
    EXPECT_EQ(ordersOf(rm1, "store-from-async").size(), 1u);
    // A mark left behind would make the next updateFrom() fail as if a copy were still running.
    EXPECT_FALSE(lob->_getResourceMeta()->isCopyPending());
    EXPECT_EQ(tx()->getTxState(), 0);
    // The create call must not follow a failed store, or the library server would hold an item
    // whose content was not stored.
    EXPECT_EQ(procedures(), (std::vector<std::string>{"KYTPREPCRTRSITEM"}));
}

TEST_F(IngestTest, UpdateFromReplacesInPlaceOrStoresANewVersion) {
    auto photo = fresh("photo");
    CONTENT_OK(photo->addFrom("h", "u", "p", "http", 0, "one"));
    // Clearing drops the two calls of the add, so the list below holds those of the update alone.
    items->writes.requests.clear();
    CONTENT_OK(photo->updateFrom("h", "u", "p", "http", 0, "two"));
    EXPECT_EQ(ordersOf(rm1, "replace-from").size(), 1u);
    EXPECT_EQ(procedures(), (std::vector<std::string>{"KYTPREPUPDRSITEM", "KYTUPDATEITEMS"}));

    items->writes.requests.clear();
    // No location is passed: the one kept from the call before is used again.
    CONTENT_OK(photo->updateFromAsync(8));
    EXPECT_EQ(ordersOf(rm1, "replace-from-async").size(), 1u);
    EXPECT_TRUE(photo->_getResourceMeta()->isCopyPending());
    // Nothing more while the copy is pending.
    EXPECT_TRUE(threw<TQXDOError>([&] { photo->updateFrom(); }));
    // The sum is still one plain and one asynchronous replace, so the refused call sent nothing.
    EXPECT_EQ(ordersOf(rm1, "replace-from").size() + ordersOf(rm1, "replace-from-async").size(), 2u);

    auto album = fresh("album", "Album");
    CONTENT_OK(album->addFrom("h", "u", "p", "http", 0, "one"));
    items->writes.requests.clear();
    // The library server sees the same two calls as for a Photo; version control changes only the
    // order sent to the manager.
    CONTENT_OK(album->updateFrom("h", "u", "p", "http", 0, "two"));
    EXPECT_EQ(ordersOf(rm1, "store-from").size(), 3u);   // two adds and the new version
    EXPECT_EQ(procedures(), (std::vector<std::string>{"KYTPREPUPDRSITEM", "KYTUPDATEITEMS"}));
}

}  // namespace

namespace {

TEST_F(IngestTest, ReplaceFromRefusesWhilePendingAndVersioningTurnsItIntoAStoreFrom) {
    auto photo = fresh("photo");
    CONTENT_OK(photo->addFrom("h", "u", "p", "http", 0, "one"));
    photo->setAsync(1);
    // The test opens and commits the transaction itself around replaceFrom(), which the tests of
    // updateFrom() do not have to do.
    tx()->startImplicitTx();
    CONTENT_OK(photo->replaceFrom());
    tx()->commitImplicitTx();
    EXPECT_EQ(ordersOf(rm1, "replace-from-async").size(), 1u);
    EXPECT_TRUE(photo->_getResourceMeta()->isReplacePending());
    EXPECT_TRUE(threw<TQXDOError>([&] { photo->replaceFrom(); }));
    EXPECT_EQ(ordersOf(rm1, "replace-from-async").size(), 1u);

    auto album = fresh("album", "Album");
    CONTENT_OK(album->addFrom("h", "u", "p", "http", 0, "one"));
    tx()->startImplicitTx();
    CONTENT_OK(album->replaceFrom());
    tx()->commitImplicitTx();
    // Three are the add of the photo, the add of the album and the replace that became a store.
    EXPECT_EQ(ordersOf(rm1, "store-from").size(), 3u);
    EXPECT_TRUE(ordersOf(rm1, "replace-from").empty());
    EXPECT_EQ(album->isContentChanged(), 1);
}

// The original file name travels as "ORIFNAME" only to servers above
// 8.2.0.699.
std::vector<std::string> queued(TQLobKYT& lob) {
    int count = 0;
    // The array is freed here but not the pairs it points to, which stay with the metadata.
    std::unique_ptr<TQNVPair*[]> pairs(lob._getResourceMeta()->getResAttrsToUpdate(&count));
    std::vector<std::string> out;
    for (int i = 0; i < count; ++i) out.push_back(static_cast<char*>(pairs[i]->getName()));
    return out;
}

TEST_F(IngestTest, TheOriginalFileNameIsQueuedWhenItChanged) {
    TQLobKYT lob(ds, "Photo");
    // No name has been set, so there is no change and nothing may be queued.
    lob._setOrgFileNameToUpdate();
    EXPECT_TRUE(queued(lob).empty());
    lob.setOrgFileName("letters/one.txt");
    lob._setOrgFileNameToUpdate();
    EXPECT_EQ(queued(lob), std::vector<std::string>{"ORIFNAME"});
    EXPECT_EQ(lob._getResourceMeta()->isMetaChanged(), 1);
}

class OldServerTest : public IngestTest {
protected:
    void configure() override {
        IngestTest::configure();
        lsdouble::LogonAnswer answer;
        answer.version = "8.2.0.699";
        lsdouble::addLogon(answer);
    }
};

TEST_F(OldServerTest, AnOldServerGetsNoOriginalFileName) {
    TQLobKYT lob(ds, "Photo");
    lob.setOrgFileName("letters/one.txt");
    lob._setOrgFileNameToUpdate();
    // The name did change, as in the test above, so the version alone keeps the queue empty.
    EXPECT_TRUE(queued(lob).empty());
}

}  // namespace
