// Member datastores of a federated datastore over real relational members:
// data sources MEMBERA and MEMBERB catalogued as servers of type TABRA,
// made by the test factory plug-in, connected under the federated user's
// account or its FAUSERMAP account, with the catalogue's mappings
// registered; the refusals of unknown servers, types and classes.
#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "../core/FedAccess.h"
#include "AccessControlDouble.h"
#include "FakeMember.h"
#include "FedLogonUser.h"
#include "FedMappingCatalog.h"
#include "PEnDeCrypt.h"
#include "TQAttrDefFed.h"
#include "TQAttrMappingFed.h"
#include "TQDatastoreAdminFed.h"
#include "TQCQExpr.h"
#include "TQDDO.h"
#include "TQQExpr.h"
#include "TQQSubExpr.h"
#include "TQQTerm.h"
#include "appendNumber.h"
#include "tqResultSetCursor.h"
#include "TQDatastoreDefFed.h"
#include "TQEntityDefFed.h"
#include "tqCollection.h"
#include "tqIterator.h"
#include "TQDatastoreExtFed.h"
#include "TQNVPair.h"
#include "tqExtension.h"
#include "TQDatastoreTabra.h"
#include "TQException.h"
#include "TQSchemaMappingFed.h"
#include "TQServerMapDefFed.h"
#include "TQUserMapDataFed.h"
#include "TQUserMgmtFed.h"
#include "TabraDataSources.h"

namespace {

using fedtest::runStatements;

// Runs the call inside the constructor and keeps the number and text of what it raised; an id of 0
// means that nothing was. Exceptions not derived from TQExceptionBase pass through and fail the
// test.
struct Raised {
    unsigned long id = 0;
    std::string text;
    template <class F>
    explicit Raised(F&& call) {
        try {
            call();
        } catch (const TQExceptionBase& e) {
            id = e.errorId();
            text = e.text(0);
        }
    }
};

// Gives each test a connected federation with two working members, JOURNAL mapped to a different
// table on each, and a logged-on user who is not an administrator. Members are not connected here;
// a test's first request for one does that.
class MemberDatastoreTest : public fedtest::FedMappingTest {
protected:
    void SetUp() override {
        FedMappingTest::SetUp();
        // Two relational members; the mapped account "reader" exists only
        // on MEMBERA.
        tabracli::DataSources::create({"MEMBERA", "membera.sqlite",
                                       {{fedtest::USER, fedtest::PASSWORD, false}, {"reader", "read-a", false}},
                                       true, "MEMBA"});
        tabracli::DataSources::create({"MEMBERB", "memberb.sqlite", {{fedtest::USER, fedtest::PASSWORD, false}}, true,
                                       "MEMBB"});
        runStatements("MEMBERA", fedtest::USER, fedtest::PASSWORD,
                      {"CREATE TABLE JOURNALS (JTITLE VARCHAR(40), JISSUE VARCHAR(40))",
                       "INSERT INTO JOURNALS VALUES ('Annals', '7')"});
        runStatements("MEMBERB", fedtest::USER, fedtest::PASSWORD,
                      {"CREATE TABLE ARTICLES (ATITLE VARCHAR(40))", "INSERT INTO ARTICLES VALUES ('Notes')"});
        // Both servers become TABRA servers; a third names a type whose
        // plug-in makes no datastore.
        fedtest::addWord(8, 20, "Relational server");
        // The two types differ in letter case alone, and the name as catalogued selects the
        // plug-in: NOCLASS, of type "tabra", gets no datastore where the TABRA servers do.
        fedtest::addServerType(2, "TABRA", 20);
        fedtest::addServerType(3, "tabra", 20);
        fedtest::addWord(7, 21, "No class");
        fedtest::addServer(3, "NOCLASS", 3, "", 21);
        // Servers 1 and 2 are already in the catalogue and are only changed here. The schema in
        // PARMSTRING has to match the one given to the data source above, MEMBA or MEMBB.
        runStatements(fedtest::DATA_SOURCE, fedtest::USER, fedtest::PASSWORD,
                      {"UPDATE FASERVERS SET TYPE = 2, PARMSTRING = 'SCHEMA=MEMBA' WHERE SERVERID = 1",
                       "UPDATE FASERVERS SET TYPE = 2, PARMSTRING = 'SCHEMA=MEMBB' WHERE SERVERID = 2"});
        // The mapping is later registered under its entity, server and native name joined by
        // semicolons, here JOURNAL;MEMBERA;JOURNALS. ISSUE is mapped on MEMBERA alone.
        mapping("JOURNAL", "MEMBERA", "JOURNALS", {{"TITLE", "JTITLE"}, {"ISSUE", "JISSUE"}});
        mapping("JOURNAL", "MEMBERB", "ARTICLES", {{"TITLE", "ATITLE"}});
        catalogue()->commit();
        // The library server knows the logged-on user, without 800 until
        // becomeAdministrator moves it to the set that holds it.
        logonUser = fedtest::addLogonUser({40});
        logonUser->sets.push_back({8, "AdminSet", "", {40, 800}, {1}});
    }
    std::shared_ptr<lsdouble::AccessCatalogue> logonUser;

