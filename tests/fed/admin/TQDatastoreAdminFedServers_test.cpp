// Member servers of the federated catalogue through the administration
// object and the server management: quoted texts stored and read as
// themselves, duplicates, removal with the word and associations,
// associations both ways, servers of no catalogued type, administrators
// only; the catalogue questions of server types and words; the object's
// own refusals.
#include <gtest/gtest.h>

#include <memory>
#include <typeinfo>
#include <string>
#include <vector>

#include "AdminFixture.h"
#include "TQAny.h"
#include "TQACLMgmtFed.h"
#include "TQAdminDomainsMgmtFed.h"
#include "TQServerInventoryMgmtFed.h"
#include "TQServerMapDefFed.h"
#include "TQServerMgmtImpFed.h"
#include "TQWorkFlowMgmtFed.h"
#include "tqCollection.h"
#include "tqIterator.h"
#include "tqResultSetCursor.h"
#include "tqSysAdminImpFed.h"

namespace {

using admintest::Raised;
using fedtest::queryText;

// The names a listing returns through its count argument.
template <class F>
std::vector<std::string> texts(F listing) {
    // The count starts at 0 and bounds the loop, so a listing that answers null for an empty
    // result yields an empty vector without the array being touched.
    long count = 0;
    std::unique_ptr<TQString[]> owned(listing(count));
    std::vector<std::string> out;
    for (long i = 0; i < count; ++i) out.emplace_back(static_cast<const char*>(owned[i]));
    return out;
}

// The definitions of a listing, which it frees.
std::vector<std::unique_ptr<TQServerMapDefFed>> definitions(tqCollection* listed) {
    // The collection is freed on return while its elements live on in the result, so the elements
    // must belong to the caller and not to the collection. The iterator is declared after the
    // collection and is therefore destroyed before it.
    std::unique_ptr<tqCollection> owned(listed);
    std::vector<std::unique_ptr<TQServerMapDefFed>> out;
    std::unique_ptr<tqIterator> it(owned->createIterator());
    while (it->more() != 0) out.emplace_back(static_cast<TQServerMapDefFed*>(it->next()->value()));
    return out;
}

// Starts from a catalogue with two server types and their two words, which several tests count on:
// the highest word id is 2, and FANLSWORD holds two rows until a server is added.
class ServerTest : public admintest::AdminTest {
protected:
    void SetUp() override {
        AdminTest::SetUp();
        fedtest::addWord(8, 1, "Library server");
        fedtest::addServerType(1, "KYT", 1);
        fedtest::addWord(8, 2, "Long type");
        fedtest::addServerType(2, "LONGTYPE10", 2);
    }
    // Puts one text into all the text fields except name and type, so a single value with quotes
    // exercises every such column. Nothing is written to the catalogue until the caller adds the
    // definition.
    std::unique_ptr<TQServerMapDefFed> server(const char* name, const char* text) {
        auto s = std::make_unique<TQServerMapDefFed>(ds.get());
        s->setName(name);
        s->setServerType("KYT");
        s->setRemoteHost(text);
        s->setRemotePort(7);
        s->setJavaClass(text);
        s->setCppClass(text);
        s->setAXClass(text);
        s->setConnectString(text);
        s->setInitializationString(text);
        s->setRefreshTime(text);
        s->setDescription(text);
        return s;
    }
    // Counts the rows of FANLSWORD; compared before and after a call, it shows whether a
    // description word was left behind or removed.
    static long words() { return std::stol(queryText("SELECT COUNT(*) FROM FANLSWORD")); }
};

TEST_F(ServerTest, QuotedTextsRoundTrip) {
    // With the quote added below, the host is 201 characters long. The quote stands last, so a cut
    // value would lose it and fail the comparison.
    const std::string host(200, 'h');
    auto a = server("O'SRV", "it's 'quoted'");
    a->setRemoteHost((host + "'").c_str());
    admin->addServer(a.get());
    std::unique_ptr<TQServerMapDefFed> read(admin->getServer("O'SRV"));
    ASSERT_NE(read, nullptr);
    EXPECT_STREQ(read->getName(), "O'SRV");
    EXPECT_STREQ(read->getServerType(), "KYT");
    EXPECT_EQ(read->getIntServerType(), 1);
    EXPECT_STREQ(read->getRemoteHost(), (host + "'").c_str());  // whole, not cut at 131
    EXPECT_EQ(read->getRemotePort(), 7);
    // The remote host is missing from this list because it was given a value of its own above;
    // these seven fields still hold the helper's text.
    for (TQString t : {read->getJavaClass(), read->getCppClass(), read->getAXClass(), read->getConnectString(),
                       read->getInitializationString(), read->getRefreshTime(), read->getDescription()})
        EXPECT_STREQ(static_cast<const char*>(t), "it's 'quoted'");

    read->setDescription("");
    read->setRefreshTime("");
    read->setConnectString("new 'one'");
    admin->updateServer(read.get());
    // The update also changes the caller's object: the blank is visible here before the server is
    // read again.
    EXPECT_STREQ(read->getDescription(), " ");
    std::unique_ptr<TQServerMapDefFed> updated(admin->getServer("O'SRV"));
    EXPECT_STREQ(updated->getConnectString(), "new 'one'");
    EXPECT_STREQ(updated->getDescription(), " ");
    // O'SRV is the one row without a refresh time at this point; adding PLAIN below raises the
    // count to 2.
    EXPECT_EQ(queryText("SELECT COUNT(*) FROM FASERVERS WHERE REFRESH IS NULL"), "1");

    // An empty description is stored as one blank, an empty refresh time as
    // NULL.
    auto b = server("PLAIN", "");
    admin->addServer(b.get());
    std::unique_ptr<TQServerMapDefFed> plain(admin->getServer("PLAIN"));
    EXPECT_STREQ(plain->getDescription(), " ");
    EXPECT_EQ(queryText("SELECT COUNT(*) FROM FASERVERS WHERE REFRESH IS NULL"), "2");

    const auto listed = definitions(admin->listServers());
    ASSERT_EQ(listed.size(), 2u);
    // Insertion order and name order agree for these two servers, so the expectation holds under
    // either.
    EXPECT_STREQ(listed[0]->getName(), "O'SRV");
    EXPECT_STREQ(listed[1]->getName(), "PLAIN");
    // An overlong name is refused with 303, whereas an unknown name of ordinary length is answered
    // with null.
    EXPECT_EQ(Raised([&] { admin->getServer(std::string(255, 'n').c_str()); }).id, 303u);
}

TEST_F(ServerTest, DuplicatesAndFailuresLeaveNoWord) {
    auto a = server("SRVA", "a");
    admin->addServer(a.get());
    // Taken after the first add, so SRVA's own word is already in the number that the refused adds
    // must leave unchanged.
    const long before = words();
    auto again = server("SRVA", "other");
    // The name alone makes the duplicate: the second definition differs in its texts and is still
    // refused.
    const Raised duplicate([&] { admin->addServer(again.get()); });
    EXPECT_EQ(duplicate.id, 2427u);
    EXPECT_NE(duplicate.text.find("Server already exists in the system"), std::string::npos) << duplicate.text;
    EXPECT_EQ(words(), before);
    // A failed update leaves both rows as they were.
    a->setDescription("changed");
    // The changed description and the unknown type go into the same update. Reading back the
    // description "a" shows that the valid half of the change was not kept either.
    a->setServerType("NOPE");
    EXPECT_EQ(Raised([&] { admin->updateServer(a.get()); }).id, 2414u);
    std::unique_ptr<TQServerMapDefFed> kept(admin->getServer("SRVA"));
    EXPECT_STREQ(kept->getDescription(), "a");
    EXPECT_STREQ(kept->getServerType(), "KYT");
    TQServerMgmtImpFed mgmt(ds.get());
    EXPECT_EQ(definitions(mgmt.listServers()).size(), 1u);
    // A failure of another kind is not swallowed.
    auto unknownType = server("SRVB", "b");
    unknownType->setServerType("NOPE");
    // For an unknown type an add raises 2434, while the update above raises 2414; callers that
    // test the number must tell the two apart.
    EXPECT_EQ(Raised([&] { admin->addServer(unknownType.get()); }).id, 2434u);
    EXPECT_EQ(words(), before);
    EXPECT_EQ(admin->getServer("SRVB"), nullptr);
}

TEST_F(ServerTest, AssociationsBothWaysAndRemovalTakesThemAlong) {
    // The order of adding matters: A, B and S receive the ids 1, 2 and 3, so S holds the highest
    // id when it is removed below.
    for (const char* name : {"A", "B", "S"}) {
        auto s = server(name, name);
        admin->addServer(s.get());
    }
    // The first argument is the backend server, the second the search server that serves it.
    admin->assocSearchServer("A", "S");
    admin->assocSearchServer("B", "S");
    TQServerMgmtImpFed mgmt(ds.get());
    const auto searchOfA = definitions(mgmt.listAssocSearchServers("A"));
    ASSERT_EQ(searchOfA.size(), 1u);
    EXPECT_STREQ(searchOfA[0]->getName(), "S");
    EXPECT_EQ(texts([&](long& n) { return mgmt.listAssocBackendServerNames("S", n); }), (std::vector<std::string>{"A", "B"}));
    // This listing has one entry for each association, not for each server: A with S and B with S
    // give "S" twice.
    EXPECT_EQ(texts([&](long& n) { return mgmt.listAllAssocSearchServerNames(n); }), (std::vector<std::string>{"S", "S"}));
    EXPECT_EQ(texts([&](long& n) { return mgmt.listByType("KYT", n); }), (std::vector<std::string>{"A", "B", "S"}));
    EXPECT_EQ(texts([&](long& n) { return mgmt.listByType("NOPE", n); }), std::vector<std::string>{});

    // Takes away B's association and leaves A's, so the removal of S below still has one to take
    // along.
    mgmt.disassocSearchServer("B", "S");
    EXPECT_EQ(texts([&](long& n) { return mgmt.listAssocBackendServerNames("S", n); }), (std::vector<std::string>{"A"}));

    // The last server removed, the next one takes its id: it inherits
    // neither the word nor the associations.
    const long wordsBefore = words();
    mgmt.remove("S");
    EXPECT_EQ(words(), wordsBefore - 1);
    auto reborn = server("T", "t");
    mgmt.add(*reborn);
    // With S gone the highest id is 2, so T becomes 3, the id S had. An association row left over
    // for id 3 would now show T as a search server of A.
    EXPECT_EQ(reborn->getServerId(), 3);
    EXPECT_TRUE(definitions(mgmt.listAssocSearchServers("A")).empty());
    EXPECT_EQ(texts([&](long& n) { return mgmt.listAllAssocSearchServerNames(n); }), std::vector<std::string>{});
}

TEST_F(ServerTest, AServerOfNoCataloguedTypeStillReadsBack) {
    fedtest::addWord(7, 30, "Orphan");
    fedtest::addWord(7, 31, "Kein Typ");
    // The order of the two updates counts. Word 31 first becomes German, then word 30 is
    // renumbered to 31, which gives one id with a text in each language. Swapped, the language
    // update would match both rows.
    fedtest::runStatements(fedtest::DATA_SOURCE, fedtest::USER, fedtest::PASSWORD,
                           {"UPDATE FANLSWORD SET LANGUAGECODE = 'DEU' WHERE NLSID = 31",
                            "UPDATE FANLSWORD SET NLSID = 31 WHERE NLSID = 30"});
    // Type 0 matches neither of the catalogued types 1 and 2, so a read that insisted on a type
    // row would lose this server.
    fedtest::addServer(9, "ORPHAN", 0, "", 31);
    // The default language is state of the administration object and selects the description, so
    // it is set before each read.
    admin->setDefLanguage("DEU");
    std::unique_ptr<TQServerMapDefFed> read(admin->getServer("ORPHAN"));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->getIntServerType(), 0);
    EXPECT_STREQ(read->getServerType(), "");
    EXPECT_STREQ(read->getDescription(), "Kein Typ");
    admin->setDefLanguage("ENU");
    read.reset(admin->getServer("ORPHAN"));
    EXPECT_STREQ(read->getDescription(), "Orphan");
    EXPECT_EQ(definitions(admin->listServers()).size(), 1u);
}

