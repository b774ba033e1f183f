// The connector's own exchange object against vlorm: what the client
// writes, vlorm understands, and what vlorm answers, the client reads.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "RMToken.h"
#include "VlormProcess.h"
#include "pHTTPStreamKYT.h"
#include "pRMReplyKYT.h"

using namespace rmserver;

namespace {

// Each test gets a vlorm process of its own, so stored names and transactions do not carry over
// between tests. stream() prepares an exchange object, and store(), retrieve() and simple() take
// it through one exchange: build the order, connect, send, read the reply, disconnect.
class VlormClientTest : public ::testing::Test {
protected:
    Vlorm rm;

    // A fatal failure here skips the test body, so no exchange is tried against a port that was
    // never opened.
    void SetUp() override { ASSERT_GT(rm.port, 0); }
    void TearDown() override { EXPECT_EQ(rm.stop(SIGTERM), 0); }

    std::unique_ptr<pHTTPStreamKYT> stream(const std::string& name, const char* txid = "") {
        auto s = std::make_unique<pHTTPStreamKYT>();
        s->setHost("127.0.0.1");
        s->setPort(rm.port);
        s->setServlet(Vlorm::kServlet);
        s->setCollection("VLO.STORE01");
        s->setObjName(name.c_str());
        s->setUser("rmwriter");
        s->setLibName("LIBSRV01");
        // A token as the library server seals it for the item.
        const std::string joined = std::string(Vlorm::kUser) + ":" + Vlorm::kPassword;
        // The key is derived from the same Base64 text that goes into the authorization below. The
        // token grants reading only and expires after 60 seconds; the fixed 16-byte nonce is
        // enough here.
        s->setToken(vlotoken::make(vlotoken::keyOf(base64(joined)), "LIBSRV01", "VLOITEM7Q2026X000417", "R",
                                   static_cast<int64_t>(time(nullptr)) + 60, std::string(16, '\x11'))
                        .c_str());
        s->setItemId("VLOITEM7Q2026X000417");
        s->setTxId(txid);
        s->setFileName("report.txt");
        s->setContentType("text/plain");
        // As the content objects build it: Base64 of "user:password".
        s->setAuthorization(base64(joined).c_str());
        s->setTimeOut(10, 0);
        return s;
    }