    // Writes one schema mapping to the catalogue. Each pair gives a federated attribute name and
    // the native column it stands for, and becomes one attribute mapping.
    void mapping(const char* entity, const char* server, const char* native,
                 std::vector<std::pair<const char*, const char*>> pairs) {
        TQSchemaMappingFed m(ds.get());
        m.setMappedEntityName(entity);
        m.setMappedEntityType(1);
        m.setServerName(server);
        m.setEntityName(native);
        for (const auto& p : pairs) {
            auto* am = new TQAttrMappingFed(&m);
            // Side 0 is the federated attribute, side 1 the native one. Both get the size 40, the
            // width of the VARCHAR columns in the member tables. The objects made with new are
            // handed to the mapping and not freed here.
            for (int side = 0; side < 2; ++side) {
                auto* a = new TQAttrDefFed(ds.get());
                a->setName(side == 0 ? p.first : p.second);
                a->setType(1);
                a->setSize(40);
                if (side == 0) am->addMappedAttr(a); else am->addMapToAttr(a);
            }
            m.addAttrMapping(am);
        }
        // Writing comes last, once all the attribute mappings are attached.
        m.add();
    }
    // Writing servers takes an administrator: connects again as one, whose
    // privilege set on the library server holds 800.
    void becomeAdministrator() {
        // The privilege set and the logon procedure are replaced while the datastore is
        // disconnected, so the connect below already meets both. An administration object fetched
        // before this call has to be fetched again afterwards.
        ds->disconnect();
        logonUser->users[0].privilegeSet = 8;
        tabracli::Procedures::add("KYTLOGON", [](tabracli::ProcedureCall& call) {
            // Parameter 1 at 0 lets the logon succeed; another test sets it to 7172 to have the
            // logon refused.
            for (int i = 1; i <= 4; ++i) call.param(i).setInteger(0);
            call.param(8).setBytes("TOKEN-M2");
            tabracli::ResultRows privileges;
            privileges.columns = {{"CODE", SQL_INTEGER, 10, 0, SQL_NO_NULLS}};
            for (long code : {40L, 800L}) privileges.rows.push_back({tabracli::ResultValue::ofInteger(code)});
            call.addResultSet(privileges);
        });
        ds->connect(fedtest::DATA_SOURCE, fedtest::USER, fedtest::PASSWORD, "");
    }
    // Gives the names of the mappings the member holds and frees the array it gets; with a count
    // of 0 the array is not touched.
    static std::vector<std::string> registered(tqDatastore* member) {
        long count = 0;
        std::unique_ptr<TQString[]> names(member->listMappingNames(count));
        std::vector<std::string> out;
        for (long i = 0; i < count; ++i) out.emplace_back(static_cast<char*>(names[i]));
        return out;
    }
};

TEST_F(MemberDatastoreTest, AMemberIsMadeConnectedAndKept) {
    tqDatastore* a = ds->datastoreByServerName("", "MEMBERA");
    ASSERT_NE(a, nullptr);
    EXPECT_NE(dynamic_cast<TQDatastoreTabra*>(a), nullptr);
    EXPECT_EQ(a->isConnected(), 1);
    EXPECT_STREQ(a->userName(), fedtest::USER);
    // Registration happens as part of making the member: the test itself has registered nothing on
    // it.
    EXPECT_EQ(registered(a), (std::vector<std::string>{"JOURNAL;MEMBERA;JOURNALS"}));
    tqSchemaMapping* m = a->getMapping("JOURNAL;MEMBERA;JOURNALS");
    ASSERT_NE(m, nullptr);
    ASSERT_NE(m->getAttrMappingByMappedName("TITLE"), nullptr);
    // Positions count from 1, so this is the first, and here the sole, native attribute behind
    // TITLE.
    EXPECT_STREQ(m->getAttrMappingByMappedName("TITLE")->getMapToAttrName(1), "JTITLE");
    // The same object again; the type may be named, in any case.
    EXPECT_EQ(ds->datastoreByServerName("TABRA", "MEMBERA"), a);
    // The second request must return the kept member without registering its mappings once more.
    EXPECT_EQ(registered(a).size(), 1u);
    tqDatastore* b = ds->datastoreByServerName("", "MEMBERB");
    EXPECT_NE(b, a);
    EXPECT_EQ(registered(b), (std::vector<std::string>{"JOURNAL;MEMBERB;ARTICLES"}));

    // Disconnect lets the members go; a later connect makes new ones.
    ds->disconnect();
    ds->connect(fedtest::DATA_SOURCE, fedtest::USER, fedtest::PASSWORD, "");
    // The pointers a and b are dead after the disconnect, so the new member is judged by its
    // state. Comparing addresses would prove nothing, as a new object may get an old address.
    EXPECT_EQ(ds->datastoreByServerName("", "MEMBERA")->isConnected(), 1);
}

TEST_F(MemberDatastoreTest, TheMappedAccountIsUsedWhileMappingIsOn) {
    // FAUSERMAP holds the password encrypted, so the test encrypts it the same way before it
    // writes the row directly.
    PEnDeCrypt cipher;
    char plain[] = "read-a";
    std::string stored;
    // The encrypted text goes into an SQL literal and may contain a quote, which has to be doubled
    // there: ab'c becomes ab''c.
    for (char c : std::string(static_cast<char*>(cipher.encrypt(plain)))) stored += c == '\'' ? "''" : std::string(1, c);
    // Mappings are kept under the upper-cased federated user name.
    std::string user = static_cast<char*>(ds->userName());
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // a plain char can have.
    for (char& c : user) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // The row names the server by its id, 1 for MEMBERA. The value 1 in FAOPTIONS switches mapping
    // on and 2 switches it off.
    runStatements(fedtest::DATA_SOURCE, fedtest::USER, fedtest::PASSWORD,
                  {"INSERT INTO FAUSERMAP VALUES ('" + user + "', 1, 'reader', '" + stored + "')",
                   "INSERT INTO FAOPTIONS VALUES (1)"});
    catalogue()->commit();
    tqDatastore* a = ds->datastoreByServerName("", "MEMBERA");
    // The federation was connected as another user, so the account shown here can only come from
    // the mapping row.
    EXPECT_STREQ(a->userName(), "reader");
    // Mapping off: the federated user's own account.
    runStatements(fedtest::DATA_SOURCE, fedtest::USER, fedtest::PASSWORD, {"UPDATE FAOPTIONS SET CONTROL = 2"});
    catalogue()->commit();
    EXPECT_STREQ(ds->datastoreByServerName("", "MEMBERB")->userName(), fedtest::USER);
}

TEST_F(MemberDatastoreTest, AMappingChangedThroughTheUserManagementRoutesTheNextMemberLogon) {
    runStatements(fedtest::DATA_SOURCE, fedtest::USER, fedtest::PASSWORD, {"INSERT INTO FAOPTIONS VALUES (1)"});
    catalogue()->commit();
    auto* um = static_cast<TQUserMgmtFed*>(ds->datastoreDef()->datastoreAdmin()->userManagement());
    TQUserMapDataFed own;
    // The first mapping leads to the user's own account, which both members accept; the update
    // below then changes account and password together.
    own.setFedUserName(fedtest::USER);
    own.setMapServerName("MEMBERA");
    own.setMapUserName(fedtest::USER);
    own.setMapPassword(fedtest::PASSWORD);
    um->addMapUser(own);   // one's own: no administrator needed
    // The first member logon reads the user's mappings, MEMBERA's among them.
    EXPECT_STREQ(ds->datastoreByServerName("", "MEMBERB")->userName(), fedtest::USER);
    TQUserMapDataFed changed;
    changed.setFedUserName(fedtest::USER);
    changed.setMapServerName("MEMBERA");
    changed.setMapUserName("reader");
    changed.setMapPassword("read-a");
    // The change goes through the user management and not through plain SQL, since it is this path
    // that has to make the next logon read the mappings again.
    um->updateMapUser(changed);
    // The next member logon reads them again and takes the new account.
    EXPECT_STREQ(ds->datastoreByServerName("", "MEMBERA")->userName(), "reader");
}

TEST_F(MemberDatastoreTest, UnknownServersTypesAndClassesAreRefused) {
    Raised unknown([&] { ds->datastoreByServerName("", "NOSUCH"); });
    EXPECT_EQ(unknown.id, 2434u);
    // Searching backwards from position 0 tests for a prefix, so whatever the exception appends
    // after the message does not matter.
    EXPECT_EQ(unknown.text.rfind("PAV2434A: Server type unknown, server name :NOSUCH", 0), 0u) << unknown.text;
    // A caller's type other than the catalogued one never picks a library.
    for (const char* type : {"KYT", "../x", "TA BRA"})
        EXPECT_EQ(Raised([&] { ds->datastoreByServerName(type, "MEMBERA"); }).id, 2434u) << type;

    // The same unknown name raises 2406 here and 2434 in datastoreByServerName, so the number
    // tells which way the request came.
    Raised request([&] { ds->requestConnection("NOSUCH", "u", "p", ""); });
    EXPECT_EQ(request.id, 2406u);
    EXPECT_EQ(request.text.rfind("PAV2406A: Server name does not existTQDatastoreFed::requestConnection ()", 0), 0u)
        << request.text;

    Raised noClass([&] { ds->datastoreByServerName("", "NOCLASS"); });
    EXPECT_EQ(noClass.id, 341u);
    // The name in the message is "TQDatastore" followed by the type exactly as catalogued, hence
    // the lower-case "tabra".
    EXPECT_EQ(noClass.text.rfind("PAV0341A: Function not available :TQDatastoretabra", 0), 0u) << noClass.text;

    // A member whose logon fails is not kept, and the federation goes on.
    EXPECT_NE(Raised([&] { ds->requestConnection("MEMBERA", "reader", "wrong", ""); }).id, 0u);
    // A member's failed logon must not cost the federation its own connection.
    EXPECT_EQ(ds->isConnected(), 1);
    // The same request with the right password succeeds, which it could not do if the failed
    // member had been kept. The member then stays in the pool under "reader", although no user
    // mapping names that account.
    ds->requestConnection("MEMBERA", "reader", "read-a", "");
    EXPECT_STREQ(ds->datastoreByServerName("", "MEMBERA")->userName(), "reader");
}

// The library server's users: FEDADM an administrator, READER with a
// password the server holds.
std::shared_ptr<lsdouble::AccessCatalogue> libraryServerUsers(long adminPrivilege = 800, long adminSet = 6) {
    // Builds the library server's users for the tests that ask about rights. adminPrivilege is the
    // privilege code in FEDADM's set and adminSet the id of that set, which must differ from 7,
    // the id of the plain set that READER belongs to.
    lsdouble::AccessCatalogue c;
    c.domains = {{1, "PublicDomain", ""}, {2, "DefaultDomain", ""}};
    c.privileges = {{40, "P40", ""}, {800, "P800", ""}, {904, "P904", ""}, {909, "P909", ""}};
    c.sets = {{adminSet, "AdminSet", "", {adminPrivilege}, {2}}, {7, "PlainSet", "", {40}, {2}}};
    lsdouble::DoubleUser self, reader;
    self.id = "FEDADM";
    self.privilegeSet = adminSet;
    reader.id = "READER";
    reader.privilegeSet = 7;
    reader.passwordMarker = "held";
    c.users = {self, reader};
    // The returned pointer shares the catalogue with the double, so a test can look at what calls
    // have changed in it, such as the last password set.
    return lsdouble::addAccessControl(c);
}

TEST_F(MemberDatastoreTest, ChangePasswordProvesTheOldOneOnAFreshConnection) {
    auto server = libraryServerUsers();
    // A pooled member connected under another account does not vouch for it.
    ds->datastoreByServerName("", "MEMBERA");
    Raised([&] { ds->changePassword("MEMBERA", "reader", "wrong", "new"); });
    // An empty lastPassword shows that the change stopped before it reached the library server.
    // The number of the error is left open.
    EXPECT_TRUE(server->lastPassword.empty());
    // The right one is proved, and the user management changes the password
    // (another user's: the administrator's right).
    const Raised proved([&] { ds->changePassword("MEMBERA", "reader", "read-a", "new-read"); });
    EXPECT_EQ(proved.id, 0u) << proved.text;
    EXPECT_EQ(server->lastPassword, "new-read");
    EXPECT_EQ(Raised([&] { ds->changePassword("NOSUCH", "reader", "x", "y"); }).id, 2406u);
}

TEST_F(MemberDatastoreTest, ExcludedServersByKey) {
    ds->excludeServer("MEMBERA", "q1");
    // Excluding the same server twice under one key keeps one entry, as the count of 1 below
    // shows.
    ds->excludeServer("MEMBERA", "q1");
    long count = 0;
    std::unique_ptr<TQString[]> names(ds->listExcludedServers("q1", count));
    EXPECT_EQ(count, 1);
    EXPECT_EQ(ds->isServerExcluded("MEMBERA", "q1"), 1);
    // Exclusions belong to their key: the one under q1 is not seen under q2.
    EXPECT_EQ(ds->isServerExcluded("MEMBERA", "q2"), 0);
    ds->clearExcludedServers("q1");
    EXPECT_EQ(ds->isServerExcluded("MEMBERA", "q1"), 0);
    // A key that was not used gives null and also resets the count, which still held 1 from the
    // listing above.
    EXPECT_EQ(ds->listExcludedServers("never", count), nullptr);
    EXPECT_EQ(count, 0);
}

TEST_F(MemberDatastoreTest, CataloguedServers) {
    auto* admin = static_cast<TQDatastoreAdminFed*>(ds->datastoreDef()->datastoreAdmin());
    long count = 0;
    std::unique_ptr<TQString[]> names(admin->listServerNames(count));
    // The three are MEMBERA, MEMBERB and NOCLASS. A fourth server in SetUp changes this number and
    // the id expected for MEMBERC further down.
    ASSERT_EQ(count, 3);
    EXPECT_STREQ(names[0], "MEMBERA");
    std::unique_ptr<TQServerMapDefFed> b(admin->getServer("MEMBERB"));
    ASSERT_NE(b, nullptr);
    EXPECT_STREQ(b->getServerType(), "TABRA");
    EXPECT_STREQ(b->getDescription(), "Search member");
    EXPECT_STREQ(b->getNewServerName(), "MEMBERB");
    std::unique_ptr<TQString[]> assoc(admin->listAssocSearchServers("MEMBERA", count));
    ASSERT_EQ(count, 1);
    EXPECT_STREQ(assoc[0], "MEMBERB");
    // An unknown name gives null here, where datastoreByServerName raises an error.
    EXPECT_EQ(admin->getServer("NOSUCH"), nullptr);
    std::unique_ptr<TQServerMapDefFed> a(admin->getServer("MEMBERA"));
    // The definition answers the same question as the administration object above, through the
    // datastore it came from.
    std::unique_ptr<TQString[]> services(a->listSearchServices(count));
    ASSERT_EQ(count, 1);
    EXPECT_STREQ(services[0], "MEMBERB");
    std::unique_ptr<TQString[]> natives(a->listNativeEntityNames("JOURNAL", count));
    ASSERT_EQ(count, 1);
    EXPECT_STREQ(natives[0], "JOURNALS");
    a->setDescription("O'Brien");
    a->setRefreshTime("'never'");
    // The conversion doubles the quotes in the description, O'Brien to O''Brien, and leaves the
    // refresh time alone. It changes the object itself, so this definition is not written to the
    // catalogue afterwards.
    a->convertSQL();
    EXPECT_STREQ(a->getDescription(), "O''Brien");
    EXPECT_STREQ(a->getRefreshTime(), "'never'");

    // The servers an entity is mapped to, as definitions.
    std::unique_ptr<TQEntityDefFed> journal(
        static_cast<TQEntityDefFed*>(ds->datastoreDef()->getEntity("JOURNAL")));
    std::unique_ptr<tqCollection> sources(journal->listDataSources());
    EXPECT_EQ(sources->cardinality(), 2u);
    // The definitions belong to the caller: the loop frees each of them, and the collection is
    // then freed on its own.
    std::unique_ptr<tqIterator> it(sources->createIterator());
    while (it->more()) delete static_cast<tqServerDef*>(it->next()->value());

    TQServerMapDefFed c(ds.get());
    c.setName("MEMBERC");
    c.setServerType("TABRA");
    c.setDescription("O'Brien's member");
    // The refused definition is used again after the new logon. That works because it points to
    // the datastore, which stays the same object, and because the refusal left its fields as they
    // were.
    EXPECT_EQ(Raised([&] { c.add(); }).id, 2402u);
    becomeAdministrator();
    // The administration object is fetched again, since the reconnect in becomeAdministrator may
    // have replaced the earlier one.
    admin = static_cast<TQDatastoreAdminFed*>(ds->datastoreDef()->datastoreAdmin());
    c.add();
    TQServerMapDefFed read(ds.get());
    read.setName("MEMBERC");
    // The name is all that retrieve needs; it fills in the rest, including the id that del and
    // later updates work with.
    read.retrieve();
    // The ids 1 to 3 were taken, so the new server gets 4.
    EXPECT_EQ(read.getServerId(), 4);
    EXPECT_STREQ(read.getDescription(), "O'Brien's member");
    read.del();
    EXPECT_EQ(admin->getServer("MEMBERC"), nullptr);
    TQServerMapDefFed unknownType(ds.get());
    unknownType.setName("MEMBERD");
    unknownType.setServerType("NOPE");
    EXPECT_EQ(Raised([&] { unknownType.add(); }).id, 2434u);
    TQServerMapDefFed detached;
    // A definition made without a datastore is refused with 458 for reading and for associating
    // alike.
    EXPECT_EQ(Raised([&] { detached.retrieve(); }).id, 458u);
    EXPECT_EQ(Raised([&] { detached.setSearchServices("MEMBERA", *a); }).id, 458u);
}

TEST_F(MemberDatastoreTest, SearchServicesAreAssociatedByServerName) {
    // The named server gains the argument server as a search server; the
    // definition it is called on only lends its datastore.
    becomeAdministrator();
    TQServerMapDefFed anyDef(ds.get());
    TQServerMapDefFed search(ds.get());
    search.setName("NOCLASS");
    // The order of the arguments decides the direction: MEMBERB is the server that gains, NOCLASS
    // the search server it gains.
    anyDef.setSearchServices("MEMBERB", search);
    long count = 0;
    std::unique_ptr<TQServerMapDefFed> b(
        static_cast<TQDatastoreAdminFed*>(ds->datastoreDef()->datastoreAdmin())->getServer("MEMBERB"));
    std::unique_ptr<TQString[]> services(b->listSearchServices(count));
    ASSERT_EQ(count, 1);
    EXPECT_STREQ(services[0], "NOCLASS");
    // MEMBERA's own association stays as it was.
    TQServerMapDefFed a(ds.get());
    // Setting the name is enough for listSearchServices; the definition does not have to be
    // retrieved first.
    a.setName("MEMBERA");
    std::unique_ptr<TQString[]> servicesA(a.listSearchServices(count));
    ASSERT_EQ(count, 1);
    EXPECT_STREQ(servicesA[0], "MEMBERB");

    // Names the catalogue lacks record nothing.
    TQServerMapDefFed ghost(ds.get());
    ghost.setName("GHOST");
    const Raised unknownSearch([&] { anyDef.setSearchServices("MEMBERA", ghost); });
    // Both ends are checked against the catalogue, the search server here and the backend server
    // below; a null name is refused earlier, with 303.
    EXPECT_EQ(unknownSearch.id, 2434u);
    EXPECT_NE(unknownSearch.text.find("GHOST"), std::string::npos);
    EXPECT_EQ(Raised([&] { anyDef.setSearchServices("GHOST", search); }).id, 2434u);
    EXPECT_EQ(Raised([&] { anyDef.setSearchServices(nullptr, search); }).id, 303u);
    // MEMBERA still has its single association, so the refused calls wrote nothing for it.
    servicesA.reset(a.listSearchServices(count));
    EXPECT_EQ(count, 1);
}

}  // namespace

