// Content URLs (their exact text, what they fetch, their refusals, the
// replica URLs) and the move of a stored object to another storage
// collection of its resource manager.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ContentDouble.h"
#include "ContentFixture.h"
#include "ErrorOf.h"
#include "ItemDouble.h"
#include "PClsEnvKYT.h"
#include "TQRMInfoKYT.h"
#include "tqExtension.h"

namespace {

using contenttest::ContentTest;

// The body of a plain GET of `url` (the reply header dropped).
std::string fetch(const std::string& url, int port) {
    const size_t path = url.find('/', std::string("http://").size());
    const std::string request = "GET " + url.substr(path) + " HTTP/1.0\r\nhost: 127.0.0.1\r\n\r\n";
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return "no connection";
    }
    (void)::send(fd, request.data(), request.size(), 0);
    std::string reply;
    char buffer[4096];
    ssize_t n;
    while ((n = ::recv(fd, buffer, sizeof buffer, 0)) > 0) {
        reply.append(buffer, static_cast<size_t>(n));
        const size_t end = reply.find("\r\n\r\n");
        const size_t at = reply.find("Content-Length: ");
        if (end != std::string::npos && at != std::string::npos &&
            reply.size() >= end + 4 + std::stoul(reply.substr(at + 16)))
            break;
    }
    ::close(fd);
    const size_t end = reply.find("\r\n\r\n");
    return end == std::string::npos ? reply : reply.substr(end + 4);
}

class ContentURLTest : public ContentTest {
protected:
    std::shared_ptr<lsdouble::ItemStore> items = std::make_shared<lsdouble::ItemStore>();
    std::shared_ptr<lsdouble::ContentCalls> calls = std::make_shared<lsdouble::ContentCalls>();

    void configure() override {
        addPhotoType();
        store.views.push_back({1002, 1002, "Scans", 3});
        store.compTypes.push_back({1002, 1002, "Scans"});
        store.collections.push_back({1, 3, "VLO.COLL03"});
        lsdouble::addItemProcedures(items);
        lsdouble::addContentProcedures(calls);
        items->writes.rmCode = 1;
        items->writes.collCode = 2;
        // The part's system attributes are no user columns of its row.
        for (const defstore::Attr& a : defstore::resourceSystemAttrs()) items->writes.columnOfAttr[a.id] = "";
    }

    std::unique_ptr<TQLobKYT> added(const char* name, const std::string& bytes) {
        auto lob = std::make_unique<TQLobKYT>(ds, "Photo");
        lob->setResourceName(name);
        lob->setContent(const_cast<char*>(bytes.data()), static_cast<long long>(bytes.size()));
        lob->add();
        items->writes.requests.clear();
        return lob;
    }
};

TEST_F(ContentURLTest, TheURLHasItsExactFormAndFetchesTheContent) {
    rm1.putObject("VLO.COLL01", "obj name", "hello");
    auto lob = stored(1, 2, "obj name");
    lob->_getResourceMeta()->setContentLength(5);
    lob->_getResourceMeta()->setUpdatedTimestamp("2024-05-06-07.08.09.000001");
    lob->_getResourceMeta()->setOrgFileName("#");
    lob->getORCreateRMInfo(1, 2)->setToken(const_cast<char*>("a b/c\t"));
    TQString url;
    CONTENT_OK(url = lob->getContentURL(-1, -1, -1));
    const std::string expected = "http://127.0.0.1:" + std::to_string(rm1.port()) +
                                 "/vlorm/store?order=retrieve&libname=VLOLIB&token=a+b%2fc%09&objname=obj+name"
                                 "&item-id=&version=0&collection=VLO.COLL01&content-length=5"
                                 "&content-range=bytes+0-4%2f5&update-date=2024-05-06+07%3a08%3a09.000001&log-id=%3f";
    EXPECT_EQ(std::string(static_cast<char*>(url)), expected);
    // The default option reads the metadata only: nothing was fetched yet.
    EXPECT_TRUE(ordersOf(rm1, "retrieve").empty());
    EXPECT_EQ(fetch(expected, rm1.port()), "hello");

    lob->_getResourceMeta()->setOrgFileName("letter.txt");
    CONTENT_OK(url = lob->getContentURL(-1, -1, -1));
    EXPECT_NE(std::string(static_cast<char*>(url)).find("&org-filename=letter.txt&"), std::string::npos);
}

