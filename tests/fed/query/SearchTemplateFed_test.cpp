// Search templates of the federated datastore: stored with their criteria
// (ids from an empty catalogue, one transaction per operation), seen only
// by administrators and by the users and groups they are granted to, read
// back, updated, turned into a combined query expression and evaluated on
// the relational members MEMBERA and MEMBERB.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "AccessControlDouble.h"
#include "FedMappingCatalog.h"
#include "FedQueryMembers.h"
#include "PBase64.h"
#include "TQAny.h"
#include "TQCQExpr.h"
#include "TQDDO.h"
#include "TQDatastoreDefFed.h"
#include "TQException.h"
#include "TQNVPair.h"
#include "TQPredefinedValues.h"
#include "TQQExpr.h"
#include "TQQSubExpr.h"
#include "TQQTerm.h"
#include "TQResultsFed.h"
#include "TQSearchCriteria.h"
#include "TQSearchTemplateFed.h"
#include "TQUserMapDataFed.h"
#include "TQUserMgmtFed.h"
#include "TabraProcedures.h"
#include "tqCollection.h"
#include "tqIterator.h"

namespace {

using fedtest::queryText;

// Runs the call inside the constructor and keeps what a TQException carried, so a test can compare
// id and text in one expression. An id of 0 means the call returned without throwing; an exception
// of another type passes through and fails the test.
struct Raised {
    unsigned long id = 0;
    std::string text;
    template <class F>
    explicit Raised(F&& call) {
        try {
            call();
        } catch (const TQException& e) {
            id = e.errorId();
            text = e.text(0);
        }
    }
};

// Takes the string by value, so the buffer behind the char pointer lives until the std::string has
// copied it.
std::string str(TQString t) { return static_cast<char*>(t); }

// The names a listing returns, read after the call has set the count.
template <class F>
std::vector<std::string> strings(F&& listing) {
    long count = 0;
    // The listing fills count through its reference and returns an array that the caller must
    // release with delete[], hence the array form of unique_ptr. A count of 0 gives an empty
    // vector without touching the array.
    std::unique_ptr<TQString[]> owned(listing(count));
    std::vector<std::string> out;
    for (long i = 0; i < count; ++i) out.push_back(str(owned[i]));
    return out;
}

// The groups the library server names for any user.
void userGroups(std::vector<std::string> names) {
    // The names are captured by value because the handler runs long after this function has
    // returned. A later registration takes the place of an earlier one: SetUp registers no groups,
    // and a test calls this again to make the user a member.
    tabracli::Procedures::add("KYTLISTGRPFORUSER", [names](tabracli::ProcedureCall& call) {
        for (int i = 1; i <= 4; ++i) call.param(i).setInteger(0);
        tabracli::ResultRows groups;
        groups.columns = {{"NAME", SQL_VARCHAR, 32, 0, SQL_NO_NULLS}};
        for (const std::string& n : names) groups.rows.push_back({tabracli::ResultValue::ofText(n)});
        call.addResultSet(groups);
    });
}

// Builds a criterion of type 1 on an attribute of JOURNAL and returns it on the heap. A template
// that accepts it takes it over, so the tests delete only the criterion whose add was refused.
TQSearchCriteria* criterion(const char* name, const char* attr, short op, const char* value, short dataType = 0) {
    auto* c = new TQSearchCriteria("JOURNAL", attr);
    c->setName(name);
    c->setType(1);
    c->setDisplayName((std::string(name) + " title").c_str());
    c->setOperator(op);
    c->setValue(value);
    // A data type of 0 means the caller gave none, and the criterion keeps what its constructor
    // set.
    if (dataType != 0) c->setDataType(dataType);
    return c;
}

// Collects data item 1, the title, of each row, with one inner vector per member in the order the
// member iterator gives them. Keeping the members apart lets a test see which server a row came
// from.
std::vector<std::vector<std::string>> byMember(TQResultsFed* results) {
    std::vector<std::vector<std::string>> out;
    std::unique_ptr<tqIterator> members(results->createMemberIterator());
    while (members->more() != 0) {
        auto* member = static_cast<tqCollection*>(members->next()->value());
        // The inner vector is started before the rows are read, so a member without a hit still
        // shows as an empty list and the positions of the others do not shift.
        out.emplace_back();
        std::unique_ptr<tqIterator> it(member->createIterator());
        while (it->more() != 0)
            out.back().push_back(str(static_cast<TQDDO*>(it->next()->value())->getData(1).toString()));
    }
    return out;
}

class SearchTemplateTest : public fedtest::FedMappingTest {
protected:
    // The fixture's own datastore is a plain user; `admin` an administrator
    // on the same catalogue, a user of its own: the library server's
    // privilege set decides who administers, and it grants 800 to CURATOR
    // only.
    std::unique_ptr<TQDatastoreFed> admin;