namespace {

// A mapping the test registers on the federated datastore itself.
tqSchemaMapping* loneMapping(tqDatastore* ds, const char* entity) {
    // Sets nothing but the mapped entity name, because the test tells its mappings apart by their
    // addresses.
    auto* m = new TQSchemaMappingFed(ds);
    m->setMappedEntityName(entity);
    return m;
}

TEST_F(MemberDatastoreTest, FacadeOperations) {
    // The federation offers no transaction of its own: commit and rollback are both refused with
    // 341, and the connection survives the refusals.
    Raised commit([&] { ds->commit(); });
    EXPECT_EQ(commit.id, 341u);
    EXPECT_NE(commit.text.find("TQDatastoreFed::commit()"), std::string::npos) << commit.text;
    EXPECT_EQ(Raised([&] { ds->rollback(); }).id, 341u);
    EXPECT_EQ(ds->isConnected(), 1);

    // A fresh datastore has made no catalogue handle yet.
    TQDatastoreFed fresh;
    // Asking for the handle by name does not make it; the call to connection below does, and from
    // then on the name finds that same handle.
    EXPECT_EQ(fresh.handle("DSTABRA"), nullptr);
    TQHandle* made = fresh.connection();
    EXPECT_EQ(fresh.handle("DSTABRA"), made);
    // Handle names are matched with their letter case, so the lower-case form finds nothing.
    EXPECT_EQ(ds->handle("dsfed"), nullptr);
    EXPECT_EQ(ds->handle(""), nullptr);

    // Mappings only as "SCHEMA" pairs.
    tqSchemaMapping* first = loneMapping(ds.get(), "ONE");
    TQNVPair wrong("MAP", TQAny(static_cast<void*>(first)));
    // The refused mapping is registered further down, so a refusal must leave the caller's object
    // alive and unchanged.
    Raised notSchema([&] { ds->registerMapping(&wrong); });
    EXPECT_EQ(notSchema.id, 303u);
    EXPECT_NE(notSchema.text.find(" != SCHEMA "), std::string::npos);
    TQNVPair empty("SCHEMA", TQAny(static_cast<void*>(nullptr)));
    EXPECT_EQ(Raised([&] { ds->registerMapping(&empty); }).id, 303u);
    TQNVPair one("SCHEMA", TQAny(static_cast<void*>(first)));
    EXPECT_STREQ(ds->registerMapping(&one), "SCHEMA");
    tqSchemaMapping* second = loneMapping(ds.get(), "TWO");
    TQNVPair two("SCHEMA", TQAny(static_cast<void*>(second)));
    // Mappings of the same name are stacked and not replaced: both count, getMapping gives the
    // newest, and one unregistering takes that away and brings the first back.
    ds->registerMapping(&two);
    long count = 0;
    std::unique_ptr<TQString[]> names(ds->listMappingNames(count));
    EXPECT_EQ(count, 2);
    EXPECT_EQ(ds->getMapping("SCHEMA"), second);
    ds->unRegisterMapping("SCHEMA");
    EXPECT_EQ(ds->getMapping("SCHEMA"), first);

    // One extension object, kept.
    tqExtension* ext = ds->getExtension("DATASTORE_EXTENSION");
    ASSERT_NE(ext, nullptr);
    EXPECT_EQ(ds->getExtension("DATASTORE_EXTENSION"), ext);
    // An unknown extension name gives null and no error.
    EXPECT_EQ(ds->getExtension("OTHER"), nullptr);
    std::unique_ptr<TQString[]> extNames(ds->listExtensionNames(count));
    EXPECT_EQ(count, 1);
    auto* fedExt = static_cast<TQDatastoreExtFed*>(ext);
    EXPECT_EQ(fedExt->isSupported("changePassword"), 0);
    std::unique_ptr<TQString[]> functions(fedExt->listFunctions(count));
    EXPECT_EQ(count, 1);
    EXPECT_STREQ(functions[0], "changePassword");
    // The user management proves the old password first: a library server
    // refusing it leaves 2407.
    tabracli::Procedures::add("KYTLOGON", [](tabracli::ProcedureCall& call) {
        // The loop has to come before parameter 1 is set to 7172; the other way round it would
        // overwrite the refusal with 0.
        for (int i = 1; i <= 4; ++i) call.param(i).setInteger(0);
        call.param(1).setInteger(7172);
    });
    EXPECT_EQ(Raised([&] { fedExt->changePassword(fedtest::USER, "old", "new"); }).id, 2407u);
    EXPECT_EQ(Raised([&] { fedExt->checkIn(nullptr); }).id, 341u);
    TQDatastoreExtFed detached;
    EXPECT_EQ(Raised([&] { detached.changePassword("u", "old", "new"); }).id, 458u);
    TQDatastoreTabra other;
    // The extension accepts the federated kind of datastore alone. A refused one is not stored, so
    // the pointer is still null afterwards.
    EXPECT_EQ(Raised([&] { detached.setDatastore(&other); }).id, 342u);
    EXPECT_EQ(detached.getDatastore(), nullptr);
}

TEST_F(MemberDatastoreTest, DataObjectsAreMadeByTheMemberOfTheNamedServer) {
    // The whole text reaches the member, which holds no such mapping.
    Raised whole([&] { delete ds->createDDO("a;MEMBERA;b;c", 0); });
    EXPECT_EQ(whole.id, 476u);
    EXPECT_NE(whole.text.find("a;MEMBERA;b;c"), std::string::npos) << whole.text;
    // At least three parts are needed, and the first three must not be empty. The four texts lack
    // the server, the third part altogether, the first part, and the content of the third part.
    for (const char* bad : {"a;;b", "a;MEMBERA", ";MEMBERA;b", "a;MEMBERA;"})
        EXPECT_EQ(Raised([&] { delete ds->createDDO(bad, 0); }).id, 400u) << bad;
    EXPECT_EQ(Raised([&] { delete ds->createDDO("", 0); }).id, 389u);
    // The text is well formed, so the lookup of the server is reached and fails with its own
    // number.
    EXPECT_EQ(Raised([&] { delete ds->createDDO("a;NOSUCH;b", 0); }).id, 2434u);
}

}  // namespace