TEST_F(ServerTest, CatalogueQuestionsOfTypesAndWords) {
    tqSysAdminImpFed* sys = admin->sysAdmin();
    ASSERT_NE(sys, nullptr);
    // The two overloads treat unknown input differently: a number without a type gives an empty
    // text, a name without a type raises 2414.
    EXPECT_STREQ(sys->convertServerType(1), "KYT");
    // A name of ten characters comes whole; an unknown number has none.
    EXPECT_STREQ(sys->convertServerType(2), "LONGTYPE10");
    EXPECT_STREQ(sys->convertServerType(99), "");
    EXPECT_EQ(sys->convertServerType("LONGTYPE10"), 2);
    EXPECT_EQ(Raised([&] { sys->convertServerType("NOPE"); }).id, 2414u);
    EXPECT_EQ(Raised([&] { sys->checkServerType("NOPE"); }).id, 2414u);
    sys->checkServerType("KYT");
    // The highest word id comes from the two words of SetUp; a word added there changes this
    // number.
    EXPECT_EQ(sys->getMaxNLSID(), 2);
    EXPECT_STREQ(sys->getNLSString(2, "ENU"), "Long type");
    // A quote in the language code must reach the query as data: no word is found, and no SQL
    // error is raised.
    EXPECT_STREQ(sys->getNLSString(2, "DE'U"), "");
    // A statement that produces no rows gives no cursor, so callers have to expect null.
    std::unique_ptr<tqResultSetCursor> none(sys->execSQL("DELETE FROM FALOG"));
    EXPECT_EQ(none, nullptr);
}

