// The datastore definition's worker over the library-server double:
// attribute groups, event types and the event log, component-type indexes
// and XDO classifications.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../session/ConnectFixture.h"
#include "../session/OracleConnectFixture.h"
#include "DataModelDouble.h"
#include "DefinitionDouble.h"
#include "ErrorOf.h"
#include "NLSDouble.h"
#include "PDatastoreDefCacheKYT.h"
#include "PDatastoreDefImpKYT.h"
#include "PDefCollectionKYT.h"
#include "PPlainCollectionKYT.h"
#include "PVector.h"
#include "TQAttrDefKYT.h"
#include "TQAttrGroupDefKYT.h"
#include "TQComponentTypeIndexDefKYT.h"
#include "TQDatastoreAdminKYT.h"
#include "TQDatastoreDefKYT.h"
#include "TQDatastoreKYT.h"
#include "TQEventDefKYT.h"
#include "TQEventMgmtKYT.h"
#include "TQEventTypeDefKYT.h"
#include "TQException.h"
#include "TQNLSKeywordDefKYT.h"
#include "TQSequentialCollection.h"
#include "TQTimestamp.h"
#include "TQXDOClassificationDefKYT.h"
#include "RecordedCalls.h"

namespace {

using vlotest::errorOf;

// Answers option 71 from a public field, so a test can switch the value between two calls on one
// connected datastore. Other options go to the base class.
class OptionDatastore : public TQDatastoreKYT {
public:
    OptionDatastore() : TQDatastoreKYT("") {}
    long caching = 1;
    void getOption(long option, TQAny& value) override {
        if (option == 71) value = caching;
        else TQDatastoreKYT::getOption(option, value);
    }
};

std::string str(const TQString& s) { return std::string(static_cast<const char*>(s)); }

// Runs the same setup over whichever server fixture is given as the base. The aliases below make
// one fixture for ConnectTest and one for OracleConnectTest, so one test body can serve both.
template <class Server>
class DataModelOn : public Server {
protected:
    // The order of these three members matters: cache is built on ds, and imp on both, through raw
    // pointers. Members are destroyed in reverse order, so imp still goes first if TearDown does
    // not get to run.
    std::unique_ptr<OptionDatastore> ds;
    std::unique_ptr<PDatastoreDefCacheKYT> cache;
    std::unique_ptr<PDatastoreDefImpKYT> imp;

    void SetUp() override {
        Server::SetUp();
        lsdouble::clearScripts();
        lsdouble::addNLS();
        // The ids here are what the member rows of the attribute group tests refer to. There is
        // deliberately no attribute 4444, which one of those rows names.
        lsdouble::addAttributes({{100, 448, 20, 0, 0, "REFA", "ref a"},
                                 {105, 448, 20, 0, 0, "REFB", "ref b"},
                                 {1100, 448, 40, 0, 0, "STREET", "street"},
                                 {1101, 448, 40, 0, 0, "TOWN", "town"}});
        ds = std::make_unique<OptionDatastore>();
        ds->connect("VLOLIB", "alice", "secret1", "LANG=ENU");
        cache = std::make_unique<PDatastoreDefCacheKYT>(ds.get());
        imp = std::make_unique<PDatastoreDefImpKYT>(ds.get(), cache.get());
    }
    // Takes things down in the reverse order of SetUp, since imp and cache hold pointers to the
    // datastore. The connection is checked first because a test may already have disconnected, as
    // the index value test does.
    void TearDown() override {
        imp.reset();
        cache.reset();
        if (ds->isConnected()) ds->disconnect();
        ds.reset();
        Server::TearDown();
    }