namespace {

// Query workers ask for members while the application thread does: the
// pool hands every thread the one connected member of each server.
class MemberThreadsTest : public MemberDatastoreTest {};

TEST_F(MemberThreadsTest, ThreadsShareOneMemberPerServer) {
    constexpr int THREADS = 4;
    // The vector gets its full size before the threads start and is not resized. Each thread
    // writes just its own two slots, t*2 and t*2+1, so thread 1 writes 2 and 3, and no lock is
    // needed.
    std::vector<tqDatastore*> got(THREADS * 2, nullptr);
    std::vector<std::thread> threads;
    // The counter is captured by value, because the loop goes on changing it while the thread
    // runs; the rest is captured by reference and outlives the threads, which are joined below.
    for (int t = 0; t < THREADS; ++t)
        threads.emplace_back([&, t] {
            // Threads 0 and 2 ask for MEMBERA first, 1 and 3 for MEMBERB. First requests for both
            // servers can thus meet, and the two orders cross.
            got[t * 2] = ds->datastoreByServerName("", t % 2 == 0 ? "MEMBERA" : "MEMBERB");
            ds->excludeServer("MEMBERA", "shared");
            got[t * 2 + 1] = ds->datastoreByServerName("", t % 2 == 0 ? "MEMBERB" : "MEMBERA");
        });
    // The results may be read only after all the threads have been joined.
    for (std::thread& t : threads) t.join();
    tqDatastore* a = ds->datastoreByServerName("", "MEMBERA");
    tqDatastore* b = ds->datastoreByServerName("", "MEMBERB");
    for (int t = 0; t < THREADS; ++t) {
        EXPECT_EQ(got[t * 2], t % 2 == 0 ? a : b);
        EXPECT_EQ(got[t * 2 + 1], t % 2 == 0 ? b : a);
    }
    long count = 0;
    std::unique_ptr<TQString[]> names(ds->listExcludedServers("shared", count));
    // Four threads excluded the same server under one key, which still makes one entry.
    EXPECT_EQ(count, 1);
}

}  // namespace

