// The object operations of the federated datastore over recording members:
// servers FAKEA and FAKEB of type FAKE, catalogued through the
// administration object, with a schema mapping of entity JOURNAL on each.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../admin/AdminFixture.h"
#include "FakeMember.h"
#include "TQAttrDefFed.h"
#include "TQAttrMappingFed.h"
#include "TQDDO.h"
#include "TQDDOBase.h"
#include "TQNVPair.h"
#include "TQPid.h"
#include "TQSchemaMappingFed.h"
#include "TQSequentialCollection.h"
#include "VectorCollection.h"
#include "TQServerMapDefFed.h"
#include "tqIterator.h"
#include "tqCollection.h"
#include "tqAttrMapping.h"
#include "tqAttrDef.h"

namespace {

using fakemember::State;

struct Refusal {
    unsigned long id = 0;
    std::string text;
    std::string file;
    std::string function;
    template <class F>
    explicit Refusal(F&& call) {
        try {
            call();
        } catch (const TQExceptionBase& e) {
            id = e.errorId();
            text = e.text(0);
            if (e.locationCount() > 0) {
                const TQExceptionLocation* last = e.locationAtIndex(e.locationCount() - 1);
                file = last->fileName();
                function = last->functionName();
            }
        }
    }
};

// An object of a kind the routing does not serve (a content object's
// protocol).
class OddObject : public TQDDOBase {
public:
    using TQDDOBase::TQDDOBase;
    short protocol() const override { return 12; }
};

class ObjectOpsTest : public admintest::AdminTest {
protected:
    void SetUp() override {
        AdminTest::SetUp();
        fakemember::reset();
        fedtest::addWord(8, 20, "Recording server");
        fedtest::addServerType(4, "FAKE", 20);
        for (const char* name : {"FAKEA", "FAKEB"}) {
            TQServerMapDefFed server(ds.get());
            server.setName(name);
            server.setServerType("FAKE");
            server.setConnectString((std::string("SCHEMA=F") + name[4]).c_str());
            server.setDescription("Recording member");
            admin->addServer(&server);
            mapping(name, (std::string("N") + name[4]).c_str());
        }
        catalogue()->commit();
    }
    void TearDown() override {
        AdminTest::TearDown();
        fakemember::reset();
    }

    void mapping(const char* server, const char* native) {
        TQSchemaMappingFed m(ds.get());
        m.setMappedEntityName("JOURNAL");
        m.setMappedEntityType(1);
        m.setServerName(server);
        m.setEntityName(native);
        auto* am = new TQAttrMappingFed(&m);
        for (int side = 0; side < 2; ++side) {
            auto* a = new TQAttrDefFed(ds.get());
            a->setName(side == 0 ? "TITLE" : "NTITLE");
            a->setType(1);
            a->setSize(40);
            if (side == 0) am->addMappedAttr(a); else am->addMapToAttr(a);
        }
        m.addAttrMapping(am);
        m.add();
    }

