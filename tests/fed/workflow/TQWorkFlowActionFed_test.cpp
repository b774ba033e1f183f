// Workflow actions of the federated library server through the routing
// double: full-width values and icons round trip, refusals come before any
// statement, and the define outcomes pick their messages.
#include <gtest/gtest.h>

#include <string>

#include "ErrorOf.h"
#include "FedCatalog.h"
#include "PWFMgmtImpFed.h"
#include "RoutingFixture.h"
#include "TQWorkFlowActionFed.h"
#include "tqCollection.h"
#include "tqIterator.h"

namespace {

using routingtest::RoutingTest;

// Byte i is (i * 7 + 3) % 256, so the run begins 3, 10, 17 and passes through all 256 values
// before it repeats. The first zero byte comes at index 219 (219 * 7 + 3 = 1536 = 6 * 256), so a
// copy that stops at a zero byte would fail the comparison of a 4096-byte icon.
std::string iconOf(size_t size) {
    std::string icon(size, '\0');
    for (size_t i = 0; i < size; ++i) icon[i] = static_cast<char>((i * 7 + 3) % 256);
    return icon;
}

// The length leaves out the extra zero byte and is set before the data. withZero ends with this
// function, so the callers rely on setIconData having taken the bytes by then.
void giveIcon(TQWorkFlowActionFed& a, const std::string& icon) {
    std::string withZero = icon + '\0';
    a.setIconDataLen(static_cast<long>(icon.size()));
    a.setIconData(withZero.data());
}

class Actions : public RoutingTest {};

// The lengths sit exactly on the limits that RefusalsComeBeforeAnyStatement oversteps by one: name
// 32 against 33, long texts 254 against 255, DLL 200 against 201, URL 1024 against 1025, icon 4096
// against 4097. Change both tests together.
TEST_F(Actions, FullWidthValuesAndAMaximalIconRoundTrip) {
    const std::string name(32, 'N');
    const std::string text254(254, 't');
    const std::string url(1024, 'u');
    const std::string icon = iconOf(4096);
    TQWorkFlowActionFed a(ds, name.c_str(), text254.c_str());
    a.setAuditComment(std::string(254, 'a').c_str());
    a.setPrompt(std::string(254, 'p').c_str());
    a.setShortcut(std::string(254, 's').c_str());
    a.setWFUserExitFunction(std::string(200, 'f').c_str());
    a.setWFUserExitDLL(std::string(200, 'd').c_str());
    a.setWFUserExitClassName(std::string(200, 'c').c_str());
    a.setCommand(std::string(200, 'm').c_str());
    a.setWFUserExitURL(url.c_str());
    a.setPredefined(1);
    giveIcon(a, icon);
    a.add();
    // The first action added in a test gets 6001 and the second 6002; other tests here use these
    // ids as literals.
    EXPECT_EQ(a.getID(), 6001);

    // A second object that knows just the name, with an empty description, so that the values
    // compared below must have come from retrieve().
    TQWorkFlowActionFed back(ds, name.c_str(), "");
    back.retrieve();
    EXPECT_EQ(back.getID(), 6001);
    EXPECT_EQ(std::string(back.getDescription()), text254);
    EXPECT_EQ(std::string(back.getAuditComment()), std::string(254, 'a'));
    // No action text was set anywhere: getAction() gives back the audit comment.
    EXPECT_EQ(std::string(back.getAction()), std::string(254, 'a'));
    EXPECT_EQ(std::string(back.getPrompt()), std::string(254, 'p'));
    EXPECT_EQ(std::string(back.getShortcut()), std::string(254, 's'));
    EXPECT_EQ(std::string(back.getWFUserExitFunction()), std::string(200, 'f'));
    EXPECT_EQ(std::string(back.getWFUserExitDLL()), std::string(200, 'd'));
    EXPECT_EQ(std::string(back.getWFUserExitClassName()), std::string(200, 'c'));
    EXPECT_EQ(std::string(back.getCommand()), std::string(200, 'm'));
    EXPECT_EQ(std::string(back.getWFUserExitURL()), url);
    EXPECT_EQ(back.isPredefined(), 1);
    // This has to be an ASSERT, because the next line reads 4096 bytes from the pointer and would
    // run past a shorter buffer.
    ASSERT_EQ(back.getIconDataLen(), 4096);
    EXPECT_EQ(std::string(back.getIconData(), 4096), icon);

    // Updated back unchanged, the icon stays whole.
    back.update();
    // A third object reads what the update stored; asking back itself would just show its own
    // memory.
    TQWorkFlowActionFed again(ds, name.c_str(), "");
    again.retrieve();
    EXPECT_EQ(std::string(again.getIconData(), static_cast<size_t>(again.getIconDataLen())), icon);
}

TEST_F(Actions, ALongerStoredIconKeepsOnlyWhatArrived) {
    TQWorkFlowActionFed a(ds, "Wide", "d");
    a.add();
    // The 5000 bytes go straight into the table, since add() refuses an icon above 4096 bytes.
    // Reading them cuts the icon to 4096 instead of failing.
    fedtest::runStatements(fedtest::DATA_SOURCE, fedtest::USER, fedtest::PASSWORD,
                           {"UPDATE RTACTION SET ICON = zeroblob(5000) WHERE ID = 6001"});
    TQWorkFlowActionFed back(ds, "Wide", "");
    back.retrieve();
    EXPECT_EQ(back.getIconDataLen(), 4096);
}

TEST_F(Actions, NoIconReadsBackEmpty) {
    TQWorkFlowActionFed a(ds, "Plain", "d");
    a.add();
    TQWorkFlowActionFed back(ds, "Plain", "");
    back.retrieve();
    EXPECT_EQ(back.getIconDataLen(), 0);
    // Without an icon the data is an empty string and not null; EXPECT_STREQ would fail on null.
    EXPECT_STREQ(back.getIconData(), "");
}

TEST_F(Actions, RefusalsComeBeforeAnyStatement) {
    TQWorkFlowActionFed big(ds, "Big", "d");
    giveIcon(big, iconOf(4097));
    try {
        big.add();
        FAIL();
    } catch (const TQException& e) {
        EXPECT_EQ(e.errorId(), 2531u);
        // The object has no id from the server yet, so the message shows -1.
        EXPECT_NE(std::string(e.text(0)).find(" [-1]"), std::string::npos) << e.text(0);
    }
    // Each entry pairs the words expected in the message with a setter that makes just that field
    // one character too long. The lambdas capture nothing, which is what lets them convert to
    // plain function pointers.
    struct Field {
        const char* what;
        void (*set)(TQWorkFlowActionFed&);
    } fields[] = {
        {"name", [](TQWorkFlowActionFed& a) { a.setName(std::string(33, 'n').c_str()); }},
        {"description", [](TQWorkFlowActionFed& a) { a.setDescription(std::string(255, 'd').c_str()); }},
        {"audit comment", [](TQWorkFlowActionFed& a) { a.setAuditComment(std::string(255, 'a').c_str()); }},
        {"prompt", [](TQWorkFlowActionFed& a) { a.setPrompt(std::string(255, 'p').c_str()); }},
        {"user-exit DLL", [](TQWorkFlowActionFed& a) { a.setWFUserExitDLL(std::string(201, 'l').c_str()); }},
        {"user-exit URL", [](TQWorkFlowActionFed& a) { a.setWFUserExitURL(std::string(1025, 'u').c_str()); }},
    };
    for (const Field& f : fields) {
        TQWorkFlowActionFed a(ds, "Long", "d");
        f.set(a);
        try {
            a.add();
            // ADD_FAILURE does not leave the test as FAIL would, so the remaining fields are still
            // tried.
            ADD_FAILURE() << f.what;
        } catch (const TQException& e) {
            EXPECT_EQ(e.errorId(), 303u) << f.what;
            EXPECT_NE(std::string(e.text(0)).find(f.what), std::string::npos) << e.text(0);
        }
    }
    // Checked after the loop, so it covers the icon refusal and all six field refusals at once.
    EXPECT_TRUE(callsOf("KYTDEFINEACTION").empty());
    EXPECT_TRUE(callsOf("KYTLISTNLSKEYWRD").empty());

    // With a datastore but no name, the missing name is what gets reported.
    TQWorkFlowActionFed unnamed(ds);
    EXPECT_EQ(vlotest::errorOf<TQException>([&] { unnamed.del(); }), 2505u);
    EXPECT_EQ(vlotest::errorOf<TQException>([&] { unnamed.update(); }), 2505u);
    TQWorkFlowActionFed detached;
    detached.setName("X");
    EXPECT_EQ(vlotest::errorOf<TQException>([&] { detached.del(); }), 458u);
    // checkout() answers 341 and not 458, although the datastore is missing here too. The action
    // list test gets the same 341 from checkin() on a list that has a datastore.
    EXPECT_EQ(vlotest::errorOf<TQException>([&] { detached.checkout(); }), 341u);
}

TEST_F(Actions, DefineOutcomes) {
    TQWorkFlowActionFed a(ds, "Approve", "d");
    a.add();
    // An action that a list holds cannot be updated: -532.
    server->oneShot["KYTDEFINEACTION"] = {3657, 0, -532};
    try {
        a.update();
        FAIL();
    } catch (const TQException& e) {
        EXPECT_STREQ(e.name(), "TQException");
        EXPECT_EQ(e.errorId(), 2529u);
        // The message pairs name and id, here the id that add() gave the object.
        EXPECT_NE(std::string(e.text(0)).find(" [Approve : 6001];  "), std::string::npos) << e.text(0);
    }
    // Same name as a stored action but a separate object, so the refused add must leave its id at
    // -1.
    TQWorkFlowActionFed twin(ds, "Approve", "again");
    EXPECT_EQ(vlotest::errorOf<TQException>([&] { twin.add(); }), 2507u);
    EXPECT_EQ(twin.getID(), -1);
    // A one-shot answer serves one call and is set again for the delete. The same three values
    // become 2644 from update() and 2643 from del(), so the operation chooses the message.
    server->oneShot["KYTDEFINEACTION"] = {3657, 0, 0};
    EXPECT_EQ(vlotest::errorOf<TQException>([&] { twin.update(); }), 2644u);
    server->oneShot["KYTDEFINEACTION"] = {3657, 0, 0};
    EXPECT_EQ(vlotest::errorOf<TQException>([&] { twin.del(); }), 2643u);

    // Update of an unknown name with id -1, delete of an unknown name, and
    // a retrieve that finds nothing reach the caller as TQException 2506.
    TQWorkFlowActionFed unknown(ds, "Nobody", "");
    EXPECT_EQ(vlotest::errorOf<TQException>([&] { unknown.update(); }), 2506u);
    EXPECT_EQ(vlotest::errorOf<TQException>([&] { unknown.del(); }), 2506u);
    try {
        unknown.retrieve();
        FAIL();
    } catch (const TQException& e) {
        // The catch clause would also take a derived exception, so the class name is compared as
        // well. retrieveWorkFlowAction in the last test reports the same 2506 as
        // TQNotExistException.
        EXPECT_STREQ(e.name(), "TQException");
        EXPECT_EQ(e.errorId(), 2506u);
    }
    // A name differing in case is not found.
    TQWorkFlowActionFed lower(ds, "approve", "");
    EXPECT_EQ(vlotest::errorOf<TQException>([&] { lower.retrieve(); }), 2506u);

    // The refused update left the object's id in place; a successful delete sets it back to -1.
    a.del();
    EXPECT_EQ(a.getID(), -1);
    EXPECT_EQ(fedtest::queryText("SELECT COUNT(*) FROM RTACTION"), "0");
}

TEST_F(Actions, ListingsAndNames) {
    PWFMgmtImpFed impl(ds);
    // 7 is a marker: with no actions stored the call returns null and leaves count untouched. A
    // caller has to test the pointer, not the count.
    long count = 7;
    EXPECT_EQ(impl.listWorkFlowActionNames(count), nullptr);
    EXPECT_EQ(count, 7);
    for (const char* n : {"One", "Two"}) {
        TQWorkFlowActionFed a(ds, n, "d");
        a.setPrompt((std::string("prompt of ") + n).c_str());
        a.add();
    }
    TQString* names = impl.listWorkFlowActionNames(count);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(std::string(names[1]), "Two");
    delete[] names;
    tqCollection* all = impl.listWorkFlowActions();
    tqIterator* it = all->createIterator();
    while (it->more()) {
        auto* a = static_cast<TQWorkFlowActionFed*>(it->next()->value());
        EXPECT_EQ(std::string(a->getPrompt()), "prompt of " + std::string(a->getName()));
        // Deleting the collection does not free its elements, so each action is deleted on its
        // own, and the iterator goes before the collection it walks.
        delete a;
    }
    delete it;
    delete all;
    TQWorkFlowActionFed* two = impl.retrieveWorkFlowAction(6002L);
    EXPECT_EQ(std::string(two->getName()), "Two");
    EXPECT_EQ(std::string(two->getPrompt()), "prompt of Two");
    delete two;
    // The delete takes care of the result should the call return instead of throwing.
    EXPECT_EQ(vlotest::errorOf<TQNotExistException>([&] { delete impl.retrieveWorkFlowAction(9L); }), 2506u);
    server->oneShot["KYTLISTACTION"] = {3657, 0, 0};
    EXPECT_EQ(vlotest::errorOf<TQException>([&] { delete impl.listWorkFlowActions(); }), 2642u);
}

}  // namespace
