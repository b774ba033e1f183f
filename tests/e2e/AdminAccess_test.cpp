// Access control end to end: what an ACL grants a user named in a rule, a
// member of a group named in one and a user outside it, in search,
// retrieve, update, delete and check-out; an item's own ACL over its item
// type's; passwords, deleted users and an administrator's own account.
#include "AdminFixture.h"

namespace e2e {

namespace {

// The memo team: WRITER reads and writes, the group MEMOTEAM (WRITER and
// READER) reads; OUTSIDER holds the same privileges but no rule names him.
class AdminAccess : public EndToEnd {
public:
    void SetUp() override {
        EndToEnd::SetUp();
        auto ds = connect();
        addPrivilegeSet(*ds, "MEMOSTAFF", {"VLOITEMREAD", "VLOITEMWRITE"});
        for (const char* id : {"writer", "reader", "outsider"}) addUser(*ds, id, (std::string(id) + "-pw").c_str(), "MEMOSTAFF");
        addGroup(*ds, "MEMOTEAM", {"WRITER", "READER"});
        addACL(*ds, "MEMOACL", {{"VLOREADER", "MEMOTEAM", 1}, {"MEMOSTAFF", "WRITER", 0}});
        addACL(*ds, "OPENMEMO", {{"MEMOSTAFF", "MEMOTEAM", 1}, {"MEMOSTAFF", "OUTSIDER", 0}});
        defineMemo(*ds, "MEMOACL", true);
        ds->disconnect();
    }

    static std::unique_ptr<TQDatastoreKYT> as(const char* id) { return connect(id, (std::string(id) + "-pw").c_str()); }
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

    // A wrong old password changes nothing; the right one does.
    EXPECT_TRUE(failureOf([&] { reader->changePassword("reader", "not-the-old-one", "reader-new"); }).raised);
    reader->changePassword("reader", "reader-pw", "reader-new");
    reader->disconnect();
    EXPECT_NE(failureOf([&] { connect("reader", "reader-pw"); }).text.find("[LS RC = 7172]"), std::string::npos);
    auto again = connect("reader", "reader-new");
    EXPECT_EQ(titles(*again, "/Memo"), Strings{"Quarterly plan"});
    again->disconnect();
}

TEST_F(AdminAccess, TheACLDecidesWhatEachUserFindsReadsChangesDeletesAndChecksOut) {
    std::string pid;
    {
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
        std::unique_ptr<TQDDO> memo(ds->createDDO(TQString(pid.c_str())));
        const Failure read = failureOf([&] { memo->retrieve(); });
        EXPECT_EQ(read.raised, !c.reads) << read.text;
        if (!c.reads) {
            EXPECT_NE(read.text.find("VLOITEMREAD"), std::string::npos) << read.text;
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
            const Failure removal = failureOf([&] { memo->del(); });
            EXPECT_EQ(removal.id, 3688u) << removal.text;
            EXPECT_NE(removal.text.find("VLOITEMWRITE"), std::string::npos) << removal.text;
        }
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
    EXPECT_EQ(titles(*writer, "/Memo"), Strings{"Budget"}) << "a refused deletion deleted";
    std::unique_ptr<TQDDO> memo(writer->createDDO(TQString(pid.c_str())));
    memo->del();
    EXPECT_EQ(titles(*writer, "/Memo"), Strings{});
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
    EXPECT_NE(logon.text.find("[LS RC = 7172]"), std::string::npos) << logon.text;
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

    EXPECT_NE(failureOf([&] { as("outsider"); }).text.find("[LS RC = 7172]"), std::string::npos);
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

}  // namespace

}  // namespace e2e