TEST_F(ServerTest, TheObjectsOwnAnswers) {
    EXPECT_STREQ(admin->getDefLanguage(), "ENU");
    EXPECT_EQ(admin->datastore(), ds.get());
    const Raised access([&] { admin->accessControl(); });
    EXPECT_EQ(access.id, 341u);
    EXPECT_NE(access.text.find("TQDatastoreAdminFed.accessControl"), std::string::npos) << access.text;
    EXPECT_EQ(Raised([&] { admin->isServiceAvailable(3); }).id, 341u);
    // The workflow and user managements are kept and handed out again, so callers must not delete
    // them; the inventory management below is made anew for each call and belongs to the caller.
    EXPECT_EQ(admin->workFlowManagement(), admin->workFlowManagement());
    EXPECT_EQ(admin->userManagement(), admin->userManagement());
    // The cast brings both pointers to the same base class before they are compared, since one
    // object can have different addresses under different bases.
    EXPECT_EQ(static_cast<tqAuthorizationMgmt*>(admin->aclManagement()), admin->authorizationMgmt());
    std::unique_ptr<TQServerInventoryMgmtFed> one(admin->inventoryManagement());
    std::unique_ptr<TQServerInventoryMgmtFed> two(admin->inventoryManagement());
    // Both objects are alive here, so different addresses prove two objects; had the first been
    // freed, the second could have reused its address.
    EXPECT_NE(one.get(), two.get());

    EXPECT_EQ(Raised([] { TQDatastoreAdminFed none(nullptr); }).id, 458u);
    TQDatastoreFed unconnected;
    EXPECT_EQ(Raised([&] { TQDatastoreAdminFed early(&unconnected); }).id, 310u);
}

