#pragma once
// Each federated end-to-end test runs against stand-ins of its own, as an
// installed application would make them: a resource manager (vlorm), a
// library server made by vlolsadmin (member DOCLIB, item type Report with
// Title and Pages), a relational data source (member STAFFDB, table PAPERS)
// and a federated catalogue made by vlofedadmin (FEDCAT) in one client
// tree. The federated datastore catalogues both members through its own
// administration and maps the entity DOCUMENT onto each (TITLE, PAGES, and
// DOCID, the table's key, on STAFFDB). Nothing of the tests' doubles is
// linked. VLO_E2E_KIND=postgres makes DOCLIB inside a PostgreSQL cluster
// of the test's own, with its worker, as the end-to-end fixture does; the
// connector then reaches every data source through the ODBC driver
// manager, which loads the SQL/CLI stand-in as the driver of the catalogue
// and of STAFFDB.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "fedcat/VloFedStandIns.h"
#include "vlofed.h"
#include "vlokyt.h"
#include "vlolu.h"
#include "vlotabra.h"

namespace e2efed {

constexpr const char* kAdmin = "editor";
constexpr const char* kPassword = "e2e-fed-pw";
constexpr const char* kRMUser = "rmkeeper";
constexpr const char* kRMPassword = "e2e-rm-pw";

// The documents of more than ten pages: two on each member at the start.
inline constexpr const char* kBigDocuments = "PARAMETRIC_SEARCH=(ENTITY=DOCUMENT,COND=(PAGES > 10))";

using Rows = std::vector<std::string>;   // "MEMBER:TITLE:PAGES", sorted unless a test keeps the order

// What a call raised: whether it did, the message number and the text.
struct Raised {
    bool raised = false;
    unsigned long id = 0;
    std::string text;
    template <class F>
    explicit Raised(F&& call) {
        try {
            call();
        } catch (const TQExceptionBase& e) {
            raised = true;
            id = e.errorId();
            text = e.textCount() > 0 ? e.text(0) : "";
        }
    }
};

// A value as text; the main connector hands a federated caller the values
// of a component without a cardinality limit as a collection.
inline std::string text(const TQAny& value) {
    if (value.typeCode() != TQAny::tc_collection) return static_cast<const char*>(value.toString());
    std::string out;
    std::unique_ptr<tqIterator> it(static_cast<tqCollection*>(value)->createIterator());
    while (it->more() != 0) out += (out.empty() ? "" : ",") + text(*it->next());
    return out;
}

inline std::string rowText(TQDDO& row) {
    return std::string(static_cast<const char*>(row.getPidObject()->getDatastoreName())) + ":" +
           text(row.getDataByName("TITLE")) + ":" + text(row.getDataByName("PAGES"));
}

class Federated : public ::testing::Test {
public:
    std::string dir, registry, client;
    std::unique_ptr<vlostandins::ResourceManager> rm;
    std::unique_ptr<vlostandins::PostgresCluster> pg;   // the postgres kind's cluster
    std::unique_ptr<vlostandins::ServerWorker> worker;  // and DOCLIB's worker
    std::unique_ptr<TQDatastoreFed> ds;

    static bool postgresKind() {
        const char* kind = std::getenv("VLO_E2E_KIND");
        return kind != nullptr && std::string(kind) == "postgres";
    }
    // What a member's refusal of a logon holds: the library server's
    // return code, or, inside PostgreSQL, the database's refusal of the
    // connection, which comes before any procedure runs.
    static const char* refusedLogonText() {
        return postgresKind() ? "password authentication failed" : "7172";
    }

    void SetUp() override {
        char folder[] = "/tmp/vlo-e2efed-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        dir = folder;
        registry = dir + "/registry";
        client = dir + "/client";
        rm = std::make_unique<vlostandins::ResourceManager>(VLO_E2E_BIN_DIR, dir + "/rm", kRMUser, kRMPassword);
        vlostandins::LibraryServer doclib{registry,   "DOCLIB", dir + "/doclib.sqlite", kAdmin, kPassword,
                                          rm->port(), kRMUser,  kRMPassword,            client};
        if (postgresKind()) {
            pg = std::make_unique<vlostandins::PostgresCluster>(dir);
            pg->createDatabase("doclib");
            doclib.postgres = pg->conninfo("doclib");
            setenv("VLO_SQLCLI_LIBRARY", "libodbc.so.2", 1);
            setenv("ODBCSYSINI", (client + "/odbc").c_str(), 1);
            setenv("ODBCINI", (client + "/odbc/odbc.ini").c_str(), 1);
        }
        vlostandins::makeLibraryServer(VLO_E2E_BIN_DIR, doclib);
        if (postgresKind())
            worker = std::make_unique<vlostandins::ServerWorker>(VLO_E2E_BIN_DIR, doclib.postgres, dir + "/worker.log");
        vlostandins::makeFederatedCatalogue(VLO_E2E_BIN_DIR,
                                            {registry, "FEDCAT", dir + "/fedcat.sqlite", kAdmin, kPassword, client});
        if (postgresKind()) {
            ASSERT_NO_FATAL_FAILURE(addStandInDataSources());
        }
        setenv("TABRACLI_DATASOURCES", registry.c_str(), 1);
        setenv("ORVANELUROOT", client.c_str(), 1);
        // A connector exception fails the set-up with its number and text.
        const Raised failed([&] {
            makeRelationalMember();
            makeLibraryMember();
            ds = connect();
            catalogueMembers();
        });
        ASSERT_FALSE(failed.raised) << "the connector raised " << failed.id << ": " << failed.text;
    }

