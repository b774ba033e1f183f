// Administration definitions end to end: privileges, privilege sets and
// groups, ACLs with their rules, users and groups are kept by the library
// server, read back by a new connection and by another process; bad input
// is refused with the connector's message and changes nothing; the shell
// commands keep users; a server with domains keeps them apart.

#include <iostream>
#include <sstream>

#include "AdminFixture.h"

namespace e2e {

namespace {

// Every definition the tests make, one line each, sorted.
std::string definitionsOf(TQDatastoreKYT& ds) {
    TQAuthorizationMgmtKYT* auth = authorizationOf(ds);
    TQUserMgmtKYT* users = usersOf(ds);
    Strings lines;
    // Each object retrieved here goes into a unique_ptr of its concrete type. A null answer is
    // treated as "not there": its line is left out, so a missing definition shows up as a missing
    // line when the text is compared.
    std::unique_ptr<TQPrivilegeKYT> privilege(static_cast<TQPrivilegeKYT*>(auth->retrievePrivilege("MEMOAUDIT")));
    if (privilege) lines.push_back("privilege MEMOAUDIT " + std::string(static_cast<const char*>(privilege->getDescription())));
    for (const char* name : {"MEMOSTAFF"}) {
        std::unique_ptr<TQPrivilegeSetKYT> set(static_cast<TQPrivilegeSetKYT*>(auth->retrievePrivilegeSet(name)));
        if (!set) continue;
        std::unique_ptr<tqCollection> held(set->listPrivileges());
        Strings privileges;
        std::unique_ptr<tqIterator> it(held->createIterator());
        while (TQAny* p = it->next()) {
            // The element the TQAny points at is deleted at the end of each pass, so only its
            // copied name may be used afterwards.
            std::unique_ptr<TQPrivilegeKYT> each(static_cast<TQPrivilegeKYT*>(p->value()));
            privileges.push_back(static_cast<const char*>(each->getName()));
        }
        // Sorted so that the server's order does not matter: MEMOSTAFF is made with VLOITEMREAD,
        // VLOITEMWRITE, MEMOAUDIT and printed as "set MEMOSTAFF MEMOAUDIT VLOITEMREAD
        // VLOITEMWRITE".
        std::sort(privileges.begin(), privileges.end());
        std::string line = std::string("set ") + name;
        for (auto& p : privileges) line += " " + p;
        lines.push_back(line);
    }
    std::unique_ptr<TQPrivilegeGroupKYT> group(static_cast<TQPrivilegeGroupKYT*>(auth->retrievePrivilegeGroup("MEMOPRIVS")));
    if (group) {
        std::string line = "privilege group MEMOPRIVS";
        // These names are not sorted here. kAllDefined wants MEMOAUDIT before VLOITEMREAD although
        // defineAll adds them the other way round, so that order has to come from the listing or
        // from namesOf.
        for (auto& p : namesOf([&](long& n) { return group->listPrivilegeNames(n); })) line += " " + p;
        lines.push_back(line);
    }
    std::unique_ptr<TQAccessControlListKYT> acl(
        static_cast<TQAccessControlListKYT*>(auth->retrieveAccessControlList("MEMOACL")));
    if (acl) {
        Strings rules;
        std::unique_ptr<tqCollection> held(acl->listACLData());
        std::unique_ptr<tqIterator> it(held->createIterator());
        while (TQAny* r = it->next()) {
            std::unique_ptr<TQACLData> rule(static_cast<TQACLData*>(r->value()));
            // One word for each rule, as name:patron type:privilege set. The rule for the group
            // MEMOTEAM has patron type 1 and prints as "MEMOTEAM:1:VLOREADER"; the one for the
            // user WRITER has 0 and prints as "WRITER:0:MEMOSTAFF".
            rules.push_back(std::string(static_cast<const char*>(rule->getUserGroupName())) + ":" +
                            std::to_string(rule->getPatronType()) + ":" +
                            static_cast<const char*>(rule->getPrivilegeSetName()));
        }
        std::sort(rules.begin(), rules.end());
        std::string line = "acl MEMOACL";
        for (auto& r : rules) line += " " + r;
        lines.push_back(line);
    }
    for (const char* id : {"WRITER", "READER"}) {
        // A missing user is expected as an exception here, not as a null, so failureOf turns it
        // into a "no user" line instead of ending the whole listing. The user's line is built in
        // full before push_back stores it, so a failure halfway leaves no partial line behind.
        const Failure missing = failureOf([&] {
            std::unique_ptr<TQUserDefKYT> user(static_cast<TQUserDefKYT*>(users->retrieveUserDef(id)));
            lines.push_back(std::string("user ") + id + " " + static_cast<const char*>(user->getPrivSetName()) + " " +
                            static_cast<const char*>(user->getDflItemACLName()));
        });
        if (missing.raised) lines.push_back(std::string("no user ") + id);
    }
    // Unlike the users above, this call is not wrapped: if it throws, the exception ends
    // definitionsOf and reaches the caller. A group without members still gets its line, "group
    // MEMOTEAM" and nothing after it.
    std::unique_ptr<tqCollection> members(users->listUsersInGroup("MEMOTEAM"));
    std::string line = "group MEMOTEAM";
    Strings ids;
    std::unique_ptr<tqIterator> it(members->createIterator());
    while (TQAny* u = it->next()) {
        std::unique_ptr<TQUserDefKYT> user(static_cast<TQUserDefKYT*>(u->value()));
        ids.push_back(static_cast<const char*>(user->getName()));
    }
    std::sort(ids.begin(), ids.end());
    for (auto& id : ids) line += " " + id;
    lines.push_back(line);
    // Plain byte order, in which capitals come before small letters: "privilege MEMOAUDIT ..."
    // sorts ahead of "privilege group ...". kAllDefined has to follow the same order.
    std::sort(lines.begin(), lines.end());
    std::string out;
    for (auto& l : lines) out += l + "\n";
    return out;
}

// Run in a child process through --admin-read-back, so nothing held in the test process can supply
// the answer. Standard output is the result the parent compares, so printing anything else here
// would break the comparison. A failure is printed there too, which puts its reason into the
// parent's mismatch message.
int readBack() {
    try {
        TQDatastoreKYT ds;
        ds.connect("E2ELIB", kAdmin, kAdminPassword, "");
        // definitionsOf returns its text whole, so when it throws, the output holds the "failed:"
        // line and no half listing.
        std::cout << definitionsOf(ds);
        ds.disconnect();
    } catch (const TQException& e) {
        std::cout << "failed: " << e.errorId() << " " << e.text(0) << "\n";
        return 1;
    }
    return 0;
}

// As a child: whether the server holds the item type Report ("Report" or
// "none"), or why it could not tell.
int reportType() {
    try {
        TQDatastoreKYT ds;
        ds.connect("E2ELIB", kAdmin, kAdminPassword, "");
        // A null entity means that the server answered and has no such type. A failed connection
        // takes the other way out, through "failed:" and exit code 1, so it cannot pass for an
        // empty server in the test that expects "none".
        std::unique_ptr<tqEntityDef> report(ds.datastoreDef()->retrieveEntity("Report"));
        std::cout << (report ? "Report" : "none") << "\n";
        ds.disconnect();
    } catch (const TQException& e) {
        std::cout << "failed: " << e.errorId() << " " << e.text(0) << "\n";
        return 1;
    }
    return 0;
}

// The order matters, since later definitions name earlier ones: the privilege comes before the set
// and the privilege group that hold it, the users before their group, and the set, the user and
// the group before the ACL rules. Run it once per server, as names already taken are refused. What
// it makes has to agree with kAllDefined and with the names definitionsOf asks for.
void defineAll(TQDatastoreKYT& ds) {
    TQPrivilegeKYT audit(&ds);
    audit.setName("MEMOAUDIT");
    audit.setDescription("audit memos");
    authorizationOf(ds)->add(&audit);
    addPrivilegeSet(ds, "MEMOSTAFF", {"VLOITEMREAD", "VLOITEMWRITE", "MEMOAUDIT"});
    TQPrivilegeGroupKYT group(&ds);
    group.setName("MEMOPRIVS");
    group.setDescription("memo privileges");
    for (const char* p : {"VLOITEMREAD", "MEMOAUDIT"}) group.addPrivilege(authorizationOf(ds)->retrievePrivilege(p));
    authorizationOf(ds)->add(&group);
    // The ids are given in small letters and read back as WRITER and READER; the group and the ACL
    // below use the capital form.
    addUser(ds, "writer", "writer-pw", "MEMOSTAFF");
    addUser(ds, "reader", "reader-pw", "VLOREADER");
    addGroup(ds, "MEMOTEAM", {"WRITER", "READER"});
    addACL(ds, "MEMOACL", {{"VLOREADER", "MEMOTEAM", 1}, {"MEMOSTAFF", "WRITER", 0}});
}

// What definitionsOf prints after defineAll; a change to either has to be made here as well.
// VLOPUBLICACL is the item ACL the users are expected to have although defineAll names none for
// them.
const char* const kAllDefined =
    "acl MEMOACL MEMOTEAM:1:VLOREADER WRITER:0:MEMOSTAFF\n"
    "group MEMOTEAM READER WRITER\n"
    "privilege MEMOAUDIT audit memos\n"
    "privilege group MEMOPRIVS MEMOAUDIT VLOITEMREAD\n"
    "set MEMOSTAFF MEMOAUDIT VLOITEMREAD VLOITEMWRITE\n"
    "user READER VLOREADER VLOPUBLICACL\n"
    "user WRITER MEMOSTAFF VLOPUBLICACL\n";

using AdminDefinitions = EndToEnd;

// Shared by the fixtures of both kinds. It is a free function without a fixture object, so
// EndToEnd::connect has to stay callable as a static member.
void definitionsReadBack() {
    {
        // The inner block destroys the defining datastore before the second one connects, so the
        // second listing cannot be answered from objects the first one still holds.
        auto ds = EndToEnd::connect();
        defineAll(*ds);
        ds->disconnect();
    }
    auto again = EndToEnd::connect();
    EXPECT_EQ(definitionsOf(*again), kAllDefined);
    again->disconnect();
    EXPECT_EQ(runChild("--admin-read-back"), kAllDefined);
}

TEST_F(AdminDefinitions, EveryDefinitionIsReadBackByANewConnectionAndByAnotherProcess) { definitionsReadBack(); }

// The same on the Oracle kind, whose listings answer through the cursor
// each listing binds as its last parameter.
class AdminDefinitionsOnOracle : public EndToEnd {
public:
    bool oracleKind() const override { return true; }
};

TEST_F(AdminDefinitionsOnOracle, EveryDefinitionIsReadBackByANewConnectionAndByAnotherProcess) {
    definitionsReadBack();
}

TEST_F(AdminDefinitions, BadInputIsRefusedWithTheConnectorsMessageAndChangesNothing) {
    auto ds = connect();
    defineAll(*ds);
    // Gives an item type the ACL MEMOACL; the case that deletes an ACL in use depends on it.
    defineMemo(*ds, "MEMOACL");
    TQAuthorizationMgmtKYT* auth = authorizationOf(*ds);
    TQUserMgmtKYT* users = usersOf(*ds);
    // One refused call: the text that names it in a test failure, the call itself, and the message
    // id the exception has to carry.
    struct Case {
        const char* what;
        std::function<void()> call;
        unsigned long message;
    };
    // The cases run in this order on one connection, and each relies on the ones before it having
    // changed nothing. GHOSTACL, for instance, is tried twice, and the second try must fail for
    // its unknown group, not because the name is taken. The lambdas capture by reference, so ds,
    // auth and users have to outlive the loop below.
    const std::vector<Case> cases = {
        {"a privilege set's name twice", [&] { addPrivilegeSet(*ds, "MEMOSTAFF", {"VLOITEMREAD"}); }, 3791},
        {"a user twice", [&] { addUser(*ds, "writer", "other-pw", "VLOREADER"); }, 3821},
        {"a group twice", [&] { addGroup(*ds, "MEMOTEAM", {}); }, 3822},
        {"an ACL twice", [&] { addACL(*ds, "MEMOACL", {}); }, 3793},
        {"a rule for an unknown user", [&] { addACL(*ds, "GHOSTACL", {{"VLOREADER", "GHOST", 0}}); }, 3819},
        {"a rule for an unknown group", [&] { addACL(*ds, "GHOSTACL", {{"VLOREADER", "GHOSTS", 1}}); }, 3820},
        {"an empty ACL name", [&] { addACL(*ds, "", {}); }, 3756},
        {"an over-long ACL name", [&] { addACL(*ds, std::string(33, 'A').c_str(), {}); }, 303},
        {"deleting an ACL an item type uses",
         [&] {
             // The ACL is fetched first, so the refusal concerns a definition that does exist. The
             // unique_ptr remains the owner, as del is given a plain pointer.
             std::unique_ptr<tqAccessControlList> acl(auth->retrieveAccessControlList("MEMOACL"));
             auth->del(acl.get());
         },
         3775},
        {"deleting the server's own privilege set",
         [&] {
             std::unique_ptr<tqPrivilegeSet> set(auth->retrievePrivilegeSet("VLOALL"));
             auth->del(set.get());
         },
         3778},
        {"a member who is no user", [&] {
             // The ghost is a client object with a name that was not added to the server as a
             // user. The group is handed the raw pointer, and this code does not delete it.
             TQUserGroupDefKYT group(ds.get());
             group.setName("GHOSTTEAM");
             auto* ghost = new TQUserDefKYT(ds.get());
             ghost->setName("GHOST");
             group.addUser(ghost);
             users->add(&group);
         }, 3805},
    };
    // EXPECT rather than ASSERT, so one wrong case does not hide those after it. The id is
    // compared exactly; a call refused for another reason fails the test too.
    for (const Case& c : cases) {
        const Failure refused = failureOf(c.call);
        EXPECT_TRUE(refused.raised) << c.what;
        EXPECT_EQ(refused.id, c.message) << c.what << ": " << refused.text;
    }
    // The full list is compared, so a GHOSTACL left behind by a refused call would show up next to
    // MEMOACL and the three ACLs defineAll does not make.
    EXPECT_EQ(namesOf([&](long& n) { return auth->listAccessControlListNames(n); }),
              (Strings{"MEMOACL", "VLONOACCESSACL", "VLOPUBLICACL", "VLOSYSTEMACL"}));
    EXPECT_EQ(namesOf([&](long& n) { return users->listUserGroupNames(n); }), Strings{"MEMOTEAM"});
    ds->disconnect();
    // Catches a refused call that altered an existing definition. Had the second "writer" gone
    // through, WRITER would show VLOREADER instead of MEMOSTAFF; had the second MEMOTEAM, the
    // group would have lost its members.
    EXPECT_EQ(runChild("--admin-read-back"), kAllDefined);
}

TEST_F(AdminDefinitions, TheShellSetsAPasswordDeletesAUserAndListsTheUsers) {
    {
        auto ds = connect();
        addUser(*ds, "clerk", "clerk-pw", "VLOREADER");
        ds->disconnect();
    }
    std::string printed;
    EXPECT_EQ(vlostandins::runLsAdmin(VLO_E2E_BIN_DIR, ls, "listusers", {}, "", printed), 0);
    // One line per user, the id and then the privilege set. The id is listed in capitals although
    // "clerk" was added in small letters.
    EXPECT_EQ(printed, "CLERK VLOREADER\nEDITOR VLOALL\n");
    // The new password is passed as the command's input, not among its arguments.
    EXPECT_EQ(vlostandins::runLsAdmin(VLO_E2E_BIN_DIR, ls, "passwd", {"clerk"}, "clerk-new\n", printed), 0) << printed;
    // Both halves are needed: the old password has to be refused as a logon, and the new one on
    // the next line has to work.
    EXPECT_NE(failureOf([&] { connect("clerk", "clerk-pw"); }).text.find(refusedLogonText()), std::string::npos);
    connect("clerk", "clerk-new")->disconnect();
    EXPECT_NE(vlostandins::runLsAdmin(VLO_E2E_BIN_DIR, ls, "passwd", {"nobody"}, "pw\n", printed), 0);
    // The administrator the server was made with stays, whatever the case
    // of his name; a user who is not there is no success either.
    for (const char* kept : {kAdmin, "EDITOR", "nobody"}) {
        // The exit code and the printed text are checked separately, so a command that fails but
        // still reports a deletion is caught.
        EXPECT_NE(vlostandins::runLsAdmin(VLO_E2E_BIN_DIR, ls, "deluser", {kept}, "", printed), 0) << kept;
        EXPECT_EQ(printed.find("deleted"), std::string::npos) << kept << ": " << printed;
    }
    // Logs on once more as the administrator, which shows that the refused deletions left the
    // account usable.
    connect()->disconnect();
    EXPECT_EQ(vlostandins::runLsAdmin(VLO_E2E_BIN_DIR, ls, "deluser", {"clerk"}, "", printed), 0) << printed;
    // Uses the password that was valid until the deletion, so the refusal comes from the missing
    // user and not from a wrong password.
    EXPECT_NE(failureOf([&] { connect("clerk", "clerk-new"); }).text.find(refusedLogonText()), std::string::npos);
    EXPECT_EQ(vlostandins::runLsAdmin(VLO_E2E_BIN_DIR, ls, "listusers", {}, "", printed), 0);
    EXPECT_EQ(printed, "EDITOR VLOALL\n");
}

// create refuses a name that is taken, so the server it names keeps its
// items; a second server made into the same client tree leaves the first
// one reachable; told to, create replaces a server, keeping its file (on
// the PostgreSQL kind: its database, each server in a database of its own).
TEST_F(AdminDefinitions, TheShellRefusesATakenNameKeepsTheTreesOtherServersAndReplacesWhenTold) {
    {
        auto ds = connect();
        // The Report type and its item "Kept" mark this server: finding "Kept" later means the old
        // server answers, and finding no Report type means a new one does.
        defineReport(*ds);
        addReport(*ds, "Kept", 3, "Text.");
        ds->disconnect();
    }
    // Where a new server goes: a SQLite file, or a database of the cluster.
    auto place = [&](const std::string& name) -> std::vector<std::string> {
        // Returns the place arguments for create. On the PostgreSQL kind the call also makes the
        // database at once, whether or not create succeeds later, which is why each use below has
        // a name of its own.
        if (pg == nullptr) return {"file", dir + "/" + name + ".sqlite"};
        pg->createDatabase(name);
        return {"postgres", pg->conninfo(name)};
    };
    auto create = [&](const char* alias, const std::vector<std::string>& where, const std::vector<std::string>& extra,
                      std::string& printed) {
        // A copy of the running server's description with another alias. The resource manager's
        // port and the client root stay the same, which puts the new server into the same client
        // tree.
        vlostandins::LibraryServer made = ls;
        made.alias = alias;
        std::vector<std::string> arguments = where;
        arguments.insert(arguments.end(), {"admin", kAdmin, "rm", "127.0.0.1:" + std::to_string(ls.rmPort), "rmuser",
                                           kRMUser, "client", ls.clientRoot});
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        // The command's input is three lines: the administrator's password, the resource manager
        // user's password and an empty line.
        return vlostandins::runLsAdmin(VLO_E2E_BIN_DIR, made, "create", arguments,
                                       std::string(kAdminPassword) + "\n" + kRMPassword + "\n\n", printed);
    };
    // Opens a new connection each time, so it asks whichever server the fixture's alias leads to
    // at that moment.
    auto keptTitles = [&] {
        auto ds = connect();
        const Strings found = titles(*ds, "/Report");
        ds->disconnect();
        return found;
    };
    std::string printed;
    EXPECT_NE(create("E2ELIB", place("e2efresh"), {}, printed), 0);
    EXPECT_EQ(printed.find("ready"), std::string::npos) << printed;
    if (pg != nullptr) {
        // The database itself exists by now, because place made it; the check therefore looks for
        // a table of the server inside it.
        EXPECT_EQ(postgresRowsOf(pg->conninfo("e2efresh"), "LS_USER"), -1) << "nothing was installed";
    }
    EXPECT_EQ(keptTitles(), Strings{"Kept"});

    EXPECT_EQ(create("E2ETWO", place("e2etwo"), {}, printed), 0) << printed;
    const Failure second = failureOf([&] {
        TQDatastoreKYT two;
        two.connect("E2ETWO", kAdmin, kAdminPassword, "");
        two.disconnect();
    });
    EXPECT_FALSE(second.raised) << second.id << " " << second.text;
    EXPECT_EQ(keptTitles(), Strings{"Kept"}) << "the first server of the tree still answers";

    if (pg == nullptr) {
        // This process has the server's file open (its connections stay for
        // work a session leaves to be finished): it is not moved under it.
        EXPECT_NE(create("E2ELIB", {"file", ls.file}, {"replace", dir + "/old.sqlite"}, printed), 0) << printed;
        // The refusal must come before anything is moved: no file may appear at the path given for
        // the old server.
        EXPECT_FALSE(std::filesystem::exists(dir + "/old.sqlite"));
    } else {
        // A server inside a database is not moved anywhere, nor replaced by
        // one made again in its own database.
        EXPECT_NE(create("E2ELIB", place("e2emoved"), {"replace", dir + "/old.sqlite"}, printed), 0) << printed;
        EXPECT_NE(create("E2ELIB", {"postgres", ls.postgres}, {"replace", "keep"}, printed), 0) << printed;
    }
    EXPECT_EQ(keptTitles(), Strings{"Kept"});
    // With "keep" and a place of its own, the new server takes over the name E2ELIB while the old
    // one's file or database stays where it is. The checks below look at the two separately.
    EXPECT_EQ(create("E2ELIB", place("e2enew"), {"replace", "keep"}, printed), 0) << printed;
    if (pg == nullptr) EXPECT_TRUE(std::filesystem::exists(ls.file));
    else EXPECT_GT(postgresRowsOf(ls.postgres, "LS_ITEM"), 0) << "the old server's database keeps its items";
    // A client process of the PostgreSQL kind reaches its data sources
    // through the ODBC layer, which keeps their settings for a while after
    // the file changed: a new process reaches the new server at once.
    if (pg != nullptr) {
        EXPECT_EQ(runChild("--admin-report-type"), "none\n") << "a new, empty server";
        return;
    }
    // failureOf separates a connection that fails from a server that answers without the type. The
    // unique_ptr in the check releases the definition should one be found after all.
    const Failure replaced = failureOf([&] {
        auto ds = connect();
        EXPECT_EQ(std::unique_ptr<tqEntityDef>(ds->datastoreDef()->retrieveEntity("Report")), nullptr)
            << "a new, empty server";
        ds->disconnect();
    });
    EXPECT_FALSE(replaced.raised) << replaced.id << " " << replaced.text;
}

// A server with domains: the super domain's administrator makes two
// domains, each with an administrator, a user and a group.
class AdminDomains : public EndToEnd {
public:
    bool withDomains() const override { return true; }
};

TEST_F(AdminDomains, AUserOfOneDomainSeesNothingOfAnother) {
    auto ds = connect();
    EXPECT_EQ(ds->adminDomainEnabled(), 1);
    TQAdminDomainsMgmtKYT domains(ds.get());
    // Set when the LAB set has been added. It stays -1 if that did not happen, which the ASSERT_GT
    // further down catches.
    long labStaff = -1;
    // Names are built from the domain: LAB gives the set LABSTAFF, the users LABBOSS and LABCLERK,
    // and the group LABTEAM. The domain is added first, because the set, the users and the group
    // all name it.
    for (const std::string name : {"SALES", "LAB"}) {
        TQAdminDomainDefKYT domain(ds.get());
        domain.setName(name.c_str());
        domain.setDescription(name.c_str());
        domains.add(&domain);
        const std::string setName = name + "STAFF";
        TQPrivilegeSetKYT set(ds.get());
        set.setName(setName.c_str());
        for (const char* p : {"VLODEFINE", "VLOITEMREAD", "VLOITEMWRITE"})
            set.addPrivilege(authorizationOf(*ds)->retrievePrivilege(p));
        // A second domain object with just the name filled in, which ties the set to the domain.
        // It goes into the set's collection as an untyped pointer and is not deleted here.
        auto* in = new TQAdminDomainDefKYT(ds.get());
        in->setName(name.c_str());
        set.getAdminDomains()->addElement(TQAny(static_cast<void*>(in)));
        authorizationOf(*ds)->add(&set);
        // Read after the add. listPrivInSet takes this number and not a name, so it is kept for
        // asking from the other domain later.
        if (name == "LAB") labStaff = set.getID();
        // Both users of a domain get the same privilege set, so what they can see differs by
        // domain and not by privileges. The password is the id with "-pw" appended, a pattern the
        // later logons rely on.
        for (const std::string& id : {name + "BOSS", name + "CLERK"}) {
            TQUserDefKYT user(ds.get());
            user.setName(id.c_str());
            user.setUserPWD((id + "-pw").c_str());
            user.setPrivSetName(setName.c_str());
            user.setDomainName(name.c_str());
            usersOf(*ds)->add(&user);
        }
        TQUserGroupDefKYT group(ds.get());
        group.setName((name + "TEAM").c_str());
        group.setDomainName(name.c_str());
        usersOf(*ds)->add(&group);
    }
    {
        TQAccessControlListKYT acl(ds.get());
        acl.setName("LABACL");
        auto* in = new TQAdminDomainDefKYT(ds.get());
        in->setName("LAB");
        acl.getAdminDomains()->addElement(TQAny(static_cast<void*>(in)));
        authorizationOf(*ds)->add(&acl);
    }
    // The administrator outside both domains sees the users of each, which proves they exist
    // before the domain users are shown not to see them all.
    EXPECT_EQ(namesOf([&](long& n) { return usersOf(*ds)->listUserNames(n); }),
              (Strings{"EDITOR", "LABBOSS", "LABCLERK", "SALESBOSS", "SALESCLERK"}));
    ds->disconnect();

    auto sales = connect("SALESBOSS", "SALESBOSS-pw");
    // An exact list: neither the LAB users nor EDITOR may appear.
    EXPECT_EQ(namesOf([&](long& n) { return usersOf(*sales)->listUserNames(n); }), (Strings{"SALESBOSS", "SALESCLERK"}));
    EXPECT_EQ(namesOf([&](long& n) { return usersOf(*sales)->listUserGroupNames(n); }), Strings{"SALESTEAM"});
    const Strings salesSets = namesOf([&](long& n) { return authorizationOf(*sales)->listPrivilegeSetNames(n); });
    // Sets are checked by presence and absence rather than as a full list, so other sets in the
    // listing do not matter. Finding SALESSTAFF shows that the listing is not simply empty.
    EXPECT_NE(std::find(salesSets.begin(), salesSets.end(), "SALESSTAFF"), salesSets.end());
    EXPECT_EQ(std::find(salesSets.begin(), salesSets.end(), "LABSTAFF"), salesSets.end());
    const Strings salesACLs = namesOf([&](long& n) { return authorizationOf(*sales)->listAccessControlListNames(n); });
    EXPECT_EQ(std::find(salesACLs.begin(), salesACLs.end(), "LABACL"), salesACLs.end());
    // Knowing an id of the other domain must not help either. The logon as LABCLERK below also
    // shows that the attempted deletion did not take effect.
    EXPECT_TRUE(failureOf([&] { usersOf(*sales)->retrieveUserDef("LABCLERK"); }).raised);
    EXPECT_TRUE(failureOf([&] { usersOf(*sales)->delUser("LABCLERK"); }).raised);
    sales->disconnect();
    auto lab = connect("LABCLERK", "LABCLERK-pw");
    EXPECT_EQ(namesOf([&](long& n) { return usersOf(*lab)->listUserNames(n); }), (Strings{"LABBOSS", "LABCLERK"}));
    const Strings labACLs = namesOf([&](long& n) { return authorizationOf(*lab)->listAccessControlListNames(n); });
    EXPECT_NE(std::find(labACLs.begin(), labACLs.end(), "LABACL"), labACLs.end());
    lab->disconnect();
    // The user-ACL listing and the privileges of a set keep to the domain
    // too: a set of another domain is one the server does not have.
    ASSERT_GT(labStaff, 0);
    struct Case {
        const char* user;
        bool seesLab;
    };
    for (const Case& c : {Case{"SALESBOSS", false}, Case{"LABCLERK", true}}) {
        SCOPED_TRACE(c.user);
        auto ds = connect(c.user, (std::string(c.user) + "-pw").c_str());
        TQAuthorizationMgmtKYT* auth = authorizationOf(*ds);
        const Strings listed = namesOf([&](long& n) { return auth->listUserAccessControlListNames(0, n); });
        EXPECT_EQ(std::find(listed.begin(), listed.end(), "LABACL") != listed.end(), c.seesLab);
        // Expected for both users, so an empty listing cannot pass as "LABACL is hidden" for
        // SALESBOSS.
        EXPECT_NE(std::find(listed.begin(), listed.end(), "VLOPUBLICACL"), listed.end());
        Strings privileges;
        // A null collection leaves the list empty without raising. That fails for either user:
        // SALESBOSS has to get an exception, and LABCLERK has to get the three privileges.
        const Failure inSet = failureOf([&] {
            std::unique_ptr<tqCollection> held(auth->listPrivInSet(labStaff));
            if (!held) return;
            std::unique_ptr<tqIterator> it(held->createIterator());
            while (TQAny* p = it->next()) {
                std::unique_ptr<TQPrivilegeKYT> each(static_cast<TQPrivilegeKYT*>(p->value()));
                privileges.push_back(static_cast<const char*>(each->getName()));
            }
        });
        EXPECT_EQ(inSet.raised, !c.seesLab) << inSet.text;
        std::sort(privileges.begin(), privileges.end());
        // For SALESBOSS the list must be empty as well as the call refused, so no privilege may
        // have been collected before the exception.
        EXPECT_EQ(privileges, c.seesLab ? (Strings{"VLODEFINE", "VLOITEMREAD", "VLOITEMWRITE"}) : Strings{});
        ds->disconnect();
    }
}

}  // namespace

}  // namespace e2e

// The child modes are handled before GoogleTest starts, so a child runs no tests and its output
// holds the answer alone. The two words must match those given to runChild; any other command line
// goes on to GoogleTest.
int main(int argc, char** argv) {
    if (argc == 2 && std::string(argv[1]) == "--admin-read-back") return e2e::readBack();
    if (argc == 2 && std::string(argv[1]) == "--admin-report-type") return e2e::reportType();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