    // A keyword of the class, with the server's next code: 1000 on.
    void keyword(short cls, const char* name) {
        // The keyword goes in through the cache object the tests use, not straight into the
        // double. Codes count separately for each class: after four keywords of class 6 the next
        // one there gets 1004, while the first of class 1 gets 1000.
        TQNLSKeywordDefKYT k(ds.get());
        k.setClass(cls);
        k.setName(name);
        k.setDescription(name);
        cache->defineNLSKeyword(&k, 1);
    }
    // The definition that belongs to the datastore itself, separate from the imp built in SetUp.
    TQDatastoreDefKYT& def() { return *static_cast<TQDatastoreDefKYT*>(ds->datastoreDef()); }
};

using DataModelServerTest = DataModelOn<kyttest::ConnectTest>;
using OracleDataModelTest = DataModelOn<kyttest::OracleConnectTest>;

// Attribute groups ----------------------------------------------------------

class AttrGroupServerTest : public DataModelServerTest {
protected:
    void SetUp() override {
        // The base setup has to come first, since keyword() below works through ds and cache.
        DataModelServerTest::SetUp();
        // The keyword table gives the groups' names and ids: 1000 on.
        lsdouble::addAttrGroups({{1000, "ADDR", "address"}, {1003, "LATE", ""}, {1002, "EARLY", ""}, {1001, "REFS", ""}},
                                {{1000, 1100, 1}, {1000, 4444, 2}, {1000, 1101, 3}, {1001, 105, 1}, {1001, 100, 2}});
        // The order of the names fixes the ids: ADDR 1000, REFS 1001, EARLY 1002, LATE 1003. They
        // must agree with the rows above, so a name put in between would shift the later ones away
        // from their groups.
        for (const char* name : {"ADDR", "REFS", "EARLY", "LATE"}) keyword(6, name);
    }
};

TEST_F(AttrGroupServerTest, AFullListingBuildsGroupsFromMemberRowsAndMemberlessGroupsLast) {
    TQAny out;
    // Request 1 asks for every group, with an empty name and an id of -1 as no filter.
    imp->listAttrGroupByCaller(out, "", 1, -1);
    auto* groups = static_cast<tqCollection*>(out.value());
    std::vector<std::string> names;
    std::vector<std::vector<std::string>> members;
    std::vector<int> reference;
    PDefCollectionKYT::forEach<tqAttrGroupDef>(groups, [&](tqAttrGroupDef* g) {
        auto* group = static_cast<TQAttrGroupDefKYT*>(g);
        names.push_back(str(group->getName()));
        EXPECT_EQ(group->isRetrieved(), 1);
        reference.push_back(group->isReferenceAttributeGroup());
        std::vector<std::string> m;
        tqCollection* attrs = group->getAttrs(90);
        PDefCollectionKYT::forEach<tqAttrDef>(
            attrs, [&](tqAttrDef* a) { m.push_back(str(static_cast<TQAttrDefKYT*>(a)->getAttrGroupMemberName())); });
        delete attrs;
        members.push_back(m);
    });
    // The listing hands over both the groups and their collection, so they are freed together once
    // the values have been copied out.
    PDefCollectionKYT::deleteAll<tqAttrGroupDef>(groups);
    // The member whose attribute is gone is skipped; the group stays.
    EXPECT_EQ(names, (std::vector<std::string>{"ADDR", "REFS", "EARLY", "LATE"}));
    // The rows for 1000 name members 1100, 4444 and 1101 in that order. 4444 has no attribute,
    // which leaves STREET and TOWN.
    EXPECT_EQ(members[0], (std::vector<std::string>{"STREET", "TOWN"}));
    // REFS, whose members are attributes 105 and 100, is the one group marked as a reference
    // group. ADDR and the two groups without members answer 0.
    EXPECT_EQ(reference, (std::vector<int>{0, 1, 0, 0}));
}

TEST_F(AttrGroupServerTest, AGroupReadByIdOrNameQualifiesItsMembers) {
    // Request 2 finds the group by name and ignores the id of -1; request 3 finds it by id 1000
    // with an empty name. Both must give the same ADDR.
    for (auto [name, id, request] : {std::tuple{"ADDR", -1L, short(2)}, {"", 1000L, short(3)}}) {
        TQAny out;
        imp->listAttrGroupByCaller(out, name, request, id);
        ASSERT_FALSE(out.isNull());
        // A single group comes back as the object itself, not in a collection. It is first taken
        // as the base type and then cast down, because an untyped pointer has to be cast back to
        // the type it was stored as.
        std::unique_ptr<TQAttrGroupDefKYT> group(
            static_cast<TQAttrGroupDefKYT*>(static_cast<tqAttrGroupDef*>(out.value())));
        ASSERT_NE(group->getAttr(1100L), nullptr);
        // The name is the group's and the member's joined by a dot, while getAttrGroupMemberName
        // in the full listing gives the bare STREET.
        EXPECT_EQ(str(group->getAttr(1100L)->getName()), "ADDR.STREET");
        EXPECT_EQ(group->getAttr(1100L)->getGroupSequenceNo(), 1);
        EXPECT_EQ(str(group->getDescription()), "address");
    }
    // Clearing the recorded calls makes the count below cover just this lookup. An unknown name
    // leaves the result null without an exception, and ends before the procedure is called.
    tabracli::Procedures::clearCalls();
    TQAny none;
    imp->listAttrGroupByCaller(none, "NOGROUP", 2, -1);
    EXPECT_TRUE(none.isNull());
    EXPECT_EQ(lsdouble::callCount("KYTGETATTRTYPE"), 0);

    TQAny members;
    // Request 7 takes the group's id and answers with its member attributes instead of the group.
    // The missing 4444 is skipped here too.
    imp->listAttrGroupByCaller(members, "", 7, 1000);
    auto* list = static_cast<tqCollection*>(members.value());
    std::vector<std::string> memberNames;
    PDefCollectionKYT::forEach<tqAttrDef>(list, [&](tqAttrDef* a) { memberNames.push_back(str(a->getName())); });
    EXPECT_EQ(memberNames, (std::vector<std::string>{"ADDR.STREET", "ADDR.TOWN"}));
    PDefCollectionKYT::deleteAll<tqAttrDef>(list);
    TQAny names;
    // Request 4 gives one text for each of the four groups, those without members included.
    imp->listAttrGroupByCaller(names, "", 4, -1);
    auto* texts = static_cast<tqCollection*>(names.value());
    EXPECT_EQ(texts->cardinality(), 4);
    delete texts;
}

TEST_F(AttrGroupServerTest, AddingSendsMemberIdsAndRefusesWhatItCannotSend) {
    TQAttrGroupDefKYT group(ds.get());
    group.setName("CONTACT");
    auto* street = new TQAttrDefKYT(ds.get());
    // The attribute is given a name and no id. Its pointer is kept so the test can read the id
    // that addAttrGroup writes back into the same object.
    street->setAttrGroupMemberName("STREET");
    group.addAttr(street);
    keyword(1, "STREET");   // the attribute's keyword: code 1000
    const long id = imp->addAttrGroup(&group);
    // Class 6 already holds 1000 to 1003 from SetUp, so the new group gets 1004. The keyword added
    // to class 1 just above does not use up a number here.
    EXPECT_EQ(id, 1004);
    EXPECT_EQ(group.getID(), 1004);
    // The member's id comes from the class 1 keyword, which is 1000, and not from the double's own
    // attribute row for STREET, which is 1100.
    EXPECT_EQ(street->getGroupMemberId(), 1000);
    const auto sent = lsdouble::sentBlock(lsdouble::lastCall("KYTDEFATTRGROUP"), 16);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].id, 16);
    EXPECT_EQ(sent[0].number, 1000);
    // An empty description is sent as the name.
    EXPECT_EQ(str(group.getDescription()), "CONTACT");

    // From here to the zero count further down, each refusal has to happen before anything is sent
    // to the server.
    tabracli::Procedures::clearCalls();
    TQAttrGroupDefKYT unnamed(ds.get());
    unnamed.setName("BROKEN");
    auto* member = new TQAttrDefKYT(ds.get());
    member->setName("GONE");
    unnamed.addAttr(member);
    // The name is emptied after addAttr, which leaves the group holding a member that cannot be
    // turned into an id. Adding such a group is refused with 3729.
    member->setAttrGroupMemberName("");   // held, without id or name
    EXPECT_EQ(errorOf<TQUsageError>([&] { imp->addAttrGroup(&unnamed); }), 3729u);
    TQAttrGroupDefKYT longName(ds.get());
    // One character more than the 32 that a keyword's name can have.
    longName.setName(std::string(33, 'G').c_str());
    EXPECT_EQ(errorOf<TQUsageError>([&] { imp->addAttrGroup(&longName); }), 3877u);
    longName.setID(1000);
    // The same name is too long for an update as well, but the message follows the action: 3877
    // when adding, 3879 when updating.
    EXPECT_EQ(errorOf<TQUsageError>([&] { imp->updateAttrGroup(&longName); }), 3879u);
    TQAttrGroupDefKYT system(ds.get());
    system.setName("SYS");
    // An id of 500 lies below 1000, where the server's codes start in these tests. delAttrGroup
    // throws for such a group, while defineAttrGroup reports the refusal by returning -1.
    system.setID(500);
    EXPECT_EQ(errorOf<TQUsageError>([&] { imp->delAttrGroup(&system); }), 3800u);
    EXPECT_EQ(imp->defineAttrGroup(&system, 2), -1);
    EXPECT_EQ(lsdouble::callCount("KYTDEFATTRGROUP"), 0);

    TQAttrGroupDefKYT again(ds.get());
    again.setName("ADDR");
    // The exception is caught by hand because its text is checked as well as its number. Without
    // ADD_FAILURE the test would pass if nothing were thrown.
    try {
        imp->addAttrGroup(&again);
        ADD_FAILURE() << "no exception";
    } catch (const TQAlreadyExistException& e) {
        EXPECT_EQ(e.errorId(), 3799u);
        EXPECT_NE(std::string(e.text(0)).find(": attrGroup = ADDR"), std::string::npos) << e.text(0);
    }
}

