// vlorm over real HTTP: start and stop, every order it carries out, the
// credentials it asks for, transactions, names from the network, and
// clients at once.
#include <gtest/gtest.h>
#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <atomic>
#include <filesystem>
#include <functional>
#include <optional>
#include <thread>

#include "RMToken.h"
#include "VlormProcess.h"

using namespace rmserver;

namespace {

const char kNoTx[] = "0000-00-00-00.00.00.000000";

bool folderEmpty(const std::string& path) {
    DIR* dir = opendir(path.c_str());
    if (dir == nullptr) return false;
    int entries = 0;
    while (dirent* entry = readdir(dir)) entries += entry->d_name[0] != '.';
    closedir(dir);
    return entries == 0;
}

std::string credentials(const std::string& userPassword) {
    // Base64 of our own, so the test does not lean on the manager's.
    static const char a[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    size_t i = 0;
    for (; i + 2 < userPassword.size(); i += 3) {
        const unsigned v = (unsigned char)userPassword[i] << 16 | (unsigned char)userPassword[i + 1] << 8 |
                           (unsigned char)userPassword[i + 2];
        out += {a[v >> 18], a[(v >> 12) & 63], a[(v >> 6) & 63], a[v & 63]};
    }
    if (i + 1 == userPassword.size()) {
        const unsigned v = (unsigned char)userPassword[i] << 16;
        out += {a[v >> 18], a[(v >> 12) & 63], '=', '='};
    } else if (i + 2 == userPassword.size()) {
        const unsigned v = (unsigned char)userPassword[i] << 16 | (unsigned char)userPassword[i + 1] << 8;
        out += {a[v >> 18], a[(v >> 12) & 63], a[(v >> 6) & 63], '='};
    }
    return out;
}

const std::string kGood = "Basic " + credentials(std::string(Vlorm::kUser) + ":" + Vlorm::kPassword);

// A security token as a library server seals it, good for `seconds` more.
std::string sealed(const std::string& libName, const std::string& itemId, const std::string& access, long seconds,
                   const std::string& account = std::string(Vlorm::kUser) + ":" + Vlorm::kPassword) {
    return vlotoken::make(vlotoken::keyOf(credentials(account)), libName, itemId, access,
                          static_cast<int64_t>(time(nullptr)) + seconds, std::string(16, '\x5a'));
}

class VlormTest : public ::testing::Test {
protected:
    Vlorm rm;

    void SetUp() override { ASSERT_GT(rm.port, 0) << "vlorm did not start"; }
    // A clean stop; under the sanitizers a fault found in vlorm shows here.
    void TearDown() override { EXPECT_EQ(rm.stop(SIGTERM), 0); }

    // An order on (collection, name) with the manager's credentials.
    Order order(const std::string& kind, const std::string& collection, const std::string& name,
                const std::string& txid = kNoTx) {
        Order o;
        o.order = kind;
        o.lines = {{"authorization", kGood}, {"collection", collection}, {"objname", name},
                   {"token", "tok-" + name}, {"libname", "LIB01"}, {"txid", txid}};
        return o;
    }
    Reply send(const Order& o) { return roundTrip(rm.port, o.text()); }
    Reply store(const std::string& collection, const std::string& name, const std::string& bytes,
                const std::string& txid = kNoTx, const char* kind = "store") {
        Order o = order(kind, collection, name, txid);
        o.lines.push_back({"filename", name + ".txt"});
        o.lines.push_back({"content-type", "text/plain"});
        o.body = &bytes;
        return send(o);
    }
    Reply retrieve(const std::string& collection, const std::string& name, const std::string& range = "") {
        Order o = order("retrieve", collection, name);
        o.method = "GET";
        o.lines.push_back({"content-range", range});
        return send(o);
    }
    std::string content(const std::string& collection, const std::string& name) {
        const Reply r = retrieve(collection, name);
        return r.code() == 200 ? r.body : "(" + r.status + ")";
    }
};

}  // namespace

// The seal's keyed digest: the published answers, for keys shorter and
// longer than a block, the same whether the key is taken for one message
// or kept for several.
TEST(VlormToken, KeyedDigestGivesThePublishedAnswers) {
    struct Case {
        std::string key, text;
        const char* digest;
    };
    const std::string longKey(131, '\xaa');
    const Case cases[] = {
        {std::string(20, '\x0b'), "Hi There", "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
        {"Jefe", "what do ya want for nothing?", "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
        {longKey, "Test Using Larger Than Block-Size Key - Hash Key First",
         "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"},
        {longKey,
         "This is a test using a larger than block-size key and a larger than block-size data. The key needs to be "
         "hashed before being used by the HMAC algorithm.",
         "9b09ffa71b942fcb27635fbcd5b0e944bfdc63644f0713938a7f51535c3a35e2"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(vlotoken::hex(vlotoken::hmac(c.key, c.text)), c.digest) << c.text;
        const vlotoken::Keyed kept(c.key);
        EXPECT_EQ(vlotoken::hex(kept.digest("another message first")),
                  vlotoken::hex(vlotoken::hmac(c.key, "another message first")));
        EXPECT_EQ(vlotoken::hex(kept.digest(c.text)), c.digest) << c.text << ", key kept";
    }
}

// The manager's workers check tokens with one kept key at once: each
// digest taken alongside the others is the one taken alone.
TEST(VlormToken, AKeptKeyDigestsFromSeveralThreadsAtOnce) {
    const vlotoken::Keyed kept("Jefe");
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 500; ++i) {
                const std::string text = "message " + std::to_string(t) + "." + std::to_string(i);
                if (kept.digest(text) != vlotoken::hmac("Jefe", text)) ++wrong;
            }
        });
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(wrong.load(), 0);
}

// A token sealed before the seals came from libcrypto (by the manager's own
// digest code) is still judged as it was.
TEST(VlormToken, ATokenSealedByTheEarlierCodeStillVerifies) {
    const std::string token = "V1.4102444800.R.6e6f6e63652d6f662d7369787465656e.e75200eb67b2b3306f78973b1c00d333";
    const std::string key = vlotoken::keyOf("b2xkOnRva2Vu");
    EXPECT_EQ(vlotoken::make(key, "OLDLIB", "ITEMOLD0001", "R", 4102444800LL, "nonce-of-sixteen"), token);
    EXPECT_EQ(vlotoken::check(key, token, "OLDLIB", "ITEMOLD0001", 'R', 1767225600), vlotoken::Check::Good);
    EXPECT_EQ(vlotoken::check(key, token, "OLDLIB", "ITEMOLD0002", 'R', 1767225600), vlotoken::Check::Forged);
}

// A token's bytes are those sealed before for the same fields, whatever
// their lengths (a sealed message ending on either side of a digest
// block's last room for its length, and one too long to be put together
// on the stack), and each judges good; a token whose seal, nonce or
// expiry was changed is refused.
TEST(VlormToken, TokensKeepTheirBytesForFieldsOfEveryLength) {
    struct Case {
        std::string libName, itemId, access;
        int64_t expiry;
        std::string nonce;
        const char* token;
    };
    const Case cases[] = {
        {"L", "I", "R", 1, std::string(16, '\0'),
         "V1.1.R.00000000000000000000000000000000.8cb457f2fea24a4feda28b5beba5f463"},
        {"LIBSRV01", "VLOITEM7Q2026X000417", "RW", 1767225600, "0123456789abcdef",
         "V1.1767225600.RW.30313233343536373839616263646566.46ce3f405078f213becf649deff25141"},
        {"LIB", std::string(9, 'x'), "R", 4102444800LL, "sixteen nonce by",
         "V1.4102444800.R.7369787465656e206e6f6e6365206279.219d6e7789804c3ec0e666a252240c78"},
        {"LIB", std::string(10, 'x'), "R", 4102444800LL, "sixteen nonce by",
         "V1.4102444800.R.7369787465656e206e6f6e6365206279.fba083b86414b3876ec035a3338e40e8"},
        {"LIB", std::string(17, 'y'), "RW", 999999999999999999LL, "\xff\xfe\x01\x80sixteen by..",
         "V1.999999999999999999.RW.fffe01807369787465656e2062792e2e.d9ba548ec0f176c42c298678170aeb5e"},
        {"A-LONGER-LIBRARY", std::string(300, 'z'), "RW", 1767225600, "0123456789abcdef",
         "V1.1767225600.RW.30313233343536373839616263646566.d05d665803a7aa71b76a05b179d34b7f"},
    };
    const std::string key = vlotoken::keyOf("cm1iZW5jaDpybS1iZW5jaC1vbmx5");
    const vlotoken::Keyed kept(key);
    for (const Case& c : cases) {
        const std::string token = vlotoken::make(key, c.libName, c.itemId, c.access, c.expiry, c.nonce);
        EXPECT_EQ(token, c.token) << c.itemId;
        EXPECT_EQ(vlotoken::make(kept, c.libName, c.itemId, c.access, c.expiry, c.nonce), c.token) << "key kept";
        EXPECT_EQ(vlotoken::check(kept, token, c.libName, c.itemId, 'R', c.expiry - 1), vlotoken::Check::Good)
            << c.itemId;
        // The last digit of the seal, of the nonce, of the expiry.
        for (size_t at : {token.size() - 1, token.size() - 34, token.find('.', 3) - 1}) {
            std::string changed = token;
            changed[at] = changed[at] == '0' ? '1' : '0';
            EXPECT_EQ(vlotoken::check(kept, changed, c.libName, c.itemId, 'R', 0), vlotoken::Check::Forged)
                << changed;
        }
    }
}

TEST(Vlorm, PrintsItsPortAloneAndStopsCleanlyOnEitherSignal) {
    for (int signal : {SIGTERM, SIGINT}) {
        Vlorm rm;
        ASSERT_GT(rm.port, 0);
        EXPECT_EQ(rm.firstLine, std::to_string(rm.port));
        // A connection that never sends its request does not hold up the stop.
        const int idle = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(rm.port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(connect(idle, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(rm.stop(signal), 0) << signal;
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
        close(idle);
    }
}

TEST(Vlorm, RefusesToStartWithoutPasswordOrWithBadArguments) {
    struct Case {
        std::vector<std::string> extra;
        std::string password;
    };
    const Case cases[] = {{{}, ""},
                          {{}, "\n"},
                          {{"--port", "70000"}, "pw\n"},
                          {{"--bogus", "1"}, "pw\n"},
                          // A manager read through here: a name, a host and a port.
                          {{"--peer", "ELSEWHERE"}, "pw\n"},
                          {{"--peer", "OTHER=127.0.0.1"}, "pw\n"},
                          {{"--peer", "OTHER=127.0.0.1:70000"}, "pw\n"},
                          {{"--peer", "=127.0.0.1:80"}, "pw\n"}};
    for (const Case& c : cases) {
        Vlorm rm(c.extra, c.password, false);
        EXPECT_EQ(rm.wait(), 2) << (c.extra.empty() ? "password '" + c.password + "'" : c.extra[0]);
        EXPECT_EQ(readFile(rm.dir + "/out"), "") << "no port line";
    }
}

TEST_F(VlormTest, StoreRetrieveReplaceDeleteKeepTheBytesInTheFolder) {
    std::string bytes(100000, '\0');
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 + (i >> 8));
    // The precise clock, as the manager's stamp reads it: time() reads a
    // coarse one that can still show the last second a moment into the next.
    const auto now = [] { return std::chrono::system_clock::to_time_t(std::chrono::system_clock::now()); };
    const time_t before = now();
    Reply r = store("COLL1", "A1001", bytes);
    const time_t after = now();
    ASSERT_EQ(r.code(), 200) << r.body;
    EXPECT_EQ(r.rc(), "0");
    EXPECT_EQ(r.variables[1458], "A1001");
    EXPECT_EQ(r.variables[853], "100000");
    // Created: the local time of the store, to the microsecond.
    auto localTime = [](time_t t) {
        tm local{};
        localtime_r(&t, &local);
        char text[32];
        strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
        return std::string(text);
    };
    const std::string stamp = r.variables[1452];
    ASSERT_EQ(stamp.size(), 26u) << stamp;
    EXPECT_GE(stamp.substr(0, 19), localTime(before)) << stamp;
    EXPECT_LE(stamp.substr(0, 19), localTime(after)) << stamp;
    EXPECT_EQ(stamp[19], '.') << stamp;
    EXPECT_EQ(stamp.find_first_not_of("0123456789", 20), std::string::npos) << stamp;
    EXPECT_EQ(r.variables[1767].size(), 21u) << "the client adds five digits to the manager's time stamp";
    EXPECT_EQ(readFile(rm.root + "/COLL1/A1001"), bytes);
    const std::string created = r.variables.at(1452);

    r = retrieve("COLL1", "A1001", "bytes 0-99999/100000");
    ASSERT_EQ(r.code(), 200);
    EXPECT_EQ(r.body, bytes);
    EXPECT_EQ(r.header("Content-Length"), "100000");
    EXPECT_EQ(r.header("filename"), "A1001.txt");
    EXPECT_EQ(r.header("Content-Type"), "text/plain");
    // Ranges: a slice, one cut at the end, and forms that give everything.
    struct Range { const char* text; size_t first, count; };
    const Range ranges[] = {{"bytes 10-19/100000", 10, 10},     {"bytes 99990-200000/100000", 99990, 10},
                            {"bytes 0--1/0", 0, 100000},         {"", 0, 100000},
                            {"bytes 200000-200001/9", 0, 100000}};
    for (const Range& range : ranges)
        EXPECT_EQ(retrieve("COLL1", "A1001", range.text).body, bytes.substr(range.first, range.count)) << range.text;

    EXPECT_EQ(store("COLL1", "A1001", "again").rc(), "12") << "a second store of one name is refused";
    EXPECT_EQ(readFile(rm.root + "/COLL1/A1001"), bytes);

    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    r = store("COLL1", "A1001", "replaced", kNoTx, "replace");
    ASSERT_EQ(r.rc(), "0") << r.body;
    EXPECT_EQ(r.variables[1452], created) << "a replace keeps the creation date";
    EXPECT_NE(r.variables[1467], created);
    EXPECT_EQ(content("COLL1", "A1001"), "replaced");
    EXPECT_EQ(store("COLL1", "NOPE", "x", kNoTx, "replace").rc(), "16");

    const std::string empty;
    EXPECT_EQ(store("COLL1", "EMPTY", empty).variables[853], "0");
    EXPECT_EQ(content("COLL1", "EMPTY"), "");

    r = send(order("delete", "COLL1", "A1001"));
    EXPECT_EQ(r.rc(), "0");
    EXPECT_FALSE(fileExists(rm.root + "/COLL1/A1001"));
    r = retrieve("COLL1", "A1001");
    EXPECT_EQ(r.code(), 404);
    EXPECT_EQ(r.rc(), "16");
    EXPECT_EQ(send(order("delete", "COLL1", "A1001")).rc(), "16");
}

TEST_F(VlormTest, RefusesRequestsWithoutTheManagersCredentials) {
    Order kept = order("store", "C", "KEPT");
    const std::string secret = "secret bytes";
    kept.lines.push_back({"item-id", "A1001"});
    kept.body = &secret;
    ASSERT_EQ(send(kept).rc(), "0");
    const std::string token = sealed("LIB01", "A1001", "R", 60);
    const std::string wrongPassword = "Basic " + credentials(std::string(Vlorm::kUser) + ":nope");
    const std::string wrongUser = "Basic " + credentials(std::string("other:") + Vlorm::kPassword);
    // Of the right length, one byte off: in the middle, and the last.
    std::string middleOff = kGood, lastOff = kGood;
    middleOff[15] = middleOff[15] == 'A' ? 'B' : 'A';
    lastOff.back() = lastOff.back() == 'A' ? 'B' : 'A';
    for (const std::string& authorization : {std::string(), std::string("Basic "), wrongPassword, wrongUser,
                                             std::string("Bearer ") + kGood.substr(6), middleOff, lastOff}) {
        for (const char* kind : {"store", "replace", "delete", "changeSMS", "end-trans", "store-from"}) {
            Order o = order(kind, "C", "KEPT");
            o.lines[0].second = authorization;
            if (authorization.empty()) o.lines.erase(o.lines.begin());
            const std::string body = "overwrite";
            if (std::string(kind) == "store" || std::string(kind) == "replace") o.body = &body;
            o.lines.push_back({"target-collection", "D"});
            o.lines.push_back({"function", "rollback"});
            const Reply r = send(o);
            EXPECT_EQ(r.code(), 401) << kind << " with '" << authorization << "'";
            EXPECT_EQ(r.rc(), "20") << kind;
        }
        // A retrieve without credentials needs a token sealed for the item.
        Order o = order("retrieve", "C", "KEPT");
        o.method = "GET";
        o.lines[0].second = authorization;
        o.lines[3].second = "";
        EXPECT_EQ(send(o).code(), 401) << authorization;
        o.lines[3].second = token;
        EXPECT_EQ(send(o).body, "secret bytes") << authorization;
    }
    struct Refused {
        const char* why;
        std::string token;
    };
    std::string forged = token;
    forged.back() = forged.back() == '0' ? '1' : '0';
    const Refused refused[] = {
        {"guessed", "V1.99999999999.R.00000000000000000000000000000000.00000000000000000000000000000000"},
        {"the old form", "VLOTOKENA1001"},
        {"forged seal", forged},
        {"expired", sealed("LIB01", "A1001", "R", -1)},
        {"another item's", sealed("LIB01", "A1002", "R", 60)},
        {"another library server's", sealed("LIB02", "A1001", "R", 60)},
        {"sealed with another key", sealed("LIB01", "A1001", "R", 60, "someone:else")},
    };
    for (const Refused& r : refused) {
        Order o = order("retrieve", "C", "KEPT");
        o.method = "GET";
        o.lines.erase(o.lines.begin());
        o.lines[2].second = r.token;
        const Reply reply = send(o);
        EXPECT_EQ(reply.code(), 401) << r.why;
        EXPECT_EQ(reply.rc(), "20") << r.why;
    }
    Order readWrite = order("retrieve", "C", "KEPT");
    readWrite.method = "GET";
    readWrite.lines.erase(readWrite.lines.begin());
    readWrite.lines[2].second = sealed("LIB01", "A1001", "RW", 60);
    EXPECT_EQ(send(readWrite).body, "secret bytes") << "a token to write reads too";
    EXPECT_EQ(content("C", "KEPT"), "secret bytes");
    EXPECT_FALSE(fileExists(rm.root + "/D/KEPT"));

    // The content URL: fields in the query, the token or an Authorization line.
    std::string url = std::string("GET ") + Vlorm::kServlet + "?order=retrieve&libname=LIB01&token=" + token +
                      "&objname=KEPT&collection=C"
                      "&content-length=6&content-range=bytes+7-12%2F12&update-date=x&log-id=%3F HTTP/1.1\r\n\r\n";
    EXPECT_EQ(roundTrip(rm.port, url).body, "bytes");
    std::string twice = url;
    twice.replace(twice.find(" HTTP/1.1"), 0, "&objname=NONE&collection=D");
    EXPECT_EQ(roundTrip(rm.port, twice).body, "bytes") << "of a name given twice, the first holds";
    std::string byCredentials = url;
    byCredentials.replace(byCredentials.find(token), token.size(), forged);
    EXPECT_EQ(roundTrip(rm.port, byCredentials).code(), 401);
    byCredentials.replace(byCredentials.size() - 2, 2, "Authorization: " + kGood + "\r\n\r\n");
    EXPECT_EQ(roundTrip(rm.port, byCredentials).body, "bytes");
}

TEST_F(VlormTest, StoreFromReplaceFromAndCollectionMoves) {
    writeFile(rm.dir + "/source one.bin", "from a local file");
    writeFile(rm.dir + "/second.bin", "second version");
    auto from = [&](const char* kind, const std::string& name, const std::string& protocol, const std::string& file) {
        Order o = order(kind, "C1", name);
        for (const char* field : {"hostname", "userid", "password"}) o.lines.push_back({field, ""});
        o.lines.push_back({"protocol", protocol});
        o.lines.push_back({"filepath", rm.dir});
        o.lines.push_back({"filename", file});
        o.target += "?content-length=0";
        return send(o);
    };
    EXPECT_EQ(from("store-from", "F1", "FILE", "source one.bin").rc(), "0");
    EXPECT_EQ(content("C1", "F1"), "from a local file");
    EXPECT_EQ(retrieve("C1", "F1").header("filename"), "source one.bin");
    EXPECT_EQ(from("replace-from", "F1", "file", "second.bin").rc(), "0");
    EXPECT_EQ(content("C1", "F1"), "second version");
    EXPECT_EQ(from("store-from", "F2", "file", "missing.bin").rc(), "24");
    EXPECT_EQ(from("store-from", "F2", "ftp", "second.bin").rc(), "4");
    EXPECT_EQ(from("replace-from", "F9", "file", "second.bin").rc(), "16");

    Order move = order("changeSMS", "C1", "F1");
    move.lines.push_back({"target-collection", "C2"});
    EXPECT_EQ(send(move).rc(), "0");
    EXPECT_EQ(content("C2", "F1"), "second version");
    EXPECT_FALSE(fileExists(rm.root + "/C1/F1"));
    EXPECT_EQ(send(move).rc(), "16");

    // The orders of an outside location: without a source or a target they
    // are refused; play streams the object.
    EXPECT_EQ(send(order("catalog", "C2", "F3")).rc(), "24");
    EXPECT_EQ(send(order("retrieve-to", "C2", "F1")).rc(), "4");
    EXPECT_EQ(send(order("play", "C2", "F1")).body, "second version");
}

// A delivery to a file writes into the manager's outside folder: without
// the manager's credentials it needs a token that may write, a token that
// only reads is refused; and a file there is written over only when the
// order says so ("mode: replace"), else it is kept and the order refused.
TEST(VlormOutside, ARetrieveToAFileNeedsTheRightToWriteAndKeepsAFileThere) {
    char folder[] = "/tmp/vlormoutsideXXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string outside = folder;
    {
        Vlorm rm({"--outside", outside});
        ASSERT_GT(rm.port, 0);
        Order kept;
        kept.order = "store";
        const std::string secret = "delivered bytes";
        kept.lines = {{"authorization", kGood}, {"collection", "C"}, {"objname", "KEPT"}, {"libname", "LIB01"},
                      {"item-id", "A1001"}, {"txid", kNoTx}};
        kept.body = &secret;
        ASSERT_EQ(roundTrip(rm.port, kept.text()).rc(), "0");
        // An order to write `file`, by `authorization` or `token`.
        auto deliver = [&](const std::string& file, const std::string& authorization, const std::string& token,
                           const std::string& mode = "") {
            Order o;
            o.order = "retrieve-to";
            o.lines = {{"collection", "C"}, {"objname", "KEPT"}, {"libname", "LIB01"}, {"item-id", "A1001"},
                       {"token", token}, {"txid", kNoTx}, {"protocol", "file"}, {"filepath", ""},
                       {"filename", file}, {"mode", mode}};
            if (!authorization.empty()) o.lines.push_back({"authorization", authorization});
            return roundTrip(rm.port, o.text());
        };
        writeFile(outside + "/report.txt", "the operator's report");
        struct Case {
            const char* what;
            std::string authorization, token, file, mode;
            int status;
            const char* rc;
            std::string left;   // what the file holds afterwards
        };
        const Case cases[] = {
            {"a read token over a file", "", sealed("LIB01", "A1001", "R", 60), "report.txt", "replace", 401, "20",
             "the operator's report"},
            {"a read token, a new file", "", sealed("LIB01", "A1001", "R", 60), "new.txt", "", 401, "20", ""},
            {"a write token over a file", "", sealed("LIB01", "A1001", "RW", 60), "report.txt", "", 409, "12",
             "the operator's report"},
            {"a write token, a new file", "", sealed("LIB01", "A1001", "RW", 60), "copy.txt", "", 200, "0", secret},
            {"credentials over a file", kGood, "", "report.txt", "", 409, "12", "the operator's report"},
            {"credentials, replacing", kGood, "", "report.txt", "replace", 200, "0", secret},
        };
        for (const Case& c : cases) {
            const Reply r = deliver(c.file, c.authorization, c.token, c.mode);
            EXPECT_EQ(r.code(), c.status) << c.what;
            EXPECT_EQ(r.rc(), c.rc) << c.what;
            const std::string path = outside + "/" + c.file;
            EXPECT_EQ(fileExists(path) ? readFile(path) : "", c.left) << c.what;
        }
        EXPECT_EQ(rm.stop(SIGTERM), 0);
    }
    std::filesystem::remove_all(outside);
}

TEST_F(VlormTest, EndOfTransactionKeepsOrUndoesWhatTheTransactionChanged) {
    ASSERT_EQ(store("C", "OLD-R", "old to replace").rc(), "0");
    ASSERT_EQ(store("C", "OLD-D", "old to delete").rc(), "0");
    ASSERT_EQ(store("C", "OLD-M", "old to move").rc(), "0");
    auto work = [&](const std::string& tx) {
        EXPECT_EQ(store("C", "NEW" + tx, "new", tx).rc(), "0");
        EXPECT_EQ(store("C", "NEW" + tx, "new, replaced", tx, "replace").rc(), "0");
        EXPECT_EQ(store("C", "OLD-R", "replaced in " + tx, tx, "replace").rc(), "0");
        EXPECT_EQ(send(order("delete", "C", "OLD-D", tx)).rc(), "0");
        Order move = order("changeSMS", "C", "OLD-M", tx);
        move.lines.push_back({"target-collection", "C9"});
        EXPECT_EQ(send(move).rc(), "0");
        // Visible at once, to the transaction itself.
        EXPECT_EQ(content("C", "NEW" + tx), "new, replaced");
        EXPECT_EQ(retrieve("C", "OLD-D").code(), 404);
    };
    auto end = [&](const std::string& tx, const char* function, const std::string& lib = "LIB01") {
        Order o;
        o.order = "end-trans";
        o.lines = {{"function", function}, {"user", "EDITOR"}, {"token", "txtok"}, {"libname", lib},
                   {"txid", tx}, {"authorization", kGood}};
        return send(o);
    };

    const std::string t1 = "2026-12-18-07.00.00.000001";
    work(t1);
    EXPECT_EQ(end(t1, "rollback", "OTHERLIB").rc(), "16") << "another library server's transaction";
    EXPECT_EQ(content("C", "NEW" + t1), "new, replaced");
    Reply r = end(t1, "rollback");
    EXPECT_EQ(r.rc(), "0");
    EXPECT_EQ(retrieve("C", "NEW" + t1).code(), 404);
    EXPECT_EQ(content("C", "OLD-R"), "old to replace");
    EXPECT_EQ(content("C", "OLD-D"), "old to delete");
    EXPECT_EQ(content("C", "OLD-M"), "old to move");
    EXPECT_FALSE(fileExists(rm.root + "/C9/OLD-M"));
    r = end(t1, "rollback");
    EXPECT_EQ(r.code(), 404) << "an ended transaction is unknown: its end cannot be confirmed";
    EXPECT_EQ(r.rc(), "16");

    const std::string t2 = "2026-12-18-07.00.00.000002";
    work(t2);
    EXPECT_EQ(end(t2, "commit").rc(), "0");
    EXPECT_EQ(end(t2, "rollback").rc(), "16") << "a committed transaction is not rolled back";
    EXPECT_EQ(content("C", "NEW" + t2), "new, replaced");
    EXPECT_EQ(content("C", "OLD-R"), "replaced in " + t2);
    EXPECT_EQ(retrieve("C", "OLD-D").code(), 404);
    EXPECT_EQ(content("C9", "OLD-M"), "old to move");
    EXPECT_TRUE(folderEmpty(rm.root + "/.saved")) << "a commit drops the saved copies";

    // Outside a transaction nothing is journalled.
    ASSERT_EQ(store("C", "PLAIN", "kept").rc(), "0");
    EXPECT_EQ(end(kNoTx, "rollback").rc(), "16");
    EXPECT_EQ(content("C", "PLAIN"), "kept");
}

TEST_F(VlormTest, NamesFromTheNetworkStayInsideTheirFolder) {
    struct Case { const char* collection; const char* name; const char* file; };
    const Case cases[] = {{"C", "../../escape", "C/%2E.%2F..%2Fescape"},
                          {".meta", "x", "%2Emeta/x"},
                          {"", "a b/c", "%/a%20b%2Fc"},
                          {"C", ".hidden..x", "C/%2Ehidden..x"},
                          {"C", "\xc3\xa9t\xc3\xa9", "C/%C3%A9t%C3%A9"}};
    for (const Case& c : cases) {
        ASSERT_EQ(store(c.collection, c.name, c.file).rc(), "0") << c.file;
        EXPECT_EQ(readFile(rm.root + "/" + c.file), c.file);
        EXPECT_EQ(content(c.collection, c.name), c.file);
    }
    EXPECT_FALSE(fileExists(rm.dir + "/escape"));
    EXPECT_EQ(store("C", std::string(100, '/'), "x").rc(), "8") << "too long once written as a file name";
}

TEST_F(VlormTest, AStoreWithoutANameIsNamedByTheManager) {
    auto unnamed = [&](const std::string& itemId, const std::string& bytes) {
        Order o = order("store", "C", "");
        o.lines.push_back({"item-id", itemId});
        o.body = &bytes;
        return send(o);
    };
    // The first object of an item takes the item's id, later ones a number
    // after it; the reply names each.
    EXPECT_EQ(unnamed("A1001", "first").variables[1458], "A1001");
    EXPECT_EQ(unnamed("A1001", "second").variables[1458], "A1001.2");
    EXPECT_EQ(unnamed("", "third").variables[1458], "OBJ");
    EXPECT_EQ(content("C", "A1001.2"), "second");
    EXPECT_EQ(content("C", "OBJ"), "third");
    // A later order without a name means the item's first object.
    Order byItem = order("retrieve", "C", "");
    byItem.method = "GET";
    byItem.lines.push_back({"item-id", "A1001"});
    EXPECT_EQ(send(byItem).body, "first");
}

TEST_F(VlormTest, MalformedRequestsGetAnAnswerAndLeaveNothingBehind) {
    EXPECT_EQ(roundTrip(rm.port, "nonsense\r\n\r\n").code(), 400);
    EXPECT_EQ(roundTrip(rm.port, "POST /vlorm/store HTTP/1.1\r\nno colon here\r\n\r\n").code(), 400);
    // Nor does the colon of the line after it, or of the request line, count for it.
    EXPECT_EQ(roundTrip(rm.port, "POST /vlorm/store:x HTTP/1.1\r\nno colon here\r\norder: store\r\n\r\n").code(), 400);
    EXPECT_EQ(roundTrip(rm.port, "POST /vlorm/store HTTP/1.1\r\norder: st\nore\r\n\r\n").code(), 400);
    // A control byte in the request line, or a lone CR at the end of the
    // last header line, is refused as well.
    EXPECT_EQ(roundTrip(rm.port, "POST /vlorm/st\x01ore HTTP/1.1\r\norder: store\r\n\r\n").code(), 400);
    EXPECT_EQ(roundTrip(rm.port, "POST /vlorm/store HTTP/1.1\r\norder: store\r\r\n\r\n").code(), 400);
    // Wherever a byte lies in a header line (first, in the middle, last,
    // beside a word's edge): a control byte or a DEL is refused; a tab, a
    // blank, '~' and bytes above 0x7f are text.
    const std::string value = "abcdefghijklmnopq";
    const std::pair<char, int> bytes[] = {{'\x01', 400}, {'\x1f', 400}, {'\x7f', 400}, {'\n', 400},
                                          {'\r', 400},   {'\0', 400},   {'\t', 404},   {' ', 404},
                                          {'~', 404},    {'\x80', 404}, {'\xff', 404}};
    for (size_t at : {size_t{0}, size_t{6}, size_t{7}, size_t{8}, size_t{15}, size_t{16}})
        for (const auto& [byte, code] : bytes) {
            Order o = order("retrieve", "C", "NONE");
            std::string line = value;
            line[at] = byte;
            o.lines.push_back({"x-probe", line});
            EXPECT_EQ(send(o).code(), code) << "byte " << int(byte) << " at " << at;
        }
    // A tab and a control byte just after it, in the same eight bytes or
    // across two: the tab is text, the byte behind it is not.
    for (size_t at : {size_t{0}, size_t{6}, size_t{7}, size_t{14}}) {
        Order o = order("retrieve", "C", "NONE");
        std::string line = value;
        line[at] = '\t';
        line[at + 1] = '\x01';
        o.lines.push_back({"x-probe", line});
        EXPECT_EQ(send(o).code(), 400) << "tab at " << at;
    }
    EXPECT_EQ(roundTrip(rm.port, "POST /vlorm/store HTTP/1.1\r\nx: " + std::string(70000, 'y') + "\r\n\r\n").code(),
              431);
    Order noLength = order("store", "C", "N");
    EXPECT_EQ(send(noLength).code(), 411);
    Order elsewhere = order("retrieve", "C", "N");
    elsewhere.target = "/other";
    EXPECT_EQ(send(elsewhere).code(), 404);
    // A body that breaks off: no object, nothing left in .incoming.
    const std::string announced = "POST /vlorm/store HTTP/1.1\r\norder: store\r\nauthorization: " + kGood +
                                  "\r\ncollection: C\r\nobjname: CUT\r\ncontent-length: 1000\r\n\r\nonly this";
    roundTrip(rm.port, announced);
    EXPECT_EQ(retrieve("C", "CUT").code(), 404);
    EXPECT_TRUE(folderEmpty(rm.root + "/.incoming"));
}

TEST_F(VlormTest, ServesClientsAtOnce) {
    constexpr int kClients = 8, kEach = 15;
    std::atomic<int> good{0};
    std::vector<std::thread> clients;
    for (int c = 0; c < kClients; ++c)
        clients.emplace_back([&, c] {
            for (int i = 0; i < kEach; ++i) {
                const std::string name = "N" + std::to_string(c) + "-" + std::to_string(i);
                const std::string bytes(4096 + c * 100 + i, static_cast<char>('a' + c));
                if (store("SHARED", name, bytes).rc() == "0" && content("SHARED", name) == bytes) ++good;
            }
        });
    for (std::thread& t : clients) t.join();
    EXPECT_EQ(good.load(), kClients * kEach);
}

namespace {

// A value added to an environment variable (after a ':' to one it has) for
// the programs started while it lives.
class Added {
public:
    Added(const char* name, const std::string& value) : _name(name) {
        const char* before = getenv(name);
        if (before != nullptr) _before = before;
        const std::string now = _before && !_before->empty() ? *_before + ":" + value : value;
        setenv(name, now.c_str(), 1);
    }
    ~Added() {
        if (_before)
            setenv(_name, _before->c_str(), 1);
        else
            unsetenv(_name);
    }

private:
    const char* _name;
    std::optional<std::string> _before;
};

// What a manager started while it lives runs with: a test's preloaded
// fault (`library`), which acts while the file the variable `flagVariable`
// names is there.
class Preloaded {
public:
    Preloaded(const char* library, const char* flagVariable, const std::string& flag)
        : _asan("ASAN_OPTIONS", "verify_asan_link_order=0"), _preload("LD_PRELOAD", library), _flag(flagVariable, flag) {}

private:
    // libasan checks that it is loaded first; the preloaded file is.
    Added _asan, _preload, _flag;
};

Order endOrder(const std::string& tx, const char* function) {
    Order o;
    o.order = "end-trans";
    o.lines = {{"function", function}, {"libname", "LIB01"}, {"txid", tx}, {"authorization", kGood}};
    return o;
}

}  // namespace

// A change is reported done only once the folders that name it are
// synced. A folder sync that fails (a failing disk, played by an fsync
// preloaded into the manager) fails the change as a failed write does, and
// the object stays as the failure says wherever it can be put back; a
// rollback that cannot sync what it puts back is incomplete, and asked
// again once the disk works, it ends whole.
TEST_F(VlormTest, AFolderSyncThatFailsFailsTheChange) {
    const std::string flag = rm.dir + "/folder-syncs-fail";
    {
        const Preloaded faults(VLORM_FAILING_SYNC, "VLORM_TEST_FOLDER_SYNC_FAILS", flag);
        ASSERT_TRUE(rm.restart(SIGTERM));
    }
    const std::string tx = "2027-01-02-08.00.00.000001";
    for (const char* name : {"R", "D", "M", "TR", "TD", "TM"}) ASSERT_EQ(store("C", name, "old").rc(), "0");
    ASSERT_EQ(store("C2", "THERE", "a target collection").rc(), "0");
    auto remove = [&](const std::string& name, const std::string& txid) {
        return send(order("delete", "C", name, txid));
    };
    auto move = [&](const std::string& name, const std::string& txid) {
        Order o = order("changeSMS", "C", name, txid);
        o.lines.push_back({"target-collection", "C2"});
        return send(o);
    };
    // `left`: what C holds under the name afterwards ("" none; nullptr for
    // a change that cannot be taken back, the object gone or new).
    struct Case {
        const char* name;
        std::function<Reply()> change;
        const char* left;
    };
    const Case cases[] = {
        {"S", [&] { return store("C", "S", "new"); }, ""},
        {"R", [&] { return store("C", "R", "new", kNoTx, "replace"); }, nullptr},
        {"D", [&] { return remove("D", kNoTx); }, nullptr},
        {"M", [&] { return move("M", kNoTx); }, "old"},
        {"TS", [&] { return store("C", "TS", "new", tx); }, ""},
        {"TR", [&] { return store("C", "TR", "new", tx, "replace"); }, "old"},
        {"TD", [&] { return remove("TD", tx); }, "old"},
        {"TM", [&] { return move("TM", tx); }, "old"},
    };
    writeFile(flag, "");
    for (const Case& c : cases) {
        const Reply r = c.change();
        EXPECT_EQ(r.code(), 500) << c.name;
        EXPECT_EQ(r.rc(), "21") << c.name;
        if (c.left == nullptr) continue;
        const std::string left = *c.left == '\0' ? "(HTTP/1.1 404 Not Found)" : c.left;
        EXPECT_EQ(content("C", c.name), left) << c.name;
        EXPECT_FALSE(fileExists(rm.root + "/C2/" + c.name)) << c.name;
    }
    Reply r = send(endOrder(tx, "rollback"));
    EXPECT_EQ(r.code(), 500);
    EXPECT_EQ(r.rc(), "21");

    unlink(flag.c_str());
    EXPECT_EQ(send(endOrder(tx, "rollback")).rc(), "0");
    for (const char* name : {"TR", "TD", "TM"}) EXPECT_EQ(content("C", name), "old") << name;
    EXPECT_EQ(retrieve("C", "TS").code(), 404);
    EXPECT_EQ(store("C", "S", "new").rc(), "0");
    EXPECT_EQ(content("C", "S"), "new");
}

// A replace or a delete under a transaction first puts the old copy aside
// in .saved, where a rollback finds it: the change is reported done only
// once that folder is synced, else the copy could be lost with the
// machine while the change it guards survives. A folder the manager makes
// for its own is synced into the one above it before it serves.
TEST_F(VlormTest, ACopyPutAsideAndAFolderMadeAreSyncedFirst) {
    const std::string flag = rm.dir + "/folder-syncs-fail";
    {
        const Preloaded faults(VLORM_FAILING_SYNC, "VLORM_TEST_FOLDER_SYNC_FAILS", flag);
        ASSERT_TRUE(rm.restart(SIGTERM));
    }
    const std::string tx = "2027-01-02-09.00.00.000001";
    for (const char* name : {"TR", "TD"}) ASSERT_EQ(store("C", name, "old").rc(), "0");
    const std::pair<const char*, std::function<Reply()>> changes[] = {
        {"TR", [&] { return store("C", "TR", "new", tx, "replace"); }},
        {"TD", [&] { return send(order("delete", "C", "TD", tx)); }},
    };
    writeFile(flag, std::filesystem::canonical(rm.root + "/.saved").string());
    for (const auto& [name, change] : changes) {
        const Reply r = change();
        EXPECT_EQ(r.code(), 500) << name;
        EXPECT_EQ(r.rc(), "21") << name;
        EXPECT_EQ(content("C", name), "old") << name;
    }
    EXPECT_TRUE(folderEmpty(rm.root + "/.saved"));
    EXPECT_EQ(store("C", "TS", "new", tx).rc(), "0") << "a creation puts nothing aside";
    unlink(flag.c_str());
    for (const auto& [name, change] : changes) EXPECT_EQ(change().rc(), "0") << name;
    EXPECT_EQ(send(endOrder(tx, "rollback")).rc(), "0");
    for (const auto& [name, change] : changes) EXPECT_EQ(content("C", name), "old") << name;
    EXPECT_EQ(retrieve("C", "TS").code(), 404);

    // A fresh folder whose name could not be synced where it was made.
    writeFile(flag, std::filesystem::canonical(rm.dir).string());
    std::optional<Vlorm> fresh;
    {
        const Preloaded faults(VLORM_FAILING_SYNC, "VLORM_TEST_FOLDER_SYNC_FAILS", flag);
        fresh.emplace(std::vector<std::string>{"--root", rm.dir + "/fresh/objects"},
                      std::string(Vlorm::kPassword) + "\n", false);
    }
    for (int i = 0; i < 200 && !fresh->ended() && readFile(fresh->dir + "/out").empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_TRUE(fresh->ended()) << "served a folder that may not outlive a crash";
    EXPECT_NE(fresh->wait(), 0);
}

// A journal record whose write fails part-way (a disk that fills up) fails
// its change and leaves the journal as it was: no piece of it is left for
// the next record to run into, which would then not read back after a
// crash (here a commit, whose transaction would be in doubt again).
TEST_F(VlormTest, AJournalWriteCutShortLeavesTheJournalAsItWas) {
    const std::string flag = rm.dir + "/journal-writes-fail", journal = rm.root + "/.journal";
    {
        const Preloaded faults(VLORM_SHORT_WRITE, "VLORM_TEST_JOURNAL_WRITES_FAIL", flag);
        ASSERT_TRUE(rm.restart(SIGTERM));
    }
    const std::string tx = "2027-01-02-09.00.00.000002";
    ASSERT_EQ(store("C", "OLD", "old").rc(), "0");
    ASSERT_EQ(store("C", "NEW", "new", tx).rc(), "0");
    const std::string before = readFile(journal);
    writeFile(flag, "");
    Reply r = store("C", "OLD", "replaced", tx, "replace");
    EXPECT_EQ(r.code(), 500);
    EXPECT_EQ(r.rc(), "21");
    r = send(endOrder(tx, "commit"));
    EXPECT_EQ(r.code(), 500);
    EXPECT_EQ(r.rc(), "21");
    unlink(flag.c_str());
    EXPECT_EQ(readFile(journal), before);
    EXPECT_EQ(content("C", "OLD"), "old");
    ASSERT_EQ(send(endOrder(tx, "commit")).rc(), "0");

    ASSERT_TRUE(rm.restart(SIGKILL));
    r = send(endOrder(tx, "rollback"));
    EXPECT_EQ(r.rc(), "16") << "the commit reads back: the transaction has ended";
    EXPECT_EQ(content("C", "NEW"), "new");
    EXPECT_EQ(content("C", "OLD"), "old");
}

// A crash (SIGKILL) leaves the journal; the next start reads it before
// serving: committed transactions stay, open ones are in doubt and open
// again, so that their library server can still end them, and are rolled
// back when their time runs out. Recovery that is itself cut short runs
// again to the same end.
TEST_F(VlormTest, ACrashedManagerRecoversFromItsJournal) {
    ASSERT_EQ(store("C", "OLD-R", "old to replace").rc(), "0");
    ASSERT_EQ(store("C", "OLD-D", "old to delete").rc(), "0");
    ASSERT_EQ(store("C", "OLD-M", "old to move").rc(), "0");
    ASSERT_EQ(store("C", "OLD-K", "old, deleted for good").rc(), "0");
    const std::string open = "2026-12-18-08.00.00.000001", committed = "2026-12-18-08.00.00.000002",
                      doubt = "2026-12-18-08.00.00.000003";
    ASSERT_EQ(store("C", "NEW-OPEN", "stored, never committed", open).rc(), "0");
    // Names that the journal writes escaped (a blank, a '%', a lone "-"),
    // short or long, read back as they were: their rollback finds them.
    const std::pair<std::string, std::string> escaped[] = {
        {"-", "a b"}, {"C", "50%"}, {"C", "-"}, {"C", "a name past a word: 100%, a tab\tkept"}};
    for (const auto& [collection, name] : escaped)
        ASSERT_EQ(store(collection, name, "odd, never committed", open).rc(), "0") << name;
    ASSERT_EQ(store("C", "OLD-R", "replaced, never committed", open, "replace").rc(), "0");
    ASSERT_EQ(send(order("delete", "C", "OLD-D", open)).rc(), "0");
    Order move = order("changeSMS", "C", "OLD-M", open);
    move.lines.push_back({"target-collection", "C9"});
    ASSERT_EQ(send(move).rc(), "0");
    ASSERT_EQ(store("C", "NEW-KEPT", "committed", committed).rc(), "0");
    ASSERT_EQ(send(order("delete", "C", "OLD-K", committed)).code(), 200);
    ASSERT_EQ(send(endOrder(committed, "commit")).rc(), "0");
    ASSERT_EQ(store("C", "NEW-DOUBT", "committed after the crash", doubt).rc(), "0");
    // A record cut short by the crash (no line end) is no change.
    std::ofstream(rm.root + "/.journal", std::ios::app) << "C LIB01%0A2026 C HALF";

    const std::vector<std::string> quick = {"--tx-timeout", "2"};
    ASSERT_TRUE(rm.restart(SIGKILL, quick));
    ASSERT_TRUE(rm.restart(SIGKILL, quick)) << "a second recovery comes to the same";
    EXPECT_EQ(content("C", "NEW-KEPT"), "committed");
    EXPECT_EQ(retrieve("C", "OLD-K").code(), 404) << "deleted by the committed transaction";
    EXPECT_EQ(content("C", "NEW-OPEN"), "stored, never committed") << "in doubt until its time runs out";
    EXPECT_EQ(send(endOrder(doubt, "commit")).rc(), "0") << "a transaction in doubt can still be committed";

    std::this_thread::sleep_for(std::chrono::milliseconds(3500));
    EXPECT_EQ(retrieve("C", "NEW-OPEN").code(), 404);
    for (const auto& [collection, name] : escaped) EXPECT_EQ(retrieve(collection, name).code(), 404) << name;
    EXPECT_EQ(content("C", "OLD-R"), "old to replace");
    EXPECT_EQ(content("C", "OLD-D"), "old to delete");
    EXPECT_EQ(content("C", "OLD-M"), "old to move");
    EXPECT_FALSE(fileExists(rm.root + "/C9/OLD-M"));
    EXPECT_EQ(content("C", "NEW-DOUBT"), "committed after the crash");
    EXPECT_TRUE(folderEmpty(rm.root + "/.saved"));
    EXPECT_TRUE(folderEmpty(rm.root + "/.incoming"));
    for (const std::string& tx : {open, committed, doubt}) {
        const Reply r = send(endOrder(tx, "commit"));
        EXPECT_EQ(r.code(), 404) << tx;
        EXPECT_EQ(r.rc(), "16") << tx << " has ended";
    }
    ASSERT_TRUE(rm.restart(SIGKILL));
    EXPECT_EQ(content("C", "OLD-R"), "old to replace") << "a rollback is not undone again";
    EXPECT_EQ(content("C", "NEW-DOUBT"), "committed after the crash");
}

// Whatever a journal names as a saved copy (a path outside the folder, one
// cut short by a zero byte), recovery removes and takes in only the
// folder's own copies: a file beside the folder survives a committed
// record naming it, and a rolled-back one does not move it into place.
TEST_F(VlormTest, RecoveryTouchesNothingOutsideItsFolder) {
    ASSERT_EQ(store("C", "KEPT", "kept as stored").rc(), "0");
    const std::string beside = rm.dir + "/beside";
    std::ofstream(beside) << "not the manager's";
    std::string journal;
    {
        std::ifstream before(rm.root + "/.journal");
        journal.assign(std::istreambuf_iterator<char>(before), {});
    }
    std::ofstream(rm.root + "/.journal", std::ios::app)
        << "S LIB01%0A1 C GONE " << beside << " - -\nK LIB01%0A1 - - - - -\n"
        << "S LIB01%0A2 C KEPT " << beside << " - -\n"
        << "S LIB01%0A3 C KEPT " << rm.dir << "%00/beside - -\n";
    // A journal that names a saved copy outside the folder is refused whole:
    // the manager does not start on it, and touches nothing it names.
    EXPECT_FALSE(rm.restart(SIGKILL, {"--tx-timeout", "1"}));
    std::ifstream kept(beside);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "not the manager's");
    EXPECT_TRUE(fileExists(rm.dir)) << "the folder above the manager's stays where it is";
    // With its own journal back, the manager starts on the folder as it was.
    std::ofstream(rm.root + "/.journal", std::ios::trunc) << journal;
    ASSERT_TRUE(rm.restart(SIGKILL));
    EXPECT_EQ(content("C", "KEPT"), "kept as stored");
}

namespace {

std::vector<std::string> folderNames(const std::string& path) {
    std::vector<std::string> names;
    DIR* dir = opendir(path.c_str());
    if (dir == nullptr) return names;
    while (dirent* entry = readdir(dir))
        if (std::string(entry->d_name) != "." && std::string(entry->d_name) != "..") names.push_back(entry->d_name);
    closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

// An object is one file, its metadata with it, whether every change is
// synced or not: a store leaves nothing beside it, and what it was stored
// with comes back after a crash. Metadata too large to go with the file
// (a very long file name) is kept all the same.
TEST(VlormFolder, AnObjectIsOneFileWhoseMetadataOutlivesACrash) {
    for (const std::vector<std::string>& extra : {std::vector<std::string>{}, std::vector<std::string>{"--no-sync"}}) {
        const std::string mode = extra.empty() ? "synced" : "not synced";
        Vlorm rm(extra);
        ASSERT_GT(rm.port, 0) << mode;
        auto put = [&](const std::string& collection, const std::string& name, const std::string& fileName,
                       const std::string& tx, const char* kind) {
            const std::string bytes = "bytes of " + name;
            Order o;
            o.order = kind;
            o.lines = {{"authorization", kGood}, {"collection", collection}, {"objname", name}, {"libname", "LIB01"},
                       {"txid", tx}, {"filename", fileName}, {"content-type", "text/x-" + name},
                       {"item-id", "ITEM-" + name}};
            o.body = &bytes;
            return roundTrip(rm.port, o.text());
        };
        auto get = [&](const std::string& collection, const std::string& name) {
            Order o;
            o.order = "retrieve";
            o.method = "GET";
            o.lines = {{"authorization", kGood}, {"collection", collection}, {"objname", name}};
            return roundTrip(rm.port, o.text());
        };
        const std::string tx = "2026-12-18-10.00.00.000001";
        const std::string longName(6000, 'n');
        ASSERT_EQ(put("C", "PLAIN", "plain.txt", kNoTx, "store").rc(), "0") << mode;
        ASSERT_EQ(put("C", "LONG", longName, kNoTx, "store").rc(), "0") << mode << ": a file name too long to go with the file";
        ASSERT_EQ(put("C", "INTX", "in-tx.txt", tx, "store").rc(), "0") << mode;
        ASSERT_EQ(put("C", "PLAIN", "", tx, "replace").rc(), "0") << mode;
        ASSERT_EQ(roundTrip(rm.port, endOrder(tx, "commit").text()).rc(), "0") << mode;
        std::string created;
        {
            const Reply r = put("D", "NEWCOLL", "first.txt", kNoTx, "store");
            ASSERT_EQ(r.rc(), "0") << mode;
            created = r.variables.at(1452);
        }
        EXPECT_FALSE(fileExists(rm.root + "/.meta/C/PLAIN")) << mode << ": no second file for an object";
        EXPECT_EQ(folderNames(rm.root + "/D"), std::vector<std::string>{"NEWCOLL"}) << mode;

        ASSERT_TRUE(rm.restart(SIGKILL, extra)) << mode;
        struct Case {
            const char *collection, *name, *fileName, *type;
        };
        const Case cases[] = {
            {"C", "PLAIN", "plain.txt", "text/x-PLAIN"},  // a replace that names none keeps them
            {"C", "LONG", "", "text/x-LONG"},             // the name is kept, not sent: too long for a header
            {"C", "INTX", "in-tx.txt", "text/x-INTX"},
            {"D", "NEWCOLL", "first.txt", "text/x-NEWCOLL"},
        };
        for (const Case& c : cases) {
            const Reply r = get(c.collection, c.name);
            EXPECT_EQ(r.code(), 200) << mode << " " << c.name;
            EXPECT_EQ(r.body, std::string("bytes of ") + c.name) << mode;
            EXPECT_EQ(r.header("filename"), c.fileName) << mode << " " << c.name;
            EXPECT_EQ(r.header("Content-Type"), c.type) << mode << " " << c.name;
        }
        // The item it was stored for is kept too: its token reads it.
        Order byToken;
        byToken.order = "retrieve";
        byToken.method = "GET";
        byToken.lines = {{"collection", "C"}, {"objname", "LONG"}, {"libname", "LIB01"},
                         {"token", sealed("LIB01", "ITEM-LONG", "R", 60)}};
        EXPECT_EQ(roundTrip(rm.port, byToken.text()).code(), 200) << mode;
        // A replace of the long-named object with a short name leaves no
        // metadata file behind that could speak for it later.
        const Reply again = put("C", "LONG", "short.txt", kNoTx, "replace");
        EXPECT_EQ(again.rc(), "0") << mode;
        EXPECT_FALSE(fileExists(rm.root + "/.meta/C/LONG")) << mode;
        EXPECT_EQ(get("C", "LONG").header("filename"), "short.txt") << mode;
        EXPECT_EQ(put("D", "NEWCOLL", "", kNoTx, "replace").variables[1452], created) << mode;
        EXPECT_EQ(rm.stop(SIGTERM), 0) << mode;
    }
}

// A folder written by an earlier vlorm keeps each object's metadata in a
// file of its own under .meta: it is served as it is, and every change of
// such an object (replace, move, delete, each also rolled back) keeps its
// metadata with it and leaves no stale file.
TEST(VlormFolder, AFolderOfTheEarlierLayoutIsServedAsItIs) {
    Vlorm rm;
    ASSERT_GT(rm.port, 0);
    ASSERT_EQ(rm.stop(SIGTERM), 0);
    const std::string created = "2020-01-02 03:04:05.000006";
    const char* names[] = {"REPLACED", "MOVED", "DELETED", "REPLACED-TX", "MOVED-TX", "DELETED-TX"};
    ASSERT_EQ(mkdir((rm.root + "/OLD").c_str(), 0700), 0);
    ASSERT_EQ(mkdir((rm.root + "/.meta").c_str(), 0700), 0);
    ASSERT_EQ(mkdir((rm.root + "/.meta/OLD").c_str(), 0700), 0);
    for (const std::string name : names) {
        writeFile(rm.root + "/OLD/" + name, "old bytes of " + name);
        writeFile(rm.root + "/.meta/OLD/" + name,
                  name + ".pdf\napplication/pdf\n" + created + "\n" + created + "\nITEM-" + name + "\n");
    }
    ASSERT_TRUE(rm.restart(SIGTERM));

    auto send = [&](const std::string& kind, const std::string& collection, const std::string& name,
                    const std::string& tx, std::vector<std::pair<std::string, std::string>> more = {},
                    const std::string* body = nullptr) {
        Order o;
        o.order = kind;
        o.method = kind == "retrieve" ? "GET" : "POST";
        o.lines = {{"authorization", kGood}, {"collection", collection}, {"objname", name}, {"libname", "LIB01"},
                   {"txid", tx}};
        o.lines.insert(o.lines.end(), more.begin(), more.end());
        o.body = body;
        return roundTrip(rm.port, o.text());
    };
    auto expectOld = [&](const std::string& collection, const std::string& name, const std::string& why) {
        const Reply r = send("retrieve", collection, name, kNoTx);
        EXPECT_EQ(r.code(), 200) << name << " " << why;
        EXPECT_EQ(r.body, "old bytes of " + name) << why;
        EXPECT_EQ(r.header("filename"), name + ".pdf") << name << " " << why;
        EXPECT_EQ(r.header("Content-Type"), "application/pdf") << name << " " << why;
        Order byToken;
        byToken.order = "retrieve";
        byToken.method = "GET";
        byToken.lines = {{"collection", collection}, {"objname", name}, {"libname", "LIB01"},
                         {"token", sealed("LIB01", "ITEM-" + name, "R", 60)}};
        EXPECT_EQ(roundTrip(rm.port, byToken.text()).code(), 200) << name << " " << why << ": its item is kept";
    };
    for (const std::string name : names) expectOld("OLD", name, "as found");

    // Changed under a transaction and rolled back: as they were.
    const std::string tx = "2026-12-18-11.00.00.000001";
    const std::string bytes = "new bytes";
    EXPECT_EQ(send("replace", "OLD", "REPLACED-TX", tx, {{"content-type", "text/plain"}}, &bytes).rc(), "0");
    EXPECT_EQ(send("changeSMS", "OLD", "MOVED-TX", tx, {{"target-collection", "NEW"}}).rc(), "0");
    expectOld("NEW", "MOVED-TX", "moved");
    EXPECT_EQ(send("delete", "OLD", "DELETED-TX", tx).rc(), "0");
    EXPECT_EQ(roundTrip(rm.port, endOrder(tx, "rollback").text()).rc(), "0");
    for (const char* name : {"REPLACED-TX", "MOVED-TX", "DELETED-TX"}) expectOld("OLD", name, "rolled back");

    // Changed for good.
    Reply r = send("replace", "OLD", "REPLACED", kNoTx, {{"content-type", "text/plain"}}, &bytes);
    EXPECT_EQ(r.rc(), "0");
    EXPECT_EQ(r.variables[1452], created) << "a replace keeps the creation date it finds";
    EXPECT_EQ(send("changeSMS", "OLD", "MOVED", kNoTx, {{"target-collection", "NEW"}}).rc(), "0");
    EXPECT_EQ(send("delete", "OLD", "DELETED", kNoTx).rc(), "0");
    ASSERT_TRUE(rm.restart(SIGKILL));
    r = send("retrieve", "OLD", "REPLACED", kNoTx);
    EXPECT_EQ(r.body, bytes);
    EXPECT_EQ(r.header("Content-Type"), "text/plain");
    EXPECT_EQ(r.header("filename"), "REPLACED.pdf") << "a replace that names no file keeps the name";
    expectOld("NEW", "MOVED", "moved for good");
    EXPECT_EQ(send("retrieve", "OLD", "DELETED", kNoTx).code(), 404);
    // No stale metadata file is left to speak for a later object.
    EXPECT_EQ(folderNames(rm.root + "/.meta/OLD"), (std::vector<std::string>{"DELETED-TX", "MOVED-TX", "REPLACED-TX"}));
    const std::string fresh = "fresh";
    EXPECT_EQ(send("store", "OLD", "DELETED", kNoTx, {{"content-type", "text/x-fresh"}}, &fresh).rc(), "0");
    r = send("retrieve", "OLD", "DELETED", kNoTx);
    EXPECT_EQ(r.header("Content-Type"), "text/x-fresh");
    EXPECT_EQ(r.header("filename"), "");
    EXPECT_EQ(rm.stop(SIGTERM), 0);
}

TEST(VlormExpiry, AnOpenTransactionWithoutChangesForItsTimeIsRolledBack) {
    Vlorm rm({"--tx-timeout", "1"});
    ASSERT_GT(rm.port, 0);
    auto stored = [&](const std::string& name, const std::string& tx) {
        const std::string bytes = "bytes of " + name;
        Order o;
        o.order = "store";
        o.lines = {{"authorization", kGood}, {"collection", "C"}, {"objname", name}, {"libname", "LIB01"}, {"txid", tx}};
        o.body = &bytes;
        return roundTrip(rm.port, o.text()).rc();
    };
    const std::string idle = "2026-12-18-09.00.00.000001", busy = "2026-12-18-09.00.00.000002";
    ASSERT_EQ(stored("IDLE", idle), "0");
    // The busy transaction changes something every half second; only the
    // time since its last change counts.
    for (int i = 0; i < 5; ++i) {
        ASSERT_EQ(stored("BUSY" + std::to_string(i), busy), "0");
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    EXPECT_FALSE(fileExists(rm.root + "/C/IDLE"));
    EXPECT_TRUE(fileExists(rm.root + "/C/BUSY0"));
    EXPECT_EQ(roundTrip(rm.port, endOrder(idle, "commit").text()).rc(), "16") << "rolled back, not committed";
    EXPECT_EQ(roundTrip(rm.port, endOrder(busy, "commit").text()).rc(), "0");
    EXPECT_TRUE(fileExists(rm.root + "/C/BUSY4"));
    EXPECT_EQ(rm.stop(SIGTERM), 0);
}

// A manager's folder moved elsewhere with a transaction in doubt rolls back
// into itself, never into the folder it was moved from: the journal names
// the copies it saved within the folder. A journal of an older run that
// names them by absolute path is read the same when the path lies inside
// the folder, and refused when it does not.
TEST_F(VlormTest, AMovedFolderWithATransactionInDoubtRollsBackIntoItself) {
    const std::string first = rm.root;
    // An object replaced and another deleted by `tx`, then a crash.
    auto crashInDoubt = [&](const std::string& tx, const std::string& name) {
        ASSERT_EQ(store("C", name + "-R", "old " + name).rc(), "0");
        ASSERT_EQ(store("C", name + "-D", "kept " + name).rc(), "0");
        ASSERT_EQ(store("C", name + "-R", "never committed", tx, "replace").rc(), "0");
        ASSERT_EQ(send(order("delete", "C", name + "-D", tx)).rc(), "0");
        rm.stop(SIGKILL);
    };
    auto journalNaming = [&](const std::string& folder) {
        std::string text = readFile(rm.root + "/.journal");
        for (size_t at = text.find(" .saved/"); at != std::string::npos; at = text.find(" .saved/", at + 2))
            text.replace(at + 1, 0, folder + "/");
        writeFile(rm.root + "/.journal", text);
    };
    auto rolledBack = [&](const std::string& tx, const std::string& name) {
        EXPECT_EQ(send(endOrder(tx, "rollback")).rc(), "0") << name;
        EXPECT_EQ(content("C", name + "-R"), "old " + name);
        EXPECT_EQ(content("C", name + "-D"), "kept " + name);
        EXPECT_TRUE(folderEmpty(rm.root + "/.saved")) << name;
    };

    const std::string moved = "2026-12-18-09.00.00.000001";
    crashInDoubt(moved, "MOVED");
    ASSERT_EQ(rename(first.c_str(), (first + "-moved").c_str()), 0);
    rm.root = first + "-moved";
    ASSERT_TRUE(rm.restart(SIGTERM));
    rolledBack(moved, "MOVED");
    EXPECT_FALSE(fileExists(first)) << "nothing is written where the folder was";

    const std::string older = "2026-12-18-09.00.00.000002";
    crashInDoubt(older, "OLDER");
    journalNaming(rm.root);
    ASSERT_TRUE(rm.restart(SIGTERM));
    rolledBack(older, "OLDER");

    const std::string outside = "2026-12-18-09.00.00.000003";
    crashInDoubt(outside, "OUTSIDE");
    const std::string kept = readFile(rm.root + "/.journal");
    journalNaming(first);
    EXPECT_FALSE(rm.restart(SIGTERM)) << "a journal naming copies outside the folder is refused";
    EXPECT_FALSE(fileExists(first));
    writeFile(rm.root + "/.journal", kept);
    ASSERT_TRUE(rm.restart(SIGTERM));
    rolledBack(outside, "OUTSIDE");
}

namespace {

void sendText(int s, const std::string& text) {
    size_t sent = 0;
    while (sent < text.size()) {
        const ssize_t n = send(s, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return;
        sent += static_cast<size_t>(n);
    }
}

// One reply read by its Content-Length, leaving the connection as it is:
// its status line, its "Connection: " value and its body.
struct OneReply {
    std::string status, connection, body;
};

OneReply readOne(int s) {
    OneReply reply;
    std::string in;
    char c;
    while (in.find("\r\n\r\n") == std::string::npos && recv(s, &c, 1, 0) == 1) in += c;
    reply.status = in.substr(0, in.find("\r\n"));
    size_t length = 0;
    std::istringstream head(in);
    std::string line;
    while (std::getline(head, line)) {
        line = line.substr(0, line.find('\r'));
        if (line.rfind("Content-Length: ", 0) == 0) length = std::stoul(line.substr(16));
        if (line.rfind("Connection: ", 0) == 0) reply.connection = line.substr(12);
    }
    while (reply.body.size() < length && recv(s, &c, 1, 0) == 1) reply.body += c;
    return reply;
}

// True when the manager has closed `s` (or reset it) within the socket's
// receive time-out.
bool closedByManager(int s) {
    char c;
    const ssize_t n = recv(s, &c, 1, 0);
    return n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
}

}  // namespace

TEST_F(VlormTest, KeepsAConnectionForRequestAfterRequestUntilAskedToClose) {
    const int s = openConnection(rm.port);
    ASSERT_GE(s, 0);
    const std::string bytes = "kept alive";
    Order put = order("store", "C", "KA");
    put.body = &bytes;
    sendText(s, put.text());
    OneReply r = readOne(s);
    EXPECT_EQ(r.status, "HTTP/1.1 200 OK");
    EXPECT_EQ(r.connection, "keep-alive");
    // Two requests sent at once are answered in order.
    Order get = order("retrieve", "C", "KA");
    get.method = "GET";
    sendText(s, get.text() + get.text());
    EXPECT_EQ(readOne(s).body, bytes);
    EXPECT_EQ(readOne(s).body, bytes);
    // A store with its body and two reads at once: each is read from where
    // the one before it ended.
    const std::string second = "stored in a run";
    Order putB = order("store", "C", "KB");
    putB.body = &second;
    Order getB = order("retrieve", "C", "KB");
    getB.method = "GET";
    sendText(s, putB.text() + getB.text() + get.text());
    EXPECT_EQ(readOne(s).status, "HTTP/1.1 200 OK");
    EXPECT_EQ(readOne(s).body, second);
    EXPECT_EQ(readOne(s).body, bytes);
    get.lines.push_back({"connection", "close"});
    sendText(s, get.text());
    r = readOne(s);
    EXPECT_EQ(r.body, bytes);
    EXPECT_EQ(r.connection, "close");
    EXPECT_TRUE(closedByManager(s));
    close(s);

    // HTTP/1.0, and a refusal that leaves a body unread, close.
    std::string old = get.text();
    old.replace(old.find("HTTP/1.1"), 8, "HTTP/1.0");
    EXPECT_EQ(roundTrip(rm.port, old).header("Connection"), "close");
    const int refused = openConnection(rm.port);
    Order noRight = put;
    noRight.lines.erase(noRight.lines.begin());
    const std::string large(2 << 20, 'x');
    noRight.body = &large;
    const std::string text = noRight.text();
    sendText(refused, text.substr(0, text.find("\r\n\r\n") + 4));
    r = readOne(refused);
    EXPECT_EQ(r.status, "HTTP/1.1 401 Unauthorized");
    EXPECT_EQ(r.connection, "close");
    close(refused);
}

// A long run of requests sent at once without a body, as a library server
// ends the transactions of many clients, with reads, a store and a close
// among them: every reply comes whole and in its request's place, and
// none after the one that closes.
TEST_F(VlormTest, ARunOfRequestsSentAtOnceIsAnsweredInOrder) {
    const std::string held = "held while ends wait";
    const std::string tx[] = {"2026-12-18-08.00.00.000001", "2026-12-18-08.00.00.000002"};
    for (const std::string& t : tx) ASSERT_EQ(store("C", "RUN" + t.substr(25), held, t).rc(), "0");
    auto end = [&](const std::string& t) {
        Order o;
        o.order = "end-trans";
        o.lines = {{"function", "commit"}, {"libname", "LIB01"}, {"txid", t}, {"authorization", kGood},
                   {"content-length", "0"}};
        return o.text();
    };
    Order get = order("retrieve", "C", "RUN1");
    get.method = "GET";
    const std::string later = "stored after the ends";
    Order put = order("store", "C", "RUNSTORED");
    put.body = &later;
    Order last = get;
    last.lines.push_back({"connection", "close"});
    const std::string inQuery = "a body\r\n\r\nwith an empty line";
    // What each reply must be: its status, and the content a read gives.
    struct Want {
        const char* status;
        std::string body;
    };
    std::string run;
    std::vector<Want> want;
    // More ends than the replies held back at once can take.
    for (int n = 0; n < 300; ++n) {
        run += end(n < 2 ? tx[n] : "2026-12-18-08.00.00.1" + std::to_string(n));
        want.push_back({n < 2 ? "HTTP/1.1 200 OK" : "HTTP/1.1 404 Not Found", ""});
        if (n == 100 || n == 250) {
            run += get.text();
            want.push_back({"HTTP/1.1 200 OK", held});
        }
        if (n == 200) {
            run += put.text();
            want.push_back({"HTTP/1.1 200 OK", ""});
        }
        if (n == 150) {
            // Its length in the query alone, its body holding what could
            // end a header: a body all the same, waited for before the reply.
            Order byQuery = order("store", "C", "RUNQUERY");
            byQuery.target += "?content-length=" + std::to_string(inQuery.size());
            run += byQuery.text() + inQuery;
            want.push_back({"HTTP/1.1 200 OK", ""});
        }
    }
    run += last.text() + end(tx[0]);
    want.push_back({"HTTP/1.1 200 OK", held});
    const int s = openConnection(rm.port);
    ASSERT_GE(s, 0);
    std::thread sender([&] { sendText(s, run); });
    for (size_t k = 0; k < want.size(); ++k) {
        const OneReply r = readOne(s);
        ASSERT_EQ(r.status, want[k].status) << "reply " << k;
        if (!want[k].body.empty()) {
            EXPECT_EQ(r.body, want[k].body) << "reply " << k;
        }
        EXPECT_EQ(r.connection, k + 1 == want.size() ? "close" : "keep-alive") << "reply " << k;
    }
    EXPECT_TRUE(closedByManager(s)) << "nothing is answered after the close";
    sender.join();
    close(s);
    EXPECT_EQ(content("C", "RUNSTORED"), later);
    EXPECT_EQ(content("C", "RUNQUERY"), inQuery);

    // The same store alone, its client waiting for the reply on a kept
    // connection: answered at once, not held back for a next request.
    Order alone = order("store", "C", "RUNALONE");
    alone.target += "?content-length=" + std::to_string(inQuery.size());
    const int k = openConnection(rm.port);
    ASSERT_GE(k, 0);
    sendText(k, alone.text() + inQuery);
    const OneReply stored = readOne(k);
    EXPECT_EQ(stored.status, "HTTP/1.1 200 OK");
    EXPECT_EQ(stored.connection, "keep-alive");
    close(k);

    // A request waiting behind another is judged line by line as one read
    // alone: a line without a colon of its own is refused there too.
    const int m = openConnection(rm.port);
    ASSERT_GE(m, 0);
    sendText(m, end(tx[1]) + "POST /vlorm/store:x HTTP/1.1\r\nno colon here\r\norder: store\r\n\r\n");
    EXPECT_EQ(readOne(m).status, "HTTP/1.1 404 Not Found");
    EXPECT_EQ(readOne(m).status, "HTTP/1.1 400 Bad Request");
    close(m);
}

// Each request is read on its own, however its worker read the one before:
// an object named in the query of a content URL is not the object of the
// next request on the connection, nor of a request on the worker's next
// connection.
TEST_F(VlormTest, ARequestTakesNothingFromTheOneReadBeforeIt) {
    const std::string bytes = "named in a query";
    ASSERT_EQ(store("C", "Q1", bytes).code(), 200);
    const std::string named = "GET /vlorm/store?order=retrieve&collection=C&objname=Q1 HTTP/1.1\r\nauthorization: " +
                              kGood + "\r\n\r\n";
    const std::string unnamed =
        "GET /vlorm/store HTTP/1.1\r\nauthorization: " + kGood + "\r\norder: retrieve\r\ncollection: C\r\n\r\n";
    const std::string alone = roundTrip(rm.port, unnamed).status;
    EXPECT_NE(alone, "HTTP/1.1 200 OK");
    const int s = openConnection(rm.port);
    ASSERT_GE(s, 0);
    sendText(s, named);
    EXPECT_EQ(readOne(s).body, bytes);
    sendText(s, unnamed);
    EXPECT_EQ(readOne(s).status, alone);
    close(s);
    // One connection after another, served by the workers in turn.
    for (int n = 0; n < 8; ++n) {
        EXPECT_EQ(roundTrip(rm.port, named).body, bytes);
        EXPECT_EQ(roundTrip(rm.port, unnamed).status, alone);
    }
}

// A header is whole only at its empty line, wherever the pieces it came in
// were cut (a cut inside the line ends above all), and its names are taken
// in any case, short ones and long ones alike; a header of many more lines
// than a request of the protocol has is read, and judged, the same.
TEST_F(VlormTest, AHeaderIsReadWhereverItsPiecesAreCut) {
    const std::string bytes = "read in pieces";
    ASSERT_EQ(store("C", "P1", bytes).code(), 200);
    const std::string text = "GET /vlorm/store HTTP/1.1\r\nAuthorization: " + kGood +
                             "\r\nORDER: retrieve\r\nCollection: C\r\nObjName: P1\r\nCONTENT-RANGE: bytes 5-7/14\r\n\r\n";
    const size_t end = text.size();
    for (size_t cut : {size_t{1}, size_t{30}, end - 24, end - 5, end - 4, end - 3, end - 2, end - 1}) {
        const int s = openConnection(rm.port);
        ASSERT_GE(s, 0);
        sendText(s, text.substr(0, cut));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        sendText(s, text.substr(cut));
        EXPECT_EQ(readOne(s).body, "in ") << "cut at " << cut << " of " << end;
        close(s);
    }
    std::string many = text.substr(0, text.size() - 2);
    for (int n = 0; n < 100; ++n) many += "x-line-" + std::to_string(n) + ": " + std::to_string(n) + "\r\n";
    EXPECT_EQ(roundTrip(rm.port, many + "\r\n").body, "in ");
    std::string lone = many;
    lone.replace(lone.find("x-line-80") - 1, 1, " ");
    EXPECT_EQ(roundTrip(rm.port, lone + "\r\n").code(), 400) << "a carriage return alone far down";
    // Wherever the line ends fall among the pieces of the header that are
    // looked at together, a CR LF across two of them included.
    const size_t firstLine = text.find("\r\n") + 2;
    for (size_t pad = 0; pad <= 64; ++pad) {
        const std::string padded =
            text.substr(0, firstLine) + "x-pad: " + std::string(pad, 'p') + "\r\n" + text.substr(firstLine);
        EXPECT_EQ(roundTrip(rm.port, padded).body, "in ") << "padded by " << pad;
        const std::string broken =
            text.substr(0, firstLine) + "x-pad: " + std::string(pad, 'p') + "\rx\n" + text.substr(firstLine);
        EXPECT_EQ(roundTrip(rm.port, broken).code(), 400) << "padded by " << pad;
    }
    // Among a few lines as among many: a name of the same length and the
    // same first and last letters as another is not that one, and of two
    // lines of one name the first is taken.
    ASSERT_EQ(store("D", "P2", "another").code(), 200);
    const std::string lookalikes = "GET /vlorm/store HTTP/1.1\r\nAuthorization: " + kGood +
                                   "\r\nobjnxme: P2\r\nColxxxxxon: D\r\nORDER: retrieve\r\nCollection: C\r\n"
                                   "ObjName: P1\r\nobjname: P2\r\ncollection: D\r\n\r\n";
    EXPECT_EQ(roundTrip(rm.port, lookalikes).body, bytes);
}

// A kept connection pays no wait of its own: a hundred retrieves one after
// another on it take well under the time the kernel's holding back of each
// reply's last piece would cost (some 40 ms each).
TEST_F(VlormTest, RequestsOnAKeptConnectionAreAnsweredWithoutDelay) {
    const std::string bytes(4096, 'k');
    ASSERT_EQ(store("C", "FAST", bytes).rc(), "0");
    const int s = openConnection(rm.port);
    ASSERT_GE(s, 0);
    Order get = order("retrieve", "C", "FAST");
    get.method = "GET";
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 100; ++i) {
        sendText(s, get.text());
        const OneReply r = readOne(s);
        ASSERT_EQ(r.body, bytes) << "request " << i;
        ASSERT_EQ(r.connection, "keep-alive");
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    close(s);
}

// A request answered before its body was read (a wrong servlet, no order)
// closes its connection: the body, here itself a whole request, must never
// be taken for the next one.
TEST_F(VlormTest, ABodyLeftUnreadIsNeverTakenForTheNextRequest) {
    ASSERT_EQ(store("C", "VICTIM", "still here").rc(), "0");
    const std::string smuggled = order("delete", "C", "VICTIM").text();
    Order wrongPath = order("store", "C", "X");
    wrongPath.target = "/elsewhere";
    Order noOrder = order("", "C", "X");
    for (Order* o : {&wrongPath, &noOrder}) {
        o->body = &smuggled;
        const int s = openConnection(rm.port);
        sendText(s, o->text());
        const OneReply r = readOne(s);
        EXPECT_NE(r.status, "HTTP/1.1 200 OK") << o->target;
        EXPECT_EQ(r.connection, "close") << o->target;
        EXPECT_TRUE(closedByManager(s)) << "no second reply on " << o->target;
        close(s);
    }
    EXPECT_EQ(content("C", "VICTIM"), "still here");
}

// One request, one length: two lengths that differ, or a length beside
// chunks, are refused (400) and the connection closed, so the body (here a
// whole delete) is run neither as content nor as a next request. The same
// length twice is one length.
TEST_F(VlormTest, ARequestWithTwoLengthsOrALengthAndChunksIsRefusedAndClosed) {
    ASSERT_EQ(store("C", "VICTIM", "still here").rc(), "0");
    const std::string smuggled = order("delete", "C", "VICTIM").text();
    const std::string n = std::to_string(smuggled.size());
    struct Case {
        std::vector<std::pair<std::string, std::string>> lines;
        bool refused;
    };
    const Case cases[] = {
        {{{"content-length", "0"}, {"content-length", n}}, true},
        {{{"content-length", n}, {"Content-Length", "0"}}, true},
        {{{"content-length", n}, {"transfer-encoding", "chunked"}}, true},
        {{{"Transfer-Encoding", "chunked"}, {"content-length", n}}, true},
        {{{"content-length", n}, {"CONTENT-LENGTH", n}}, false},
    };
    for (const Case& c : cases) {
        Order o = order("store", "C", "OUTER");
        for (const auto& line : c.lines) o.lines.push_back(line);
        const std::string what = c.lines[0].first + " " + c.lines[1].first + ": " + c.lines[1].second;
        const int s = openConnection(rm.port);
        sendText(s, o.text() + smuggled);
        const OneReply r = readOne(s);
        if (c.refused) {
            EXPECT_EQ(r.status, "HTTP/1.1 400 Bad Request") << what;
            EXPECT_EQ(r.connection, "close") << what;
            EXPECT_TRUE(closedByManager(s)) << "no second reply after " << what;
            EXPECT_EQ(retrieve("C", "OUTER").code(), 404) << what;
        } else {
            EXPECT_EQ(r.status, "HTTP/1.1 200 OK") << what;
            EXPECT_EQ(content("C", "OUTER"), smuggled) << what;
        }
        close(s);
        EXPECT_EQ(content("C", "VICTIM"), "still here") << what;
    }
}

// Clients that each keep one connection get every answer at once: a
// reply in pieces (head, then content) is not held back waiting for the
// peer's acknowledgement, which would cost tens of milliseconds a request.
TEST_F(VlormTest, RequestsOnKeptConnectionsAreAnsweredWithoutDelay) {
    constexpr int kClients = 4, kRounds = 100;
    std::atomic<int> good{0};
    std::atomic<long long> slowest{0};
    std::vector<std::thread> clients;
    for (int c = 0; c < kClients; ++c)
        clients.emplace_back([&, c] {
            const int s = openConnection(rm.port);
            if (s < 0) return;
            const std::string name = "KEPT" + std::to_string(c), bytes = name + " content";
            Order put = order("store", "C", name);
            put.body = &bytes;
            sendText(s, put.text());
            if (readOne(s).connection != "keep-alive") return close(s), void();
            Order get = order("retrieve", "C", name);
            get.method = "GET";
            const auto start = std::chrono::steady_clock::now();
            for (int i = 0; i < kRounds; ++i) {
                sendText(s, get.text());
                const OneReply read = readOne(s);
                good += read.connection == "keep-alive" && read.body == bytes;
            }
            const long long ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::steady_clock::now() - start).count();
            for (long long seen = slowest; ms > seen && !slowest.compare_exchange_weak(seen, ms);) {
            }
            close(s);
        });
    for (std::thread& t : clients) t.join();
    EXPECT_EQ(good.load(), kClients * kRounds);
    EXPECT_LT(slowest.load(), 1500) << kRounds << " retrieves on one connection, in ms";
}

TEST_F(VlormTest, AnExpectedContinueIsSentOnlyToAClientWithTheRight) {
    Order put = order("store", "C", "EXP");
    const std::string bytes = "sent after the go-ahead";
    put.body = &bytes;
    put.lines.push_back({"expect", "100-continue"});
    const std::string text = put.text();
    const std::string head = text.substr(0, text.find("\r\n\r\n") + 4);
    int s = openConnection(rm.port);
    sendText(s, head);
    EXPECT_EQ(readOne(s).status, "HTTP/1.1 100 Continue");
    sendText(s, bytes);
    EXPECT_EQ(readOne(s).status, "HTTP/1.1 200 OK");
    close(s);
    EXPECT_EQ(content("C", "EXP"), bytes);

    std::string refusedHead = head;
    refusedHead.erase(refusedHead.find("authorization: "), refusedHead.find("\r\n", refusedHead.find("authorization: ")) -
                                                               refusedHead.find("authorization: ") + 2);
    s = openConnection(rm.port);
    sendText(s, refusedHead);
    EXPECT_EQ(readOne(s).status, "HTTP/1.1 401 Unauthorized") << "no go-ahead for a body that would be refused";
    close(s);

    std::string odd = text;
    odd.replace(odd.find("100-continue"), 12, "a-miracle");
    EXPECT_EQ(roundTrip(rm.port, odd).code(), 417);
    std::string chunked = head;
    chunked.replace(chunked.find("content-length: "), 16, "transfer-encoding: chunked\r\nx-was-length: ");
    EXPECT_EQ(roundTrip(rm.port, chunked + "5\r\nhello\r\n0\r\n\r\n").code(), 411);
    EXPECT_EQ(retrieve("C", "EXP").code(), 200);
}

TEST(VlormLimits, ASlowHeaderOrAnIdleConnectionIsCutOffAtItsDeadline) {
    Vlorm rm({"--header-timeout", "1"});
    ASSERT_GT(rm.port, 0);
    // A header trickled a byte at a time gets 408 once its second is up,
    // however steadily the bytes come.
    const int slow = openConnection(rm.port);
    const auto start = std::chrono::steady_clock::now();
    const std::string line = "POST /vlorm/store HTTP/1.1\r\norder: retrieve\r\n";
    std::thread trickle([&] {
        for (char c : line) {
            if (send(slow, &c, 1, MSG_NOSIGNAL) <= 0) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    });
    EXPECT_EQ(readOne(slow).status, "HTTP/1.1 408 Request Timeout");
    trickle.join();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2500));
    close(slow);
    const int idle = openConnection(rm.port);
    EXPECT_TRUE(closedByManager(idle)) << "a connection that sends nothing goes";
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(5000));
    close(idle);
    EXPECT_EQ(rm.stop(SIGTERM), 0);
}

// A body may come in pieces, each within the header time-out of the one
// before it, however long the whole takes; one that stops coming is given
// up at that deadline and leaves no object.
TEST(VlormLimits, ABodyIsTakenPieceByPieceUntilAPieceIsLate) {
    Vlorm rm({"--header-timeout", "1"});
    ASSERT_GT(rm.port, 0);
    const std::string bytes(300000, 'p');
    for (const bool stalls : {false, true}) {
        const std::string name = stalls ? "STALLED" : "STEADY";
        Order o;
        o.order = "store";
        o.lines = {{"authorization", kGood}, {"collection", "C"}, {"objname", name}, {"txid", kNoTx}};
        o.body = &bytes;
        const std::string raw = o.text();
        const size_t first = raw.size() - bytes.size() + 1000;
        const int s = openConnection(rm.port);
        sendText(s, raw.substr(0, first));
        const auto start = std::chrono::steady_clock::now();
        if (stalls) {
            EXPECT_TRUE(closedByManager(s)) << "a body that stops coming";
            EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2500));
            EXPECT_FALSE(fileExists(rm.root + "/C/" + name));
        } else {
            // Three more pieces, 0.6 s apart: the whole takes longer than
            // the time-out.
            const size_t piece = (raw.size() - first + 2) / 3;
            for (size_t at = first; at < raw.size(); at += piece) {
                std::this_thread::sleep_for(std::chrono::milliseconds(600));
                sendText(s, raw.substr(at, piece));
            }
            EXPECT_EQ(readOne(s).status, "HTTP/1.1 200 OK");
            EXPECT_EQ(readFile(rm.root + "/C/" + name), bytes);
        }
        close(s);
    }
    EXPECT_EQ(rm.stop(SIGTERM), 0);
}

TEST(VlormLimits, AtABoundTheOldestIdleConnectionMakesRoom) {
    Vlorm rm({"--max-per-peer", "3", "--max-connections", "5"});
    ASSERT_GT(rm.port, 0);
    // Gone at once, not at the end of its time.
    auto madeRoom = [](int s) {
        timeval brief{1, 0};
        setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &brief, sizeof brief);
        return closedByManager(s);
    };
    auto opened = [&](const char* from) {
        const int s = openConnection(rm.port, from);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return s;
    };
    const std::string ask = "GET /vlorm/store HTTP/1.1\r\norder: none\r\nconnection: close\r\n\r\n";
    // Three idle connections from one peer: a fourth from it makes the
    // oldest go and is served.
    std::vector<int> idle;
    for (int i = 0; i < 3; ++i) idle.push_back(opened("127.0.0.1"));
    const int fourth = opened("127.0.0.1");
    sendText(fourth, ask);
    EXPECT_EQ(readOne(fourth).status, "HTTP/1.1 401 Unauthorized") << "served";
    EXPECT_TRUE(madeRoom(idle[0])) << "the oldest idle connection of the peer";
    close(fourth);
    // Another peer fills the bound of all, one of its connections kept
    // after a request: a third peer's connection makes that one go first,
    // then the one that has waited longest.
    for (int i = 0; i < 3; ++i) idle.push_back(opened("127.0.0.2"));
    sendText(idle[5], "GET /vlorm/store HTTP/1.1\r\norder: none\r\n\r\n");
    EXPECT_EQ(readOne(idle[5]).connection, "keep-alive");
    // The manager marks the connection kept just after its reply has gone:
    // give its thread that moment before the bound is reached.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    int other = opened("127.0.0.3");
    sendText(other, ask);
    EXPECT_EQ(readOne(other).status, "HTTP/1.1 401 Unauthorized") << "served";
    EXPECT_TRUE(madeRoom(idle[5])) << "the connection kept idle after its request";
    EXPECT_FALSE(madeRoom(idle[1]));
    close(other);
    idle.push_back(opened("127.0.0.2"));
    other = opened("127.0.0.3");
    sendText(other, ask);
    EXPECT_EQ(readOne(other).status, "HTTP/1.1 401 Unauthorized") << "served";
    EXPECT_TRUE(madeRoom(idle[1])) << "the connection that has waited longest";
    close(other);
    for (int s : idle) close(s);
    EXPECT_EQ(rm.stop(SIGTERM), 0);
}

// A client that holds on to what the manager gave it, or that leaves its
// request unsent, holds up no other: the next client is answered at once,
// not when the first one's time runs out (idle, send and body time-outs of
// ten seconds and more).
TEST_F(VlormTest, AClientThatHoldsItsConnectionKeepsNoOtherWaiting) {
    const std::string large(8 << 20, 'L');
    ASSERT_EQ(store("C", "LARGE", large).rc(), "0");
    ASSERT_EQ(store("C", "SMALL", "small").rc(), "0");
    auto asked = [&](const char* name) {
        Order o = order("retrieve", "C", name);
        o.method = "GET";
        return o.text();
    };
    // A connection with a small window: what is sent to it cannot all go
    // into the buffers while it reads nothing.
    auto smallWindow = [&] {
        const int s = socket(AF_INET, SOCK_STREAM, 0);
        const int small = 4096;
        setsockopt(s, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(rm.port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        return s;
    };
    std::vector<std::thread> senders;
    struct Case {
        const char* what;
        std::function<int()> hold;
    };
    const Case cases[] = {
        {"a connection kept after its reply",
         [&] {
             const int s = openConnection(rm.port);
             sendText(s, asked("SMALL"));
             EXPECT_EQ(readOne(s).body, "small");
             return s;
         }},
        {"a large reply that is not read",
         [&] {
             const int s = smallWindow();
             sendText(s, asked("LARGE"));
             return s;
         }},
        {"a body that does not come",
         [&] {
             const int s = openConnection(rm.port);
             Order o = order("store", "C", "NEVER");
             std::string text = o.text();
             text.insert(text.size() - 2, "content-length: 4096\r\n");
             sendText(s, text);
             return s;
         }},
        {"requests sent together whose replies are not read",
         [&] {
             const int s = smallWindow();
             std::string many;
             for (int i = 0; i < 2000; ++i) many += asked("SMALL");
             // Sent on a thread: the manager stops reading once its replies wait.
             senders.emplace_back([s, many] { sendText(s, many); });
             return s;
         }},
        {"nothing sent", [&] { return openConnection(rm.port); }},
    };
    for (const Case& c : cases) {
        const int held = c.hold();
        // The first one's request has reached its worker.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(content("C", "SMALL"), "small") << c.what;
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << c.what;
        shutdown(held, SHUT_RDWR);
        close(held);
    }
    for (std::thread& sender : senders) sender.join();
}

// An object changed by an open transaction is held until it ends: a
// rollback must never put back what another has changed since.
TEST_F(VlormTest, AnObjectChangedByAnOpenTransactionIsHeldUntilItEnds) {
    ASSERT_EQ(store("C", "X", "first").rc(), "0");
    const std::string a = "2026-12-18-10.00.00.000001", b = "2026-12-18-10.00.00.000002";
    ASSERT_EQ(store("C", "X", "by a", a, "replace").rc(), "0");
    EXPECT_EQ(store("C", "X", "by a again", a, "replace").rc(), "0") << "its own transaction goes on";
    const Reply held = store("C", "X", "by b", b, "replace");
    EXPECT_EQ(held.code(), 409);
    EXPECT_EQ(held.rc(), "28");
    EXPECT_EQ(send(order("delete", "C", "X")).rc(), "28") << "nor outside a transaction";
    Order move = order("changeSMS", "C", "X", b);
    move.lines.push_back({"target-collection", "D"});
    EXPECT_EQ(send(move).rc(), "28");
    ASSERT_EQ(send(endOrder(a, "rollback")).rc(), "0");
    EXPECT_EQ(content("C", "X"), "first");
    EXPECT_EQ(store("C", "X", "by b", b, "replace").rc(), "0");
    ASSERT_EQ(send(endOrder(b, "commit")).rc(), "0");
    EXPECT_EQ(content("C", "X"), "by b");
}

// A manager with a name reads for the managers it names as their LAN
// cache: a read naming another manager ("rm-name: ") is passed on without
// this manager's credentials, so the owner judges the security token; a
// manager it does not name is not reached, and its own name means its own
// objects.
TEST_F(VlormTest, AReadNamingAnotherManagerIsPassedOnToIt) {
    Order kept = order("store", "C", "KEPT");
    const std::string secret = "secret bytes";
    kept.lines.push_back({"item-id", "A1001"});
    kept.body = &secret;
    ASSERT_EQ(send(kept).rc(), "0");
    Vlorm cache({"--name", "NEAR", "--peer", "FAR=127.0.0.1:" + std::to_string(rm.port)});
    ASSERT_GT(cache.port, 0);
    Order read = order("retrieve", "C", "KEPT");
    read.method = "GET";
    read.lines[3].second = sealed("LIB01", "A1001", "R", 60);
    read.lines.push_back({"rm-name", "FAR"});
    Reply r = roundTrip(cache.port, read.text());
    EXPECT_EQ(r.code(), 200);
    EXPECT_EQ(r.body, secret);
    read.lines[3].second = "";
    EXPECT_EQ(roundTrip(cache.port, read.text()).code(), 401) << "the credentials went on to the owner";
    read.lines[3].second = sealed("LIB01", "A1001", "R", 60);
    read.lines.back().second = "ELSEWHERE";
    r = roundTrip(cache.port, read.text());
    EXPECT_EQ(r.code(), 404);
    EXPECT_EQ(r.rc(), "16");
    read.lines.back().second = "NEAR";
    EXPECT_EQ(roundTrip(cache.port, read.text()).code(), 404) << "the cache holds no object of its own";
    EXPECT_EQ(cache.stop(SIGTERM), 0);
}
