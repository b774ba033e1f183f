// vlorm over real HTTP: start and stop, every order it carries out, the
// credentials it asks for, transactions, names from the network, and
// clients at once.
#include <gtest/gtest.h>
#include <dirent.h>
#include <signal.h>

#include <atomic>
#include <thread>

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
    const Case cases[] = {{{}, ""}, {{}, "\n"}, {{"--port", "70000"}, "pw\n"}, {{"--bogus", "1"}, "pw\n"}};
    for (const Case& c : cases) {
        Vlorm rm(c.extra, c.password, false);
        EXPECT_EQ(rm.wait(), 2) << (c.extra.empty() ? "password '" + c.password + "'" : c.extra[0]);
        EXPECT_EQ(readFile(rm.dir + "/out"), "") << "no port line";
    }
}

TEST_F(VlormTest, StoreRetrieveReplaceDeleteKeepTheBytesInTheFolder) {
    std::string bytes(100000, '\0');
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 + (i >> 8));
    Reply r = store("COLL1", "A1001", bytes);
    ASSERT_EQ(r.code(), 200) << r.body;
    EXPECT_EQ(r.rc(), "0");
    EXPECT_EQ(r.variables[1458], "A1001");
    EXPECT_EQ(r.variables[853], "100000");
    EXPECT_EQ(r.variables[1452].size(), 26u) << r.variables[1452];
    EXPECT_EQ(r.variables[1452][10], ' ');
    EXPECT_EQ(r.variables[1767].size(), 21u) << "the client adds five digits to the manager's time stamp";
    EXPECT_EQ(readFile(rm.root + "/COLL1/A1001"), bytes);
    const std::string created = r.variables[1452];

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
    ASSERT_EQ(store("C", "KEPT", "secret bytes").rc(), "0");
    const std::string wrongPassword = "Basic " + credentials(std::string(Vlorm::kUser) + ":nope");
    const std::string wrongUser = "Basic " + credentials(std::string("other:") + Vlorm::kPassword);
    for (const std::string& authorization : {std::string(), std::string("Basic "), wrongPassword, wrongUser,
                                             std::string("Bearer ") + kGood.substr(6)}) {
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
        // A retrieve without credentials needs the object's own token.
        Order o = order("retrieve", "C", "KEPT");
        o.method = "GET";
        o.lines[0].second = authorization;
        o.lines[3].second = "tok-other";
        EXPECT_EQ(send(o).code(), 401) << authorization;
        o.lines[3].second = "";
        EXPECT_EQ(send(o).code(), 401) << authorization;
        o.lines[3].second = "tok-KEPT";
        EXPECT_EQ(send(o).body, "secret bytes") << authorization;
    }
    EXPECT_EQ(content("C", "KEPT"), "secret bytes");
    EXPECT_FALSE(fileExists(rm.root + "/D/KEPT"));

    // The content URL: fields in the query, the token or an Authorization line.
    std::string url = std::string("GET ") + Vlorm::kServlet +
                      "?order=retrieve&libname=LIB01&token=tok-KEPT&objname=KEPT&collection=C"
                      "&content-length=6&content-range=bytes+7-12%2F12&update-date=x&log-id=%3F HTTP/1.1\r\n\r\n";
    EXPECT_EQ(roundTrip(rm.port, url).body, "bytes");
    std::string byCredentials = url;
    byCredentials.replace(byCredentials.find("tok-KEPT"), 8, "tok-zzzz");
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

    for (const char* kind : {"catalog", "play", "retrieve-to"}) EXPECT_EQ(send(order(kind, "C2", "F1")).rc(), "4");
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
        o.lines = {{"function", function}, {"user", "ICMADMIN"}, {"token", "txtok"}, {"libname", lib},
                   {"txid", tx}, {"authorization", kGood}};
        return send(o);
    };

    const std::string t1 = "2026-12-18-07.00.00.000001";
    work(t1);
    EXPECT_EQ(end(t1, "rollback", "OTHERLIB").rc(), "0") << "another library server's transaction";
    EXPECT_EQ(content("C", "NEW" + t1), "new, replaced");
    Reply r = end(t1, "rollback");
    EXPECT_EQ(r.rc(), "0");
    EXPECT_EQ(retrieve("C", "NEW" + t1).code(), 404);
    EXPECT_EQ(content("C", "OLD-R"), "old to replace");
    EXPECT_EQ(content("C", "OLD-D"), "old to delete");
    EXPECT_EQ(content("C", "OLD-M"), "old to move");
    EXPECT_FALSE(fileExists(rm.root + "/C9/OLD-M"));
    EXPECT_EQ(end(t1, "rollback").rc(), "0") << "an ended transaction is unknown, and that is no failure";

    const std::string t2 = "2026-12-18-07.00.00.000002";
    work(t2);
    EXPECT_EQ(end(t2, "commit").rc(), "0");
    EXPECT_EQ(end(t2, "rollback").rc(), "0");
    EXPECT_EQ(content("C", "NEW" + t2), "new, replaced");
    EXPECT_EQ(content("C", "OLD-R"), "replaced in " + t2);
    EXPECT_EQ(retrieve("C", "OLD-D").code(), 404);
    EXPECT_EQ(content("C9", "OLD-M"), "old to move");
    EXPECT_TRUE(folderEmpty(rm.root + "/.saved")) << "a commit drops the saved copies";

    // Outside a transaction nothing is journalled.
    ASSERT_EQ(store("C", "PLAIN", "kept").rc(), "0");
    EXPECT_EQ(end(kNoTx, "rollback").rc(), "0");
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
    EXPECT_EQ(roundTrip(rm.port, "POST /vlorm/store HTTP/1.1\r\norder: st\nore\r\n\r\n").code(), 400);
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