TEST_F(AttrGroupServerTest, ReadAndWriteFailuresCarryTheirMessages) {
    // The attributes are loaded before the failure is scripted, so that the listing has no
    // attribute load left to do when it meets the return code.
    cache->loadAttrCache();
    lsdouble::scriptReturnCode("KYTGETATTRTYPE", 7015);
    TQAny out;
    EXPECT_EQ(errorOf<TQUsageError>([&] { imp->listAttrGroupByCaller(out, "", 1, -1); }), 3801u);
    // One return code gives a different message for each action: 3879 for action 2 and 3878 for
    // action 3. The code is scripted again on each turn.
    for (auto [action, message] : {std::pair{short(2), 3879u}, {short(3), 3878u}}) {
        TQAttrGroupDefKYT group(ds.get());
        group.setName("ADDR");
        group.setID(1000);
        lsdouble::scriptReturnCode("KYTDEFATTRGROUP", 7015);
        EXPECT_EQ(errorOf<TQUsageError>([&] { imp->defineAttrGroup(&group, action); }), message);
    }
}

// Events -------------------------------------------------------------------

class EventServerTest : public DataModelServerTest {
protected:
    void SetUp() override {
        DataModelServerTest::SetUp();
        std::vector<lsdouble::EventRow> rows;
        // Five events share code 250. The first alone has a timestamp, and the odd ones have a
        // second data text, so neighbouring rows differ in what must come back empty.
        for (int i = 0; i < 5; ++i)
            rows.push_back({250, i == 0 ? "2026-03-04-05.06.07.000008" : "", "ALICE", "ITEM" + std::to_string(i),
                            {"one", i % 2 ? "two" : ""}});
        rows.push_back({1001, "", "BOB", "A1001", {"x"}});
        lsdouble::addEvents(rows);
    }
    // Lists events and moves them into a vector. The caller owns the events and has to pass the
    // vector to drop().
    std::vector<TQEventDefKYT*> events(const char* item, short request, long code, short max) {
        TQAny out;
        imp->listEventsByCaller(out, item, request, code, max);
        std::vector<TQEventDefKYT*> found;
        // A null result and an empty list look the same to the caller, so a test that has to tell
        // them apart calls listEventsByCaller itself.
        if (out.isNull()) return found;
        auto* list = static_cast<tqCollection*>(out.value());
        PPlainCollectionKYT::forEach<TQEventDefKYT>(list, [&](TQEventDefKYT* e) { found.push_back(e); });
        // Deleting the collection leaves its elements alone, so the pointers in found stay valid
        // until drop().
        delete list;
        return found;
    }
    static void drop(std::vector<TQEventDefKYT*>& list) {
        for (auto* e : list) delete e;
        list.clear();
    }
};

