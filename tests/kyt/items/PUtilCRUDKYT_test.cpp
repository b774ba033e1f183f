// The item operations' shared questions: object types of plain and
// federated pids, server versions, the ACL code of a request, child
// collections and their component types, new versions, links and the
// parse check.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../defs/ConnectedDefsFixture.h"
#include "ErrorOf.h"
#include "PItemRequestKYT.h"
#include "PUtilCRUDKYT.h"
#include "PVector.h"
#include "TQAny.h"
#include "TQChildCollection.h"
#include "TQComponentTypeDefKYT.h"
#include "TQDDO.h"
#include "TQItemTypeViewDefKYT.h"
#include "TQPidKYT.h"
#include "TQSequentialCollection.h"
#include "tqEntityDef.h"

namespace {

TQPidKYT pidOf(const char* objectType) {
    TQPidKYT pid;
    pid.setObjectType(objectType);
    return pid;
}

TEST(UtilCRUDKYTTest, ObjectTypeOfPlainAndFederatedPids) {
    struct Case {
        const char* objectType;
        const char* entity;
    } cases[] = {{"Claim", "Claim"}, {"FED;SRC", ""}, {"FED;SRC;Claim;X", "Claim"}, {"", ""},
                 // a line break ends a part too; a parenthesised separator does not
                 {"FED\nSRC", ""}, {"(FED;SRC)", "(FED;SRC)"}};
    for (const Case& c : cases) {
        TQPidKYT pid = pidOf(c.objectType);
        EXPECT_EQ(PUtilCRUDKYT::getObjectType(&pid, 0), TQString(c.entity)) << c.objectType;
    }
    TQPidKYT gap = pidOf("FED;;Claim");
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { PUtilCRUDKYT::getObjectType(&gap, 0); }), 303u);
    EXPECT_EQ(vlotest::errorOf<TQException>([&] { PUtilCRUDKYT::getObjectType(nullptr, 0); }), 3974u);

    // Mode 1 wants a complete pid: item id, component id, version, type.
    TQPidKYT partial = pidOf("Claim");
    partial.setItemId("A1");
    partial.setComponentId("C1");
    partial.setVersionNumber(" ");
    EXPECT_EQ(vlotest::errorOf<TQException>([&] { PUtilCRUDKYT::getObjectType(&partial, 1); }), 3974u);
    EXPECT_EQ(PUtilCRUDKYT::getObjectType(&partial, 0), TQString("Claim"));
    partial.setVersionNumber("1");
    EXPECT_EQ(PUtilCRUDKYT::getObjectType(&partial, 1), TQString("Claim"));
}

// A pid whose class answers the version itself, not from what TQPid holds.
class VersionedPid : public TQPidKYT {
public:
    TQString getVersionNumber() override { return "7"; }
};

TEST(UtilCRUDKYTTest, PidIsCompleteWhenNoTextIsBlank) {
    // `versioned`: the answer when the pid's class gives the version.
    struct Case {
        const char* item;
        const char* component;
        const char* version;
        const char* type;
        int complete, versioned;
    } cases[] = {{"A1", "C1", "1", "Claim", 1, 1},  {" A1 ", "\tC1", "1\n", " Claim", 1, 1},
                 {"", "C1", "1", "Claim", 0, 0},    {"A1", " \t\n\v\f\r", "1", "Claim", 0, 0},
                 {"A1", "C1", "  ", "Claim", 0, 1}, {"A1", "C1", "1", "\r\n", 0, 0},
                 {"A1", "C1", "1", "", 0, 0}};
    for (const Case& c : cases) {
        TQPidKYT plain;
        VersionedPid versioned;
        for (TQPidKYT* pid : {static_cast<TQPidKYT*>(&plain), static_cast<TQPidKYT*>(&versioned)}) {
            pid->setObjectType(c.type);
            pid->setItemId(c.item);
            pid->setComponentId(c.component);
            pid->setVersionNumber(c.version);
        }
        const std::string at = std::string("[") + c.item + "][" + c.component + "][" + c.version + "][" + c.type + "]";
        EXPECT_EQ(PUtilCRUDKYT::isPidComplete(&plain), c.complete) << at;
        EXPECT_EQ(PUtilCRUDKYT::isPidComplete(&versioned), c.versioned) << at << " versioned";
    }
    TQPidKYT two = pidOf("Claim");
    two.setIdStringCount(2);
    two.setItemId("A1");
    two.setComponentId("C1");
    EXPECT_EQ(PUtilCRUDKYT::isPidComplete(&two), 0);
    EXPECT_EQ(PUtilCRUDKYT::isPidComplete(nullptr), 0);
}