    // Three bytes become four letters, with '=' filling up a short last group. "Hi" gives v =
    // 0x486900, whose six-bit groups 18, 6 and 36 select S, G and k, hence "SGk=".
    static std::string base64(const std::string& text) {
        static const char a[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        std::string out;
        for (size_t i = 0; i < text.size(); i += 3) {
            // The unsigned char cast keeps bytes above 0x7f from being sign-extended. v then stays
            // below 2^24, so v >> 18 is at most 63 and needs no mask.
            unsigned v = (unsigned char)text[i] << 16;
            if (i + 1 < text.size()) v |= (unsigned char)text[i + 1] << 8;
            if (i + 2 < text.size()) v |= (unsigned char)text[i + 2];
            out += a[v >> 18];
            out += a[(v >> 12) & 63];
            out += i + 1 < text.size() ? a[(v >> 6) & 63] : '=';
            out += i + 2 < text.size() ? a[v & 63] : '=';
        }
        return out;
    }

    void store(pHTTPStreamKYT& s, const std::string& bytes, bool replace = false) {
        // SendBuffer gets a bare pointer, so the length has to be set beforehand, and before the
        // order is built.
        s.setContentLength(static_cast<double>(bytes.size()));
        replace ? s.BuildReplace() : s.BuildStore();
        s.Connect();
        s.SendHeader();
        s.SendBuffer(const_cast<char*>(bytes.data()));
        s.GetObjectInfo(false);
        s.disconnect();
    }

    std::string retrieve(pHTTPStreamKYT& s) {
        s.BuildRetrieve();
        s.Connect();
        s.SendHeader();
        s.GetObjectInfo(true);
        std::string bytes;
        if (s.isStatusOK()) {
            // RecvBuffer is given no size either, so the string must already have the length the
            // reply announced. After a refusal nothing is received and the result is empty.
            bytes.resize(static_cast<size_t>(s.getContentLength()));
            s.RecvBuffer(bytes.data());
        }
        s.disconnect();
        return bytes;
    }

    // For orders without content in either direction; the caller picks the order by passing its
    // build method.
    void simple(pHTTPStreamKYT& s, void (pHTTPStreamKYT::*build)()) {
        (s.*build)();
        s.Connect();
        s.SendHeader();
        s.GetObjectInfo(false);
        s.disconnect();
    }
};

}  // namespace

TEST_F(VlormClientTest, StoreRetrieveRangeMoveAndDeleteThroughTheExchangeObject) {
    const std::string bytes = "The quick brown fox jumps over the lazy dog";
    auto s = stream("VLOITEM7Q2026X000417C.01");
    store(*s, bytes);
    ASSERT_TRUE(s->isStatusOK()) << s->reply().statusLine() << s->getRMMessage();
    EXPECT_EQ(s->reply().text(pRMReplyKYT::RESOURCE_NAME), "VLOITEM7Q2026X000417C.01");
    EXPECT_EQ(s->reply().number(pRMReplyKYT::CONTENT_LENGTH), static_cast<long>(bytes.size()));
    EXPECT_EQ(s->reply().text(pRMReplyKYT::CREATED).size(), 26u);
    EXPECT_EQ(readFile(rm.root + "/VLO.STORE01/VLOITEM7Q2026X000417C.01"), bytes);

    auto r = stream("VLOITEM7Q2026X000417C.01");
    r->setContentLength(static_cast<double>(bytes.size()));
    // Both ends of a range count from zero and are inclusive: the 43 bytes are "bytes 0-42/43".
    r->setContentRange(("bytes 0-" + std::to_string(bytes.size() - 1) + "/" + std::to_string(bytes.size())).c_str());
    EXPECT_EQ(retrieve(*r), bytes);
    EXPECT_STREQ(r->getOrgFileName(), "report.txt");
    // Bytes 4 to 8 are five bytes, which the range length below has to match.
    r->setContentRange("bytes 4-8/43");
    r->setRangeLength(5);
    r->setUseRangeLength(true);
    EXPECT_EQ(retrieve(*r), "quick");

    // The content URL of the same object, fetched as an application would.
    r->setContentRange("bytes 16-18/43");
    const std::string url = r->buildURL("retrieve", 0);
    // Cuts off scheme, host and port. The request adds no authorization line, so the URL itself
    // must carry what vlorm needs to allow the read.
    const std::string target = url.substr(url.find(Vlorm::kServlet));
    EXPECT_EQ(roundTrip(rm.port, "GET " + target + " HTTP/1.1\r\n\r\n").body, "fox");

    s->setTargetCollection("VLO.STORE02");
    simple(*s, &pHTTPStreamKYT::BuildChangeSMS);
    EXPECT_TRUE(s->isStatusOK()) << s->getRMMessage();
    // The object now lies in the target collection; a delete still naming the old one would find
    // nothing.
    s->setCollection("VLO.STORE02");
    simple(*s, &pHTTPStreamKYT::BuildDelete);
    EXPECT_TRUE(s->isStatusOK()) << s->getRMMessage();
    EXPECT_FALSE(fileExists(rm.root + "/VLO.STORE02/VLOITEM7Q2026X000417C.01"));

    // A refusal reaches the client as a failed exchange with its reasons.
    simple(*s, &pHTTPStreamKYT::BuildDelete);
    EXPECT_FALSE(s->isStatusOK());
    EXPECT_EQ(s->getStatus(), 16);
    // The name is free again after the delete, so this store can fail only for its credentials,
    // not as a duplicate.
    s->setAuthorization("d3Jvbmc6d3Jvbmc=");
    store(*s, bytes);
    EXPECT_FALSE(s->isStatusOK());
    EXPECT_EQ(s->getStatus(), 20);
    EXPECT_EQ(s->getRMMessage(), std::string("not authorized"));
}

TEST_F(VlormClientTest, EndTransactionOrdersCommitAndRollBack) {
    const char* tx = "2026-12-18-07.10.00.000042";
    auto stored = stream("ROLLED", tx);
    store(*stored, "gone after rollback");
    ASSERT_TRUE(stored->isStatusOK()) << stored->getRMMessage();
    auto kept = stream("KEPT", "2026-12-18-07.10.00.000043");
    store(*kept, "kept after commit");
    ASSERT_TRUE(kept->isStatusOK());

    // Ends one transaction: function 0 commits, 1 rolls back. No collection or object is named;
    // the library name and transaction id must match those of the stores.
    auto end = [&](const char* id, short function) {
        pHTTPStreamKYT e;
        e.setUser("rmwriter");
        e.setLibName("LIBSRV01");
        e.setHost("127.0.0.1");
        e.setPort(rm.port);
        e.setServlet(Vlorm::kServlet);
        e.setTxId(id);
        e.setTxToken("txtoken");
        e.setAuthorization(base64(std::string(Vlorm::kUser) + ":" + Vlorm::kPassword).c_str());
        e.setTimeOut(10, 0);
        e.BuildEndTrans(function);
        e.Connect();
        e.SendHeader();
        e.GetObjectInfo(false);
        e.disconnect();
        return e.isStatusOK();
    };
    // Only the first transaction is undone; the second stays open until its own commit.
    EXPECT_TRUE(end(tx, 1));
    EXPECT_TRUE(end("2026-12-18-07.10.00.000043", 0));
    EXPECT_FALSE(fileExists(rm.root + "/VLO.STORE01/ROLLED"));
    EXPECT_EQ(readFile(rm.root + "/VLO.STORE01/KEPT"), "kept after commit");
}