    // The order matters: the base fixture provides ds and the catalogue, then the member rows and
    // the access control data are put in place, and only then does the second datastore log on,
    // since its logon and its rights depend on them.
    void SetUp() override {
        FedMappingTest::SetUp();
        fedtest::seedRelationalMembers(ds.get(), {{"Annals", 2000}, {"Bulletin", 2001}, {"Chronicle", 2003}},
                                       {{"Old", 1999}, {"Notes", 2002}, {"Review", 2005}});
        // Committed before the second datastore connects, because another connection cannot count
        // on seeing uncommitted work.
        catalogue()->commit();
        lsdouble::AccessCatalogue c;
        c.domains = {{1, "PublicDomain", ""}, {2, "DefaultDomain", ""}};
        c.privileges = {{121, "P121", ""}, {800, "P800", ""}};
        // A set lists the privileges it contains, and a user points to a set by number. FEDADM has
        // set 6 and so holds 121 alone; CURATOR has set 9 and holds 121 and 800. The numbers here
        // and in privilegeSet below must stay in step.
        c.sets = {{6, "ReaderSet", "", {121}, {2}}, {9, "AdminSet", "", {121, 800}, {2}}};
        lsdouble::DoubleUser plain, curator;
        plain.id = "FEDADM";
        plain.privilegeSet = 6;
        curator.id = "CURATOR";
        curator.privilegeSet = 9;
        c.users = {plain, curator};
        lsdouble::addAccessControl(c);
        // The user starts in no group, so a grant to a group shows nothing until a test registers
        // that group's name.
        userGroups({});
        // CURATOR has no account of the catalogue database: it reaches it
        // through the shared one, and the library server's logon accepts it.
        PBase64 base64;
        // The entry holds user and password joined by a semicolon, Base64 encoded and put in
        // parentheses. It has to be written before admin connects, because that connection depends
        // on it.
        writeFedEnvironment(std::string("FEDDB=(") +
                            static_cast<const char*>(
                                base64.encode((std::string(fedtest::USER) + ";" + fedtest::PASSWORD).c_str())) +
                            ")\n");
        admin = std::make_unique<TQDatastoreFed>();
        // The name is given in lower case while the access catalogue and the user mapping below
        // spell it CURATOR, so the logon has to match them regardless of case.
        admin->connect(fedtest::DATA_SOURCE, "curator", "cur8tor-pw", "");
        // Nor of the members: its user mapping names the fixture's account.
        TQUserMgmtFed users(admin.get());
        // A mapping belongs to one server, so each member needs its own; without them the
        // administrator could store templates but not evaluate them on the members.
        for (const char* member : {"MEMBERA", "MEMBERB"}) {
            TQUserMapDataFed map;
            map.setFedUserName("CURATOR");
            map.setMapServerName(member);
            map.setMapUserName(fedtest::USER);
            map.setMapPassword(fedtest::PASSWORD);
            users.addMapUser(map);
        }
    }
    // GoogleTest runs TearDown even when SetUp failed, so admin may still be null or not connected
    // here. It is released before the base class takes down the catalogue it works on.
    void TearDown() override {
        if (admin != nullptr && admin->isConnected() == 1) admin->disconnect();
        admin.reset();
        FedMappingTest::TearDown();
    }
    // The definition object stays with its datastore; callers use the pointer while the datastore
    // lives and do not delete it.
    TQDatastoreDefFed* defOf(TQDatastoreFed* d) { return static_cast<TQDatastoreDefFed*>(d->datastoreDef()); }

