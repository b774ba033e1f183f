/*
 * Exercises the administration facade of a datastore in two settings. The hand-out tests build it
 * on a fixture's stub datastore and check which management objects it gives out, how long they
 * last and which datastore they stay bound to. The national-language tests connect a
 * TQDatastoreKYT, take the facade from its definition and drive languages and keywords through it
 * against procedure doubles. There the recorded calls matter as much as the error ids: they show
 * whether a refusal came before anything was sent to be defined.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "../defs/DefsFixture.h"
#include "../session/ConnectFixture.h"
#include "DefStore.h"
#include "ErrorOf.h"
#include "NLSDouble.h"
#include "PTxManagerKYT.h"
#include "PVector.h"
#include "TQAuthorizationMgmtKYT.h"
#include "TQConfigurationMgmtKYT.h"
#include "TQDatastoreAdminKYT.h"
#include "TQDatastoreDefKYT.h"
#include "TQEventMgmtKYT.h"
#include "TQMimeTypeDefKYT.h"
#include "TQMimeTypeMgmtKYT.h"
#include "TQNLSKeywordDefKYT.h"
#include "TQUserMgmtKYT.h"
#include "tqCollection.h"
#include "tqIterator.h"

namespace {

// ---------------------------------------------------------------- hand-out

class AdminHandOutTest : public defstest::DefsTest {};

TEST_F(AdminHandOutTest, EachManagementObjectIsMadeOnceAndOwned) {
    TQDatastoreAdminKYT admin(&ds);
    tqUserManagement* users = admin.userManagement();
    // The connector's own, which applications cast to for its operations.
    EXPECT_NE(dynamic_cast<TQUserMgmtKYT*>(users), nullptr);
    EXPECT_EQ(admin.userManagement(), users);
    EXPECT_EQ(admin.authorizationMgmt(), admin.authorizationMgmt());
    EXPECT_EQ(admin.configurationManagement(), admin.configurationManagement());
    EXPECT_EQ(admin.eventManagement(), admin.eventManagement());
    EXPECT_EQ(admin.mimeTypeMgmt(), admin.mimeTypeMgmt());
    // Clearing the cache must not drop the management objects, since callers may hold the pointer
    // across this call.
    admin.clearCache();
    EXPECT_EQ(admin.userManagement(), users);
    // These two kinds have no object to hand out: the getter throws 341 instead of returning null.
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { admin.accessControl(); }), 341u);
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { admin.workFlowManagement(); }), 341u);
}

TEST_F(AdminHandOutTest, AFailingConstructorLeavesTheSlotEmpty) {
    // The stub now reports no connection, so building the authorization object throws 310 inside
    // the getter. The getter may record the object only once it is complete; otherwise the second
    // call below would find a filled slot and never build a working one.
    ds.connected = 0;
    TQDatastoreAdminKYT admin(&ds);
    EXPECT_EQ(vlotest::errorOf<TQDatastoreError>([&] { admin.authorizationMgmt(); }), 310u);
    ds.connected = 1;
    tqAuthorizationMgmt* made = admin.authorizationMgmt();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->getDatastore(), &ds);
}

TEST_F(AdminHandOutTest, RebindingKeepsWhatWasMadeBefore) {
    // Declared ahead of the facade and so destroyed after it, because the event object made below
    // stays bound to this datastore.
    defstest::StubDatastore second;
    TQDatastoreAdminKYT admin(&ds);
    // Binding again to the datastore it already has, before anything is made, changes nothing.
    admin.setDatastore(&ds);
    tqUserManagement* before = admin.userManagement();
    // Affects only what is made from here on. The user object keeps the first datastore, so one
    // facade can hold objects of two datastores at the same time.
    admin.setDatastore(&second);
    EXPECT_EQ(admin.getDatastore(), &second);
    EXPECT_EQ(admin.userManagement(), before);
    EXPECT_EQ(before->getDatastore(), &ds);
    EXPECT_EQ(admin.eventManagement()->getDatastore(), &second);
}

TEST_F(AdminHandOutTest, ThreadsSharingAFacadeGetOneObject) {
    TQDatastoreAdminKYT admin(&ds);
    // Sized before the threads start: each one writes its own element, so the vector needs no lock
    // and never reallocates under them.
    std::vector<TQMimeTypeMgmtKYT*> seen(8);
    std::vector<std::thread> threads;
    // The index is captured by value, because the loop changes it while earlier threads may still
    // be running.
    for (int i = 0; i < 8; ++i) threads.emplace_back([&, i] { seen[i] = admin.mimeTypeMgmt(); });
    for (auto& t : threads) t.join();
    for (auto* s : seen) EXPECT_EQ(s, seen[0]);
}

TEST_F(AdminHandOutTest, MimeTypesAreReadThroughTheSourceAndCached) {
    store.mimeTypes = {{1, "text/plain"}, {2, "image/png"}};
    TQDatastoreAdminKYT admin(&ds);
    TQMimeTypeMgmtKYT* mime = admin.mimeTypeMgmt();
    std::unique_ptr<TQMimeTypeDefKYT> a(mime->retrieveMimeType(2));
    // Finds by text what the look-up by id already brought in, so both together cost the single
    // read counted below.
    std::unique_ptr<TQMimeTypeDefKYT> b(mime->retrieveMimeType("image/png"));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->getMimeType(), "image/png");
    EXPECT_EQ(b->getId(), 2);
    EXPECT_EQ(store.calls("readMimeType"), 1);
    EXPECT_EQ(mime->retrieveMimeType(9), nullptr);
    // The option is consulted again on later look-ups, so switching it off reaches a management
    // object that already exists.
    ds.caching = 0;
    std::unique_ptr<TQMimeTypeDefKYT> c(mime->retrieveMimeType(1));
    std::unique_ptr<TQMimeTypeDefKYT> d(mime->retrieveMimeType(1));
    // From 1 to 4 over three look-ups: id 9, which the cache did not hold, and id 1 twice with
    // caching off.
    EXPECT_EQ(store.calls("readMimeType"), 4);

    // Without a scripted source the object calls the library server, which
    // a datastore of another connector has no session to.
    defstore::DefStore::uninstall();
    EXPECT_EQ(vlotest::errorOf<TQException>([&] { TQMimeTypeMgmtKYT unsourced(&ds); }), 310u);
}

// ---------------------------------------------------------------- national language

class NLSTest : public kyttest::ConnectTest {
protected:
    TQDatastoreKYT* ds = nullptr;
    // Borrowed from the definition of ds; TearDown deletes ds alone, and this pointer must not be
    // used after that.
    TQDatastoreAdminKYT* admin = nullptr;

    void SetUp() override {
        kyttest::ConnectTest::SetUp();
        lsdouble::addNLS();
        ds = new TQDatastoreKYT("");
        ds->connect("VLOLIB", "alice", "secret1", "");
        admin = static_cast<TQDatastoreAdminKYT*>(ds->datastoreDef()->datastoreAdmin());
    }
    // Undoes SetUp in reverse: the datastore is disconnected and deleted before the base fixture
    // takes down what it put in place.
    void TearDown() override {
        ds->disconnect();
        delete ds;
        kyttest::ConnectTest::TearDown();
    }

    // Consumes the listing: every definition in it and the list itself are deleted, so pass only a
    // fresh result. A keyword Claim with code 1000 comes out as "Claim=1000", which lets one
    // comparison check names, codes and order. The list must not be null.
    static std::vector<std::string> keywordNames(tqCollection* list) {
        std::vector<std::string> out;
        std::unique_ptr<tqIterator> it(list->createIterator());
        while (it->more()) {
            std::unique_ptr<TQNLSKeywordDefKYT> k(static_cast<TQNLSKeywordDefKYT*>(it->next()->value()));
            out.push_back(std::string(static_cast<const char*>(k->getName())) + "=" +
                          std::to_string(k->getCode()));
        }
        delete list;
        return out;
    }
    static std::string text(const TQExceptionBase& e) { return static_cast<const char*>(e.text(0)); }
};

TEST_F(NLSTest, LanguagesAreAddedListedRetrievedAndRefused) {
    admin->addNLSLanguage("FRA", "French");
    admin->addNLSLanguage("DEU", "German");
    admin->updateNLSLanguage("DEU", "Deutsch");
    EXPECT_EQ(admin->retrieveNLSLanguage("DEU"), "Deutsch");
    std::unique_ptr<tqCollection> list(admin->listNLSLanguages());
    EXPECT_EQ(list->cardinality(), 2u);
    std::unique_ptr<tqIterator> it(list->createIterator());
    // Each element is an array of strings that the caller must free with delete[]: the code at
    // index 0 and the description at index 1. DEU comes first although FRA was added first, so the
    // order is not that of adding.
    std::unique_ptr<TQString[]> first(static_cast<TQString*>(it->next()->value()));
    EXPECT_EQ(first[0], "DEU");
    std::unique_ptr<TQString[]> second(static_cast<TQString*>(it->next()->value()));
    EXPECT_EQ(second[1], "French");

    // The server's 7123 for a language it has reaches the caller as 3828,
    // naming the language.
    try {
        admin->addNLSLanguage("FRA", "French");
        FAIL();
    } catch (TQUsageError& e) {
        EXPECT_EQ(e.errorId(), 3828u);
        EXPECT_NE(text(e).find("FRA"), std::string::npos);
    }
    // An unknown language has one id when retrieved, 3832, and another when deleted, 3830, so
    // callers can tell the two apart.
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { admin->retrieveNLSLanguage("ITA"); }), 3832u);
    admin->deleteNLSLanguage("FRA");
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { admin->retrieveNLSLanguage("FRA"); }), 3832u);
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { admin->deleteNLSLanguage("FRA"); }), 3830u);
    // Longer than the field: refused, never cut.
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { admin->addNLSLanguage("FRAN", "x"); }), 303u);
    // Checked after successes and refusals alike: neither may leave a transaction open on the
    // connection.
    EXPECT_EQ(ds->getTxManagerKYT()->getState(), PTxManagerKYT::TX_NONE);
}

TEST_F(NLSTest, KeywordsAreAddedListedRetrievedAndMatchedExactly) {
    admin->addNLSKeyword("ENU", 2, "Claim", "claims");
    admin->addNLSKeyword("ENU", 2, "Policy", "policies");
    // No code is passed to the add; the codes come back with the listing, 1000 and 1001 in the
    // order of adding.
    EXPECT_EQ(keywordNames(admin->listNLSKeywords("ENU", 2)), (std::vector<std::string>{"Claim=1000", "Policy=1001"}));
    std::unique_ptr<TQNLSKeywordDefKYT> claim(admin->retrieveNLSKeyword("ENU", 2, "Claim"));
    EXPECT_EQ(claim->getCode(), 1000);
    EXPECT_EQ(claim->getClass(), 2);
    EXPECT_EQ(claim->getDescription(), "claims");
    EXPECT_EQ(claim->getLanguageCode(), "ENU");
    EXPECT_EQ(admin->retrieveNLSKeywordName("ENU", 2, 1001), "Policy");
    admin->updateNLSKeyword("ENU", 2, "Policy", "all policies");
    EXPECT_EQ(admin->retrieveNLSKeywordDesc("ENU", 2, 1001), "all policies");
    TQAny pairs = admin->listNLSKeywordDesc("ENU", 2);
    // Both levels belong to the caller: the elements are freed one by one as string arrays, then
    // the unique_ptr frees the vector that held them.
    std::unique_ptr<PVector> vector(static_cast<PVector*>(pairs.value()));
    ASSERT_EQ(vector->size(), 2u);
    for (unsigned long i = 0; i < vector->size(); ++i) delete[] static_cast<TQString*>((*vector)[i]);

    // Only the case of the first letter differs from the stored "Claim", and that is enough for
    // not found.
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { admin->retrieveNLSKeyword("ENU", 2, "claim"); }), 3859u);
    // Taken before the three refusals that follow. A duplicate (3860) and an unknown name (3859)
    // must be noticed before the defining procedure is called, so this count may not move.
    const size_t defines = callsOf("KYTDEFINENLSKEYWRD").size();
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { admin->addNLSKeyword("ENU", 2, "Claim", "again"); }), 3860u);
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { admin->removeNLSKeyword(2, "Nope"); }), 3859u);
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { admin->updateNLSKeyword("ENU", 2, "Nope", "x"); }), 3859u);
    EXPECT_EQ(callsOf("KYTDEFINENLSKEYWRD").size(), defines);
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { admin->addNLSKeyword("ENU", 2, std::string(33, 'N').c_str(), ""); }),
              303u);
    // A class without keywords gives an empty collection and not null, which the helper would
    // dereference.
    EXPECT_TRUE(keywordNames(admin->listNLSKeywords("ENU", 5)).empty());

    // Removing by name names no language: the keyword goes from every one.
    admin->removeNLSKeyword(2, "Policy");
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { admin->retrieveNLSKeyword("ENU", 2, "Policy"); }), 3859u);
    EXPECT_EQ(keywordNames(admin->listNLSKeywords("ENU", 2)), std::vector<std::string>{"Claim=1000"});
}

TEST_F(NLSTest, AccessControlListsAreLookedUpByNameAndTheSystemsDescriptionsStay) {
    admin->addNLSKeyword("ENU", 13, "OpenACL", "open");
    // Counted after the add, so that calls the add makes itself are not mistaken for those of the
    // look-up.
    const size_t byName = callsOf("KYTLISTNLSKWNAME").size();
    const size_t whole = callsOf("KYTLISTNLSKEYWRD").size();
    // For class 13 the look-up makes one call by name and does not fetch the listing of the class.
    std::unique_ptr<TQNLSKeywordDefKYT> acl(admin->retrieveNLSKeyword("ENU", 13, "OpenACL"));
    EXPECT_EQ(callsOf("KYTLISTNLSKWNAME").size(), byName + 1);
    EXPECT_EQ(callsOf("KYTLISTNLSKEYWRD").size(), whole);

    // A system keyword's base-language description is not sent; another
    // language is.
    const size_t defines = callsOf("KYTDEFINENLSKEYWRD").size();
    // Returns without an error, so a caller is not told that nothing was sent.
    admin->updateNLSKeywordDesc("ENU", 2, 999, "system");
    EXPECT_EQ(callsOf("KYTDEFINENLSKEYWRD").size(), defines);
    admin->updateNLSKeywordDesc("FRA", 2, 999, "systeme");
    EXPECT_EQ(callsOf("KYTDEFINENLSKEYWRD").size(), defines + 1);

    // No language: the connection's.
    admin->addNLSKeyword(nullptr, 2, "Default", "d");
    const TQString language = admin->getDefaultLanguageCode();
    std::unique_ptr<TQNLSKeywordDefKYT> made(admin->retrieveNLSKeyword(language, 2, "Default"));
    EXPECT_EQ(made->getLanguageCode(), language);
}

// A listing the server refuses is an error, not an empty list that would
// let a duplicate keyword be added.
TEST_F(NLSTest, AFailedListingIsRaised) {
    // Replaces the listing double with one that gives return code 7015 along with a well-formed
    // result set of no rows. Code that looked only at the rows would take this for a class without
    // keywords.
    tabracli::Procedures::add("KYTLISTNLSKEYWRD", [](tabracli::ProcedureCall& call) {
        lsdouble::answerCodes(call, 7015);
        tabracli::ResultRows none;
        none.columns = {{"LANG", SQL_CHAR, 3, 0, SQL_NO_NULLS}};
        call.addResultSet(none);
    });
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { admin->listNLSKeywords("ENU", 2); }), 3772u);
    // Adding lists the class first to look for a duplicate. When that listing fails the add must
    // stop with the same error, before the defining call, as the empty call record below confirms.
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { admin->addNLSKeyword("ENU", 2, "Claim", "c"); }), 3772u);
    EXPECT_TRUE(callsOf("KYTDEFINENLSKEYWRD").empty());
    EXPECT_EQ(ds->getTxManagerKYT()->getState(), PTxManagerKYT::TX_NONE);
}

}  // namespace