TEST(UtilCRUDKYTTest, EntityNamesAndFederatedNames) {
    EXPECT_EQ(PUtilCRUDKYT::getEntityNameFromObjectType("A;B;Claim"), TQString("Claim"));
    EXPECT_EQ(PUtilCRUDKYT::getEntityNameFromObjectType("Claim"), TQString("Claim"));
    EXPECT_EQ(PUtilCRUDKYT::getEntityNameFromObjectType(""), TQString(""));
    EXPECT_EQ(PUtilCRUDKYT::isFedEntityName("A;B"), 1);
    EXPECT_EQ(PUtilCRUDKYT::isFedEntityName("Claim"), 0);
    EXPECT_EQ(PUtilCRUDKYT::isFedEntityName("A\nB"), 1);
    EXPECT_EQ(PUtilCRUDKYT::isFedEntityName("'A;B'"), 0);

    TQSequentialCollection ddos;
    EXPECT_EQ(PUtilCRUDKYT::isFedDDO(&ddos), 0);
    EXPECT_EQ(PUtilCRUDKYT::isFedDDO(static_cast<tqCollection*>(nullptr)), 0);
    TQDDO fed(pidOf("F;S;Claim"));
    ddos.addElement(TQAny(static_cast<tqDataObjectBase*>(&fed)));
    EXPECT_EQ(PUtilCRUDKYT::isFedDDO(&ddos), 1);
    TQSequentialCollection holes;
    holes.addElement(TQAny(static_cast<tqDataObjectBase*>(nullptr)));
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { PUtilCRUDKYT::isFedDDO(&holes); }), 5240u);
}

TEST(UtilCRUDKYTTest, VersionIsStrictlyAbove) {
    struct Case {
        const char* version;
        int w, x, y, z, above;
    } cases[] = {{"8.3.0.0", 8, 3, 0, 0, 0}, {"8.3.0.0", 8, 2, 99, 99, 1}, {"8.3.0.0", 8, 3, 0, 1, 0},
                 {"8.3.0.0", 7, 9, 9, 9, 1},  {"8.3", 1, 0, 0, 0, 0},      {"", 0, 0, 0, 0, 0},
                 {".3.1.0", 0, 3, 0, 9, 1},   {"8.3.0.100", 8, 3, 0, 99, 1},
                 // A part that is not all digits is read as atoi reads it.
                 {" 8.3.0.0", 8, 3, 0, 0, 0}, {"8.4a.0.0", 8, 3, 9, 9, 1}, {"8.-1.0.0", 8, 0, 0, 0, 0},
                 {"8.x.0.0", 8, -1, 0, 0, 1}, {"8.0000000004.0.0", 8, 3, 0, 0, 1}, {"8.2.0.019", 8, 2, 0, 19, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(PUtilCRUDKYT::isLSVersionAbove(TQString(c.version), c.w, c.x, c.y, c.z), c.above)
            << c.version << " vs " << c.w << "." << c.x << "." << c.y << "." << c.z;
}

TEST(UtilCRUDKYTTest, ChildCollectionsLinksAndTokens) {
    TQDDO ddo("Claim");
    auto* witnesses = new TQSequentialCollection;  // the DDO owns it
    unsigned short id = ddo.addData("CHILD", "Witness");
    ddo.setData(id, TQAny(static_cast<tqCollection*>(witnesses)));
    EXPECT_EQ(PItemRequestKYT::getChildCollectionFromDDO("Witness", &ddo), witnesses);
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { PItemRequestKYT::getChildCollectionFromDDO("Payment", &ddo); }), 3847u);

    EXPECT_EQ(PUtilCRUDKYT::ddoHasLinks(&ddo), 0);
    ddo.addProperty("islinked", TQAny(TQString("yes")));  // not an int: read as no links
    EXPECT_EQ(PUtilCRUDKYT::ddoHasLinks(&ddo), 0);
    TQDDO linked("Claim");
    linked.addProperty("islinked", TQAny(1));
    EXPECT_EQ(PUtilCRUDKYT::ddoHasLinks(&linked), 1);

    EXPECT_EQ(PUtilCRUDKYT::countTokens(",,a,b,,c,", ","), 3);
    EXPECT_EQ(PUtilCRUDKYT::countTokens("", ","), 0);
    EXPECT_EQ(PUtilCRUDKYT::countTokens("a b;c", " ;"), 3);
}