TEST_F(EventServerTest, EventsComeBackWithOrWithoutTheItemColumnByCode) {
    // Request 17 selects by code, and a maximum of 0 means no limit, so all five rows with code
    // 250 arrive.
    auto small = events("", 17, 250, 0);
    ASSERT_EQ(small.size(), 5u);
    EXPECT_EQ(str(small[0]->getItemId()), "");   // 8 columns: no item id
    EXPECT_EQ(str(small[0]->getEventData1()), "one");
    // An empty text at the end is not counted: event 1 has "one" and "two", event 2 has "one" and
    // an empty text.
    EXPECT_EQ(small[1]->getEventDataCount(), 2);
    EXPECT_EQ(small[2]->getEventDataCount(), 1);
    ASSERT_NE(small[0]->createTimestamp(), nullptr);
    // The time part 05.06.07 gives 7 seconds. A row with an empty timestamp gives a null pointer,
    // not a time of zero, so callers must check before reading it.
    EXPECT_EQ(small[0]->createTimestamp()->getSeconds(), 7);
    EXPECT_EQ(small[1]->createTimestamp(), nullptr);
    EXPECT_EQ(str(small[0]->userId()), "ALICE");
    drop(small);

    auto large = events("", 17, 1001, 0);
    ASSERT_EQ(large.size(), 1u);
    EXPECT_EQ(str(large[0]->getItemId()), "A1001");   // 9 columns
    // With the item id present the data texts sit one column further on. Reading "x" as the first
    // text shows that the shift is followed.
    EXPECT_EQ(str(large[0]->getEventData1()), "x");
    drop(large);

    // Request 18 selects by item id. The event found has code 250, yet its item id is filled in,
    // unlike in the listing by code above.
    auto byItem = events(" ITEM3 ", 18, 0, 0);
    ASSERT_EQ(byItem.size(), 1u);   // blanks around either side do not count
    EXPECT_EQ(str(byItem[0]->getItemId()), "ITEM3");
    drop(byItem);

    // A maximum of 0 gives all six events, the five with code 250 and the one with 1001. A
    // negative maximum gives none, and 2 cuts the list at two.
    for (auto [max, expected] : {std::pair{short(-1), 0u}, {short(2), 2u}, {short(0), 6u}}) {
        auto all = events("", 1, -1, max);
        EXPECT_EQ(all.size(), expected) << max;
        drop(all);
    }
    TQAny other;
    // A request number that the listing does not answer leaves the result null and throws nothing.
    imp->listEventsByCaller(other, "", 5, -1, 0);
    EXPECT_TRUE(other.isNull());
    // Through the datastore's definition, no match gives an empty collection instead of null,
    // which the caller still has to delete.
    tqCollection* viaDef = def().listEvents("nothing", 0);
    EXPECT_EQ(viaDef->cardinality(), 0);
    delete viaDef;
}

TEST_F(EventServerTest, WritingSendsTheTextsAndRefusesWhatWouldBeCut) {
    TQEventDefKYT event(ds.get());
    event.setCode(1001);
    event.setItemId("A2");
    event.setEventData1("first");
    // Texts two to four stay empty, so the fifth coming back as the fifth shows that gaps are sent
    // and not closed up.
    event.setEventData5("fifth");
    imp->writeEvent(&event);
    auto written = events("A2", 18, 0, 0);
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(str(written[0]->getEventData5()), "fifth");
    drop(written);

    tabracli::Procedures::clearCalls();
    TQEventDefKYT longItem(ds.get());
    longItem.setItemId(std::string(27, 'I').c_str());
    TQEventDefKYT longData(ds.get());
    longData.setEventData3(std::string(255, 'd').c_str());
    // An item id of 27 characters, a data text of 255 and a null event are all refused with 303
    // before the call. The null needs its cast because a braced list in a range loop must have
    // elements of one type.
    for (TQEventDefKYT* e : {&longItem, &longData, static_cast<TQEventDefKYT*>(nullptr)})
        EXPECT_EQ(errorOf<TQUsageError>([&] { imp->writeEvent(e); }), 303u);
    EXPECT_EQ(lsdouble::callCount("KYTWRITEEVENT"), 0);
}

TEST_F(EventServerTest, ReturnCodesOfBothProceduresMapToTheirMessages) {
    struct Case {
        long rc;
        unsigned long list;
        unsigned long write;
    };
    // The two procedures share their messages except for 7999, which gives 4004 when listing and
    // 4003 when writing.
    for (Case c : {Case{7015, 3616, 3616}, {7123, 303, 303}, {7164, 4002, 4002}, {7215, 3688, 3688}, {7999, 4004, 4003}}) {
        lsdouble::scriptReturnCode("KYTLISTEVENT", c.rc);
        TQAny out;
        EXPECT_EQ(errorOf<TQException>([&] { imp->listEventsByCaller(out, "", 1, -1, 0); }), c.list) << c.rc;
        lsdouble::scriptReturnCode("KYTWRITEEVENT", c.rc);
        TQEventDefKYT event(ds.get());
        // Starting at 0 makes a write that throws nothing fail the comparison below.
        unsigned long got = 0;
        // The write's failure must arrive as something other than TQUsageError, which errorOf
        // could not show by its number. The narrower handler comes first, as the general one would
        // otherwise catch that type too.
        try {
            imp->writeEvent(&event);
        } catch (const TQUsageError&) {
            ADD_FAILURE() << "the write's failure keeps its subclass";
        } catch (const TQException& e) {
            got = e.errorId();
        }
        EXPECT_EQ(got, c.write) << c.rc;
    }
}

TEST_F(EventServerTest, EventTypesAreKeywordsOfClass16) {
    keyword(16, "Opened");
    keyword(16, "Closed");
    TQSequentialCollection* types = imp->listEventTypes();
    EXPECT_EQ(types->cardinality(), 2);
    PPlainCollectionKYT::forEach<TQEventTypeDefKYT>(types, [](TQEventTypeDefKYT* t) { delete t; });
    delete types;
    // Request 2 looks up by name and drops the blanks around it, request 3 looks up by code. The
    // object returned belongs to the caller.
    std::unique_ptr<TQEventTypeDefKYT> closed(imp->getEventTypeByCaller(" Closed ", 2, -1));
    ASSERT_NE(closed, nullptr);
    EXPECT_EQ(closed->getCode(), 1001);
    std::unique_ptr<TQEventTypeDefKYT> byCode(imp->getEventTypeByCaller("", 3, 1000));
    ASSERT_NE(byCode, nullptr);
    EXPECT_EQ(str(byCode->getName()), "Opened");
    // An empty name is an error and not a search without a result. The delete frees the object in
    // case the call returns one after all.
    EXPECT_EQ(errorOf<TQUsageError>([&] { delete imp->getEventTypeByCaller("", 2, -1); }), 303u);
}

