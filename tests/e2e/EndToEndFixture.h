#pragma once
// Each end-to-end test runs against stand-ins of its own: a resource
// manager (vlorm) on a port the kernel picks, a library server made by
// vlolsadmin in a fresh folder, and the client configuration that points
// the main connector at it. VLO_E2E_KIND chooses the server's kind:
// "oracle" reaches the SQLite kind through the Oracle driver, "postgres"
// makes the server inside a PostgreSQL cluster of the test's own, reached
// through the ODBC driver manager and psqlODBC; unset, the SQLite kind
// through the SQL/CLI stand-in. Nothing of the tests' doubles is linked: the
// connector opens the SQL/CLI client and its procedure library by name, as
// an installed application does.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "PostgresGaps.h"
#include "VloStandIns.h"
#include "vlokyt.h"
#include "vlolu.h"

namespace e2e {

constexpr const char* kAdmin = "editor";
constexpr const char* kAdminPassword = "e2e-editor-pw";
constexpr const char* kRMUser = "rmkeeper";
constexpr const char* kRMPassword = "e2e-rm-pw";
constexpr long kLobPartType = 900;    // the system's part item types: any content
constexpr long kTextPartType = 901;   // text

// The body of a plain HTTP GET of `url` (http://127.0.0.1:port/path?query).
inline std::string fetch(const std::string& url) {
    const size_t hostStart = url.find("://") + 3, pathStart = url.find('/', hostStart);
    const std::string hostPort = url.substr(hostStart, pathStart - hostStart);
    const int port = std::stoi(hostPort.substr(hostPort.find(':') + 1));
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return "<unreachable>";
    }
    const std::string request = "GET " + url.substr(pathStart) + " HTTP/1.1\r\nhost: " + hostPort + "\r\nconnection: close\r\n\r\n";
    if (send(fd, request.data(), request.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(request.size())) {
        close(fd);
        return "<not sent>";
    }
    std::string reply;
    char buffer[4096];
    ssize_t n;
    while ((n = recv(fd, buffer, sizeof buffer, 0)) > 0) reply.append(buffer, static_cast<size_t>(n));
    close(fd);
    const size_t body = reply.find("\r\n\r\n");
    if (reply.compare(0, 12, "HTTP/1.1 200") != 0 || body == std::string::npos) return "<" + reply.substr(0, reply.find("\r\n")) + ">";
    return reply.substr(body + 4);
}

// Runs a fixture's set-up step; a connector exception it raises fails the
// test with its message number and text (GoogleTest knows no more of an
// exception of another class than that one was thrown).
template <class F>
void reportingFailures(F&& step) {
    try {
        step();
    } catch (const TQException& e) {
        FAIL() << "the connector raised " << e.errorId() << ": " << static_cast<const char*>(e.text(0));
    }
}

class EndToEnd : public ::testing::Test {
public:
    std::string dir;
    std::unique_ptr<vlostandins::ResourceManager> rm;
    std::unique_ptr<vlostandins::PostgresCluster> pg;   // the postgres kind's cluster
    std::unique_ptr<vlostandins::ServerWorker> worker;  // and its server's worker
    vlostandins::LibraryServer ls;

    // The kind VLO_E2E_KIND names ("" when unset).
    static std::string kind() {
        const char* k = std::getenv("VLO_E2E_KIND");
        return k != nullptr ? k : "";
    }
    static bool postgresKind() { return kind() == "postgres"; }
    // What the text of a refused logon (a wrong password, an unknown or
    // deleted user) holds: the server's return code where the library
    // server checks the password; inside PostgreSQL the database refuses
    // the connection before any procedure runs, and the driver reports a
    // failed connect (08001) with the server's reason.
    static const char* refusedLogonText() {
        return postgresKind() ? "password authentication failed" : "[LS RC = 7172]";
    }

    // Whether the fixture's set-up skipped the test or failed: a fixture
    // below then sets up nothing more.
    bool unready() const { return IsSkipped() || HasFatalFailure(); }

