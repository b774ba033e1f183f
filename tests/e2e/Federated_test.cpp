// The federated connector end to end over the installed stand-ins: the
// sample's flow with its results checked, queries with predicates and a
// result limit over both members, the callback form, object operations
// routed to each member, the catalogue's logon and administrator checks,
// and bad input refused with nothing changed.
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <tuple>

#include "FederatedFixture.h"
#include "tqCallback.h"

namespace e2efed {
namespace {

const char* const kBig = kBigDocuments;

TEST_F(Federated, TheSampleFlowQueriesBothMembersAndAddsToEach) {
    EXPECT_EQ(sorted(query(kBig)),
              (Rows{"DOCLIB:Annual report:42", "DOCLIB:Budget:18", "STAFFDB:Census:30", "STAFFDB:Field notes:12"}));

    auto* kyt = static_cast<TQDatastoreKYT*>(member("KYT", "DOCLIB"));
    std::unique_ptr<TQDDO> report(kyt->createDDO("Report", 0));
    report->setData(report->dataId("ATTR", "Title"), TQAny(TQString("Audit findings")));
    report->setData(report->dataId("ATTR", "Pages"), TQAny(70L));
    ds->addObject(report.get());
    std::unique_ptr<TQDDO> survey = paper(4);
    survey->setData(survey->dataId("TITLE"), TQAny(TQString("Survey")));
    survey->setData(survey->dataId("PAGES"), TQAny(20L));
    ds->addObject(survey.get());
    member("TABRA", "STAFFDB")->commit();

    auto again = document(*report);
    ds->retrieveObject(again.get());
    EXPECT_EQ(rowText(*again), "DOCLIB:Audit findings:70");
    auto paperAgain = paper(4);
    ds->retrieveObject(paperAgain.get());
    EXPECT_EQ(rowText(*paperAgain), "STAFFDB:Survey:20");

    // A second connection finds both: they are kept by their members.
    ds->disconnect();
    auto second = connect();
    const Rows found = sorted(query(*second, kBig));
    EXPECT_NE(std::find(found.begin(), found.end(), "DOCLIB:Audit findings:70"), found.end());
    EXPECT_NE(std::find(found.begin(), found.end(), "STAFFDB:Survey:20"), found.end());
    EXPECT_EQ(found.size(), 6u);
    second->disconnect();
}

TEST_F(Federated, PredicatesAndAResultLimitApplyOnEveryMember) {
    EXPECT_EQ(sorted(query("PARAMETRIC_SEARCH=(ENTITY=DOCUMENT,COND=(PAGES > 10 AND PAGES < 40))")),
              (Rows{"DOCLIB:Budget:18", "STAFFDB:Census:30", "STAFFDB:Field notes:12"}));
    EXPECT_EQ(sorted(query("PARAMETRIC_SEARCH=(ENTITY=DOCUMENT,COND=(TITLE == 'Minutes' OR TITLE == 'Memo'))")),
              (Rows{"DOCLIB:Minutes:3", "STAFFDB:Memo:1"}));
    // The limit is each member's: at most one row from each.
    const Rows limited = query("PARAMETRIC_SEARCH=(ENTITY=DOCUMENT,MAX_RESULTS=1,COND=(PAGES > 0))");
    ASSERT_EQ(limited.size(), 2u);
    EXPECT_EQ(limited[0].substr(0, 7), "DOCLIB:");
    EXPECT_EQ(limited[1].substr(0, 8), "STAFFDB:");
    EXPECT_EQ(query("PARAMETRIC_SEARCH=(ENTITY=DOCUMENT,COND=(PAGES > 1000))"), Rows{});
}

// The rows of a query come member by member, each member's together, in
// the order of the entity's schema mappings; a second mapping of the
// entity on a member is a query of its own, in its place.
TEST_F(Federated, RowsComeMemberByMemberInTheOrderOfTheEntitysMappings) {
    {
        TQDatastoreTabra db;
        db.connect("STAFFDB", kAdmin, kPassword, "");
        delete db.execute("CREATE TABLE NOTES(ID INTEGER NOT NULL PRIMARY KEY, TITLE VARCHAR(80), PAGES INTEGER)", 4,
                          nullptr);
        delete db.execute("INSERT INTO NOTES VALUES (1, 'Note', 50)", 4, nullptr);
        db.commit();
        db.disconnect();
    }
    map("STAFFDB", "NOTES", {{"DOCID", "ID"}, {"TITLE", "TITLE"}, {"PAGES", "PAGES"}});
    ds->disconnect();
    ds = connect();

    std::vector<std::string> servers;   // the member of each mapping, in order
    {
        std::unique_ptr<tqEntityDef> entity(ds->datastoreDef()->getEntity("DOCUMENT"));
        long count = 0;
        std::unique_ptr<TQString[]> names(static_cast<TQEntityDefFed*>(entity.get())->listSchemaMappingNames(count));
        ASSERT_EQ(count, 3);
        for (long i = 0; i < count; ++i) {
            const std::string name = static_cast<const char*>(names[i]);
            const size_t first = name.find(';');
            servers.push_back(name.substr(first + 1, name.find(';', first + 1) - first - 1));
        }
    }
    const Rows rows = query(kBig);
    EXPECT_EQ(sorted(rows), (Rows{"DOCLIB:Annual report:42", "DOCLIB:Budget:18", "STAFFDB:Census:30",
                                 "STAFFDB:Field notes:12", "STAFFDB:Note:50"}));
    // The members in the order their rows came, one entry for each run of
    // rows, against the members of the mappings with repeats run together.
    std::vector<std::string> delivered, expected;
    for (const std::string& row : rows) {
        const std::string server = row.substr(0, row.find(':'));
        if (delivered.empty() || delivered.back() != server) delivered.push_back(server);
    }
    for (const std::string& server : servers)
        if (expected.empty() || expected.back() != server) expected.push_back(server);
    EXPECT_EQ(delivered, expected);
    // With a limit, each mapping's query gives at most its own share.
    const Rows limited = query("PARAMETRIC_SEARCH=(ENTITY=DOCUMENT,MAX_RESULTS=1,COND=(PAGES > 10))");
    ASSERT_EQ(limited.size(), servers.size());
    for (size_t i = 0; i < servers.size(); ++i) EXPECT_EQ(limited[i].substr(0, limited[i].find(':')), servers[i]);
}

// Rows delivered to a callback on the connector's worker threads.
class Collector : public tqCallback {
public:
    long getThreshold() override { return 2; }
    int dataCallback(tqCollection* block, int last) override {
        std::lock_guard<std::mutex> lock(_mutex);
        if (block != nullptr) {
            std::unique_ptr<tqIterator> it(block->createIterator());
            while (it->more() != 0) {
                std::unique_ptr<TQDDO> row(static_cast<TQDDO*>(static_cast<tqDataObjectBase*>(*it->next())));
                rows.push_back(rowText(*row));
            }
        }
        delete block;
        if (last != 0) {
            done = true;
            _changed.notify_all();
        }
        return 0;
    }
    void reportException(TQException* e) override {
        std::lock_guard<std::mutex> lock(_mutex);
        failures.push_back(e->errorId());
        delete e;
    }
    bool waitForLast() {
        std::unique_lock<std::mutex> lock(_mutex);
        return _changed.wait_for(lock, std::chrono::seconds(60), [this] { return done; });
    }
    Rows rows;
    std::vector<unsigned long> failures;
    bool done = false;

private:
    std::mutex _mutex;
    std::condition_variable _changed;
};

TEST_F(Federated, TheCallbackFormDeliversTheRowsOfBothMembers) {
    Collector collector;
    ds->executeWithCallback(kBig, 6, nullptr, &collector);
    ASSERT_TRUE(collector.waitForLast());
    EXPECT_EQ(collector.failures, std::vector<unsigned long>{});
    EXPECT_EQ(sorted(collector.rows),
              (Rows{"DOCLIB:Annual report:42", "DOCLIB:Budget:18", "STAFFDB:Census:30", "STAFFDB:Field notes:12"}));
}

TEST_F(Federated, ObjectOperationsAreRoutedToTheirMember) {
    // The relational member: add, update, retrieve and delete by the key.
    auto row = paper(9);
    row->setData(row->dataId("TITLE"), TQAny(TQString("Draft")));
    row->setData(row->dataId("PAGES"), TQAny(11L));
    ds->addObject(row.get());
    row->setData(row->dataId("PAGES"), TQAny(111L));
    ds->updateObject(row.get());
    auto read = paper(9);
    ds->retrieveObject(read.get());
    EXPECT_EQ(rowText(*read), "STAFFDB:Draft:111");
    ds->deleteObject(read.get());
    member("TABRA", "STAFFDB")->commit();
    const Rows left = sorted(query("PARAMETRIC_SEARCH=(ENTITY=DOCUMENT,COND=(PAGES > 100))"));
    EXPECT_EQ(left, Rows{});

    // The library server's member: its own DDO added, changed and deleted
    // through the federated datastore, read as DOCUMENT.
    auto* kyt = static_cast<TQDatastoreKYT*>(member("KYT", "DOCLIB"));
    std::unique_ptr<TQDDO> item(kyt->createDDO("Report", 0));
    item->setData(item->dataId("ATTR", "Title"), TQAny(TQString("Ledger")));
    item->setData(item->dataId("ATTR", "Pages"), TQAny(5L));
    ds->addObject(item.get());
    item->setData(item->dataId("ATTR", "Pages"), TQAny(500L));
    ds->updateObject(item.get());
    auto asDocument = document(*item);
    ds->retrieveObject(asDocument.get());
    EXPECT_EQ(rowText(*asDocument), "DOCLIB:Ledger:500");
    ds->deleteObject(item.get());
    EXPECT_EQ(query("PARAMETRIC_SEARCH=(ENTITY=DOCUMENT,COND=(PAGES > 100))"), Rows{});
}

TEST_F(Federated, TheCatalogueJudgesLogonAndAdministration) {
    // A wrong password is refused by the catalogue's logon.
    const Raised wrong([&] { connect(kAdmin, "not-the-password"); });
    EXPECT_TRUE(wrong.raised);
    EXPECT_EQ(wrong.id, 394u) << wrong.text;

    // A user whose privilege set lacks the administrator's privilege may
    // query but not catalogue servers.
    {
        vlostandins::LibraryServer catalogue{registry, "FEDCAT", "", "", "", 0, "", "", client};
        vlostandins::addUser(VLO_E2E_BIN_DIR, catalogue, "reader", "reader-pw", "VLOREADER");
    }
    auto reader = connect("reader", "reader-pw");
    auto* readerAdmin = static_cast<TQDatastoreAdminFed*>(reader->datastoreDef()->datastoreAdmin());
    TQServerMapDefFed server(reader.get());
    server.setName("OTHER");
    server.setServerType("TABRA");
    server.setDescription("member");
    const Raised refused([&] { readerAdmin->addServer(&server); });
    EXPECT_TRUE(refused.raised);
    EXPECT_EQ(refused.id, 2402u) << refused.text;
    std::unique_ptr<TQServerMapDefFed> none(admin()->getServer("OTHER"));
    EXPECT_EQ(none, nullptr);
    reader->disconnect();
}

TEST_F(Federated, BadInputIsRefusedAndChangesNothing) {
    const Rows before = sorted(query(kBig));
    // An entity that is not catalogued.
    const Raised entity([&] { query("PARAMETRIC_SEARCH=(ENTITY=NOSUCH,COND=(PAGES > 1))"); });
    EXPECT_EQ(entity.id, 470u) << entity.text;
    EXPECT_NE(entity.text.find("NOSUCH"), std::string::npos) << entity.text;
    // A member that is not catalogued.
    const Raised server([&] { ds->createDDO("DOCUMENT;NOSUCH;PAPERS", 0); });
    EXPECT_EQ(server.id, 2434u) << server.text;
    // A mapping to an attribute the member lacks (a column of the table, an
    // attribute of the item type): the catalogue keeps what it is told, and
    // the query on it is refused by the member, naming what it lacks.
    const std::tuple<const char*, const char*, const char*, const char*> missing[] = {
        {"STAFFDB", "PAPERS", "NOCOLUMN", "ESSAY"}, {"DOCLIB", "Report", "NoSuchAttr", "MEMO"}};
    for (const auto& [server, native, lacking, entity] : missing) {
        map(server, native, {{"AUTHOR", lacking}}, entity);
        const Raised attribute([&] {
            query(std::string("PARAMETRIC_SEARCH=(ENTITY=") + entity + ",COND=(AUTHOR > 1))");
        });
        EXPECT_EQ(attribute.id, 484u) << server << ": " << attribute.text;
        EXPECT_NE(attribute.text.find(lacking), std::string::npos) << server << ": " << attribute.text;
        EXPECT_NE(attribute.text.find(server), std::string::npos) << server << ": " << attribute.text;
    }
    // A mapping to an attribute without a name is refused by the catalogue,
    // and leaves no entity behind.
    const Raised unnamed([&] { map("STAFFDB", "PAPERS", {{"AUTHOR", ""}}, "NOTE"); });
    EXPECT_EQ(unnamed.id, 2413u) << unnamed.text;
    const Raised noEntity([&] { query("PARAMETRIC_SEARCH=(ENTITY=NOTE,COND=(AUTHOR > 1))"); });
    EXPECT_EQ(noEntity.id, 470u) << noEntity.text;
    EXPECT_EQ(sorted(query(kBig)), before);
    // A member that is down: its data source is gone.
    ASSERT_TRUE(removeDataSource("STAFFDB"));
    ds->disconnect();
    ds = connect();
    const Raised down([&] { query(kBig); });
    EXPECT_EQ(down.id, 394u) << down.text;
    EXPECT_NE(down.text.find("STAFFDB"), std::string::npos) << down.text;
}

}  // namespace
}  // namespace e2efed