    // "Recent": YEAR >= 2001 AND TITLE <> 'Notes', stored by the administrator.
    std::unique_ptr<TQSearchTemplateFed> storeRecent() {
        // The template is returned after it has been stored, so callers can go on to grant, list
        // or delete through the same object.
        auto t = std::make_unique<TQSearchTemplateFed>(admin.get());
        t->setName("Recent");
        t->setDescription("Journals since 2001");
        t->setEntityName("JOURNAL");
        t->setFolderName("Periodicals");
        TQSearchCriteria* title = criterion("Title", "TITLE", 2, "Notes");
        TQSearchCriteria* since = criterion("Since", "YEAR", 13, "2001");
        // Title is added first but displayed second. Insertion order and display order differ on
        // purpose here: field ids follow the first (Title 1, Since 2), the read-back list follows
        // the second (Since, Title).
        title->setCriteriaPosition(2);
        since->setCriteriaPosition(1);
        short ops[] = {13, 14};
        since->setValidOperators(ops, 2);
        // Added to a template not yet stored: listed only, written by add().
        t->add(title);
        // The count is still 0 after the criterion was handed over, which shows that the template
        // holds it in memory until it is stored itself.
        EXPECT_EQ(queryText("SELECT COUNT(*) FROM FAPARAMETRICFIELD"), "0");
        t->addCriteria(since);
        t->add();
        return t;
    }
    // Asks the datastore anew at each call, so the result reflects the grants and group
    // memberships of that moment for the user logged on there.
    std::vector<std::string> visibleTo(TQDatastoreFed* d) {
        return strings([&](long& c) { return defOf(d)->listSearchTemplateNames(c); });
    }
};

TEST_F(SearchTemplateTest, StoredWithItsCriteriaUnderTheFirstIdsOfAnEmptyCatalogue) {
    std::unique_ptr<TQSearchTemplateFed> t = storeRecent();
    EXPECT_EQ(t->getIntId(), 1);
    EXPECT_EQ(queryText("SELECT TEMPLATEID || ':' || CONTROL FROM FATEMPLATE"), "1:9");
    // Both criteria were written by add(), under the new template's id,
    // with field ids 1 and 2; nothing lies under TEMPLATEID 0.
    EXPECT_EQ(queryText("SELECT COUNT(*) FROM FAPARAMETRICFIELD WHERE TEMPLATEID = 1"), "2");
    EXPECT_EQ(queryText("SELECT GROUP_CONCAT(FIELDID) FROM (SELECT FIELDID FROM FAPARAMETRICFIELD ORDER BY FIELDID)"),
              "1,2");
    // Field 2 is Since, the second criterion added; its two valid operators take one row each.
    EXPECT_EQ(queryText("SELECT COUNT(*) FROM FAVALIDOPS WHERE TEMPLATEID = 1 AND FIELDID = 2"), "2");
    // A second template of the same name is refused whole: no word is left.
    const std::string words = queryText("SELECT COUNT(*) FROM FANLSWORD");
    TQSearchTemplateFed again(admin.get());
    again.setName("Recent");
    again.setEntityName("JOURNAL");
    // The refusal goes by the stored name: this is a different object that has no id of its own
    // yet.
    EXPECT_EQ(Raised([&] { again.add(); }).id, 2417u);
    EXPECT_EQ(queryText("SELECT COUNT(*) FROM FANLSWORD"), words);

    // Names and descriptions with quotes are stored and found as they are.
    TQSearchTemplateFed quoted(admin.get());
    quoted.setName("O'Brien's list");
    quoted.setDescription("Kept by O'Brien");
    quoted.setEntityName("JOURNAL");
    quoted.add();
    // The refused duplicate used up no template id, so the next one stored gets 2.
    EXPECT_EQ(quoted.getIntId(), 2);
    // The caller owns the template that a lookup by name returns, here and in the lookups below.
    std::unique_ptr<tqSearchTemplate> found(defOf(admin.get())->getSearchTemplate("O'Brien's list"));
    EXPECT_EQ(str(found->getDescription()), "Kept by O'Brien");

    // Read back: settings, and the criteria in their display order.
    std::unique_ptr<tqSearchTemplate> read(defOf(admin.get())->getSearchTemplate("Recent"));
    auto* back = static_cast<TQSearchTemplateFed*>(read.get());
    EXPECT_EQ(str(back->getEntityName()), "JOURNAL");
    EXPECT_EQ(str(back->getFolderName()), "Periodicals");
    EXPECT_EQ(str(back->getDescription()), "Journals since 2001");
    EXPECT_EQ(back->getIntId(), 1);
    std::unique_ptr<tqCollection> listed(back->listCriteria());
    std::vector<std::string> names;
    std::unique_ptr<tqIterator> it(listed->createIterator());
    while (it->more() != 0) names.push_back(str(static_cast<TQSearchCriteria*>(it->next()->value())->getName()));
    // Since comes first because of its position 1, although its field id is 2.
    EXPECT_EQ(names, (std::vector<std::string>{"Since", "Title"}));
    long n = 0;
    std::unique_ptr<short[]> ops(back->getCriteria("Since")->getValidOperators(n));
    // Stops the test on a wrong count, because the next line indexes the array.
    ASSERT_EQ(n, 2);
    EXPECT_EQ(ops[1], 14);
    EXPECT_EQ(str(back->getCriteria("Title")->getDisplayName()), "Title title");
    EXPECT_EQ(strings([&](long& c) { return back->listParmCriteriaNames(c); }),
              (std::vector<std::string>{"Since", "Title"}));

    // Updated: operator, participation and folder.
    back->setGlobalOp(2);
    back->setServerParticipation(16);
    back->setFolderName("Serials");
    // The setters change the object only; update() carries the changes to the catalogue.
    back->update();
    // CONTROL holds the operator and the participation in one number: 2 + 16 = 18.
    EXPECT_EQ(queryText("SELECT CONTROL FROM FATEMPLATE WHERE TEMPLATEID = 1"), "18");
    // Read into a new object, so the values checked come from the stored rows and not from the
    // template that was just changed.
    std::unique_ptr<tqSearchTemplate> again2(defOf(admin.get())->getSearchTemplate("Recent"));
    EXPECT_EQ(static_cast<TQSearchTemplateFed*>(again2.get())->getGlobalOp(), 2);
    EXPECT_EQ(str(static_cast<TQSearchTemplateFed*>(again2.get())->getFolderName()), "Serials");
}

// Each grant is taken back before the next kind is tried, so whatever the plain user sees at one
// point can come from one source only: the grant to the user or the grant to the group.
TEST_F(SearchTemplateTest, SeenByAdministratorsGrantedUsersAndGroupMembersOnly) {
    std::unique_ptr<TQSearchTemplateFed> t = storeRecent();
    EXPECT_EQ(visibleTo(admin.get()), (std::vector<std::string>{"Recent"}));
    std::unique_ptr<tqSearchTemplate> direct(admin->getSearchTemplate("Recent"));
    EXPECT_EQ(str(direct->getName()), "Recent");

    // Not granted: listed to nobody but the administrator, and refused by
    // name like a template that does not exist.
    EXPECT_TRUE(visibleTo(ds.get()).empty());
    // The delete frees the template in case the lookup returns one instead of throwing; id would
    // then stay 0 and the check below would fail.
    Raised hidden([&] { delete defOf(ds.get())->getSearchTemplate("Recent"); });
    EXPECT_EQ(hidden.id, 303u);
    EXPECT_NE(hidden.text.find(" [Recent]"), std::string::npos) << hidden.text;
    std::unique_ptr<tqCollection> none(defOf(ds.get())->listSearchTemplates());
    EXPECT_EQ(none->cardinality(), 0u);
    // A plain user cannot grant itself a template it does not see.
    TQSearchTemplateFed mine(ds.get());
    mine.setName("Recent");
    // The refusal is the same 303 as for the lookup, so the error does not reveal that a template
    // of this name exists. The empty grant table confirms that nothing was written before the
    // check.
    EXPECT_EQ(Raised([&] { mine.addUser(str(ds->userName()).c_str(), 1); }).id, 303u);
    EXPECT_EQ(queryText("SELECT COUNT(*) FROM FAGROUPTEMPLATE"), "0");

    // Granted to the user (in any case, once): seen, read and listed.
    t->addUser("fedadm", 1);
    // A second object stands for the stored template through its name and an id set by hand. It
    // grants the same user in upper case, after the grant in lower case; the single UGID found
    // shows that both led to one row.
    TQSearchTemplateFed other(admin.get());
    other.setName("Recent");
    other.setIntId(1);
    other.addUser("FEDADM", 1);
    EXPECT_EQ(queryText("SELECT GROUP_CONCAT(UGID) FROM FAGROUPTEMPLATE"), "FEDADM");
    EXPECT_EQ(visibleTo(ds.get()), (std::vector<std::string>{"Recent"}));
    std::unique_ptr<tqCollection> listed(defOf(ds.get())->listSearchTemplates());
    ASSERT_EQ(listed->cardinality(), 1u);
    std::unique_ptr<tqIterator> it(listed->createIterator());
    // The collection and the template in it are released separately: deleting the list does not
    // delete its elements, so the test takes the element over as well.
    std::unique_ptr<TQSearchTemplateFed> first(static_cast<TQSearchTemplateFed*>(it->next()->value()));
    EXPECT_EQ(str(first->getEntityName()), "JOURNAL");
    EXPECT_EQ(first->getIntId(), 1);
    EXPECT_EQ(strings([&](long& c) { return t->listUsers(c); }), (std::vector<std::string>{"FEDADM"}));
    // Removing by the lower-case name reaches the grant stored as FEDADM, so case is folded here
    // as it is when granting.
    t->removeUser("fedadm");
    EXPECT_TRUE(visibleTo(ds.get()).empty());

    // Granted to a group the user belongs to, a group name with a quote.
    fedtest::addWord(10, 90, "O'Brien readers");
    fedtest::runStatements(fedtest::DATA_SOURCE, fedtest::USER, fedtest::PASSWORD,
                           {"INSERT INTO FAUSERGROUPS VALUES ('G7', 90)"});
    // A name that no catalogue group carries is refused.
    EXPECT_EQ(Raised([&] { t->addGroup("Nobody's group", 1); }).id, 2404u);
    t->addGroup("O'Brien readers", 1);
    // The grant holds the group's id G7 rather than its name, and USERTYPE 2 marks the row as a
    // group's.
    EXPECT_EQ(queryText("SELECT UGID || ':' || USERTYPE FROM FAGROUPTEMPLATE"), "G7:2");
    EXPECT_EQ(strings([&](long& c) { return t->listGroups(c); }), (std::vector<std::string>{"O'Brien readers"}));
    // The grant alone is not enough: the library server names no groups for this user yet. The
    // next line changes that answer, and the template appears without any change to the grant.
    EXPECT_TRUE(visibleTo(ds.get()).empty());
    userGroups({"O'Brien readers"});
    EXPECT_EQ(visibleTo(ds.get()), (std::vector<std::string>{"Recent"}));
    std::unique_ptr<tqSearchTemplate> seen(defOf(ds.get())->getSearchTemplate("Recent"));
    EXPECT_EQ(str(seen->getEntityName()), "JOURNAL");
    t->removeGroup("O'Brien readers");
    EXPECT_TRUE(visibleTo(ds.get()).empty());

    // Deleted with its grants.
    t->addUser("fedadm", 1);
    t->del();
    // The two counts are joined as text, so 00 means that both tables are empty.
    EXPECT_EQ(queryText("SELECT COUNT(*) FROM FATEMPLATE") + queryText("SELECT COUNT(*) FROM FAGROUPTEMPLATE"), "00");
    EXPECT_EQ(Raised([&] { delete defOf(admin.get())->getSearchTemplate("Recent"); }).id, 303u);
}

TEST_F(SearchTemplateTest, AFailingCriterionLeavesNoTemplateBehind) {
    const std::string words = queryText("SELECT COUNT(*) FROM FANLSWORD");
    TQSearchTemplateFed t(admin.get());
    t.setName("Broken");
    t.setEntityName("JOURNAL");
    // Placed ahead of the bad one, so undoing only the failing criterion would leave this one's
    // row behind and the counts below would show it.
    t.addCriteria(criterion("Good", "TITLE", 1, "Annals"));
    TQSearchCriteria* bad = criterion("Bad", "TITLE", 1, "x");
    // The empty attribute name is what makes storing fail.
    bad->setAttrName("");
    t.addCriteria(bad);
    EXPECT_EQ(Raised([&] { t.add(); }).id, 2122u);
    // The id is 0 after the failure, as in a template that was never stored.
    EXPECT_EQ(t.getIntId(), 0);
    // Three counts joined as text: no template, no field, and as many words as before the attempt.
    EXPECT_EQ(queryText("SELECT COUNT(*) FROM FATEMPLATE") + queryText("SELECT COUNT(*) FROM FAPARAMETRICFIELD") +
                  queryText("SELECT COUNT(*) FROM FANLSWORD"),
              "00" + words);
}

// One criterion can carry several value lists, told apart by native entity and attribute. Here
// TITLE has a list of two pairs for JOURNALS.JTITLE and one of a single pair for ARTICLES.ATITLE,
// which makes 2 + 1 = 3 rows.
TEST_F(SearchTemplateTest, PredefinedValuesComeBackOneListPerNativeAttribute) {
    auto t = std::make_unique<TQSearchTemplateFed>(admin.get());
    t->setName("Picked");
    t->setEntityName("JOURNAL");
    TQSearchCriteria* title = criterion("Title", "TITLE", 1, "Annals");
    auto* journals = new TQPredefinedValues("JOURNALS", "JTITLE");
    journals->addValuePair("First", "Annals");
    journals->addValuePair("Second", "Bulletin");
    title->addPredefinedValues(journals);
    auto* articles = new TQPredefinedValues("ARTICLES", "ATITLE");
    articles->addValuePair("O'Brien's pick", "Notes");
    title->addPredefinedValues(articles);
    t->addCriteria(title);
    t->add();
    EXPECT_EQ(queryText("SELECT COUNT(*) FROM FAPREDEFINEDVALUES WHERE TEMPLATEID = 1"), "3");

    // retrieve() hands over a criterion that the caller must delete, whereas getCriteria() returns
    // a pointer into the template.
    std::unique_ptr<TQSearchCriteria> back(t->retrieve("Title"));
    ASSERT_NE(back, nullptr);
    std::unique_ptr<tqCollection> lists(back->getPredefinedValues());
    // Two elements are taken from the iterator below without asking more(), so the count has to be
    // settled first.
    ASSERT_EQ(lists->cardinality(), 2u);
    std::unique_ptr<tqIterator> it(lists->createIterator());
    auto* first = static_cast<TQPredefinedValues*>(it->next()->value());
    EXPECT_EQ(str(first->getEntityName()) + "." + str(first->getAttrName()), "JOURNALS.JTITLE");
    std::unique_ptr<tqCollection> pairs(first->getValuePairs());
    EXPECT_EQ(pairs->cardinality(), 2u);
    auto* second = static_cast<TQPredefinedValues*>(it->next()->value());
    std::unique_ptr<tqCollection> one(second->getValuePairs());
    std::unique_ptr<tqIterator> p(one->createIterator());
    EXPECT_EQ(str(static_cast<TQNVPair*>(p->next()->value())->getName()), "O'Brien's pick");

    // A list of a native attribute not mapped to the criterion's attribute
    // is refused, and the criterion's rows go with it.
    TQSearchCriteria* year = criterion("Year", "YEAR", 1, "2001");
    auto* wrong = new TQPredefinedValues("JOURNALS", "JTITLE");
    wrong->addValuePair("Any", "2001");
    year->addPredefinedValues(wrong);
    const std::string fields = queryText("SELECT COUNT(*) FROM FAPARAMETRICFIELD");
    // The template is already stored, so this add writes at once instead of waiting as in
    // storeRecent(). The field count must therefore return to its earlier value when the list is
    // refused.
    EXPECT_EQ(Raised([&] { t->add(year); }).id, 2412u);
    EXPECT_EQ(queryText("SELECT COUNT(*) FROM FAPARAMETRICFIELD"), fields);
    EXPECT_EQ(t->getCriteria("Year"), nullptr);
    // A refused criterion does not join the template, so it still belongs to the caller and has to
    // be deleted here.
    delete year;
}

// MEMBERA drops Annals (2000) on the year and keeps Bulletin (2001) and Chronicle (2003). MEMBERB
// drops Old (1999) on the year and Notes (2002) on the title and keeps Review (2005). Bulletin
// shows that the lower bound is included.
TEST_F(SearchTemplateTest, EvaluatedOnEveryMemberOfItsEntity) {
    std::unique_ptr<TQSearchTemplateFed> stored = storeRecent();
    std::unique_ptr<tqSearchTemplate> read(defOf(admin.get())->getSearchTemplate("Recent"));
    auto* t = static_cast<TQSearchTemplateFed*>(read.get());
    std::unique_ptr<tqCollection> listed(t->listCriteria());
    // The criteria are given operator, value and data type in memory before the evaluation;
    // nothing is written back to the catalogue.
    t->getCriteria("Since")->setOperator(13);
    t->getCriteria("Since")->setValue("2001");
    t->getCriteria("Since")->setDataType(3);
    t->getCriteria("Title")->setOperator(2);
    t->getCriteria("Title")->setValue("Notes");
    t->getCriteria("Title")->setDataType(1);
    TQAny value = admin->evaluate(static_cast<tqSearchTemplate*>(t));
    // The results arrive inside a TQAny as a bare pointer, which the test takes over and deletes.
    std::unique_ptr<TQResultsFed> results(static_cast<TQResultsFed*>(static_cast<tqCollection*>(value.value())));
    EXPECT_EQ(byMember(results.get()),
              (std::vector<std::vector<std::string>>{{"Bulletin", "Chronicle"}, {"Review"}}));
}

TEST_F(SearchTemplateTest, ExpressionJoinsCriteriaQuotesValuesAndRefusesBadForms) {
    TQSearchTemplateFed t(admin.get());
    t.setName("Draft");
    t.setEntityName("JOURNAL");
    // Sets the character that users type as a wildcard; the expression turns it into the percent
    // sign of SQL.
    t.setParmWildcard("*");
    // No criteria, then a mixed operator, then nothing set.
    EXPECT_EQ(Raised([&] { delete t.createQueryExpr(); }).id, 2439u);
    TQSearchCriteria* person = criterion("Person", "TITLE", 5, "O'Brien*", 1);
    t.addCriteria(person);
    t.setGlobalOp(4);
    EXPECT_EQ(Raised([&] { delete t.createQueryExpr(); }).id, 2437u);
    t.setGlobalOp(1);
    // This criterion has a name and a type but neither operator nor value. It goes into a template
    // of its own, so that t remains usable for the steps that follow.
    auto* unset = new TQSearchCriteria("JOURNAL", "YEAR");
    unset->setName("Unset");
    unset->setType(1);
    TQSearchTemplateFed empty(admin.get());
    empty.setName("Empty");
    empty.setEntityName("JOURNAL");
    empty.addCriteria(unset);
    EXPECT_EQ(Raised([&] { delete empty.createQueryExpr(); }).id, 2438u);

    // A parametric and a text criterion: joined, parametric on the left;
    // the quote doubled inside the literal and the wildcard replaced in the
    // typed value, not in the added quotes.
    auto* text = new TQSearchCriteria();
    text->setName("Words");
    text->setType(2);
    // The blanks around the name are dropped: the right-hand subquery further down names
    // JOURNALTEXT.
    text->setEntityName("  JOURNALTEXT ");
    text->setValue("storm");
    t.addCriteria(text);
    std::unique_ptr<TQCQExpr> e(t.createQueryExpr());
    EXPECT_EQ(e->getQLType(), 5);
    EXPECT_EQ(str(e->getSearchTemplateName()), "Draft");
    TQQExpr* top = e->getQueryExpr();
    // Only a joining node has operands, and the checks below follow both pointers.
    ASSERT_NE(top->left(), nullptr);
    EXPECT_EQ(top->opCode(), 6);
    EXPECT_EQ(top->left()->getQLType(), 3);
    EXPECT_EQ(top->right()->getQLType(), 1);
    TQQTerm* term = top->left()->getSubQuery(0)->getQueryTerm();
    // The typed O'Brien* becomes O'Brien% through the wildcard, O''Brien% through the doubled
    // quote, and then gets its enclosing quotes.
    EXPECT_EQ(str(term->getValue()), "'O''Brien%'");
    EXPECT_EQ(str(top->right()->getSubQuery(0)->getEntityName()), "JOURNALTEXT");


    // A second text criterion with a value is refused.
    auto* more = new TQSearchCriteria();
    more->setName("More words");
    more->setType(2);
    more->setEntityName("JOURNALTEXT");
    more->setValue("calm");
    t.addCriteria(more);
    EXPECT_EQ(Raised([&] { delete t.createQueryExpr(); }).id, 2440u);

    // One expression per mapping of the entity on a server, quoted alike.
    t.removeCriteria("Words");
    // With both text criteria gone only Person is left, so the expression below is a single node
    // and its subquery can be read directly, without going through left().
    t.removeCriteria("More words");
    long n = 0;
    // The caller owns both the array and the expressions in it: the one element moves into a
    // unique_ptr before the array itself is freed with delete[].
    TQCQExpr** perServer = t.createQueryExpr("MEMBERA", n);
    ASSERT_EQ(n, 1);
    std::unique_ptr<TQCQExpr> only(perServer[0]);
    delete[] perServer;
    TQQSubExpr* sub = only->getQueryExpr()->getSubQuery(0);
    // A mapping name consists of entity, server and native entity, separated by semicolons.
    EXPECT_EQ(str(sub->getMappingName()), "JOURNAL;MEMBERA;JOURNALS");
    EXPECT_EQ(str(sub->getQueryTerm()->getValue()), "'O''Brien%'");
    EXPECT_EQ(Raised([&] { delete[] t.createQueryExpr("NOSUCHSERVER", n); }).id, 476u);
}

// The options need no datastore, so the template is built without one.
TEST(SearchTemplateOptions, LastPairOfANameWinsAndCopiesAreTheCallers) {
    TQSearchTemplateFed t;
    long n = 0;
    EXPECT_EQ(t.getOptionList(n), nullptr);
    EXPECT_EQ(n, 0);
    // A position past the end appends: the list is empty, so the pair lands at position 0 in spite
    // of the 5.
    t.setOption(5, TQNVPair("first", TQAny(TQString("x"))));
    EXPECT_EQ(t.optionCount(), 1);
    const TQNVPair pairs[] = {TQNVPair("a", TQAny(TQString("1"))), TQNVPair("b", TQAny(TQString("2"))), TQNVPair("a", TQAny(TQString("3")))};
    // The pairs are merged into what is there. The option first stays, and the second a replaces
    // the value 1 by 3, which leaves three options: first, a and b.
    t.setOptionList(pairs, 3);
    std::unique_ptr<TQNVPair> a(t.getOption("a"));
    EXPECT_EQ(str(a->getValue().toString()), "3");
    EXPECT_EQ(t.setOption("a", TQAny(TQString("4"))), 2);
    // The result is 0 for a name that was not there; the pair is appended, so the count rises to
    // 4.
    EXPECT_EQ(t.setOption("zzz", TQAny(TQString("5"))), 0);
    EXPECT_EQ(t.optionCount(), 4);
    // Positions run from 0, so with four options 4 is already outside, and reading there gives
    // null instead of an exception.
    EXPECT_EQ(t.getOption(4), nullptr);
    // This pair has no value. The position alone is no obstacle, as the 5 on the empty list
    // showed.
    EXPECT_EQ(Raised([&] { t.setOption(7, TQNVPair("c")); }).id, 392u);
    t.removeOption("a");
    std::unique_ptr<TQNVPair[]> left(t.getOptionList(n));
    ASSERT_EQ(n, 3);
    // Removal closes the gap: first, b and zzz remain, so zzz is at position 2.
    EXPECT_EQ(str(left[2].getName()), "zzz");
    // A null list with count 0 empties the options, unlike the merging call above.
    t.setOptionList(nullptr, 0);
    EXPECT_EQ(t.optionCount(), 0);

    // The short id keeps the low 16 bits of the long one: 65537 is 65536 + 1, which leaves 1.
    t.setIntId(65537);
    EXPECT_EQ(t.getId(), 1);
    t.setId(-1);
    // The sign survives the widening: -1 stays -1 and does not turn into 65535.
    EXPECT_EQ(t.getIntId(), -1);
    // A null array is refused when the count claims elements.
    EXPECT_EQ(Raised([&] { t.setSortOrders(nullptr, 3); }).id, 303u);
    long orders[] = {2, 1};
    t.setSortOrders(orders, 2);
    std::unique_ptr<long[]> copy(t.getSortOrders(n));
    // Changing the returned array must not reach the template; the second copy still begins with
    // 2.
    copy[0] = 9;
    std::unique_ptr<long[]> again(t.getSortOrders(n));
    EXPECT_EQ(again[0], 2);
}

}  // namespace