    void SetUp() override {
        if (postgresKind()) {
            const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
            if (const char* gap = postgresGap(test->test_suite_name(), test->name())) GTEST_SKIP() << gap;
            if (oracleKind()) GTEST_SKIP() << "a test of the Oracle kind, whose server is a SQLite file";
        }
        char folder[] = "/tmp/vlo-e2e-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        dir = folder;
        // The manager catalogs files from, and delivers files to, dir/outside.
        std::filesystem::create_directory(dir + "/outside");
        rm = std::make_unique<vlostandins::ResourceManager>(VLO_E2E_BIN_DIR, dir + "/rm", kRMUser, kRMPassword, 0,
                                                            std::vector<std::string>{"--outside", dir + "/outside"});
        ls = {dir + "/registry", "E2ELIB",  dir + "/e2elib.sqlite", kAdmin,         kAdminPassword,
              rm->port(),        kRMUser, rmPassword(),            dir + "/client"};
        ls.idleTimeout = idleTimeout();
        ls.domains = withDomains();
        ls.oracle = oracleKind();
        if (postgresKind()) {
            pg = std::make_unique<vlostandins::PostgresCluster>(dir);
            pg->createDatabase("e2elib");
            ls.postgres = pg->conninfo("e2elib");
            // The connector reaches the server through the driver manager,
            // with the data source vlolsadmin wrote in the client tree.
            setenv("VLO_SQLCLI_LIBRARY", "libodbc.so.2", 1);
            setenv("ODBCSYSINI", (ls.clientRoot + "/odbc").c_str(), 1);
            setenv("ODBCINI", (ls.clientRoot + "/odbc/odbc.ini").c_str(), 1);
        }
        vlostandins::makeLibraryServer(VLO_E2E_BIN_DIR, ls);
        if (postgresKind()) startWorker();
        setenv("TABRACLI_DATASOURCES", ls.registry.c_str(), 1);
        setenv("ORVANELUROOT", ls.clientRoot.c_str(), 1);
    }

    void TearDown() override {
        worker.reset();
        rm.reset();
        pg.reset();
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }

    // The postgres kind's server worker, as whoever runs the server starts
    // it (its lines in dir/worker.log).
    void startWorker() {
        worker = std::make_unique<vlostandins::ServerWorker>(VLO_E2E_BIN_DIR, ls.postgres, dir + "/worker.log");
    }

    // Whether `holds` comes true within `seconds`: on a server whose worker
    // settles after the commits, what a commit left takes a moment.
    template <class Holds>
    static bool eventually(Holds&& holds, int seconds = 20) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (!holds()) {
            if (std::chrono::steady_clock::now() >= until) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return true;
    }

    // The first line the owner's `sql` answers in the database `conninfo`
    // names ("" when it fails).
    std::string postgresAnswer(const std::string& conninfo, const std::string& sql) const {
        int out = -1;
        const pid_t pid =
            vlostandins::spawn({pg->bin() + "/psql", "-X", "-A", "-t", "-q", "-d", conninfo, "-c", sql}, {}, "", &out);
        const std::string line = vlostandins::readLine(out);
        close(out);
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? line : std::string();
    }

    // The rows of the table `table` of the library server inside the
    // database `conninfo` names, read as its owner (-1 when it cannot be
    // read).
    long postgresRowsOf(const std::string& conninfo, const std::string& table) const {
        try {
            return std::stol(postgresAnswer(conninfo, "SELECT COUNT(*) FROM vlols." + table));
        } catch (const std::exception&) {
            return -1;
        }
    }

    // The manager's password the library server is told (a test may make
    // it wrong).
    virtual std::string rmPassword() const { return kRMPassword; }
    // The seconds the library server lets a connector stay idle (0: no limit).
    virtual long idleTimeout() const { return 0; }
    // Whether the server is made with administration domains switched on.
    virtual bool withDomains() const { return false; }
    // Whether the client reaches the server as an Oracle library server;
    // VLO_E2E_KIND=oracle runs every test of the fixture on that kind.
    virtual bool oracleKind() const { return kind() == "oracle"; }

    static std::unique_ptr<TQDatastoreKYT> connect(const char* user = kAdmin, const char* password = kAdminPassword) {
        auto ds = std::make_unique<TQDatastoreKYT>();
        ds->connect("E2ELIB", user, password, "");
        return ds;
    }

    // Title and Pages, and the document item type Report with a text part.
    static void defineReport(TQDatastoreKYT& ds) {
        auto* def = static_cast<TQDatastoreDefKYT*>(ds.datastoreDef());
        TQAttrDefKYT title(&ds);
        title.setName("Title");
        title.setType(1);
        title.setSize(80);
        title.add();
        TQAttrDefKYT pages(&ds);
        pages.setName("Pages");
        pages.setType(4);
        pages.add();
        TQItemTypeDefKYT report(&ds);
        report.setName("Report");
        report.setClassification(2);
        for (const char* name : {"Title", "Pages"}) report.addAttr(def->retrieveAttr(name));
        auto* text = new TQItemTypeRelationDefKYT(&ds);
        text->setTargetItemTypeName("VloPartText");
        text->setTargetItemTypeID(kTextPartType);
        report.addItemTypeRelation(text);
        auto* lob = new TQItemTypeRelationDefKYT(&ds);
        lob->setTargetItemTypeName("VloPartLob");
        lob->setTargetItemTypeID(kLobPartType);
        report.addItemTypeRelation(lob);
        report.add();
    }