namespace {

TEST_F(MemberDatastoreTest, LoadingMappingsAtConnectReadsEveryServer) {
    ds->disconnect();
    // The cache's server read fails: only a connect that loads the cache
    // meets it.
    tabracli::Faults::failOnce("EXECUTE SELECT s.servername, s.serverid", "58004", -1042, "injected failure");
    ds->connect(fedtest::DATA_SOURCE, fedtest::USER, fedtest::PASSWORD, "");
    // The injected fault is still waiting, so this connect did not run the statement it is set on.
    EXPECT_EQ(tabracli::Faults::pending(), 1u);
    ds->disconnect();
    // The same fault is now met, and connect reports it instead of going on with an incomplete
    // cache.
    EXPECT_EQ(Raised([&] { ds->connect(fedtest::DATA_SOURCE, fedtest::USER, fedtest::PASSWORD, "LOADSM=TRUE"); }).id,
              394u);
    EXPECT_EQ(tabracli::Faults::pending(), 0u);
    // The test accepts either state after the failed connect, and disconnects if needed so that
    // the next one starts from a disconnected datastore.
    if (ds->isConnected() == 1) ds->disconnect();
    ds->connect(fedtest::DATA_SOURCE, fedtest::USER, fedtest::PASSWORD, "LOADSM=TRUE");
    // The members still get their mappings.
    EXPECT_EQ(registered(ds->datastoreByServerName("", "MEMBERB")),
              (std::vector<std::string>{"JOURNAL;MEMBERB;ARTICLES"}));
}

}  // namespace