// The event management object over the datastore's own definition.
TEST_F(EventServerTest, ManagementCachesEventTypesByTheCachingOption) {
    TQEventMgmtKYT* mgmt = def().datastoreAdmin() != nullptr
                               ? static_cast<TQDatastoreAdminKYT*>(def().datastoreAdmin())->eventManagement()
                               : nullptr;
    ASSERT_NE(mgmt, nullptr);
    keyword(16, "Opened");

    // With the option at 0 there is no cache to ask, so getEventType is refused with 3918, and
    // retrieveEventType goes to the server each time: two retrievals, two calls.
    ds->caching = 0;
    EXPECT_EQ(errorOf<TQUsageError>([&] { delete mgmt->getEventType("Opened"); }), 3918u);
    tabracli::Procedures::clearCalls();
    for (int i = 0; i < 2; ++i) delete mgmt->retrieveEventType("Opened");
    EXPECT_EQ(lsdouble::callCount("KYTLISTNLSKEYWRD"), 2);

    // The switch takes effect on the same management object. getEventType now looks in the cache
    // and throws 3923 while the name is not there; it does not fetch it.
    ds->caching = 1;
    EXPECT_EQ(errorOf<TQUsageError>([&] { delete mgmt->getEventType("Opened"); }), 3923u);
    tabracli::Procedures::clearCalls();
    for (int i = 0; i < 3; ++i) {
        // The first retrieval fills the cache, so three retrievals make one server call. Each
        // result is deleted at the end of its turn and the next still answers, so callers get an
        // object of their own.
        std::unique_ptr<TQEventTypeDefKYT> opened(mgmt->retrieveEventType("Opened"));
        ASSERT_NE(opened, nullptr);
        EXPECT_EQ(opened->getCode(), 1000);
    }
    EXPECT_EQ(lsdouble::callCount("KYTLISTNLSKEYWRD"), 1);

    TQEventTypeDefKYT system(ds.get());
    // 999 is just below the first code the server gives out here, and -1 is no valid code at all.
    // Both are turned away before a call, each with the message of its own action.
    system.setCode(999);
    EXPECT_EQ(errorOf<TQUsageError>([&] { mgmt->del(&system); }), 3989u);
    system.setCode(-1);
    EXPECT_EQ(errorOf<TQUsageError>([&] { mgmt->update(&system); }), 3991u);
    EXPECT_EQ(lsdouble::callCount("KYTDEFINENLSKEYWRD"), 0);

    // An event type made by the management object can add itself, because it is bound to the
    // datastore. The one built without a datastore at the end of this test throws 310 instead.
    auto* added = mgmt->createEventType();
    added->setName("Archived");
    added->add();
    EXPECT_EQ(added->getCode(), 1001);
    delete added;
    // getEventType does not fetch, as shown above, so finding Archived here proves that the add
    // put it into the cache.
    std::unique_ptr<TQEventTypeDefKYT> cached(mgmt->getEventType("Archived"));
    EXPECT_EQ(cached->getCode(), 1001);
    EXPECT_EQ(mgmt->getEventTypeIDByName("Archived"), 1001);

    // A refused add keeps what the server said.
    lsdouble::scriptReturnCode("KYTDEFINENLSKEYWRD", 7015);
    TQEventTypeDefKYT refused(ds.get());
    refused.setName("Refused");
    try {
        mgmt->add(&refused);
        ADD_FAILURE() << "no exception";
    } catch (const TQUsageError& e) {
        EXPECT_EQ(e.errorId(), 3986u);
        // Just the start of the server's part is looked for, so the rest of the wording may change
        // without breaking the test.
        EXPECT_NE(std::string(e.text(0)).find("[3"), std::string::npos) << e.text(0);
    }
    TQEventTypeDefKYT unbound;
    EXPECT_EQ(errorOf<TQDatastoreError>([&] { unbound.add(); }), 310u);
}

// Component-type indexes -----------------------------------------------------

class IndexServerTest : public DataModelServerTest {
protected:
    void SetUp() override {
        DataModelServerTest::SetUp();
        // One row stands for one column of an index, so these four rows describe three indexes.
        // Ids 1000 and 1001 are the codes that Claim and Policy get below, which ties the order of
        // those two lines to the rows.
        lsdouble::addIndexes({{1000, "IX_AMOUNT", "KYTADMIN", "U", 2, "ATTR0000101025", 1, "A"},
                              {1000, "IX_AMOUNT", "KYTADMIN", "U", 2, "ITEMID", 2, "D"},
                              {1000, "IX_PRIMARY", "KYTADMIN", "P", 1, "ATTR", 1, "A"},
                              {1001, "IX_OTHER", "KYTADMIN", "D", 1, "ATTR0000201026", 1, "A"}});
        keyword(5, "Claim");
        keyword(5, "Policy");
    }
};