    // The item type Binder, of the attribute Title (defineReport defines
    // it), whose items may be folders; a new folder of it titled `title`.
    static std::unique_ptr<TQDDO> newBinder(TQDatastoreKYT& ds, const char* title) {
        TQItemTypeDefKYT binderType(&ds);
        binderType.setName("Binder");
        binderType.setClassification(0);
        binderType.addAttr(static_cast<TQDatastoreDefKYT*>(ds.datastoreDef())->retrieveAttr("Title"));
        binderType.add();
        std::unique_ptr<TQDDO> binder(ds.createDDO("Binder", 2));
        binder->setData(binder->dataId("ATTR", "Title"), TQAny(TQString(title)));
        return binder;
    }

    // The routing process Review: START, Draft, Approval, END.
    static void defineReview(TQDocRoutingServiceKYT& routing) {
        TQDocRoutingServiceMgmtKYT* defs = routing.getDocRoutingServiceMgmt();
        for (const char* name : {"Draft", "Approval"}) {
            TQWorkNodeKYT node;
            node.setName(name);
            defs->add(&node);
        }
        TQProcessKYT review;
        review.setName("Review");
        auto* route = new TQSequentialCollection();
        const char* steps[][3] = {{"START", "Draft", "begin"}, {"Draft", "Approval", "submit"}, {"Approval", "END", "approve"}};
        for (auto& step : steps) {
            auto* entry = new TQRouteListEntryKYT();
            entry->setFrom(step[0]);
            entry->setTo(step[1]);
            entry->setSelection(step[2]);
            route->addElement(TQAny(static_cast<void*>(entry)));
        }
        review.setRoute(route, defs);
        defs->add(&review);
    }

    static std::string pidOf(TQDDO& ddo) {
        return static_cast<const char*>(TQPidKYT(*static_cast<const TQPidKYT*>(ddo.getPidObject())).pidString());
    }

    // The nodes of the work packages that route an item, sorted.
    static std::vector<std::string> nodesRouting(TQDocRoutingServiceKYT& routing, const std::string& itemPid) {
        std::vector<std::string> out;
        std::unique_ptr<tqCollection> packages(routing.listWorkPackagesWithItem(itemPid.c_str()));
        if (packages == nullptr) return out;
        std::unique_ptr<tqIterator> it(packages->createIterator());
        while (TQAny* held = it->next()) {
            std::unique_ptr<TQWorkPackageKYT> p(static_cast<TQWorkPackageKYT*>(held->value()));
            out.push_back(static_cast<const char*>(p->getWorkNodeName()));
        }
        std::sort(out.begin(), out.end());
        return out;
    }

    static TQParts* partsOf(TQDDO& doc) {
        return dynamic_cast<TQParts*>(static_cast<tqCollection*>(doc.getData(doc.dataId("TQParts"))));
    }

    static TQLobKYT* firstPart(TQDDO& doc) {
        std::unique_ptr<tqIterator> it(partsOf(doc)->createIterator());
        return it->more() ? dynamic_cast<TQLobKYT*>(static_cast<tqDataObjectBase*>(it->next()->value())) : nullptr;
    }

    static std::unique_ptr<TQDDO> newReport(TQDatastoreKYT& ds, const std::string& title, long pages,
                                            const std::string& text) {
        std::unique_ptr<TQDDO> doc(ds.createDDO("Report", 1));
        doc->setData(doc->dataId("ATTR", "Title"), TQAny(TQString(title.c_str())));
        doc->setData(doc->dataId("ATTR", "Pages"), TQAny(pages));
        auto* part = dynamic_cast<TQLobKYT*>(ds.createDDO("VloPartText", 0));
        part->setContent(const_cast<char*>(text.data()), static_cast<long long>(text.size()));
        part->setPartNumber(1);
        partsOf(*doc)->addElement(TQAny(static_cast<tqDataObjectBase*>(static_cast<tqXDO*>(part))));
        return doc;
    }

    static std::unique_ptr<TQDDO> addReport(TQDatastoreKYT& ds, const std::string& title, long pages,
                                            const std::string& text) {
        std::unique_ptr<TQDDO> doc = newReport(ds, title, pages, text);
        doc->add();
        return doc;
    }

    static std::string itemIdOf(TQDDO& ddo) {
        return static_cast<const char*>(TQPidKYT(*static_cast<const TQPidKYT*>(ddo.getPidObject())).getItemId());
    }