namespace {

// A parametric query on JOURNAL in federated names, as the query side
// hands it to one member.
std::vector<std::string> titles(tqDatastore* member, const char* mappingName, const char* notTitle) {
    // The query is built from the inside out: the sub-query goes into a leaf expression and the
    // leaf into the query. The translation flag and the mapping name let the member turn JOURNAL
    // and TITLE into its own table and column.
    auto* sub = new TQQSubExpr;
    sub->setEntityName("JOURNAL");
    sub->setMappingName(mappingName);
    sub->setTranslation(1);
    std::vector<TQString> display{"TITLE"};
    sub->setDisplayList(display.data(), 1);
    // The title is used as an SQL literal, so callers pass it with its quotes, as in "'none'".
    sub->setQueryTerm(new TQQTerm("TITLE", 2, notTitle));   // TITLE <> notTitle
    auto* leaf = new TQQExpr;
    leaf->setQLType(3);
    leaf->addSubQuery(sub);
    TQCQExpr query(leaf);
    query.setQLType(3);
    // The cursor is declared after the query and is therefore destroyed before it.
    std::unique_ptr<tqResultSetCursor> cursor;
    // A failure is reported with its text and does not end the function: the cursor stays null,
    // the loop is skipped, and the caller sees an empty list.
    Raised failed([&] { cursor.reset(member->execute(&query)); });
    EXPECT_EQ(failed.id, 0u) << failed.text;
    std::vector<std::string> out;
    while (cursor != nullptr && cursor->isValid() != 0) {
        std::unique_ptr<TQDDO> row(cursor->fetchNext());
        if (row == nullptr) break;
        // Data items count from 1, and the display list asks for a single column, so item 1 is the
        // title.
        out.push_back(static_cast<char*>(anyToString(row->getData(1))));
    }
    return out;
}

TEST_F(MemberDatastoreTest, AFederatedQueryRunsOnEachMemberThroughItsMappings) {
    // The one row, "Annals", differs from 'none' and comes back. MEMBERA reads it from
    // JOURNALS.JTITLE, while the same query on MEMBERB reads ARTICLES.ATITLE.
    EXPECT_EQ(titles(ds->datastoreByServerName("", "MEMBERA"), "JOURNAL;MEMBERA;JOURNALS", "'none'"),
              (std::vector<std::string>{"Annals"}));
    EXPECT_EQ(titles(ds->datastoreByServerName("", "MEMBERB"), "JOURNAL;MEMBERB;ARTICLES", "'none'"),
              (std::vector<std::string>{"Notes"}));
    // A data object of the federated entity, through the mapping.
    std::unique_ptr<TQDDO> ddo(ds->createDDO("JOURNAL;MEMBERA;JOURNALS", 0));
    ASSERT_NE(ddo, nullptr);
    // The item is found under the federated name TITLE, although the column of the member is
    // called JTITLE.
    EXPECT_GT(ddo->dataId("TITLE"), 0);
}

}  // namespace