    void TearDown() override {
        if (ds != nullptr && ds->isConnected() != 0) ds->disconnect();
        ds.reset();
        worker.reset();
        rm.reset();
        pg.reset();
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }

    // The catalogue and STAFFDB as data sources of the driver manager whose
    // driver is the SQL/CLI stand-in.
    void addStandInDataSources() const {
        std::ofstream(client + "/odbc/odbcinst.ini", std::ios::app)
            << "\n[Stand-in]\nDriver=" << VLO_E2E_STANDIN_CLIENT << "\n";
        std::ofstream sources(client + "/odbc/odbc.ini", std::ios::app);
        for (const char* alias : {"FEDCAT", "STAFFDB"}) sources << "\n[" << alias << "]\nDriver=Stand-in\n";
        ASSERT_TRUE(sources.good());
    }

    // Changes the stand-in's registry through e2e_datasources (`input` on
    // its standard input); whether it did.
    static bool changeRegistry(const std::vector<std::string>& args, const std::string& input = "") {
        std::vector<std::string> argv = {std::string(VLO_E2E_BIN_DIR) + "/e2e_datasources"};
        argv.insert(argv.end(), args.begin(), args.end());
        const char* folder = std::getenv("TABRACLI_DATASOURCES");
        int out = -1;
        const pid_t pid = vlostandins::spawn(argv, {std::string("TABRACLI_DATASOURCES=") + (folder ? folder : "")},
                                             input + "\n", &out);
        while (!vlostandins::readLine(out).empty()) {
        }
        close(out);
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    // A login of its own for `user` on the data source `alias`.
    static bool addLogin(const char* alias, const char* user, const std::string& password) {
        return changeRegistry({"addlogin", alias, user}, password);
    }
    static bool removeDataSource(const char* alias) { return changeRegistry({"remove", alias}); }

    static std::unique_ptr<TQDatastoreFed> connect(const char* user = kAdmin, const char* password = kPassword) {
        auto fed = std::make_unique<TQDatastoreFed>();
        fed->connect("FEDCAT", user, password, "");
        return fed;
    }

    static void makeRelationalMember() {
        ASSERT_TRUE(changeRegistry({"create", "STAFFDB", "staffdb.sqlite", "STAFF", kAdmin}, kPassword));
        TQDatastoreTabra db;
        db.connect("STAFFDB", kAdmin, kPassword, "");
        delete db.execute("CREATE TABLE PAPERS(ID INTEGER NOT NULL PRIMARY KEY, TITLE VARCHAR(80), PAGES INTEGER)", 4,
                          nullptr);
        delete db.execute("INSERT INTO PAPERS VALUES (1, 'Field notes', 12), (2, 'Memo', 1), (3, 'Census', 30)", 4,
                          nullptr);
        db.commit();
        db.disconnect();
    }

    static void makeLibraryMember() {
        TQDatastoreKYT kyt;
        kyt.connect("DOCLIB", kAdmin, kPassword, "");
        auto* def = static_cast<TQDatastoreDefKYT*>(kyt.datastoreDef());
        TQAttrDefKYT title(&kyt);
        title.setName("Title");
        title.setType(1);
        title.setSize(80);
        title.add();
        TQAttrDefKYT pages(&kyt);
        pages.setName("Pages");
        pages.setType(4);
        pages.add();
        TQItemTypeDefKYT report(&kyt);
        report.setName("Report");
        report.setClassification(0);
        for (const char* name : {"Title", "Pages"}) report.addAttr(def->retrieveAttr(name));
        report.add();
        const std::pair<const char*, long> items[] = {{"Annual report", 42}, {"Minutes", 3}, {"Budget", 18}};
        for (const auto& [name, count] : items) addReport(kyt, name, count);
        kyt.disconnect();
    }

    static std::unique_ptr<TQDDO> addReport(TQDatastoreKYT& kyt, const char* title, long pages) {
        std::unique_ptr<TQDDO> item(kyt.createDDO("Report", 0));
        item->setData(item->dataId("ATTR", "Title"), TQAny(TQString(title)));
        item->setData(item->dataId("ATTR", "Pages"), TQAny(pages));
        item->add();
        return item;
    }

    TQDatastoreAdminFed* admin() { return static_cast<TQDatastoreAdminFed*>(ds->datastoreDef()->datastoreAdmin()); }

    void catalogueMembers() {
        const std::pair<int, const char*> types[] = {{1, "KYT"}, {2, "TABRA"}};
        for (const auto& [code, name] : types) {
            TQServerTypeDefFed type(ds.get());
            type.setServerType(code);
            type.setDatasttype(name);
            type.setDescription(name);
            admin()->addServerType(&type);
        }
        addServer("DOCLIB", "KYT", "");
        addServer("STAFFDB", "TABRA", "SCHEMA=STAFF");
        map("DOCLIB", "Report", {{"TITLE", "Title"}, {"PAGES", "Pages"}});
        map("STAFFDB", "PAPERS", {{"DOCID", "ID"}, {"TITLE", "TITLE"}, {"PAGES", "PAGES"}});
    }

    void addServer(const char* name, const char* type, const char* connectString) {
        TQServerMapDefFed server(ds.get());
        server.setName(name);
        server.setServerType(type);
        server.setConnectString(connectString);
        server.setDescription("member");
        admin()->addServer(&server);
    }

    void map(const char* server, const char* native, const std::vector<std::pair<std::string, std::string>>& attrs,
             const char* entity = "DOCUMENT") {
        TQSchemaMappingFed m(ds.get());
        m.setMappedEntityName(entity);
        m.setMappedEntityType(1);
        m.setServerName(server);
        m.setEntityName(native);
        for (const auto& [federated, member] : attrs) {
            auto* am = new TQAttrMappingFed(&m);
            for (int side = 0; side < 2; ++side) {
                auto* a = new TQAttrDefFed(ds.get());
                a->setName(side == 0 ? federated.c_str() : member.c_str());
                a->setType(federated == "TITLE" ? 1 : 4);
                a->setSize(federated == "TITLE" ? 80 : 4);
                if (side == 0) am->addMappedAttr(a); else am->addMapToAttr(a);
            }
            m.addAttrMapping(am);
        }
        m.add();
    }

    // The rows of a federated query, in the order delivered.
    static Rows query(TQDatastoreFed& fed, const std::string& text) {
        Rows out;
        std::unique_ptr<tqResultSetCursor> cursor(fed.execute(text.c_str(), 6, nullptr));
        while (TQDDO* fetched = cursor->fetchNext()) {
            std::unique_ptr<TQDDO> row(fetched);
            out.push_back(rowText(*row));
        }
        return out;
    }
    static Rows sorted(Rows rows) {
        std::sort(rows.begin(), rows.end());
        return rows;
    }
    Rows query(const std::string& text) { return query(*ds, text); }

    tqDatastore* member(const char* type, const char* server) { return ds->datastoreByServerName(type, server); }

    // A relational row of DOCUMENT, by its key.
    std::unique_ptr<TQDDO> paper(long id) {
        std::unique_ptr<TQDDO> row(ds->createDDO("DOCUMENT;STAFFDB;PAPERS", 0));
        row->setData(row->dataId("DOCID"), TQAny(id));
        return row;
    }
    // A library-server item read as DOCUMENT, by the identifier of its
    // native DDO.
    std::unique_ptr<TQDDO> document(TQDDO& native) {
        TQPidKYT pid(*static_cast<const TQPidKYT*>(native.getPidObject()));
        pid.setObjectType("DOCUMENT;DOCLIB;Report");
        std::unique_ptr<TQDDO> row(ds->createDDO("DOCUMENT;DOCLIB;Report", 0));
        row->setPid(pid);
        return row;
    }
};

// The names a listing answers with their count, sorted; the listing owns
// nothing once it has answered.
template <class List>
std::vector<std::string> names(List list) {
    long count = 0;
    std::unique_ptr<TQString[]> owned(list(count));
    std::vector<std::string> out;
    for (long i = 0; i < count; ++i) out.push_back(static_cast<const char*>(owned[i]));
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace e2efed