    // The titles the path query finds, sorted.
    static std::vector<std::string> titles(TQDatastoreKYT& ds, const char* path) {
        std::vector<std::string> out;
        std::unique_ptr<tqResultSetCursor> cursor(ds.execute(path, 7, nullptr));
        while (TQDDO* fetched = cursor->fetchNext()) {
            std::unique_ptr<TQDDO> doc(fetched);
            doc->retrieve();
            out.push_back(static_cast<const char*>(static_cast<TQString>(doc->getDataByName("Title"))));
        }
        std::sort(out.begin(), out.end());
        return out;
    }

    // The content of a document's first part, read from the manager.
    static std::string contentOf(TQDDO& doc) {
        TQLobKYT* part = firstPart(doc);
        if (part == nullptr) return "<no part>";
        part->retrieve();
        TQByteArray* bytes = part->getContentBytes();
        return bytes == nullptr ? "<no content>" : std::string(bytes->getData(), bytes->length());
    }

    // The objects in the manager's folder (its own dot folders aside).
    std::vector<std::string> storedObjects() const {
        std::vector<std::string> out;
        std::error_code ec;
        for (auto& e : std::filesystem::recursive_directory_iterator(dir + "/rm", ec)) {
            const std::string relative = std::filesystem::relative(e.path(), dir + "/rm").string();
            if (e.is_regular_file() && relative[0] != '.') out.push_back(relative);
        }
        std::sort(out.begin(), out.end());
        return out;
    }
};

// The documents sample's flow, its results checked (EndToEnd_test.cpp).
void sampleFlow(EndToEnd& fixture);
// An item's children read back with their values (EndToEnd_test.cpp).
void childValuesReadBack();

// What the program `args` wrote on its standard output, once it ended.
inline std::string outputOf(const std::vector<std::string>& args) {
    int out = -1;
    const pid_t pid = vlostandins::spawn(args, {}, "", &out);
    std::string text;
    char c;
    while (read(out, &c, 1) == 1) text += c;
    close(out);
    int status = 0;
    waitpid(pid, &status, 0);
    return text;
}

// Runs this test program again with `mode` as its first argument (its main
// answers it as a child), and `argument` after it when given, and returns
// what the child wrote.
inline std::string runChild(const char* mode, const char* argument = nullptr) {
    char self[4096] = {};
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return "<no program>";
    std::vector<std::string> args{self, mode};
    if (argument != nullptr) args.emplace_back(argument);
    return outputOf(args);
}

// A test that works in one session of the administrator, opened before it
// and closed after it.
class Connected : public EndToEnd {
public:
    std::unique_ptr<TQDatastoreKYT> ds;

    void SetUp() override {
        EndToEnd::SetUp();
        if (!unready()) reportingFailures([&] { ds = connect(); });
    }
    void TearDown() override {
        if (ds) ds->disconnect();
        ds.reset();
        EndToEnd::TearDown();
    }

    // A resource item type whose items hold content of class `xdo`, with
    // the attribute Title (defineReport defines it).
    void defineResourceType(const char* name, const char* xdo = "TQLobKYT") {
        TQItemTypeDefKYT type(ds.get());
        type.setName(name);
        type.setClassification(1);
        type.setXDOClassName(xdo);
        type.addAttr(static_cast<TQDatastoreDefKYT*>(ds->datastoreDef())->retrieveAttr("Title"));
        type.add();
    }

    // A second storage collection of resource manager 1; its code.
    short addCollection(const char* name) {
        TQRMConfigurationMgmtKYT config(ds.get());
        TQSMSCollectionDefKYT collection(name);
        collection.setRMCode(1);
        config.addSMSCollection(&collection);
        return collection.getSMSCollectionCode();
    }
};

// What a call raised: whether it did, the message number (0 for a
// resource manager's refusal) and the text.
struct Failure {
    bool raised = false;
    unsigned long id = 0;
    std::string text;
};

template <class F>
Failure failureOf(F&& call) {
    try {
        call();
    } catch (const TQException& e) {
        return {true, e.errorId(), static_cast<const char*>(e.text(0))};
    }
    return {};
}

// Runs `write` on its own thread while `deleting`'s transaction, which ran
// `deletion`, holds what the write reaches, then commits that
// transaction; what the write raised.
inline Failure writtenWhileDeletionCommits(TQDatastoreKYT& deleting, const std::function<void()>& deletion,
                                           const std::function<void()>& write) {
    deleting.startTransaction();
    deletion();
    Failure written;
    std::thread writer([&] { written = failureOf(write); });
    // The write reaches the item while the deletion's transaction holds it.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    EXPECT_FALSE(failureOf([&] { deleting.commit(); }).raised);
    writer.join();
    return written;
}

}  // namespace e2e