namespace {

// Servers FAKE1 and FAKE2 of type FAKE, whose plug-in records its calls.
class FakeMemberTest : public MemberDatastoreTest {
protected:
    // Extends the base catalogue and so runs after the base SetUp, whose word 20 the new type
    // shares. The recorder is emptied first because its state is global to the plug-in. FAKE1
    // alone gets a mapping.
    void SetUp() override {
        MemberDatastoreTest::SetUp();
        fakemember::reset();
        fedtest::addServerType(4, "FAKE", 20);
        // Word ids above those the mapping writers have taken.
        fedtest::addWord(7, 901, "Fake one");
        fedtest::addWord(7, 902, "Fake two");
        fedtest::addServer(4, "FAKE1", 4, "", 901);
        fedtest::addServer(5, "FAKE2", 4, "", 902);
        mapping("JOURNAL", "FAKE1", "FJOURNALS", {{"TITLE", "FTITLE"}});
        catalogue()->commit();
    }
    // The recorder is emptied after the base teardown, so neither calls made during it nor a
    // scripted refusal can reach the next test.
    void TearDown() override {
        MemberDatastoreTest::TearDown();
        fakemember::reset();
    }
};

TEST_F(FakeMemberTest, MembersRecordConnectsMappingsAndObjects) {
    tqDatastore* fake = nullptr;
    // Wrapping the request lets the assertion below print the text of the error, not just the fact
    // that one was thrown.
    Raised made([&] { fake = ds->datastoreByServerName("", "FAKE1"); });
    ASSERT_EQ(made.id, 0u) << made.text;
    EXPECT_EQ(fakemember::state().connects, (std::vector<std::string>{"FAKE1/" + std::string(fedtest::USER)}));
    EXPECT_EQ(fakemember::state().mappings, (std::vector<std::string>{"JOURNAL;FAKE1;FJOURNALS"}));
    EXPECT_EQ(ds->datastoreByServerName("FAKE", "FAKE1"), fake);
    // Naming the type returned the kept member, so there is still one connect on record.
    EXPECT_EQ(fakemember::state().connects.size(), 1u);

    std::unique_ptr<TQDDO> ddo(ds->createDDO("a;FAKE1;b;c", 0));
    // The object is made by the member already connected, which receives all four parts of the
    // name.
    EXPECT_EQ(fakemember::state().objectTypes, (std::vector<std::string>{"a;FAKE1;b;c"}));
}

TEST_F(FakeMemberTest, ScriptedRefusals) {
    // The plug-in loads but makes no object, which ends in the same 341 as a type without a class.
    // The switch is turned back below, or the refused logon could not be reached.
    fakemember::answerNull(true);
    Raised noObject([&] { ds->datastoreByServerName("", "FAKE2"); });
    EXPECT_EQ(noObject.id, 341u);
    EXPECT_EQ(noObject.text.rfind("PAV0341A: Function not available :TQDatastoreFAKE", 0), 0u) << noObject.text;
    fakemember::answerNull(false);

    // A refused logon keeps nothing and leaves no query marked running.
    TQAny on(1L);
    // Option 71 switches the cache on, so that the check for an active query further down has
    // something to show.
    ds->setOption(71, on);
    fakemember::failLogon("FAKE2");
    EXPECT_NE(Raised([&] { ds->datastoreByServerName("", "FAKE2"); }).id, 0u);
    EXPECT_EQ(ds->_isQueryCacheActive(), 0);
    // Neither attempt on FAKE2 got as far as a recorded connect: the first had no object, the
    // second no logon.
    EXPECT_TRUE(fakemember::state().connects.empty());
    EXPECT_EQ(ds->isConnected(), 1);
}

}  // namespace

namespace {

TEST_F(MemberDatastoreTest, WithoutTheCacheMappingsAreReadOneByOne) {
    TQAny off(0L);
    // The option is set before the first member is requested, so that MEMBERB's mappings are read
    // without the cache from the start.
    ds->setOption(71, off);
    tqDatastore* b = ds->datastoreByServerName("", "MEMBERB");
    EXPECT_EQ(registered(b), (std::vector<std::string>{"JOURNAL;MEMBERB;ARTICLES"}));
    tqSchemaMapping* m = b->getMapping("JOURNAL;MEMBERB;ARTICLES");
    ASSERT_NE(m, nullptr);
    ASSERT_NE(m->getAttrMappingByMappedName("TITLE"), nullptr);
    EXPECT_STREQ(m->getAttrMappingByMappedName("TITLE")->getMapToAttrName(1), "ATITLE");
    // No cache object exists even after the mappings were used, which shows that they came
    // straight from the catalogue.
    EXPECT_EQ(static_cast<TQDatastoreDefFed*>(ds->datastoreDef())->_getFedCache(), nullptr);
}

}  // namespace

