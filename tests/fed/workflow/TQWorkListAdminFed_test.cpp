// Work lists of the federated library server through the routing double:
// what the define and listing procedures are sent, what comes back, and how
// refusals reach the application.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <memory>
#include <string>

#include "ErrorOf.h"
#include "FedCatalog.h"
#include "PWFMgmtImpFed.h"
#include "RoutingFixture.h"
#include "TQAny.h"
#include "TQWorkListAdminFed.h"
#include "TabraFaults.h"
#include "tqCollection.h"
#include "tqIterator.h"

namespace {

using routingtest::RoutingTest;

class WorkLists : public RoutingTest {
protected:
    // Replaces just the work lists of the base seeds, so the base's ACLs stay available. In each
    // row come the id, the name and the ACL code: 4001 with code 1 reads back as PUBLIC. The
    // listing tests rely on there being two rows, in this order.
    lsdouble::RoutingServer seeds() override {
        lsdouble::RoutingServer s = RoutingTest::seeds();
        s.workLists = {{4001, "W ", 1}, {4002, "Inbox", 2}};
        return s;
    }
    // Reads the library server's table directly, so a check does not rest on the getters of the
    // class under test. The answer is text, which is why counts are compared with "0" or "1".
    static std::string stored(const std::string& query) { return fedtest::queryText(query); }
};

TEST_F(WorkLists, AddRetrieveUpdateDeleteWithTheServersIds) {
    TQWorkListAdminFed w(ds, "Claims", "PUBLIC");
    w.add();
    // The object had no id before the call. It takes over the one the server gave to the new row.
    EXPECT_EQ(w.getID(), 5001);
    auto define = callsOf("KYTDEFINEWORKLIST").at(0);
    // Parameter 10 carries the action, 1 for an add and 3 for the delete further down. Parameter
    // 12 is the id, 0 here because the server has yet to assign one. Parameter 13 is the ACL code
    // that PUBLIC was resolved to, and 14 the name.
    EXPECT_EQ(input(define, 10), "1");
    EXPECT_EQ(input(define, 12), "0");
    EXPECT_EQ(input(define, 13), "1");
    EXPECT_EQ(input(define, 14), "Claims");
    EXPECT_EQ(stored("SELECT ACLCODE FROM RTWORKLIST WHERE NAME = 'Claims'"), "1");

    // The catalogue holds "W " with its blank; asked for "W" it is found.
    TQWorkListAdminFed byName(ds, "W", "");
    // A marker that differs from the stored row's id 4001, so an overwrite by retrieve would show.
    byName.setID(77);
    byName.retrieve();
    EXPECT_EQ(std::string(byName.getName()), "W ");
    EXPECT_EQ(std::string(byName.getACLName()), "PUBLIC");
    EXPECT_EQ(byName.getID(), 77);   // retrieve leaves the id
    // Retrieve fills in the ACL's name but not its code, which keeps its initial -1.
    EXPECT_EQ(byName.getACLCode(), -1);

    // Update by name with id -1 looks the id up.
    TQWorkListAdminFed update(ds, "Claims", "PRIVATE");
    update.update();
    // The id that was looked up goes to the server but is not kept: the object still says -1
    // afterwards. The delete below therefore also starts from the name alone.
    EXPECT_EQ(input(callsOf("KYTDEFINEWORKLIST").back(), 12), "5001");
    EXPECT_EQ(update.getID(), -1);
    EXPECT_EQ(stored("SELECT ACLCODE FROM RTWORKLIST WHERE ID = 5001"), "2");

    // Set so that the check after del can tell a cleared item id from one that was empty all
    // along.
    update.setItemId("I1");
    update.del();
    EXPECT_EQ(std::string(update.getItemId()), "");
    EXPECT_EQ(input(callsOf("KYTDEFINEWORKLIST").back(), 10), "3");
    EXPECT_EQ(stored("SELECT COUNT(*) FROM RTWORKLIST WHERE ID = 5001"), "0");
}

TEST_F(WorkLists, UnknownACLIsRefusedBeforeAnyDefine) {
    TQWorkListAdminFed w(ds, "Claims", "NOACL");
    try {
        w.add();
        FAIL() << "added";
    } catch (const TQException& e) {
        EXPECT_EQ(e.errorId(), 2589u);
        EXPECT_NE(std::string(e.text(0)).find(" [NOACL]"), std::string::npos) << e.text(0);
    }
    // The ACL name is resolved to its code before the define call is made, so a name without a
    // code leaves nothing to undo on the server.
    EXPECT_TRUE(callsOf("KYTDEFINEWORKLIST").empty());
    EXPECT_EQ(w.getID(), -1);
}

TEST_F(WorkLists, AlreadyExistsIsRolledBackWithTheServersText) {
    // A server that writes before it refuses: the refusal rolls that back.
    tabracli::Procedures::add("KYTDEFINEWORKLIST", [](tabracli::ProcedureCall& call) {
        // The row is the trace to look for. If the refusal did not roll back, id 9999 would still
        // be counted at the end of the test.
        sqlite3_exec(call.db, "INSERT INTO RTWORKLIST VALUES(9999, 'half', 1, '')", nullptr, nullptr, nullptr);
        // Parameter 1 is the return code the client judges the call by. The other three outputs
        // are set to 0 so that they hold defined values.
        call.param(1).setInteger(7027);
        for (int i = 2; i <= 4; ++i) call.param(i).setInteger(0);
    });
    TQWorkListAdminFed w(ds, "W", "PUBLIC");
    try {
        w.add();
        FAIL() << "added";
    } catch (const TQException& e) {
        EXPECT_STREQ(e.name(), "TQException");
        // Two numbers travel in the exception: errorId is the client's message number, errorCode
        // the server's own return code.
        EXPECT_EQ(e.errorId(), 2519u);
        EXPECT_EQ(e.errorCode(), 7027);
        const std::string text = e.text(0);
        EXPECT_NE(text.find(" [W : 0];  "), std::string::npos) << text;
        EXPECT_NE(text.find("LSM7027A"), std::string::npos) << text;
        // A reason code of 0 is left out of the state. With reason 4, ListingFailures expects "LS
        // reasonCode = 4" after the return code.
        EXPECT_STREQ(e.errorState(), "[LS RC = 7027]");
    }
    EXPECT_EQ(w.getID(), -1);
    EXPECT_EQ(stored("SELECT COUNT(*) FROM RTWORKLIST WHERE ID = 9999"), "0");
}

TEST_F(WorkLists, DefineOutcomesPickTheirMessages) {
    struct Case {
        long rc;
        int action;
        unsigned long message;
    } cases[] = {{7027, 2, 2519}, {3657, 1, 2520}, {3657, 2, 2652}, {3657, 3, 2651}};
    // The message depends on the return code and the action together: 3657 gives 2520 for an add,
    // 2652 for an update and 2651 for a delete. 7027 on an update gives 2519, as it does for an
    // add in the test above.
    for (const Case& c : cases) {
        server->oneShot["KYTDEFINEWORKLIST"] = {c.rc, 0, 0};
        // Inbox has to be a seeded name. Update and delete look the name up first and would end
        // with 2518 before reaching the prepared answer.
        TQWorkListAdminFed w(ds, "Inbox", "PUBLIC");
        try {
            if (c.action == 1) w.add();
            else if (c.action == 2) w.update();
            else w.del();
            // Records the failure without leaving the test, so the remaining cases still run.
            ADD_FAILURE() << "no failure for " << c.rc << "/" << c.action;
        } catch (const TQException& e) {
            EXPECT_EQ(e.errorId(), c.message) << c.rc << "/" << c.action;
        }
    }
    // One row means that the refused add made no second Inbox and the refused delete did not
    // remove the first.
    EXPECT_EQ(stored("SELECT COUNT(*) FROM RTWORKLIST WHERE NAME = 'Inbox'"), "1");
}

TEST_F(WorkLists, RefusalsBeforeTheServer) {
    TQWorkListAdminFed noDatastore(nullptr, "W", "PUBLIC");
    // A null datastore passes the constructor and is refused at the first operation.
    // PWFMgmtImpFed, in contrast, refuses it on construction.
    EXPECT_EQ(vlotest::errorOf<TQException>([&] { noDatastore.add(); }), 458u);
    TQWorkListAdminFed noName(ds, "", "PUBLIC");
    EXPECT_EQ(vlotest::errorOf<TQException>([&] { noName.retrieve(); }), 2517u);
    TQWorkListAdminFed missing(ds, "Nothing", "PUBLIC");
    EXPECT_EQ(vlotest::errorOf<TQException>([&] { missing.del(); }), 2518u);
    EXPECT_EQ(vlotest::errorOf<TQException>([&] { missing.update(); }), 2518u);
    // Never cut to the parameter's width: a 33-character name is refused.
    TQWorkListAdminFed longName(ds, std::string(33, 'n').c_str(), "PUBLIC");
    EXPECT_EQ(vlotest::errorOf<TQException>([&] { longName.add(); }), 303u);
    // Covers every refusal above, so it has to stand before the 32-character add, which does reach
    // the define procedure.
    EXPECT_TRUE(callsOf("KYTDEFINEWORKLIST").empty());
    // The longest name that fits. The stored length shows that it arrived whole.
    TQWorkListAdminFed name32(ds, std::string(32, 'n').c_str(), "PUBLIC");
    name32.add();
    EXPECT_EQ(stored("SELECT LENGTH(NAME) FROM RTWORKLIST WHERE ID = " + std::to_string(name32.getID())), "32");

    TQWorkListAdminFed w(ds, "W", "PUBLIC");
    try {
        w.getCheckedOutUserid();
        FAIL();
    } catch (const TQException& e) {
        EXPECT_EQ(e.errorId(), 341u);
        EXPECT_NE(std::string(e.text(0)).find("TQWorkListAdminFed::getCheckedOutUserid"), std::string::npos);
    }
}

TEST_F(WorkLists, RetrieveOfAnUnknownNameIsNotExist) {
    // The seeded row is "W " and is found by asking for "W". Asking for "w" fails on case, and
    // asking with the blank does not find it either.
    for (const char* name : {"Nothing", "w", "W "}) {
        TQWorkListAdminFed w(ds, name, "");
        try {
            w.retrieve();
            ADD_FAILURE() << name;
        } catch (const TQNotExistException& e) {
            EXPECT_EQ(e.errorId(), 2518u);
            EXPECT_NE(std::string(e.text(0)).find(std::string(" [") + name + "]"), std::string::npos);
        }
    }
}

TEST_F(WorkLists, ListingsAndNames) {
    PWFMgmtImpFed impl(ds);
    // A starting value that cannot be mistaken for a result: the listing has to replace it with 2.
    long count = 99;
    TQString* names = impl.listWorkListNames(count);
    ASSERT_NE(names, nullptr);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(std::string(names[0]), "W ");
    EXPECT_EQ(std::string(names[1]), "Inbox");
    // The array belongs to the caller, as do the collection, its iterator and the work lists taken
    // from it below.
    delete[] names;

    tqCollection* all = impl.listWorkLists();
    ASSERT_EQ(all->cardinality(), 2u);
    tqIterator* it = all->createIterator();
    auto* first = static_cast<TQWorkListAdminFed*>(it->next()->value());
    // Objects from a listing carry the id and the ACL code, which retrieve by name leaves
    // untouched.
    EXPECT_EQ(first->getID(), 4001);
    EXPECT_EQ(first->getACLCode(), 1);
    EXPECT_EQ(std::string(first->getACLName()), "PUBLIC");
    delete first;
    delete static_cast<TQWorkListAdminFed*>(it->next()->value());
    delete it;
    delete all;

    TQWorkListAdminFed* byId = impl.retrieveWorkList(4002L);
    EXPECT_EQ(std::string(byId->getName()), "Inbox");
    delete byId;
    // The delete matters if the call unexpectedly succeeds: the returned object is then released
    // and the test fails on the number alone.
    EXPECT_EQ(vlotest::errorOf<TQNotExistException>([&] { delete impl.retrieveWorkList(999L); }), 2518u);
    // No match yields an empty TQAny, recognised by having the type code of a default-constructed
    // one.
    EXPECT_EQ(impl.listOrRetrieveWorkLists("", 5, -1).typeCode(), TQAny().typeCode());
    EXPECT_EQ(impl.getNLSKeywordId(PWFMgmtImpFed::WORKLIST_CLASS, "Inbox"), 4002);
    // Keyword lookup is case-sensitive, and a name it does not find gives -1 instead of an
    // exception.
    EXPECT_EQ(impl.getNLSKeywordId(PWFMgmtImpFed::WORKLIST_CLASS, "inbox"), -1);
    EXPECT_EQ(impl.getWorkListNames("x", count), nullptr);
    EXPECT_EQ(count, 2);
}

TEST_F(WorkLists, ListingFailures) {
    PWFMgmtImpFed impl(ds);
    // The first value is the return code and the second the reason code. Both appear in the error
    // state below.
    server->oneShot["KYTLISTWORKLIST"] = {3657, 4, 0};
    long count = 0;
    try {
        impl.listWorkListNames(count);
        FAIL();
    } catch (const TQException& e) {
        EXPECT_EQ(e.errorId(), 2650u);
        EXPECT_STREQ(e.errorState(), "[LS RC = 3657, LS reasonCode = 4]");
    }
    // A fetch that fails does not pass for the end of the listing.
    tabracli::Faults::failOnce("SQLFetch", "58004", -901, "fetch broke");
    try {
        delete impl.listWorkLists();
        FAIL();
    } catch (const TQDatastoreAccessError& e) {
        EXPECT_EQ(e.errorId(), 394u);
        // The native code of the failed fetch is passed on as errorCode, while 394 is the client's
        // own message number.
        EXPECT_EQ(e.errorCode(), -901);
    }
    tabracli::Faults::clear();
    // The failed call's statement is not kept, and the next listing is whole.
    tqCollection* all = impl.listWorkLists();
    EXPECT_EQ(all->cardinality(), 2u);
    tqIterator* it = all->createIterator();
    while (it->more()) delete static_cast<TQWorkListAdminFed*>(it->next()->value());
    delete it;
    delete all;
    server->oneShot["KYTLISTNLSKEYWRD"] = {7190, 0, 0};
    // A refusal by the server is raised as 2572, unlike a keyword that is merely not found, which
    // gives -1.
    EXPECT_EQ(vlotest::errorOf<TQException>([&] { impl.getNLSKeywordId(13, "PUBLIC"); }), 2572u);
}

// A disconnect frees the connection's statements. A statement that a failed
// call left open must not be freed again by the next call on a new
// connection or by the destructor once the connection has gone (under the
// sanitizers either shows as a use after free).
TEST_F(WorkLists, AFailedCallsStatementNeverOutlivesItsConnection) {
    // Leaves the object it is given in the state after a listing that broke off in the middle of
    // fetching.
    auto failOnFetch = [](PWFMgmtImpFed& impl) {
        tabracli::Faults::failOnce("SQLFetch", "58004", -901, "fetch broke");
        EXPECT_EQ(vlotest::errorOf<TQDatastoreAccessError>([&] { delete impl.listWorkLists(); }), 394u);
        tabracli::Faults::clear();
    };
    // Held by pointer so that its destructor can be run at a chosen moment, after the disconnect.
    // The other object lives through the disconnect and is used again.
    auto destroyed = std::make_unique<PWFMgmtImpFed>(ds);
    PWFMgmtImpFed kept(ds);
    failOnFetch(*destroyed);
    failOnFetch(kept);

    ds->disconnect();
    destroyed.reset();
    long count = 0;
    // The connection is checked again on each of these calls, not just on construction, and gives
    // the same 310 as the constructor does.
    EXPECT_EQ(vlotest::errorOf<TQException>([&] { delete[] kept.listWorkListNames(count); }), 310u);

    ds->connect(fedtest::DATA_SOURCE, fedtest::USER, fedtest::PASSWORD, "");
    // The same object works on the new connection, although its last listing before the disconnect
    // failed.
    TQString* names = kept.listWorkListNames(count);
    EXPECT_EQ(count, 2);
    delete[] names;
}

TEST_F(WorkLists, ConvertsCatalogueTimestamps) {
    // The blank between date and time becomes a hyphen and the colons become dots; the fraction
    // stays as it is. Text without that form, or empty text, comes back unchanged.
    EXPECT_EQ(std::string(PWFMgmtImpFed::convertTimestamp("2004-01-31 12:30:45.000000")), "2004-01-31-12.30.45.000000");
    EXPECT_EQ(std::string(PWFMgmtImpFed::convertTimestamp("plain")), "plain");
    EXPECT_EQ(std::string(PWFMgmtImpFed::convertTimestamp("")), "");
}

TEST_F(WorkLists, ProceduresRefuseADatastoreNotSetOrNotConnected) {
    // The constructor itself refuses: 458 for a null datastore, 310 for one that exists but has no
    // connection.
    EXPECT_EQ(vlotest::errorOf<TQException>([] { PWFMgmtImpFed impl(nullptr); }), 458u);
    TQDatastoreFed other;
    EXPECT_EQ(vlotest::errorOf<TQException>([&] { PWFMgmtImpFed impl(&other); }), 310u);
}

}  // namespace