TEST_F(IndexServerTest, ListedColumnsBecomeAttributesAndRulesUniqueness) {
    // A null type name lists the indexes of every component type; the two rows of IX_AMOUNT count
    // once.
    tqCollection* all = imp->listComponentTypeIndexes(nullptr);
    EXPECT_EQ(all->cardinality(), 3);
    PPlainCollectionKYT::forEach<TQComponentTypeIndexDefKYT>(all, [](TQComponentTypeIndexDefKYT* i) { delete i; });
    delete all;

    tqCollection* claim = imp->listComponentTypeIndexes("Claim");
    std::vector<TQComponentTypeIndexDefKYT*> found;
    PPlainCollectionKYT::forEach<TQComponentTypeIndexDefKYT>(claim, [&](TQComponentTypeIndexDefKYT* i) { found.push_back(i); });
    delete claim;
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(str(found[0]->getName()), "IX_AMOUNT");
    // Rules U and P both read as unique, while D, on IX_OTHER, does not.
    EXPECT_EQ(found[0]->isUnique(), 1);
    EXPECT_EQ(found[1]->isUnique(), 1);
    std::vector<TQAttrDefKYT*> attrs;
    PDefCollectionKYT::forEach<tqAttrDef>(found[0]->getAttrs(), [&](tqAttrDef* a) { attrs.push_back(static_cast<TQAttrDefKYT*>(a)); });
    ASSERT_EQ(attrs.size(), 2u);
    // The ten digits after ATTR are two numbers of five: 0000101025 splits into 00001, the group,
    // and 01025, the member.
    EXPECT_EQ(attrs[0]->getGroupId(), 1);
    EXPECT_EQ(attrs[0]->getGroupMemberId(), 1025);
    // The column's order A becomes 0 and D becomes 1.
    EXPECT_EQ(attrs[0]->getIndexOrder(), 0);
    // A column without the ATTR prefix is kept as the attribute's name, with a member id of 0.
    EXPECT_EQ(str(attrs[1]->getAttrGroupMemberName()), "ITEMID");
    EXPECT_EQ(attrs[1]->getGroupMemberId(), 0);
    EXPECT_EQ(attrs[1]->getIndexOrder(), 1);
    // A name of "ATTR" alone is read as a name, never past its end.
    tqAttrDef* shortName = nullptr;
    PDefCollectionKYT::forEach<tqAttrDef>(found[1]->getAttrs(), [&](tqAttrDef* a) { shortName = a; });
    ASSERT_NE(shortName, nullptr);
    EXPECT_EQ(str(static_cast<TQAttrDefKYT*>(shortName)->getAttrGroupMemberName()), "ATTR");
    EXPECT_EQ(str(found[0]->getComponentTypeName()), "Claim");
    for (auto* i : found) delete i;

    TQAny one;
    // The index is stored as IX_OTHER, so the lookup ignores case. The -1 leaves the component
    // type open.
    imp->listOrRetrieveCPIndexes(one, "ix_other", 2, -1);
    ASSERT_FALSE(one.isNull());
    std::unique_ptr<TQComponentTypeIndexDefKYT> other(static_cast<TQComponentTypeIndexDefKYT*>(one.value()));
    EXPECT_EQ(other->isUnique(), 0);
    TQAny none;
    imp->listOrRetrieveCPIndexes(none, "IX_NONE", 2, -1);
    EXPECT_TRUE(none.isNull());
    // An unknown component type throws, whereas an unknown index name just above gives a null
    // result.
    EXPECT_EQ(errorOf<TQUsageError>([&] { delete imp->listComponentTypeIndexes("NoSuchType"); }), 3898u);
}

TEST_F(IndexServerTest, DefiningSendsThreeElementsPerAttribute) {
    TQComponentTypeIndexDefKYT index(ds.get());
    index.setName("IX_NEW");
    index.setComponentTypeId(1000);
    // Any flag other than 0 should read back as 1, which 5 shows.
    index.setUnique(5);
    EXPECT_EQ(index.isUnique(), 1);
    for (auto [group, member, order] : {std::tuple{0L, 1100L, short(0)}, {1L, 1025L, short(1)}}) {
        auto* attr = new TQAttrDefKYT(ds.get());
        attr->setGroupId(group);
        attr->setGroupMemberId(member);
        attr->setIndexOrder(order);
        index.addAttr(attr);
    }
    imp->defineComponentTypeIndex(&index, 1);
    const auto sent = lsdouble::sentBlock(lsdouble::lastCall("KYTDEFINDEXONCOMP"), 15);
    std::vector<std::pair<int, long>> pairs;
    for (const auto& e : sent) pairs.push_back({e.id, e.number});
    // Each attribute sends its member id as 111, its group id as 112 and its order as 113. The
    // second attribute, member 1025 of group 1 with order 1, therefore gives 1025, 1, 1.
    EXPECT_EQ(pairs, (std::vector<std::pair<int, long>>{{111, 1100}, {112, 0}, {113, 0}, {111, 1025}, {112, 1}, {113, 1}}));
    TQAny made;
    imp->listOrRetrieveCPIndexes(made, "IX_NEW", 2, 1000);
    ASSERT_FALSE(made.isNull());
    delete static_cast<TQComponentTypeIndexDefKYT*>(made.value());

    tabracli::Procedures::clearCalls();
    TQComponentTypeIndexDefKYT longName(ds.get());
    longName.setName(std::string(33, 'X').c_str());
    EXPECT_EQ(errorOf<TQUsageError>([&] { imp->defineComponentTypeIndex(&longName, 1); }), 3892u);
    // Defining an index is refused with 5048 while a transaction is open. The rollback has to come
    // before the scripted failures below, or they would meet this refusal and not reach the
    // server.
    ds->startTransaction();
    EXPECT_EQ(errorOf<TQUsageError>([&] { imp->defineComponentTypeIndex(&index, 3); }), 5048u);
    ds->rollback();
    EXPECT_EQ(lsdouble::callCount("KYTDEFINDEXONCOMP"), 0);
    // 3606 is passed on under its own number, while 7015 turns into the message for this action.
    for (auto [rc, message] : {std::pair{3606L, 3606u}, {7015L, 3893u}}) {
        lsdouble::scriptReturnCode("KYTDEFINDEXONCOMP", rc);
        EXPECT_EQ(errorOf<TQUsageError>([&] { imp->defineComponentTypeIndex(&index, 3); }), message);
    }
    lsdouble::scriptReturnCode("KYTLISTINDEXONCOMP", 7015);
    EXPECT_EQ(errorOf<TQUsageError>([&] { delete imp->listComponentTypeIndexes(nullptr); }), 3981u);
}

