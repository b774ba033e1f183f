// Access control end to end: what an ACL grants a user named in a rule, a
// member of a group named in one and a user outside it, in search,
// retrieve, the replica query, update, delete, check-out, a move to another
// item type and the report of a content's new place; creates and document
// updates that name an item they may not touch; an item's own ACL over its
// item type's; folders and routing under the ACLs of the
// items they hold and route; passwords, deleted users and an
// administrator's own account.
#include <cstdlib>
#include <functional>

#include "AdminFixture.h"
#include "KYTResultSet.h"
#include "KYTStatement.h"
#include "PConnectHandleKYT.h"
#include "PDBCallSpecKYT.h"
#include "PSPBuilderKYT.h"
#include "PSpParmKYT.h"
#include "PTxManagerKYT.h"

namespace e2e {

namespace {

// The replica query a content URL makes (KYTGETREPLICAS), sent as the
// connector sends it. Its answer carries the token that reads the item's
// content from its manager; the connector asks only after a retrieve, so
// this call alone shows whether the server itself keeps the token from a
// user who may not read the item.
Failure replicaQueryOf(TQDatastoreKYT& ds, const std::string& pidText) {
    return failureOf([&] {
        TQPidKYT pid(pidText.c_str());
        TQString objectType = pid.getObjectType(), itemId = pid.getItemId(), version = pid.getVersionNumber(),
                 compType = pid.getComponentTypeId();
        auto* def = static_cast<TQDatastoreDefKYT*>(ds.datastoreDef());
        int mustDelete = 0;
        TQComponentTypeViewDefKYT* view = def->getComponentTypeView_RO(static_cast<char*>(objectType), mustDelete);
        ASSERT_NE(view, nullptr);
        const long viewId = view->getItemTypeViewId();
        if (mustDelete) delete view;
        auto* handle = static_cast<PConnectHandleKYT*>(ds.connection()->handle());
        PTxManagerKYT* tx = ds.getTxManagerKYT();
        KYT::Connection* conn = tx->startImplicitTx();
        try {
            KYT::Statement statement(conn != nullptr ? *conn : *handle->getConnection(), "KYTGETREPLICAS",
                                     PDBCallSpecKYT::getInstance());
            short one = 1, alsoOne = 1;
            statement.bind(10, one, KYT::PARAM_IN, nullptr);
            statement.bind(11, alsoOne, KYT::PARAM_IN, nullptr);
            PSpParmKYT parms(&statement, 1, handle, 1, 0);
            parms.store(53, static_cast<char*>(itemId));
            parms.store(107, static_cast<short>(std::atoi(static_cast<char*>(version))));
            parms.store(138, viewId);
            parms.store(129, compType.length() > 0 ? std::atol(static_cast<char*>(compType)) : -1L);
            parms.bind(12, KYT::PARAM_INOUT);
            KYT::ResultSet rows(9);
            statement.bind(14, rows);
            ds.callSP(&parms);
            EXPECT_EQ(parms.returnCode(), 0);
            rows.close();
            tx->commitImplicitTx();
        } catch (...) {
            tx->rollbackImplicitTx();
            throw;
        }
    });
}

// One call of an item procedure (`operation` as the connector numbers
// them) for `ddo`, its element stream written by `elements`, sent as the
// connector sends it; the server's return code in `returnCode` when the
// call itself raised nothing.
// With `commitRefused`, a call the server refused is committed too, as a
// client that goes on in its transaction would: what it left stays.
Failure itemCallOf(TQDDO& ddo, int operation, const std::function<void(PSpParmKYT&)>& elements, long& returnCode,
                   bool commitRefused = false) {
    returnCode = -1;
    return failureOf([&] {
        PTxManagerKYT* tx = static_cast<TQDatastoreKYT*>(ddo.getDatastore())->getTxManagerKYT();
        tx->startImplicitTx();
        try {
            PSPBuilderKYT builder(&ddo, operation);
            std::unique_ptr<PSpParmKYT> parms(builder.createSpParm());
            builder.setSpParm(parms.get());
            elements(*parms);
            builder.execute();
            builder.setSpParm(nullptr);
            returnCode = parms->returnCode();
            if (returnCode == 0 || commitRefused) tx->commitImplicitTx();
            else tx->rollbackImplicitTx();
        } catch (...) {
            tx->rollbackImplicitTx();
            throw;
        }
    });
}

TQPidKYT pidObjectOf(TQDDO& ddo) { return TQPidKYT(*static_cast<const TQPidKYT*>(ddo.getPidObject())); }

short versionOf(TQPidKYT pid) { return static_cast<short>(std::atoi(static_cast<char*>(pid.getVersionNumber()))); }

// The object data a client reports after it moved an item's content to
// collection `collCode` of manager 1 (KYTUPDATEOBJDATA). The connector
// first asks for a token that only a writer of the item gets; this call
// alone shows whether the server itself keeps another user from recording
// where the item's content is.
Failure objectDataUpdateOf(TQDDO& ddo, short collCode) {
    long returnCode = 0;
    const Failure f = itemCallOf(ddo, 9, [&](PSpParmKYT& parms) {
        TQPidKYT pid = pidObjectOf(ddo);
        parms.store(180, "8.3.0.00");
        parms.store(209, static_cast<short>(0));
        parms.store(53, static_cast<char*>(pid.getItemId()));
        parms.store(107, versionOf(pid));
        parms.store(107, versionOf(pid));
        parms.store(22, static_cast<short>(1));
        parms.store(69, static_cast<short>(2));
        for (const auto& [attr, value] : {std::pair<long, short>{11, 1}, {12, collCode}}) {
            parms.store(16, attr);
            parms.store(36, std::atol(static_cast<char*>(pid.getComponentTypeId())));
            parms.store(18, 2L);
            parms.store(19, static_cast<short>(500));
            parms.store(20, value);
        }
        parms.store(100, static_cast<short>(0));
    }, returnCode);
    if (!f.raised) {
        EXPECT_EQ(returnCode, 0);
    }
    return f;
}

// The header of an item group as the connector writes it, without its
// component data; naming item `itemId` (with component `compId`, "" for
// none) in place of the item's own when one is given.
void storeHeader(PSpParmKYT& parms, TQDDO& ddo, const char* itemId = nullptr, const char* compId = "") {
    TQPidKYT pid = pidObjectOf(ddo);
    auto* def = static_cast<TQDatastoreDefKYT*>(static_cast<TQDatastoreKYT*>(ddo.getDatastore())->datastoreDef());
    TQString type = pid.getObjectType();
    int mustDelete = 0;
    TQComponentTypeViewDefKYT* view = def->getComponentTypeView_RO(static_cast<char*>(type), mustDelete);
    ASSERT_NE(view, nullptr);
    parms.store(180, "8.3.0.00");
    parms.store(93, 1L);
    parms.store(55, static_cast<long>(view->getItemTypeId()));
    parms.store(138, static_cast<long>(view->getIntId()));
    parms.store(38, static_cast<long>(view->getComponentViewId()));
    parms.store(177, static_cast<short>(0));
    parms.store(136, -1L);
    parms.store(53, itemId != nullptr ? itemId : static_cast<const char*>(pid.getItemId()));
    parms.store(33, itemId != nullptr ? compId : static_cast<const char*>(pid.getComponentId()));
    parms.store(107, versionOf(pid));
    parms.store(176, static_cast<short>(0));
    if (mustDelete) delete view;
}

// The memo team: WRITER reads and writes, the group MEMOTEAM (WRITER and
// READER) reads; OUTSIDER holds the same privileges but no rule names him.
class AdminAccess : public EndToEnd {
public:
    void SetUp() override {
        EndToEnd::SetUp();
        if (unready()) return;
        reportingFailures([] {
            auto ds = connect();
            addPrivilegeSet(*ds, "MEMOSTAFF", {"VLOITEMREAD", "VLOITEMWRITE"});
            for (const char* id : {"writer", "reader", "outsider"})
                addUser(*ds, id, (std::string(id) + "-pw").c_str(), "MEMOSTAFF");
            addGroup(*ds, "MEMOTEAM", {"WRITER", "READER"});
            addACL(*ds, "MEMOACL", {{"VLOREADER", "MEMOTEAM", 1}, {"MEMOSTAFF", "WRITER", 0}});
            addACL(*ds, "OPENMEMO", {{"MEMOSTAFF", "MEMOTEAM", 1}, {"MEMOSTAFF", "OUTSIDER", 0}});
            defineMemo(*ds, "MEMOACL", true);
            ds->disconnect();
        });
    }