TEST_F(ServerTest, TheDomainsManagementIsMadeOnceAndRetriedAfterAFailure) {
    tqAdminDomainsMgmt* domains = admin->adminDomainsMgmt();
    ASSERT_NE(dynamic_cast<TQAdminDomainsMgmtFed*>(domains), nullptr);
    EXPECT_EQ(admin->adminDomainsMgmt(), domains);
    EXPECT_EQ(domains->getDatastore(), ds.get());

    // Made on a datastore that is not connected, it fails as a plain
    // TQException, keeps nothing, and the next call tries again.
    TQDatastoreAdminFed other(ds.get());
    // The constructor itself refuses an unconnected datastore with 310, so the object is made on
    // the connected one and switched afterwards.
    TQDatastoreFed unconnected;
    other.setDatastore(&unconnected);
    unsigned long id = 0;
    try {
        other.adminDomainsMgmt();
    } catch (const TQException& e) {
        id = e.errorId();
        // typeid looks at the dynamic type, so an exception of a derived class would be caught
        // here and still fail the comparison.
        EXPECT_TRUE(typeid(e) == typeid(TQException)) << typeid(e).name();
    }
    EXPECT_EQ(id, 310u);
    other.setDatastore(ds.get());
    tqAdminDomainsMgmt* made = other.adminDomainsMgmt();
    ASSERT_NE(made, nullptr);
    // The kept management belongs to one administration object and is not shared between two of
    // them.
    EXPECT_NE(made, domains);
}