TEST_F(IndexServerTest, TheIndexValueOwnsItsAttributesAndSkipsRepeats) {
    TQComponentTypeIndexDefKYT index;
    auto* a = new TQAttrDefKYT();
    a->setGroupMemberId(7);
    a->setName("A");
    index.addAttr(a);
    // This attribute and sameName live on the stack, so the index must skip them and not take
    // ownership. If it kept one, its destructor would delete an object that was not made with new.
    TQAttrDefKYT sameId;
    sameId.setGroupMemberId(7);
    index.addAttr(&sameId);
    TQAttrDefKYT sameName;
    sameName.setName("A");
    index.addAttr(&sameName);
    index.addAttr(new TQAttrDefKYT());   // no id, no name: always taken
    index.addAttr(new TQAttrDefKYT());
    // The first attribute and the two blank ones make three; the repeats by id and by name are
    // left out.
    EXPECT_EQ(index.getAttrs()->cardinality(), 3);
    EXPECT_EQ(str(index.getComponentTypeName()), "");
    TQComponentTypeIndexDefKYT copy(index);   // unbound: no connection needed
    EXPECT_EQ(copy.getAttrs()->cardinality(), 3);

    // Copying an index that is bound to a datastore needs the connection, so after the disconnect
    // the copy throws 310. The unbound copy above had no such need.
    TQComponentTypeIndexDefKYT bound(ds.get());
    ds->disconnect();
    EXPECT_EQ(errorOf<TQDatastoreError>([&] { TQComponentTypeIndexDefKYT c(bound); }), 310u);
}

// XDO classifications -------------------------------------------------------

class XDOServerTest : public DataModelServerTest {
protected:
    void SetUp() override {
        DataModelServerTest::SetUp();
        // One row stands for one compile option: class 1400 has two rows and so two options, class
        // 1401 has a row with an empty option and a system type of 0.
        lsdouble::addXDOClasses({{1400, 1300, "SCANTEXT", "ScanClass", "", 1, 0, "-O1"},
                                 {1400, 1300, "SCANTEXT", "ScanClass", "", 2, 1, "-O2"},
                                 {1401, 1301, "BARE", "BareClass", "bare", 0, 0, ""}});
        // Groups take their names from class 6, so this gives defineXDO a group to find when the
        // object carries just the group's name.
        keyword(6, "SCANTEXT");
    }
};

TEST_F(XDOServerTest, OptionsAreKeptInKeyOrderAndRefusedWhenInvalid) {
    TQXDOClassificationDefKYT x(ds.get());
    // A C++ class name that was not set reads as the single character 0xff and not as an empty
    // text. The same character is sent to the server further down.
    EXPECT_EQ(str(x.getCppXdoClassName()), "\xff");
    // Options are keyed by system type and factory together. They are added here in the wrong
    // order, and (1, 1) must still be listed before (2, 0).
    x.addCompileOptionForSystemTypeOnFactory(2, 0, "late");
    x.addCompileOptionForSystemTypeOnFactory(1, 1, "early");
    // Four refusals with one message: a key that is already there, a system type of 3, a factory
    // of 2, and the removal of a key that was not added.
    EXPECT_EQ(errorOf<TQUsageError>([&] { x.addCompileOptionForSystemTypeOnFactory(2, 0, "again"); }), 303u);
    EXPECT_EQ(errorOf<TQUsageError>([&] { x.addCompileOptionForSystemTypeOnFactory(3, 0, "bad"); }), 303u);
    EXPECT_EQ(errorOf<TQUsageError>([&] { x.addCompileOptionForSystemTypeOnFactory(1, 2, "bad"); }), 303u);
    EXPECT_EQ(errorOf<TQUsageError>([&] { x.removeCompileOptionForSystemType(2, 1); }), 303u);
    tqCollection* options = x.listCompileOptionForSystemType();
    std::vector<std::string> listed;
    // Each element is an array of three strings, the system type, the factory and the option, so
    // it must be freed with delete[].
    PPlainCollectionKYT::forEach<TQString>(options, [&](TQString* t) {
        listed.push_back(str(t[0]) + str(t[1]) + str(t[2]));
        delete[] t;
    });
    delete options;
    EXPECT_EQ(listed, (std::vector<std::string>{"11early", "20late"}));

    x.setName("NewClass");
    x.setAttrGroupName("SCANTEXT");
    const long id = imp->defineXDO(&x, 1);
    EXPECT_EQ(x.getId(), id);
    const auto call = lsdouble::lastCall("KYTDEFINEXDOOBJECT");
    // Stops the test here if there are too few parameters, as the lines below read them by index
    // up to 15.
    ASSERT_GE(call.params.size(), 16u);
    EXPECT_EQ(call.params[10].input, "-1");
    EXPECT_EQ(call.params[14].input.substr(0, 1), "\xff");
    std::vector<std::pair<int, std::string>> sent;
    // An element carries either a text or a number. Taking the number where the text is empty lets
    // both kinds be compared in one list: 123 system type, 124 factory, 125 option.
    for (const auto& e : lsdouble::sentBlock(call, 17)) sent.push_back({e.id, e.text.empty() ? std::to_string(e.number) : e.text});
    EXPECT_EQ(sent, (std::vector<std::pair<int, std::string>>{{123, "1"}, {124, "1"}, {125, "early"},
                                                             {123, "2"}, {124, "0"}, {125, "late"}}));

    // The object still holds its two options, yet with action 3 the parameter at index 15 is sent
    // as 0.
    imp->defineXDO(&x, 3);
    const auto del = lsdouble::lastCall("KYTDEFINEXDOOBJECT");
    EXPECT_EQ(del.params[15].input, "0");
}

