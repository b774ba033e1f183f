// Storage collections: the value with its replicas, and their definition,
// listing and replication rules on the library server double.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../session/ConnectFixture.h"
#include "DefinitionDouble.h"
#include "ErrorOf.h"
#include "LSBlock.h"
#include "PTxManagerKYT.h"
#include "TQAdminDomainDefKYT.h"
#include "TQAny.h"
#include "TQDatastoreKYT.h"
#include "TQLogMessageInserts.h"
#include "TQRMConfigurationMgmtKYT.h"
#include "TQResourceMgrDefKYT.h"
#include "TQSMSCollectionDefKYT.h"
#include "tqCollection.h"
#include "tqIterator.h"
#include "RecordedCalls.h"

using vlotest::errorOf;

namespace {

std::vector<std::pair<short, short>> pairsOf(tqCollection* list, bool owned) {
    std::vector<std::pair<short, short>> out;
    std::unique_ptr<tqIterator> it(list->createIterator());
    while (it->more()) {
        auto* p = static_cast<TQRMSMSPairDefKYT*>(it->next()->value());
        out.emplace_back(p->getRMCode(), p->getSMSCode());
        if (owned) delete p;
    }
    if (owned) delete list;
    return out;
}
using Pairs = std::vector<std::pair<short, short>>;

TEST(TQSMSCollectionDefKYT, ReplicasAreUniqueAndCopied) {
    TQSMSCollectionDefKYT c("COLL.A", 1, 1, 0, "admin", "");
    c.addReplica(1, 1);
    c.addReplica(new TQRMSMSPairDefKYT(2, 1));
    TQRMSMSPairDefKYT again(1, 1);
    EXPECT_EQ(errorOf<TQUsageError>([&] { c.addReplica(&again); }), 5210u);
    EXPECT_EQ(pairsOf(c.listReplica(), true), (Pairs{{1, 1}, {2, 1}}));
    TQSMSCollectionDefKYT copy(c);
    c.delReplica(2, 1);
    EXPECT_EQ(pairsOf(c.getReplica(), false), (Pairs{{1, 1}}));
    EXPECT_EQ(pairsOf(copy.getReplica(), false), (Pairs{{1, 1}, {2, 1}}));
    c.clearReplica();
    EXPECT_EQ(pairsOf(c.listReplica(), true), Pairs{});
    TQRMSMSPairDefKYT named("RMA", "COLL.B");
    EXPECT_EQ(named.getRMCode(), 0);
    EXPECT_EQ(named.getSMSCode(), 0);
    TQReplicaRuleDefKYT rule;
    EXPECT_EQ(rule.getRMCode(), -1);
    EXPECT_EQ(rule.getRMSMSPair(), nullptr);
}

class CollectionServerTest : public kyttest::ConnectTest {
protected:
    std::unique_ptr<TQDatastoreKYT> ds;
    std::unique_ptr<TQRMConfigurationMgmtKYT> config;