TEST(UtilCRUDKYTTest, NewVersionOnlyWhenTheViewAndTheOptionsAskForIt) {
    struct Case {
        short control;
        long options;
        short wanted;
    } cases[] = {{2, 3, 1}, {2, 2, 1}, {2, 1, 0}, {2, 0, 0}, {1, 3, 0}, {0, 2, 0}};
    for (const Case& c : cases) {
        TQItemTypeViewDefKYT view;
        view.setVersionControl(c.control);
        EXPECT_EQ(PItemRequestKYT::isNewVersionRequested(&view, c.options), c.wanted) << c.control << " " << c.options;
    }
}

// Without a link worker a linked DDO must not pass as if its links were
// written.
TEST(UtilCRUDKYTTest, AddedLinksOfALinkedDDOAreNotDroppedSilently) {
    TQDDO plain("Claim");
    PItemRequestKYT::createAddedLinksIfLinked(nullptr, &plain);
    TQDDO linked("Claim");
    linked.addProperty("islinked", TQAny(1));
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { PItemRequestKYT::createAddedLinksIfLinked(nullptr, &linked); }), 303u);
}

TEST(UtilCRUDKYTTest, ParseCheckNamesCodeAndElement) {
    PUtilCRUDKYT::checkParseRC(0, 96);
    try {
        PUtilCRUDKYT::checkParseRC(5, 96);
        FAIL() << "no exception";
    } catch (const TQException& e) {
        EXPECT_EQ(e.errorId(), 3854u);
        EXPECT_EQ(e.errorCode(), 5);
        std::string text = e.text(0);
        const std::string tail = ";  an error occurred during parsing\n Return Code: 5 Element ID: 96\n";
        EXPECT_NE(text.find(tail), std::string::npos) << text;
    }
}

class UtilCRUDConnectedTest : public defstest::ConnectedDefsTest {
protected:
    std::unique_ptr<TQDDO> claimWithAcl(const char* acl, bool changed = true) {
        TQPidKYT pid = pidOf("Claim");
        auto ddo = std::make_unique<TQDDO>(&ds(), pid);
        ddo->addProperty("SYSROOTATTRS.ACLCODE", TQAny(TQString(acl)));
        if (!changed) ddo->resetPropertyChanged();
        return ddo;
    }
};

TEST_F(UtilCRUDConnectedTest, AclCodeOfAChangedNameUnchangedOrDefault) {
    for (long on : {0L, 1L}) {
        caching(on);
        EXPECT_EQ(PItemRequestKYT::getACLCode(claimWithAcl("ClaimsOnly").get(), &def()), 1500) << on;
        EXPECT_EQ(PItemRequestKYT::getACLCode(claimWithAcl("defaultAcl").get(), &def()), -1) << on;
        EXPECT_EQ(PItemRequestKYT::getACLCode(claimWithAcl("ClaimsOnly", false).get(), &def()), -1) << on;
        TQDDO bare(&ds(), pidOf("Claim"));
        EXPECT_EQ(PItemRequestKYT::getACLCode(&bare, &def()), -1) << on;
    }
}

// A name that names no ACL must not come back as -1: the request would go
// out with the type's default ACL and report success.
TEST_F(UtilCRUDConnectedTest, UnknownAclNameIsRefused) {
    EXPECT_EQ(vlotest::errorOf<TQDatastoreError>([&] { PItemRequestKYT::getACLCode(claimWithAcl("NoSuchAcl").get(), &def()); }),
              3670u);
    // The refusal names the ACL it could not find.
    try {
        PItemRequestKYT::getACLCode(claimWithAcl("NoSuchAcl").get(), &def());
    } catch (const TQDatastoreError& e) {
        const std::string text = e.text(0);
        EXPECT_NE(text.find(" [ADDITONAL INFO]: NoSuchAcl"), std::string::npos) << text;
    }
}