TEST_F(XDOServerTest, ListingGroupsRowsByClassAndAnswersEachRequest) {
    TQAny all;
    imp->listOrRetrieveXDOs(all, nullptr, 1, -1);
    auto* list = static_cast<tqCollection*>(all.value());
    std::vector<TQXDOClassificationDefKYT*> found;
    PPlainCollectionKYT::forEach<TQXDOClassificationDefKYT>(list, [&](TQXDOClassificationDefKYT* x) { found.push_back(x); });
    delete list;
    ASSERT_EQ(found.size(), 2u);
    tqCollection* options = found[0]->listCompileOptionForSystemType();
    // The two rows of class 1400 became one object with two options, not two objects.
    EXPECT_EQ(options->cardinality(), 2);
    PPlainCollectionKYT::forEach<TQString>(options, [](TQString* t) { delete[] t; });
    delete options;
    EXPECT_EQ(str(found[0]->getCppXdoClassName()), "ScanClass");
    EXPECT_EQ(str(found[0]->getDescription()), "");   // NULL
    EXPECT_EQ(str(found[1]->getDescription()), "bare");
    for (auto* x : found) delete x;

    TQAny byName;
    imp->listOrRetrieveXDOs(byName, "BareClass", 2, -1);
    ASSERT_FALSE(byName.isNull());
    delete static_cast<TQXDOClassificationDefKYT*>(byName.value());
    TQAny none;
    imp->listOrRetrieveXDOs(none, "Nothing", 2, -1);
    EXPECT_TRUE(none.isNull());
    TQAny id;
    // Request 11 answers with the id as a number and not with an object, so there is nothing to
    // free. An unknown name gives -1.
    imp->listOrRetrieveXDOs(id, "Nothing", 11, -1);
    EXPECT_EQ(static_cast<long>(id), -1);
    imp->listOrRetrieveXDOs(id, "BareClass", 11, -1);
    EXPECT_EQ(static_cast<long>(id), 1401);

    lsdouble::scriptReturnCode("KYTLISTXDOOBJECT", 7015);
    EXPECT_EQ(errorOf<TQUsageError>([&] { imp->listOrRetrieveXDOs(id, nullptr, 1, -1); }), 3942u);
    TQXDOClassificationDefKYT x(ds.get());
    x.setName("ScanClass");
    x.setId(1400);
    x.setAttrGroupId(1300);
    // The messages do not follow the order of the actions: adding gives 3925, updating 3927 and
    // deleting 3926.
    for (auto [action, message] : {std::pair{short(1), 3925u}, {short(2), 3927u}, {short(3), 3926u}}) {
        lsdouble::scriptReturnCode("KYTDEFINEXDOOBJECT", 7015);
        EXPECT_EQ(errorOf<TQUsageError>([&] { imp->defineXDO(&x, action); }), message);
    }
    // A name of 255 characters is refused with the same message as an update that fails on the
    // server.
    x.setName(std::string(255, 'n').c_str());
    EXPECT_EQ(errorOf<TQUsageError>([&] { imp->defineXDO(&x, 2); }), 3927u);
    TQXDOClassificationDefKYT unbound;
    // Unlike an event type without a datastore, which throws 310, this returns quietly.
    unbound.add();   // nothing without a datastore
}

// Keyword texts as long as their columns: a three-letter language code, a
// name of 32 characters and a description of 254 come back whole, on an
// Oracle server as on a Tabra one.
void keywordsComeBackWhole(TQDatastoreKYT* ds, PDatastoreDefCacheKYT* cache, PDatastoreDefImpKYT* imp) {
    // The description ends in a different letter, so losing the last of its 254 characters would
    // show in the comparison.
    const std::string name(32, 'K'), description = std::string(253, 'd') + "z";
    TQNLSKeywordDefKYT k(ds);
    k.setClass(2);
    k.setName(name.c_str());
    k.setDescription(description.c_str());
    cache->defineNLSKeyword(&k, 1);
    TQAny all;
    imp->listNLSKeyword(all, 2, 1, -1, "");
    // This listing answers with a PVector, not a tqCollection, so the value must be cast to that
    // type.
    auto* vector = static_cast<PVector*>(all.value());
    ASSERT_NE(vector, nullptr);
    ASSERT_EQ(vector->size(), 1u);
    // The keyword is taken over before the vector is deleted and is read afterwards, since the
    // vector does not free its elements.
    std::unique_ptr<TQNLSKeywordDefKYT> listed(static_cast<TQNLSKeywordDefKYT*>((*vector)[0]));
    delete vector;
    // The language was not set on the keyword; it is the one given when connecting.
    EXPECT_EQ(str(listed->getLanguageCode()), "ENU");
    EXPECT_EQ(str(listed->getName()), name);
    EXPECT_EQ(str(listed->getDescription()), description);
}

TEST_F(DataModelServerTest, KeywordTextsAsLongAsTheirColumnsComeBackWhole) {
    keywordsComeBackWhole(ds.get(), cache.get(), imp.get());
}
// The same check on the Oracle fixture, so that both kinds of server must return texts of full
// length.
TEST_F(OracleDataModelTest, KeywordTextsAsLongAsTheirColumnsComeBackWhole) {
    keywordsComeBackWhole(ds.get(), cache.get(), imp.get());
}

// The list procedures on an Oracle server, where the rows come through the
// cursor parameter.
TEST_F(OracleDataModelTest, ListProceduresAnswerThroughTheCursor) {
    // One row for each of the three listings is enough here, since the point is that rows arrive
    // at all. Grouping and filtering are covered by the tests above.
    lsdouble::addEvents({{1001, "", "BOB", "A1", {"x"}}});
    lsdouble::addIndexes({{1000, "IX_A", "S", "U", 1, "ITEMID", 1, "A"}});
    lsdouble::addXDOClasses({{1400, 1300, "G", "ScanClass", "d", 0, 0, ""}});
    TQAny events;
    imp->listEventsByCaller(events, "", 1, -1, 0);
    auto* list = static_cast<tqCollection*>(events.value());
    EXPECT_EQ(list->cardinality(), 1);
    PPlainCollectionKYT::forEach<TQEventDefKYT>(list, [](TQEventDefKYT* e) { delete e; });
    delete list;
    tqCollection* indexes = imp->listComponentTypeIndexes(nullptr);
    EXPECT_EQ(indexes->cardinality(), 1);
    PPlainCollectionKYT::forEach<TQComponentTypeIndexDefKYT>(indexes, [](TQComponentTypeIndexDefKYT* i) { delete i; });
    delete indexes;
    TQAny xdo;
    // Looking up one object by name takes the same path through the cursor as the full listings
    // before it.
    imp->listOrRetrieveXDOs(xdo, "ScanClass", 2, -1);
    ASSERT_FALSE(xdo.isNull());
    delete static_cast<TQXDOClassificationDefKYT*>(xdo.value());
}

}  // namespace