// A URL's retrieve is the object's own: it needs a datastore, reads the
// metadata once, fetches nothing from a manager the object is not on, and
// leaves the changed marks cleared.
TEST_F(ContentURLTest, TheURLRetrievesAsARetrieveDoes) {
    TQLobKYT alone;
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { alone.getContentURL(-1, -1, -1); }), 422u);

    rm1.putObject("VLO.COLL01", "obj", "hello");
    auto lob = stored(1, 2, "obj");
    lob->_getResourceMeta()->setContentLength(5);
    lob->_getResourceMeta()->setMetaChanged(1);
    lob->_getResourceMeta()->setOrgFileNameChanged(1);
    CONTENT_OK(lob->getContentURL(1, 16384, -1, -1));
    EXPECT_EQ(ordersOf(rm1, "retrieve").size(), 1u);
    EXPECT_EQ(lob->_getResourceMeta()->isMetaChanged(), 0);
    EXPECT_EQ(lob->_getResourceMeta()->isOrgFileNameChanged(), 0);

    // Not on any manager: no manager is asked for content, and the URL has
    // no manager to name.
    auto fresh = stored(0, 0, "fresh");
    const size_t before = rm1.requests().size() + rm2.requests().size();
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { fresh->getContentURL(1, 16384, -1, -1); }), 3901u);
    EXPECT_EQ(rm1.requests().size() + rm2.requests().size(), before);
}

TEST_F(ContentURLTest, RefusedOperationsAndOptions) {
    auto lob = stored(1, 2, "obj");
    lob->_getResourceMeta()->setContentLength(5);
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { lob->getContentURL(8, -1, -1, -1); }), 303u);
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { lob->getContentURL(1, 512, -1, -1); }), 303u);
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { lob->getContentURL(2, 1, 0, 0); }), 303u);
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { lob->getContentURL(2, -1, 0, 0); }), 341u);
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { lob->getContentURL(4, 8192, 0, 0); }), 341u);
    tx()->startExplicitTx();
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { lob->getContentURL(2, -1, 0, 0); }), 5048u);
    tx()->rollbackExplicitTx();
    EXPECT_TRUE(rm1.requests().empty());
}

TEST_F(ContentURLTest, AURLOverItsLimitIsRefusedNeverCut) {
    const std::string longName(4096, 'n');
    auto lob = stored(1, 2, longName.c_str());
    lob->_getResourceMeta()->setContentLength(5);
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { lob->getContentURL(-1, -1, -1); }), 303u);
}

TEST_F(ContentURLTest, ReplicaURLsFollowTheLibraryServersRows) {
    auto lob = added("photo", "12345");
    long count = 0;
    std::unique_ptr<TQString[]> urls;
    CONTENT_OK(urls.reset(lob->getContentURLs(-1, -1, -1, count, 1)));
    EXPECT_EQ(count, 1);
    EXPECT_TRUE(calls->replicaRequests.empty());

    calls->replicas = {{2, 5, 0, 5.0, "2024-05-06 07:08:09.000001", "2024-05-07 01:02:03.000004", 2},
                       {1, 3, 0, 5.0, "", "", 1}};
    CONTENT_OK(urls.reset(lob->getContentURLs(-1, -1, -1, count, 2)));
    ASSERT_EQ(count, 3);
    ASSERT_EQ(calls->replicaRequests.size(), 1u);
    std::vector<int16_t> ids;
    for (const auto& e : calls->replicaRequests[0]) ids.push_back(e.id);
    EXPECT_EQ(ids, (std::vector<int16_t>{53, 107, 138, 129}));
    const std::string first = static_cast<char*>(urls[1]);
    const std::string second = static_cast<char*>(urls[2]);
    EXPECT_EQ(first.rfind("http://127.0.0.1:" + std::to_string(rm2.port()) + "/vlorm/store?", 0), 0u) << first;
    EXPECT_NE(first.find("&collection=OWN.COLL05&"), std::string::npos) << first;
    EXPECT_NE(first.find("&token=replica-token-01&"), std::string::npos) << first;
    EXPECT_NE(first.find("&update-date=2024-05-07+01%3a02%3a03.000004"), std::string::npos) << first;
    EXPECT_NE(second.find("&collection=VLO.COLL03&"), std::string::npos) << second;
    // A NULL time stamp is no time stamp, not the row before's.
    EXPECT_NE(second.find("&update-date=&"), std::string::npos) << second;
    EXPECT_EQ(lob->getReplicaInfo()->getCount(), 3);
}

TEST_F(ContentURLTest, AMoveSendsChangeSMSThenTheObjectData) {
    auto lob = added("photo", "12345");
    CONTENT_OK(lob->changeSMSInfo("VLO.COLL03"));
    const auto moves = ordersOf(rm1, "changeSMS");
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].field("target-collection"), "VLO.COLL03");
    EXPECT_EQ(rm1.object("VLO.COLL03", "photo"), "12345");
    EXPECT_EQ(std::string(static_cast<char*>(lob->getSMSCollName())), "VLO.COLL03");
    ASSERT_EQ(calls->objDataUpdates.size(), 1u);
    const auto& sent = calls->objDataUpdates[0];
    ASSERT_GE(sent.size(), 8u);
    const std::vector<int16_t> head = {180, 209, 53, 107, 107, 22, 69};
    for (size_t i = 0; i < head.size(); ++i) EXPECT_EQ(sent[i].id, head[i]) << i;
    EXPECT_EQ(sent[0].value, "8.3.0.00");
    EXPECT_EQ(sent.back().id, 100);
    EXPECT_EQ(sent.back().asShort(), 0);
    ASSERT_FALSE(items->writes.requests.empty());
    EXPECT_EQ(items->writes.requests[0].procedure, "KYTPREPSMSTOKEN");
    EXPECT_EQ(tx()->getTxState(), 0);
    EXPECT_EQ(ordersOf(rm1, "end-trans").back().field("function"), "commit");
}