// The privileges the logon answered (800 here) do not decide: the privilege
// set the library server holds for the user does, as it stands at the call.
TEST_F(ServerTest, TheLibraryServersPrivilegeSetMakesTheAdministrator) {
    // With option 71 at 0 the privilege sets are read anew, so each case below sees the set
    // assigned just before it.
    TQAny off(0L);
    ds->setOption(71, off);
    users->privileges.push_back({905, "P905", ""});
    users->sets.push_back({8, "Plain", "", {40}, {1}});
    users->sets.push_back({9, "DomainAdmin", "", {40, 905}, {1}});
    struct Case { long set; unsigned long want; };
    // Set 8 holds 40 alone and is refused; set 9 adds 905 and is accepted. Set 8 comes a second
    // time, after an accepted one, to show that the earlier answer is not reused. A want of 0
    // means that nothing was raised.
    const Case cases[] = {{7, 0}, {8, 2402}, {9, 0}, {8, 2402}};
    for (const Case& c : cases) {
        users->users[0].privilegeSet = c.set;
        EXPECT_EQ(Raised([&] { admin->adminOnly(); }).id, c.want) << c.set;
        // For an administrator, removing a server that does not exist raises nothing, so the same
        // expected number fits both calls.
        EXPECT_EQ(Raised([&] { admin->removeServer("NOSUCH"); }).id, c.want) << c.set;
    }
    // A logon the library server does not know as a user fails there.
    users->users[0].id = "SOMEONE";
    EXPECT_EQ(Raised([&] { admin->adminOnly(); }).id, 2404u);
    EXPECT_EQ(queryText("SELECT COUNT(*) FROM FANLSWORD"), "2");
}

class NonAdminServerTest : public admintest::NonAdminTest {};

TEST_F(NonAdminServerTest, WritersNeedAnAdministrator) {
    TQServerMapDefFed s(ds.get());
    s.setName("X");
    s.setServerType("KYT");
    // The right is checked ahead of the arguments: every writer answers 2402, although this test
    // has added neither X nor Y.
    EXPECT_EQ(Raised([&] { admin->addServer(&s); }).id, 2402u);
    EXPECT_EQ(Raised([&] { admin->updateServer(&s); }).id, 2402u);
    EXPECT_EQ(Raised([&] { admin->removeServer("X"); }).id, 2402u);
    EXPECT_EQ(Raised([&] { admin->assocSearchServer("X", "Y"); }).id, 2402u);
    EXPECT_EQ(Raised([&] { admin->disassocSearchServer("X", "Y"); }).id, 2402u);
    // The inventory management is refused when it is asked for, not at its first use.
    EXPECT_EQ(Raised([&] { delete admin->inventoryManagement(); }).id, 2402u);
    EXPECT_EQ(queryText("SELECT COUNT(*) FROM FANLSWORD"), "0");
    // Readers are for everyone.
    long count = 0;
    // An empty listing is a null array with a count of 0, so the count must be looked at before
    // the array is indexed.
    EXPECT_EQ(admin->listServerNames(count), nullptr);
    EXPECT_EQ(count, 0);
}

}  // namespace