    static std::unique_ptr<TQDatastoreKYT> as(const char* id) { return connect(id, (std::string(id) + "-pw").c_str()); }

    // The item type Report of the memo team's ACL, its items of their own
    // ACLs when `itemLevelACL`, with text parts.
    static void defineMemoReport(bool itemLevelACL) {
        auto admin = connect();
        auto* def = static_cast<TQDatastoreDefKYT*>(admin->datastoreDef());
        TQItemTypeDefKYT report(admin.get());
        report.setName("Report");
        report.setClassification(2);
        report.setItemTypeACLName("MEMOACL");
        if (itemLevelACL) report.setItemLevelACLFlag(1);
        TQAttrDefKYT pages(admin.get());
        pages.setName("Pages");
        pages.setType(4);
        pages.add();
        for (const char* name : {"Title", "Pages"}) report.addAttr(def->retrieveAttr(name));
        auto* text = new TQItemTypeRelationDefKYT(admin.get());   // the definition owns it
        text->setTargetItemTypeName("VloPartText");
        text->setTargetItemTypeID(kTextPartType);
        report.addItemTypeRelation(text);
        report.add();
        admin->disconnect();
    }
};

TEST_F(AdminAccess, TheSampleFlowReadsWithTheGroupsRuleRefusesTheUpdateAndChangesThePassword) {
    std::string pid;
    {
        auto writer = as("writer");
        pid = pidOf(*addMemo(*writer, "Quarterly plan"));
        writer->disconnect();
    }
    auto reader = as("reader");
    EXPECT_EQ(titles(*reader, "/Memo"), Strings{"Quarterly plan"});
    std::unique_ptr<TQDDO> memo(reader->createDDO(TQString(pid.c_str())));
    memo->retrieve();
    EXPECT_EQ(titleOf(*memo), "Quarterly plan");
    memo->setData(memo->dataId("ATTR", "Title"), TQAny(TQString("Changed by the reader")));
    const Failure refused = failureOf([&] { memo->update(); });
    EXPECT_EQ(refused.id, 3688u) << refused.text;
    EXPECT_NE(refused.text.find("VLOITEMWRITE"), std::string::npos) << refused.text;
    EXPECT_EQ(titles(*reader, "/Memo"), Strings{"Quarterly plan"});

    // A wrong old password changes nothing, nor may a reader set another
    // user's; his own with the right old one he changes.
    EXPECT_TRUE(failureOf([&] { reader->changePassword("reader", "not-the-old-one", "reader-new"); }).raised);
    const Failure other = failureOf([&] { reader->changePassword("writer", "reader-pw", "writer-new"); });
    EXPECT_EQ(other.id, 3688u) << other.text;
    EXPECT_NE(other.text.find("VLODEFINE"), std::string::npos) << other.text;
    as("writer")->disconnect();
    reader->changePassword("reader", "reader-pw", "reader-new");
    reader->disconnect();
    EXPECT_NE(failureOf([&] { connect("reader", "reader-pw"); }).text.find(refusedLogonText()), std::string::npos);
    auto again = connect("reader", "reader-new");
    EXPECT_EQ(titles(*again, "/Memo"), Strings{"Quarterly plan"});
    again->disconnect();
}

TEST_F(AdminAccess, TheACLDecidesWhatEachUserFindsReadsChangesDeletesAndChecksOut) {
    std::string pid;
    {
        // Where a memo may be moved to: a type of the same classification.
        auto admin = connect();
        TQItemTypeDefKYT notice(admin.get());
        notice.setName("Notice");
        notice.setClassification(0);
        notice.setItemTypeACLName("MEMOACL");
        notice.addAttr(static_cast<TQDatastoreDefKYT*>(admin->datastoreDef())->retrieveAttr("Title"));
        notice.add();
        admin->disconnect();
        auto writer = as("writer");
        pid = pidOf(*addMemo(*writer, "Budget"));
        writer->disconnect();
    }
    struct Case {
        const char* user;
        bool reads, writes;
    };
    for (const Case c : {Case{"outsider", false, false}, Case{"reader", true, false}, Case{"writer", true, true}}) {
        SCOPED_TRACE(c.user);
        auto ds = as(c.user);
        EXPECT_EQ(titles(*ds, "/Memo"), c.reads ? Strings{"Budget"} : Strings{});
        // Every operand of a combined or sorted query is held to the ACL.
        for (const char* query : {"(/Memo | /Memo[@Title = \"Budget\"]) SORTBY (@Title descending)",
                                  "/Memo[@Title = \"Budget\"] UNION /Memo", "/Memo EXCEPT /Memo[@Title = \"Other\"]",
                                  "/Memo INTERSECT /Memo[@Title LIKE \"B%\"]"})
            EXPECT_EQ(titles(*ds, query), c.reads ? Strings{"Budget"} : Strings{}) << query;
        std::unique_ptr<TQDDO> memo(ds->createDDO(TQString(pid.c_str())));
        const Failure read = failureOf([&] { memo->retrieve(); });
        EXPECT_EQ(read.raised, !c.reads) << read.text;
        if (!c.reads) {
            EXPECT_NE(read.text.find("VLOITEMREAD"), std::string::npos) << read.text;
        }
        const Failure replicas = replicaQueryOf(*ds, pid);
        EXPECT_EQ(replicas.id, c.reads ? 0u : 3688u) << replicas.text;
        if (!c.reads) {
            EXPECT_NE(replicas.text.find("VLOITEMREAD"), std::string::npos) << replicas.text;
        }
        if (c.reads) memo->setData(memo->dataId("ATTR", "Title"), TQAny(TQString("Budget")));
        auto* ext = static_cast<TQDatastoreExtKYT*>(ds->getExtension("DATASTORE_EXTENSION"));
        const Failure checkOut = failureOf([&] { ext->checkOut(memo.get()); });
        EXPECT_EQ(checkOut.raised, !c.writes) << checkOut.text;
        if (c.writes) ext->checkIn(memo.get());
        if (c.reads) {
            const Failure update = failureOf([&] { memo->update(); });
            EXPECT_EQ(update.raised, !c.writes) << update.text;
        }
        if (!c.writes) {
            // Nor deletes it, moves it to another item type or records a
            // new place for its content.
            const Failure removal = failureOf([&] { memo->del(); });
            const Failure move = failureOf([&] { ds->moveObject(memo.get(), "Notice"); });
            const Failure storage = objectDataUpdateOf(*memo, 1);
            for (const Failure& f : {removal, move, storage}) {
                EXPECT_EQ(f.id, 3688u) << f.text;
                EXPECT_NE(f.text.find("VLOITEMWRITE"), std::string::npos) << f.text;
            }
        }
        // A new item takes no id an item has: none rewrites the memo under
        // an ACL of his choosing.
        std::unique_ptr<TQDDO> copy(ds->createDDO(TQString(pid.c_str())));
        copy->setData(copy->dataId("ATTR", "Title"), TQAny(TQString("Taken over")));
        copy->setProperty(copy->propertyId("SYSROOTATTRS.ACLCODE"), TQAny(TQString("OPENMEMO")));
        const Failure create = failureOf([&] { copy->add(); });
        EXPECT_NE(create.text.find("[LS RC = 7027]"), std::string::npos) << create.text;
        ds->disconnect();
    }
    // Definitions need the definition privilege, which the staff's set lacks.
    {
        auto reader = as("reader");
        const Failure definition = failureOf([&] { addACL(*reader, "READERACL", {}); });
        EXPECT_EQ(definition.id, 3688u) << definition.text;
        EXPECT_NE(definition.text.find("VLODEFINE"), std::string::npos) << definition.text;
        reader->disconnect();
    }
    auto writer = as("writer");
    EXPECT_EQ(titles(*writer, "/Memo"), Strings{"Budget"}) << "a refused deletion or move changed it";
    EXPECT_EQ(titles(*writer, "/Notice"), Strings{});
    std::unique_ptr<TQDDO> memo(writer->createDDO(TQString(pid.c_str())));
    memo->retrieve();
    writer->moveObject(memo.get(), "Notice");
    EXPECT_EQ(titles(*writer, "/Notice"), Strings{"Budget"});
    memo->del();
    EXPECT_EQ(titles(*writer, "/Memo"), Strings{});
    EXPECT_EQ(titles(*writer, "/Notice"), Strings{});
    writer->disconnect();
}

TEST_F(AdminAccess, AnItemsOwnACLOverridesItsItemTypes) {
    std::string open;
    {
        auto writer = as("writer");
        addMemo(*writer, "Team only");
        open = pidOf(*addMemo(*writer, "For everyone", "OPENMEMO"));
        writer->disconnect();
    }
    auto outsider = as("outsider");
    EXPECT_EQ(titles(*outsider, "/Memo"), Strings{"For everyone"});
    std::unique_ptr<TQDDO> memo(outsider->createDDO(TQString(open.c_str())));
    memo->retrieve();
    EXPECT_EQ(std::string(static_cast<const char*>(
                  static_cast<TQString>(memo->getProperty(memo->propertyId("SYSROOTATTRS.ACLCODE"))))),
              "OPENMEMO");
    memo->setData(memo->dataId("ATTR", "Title"), TQAny(TQString("For everyone, revised")));
    memo->update();
    outsider->disconnect();
    // Under its own ACL the group may write it too.
    auto reader = as("reader");
    EXPECT_EQ(titles(*reader, "/Memo"), (Strings{"For everyone, revised", "Team only"}));
    reader->disconnect();
}

TEST_F(AdminAccess, ADeletedUserCannotLogOnAndTheAdministratorCannotDeleteHimself) {
    auto admin = connect();
    const Failure self = failureOf([&] { usersOf(*admin)->delUser(kAdmin); });
    EXPECT_EQ(self.id, 592u) << self.text;
    usersOf(*admin)->delUser("outsider");
    EXPECT_EQ(namesOf([&](long& n) { return usersOf(*admin)->listUserNames(n); }), (Strings{"EDITOR", "READER", "WRITER"}));
    admin->disconnect();
    const Failure logon = failureOf([&] { as("outsider"); });
    EXPECT_NE(logon.text.find(refusedLogonText()), std::string::npos) << logon.text;
    // The administrator is still there.
    connect()->disconnect();
}

TEST_F(AdminAccess, AnAdministratorResetsAPasswordAndAnExpiredOneNoLongerLogsOn) {
    auto admin = connect();
    usersOf(*admin)->changePassword("outsider", "outsider-reset");
    TQUserDefKYT late(admin.get());
    late.setName("late");
    late.setUserPWD("late-pw");
    late.setPrivSetName("MEMOSTAFF");
    late.setPwdExpire(-5);
    usersOf(*admin)->add(&late);
    TQUserDefKYT soon(admin.get());
    soon.setName("soon");
    soon.setUserPWD("soon-pw");
    soon.setPrivSetName("MEMOSTAFF");
    soon.setPwdExpire(30);
    usersOf(*admin)->add(&soon);
    std::unique_ptr<TQUserDefKYT> kept(static_cast<TQUserDefKYT*>(usersOf(*admin)->retrieveUserDef("SOON")));
    EXPECT_EQ(kept->getPwdExpire(), 30);
    admin->disconnect();

    EXPECT_NE(failureOf([&] { as("outsider"); }).text.find(refusedLogonText()), std::string::npos);
    connect("outsider", "outsider-reset")->disconnect();
    const Failure expired = failureOf([&] { connect("late", "late-pw"); });
    EXPECT_NE(expired.text.find("[LS RC = 7171]"), std::string::npos) << expired.text;
    connect("soon", "soon-pw")->disconnect();
}

TEST_F(AdminAccess, AUsersOwnACLIsListedForHimAndFoundByItsRules) {
    auto admin = connect();
    TQAccessControlListKYT own(admin.get());
    own.setName("READERSOWN");
    own.setACLType(1);
    own.addACLData(new TQACLData(authorizationOf(*admin)->retrievePrivilegeSet("MEMOSTAFF"), "READER", 0));
    authorizationOf(*admin)->add(&own);
    EXPECT_EQ(namesOf([&](long& n) { return authorizationOf(*admin)->listUserAccessControlListNames(1, "READER", n); }),
              Strings{"READERSOWN"});
    EXPECT_EQ(namesOf([&](long& n) { return authorizationOf(*admin)->listUserAccessControlListNames(1, "WRITER", n); }),
              Strings{});
    TQAccessControlListKYT wanted(admin.get());
    wanted.setACLType(1);
    wanted.addACLData(new TQACLData(authorizationOf(*admin)->retrievePrivilegeSet("MEMOSTAFF"), "READER", 0));
    EXPECT_EQ(namesOf([&](long& n) { return authorizationOf(*admin)->search(&wanted, n); }), Strings{"READERSOWN"});
    admin->disconnect();
    // The user-ACL call is a definition call: a reader's is refused.
    auto reader = as("reader");
    long count = 0;
    const Failure search = failureOf([&] { delete[] authorizationOf(*reader)->search(&wanted, count); });
    EXPECT_EQ(search.id, 3688u) << search.text;
    EXPECT_NE(search.text.find("VLODEFINE"), std::string::npos) << search.text;
    reader->disconnect();
}

// A memo folder under `acl` holding `members`.
std::unique_ptr<TQDDO> addMemoFolder(TQDatastoreKYT& ds, const char* title, const char* acl, std::vector<TQDDO*> members) {
    std::unique_ptr<TQDDO> folder(ds.createDDO("Memo", 2));
    folder->setData(folder->dataId("ATTR", "Title"), TQAny(TQString(title)));
    folder->setProperty(folder->propertyId("SYSROOTATTRS.ACLCODE"), TQAny(TQString(acl)));
    auto* held = dynamic_cast<TQFolder*>(static_cast<tqCollection*>(folder->getData(folder->dataId("ATTR", "TQFolder"))));
    for (TQDDO* m : members) held->addElement(TQAny(static_cast<tqDataObjectBase*>(m)));   // the folder owns them
    folder->add();
    return folder;
}

// The titles of the items of a collection of DDOs, each retrieved; the
// collection's DDOs are deleted when `owned`.
Strings titlesIn(tqCollection* ddos, bool owned) {
    Strings out;
    std::unique_ptr<tqIterator> it(ddos->createIterator());
    while (TQAny* held = it->next()) {
        auto* ddo = dynamic_cast<TQDDO*>(static_cast<tqDataObjectBase*>(held->value()));
        ddo->retrieve();
        out.push_back(titleOf(*ddo));
        if (owned) delete ddo;
    }
    std::sort(out.begin(), out.end());
    return out;
}

TEST_F(AdminAccess, FoldersShowOnlyTheItemsTheUserMayRead) {
    std::string openNote, openFolder;
    {
        auto writer = as("writer");
        auto note = addMemo(*writer, "Open note", "OPENMEMO");
        openNote = pidOf(*note);
        auto team = addMemo(*writer, "Team note");
        openFolder = pidOf(*addMemoFolder(*writer, "Open folder", "OPENMEMO",
                                          {writer->createDDO(TQString(openNote.c_str())),
                                           writer->createDDO(TQString(pidOf(*team).c_str()))}));
        addMemoFolder(*writer, "Team folder", "MEMOACL", {writer->createDDO(TQString(openNote.c_str()))});
        writer->disconnect();
    }
    struct Case {
        const char* user;
        Strings holding, held;   // the folders holding the open note; what the open folder holds
    };
    for (const Case& c : {Case{"outsider", {"Open folder"}, {"Open note"}},
                          Case{"reader", {"Open folder", "Team folder"}, {"Open note", "Team note"}}}) {
        SCOPED_TRACE(c.user);
        auto ds = as(c.user);
        auto* ext = static_cast<TQDatastoreExtKYT*>(ds->getExtension("DATASTORE_EXTENSION"));
        std::unique_ptr<TQDDO> note(ds->createDDO(TQString(openNote.c_str())));
        note->retrieve();
        std::unique_ptr<TQSequentialCollection> holders(ext->getFoldersContainingDDO(note.get()));
        ASSERT_NE(holders, nullptr);
        EXPECT_EQ(titlesIn(holders.get(), true), c.holding);
        std::unique_ptr<TQDDO> folder(ds->createDDO(TQString(openFolder.c_str())));
        folder->retrieve(0x800);   // with the links out of it
        EXPECT_EQ(titlesIn(static_cast<tqCollection*>(folder->getData(folder->dataId("ATTR", "TQFolder"))), false),
                  c.held);
        ds->disconnect();
    }
}

// The memos' route: START, Draft, Approval, END; the work list Desk shows
// Draft.
class AdminRouting : public AdminAccess {
public:
    void SetUp() override {
        AdminAccess::SetUp();
        if (unready()) return;
        reportingFailures([] {
            auto ds = connect();
            TQDocRoutingServiceKYT routing(ds.get());
            defineReview(routing);
            TQWorkListKYT desk;
            desk.setName("Desk");
            desk.setWorkNodeNames(new TQString[1]{TQString("Draft")}, 1, routing.getDocRoutingServiceMgmt());   // the list takes them
            routing.getDocRoutingServiceMgmt()->add(&desk);
            ds->disconnect();
        });
    }
};

TEST_F(AdminRouting, WorkIsHandedOutAndMovedOnlyUnderTheRoutedItemsACL) {
    std::string teamMemo, teamPackage, openMemo, openPackage;
    {
        auto writer = as("writer");
        TQDocRoutingServiceKYT routing(writer.get());
        teamMemo = pidOf(*addMemo(*writer, "Team only"));
        openMemo = pidOf(*addMemo(*writer, "For everyone", "OPENMEMO"));
        // The team's package comes first on the list.
        teamPackage = static_cast<const char*>(routing.startProcess("Review", teamMemo.c_str(), 9, ""));
        openPackage = static_cast<const char*>(routing.startProcess("Review", openMemo.c_str(), 1, ""));
        writer->disconnect();
    }
    // Each refusal names the operation's privilege, as the connector maps it.
    struct Refusal {
        const char* privilege;
        std::function<void()> call;
    };
    auto expectRefused = [](const std::vector<Refusal>& refusals) {
        for (const Refusal& r : refusals) {
            const Failure f = failureOf(r.call);
            EXPECT_EQ(f.id, 3688u) << r.privilege << ": " << f.text;
            EXPECT_NE(f.text.find(r.privilege), std::string::npos) << f.text;
        }
    };
    {
        auto outsider = as("outsider");
        TQDocRoutingServiceKYT routing(outsider.get());
        EXPECT_EQ(routing.getCount("Desk", ""), 1);
        const TQString handed = routing.getNextWorkPackagePidString("Desk", "");
        EXPECT_EQ(routing.getWorkPackagePriority(handed), 1) << "the team's package was handed out";
        expectRefused({
            {"ItemGetWork/ItemGetAssignedWork", [&] { delete routing.retrieveWorkPackage(teamPackage.c_str(), 0); }},
            {"ItemRoute", [&] { routing.continueProcess(teamPackage.c_str(), "submit", ""); }},
            {"ItemUpdateWork", [&] { routing.setWorkPackagePriority(teamPackage.c_str(), 5); }},
            {"ItemRouteEnd", [&] { routing.terminateProcess(teamPackage.c_str()); }},
            // Where the team's memo is routed is not his to learn either.
            {"VLOITEMREAD", [&] { delete routing.listWorkPackagesWithItem(teamMemo.c_str()); }},
        });
        // The open memo's package moves on.
        routing.continueProcess(openPackage.c_str(), "submit", "");
        EXPECT_EQ(nodesRouting(routing, openMemo), Strings{"Approval"});
        outsider->disconnect();
    }
    {
        // A reader of the team's memo is shown its package, but neither
        // takes it, checks the memo out with it nor moves it.
        auto reader = as("reader");
        TQDocRoutingServiceKYT routing(reader.get());
        EXPECT_EQ(routing.getCount("Desk", ""), 1);
        // Taking the next work checks its item out: none for him.
        EXPECT_EQ(std::string(static_cast<const char*>(routing.getNextWorkPackagePidString("Desk", ""))), "");
        std::unique_ptr<TQWorkPackageKYT> shown(routing.retrieveWorkPackage(teamPackage.c_str(), 0));
        EXPECT_NE(shown, nullptr);
        EXPECT_EQ(nodesRouting(routing, teamMemo), Strings{"Draft"});
        expectRefused({
            {"ItemGetWork/ItemCheckInOut", [&] { routing.checkOutItemInWorkPackage(teamPackage.c_str()); }},
            {"ItemRoute", [&] { routing.continueProcess(teamPackage.c_str(), "submit", ""); }},
        });
        reader->disconnect();
    }
    auto writer = as("writer");
    TQDocRoutingServiceKYT own(writer.get());
    EXPECT_EQ(nodesRouting(own, teamMemo), Strings{"Draft"});
    EXPECT_EQ(own.getWorkPackagePriority(teamPackage.c_str()), 9);
    EXPECT_EQ(own.getCount("Desk", ""), 1);
    writer->disconnect();
}

TEST_F(AdminAccess, TheCompiledACLAnswersWhatTheUserHoldsOnEachACL) {
    struct Case {
        const char* user;
        const char* privilege;
        std::vector<int> onMemoAndOpen;
    };
    for (const Case& c : {Case{"reader", "VLOITEMREAD", {1, 1}}, Case{"reader", "VLOITEMWRITE", {0, 1}},
                          Case{"writer", "VLOITEMWRITE", {1, 1}}, Case{"outsider", "VLOITEMREAD", {0, 1}}}) {
        SCOPED_TRACE(std::string(c.user) + " " + c.privilege);
        auto ds = as(c.user);
        char memo[] = "MEMOACL", openMemo[] = "OPENMEMO";
        char* names[] = {memo, openMemo};
        std::string privilege = c.privilege;
        std::unique_ptr<int[]> answers(authorizationOf(*ds)->isAuthorized(names, 2, privilege.data()));
        ASSERT_NE(answers, nullptr);
        EXPECT_EQ((std::vector<int>{answers[0] != 0, answers[1] != 0}), c.onMemoAndOpen);
        ds->disconnect();
    }
}

// What a document's update names as its parts: a part it adds, updates or
// deletes, sent as the connector sends it, each naming the part of a
// document the user may not write.
TEST_F(AdminAccess, ADocumentsUpdateTouchesNoPartOfAnotherDocument) {
    defineMemoReport(true);
    std::string open, team, teamPart;
    {
        auto writer = as("writer");
        for (auto [title, pid] : {std::pair<const char*, std::string*>{"Open report", &open}, {"Team report", &team}}) {
            auto doc = newReport(*writer, title, 1, std::string("Text of the ") + title);
            if (pid == &open) doc->setProperty(doc->propertyId("SYSROOTATTRS.ACLCODE"), TQAny(TQString("OPENMEMO")));
            doc->add();
            *pid = pidOf(*doc);
            if (pid == &team) teamPart = pidOf(*firstPart(*doc));
        }
        writer->disconnect();
    }
    struct Case {
        int operation;   // 8 prepare the update, 6 the update
        short action;    // 1 add, 2 update, 3 delete
        long returnCode;   // a key there, a part not of the document
    };
    for (const Case& c : {Case{8, 1, 7027}, Case{8, 2, 7010}, Case{6, 3, 7010}}) {
        SCOPED_TRACE(std::to_string(c.operation) + " " + std::to_string(c.action));
        auto outsider = as("outsider");
        std::unique_ptr<TQDDO> doc(outsider->createDDO(TQString(open.c_str())));
        doc->retrieve();
        std::unique_ptr<TQDDO> part(outsider->createDDO(TQString(teamPart.c_str())));
        long returnCode = 0;
        const Failure f = itemCallOf(*doc, c.operation, [&](PSpParmKYT& parms) {
            storeHeader(parms, *doc);
            parms.store(107, versionOf(pidObjectOf(*doc)));
            parms.store(150, static_cast<short>(1));
            parms.store(15, c.action);
            parms.store(149, 1L);
            storeHeader(parms, *part);
            if (c.action != 3) {
                for (short id : {173, 174, 175, 181, 100}) parms.store(id, static_cast<short>(id == 173 ? 1 : 0));
                if (c.action == 2) parms.store(107, versionOf(pidObjectOf(*part)));
            }
        }, returnCode);
        EXPECT_FALSE(f.raised) << f.text;
        EXPECT_EQ(returnCode, c.returnCode);
        outsider->disconnect();
    }
    auto writer = as("writer");
    std::unique_ptr<TQDDO> teamDoc(writer->createDDO(TQString(team.c_str())));
    teamDoc->retrieve();
    EXPECT_EQ(contentOf(*teamDoc), "Text of the Team report");
    writer->disconnect();
}

// A document's create takes no id an item has: the ids it sends for the
// document and its part are free (those of a report deleted), or one of
// them is taken; a refused write, committed, leaves nothing behind, and an update
// names only the document's own parts. The create sends its components'
// ids too (as the prepare call answered them), or none.
TEST_F(AdminAccess, ADocumentsCreateTakesNoIdAnItemHas) {
    defineMemoReport(false);
    auto writer = as("writer");
    std::unique_ptr<TQDDO> kept = addReport(*writer, "Kept report", 1, "Text of the kept report");
    const std::string keptPart = itemIdOf(*firstPart(*kept));
    for (const bool compIdsSent : {false, true}) {
        SCOPED_TRACE(compIdsSent ? "component ids sent" : "no component ids");
        const char* docComp = compIdsSent ? "C00000000000990001" : "";
        const char* partComp = compIdsSent ? "C00000000000990002" : "";
        std::vector<std::string> freeDocs, freeParts;
        for (const char* title : {"First gone", "Second gone"}) {
            std::unique_ptr<TQDDO> gone = addReport(*writer, title, 1, "gone");
            freeDocs.push_back(itemIdOf(*gone));
            freeParts.push_back(itemIdOf(*firstPart(*gone)));
            gone->del();
        }
        struct Case {
            const char* what;
            int operation;          // 5 create, 6 update
            std::string docId;
            short action;           // the part's: 1 add, 2 update; 0 for no part
            std::string partId;
            long returnCode;
        };
        const std::vector<Case> cases = {
            {"fresh ids", 5, freeDocs[0], 1, freeParts[0], 0},
            {"the same create again", 5, freeDocs[0], 1, freeParts[0], 7027},
            {"a part id another document holds", 5, freeDocs[1], 1, keptPart, 7027},
            {"a part sent with the document's own id", 5, freeDocs[1], 1, freeDocs[1], 7027},
            {"an update naming another document's part", 6, freeDocs[0], 2, keptPart, 7010},
            {"an update of the refused document", 6, freeDocs[1], 0, "", 7010},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            long returnCode = 0;
            const Failure f = itemCallOf(*kept, c.operation, [&](PSpParmKYT& parms) {
                storeHeader(parms, *kept, c.docId.c_str(), docComp);
                if (c.operation == 6) parms.store(107, static_cast<short>(1));
                parms.store(150, static_cast<short>(c.action == 0 ? 0 : 1));
                if (c.action == 0) return;
                parms.store(15, c.action);
                parms.store(149, 1L);
                storeHeader(parms, *firstPart(*kept), c.partId.c_str(), partComp);
                for (short id : {173, 174, 175, 181, 100}) parms.store(id, static_cast<short>(id == 173 ? 1 : 0));
                if (c.action == 2) parms.store(107, static_cast<short>(1));
            }, returnCode, true);
            EXPECT_FALSE(f.raised) << f.text;
            EXPECT_EQ(returnCode, c.returnCode);
        }
    }
    std::unique_ptr<TQDDO> again(writer->createDDO(TQString(pidOf(*kept).c_str())));
    again->retrieve();
    EXPECT_EQ(contentOf(*again), "Text of the kept report");
    writer->disconnect();
}

}  // namespace

}  // namespace e2e