    void connect(short systemFlags) {
        lsdouble::LogonAnswer answer;
        answer.systemFlags = systemFlags;
        lsdouble::addLogon(answer);
        lsdouble::clearScripts();
        lsdouble::addResourceManagers();
        ds = std::make_unique<TQDatastoreKYT>("");
        ds->connect("VLOLIB", "alice", "secret1", "LANG=ENU");
        config = std::make_unique<TQRMConfigurationMgmtKYT>(ds.get());
        TQResourceMgrDefKYT rm("RMONE");
        auto* http = new TQAccessTypeDef(1, "http", "", "/rm");
        http->setPortNumber(80);
        rm.addAccessType(http);
        config->addResourceMgr(&rm);   // code 1 with CBR.CLLCT001, code 1
        tabracli::Procedures::clearCalls();
    }
    void TearDown() override {
        config.reset();
        if (ds && ds->isConnected()) ds->disconnect();
        ds.reset();
        lsdouble::clearScripts();
        kyttest::ConnectTest::TearDown();
    }
};

TEST_F(CollectionServerTest, AddWithReplicasThenList) {
    connect(0);
    TQSMSCollectionDefKYT c("COLL.TWO");
    c.setRMCode(1);
    c.addReplica(1, 1);
    config->addSMSCollection(&c);
    EXPECT_EQ(c.getSMSCollectionCode(), 2);
    EXPECT_EQ(c.getAdminDomain()->getID(), 2);
    const auto rules = lsdouble::lastCall("KYTDEFINEREPLRULES");
    EXPECT_EQ(rules.params[12].input, "1");   // one pair
    std::vector<lsdouble::Element> elements;
    std::string error;
    ASSERT_TRUE(lsdouble::readBlock(rules.params[13].input, rules.params[14].input, elements, error)) << error;
    ASSERT_EQ(elements.size(), 2u);
    EXPECT_EQ(elements[0].id, 161);
    EXPECT_EQ(elements[1].id, 162);

    std::unique_ptr<tqCollection> list(config->listSMSCollections());
    std::vector<std::string> names;
    std::unique_ptr<tqIterator> it(list->createIterator());
    while (it->more()) {
        std::unique_ptr<TQSMSCollectionDefKYT> one(static_cast<TQSMSCollectionDefKYT*>(it->next()->value()));
        names.push_back(std::string(one->getName()));
    }
    EXPECT_EQ(names, (std::vector<std::string>{"CBR.CLLCT001", "COLL.TWO"}));

    TQSMSCollectionDefKYT none("COLL.NONE");
    none.setRMCode(1);
    none.setSMSCollectionCode(2);
    config->updateReplicaRulesForSMSCollection(&none);   // an empty list: count 0
    EXPECT_EQ(lsdouble::lastCall("KYTDEFINEREPLRULES").params[12].input, "0");
}

TEST_F(CollectionServerTest, LongNamesAndFailuresAreRefused) {
    connect(0);
    TQSMSCollectionDefKYT longer(std::string(45, 'C').c_str());
    longer.setRMCode(1);
    EXPECT_EQ(errorOf<TQUsageError>([&] { config->addSMSCollection(&longer); }), 3913u);
    EXPECT_EQ(lsdouble::callCount("KYTDEFINECOLL"), 0);

    struct Case {
        const char* procedure;
        long rc;
        unsigned long expected;
    };
    for (const Case& k : std::vector<Case>{{"KYTDEFINECOLL", 7010, 3910}, {"KYTDEFINECOLL", 7023, 3917},
                                           {"KYTDEFINECOLL", 7999, 3913}, {"KYTDEFINEREPLRULES", 7010, 5210},
                                           {"KYTDEFINEREPLRULES", 7023, 5216}, {"KYTDEFINEREPLRULES", 7999, 5213}}) {
        lsdouble::scriptReturnCode(k.procedure, k.rc);
        TQSMSCollectionDefKYT c("COLL.X");
        c.setRMCode(1);
        c.addReplica(1, 1);
        try {
            config->addSMSCollection(&c);
            ADD_FAILURE() << k.procedure << " " << k.rc;
        } catch (const TQException& e) {
            EXPECT_EQ(e.errorId(), k.expected) << k.procedure << " " << k.rc;
            EXPECT_EQ(e.errorCode(), k.rc);
        }
        EXPECT_EQ(ds->getTxManagerKYT()->getState(), 0);
    }
    // An update answered with an unlisted code is a failure, not success.
    lsdouble::scriptReturnCode("KYTDEFINEREPLRULES", 7999);
    TQSMSCollectionDefKYT c("CBR.CLLCT001");
    c.setRMCode(1);
    c.setSMSCollectionCode(1);
    try {
        config->updateReplicaRulesForSMSCollection(&c);
        ADD_FAILURE() << "no failure";
    } catch (const TQException& e) {
        EXPECT_EQ(e.errorId(), 5213u);
    }
    lsdouble::scriptReturnCode("KYTDEFINEREPLRULES", 7010);
    try {
        config->updateReplicaRulesForSMSCollection(&c);
    } catch (const TQAlreadyExistException& e) {
        EXPECT_EQ(e.errorId(), 5210u);
        EXPECT_NE(std::string(e.text(0)).size(), 0u);
    }
    lsdouble::scriptReturnCode("KYTLISTCOLL", 7015);
    EXPECT_EQ(errorOf<TQUsageError>([&] { delete config->listSMSCollections(); }), 3915u);
}

// With domains enabled, replicas are checked against the collection's
// domain; a replica naming nothing that exists is refused, not followed.
TEST_F(CollectionServerTest, DomainCheckOfReplicas) {
    connect(16);
    struct Case {
        TQRMSMSPairDefKYT* pair;
        const char* what;
    };
    for (const Case& k : std::vector<Case>{{new TQRMSMSPairDefKYT("NORM", "CBR.CLLCT001"), "unknown manager"},
                                           {new TQRMSMSPairDefKYT(1, 9), "unknown collection"},
                                           {new TQRMSMSPairDefKYT("RMONE", "NOSUCH"), "unknown collection by name"}}) {
        TQSMSCollectionDefKYT c("COLL.D");
        c.setRMCode(1);
        c.addReplica(k.pair);
        EXPECT_EQ(errorOf<TQUsageError>([&] { config->addSMSCollection(&c); }), 7184u) << k.what;
    }
    TQSMSCollectionDefKYT other("COLL.E");
    other.setRMCode(1);
    auto* domain = new TQAdminDomainDefKYT();
    domain->setID(5);
    other.setAdminDomain(domain);
    other.addReplica(1, 1);   // in domain 2
    EXPECT_EQ(errorOf<TQUsageError>([&] { config->addSMSCollection(&other); }), 7184u);
    EXPECT_EQ(lsdouble::callCount("KYTDEFINECOLL"), 0);
    TQSMSCollectionDefKYT fine("COLL.F");
    fine.setRMCode(1);
    fine.addReplica(new TQRMSMSPairDefKYT("RMONE", "CBR.CLLCT001"));
    config->addSMSCollection(&fine);
    EXPECT_GT(fine.getSMSCollectionCode(), 0);
}

TEST_F(CollectionServerTest, NamesRetrievalByNameAndDeletes) {
    connect(0);
    TQResourceMgrDefKYT two("RMTWO");
    auto* http = new TQAccessTypeDef(1, "http", "", "/rm");
    http->setPortNumber(81);
    two.addAccessType(http);
    config->addResourceMgr(&two);   // code 2 with its own CBR.CLLCT001
    long count = 0;
    std::unique_ptr<TQString[]> names(config->listSMSCollectionNames(count));
    EXPECT_EQ(count, 2);
    std::unique_ptr<tqCollection> both(config->retrieveSMSCollection("CBR.CLLCT001"));
    EXPECT_EQ(both->cardinality(), 2);
    std::unique_ptr<tqIterator> it(both->createIterator());
    while (it->more()) delete static_cast<TQSMSCollectionDefKYT*>(it->next()->value());
    config->delSMSCollection("CBR.CLLCT001", static_cast<short>(2));
    std::unique_ptr<tqCollection> one(config->retrieveSMSCollection("CBR.CLLCT001"));
    ASSERT_EQ(one->cardinality(), 1);
    std::unique_ptr<tqIterator> first(one->createIterator());
    std::unique_ptr<TQSMSCollectionDefKYT> left(static_cast<TQSMSCollectionDefKYT*>(first->next()->value()));
    EXPECT_EQ(left->getRMCode(), 1);
    config->delSMSCollection("CBR.CLLCT001");
    names.reset(config->listSMSCollectionNames(count));
    EXPECT_EQ(count, 0);
    EXPECT_EQ(names, nullptr);
}

}  // namespace