    static TQPid pid(const char* server, const char* objectType, const char* type = "") {
        TQPid p;
        p.setDatastoreType(type);
        p.setDatastoreName(server);
        p.setObjectType(objectType);
        return p;
    }
    // A DDO of entity JOURNAL on the server, its native entity N + the
    // server's last letter.
    std::unique_ptr<TQDDO> journal(const char* server, tqDatastore* boundTo = nullptr) {
        const std::string type = std::string("JOURNAL;") + server + ";N" + server[4];
        return std::make_unique<TQDDO>(boundTo, pid(server, type.c_str()));
    }
    static const State& recorded() { return fakemember::state(); }
    tqDatastore* member(const char* server) { return ds->datastoreByServerName("FAKE", server); }
};

using Objects = std::vector<const void*>;

const void* id(tqDataObject* o) { return o; }

TEST_F(ObjectOpsTest, ACollectionMakesOneCallPerMemberInOrder) {
    auto a1 = journal("FAKEA");
    auto b = journal("FAKEB");
    auto a2 = journal("FAKEA");
    TQSequentialCollection all;
    for (TQDDO* o : {a1.get(), b.get(), a2.get()}) all.addElement(TQAny(static_cast<tqDataObjectBase*>(o)));
    TQNVPair options[2] = {TQNVPair("A", TQAny(1L)), TQNVPair("B", TQAny(2L))};

    ds->addObjects(&all, options, 2);

    ASSERT_EQ(recorded().operations.size(), 2u);
    const State::Operation& first = recorded().operations[0];
    const State::Operation& second = recorded().operations[1];
    EXPECT_EQ(first.name, "addObjects");
    EXPECT_EQ(first.server, "FAKEA");
    EXPECT_EQ(first.objects, (Objects{id(a1.get()), id(a2.get())}));
    EXPECT_EQ(second.server, "FAKEB");
    EXPECT_EQ(second.objects, (Objects{id(b.get())}));
    for (const State::Operation& op : recorded().operations) {
        EXPECT_EQ(op.form, 2);
        EXPECT_EQ(op.options, options);
        EXPECT_EQ(op.count, 2);
    }
    // Each member connected once, with the catalogue's connect string.
    const std::string user = fedtest::USER;
    EXPECT_EQ(recorded().connectArgs,
              (std::vector<std::string>{"FAKEA|" + user + "|SCHEMA=FA", "FAKEB|" + user + "|SCHEMA=FB"}));
    // Every element registered its mapping as a "SCHEMA" pair, each member
    // having got its server's mappings at its connect before.
    EXPECT_EQ(recorded().mappings, (std::vector<std::string>{"JOURNAL;FAKEA;NA", "JOURNAL;FAKEA;NA", "JOURNAL;FAKEB;NB",
                                                             "JOURNAL;FAKEB;NB", "JOURNAL;FAKEA;NA"}));
    for (const std::string& name : recorded().pairNames) EXPECT_EQ(name, "SCHEMA");
    // The collection binds nothing.
    EXPECT_EQ(a1->getDatastore(), nullptr);

    // An empty collection calls no member.
    TQSequentialCollection none;
    ds->retrieveObjects(&none);
    EXPECT_EQ(recorded().operations.size(), 2u);
}

// The fields of an attribute definition that a member reads, as one text.
std::string fieldsOf(tqAttrDef* a) {
    auto* fed = dynamic_cast<TQAttrDefFed*>(a);
    return std::string(static_cast<const char*>(a->getName())) + "|" + static_cast<const char*>(a->getQualifiedName()) +
           "|" + std::to_string(a->getType()) + "|" + std::to_string(a->getSize()) + "|" +
           std::to_string(a->getPrecision()) + "|" + std::to_string(a->getScale()) + "|" + std::to_string(a->getMin()) +
           "|" + std::to_string(a->getMax()) + "|" + std::to_string(a->getStringType()) + "|" +
           std::to_string(a->isNullable()) + std::to_string(a->isUpdatable()) + std::to_string(a->isQueryable()) +
           std::to_string(a->isTextSearchable()) + "|" + std::to_string(fed != nullptr ? fed->getIntId() : -1);
}

std::vector<std::string> fieldsOf(tqSchemaMapping* m) {
    std::vector<std::string> out{std::string(static_cast<const char*>(m->getName())) + "|" +
                                 static_cast<const char*>(m->getServerType()) + "|" +
                                 std::to_string(m->getMappedEntityType()) + "|" +
                                 std::to_string(m->isAssocEntityTextSearchable())};
    std::unique_ptr<tqCollection> list(m->listAttrMappings());
    std::unique_ptr<tqIterator> it(list->createIterator());
    while (it->more() != 0) {
        auto* am = static_cast<tqAttrMapping*>(it->next()->value());
        out.push_back(std::string(static_cast<const char*>(am->getName())) + " " +
                      static_cast<const char*>(am->getToNative()) + "/" + static_cast<const char*>(am->getFromNative()));
        for (short i = 1; i <= am->numberOfMappedAttr(); ++i) out.push_back("from " + fieldsOf(am->getMappedAttr(i)));
        for (short i = 1; i <= am->numberOfMapToAttr(); ++i) out.push_back("to " + fieldsOf(am->getMapToAttr(i)));
    }
    return out;
}

// The mapping of JOURNAL on the server's entity, read from the catalogue.
std::unique_ptr<TQSchemaMappingFed> catalogueMapping(TQDatastoreFed* ds, const char* server, const char* entity) {
    auto read = std::make_unique<TQSchemaMappingFed>(ds);
    read->setMappedEntityName("JOURNAL");
    read->setServerName(server);
    read->setEntityName(entity);
    read->retrieve();
    return read;
}

TEST_F(ObjectOpsTest, ElementsOfOneMappingEachRegisterAWholeMappingOfTheirOwn) {
    std::vector<std::unique_ptr<TQDDO>> objects;
    TQSequentialCollection all;
    for (const char* server : {"FAKEA", "FAKEA", "FAKEA"}) {
        objects.push_back(journal(server));
        all.addElement(TQAny(static_cast<tqDataObjectBase*>(objects.back().get())));
    }
    ds->addObjects(&all);
    EXPECT_EQ(recorded().mappings.size(), 4u);  // the connect's, then one per element

    // The member holds the last element's mapping (each one replaced and
    // freed the one before): it reads as the catalogue's.
    tqSchemaMapping* kept = member("FAKEA")->getMapping("JOURNAL;FAKEA;NA");
    ASSERT_NE(kept, nullptr);
    auto read = catalogueMapping(ds.get(), "FAKEA", "NA");
    const std::vector<std::string> expected = fieldsOf(read.get());
    ASSERT_EQ(expected.size(), 4u);  // the mapping, its attribute mapping and the two sides
    EXPECT_EQ(fieldsOf(kept), expected);
    EXPECT_NE(static_cast<tqSchemaMapping*>(read.get()), kept);
}

// A collection of many object types, met again out of order: each element
// registers the mapping of its own type, and its member keeps one that
// reads as the catalogue's.
TEST_F(ObjectOpsTest, ElementsOfManyObjectTypesRegisterTheirOwnTypesMapping) {
    for (int i = 0; i < 11; ++i) mapping("FAKEA", ("M" + std::to_string(i)).c_str());
    catalogue()->commit();
    std::vector<std::string> types;
    for (int round = 0; round < 2; ++round)
        for (int i = 0; i < 11; ++i) {
            types.push_back("JOURNAL;FAKEA;M" + std::to_string((i * 7 + round * 3) % 11));
            if (i % 4 == 0) types.push_back("JOURNAL;FAKEB;NB");
        }
    std::vector<std::unique_ptr<TQDDO>> objects;
    TQSequentialCollection all;
    for (const std::string& type : types) {
        const char* server = type.find("FAKEB") != std::string::npos ? "FAKEB" : "FAKEA";
        objects.push_back(std::make_unique<TQDDO>(nullptr, pid(server, type.c_str())));
        all.addElement(TQAny(static_cast<tqDataObjectBase*>(objects.back().get())));
    }
    // Connected first, so that only the elements register mappings below.
    member("FAKEA");
    member("FAKEB");
    const size_t before = recorded().mappings.size();
    ds->addObjects(&all);
    ASSERT_GE(recorded().mappings.size(), before);
    EXPECT_EQ(std::vector<std::string>(recorded().mappings.begin() + static_cast<long>(before),
                                       recorded().mappings.end()),
              types);
    ASSERT_EQ(recorded().operations.size(), 2u);
    EXPECT_EQ(recorded().operations[0].objects.size(), types.size() - 6);

    tqSchemaMapping* kept = member("FAKEA")->getMapping("JOURNAL;FAKEA;M5");
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(fieldsOf(kept), fieldsOf(catalogueMapping(ds.get(), "FAKEA", "M5").get()));
}

// The elements are taken ahead of their turn: in a collection of another
// kind, at its ends, and with a bad element last, they still go in their
// order and a refusal still comes before any member call.
TEST_F(ObjectOpsTest, ElementsOfAnyCollectionAreRoutedInTheirOrder) {
    std::vector<std::unique_ptr<TQDDO>> objects;
    VectorCollection all;
    for (const char* server : {"FAKEB", "FAKEA", "FAKEB", "FAKEA", "FAKEA"}) {
        objects.push_back(journal(server));
        all.addElement(TQAny(static_cast<tqDataObjectBase*>(objects.back().get())));
    }
    ds->updateObjects(&all);
    ASSERT_EQ(recorded().operations.size(), 2u);
    EXPECT_EQ(recorded().operations[0].server, "FAKEB");
    EXPECT_EQ(recorded().operations[0].objects, (Objects{id(objects[0].get()), id(objects[2].get())}));
    EXPECT_EQ(recorded().operations[1].objects,
              (Objects{id(objects[1].get()), id(objects[3].get()), id(objects[4].get())}));
    EXPECT_EQ(all.liveIterators, 0);

    // One element, then two of different members: a call for each.
    for (size_t count : {1u, 2u}) {
        const size_t before = recorded().operations.size();
        VectorCollection few;
        for (size_t i = 0; i < count; ++i) few.addElement(TQAny(static_cast<tqDataObjectBase*>(objects[i].get())));
        ds->retrieveObjects(&few);
        ASSERT_EQ(recorded().operations.size() - before, count);
        EXPECT_EQ(recorded().operations.back().objects, (Objects{id(objects[count - 1].get())}));
    }

    const size_t calls = recorded().operations.size();
    TQSequentialCollection mixed;
    mixed.addElement(TQAny(static_cast<tqDataObjectBase*>(objects[0].get())));
    mixed.addElement(TQAny(static_cast<tqDataObjectBase*>(objects[1].get())));
    mixed.addElement(TQAny(5L));
    Refusal r([&] { ds->addObjects(&mixed); });
    EXPECT_EQ(r.id, 400u);
    EXPECT_EQ(r.function, "TQDatastoreFed::addObjects");
    EXPECT_EQ(recorded().operations.size(), calls);
}

TEST_F(ObjectOpsTest, SingleObjectsEndBoundToTheirMember) {
    auto o = journal("FAKEA", ds.get());
    ds->updateObject(o.get(), 7L);
    tqDatastore* a = member("FAKEA");
    EXPECT_EQ(o->getDatastore(), a);
    ASSERT_EQ(recorded().operations.size(), 1u);
    EXPECT_EQ(recorded().operations[0].name, "updateObject");
    EXPECT_EQ(recorded().operations[0].form, 1);
    EXPECT_EQ(recorded().operations[0].option, 7);

    // Bound to another datastore: its own retrieve, no identifier read, so
    // even an empty object type passes.
    TQDDO bound(member("FAKEB"), pid("FAKEB", ""));
    ds->retrieveObject(&bound);
    ASSERT_EQ(recorded().operations.size(), 2u);
    EXPECT_EQ(recorded().operations[1].name, "retrieveObject");
    EXPECT_EQ(recorded().operations[1].server, "FAKEB");

    // A DDOBase is routed but never bound.
    TQDDOBase plain(pid("FAKEB", "JOURNAL;FAKEB;NB"));
    ds->addObject(&plain);
    EXPECT_EQ(recorded().operations.back().objects, (Objects{id(&plain)}));

    // A single delete needs the server alone: an object type the mapping
    // could not name passes, while the collection form refuses it.
    auto loose = std::make_unique<TQDDO>(nullptr, pid("FAKEA", "anything"));
    const size_t mappingsBefore = recorded().mappings.size();
    ds->deleteObject(loose.get());
    EXPECT_EQ(recorded().operations.back().name, "deleteObject");
    EXPECT_EQ(recorded().mappings.size(), mappingsBefore);
    EXPECT_EQ(loose->getDatastore(), a);
    loose->setDatastore(nullptr);
    TQSequentialCollection one;
    one.addElement(TQAny(static_cast<tqDataObjectBase*>(loose.get())));
    EXPECT_EQ(Refusal([&] { ds->deleteObjects(&one); }).id, 400u);
}

TEST_F(ObjectOpsTest, ElementsBoundHereGoThroughANestedCall) {
    auto bound = journal("FAKEA", ds.get());
    auto loose = journal("FAKEA");
    TQSequentialCollection all;
    all.addElement(TQAny(static_cast<tqDataObjectBase*>(bound.get())));
    all.addElement(TQAny(static_cast<tqDataObjectBase*>(loose.get())));
    ds->deleteObjects(&all, 3L);
    ASSERT_EQ(recorded().operations.size(), 2u);
    EXPECT_EQ(recorded().operations[0].objects, (Objects{id(bound.get())}));
    EXPECT_EQ(recorded().operations[1].objects, (Objects{id(loose.get())}));
    EXPECT_EQ(recorded().operations[1].option, 3);
    EXPECT_EQ(bound->getDatastore(), nullptr);
}

TEST_F(ObjectOpsTest, RefusalsNameTheirOperation) {
    TQDDO noName(nullptr, pid("", "JOURNAL;FAKEA;NA"));
    TQDDO noType(nullptr, pid("FAKEA", ""));
    TQDDO twoParts(nullptr, pid("FAKEA", "JOURNAL;FAKEA"));
    TQDDO otherCase(nullptr, pid("FAKEA", "JOURNAL;fakea;NA"));
    OddObject odd(pid("FAKEA", "JOURNAL;FAKEA;NA"));
    struct Case {
        const char* what;
        std::function<void()> call;
        unsigned long id;
        std::string text;
        const char* function;
    };
    const std::vector<Case> cases = {
        {"null object", [&] { ds->addObject(nullptr); }, 385, "Data object is null", "TQDatastoreFed::addObject"},
        {"null collection", [&] { ds->updateObjects(nullptr); }, 303, "Invalid parameter", "TQDatastoreFed::updateObjects"},
        {"protocol", [&] { ds->retrieveObject(&odd); }, 386, "Protocol not supported :12", "TQDatastoreFed::retrieveObject"},
        {"datastore name", [&] { ds->addObject(&noName, 1L); }, 474, "Datastore name is not set", "TQDatastoreFed::addObject"},
        {"object type", [&] { ds->deleteObject(&noType); }, 389, "Object type not set", "TQDatastoreFed::deleteObject"},
        {"two parts", [&] { ds->updateObject(&twoParts); }, 400, "Invalid object type :JOURNAL;FAKEA", "TQDatastoreFed::updateObject"},
        {"server part", [&] { ds->retrieveObject(&otherCase, nullptr, 0); }, 388, "Object's datastore name inconsistent",
         "TQDatastoreFed::retrieveObject"},
    };
    for (const Case& c : cases) {
        Refusal r(c.call);
        EXPECT_EQ(r.id, c.id) << c.what;
        EXPECT_NE(r.text.find(c.text), std::string::npos) << c.what << ": " << r.text;
        EXPECT_EQ(r.file, "fed/TQDatastoreFed") << c.what;
        EXPECT_EQ(r.function, c.function) << c.what;
    }
    // A refused element of a collection: nothing called, the location of
    // the collection form added.
    auto good = journal("FAKEA");
    TQSequentialCollection mixed;
    mixed.addElement(TQAny(static_cast<tqDataObjectBase*>(good.get())));
    mixed.addElement(TQAny(static_cast<tqDataObjectBase*>(&odd)));
    Refusal r([&] { ds->addObjects(&mixed); });
    EXPECT_EQ(r.id, 386u);
    EXPECT_EQ(r.function, "TQDatastoreFed::addObjects");
    EXPECT_TRUE(recorded().operations.empty());
}

TEST_F(ObjectOpsTest, AnObjectTypeMetBeforeIsCheckedAgainstEachElementsServer) {
    // The second element repeats the first one's object type, whose server
    // part names another server than its own identifier.
    auto good = journal("FAKEA");
    TQDDO elsewhere(nullptr, pid("FAKEB", "JOURNAL;FAKEA;NA"));
    TQSequentialCollection mixed;
    mixed.addElement(TQAny(static_cast<tqDataObjectBase*>(good.get())));
    mixed.addElement(TQAny(static_cast<tqDataObjectBase*>(&elsewhere)));
    Refusal r([&] { ds->addObjects(&mixed); });
    EXPECT_EQ(r.id, 388u);
    EXPECT_EQ(r.function, "TQDatastoreFed::addObjects");
    EXPECT_TRUE(recorded().operations.empty());
}

// Calls one after another, of different sizes, some of them failing half
// way: each member call gets exactly that call's elements of
// its server, in order, in a group that holds nothing else.
TEST_F(ObjectOpsTest, EachCallGroupsOnlyItsOwnElements) {
    struct Round {
        const char* servers;  // one letter per element, '!' an element that is refused
        const char* failing;  // the member operation that fails once, or ""
    };
    const Round rounds[] = {
        {"ABA", ""}, {"B", ""}, {"AAAAABBB", ""}, {"", ""}, {"AB!AB", ""},
        {"BBAA", "addObjects"}, {"ABBA", ""}, {"A", ""},
    };
    std::vector<std::unique_ptr<TQDDO>> objects;
    for (const Round& round : rounds) {
        fakemember::state().operations.clear();
        if (*round.failing != 0) fakemember::failOnce(round.failing);
        TQSequentialCollection all;
        Objects expectedA, expectedB;
        bool refused = false;
        for (const char* c = round.servers; *c != 0; ++c) {
            if (*c == '!') {
                objects.push_back(std::make_unique<TQDDO>(nullptr, pid("FAKEA", "JOURNAL")));
                refused = true;
            } else {
                objects.push_back(journal(*c == 'A' ? "FAKEA" : "FAKEB"));
                (*c == 'A' ? expectedA : expectedB).push_back(id(objects.back().get()));
            }
            all.addElement(TQAny(static_cast<tqDataObjectBase*>(objects.back().get())));
        }
        const bool fails = refused || *round.failing != 0;
        EXPECT_EQ(Refusal([&] { ds->addObjects(&all); }).id != 0, fails) << round.servers;
        if (refused) {
            EXPECT_TRUE(recorded().operations.empty()) << round.servers;
            continue;
        }
        // The member of the first element's server is called first.
        const bool aFirst = *round.servers == 'A';
        std::vector<Objects> expected;
        for (const Objects* group : aFirst ? std::vector<const Objects*>{&expectedA, &expectedB}
                                           : std::vector<const Objects*>{&expectedB, &expectedA})
            if (!group->empty()) expected.push_back(*group);
        // A failing member call records nothing.
        if (*round.failing != 0) expected.clear();
        ASSERT_EQ(recorded().operations.size(), expected.size()) << round.servers;
        for (size_t i = 0; i < expected.size(); ++i)
            EXPECT_EQ(recorded().operations[i].objects, expected[i]) << round.servers << " " << i;
    }
}

TEST_F(ObjectOpsTest, FailuresOfMembersPassAndLeaveNothingHalfMade) {
    // A refused connect keeps no member: the next call makes a new one.
    fakemember::failOnce("connect");
    auto o = journal("FAKEA", ds.get());
    EXPECT_NE(Refusal([&] { ds->addObject(o.get()); }).id, 0u);
    EXPECT_EQ(o->getDatastore(), nullptr);
    EXPECT_TRUE(recorded().operations.empty());
    ds->addObject(o.get());
    EXPECT_EQ(recorded().connectArgs.size(), 1u);
    EXPECT_EQ(o->getDatastore(), member("FAKEA"));

    // A refused mapping stops the call before the member is asked.
    o->setDatastore(nullptr);
    fakemember::failOnce("registerMapping");
    EXPECT_NE(Refusal([&] { ds->retrieveObject(o.get()); }).id, 0u);
    EXPECT_EQ(recorded().operations.size(), 1u);

    // A member call that fails ends the group calls.
    auto b = journal("FAKEB");
    TQSequentialCollection all;
    all.addElement(TQAny(static_cast<tqDataObjectBase*>(o.get())));
    all.addElement(TQAny(static_cast<tqDataObjectBase*>(b.get())));
    fakemember::failOnce("updateObjects");
    Refusal failed([&] { ds->updateObjects(&all); });
    EXPECT_EQ(failed.id, 394u);
    EXPECT_EQ(failed.function, "TQDatastoreFed::updateObjects");
    EXPECT_EQ(recorded().operations.size(), 1u);
}

}  // namespace