namespace {

// The logon's privilege codes decide the administrator test.
void logonWithPrivilege(long code) {
    // The code is captured by value because the procedure runs later, at the next connect, when
    // this function has long returned.
    tabracli::Procedures::add("KYTLOGON", [code](tabracli::ProcedureCall& call) {
        for (int i = 1; i <= 4; ++i) call.param(i).setInteger(0);
        call.param(8).setBytes("TOKEN-M2");
        // Sets the parameter to the value that came in, so the caller gets its own text back.
        call.param(11).setBytes(call.param(11).bytes());
        call.param(15).setBytes("Admin Tester");
        tabracli::ResultRows privileges;
        privileges.columns = {{"CODE", SQL_INTEGER, 10, 0, SQL_NO_NULLS}};
        privileges.rows.push_back({tabracli::ResultValue::ofInteger(code)});
        call.addResultSet(privileges);
    });
}

// The user's privilege set on the library server decides, not the logon's
// privileges; after each new logon the user and access-control
// implementations reach the server through the new session.
TEST_F(MemberDatastoreTest, AdministratorsByPrivilegeSetNotByLogon) {
    struct Case { long logon; long set; int admin; };
    // The second number is a privilege code put into FEDADM's set, not the id of a set. 800 from
    // the logon with 40 in the set gives no administrator; 40 from the logon with 800 or 904 in
    // the set does; 909 in both places does not.
    for (const Case& c : {Case{800, 40, 0}, Case{40, 800, 1}, Case{40, 904, 1}, Case{909, 909, 0}}) {
        // Logon procedure and users are exchanged between disconnect and connect, because the
        // connect is what runs the logon.
        ds->disconnect();
        logonWithPrivilege(c.logon);
        auto server = libraryServerUsers(c.set);
        ds->connect(fedtest::DATA_SOURCE, fedtest::USER, fedtest::PASSWORD, "");
        // Sets read anew: the access control keeps what it read across logons.
        TQAny uncached(0L);
        ds->setOption(71, uncached);
        auto* um = static_cast<TQUserMgmtFed*>(ds->datastoreDef()->datastoreAdmin()->userManagement());
        EXPECT_EQ(um->isAdminUser(ds->userName()), c.admin) << c.logon << " " << c.set;
        // The server knows this user as READER. An unknown name raises 2404, as below, so the
        // answer 0 also shows that the lower-case name was found.
        EXPECT_EQ(um->isAdminUser("reader"), 0);
        // A user the server does not know fails in the lookup.
        EXPECT_EQ(Raised([&] { um->isAdminUser("someone else"); }).id, 2404u);
    }
}

}  // namespace

namespace {

TEST_F(MemberDatastoreTest, GroupsOfAUserFromTheLibraryServer) {
    std::string asked;
    // The procedure writes the name it receives into a local variable of the test, so the test can
    // see which user was really asked for.
    tabracli::Procedures::add("KYTLISTGRPFORUSER", [&asked](tabracli::ProcedureCall& call) {
        for (int i = 1; i <= 4; ++i) call.param(i).setInteger(0);
        asked = call.param(10).bytes();
        if (asked == "NOBODY") {
            // A code other than 0 ends the call without a result set, and the listing turns that
            // into 2604.
            call.param(1).setInteger(7015);
            return;
        }
        tabracli::ResultRows groups;
        groups.columns = {{"NAME", SQL_VARCHAR, 32, 0, SQL_NO_NULLS}};
        // The blanks at the end are there on purpose: the listing has to return "EDITORS" without
        // them.
        groups.rows.push_back({tabracli::ResultValue::ofText("EDITORS   ")});
        groups.rows.push_back({tabracli::ResultValue::ofText("READERS")});
        call.addResultSet(groups);
    });
    auto* um = static_cast<TQUserMgmtFed*>(ds->datastoreDef()->datastoreAdmin()->userManagement());
    long count = 0;
    std::unique_ptr<TQString[]> groups(um->listGroupNamesForUser("ALICE", count));
    EXPECT_EQ(asked, "ALICE");
    ASSERT_EQ(count, 2);
    EXPECT_STREQ(groups[0], "EDITORS");
    EXPECT_STREQ(groups[1], "READERS");
    EXPECT_EQ(Raised([&] { delete[] um->listGroupNamesForUser("NOBODY", count); }).id, 2604u);
    // The name of 33 characters is refused for its length with 303, where a server refusal would
    // have given 2604.
    EXPECT_EQ(Raised([&] { delete[] um->listGroupNamesForUser(std::string(33, 'U').c_str(), count); }).id, 303u);
}

}  // namespace

namespace {

TEST_F(MemberDatastoreTest, MembersHeldByAQueryComeBackToThePool) {
    tqDatastore* a = ds->datastoreByServerName("", "MEMBERA");
    // Taking the member and then holding it moves it from the pool to the list of query 7. The
    // server name still leads to it while it is held.
    ASSERT_EQ(TQDatastoreFedAccess::takeMember(*ds, "TABRA", "MEMBERA"), a);
    TQDatastoreFedAccess::holdMembers(*ds, "7", "TABRA", "MEMBERA", a);
    // While held, a request gets the query's member, and nothing new is made.
    EXPECT_EQ(ds->datastoreByServerName("", "MEMBERA"), a);
    // The key of the query is enough to give back what was held under it; the next request finds
    // the same object, not a new connection.
    TQDatastoreFedAccess::returnMembers(*ds, "7");
    EXPECT_EQ(ds->datastoreByServerName("", "MEMBERA"), a);
    // Held at disconnect: disconnected and freed with the rest.
    TQDatastoreFedAccess::holdMembers(*ds, "8", "TABRA", "MEMBERA",
                                      TQDatastoreFedAccess::takeMember(*ds, "TABRA", "MEMBERA"));
    // Query 8 has not returned its member, so the disconnect has to find it among the held ones as
    // well as in the pool.
    ds->disconnect();
}

}  // namespace