TEST_F(UtilCRUDConnectedTest, DefinitionsBehindTheDDO) {
    TQDDO scan(&ds(), pidOf("Scan"));
    TQDDO claim(&ds(), pidOf("Claim"));
    EXPECT_EQ(PItemRequestKYT::isResourceDDO(&scan), 1);
    EXPECT_EQ(PItemRequestKYT::isResourceDDO(&claim), 0);
    EXPECT_EQ(PItemRequestKYT::getEntityIdFromObjectType("Claim", &def()), 1000);
    EXPECT_EQ(PItemRequestKYT::getEntityIdFromObjectType("Witness", &def()), 1000);
    EXPECT_EQ(vlotest::errorOf<TQException>([&] { PItemRequestKYT::getEntityIdFromObjectType("Nothing", &def()); }),
              5234u);
    int mustDelete = 0;
    TQItemTypeViewDefKYT* view = PItemRequestKYT::getItemTypeViewDefFromDDO(&claim, &def(), mustDelete);
    ASSERT_NE(view, nullptr);
    if (mustDelete) delete view;
    TQDDO none(&ds(), pidOf("Nothing"));
    EXPECT_EQ(vlotest::errorOf<TQException>([&] { PItemRequestKYT::getItemTypeViewDefFromDDO(&none, &def(), mustDelete); }),
              400u);
    EXPECT_EQ(vlotest::errorOf<TQDatastoreError>([&] { PItemRequestKYT::getItemTypeViewDefFromDDO(&claim, nullptr, mustDelete); }),
              310u);
    // A federated name reaches the same definitions by its last part; an
    // empty one is refused.
    TQDDO fedScan(&ds(), pidOf("F;S;Scan"));
    TQDDO fedClaim(&ds(), pidOf("F;S;Claim"));
    EXPECT_EQ(PItemRequestKYT::isResourceDDO(&fedScan), 1);
    EXPECT_EQ(PItemRequestKYT::isResourceDDO(&fedClaim), 0);
    TQItemTypeViewDefKYT* fedView = PItemRequestKYT::getItemTypeViewDefFromDDO(&fedClaim, &def(), mustDelete);
    ASSERT_NE(fedView, nullptr);
    EXPECT_EQ(fedView->getName(), TQString("Claim"));
    if (mustDelete) delete fedView;
    TQDDO unnamed(&ds(), pidOf(""));
    EXPECT_EQ(vlotest::errorOf<TQDatastoreError>([&] { PItemRequestKYT::isResourceDDO(&unnamed); }), 389u);

    TQPidKYT typed = pidOf("Claim");
    typed.setComponentTypeId("1011");
    TQDDO child(&ds(), typed);
    EXPECT_EQ(PItemRequestKYT::getCompViewId(&child, &def()), 1011);
    EXPECT_EQ(PItemRequestKYT::getCompViewId(&claim, &def()), 1000);
    EXPECT_EQ(PUtilCRUDKYT::isLSVersionAbove(&claim, 8, 3, 0, 99), 1);
    EXPECT_EQ(PUtilCRUDKYT::isLSVersionAbove(&claim, 8, 3, 0, 100), 0);
}