TEST_F(ContentURLTest, AFailedMoveKeepsTheOldCollection) {
    auto lob = added("photo", "12345");
    EXPECT_EQ(std::string(static_cast<char*>(lob->getSMSCollName())), "VLO.COLL01");
    rm1.replyWith("changeSMS", "HTTP/1.1 500 Internal Server Error", {{999, "no move"}, {1083, "12"}});
    bool refused = false;
    try {
        lob->changeSMSInfo("VLO.COLL03");
    } catch (const TQXDOError& e) {
        refused = std::string(e.text(0)).find("no move::HTTP/1.1 500") == 0;
    }
    EXPECT_TRUE(refused);
    EXPECT_EQ(std::string(static_cast<char*>(lob->getSMSCollName())), "VLO.COLL01");
    EXPECT_EQ(lob->_getCollCode(), 2);
    EXPECT_TRUE(calls->objDataUpdates.empty());
    EXPECT_EQ(tx()->getTxState(), 0);
    EXPECT_EQ(rm1.object("VLO.COLL01", "photo"), "12345");

    TQLobKYT part(ds, "Scans");
    EXPECT_EQ(vlotest::errorOf<TQException>([&] { part.changeSMSInfo("VLO.COLL03"); }), 7181u);
    EXPECT_EQ(vlotest::errorOf<TQException>([&] { lob->changeSMSInfo("OWN.COLL05"); }), 3914u);
    EXPECT_EQ(ordersOf(rm1, "changeSMS").size(), 1u);

    // An object with no replica record at all names no manager to move on.
    auto nowhere = stored(0, 0, "nowhere", "Photo");
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { nowhere->changeSMSInfo("VLO.COLL03"); }), 7186u);
    EXPECT_EQ(ordersOf(rm1, "changeSMS").size(), 1u);
    EXPECT_EQ(tx()->getTxState(), 0);
}

// An object whose manager is not its best replica's is refused with the
// manager's name as the message's insert, at severity 1.
TEST_F(ContentURLTest, AMoveOffTheBestReplicaNamesTheManagerAsItsInsert) {
    for (const char* name : {"OWNERRM", "OWN%1RM"}) {
        SCOPED_TRACE(name);
        store.rms[1].name = name;
        ds->disconnect();
        store.install();
        ds->connect("VLOLIB", "alice", "secret1", "");
        TQLobKYT lob(ds, "Photo");
        lob.getORCreateRMInfo(1, 2);   // the best replica
        lob._setRMCode(2);
        lob._setCollCode(5);
        lob.setResourceName("elsewhere");
        lob._setMetaRetrieved(1);
        try {
            lob.changeSMSInfo("OWN.COLL05");
            ADD_FAILURE() << "no refusal";
        } catch (const TQUsageError& e) {
            EXPECT_EQ(e.errorId(), 7186u);
            EXPECT_EQ(static_cast<int>(e.severity()), 1);
            const std::string text = e.text(0);
            const std::string tail = std::string(" [ADDITONAL INFO]: ") + name;
            EXPECT_EQ(text.rfind(static_cast<char*>(PClsEnvKYT::gantryMsg(7186)), 0), 0u) << text;
            ASSERT_GE(text.size(), tail.size());
            EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
        }
        EXPECT_TRUE(ordersOf(rm2, "changeSMS").empty());
    }
}

// The storage move reads its collection from the connector's own extension
// only: another class held under that name is no extension of this kind,
// and the one an object starts with, never asked for, names no collection.
TEST_F(ContentURLTest, AForeignExtensionUnderTheStorageNameRequestsNoMove) {
    struct Foreign : tqExtension {
        std::string collection = "VLO.COLL03";
    };
    for (bool foreign : {true, false}) {
        auto lob = added("photo", "12345");
        if (foreign) lob->addExtension("TQStorageManageInfoKYT", new Foreign);
        EXPECT_EQ(vlotest::errorOf<TQDatastoreError>([&] { lob->changeStorage(); }), 3911u) << foreign;
        EXPECT_EQ(vlotest::errorOf<TQException>([&] { lob->_changeStorage(); }), 3914u) << foreign;
        EXPECT_TRUE(ordersOf(rm1, "changeSMS").empty()) << foreign;
        EXPECT_EQ(std::string(static_cast<char*>(lob->getSMSCollName())), "VLO.COLL01") << foreign;
    }
}

}  // namespace