// A Claim DDO with one "CHILD" item per child type the definition lists:
// Witness with a member, Payment emptied after it was read (a removed
// member to write), the rest empty.
TEST_F(UtilCRUDConnectedTest, ChildCollectionsToWriteAndTheirComponentTypes) {
    for (long on : {1L, 0L}) {
        caching(on);
        int mustDelete = 0;
        TQComponentTypeDefKYT* claim = def().getComponentType_RO("Claim", mustDelete);
        ASSERT_NE(claim, nullptr);
        std::unique_ptr<TQComponentTypeDefKYT> copy(mustDelete ? claim : nullptr);
        long count = 0;
        std::unique_ptr<TQString[]> names(claim->listSubEntityNames(112, count));
        TQDDO ddo(&ds(), pidOf("Claim"));
        TQChildCollection* witnesses = nullptr;
        TQChildCollection* payments = nullptr;
        for (long i = 0; i < count; ++i) {
            auto* coll = new TQChildCollection;  // the DDO owns it
            ddo.setData(ddo.addData("CHILD", static_cast<const char*>(names[i])), TQAny(static_cast<tqCollection*>(coll)));
            if (names[i] == TQString("Witness")) witnesses = coll;
            if (names[i] == TQString("Payment")) payments = coll;
        }
        ASSERT_NE(witnesses, nullptr) << on;
        ASSERT_NE(payments, nullptr) << on;

        // Nothing to write yet.
        EXPECT_EQ(PItemRequestKYT::getSubEntityCollectionFromDDO(&ddo, claim), nullptr) << on;

        witnesses->addElement(TQAny(static_cast<tqDataObjectBase*>(new TQDDO(&ds(), pidOf("Witness")))));
        payments->addElement(TQAny(static_cast<tqDataObjectBase*>(new TQDDO(&ds(), pidOf("Payment")))));
        payments->_deleteItemList();  // as read from the server
        payments->removeAllElements();
        std::unique_ptr<PVector> toWrite(PItemRequestKYT::getSubEntityCollectionFromDDO(&ddo, claim));
        ASSERT_NE(toWrite, nullptr) << on;
        ASSERT_EQ(toWrite->size(), 2u) << on;
        EXPECT_EQ((*toWrite)[0], static_cast<tqCollection*>(witnesses)) << on;
        EXPECT_EQ((*toWrite)[1], static_cast<tqCollection*>(payments)) << on;

        EXPECT_EQ(PItemRequestKYT::getComponentTypeIdFromCollection(witnesses, claim), 1010) << on;
        std::unique_ptr<tqEntityDef> witness(PItemRequestKYT::getComponentTypeFromCollection(witnesses, claim));
        EXPECT_EQ(witness->getName(), TQString("Witness")) << on;
        try {
            PItemRequestKYT::getComponentTypeIdFromCollection(payments, claim);
            ADD_FAILURE() << "an empty collection was accepted";
        } catch (const TQUsageError& e) {
            EXPECT_EQ(e.errorId(), 303u);
            EXPECT_NE(std::string(e.text(0)).find("Collection is empty "), std::string::npos) << e.text(0);
        }
        EXPECT_EQ(vlotest::errorOf<TQException>([&] { PItemRequestKYT::getComponentTypeFromCollection(payments, claim); }),
                  3844u);
        TQChildCollection strangers;
        strangers.addElement(TQAny(static_cast<tqDataObjectBase*>(new TQDDO(&ds(), pidOf("Policy")))));
        EXPECT_EQ(vlotest::errorOf<TQException>([&] { PItemRequestKYT::getComponentTypeIdFromCollection(&strangers, claim); }),
                  3844u);
    }
}

// Bounds 1 to 3 accept one to three members and refuse none and four;
// 0 and 0 set no limit; a name the parent does not have is 3844.
TEST_F(UtilCRUDConnectedTest, CardinalityOfAChildCollection) {
    caching(1);
    int mustDelete = 0;
    TQComponentTypeDefKYT* claim = def().getComponentType_RO("Claim", mustDelete);
    ASSERT_NE(claim, nullptr);
    std::unique_ptr<TQComponentTypeDefKYT> copy(mustDelete ? claim : nullptr);
    long count = 0;
    delete[] claim->listSubEntityNames(112, count);  // the definition now holds its children
    auto* witness = dynamic_cast<TQComponentTypeDefKYT*>(claim->getSubEntity("Witness"));
    ASSERT_NE(witness, nullptr);
    TQChildCollection witnesses;
    EXPECT_NO_THROW(PItemRequestKYT::checkForCardinality(&witnesses, "Witness", claim));  // no limit
    witness->setCardinalityMin(1);
    witness->setCardinalityMax(3);
    for (int members = 0; members <= 4; ++members) {
        if (members > 0) witnesses.addElement(TQAny(static_cast<tqDataObjectBase*>(new TQDDO(&ds(), pidOf("Witness")))));
        if (members >= 1 && members <= 3)
            EXPECT_NO_THROW(PItemRequestKYT::checkForCardinality(&witnesses, "Witness", claim)) << members;
        else
            EXPECT_EQ(vlotest::errorOf<TQException>([&] { PItemRequestKYT::checkForCardinality(&witnesses, "Witness", claim); }),
                      5230u)
                << members;
    }
    EXPECT_EQ(vlotest::errorOf<TQException>([&] { PItemRequestKYT::checkForCardinality(&witnesses, "Nothing", claim); }),
              3844u);
}

}  // namespace
