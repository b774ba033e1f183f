// Resource managers defined on and listed from the library server double
// through the resource-manager configuration.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "../session/ConnectFixture.h"
#include "AccessControlDouble.h"
#include "DefinitionDouble.h"
#include "ErrorOf.h"
#include "HeapInUse.h"
#include "LSBlock.h"
#include "NLSDouble.h"
#include "TQNLSKeywordDefKYT.h"
#include "TQAdminDomainDefKYT.h"
#include "TQAny.h"
#include "PTxManagerKYT.h"
#include "TQDatastoreKYT.h"
#include "TQRMConfigurationMgmtKYT.h"
#include "TQResourceMgrDefKYT.h"
#include "TQSMSCollectionDefKYT.h"
#include "tqCollection.h"
#include "tqIterator.h"
#include "RecordedCalls.h"

using vlotest::errorOf;

namespace {

// The main-connector datastore with option 71 forced to any value.
class OptionDatastore : public TQDatastoreKYT {
public:
    OptionDatastore() : TQDatastoreKYT("") {}
    long caching = 1;
    void getOption(long option, TQAny& value) override {
        if (option == 71) value = caching;
        else TQDatastoreKYT::getOption(option, value);
    }
};

class RMServerTest : public kyttest::ConnectTest {
protected:
    std::unique_ptr<OptionDatastore> ds;
    std::unique_ptr<TQRMConfigurationMgmtKYT> config;

    void SetUp() override {
        kyttest::ConnectTest::SetUp();
        lsdouble::clearScripts();
        lsdouble::addResourceManagers();
        ds = std::make_unique<OptionDatastore>();
        ds->connect("VLOLIB", "alice", "secret1", "LANG=ENU");
        config = std::make_unique<TQRMConfigurationMgmtKYT>(ds.get());
        tabracli::Procedures::clearCalls();
    }
    void TearDown() override {
        config.reset();
        if (ds->isConnected()) ds->disconnect();
        ds.reset();
        lsdouble::clearScripts();
        kyttest::ConnectTest::TearDown();
    }

    static TQAccessTypeDef* type(long id, const char* name, long port, const char* data) {
        auto* t = new TQAccessTypeDef(id, name, "", data);
        t->setPortNumber(port);
        return t;
    }
    // A manager with three access types and a password.
    void addThree(const char* name, const char* password) {
        TQResourceMgrDefKYT rm(name, 1, "admin", "", 0, "rm.example", 0, 3600);
        rm.setRMUserid("rmuser");
        rm.setRMPasswd(password);
        rm.addAccessType(type(1, "http", 80, "/rm/servlet"));
        rm.addAccessType(type(2, "https", 443, "/rm/secure"));
        rm.addAccessType(type(3, "ftp", 21, ""));
        config->addResourceMgr(&rm);
        EXPECT_GT(rm.getRMCode(), 0);
    }
    static std::vector<std::unique_ptr<TQResourceMgrDefKYT>> take(tqCollection* list) {
        std::vector<std::unique_ptr<TQResourceMgrDefKYT>> out;
        std::unique_ptr<tqIterator> it(list->createIterator());
        while (it->more()) out.emplace_back(static_cast<TQResourceMgrDefKYT*>(it->next()->value()));
        delete list;
        return out;
    }
    static std::vector<lsdouble::Element> block(const tabracli::CallRecord& call) {
        std::vector<lsdouble::Element> elements;
        std::string error;
        EXPECT_TRUE(lsdouble::readBlock(call.params[10].input, call.params[11].input, elements, error)) << error;
        return elements;
    }
};

TEST_F(RMServerTest, AddSendsOneAddTwoUpdatesAndTheDefaultCollection) {
    addThree("RMONE", " pw ");
    const auto calls = tabracli::Procedures::calls();
    std::vector<std::string> order;
    for (const auto& c : calls) order.push_back(c.name);
    EXPECT_EQ(order, (std::vector<std::string>{"KYTDEFINERMS", "KYTDEFINERMS", "KYTDEFINERMS", "KYTDEFINECOLL"}));

    std::vector<int> ids, actions;
    for (size_t i = 0; i < 3; ++i) {
        const auto elements = block(calls[i]);
        ids.clear();
        for (const auto& e : elements) ids.push_back(e.id);
        EXPECT_EQ(ids, (std::vector<int>{180, 15, 184, 185, 51, 83, 158, 186, 187, 14, 10, 105, 188, 180, 87}));
        actions.push_back(elements[1].asShort());
        EXPECT_EQ(elements[8].asLong(), 2);   // no domain: the default one
        const auto& password = elements[12];
        EXPECT_EQ(password.length, 48);
        EXPECT_EQ(password.value.substr(0, 4), "cHc=");   // the stripped password
        EXPECT_EQ(password.value.substr(4), std::string(44, '\0'));
        if (i > 0) {
            EXPECT_EQ(calls[i].params[9].input, calls[0].params[9].output);
        }
    }
    EXPECT_EQ(actions, (std::vector<int>{1, 2, 2}));
    EXPECT_EQ(calls[3].params[14].input.substr(0, 12), "CBR.CLLCT001");
    EXPECT_EQ(calls[3].params[10].input, "1");   // the new manager's code
}

TEST_F(RMServerTest, NothingIsSentWithoutAccessTypeOrWithAnOverlongPassword) {
    TQResourceMgrDefKYT bare("RMBARE");
    config->addResourceMgr(&bare);
    EXPECT_EQ(bare.getRMCode(), 0);
    TQResourceMgrDefKYT longer("RMLONG");
    longer.addAccessType(type(1, "http", 80, "/x"));
    longer.setRMPasswd(std::string(37, 'p').c_str());
    EXPECT_EQ(errorOf<TQUsageError>([&] { config->addResourceMgr(&longer); }), 3903u);
    EXPECT_TRUE(tabracli::Procedures::calls().empty());

    TQResourceMgrDefKYT empty("RMEMPTY");
    empty.addAccessType(type(1, "http", 80, "/x"));
    config->addResourceMgr(&empty);
    const auto elements = block(lsdouble::lastCall("KYTDEFINERMS"));
    EXPECT_EQ(elements[12].length, 0);
    TQResourceMgrDefKYT fits("RMFITS");
    fits.addAccessType(type(1, "http", 80, "/x"));
    fits.setRMPasswd(std::string(36, 'p').c_str());
    config->addResourceMgr(&fits);
    const auto full = block(lsdouble::lastCall("KYTDEFINERMS"));
    EXPECT_EQ(full[12].value.find('\0'), std::string::npos);
}

TEST_F(RMServerTest, ListingGivesOneDefinitionPerManagerAndCaches) {
    addThree("RMONE", "first");
    addThree("RMTWO", "second");
    tabracli::Procedures::clearCalls();
    auto list = take(config->listResourceMgrs());
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(std::string(list[0]->getName()), "RMONE");
    EXPECT_EQ(std::string(list[0]->getRMPasswd()), "first");
    EXPECT_EQ(std::string(list[1]->getRMPasswd()), "second");
    EXPECT_EQ(std::string(list[0]->getRMUserid()), "rmuser");
    EXPECT_EQ(list[0]->getAdminDomain()->getID(), 2);
    std::vector<std::string> keys;
    std::unique_ptr<tqCollection> types(list[0]->getAccessType());
    std::unique_ptr<tqIterator> it(types->createIterator());
    while (it->more()) {
        std::unique_ptr<TQAccessTypeDef> t(static_cast<TQAccessTypeDef*>(it->next()->value()));
        keys.push_back(std::string(t->getName()) + ":" + std::to_string(t->getPortNumber()));
    }
    EXPECT_EQ(keys.size(), 3u);
    EXPECT_EQ(keys[0], "http:80");

    take(config->listResourceMgrs());
    EXPECT_EQ(lsdouble::callCount("KYTLISTRESOURCEMGR"), 1);   // the second from the cache
    config->clearCache();
    take(config->listResourceMgrs());
    EXPECT_EQ(lsdouble::callCount("KYTLISTRESOURCEMGR"), 2);

    ds->caching = 0;
    take(config->listResourceMgrs());
    take(config->listResourceMgrs());
    EXPECT_EQ(lsdouble::callCount("KYTLISTRESOURCEMGR"), 4);
    ds->caching = 2;
    EXPECT_EQ(errorOf<TQUsageError>([&] { config->listResourceMgrs(); }), 313u);
    EXPECT_EQ(errorOf<TQUsageError>([&] { config->retrieveResourceMgrByID(0); }), 3901u);
}

TEST_F(RMServerTest, ReturnCodesRollBack) {
    struct Case {
        const char* procedure;
        long rc;
        unsigned long expected;
    };
    for (const Case& c : std::vector<Case>{{"KYTDEFINERMS", 7010, 3900}, {"KYTDEFINERMS", 7023, 3900},
                                           {"KYTDEFINERMS", 7999, 3903}, {"KYTDEFINECOLL", 7027, 3910},
                                           {"KYTDEFINECOLL", 7023, 3917}, {"KYTDEFINECOLL", 7999, 3913}}) {
        lsdouble::scriptReturnCode(c.procedure, c.rc);
        TQResourceMgrDefKYT rm("RMFAIL");
        rm.addAccessType(type(1, "http", 80, "/x"));
        rm.setRMPasswd("hidden-pw");
        try {
            config->addResourceMgr(&rm);
            ADD_FAILURE() << c.procedure << " " << c.rc;
        } catch (const TQUsageError& e) {
            EXPECT_EQ(e.errorId(), c.expected) << c.procedure << " " << c.rc;
            EXPECT_EQ(e.errorCode(), c.rc);
            EXPECT_EQ(std::string(e.text(0)).find("hidden-pw"), std::string::npos);
        }
        EXPECT_EQ(ds->getTxManagerKYT()->getState(), 0);
    }
    lsdouble::scriptReturnCode("KYTLISTRESOURCEMGR", 7015);
    EXPECT_EQ(errorOf<TQUsageError>([&] { config->listResourceMgrs(); }), 3905u);
}

// Read-only holders keep a valid definition while another thread updates
// managers, adds them and lists them again.
TEST_F(RMServerTest, ReadOnlyReadersSurviveARelisting) {
    addThree("RMONE", "first");
    take(config->listResourceMgrs());
    int owns = 1;
    TQResourceMgrDefKYT* held = config->_getResourceMgrDefById_RO(1, &owns);
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(owns, 0);
    std::unique_ptr<TQResourceMgrDefKYT> changed(config->retrieveResourceMgrByID(1));
    std::thread writer([&] {
        for (int i = 0; i < 3; ++i) {
            changed->setRMPasswd(("pw" + std::to_string(i)).c_str());
            config->updateResourceMgr(changed.get());
            addThree(("RMADD" + std::to_string(i)).c_str(), "more");
            take(config->listResourceMgrs());
        }
    });
    std::vector<std::thread> readers;
    for (int r = 0; r < 3; ++r)
        readers.emplace_back([&] {
            for (int i = 0; i < 20; ++i) {
                int mine = 0;
                TQResourceMgrDefKYT* rm = config->_getResourceMgrDefById_RO(1, &mine);
                if (rm != nullptr) {
                    EXPECT_EQ(rm->getRMCode(), 1);
                    EXPECT_EQ(std::string(rm->getName()), "RMONE");
                }
                if (mine) delete rm;
            }
        });
    writer.join();
    for (auto& t : readers) t.join();
    EXPECT_EQ(held->getRMCode(), 1);
}

// A listing that replaces what the cache held retires the old definition:
// a reader's pointer stays valid until clearCache.
TEST_F(RMServerTest, AReplacedDefinitionIsRetiredNotFreed) {
    addThree("RMONE", "first");
    int owns = 1;
    TQResourceMgrDefKYT* held = config->_getResourceMgrDefById_RO(1, &owns);
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(owns, 0);
    take(config->listResourceMgrs());
    EXPECT_EQ(std::string(held->getName()), "RMONE");
    EXPECT_NE(config->_getResourceMgrDefById_RO(1, &owns), held);
}

// Every update replaces the cached definition and retires the old one; the
// retired ones are bounded, so a long session of updates stays flat, while
// a holder of the last few still reads them.
TEST_F(RMServerTest, TenThousandUpdatesKeepTheHeapFlat) {
    TQResourceMgrDefKYT rm("RMONE", 1, "admin", "", 0, "rm.example", 0, 3600);
    rm.setRMUserid("rmuser");
    rm.setRMPasswd("first");
    rm.addAccessType(type(1, "http", 80, "/rm/servlet"));
    config->addResourceMgr(&rm);
    take(config->listResourceMgrs());
    std::unique_ptr<TQResourceMgrDefKYT> changed(config->retrieveResourceMgrByID(1));
    auto update = [&](int round) {
        changed->setRMPasswd(round % 2 ? "odd" : "even");
        config->updateResourceMgr(changed.get());
        tabracli::Procedures::clearCalls();   // the double's own record of what it was sent
    };
    // Past the bound of what stays retired first, then the measured run.
    for (int round = 0; round < 1100; ++round) update(round);
    int owns = 1;
    TQResourceMgrDefKYT* held = config->_getResourceMgrDefById_RO(1, &owns);
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(owns, 0);
    const size_t before = vlotest::heapInUse();
    for (int round = 0; round < 10000; ++round) {
        update(round);
        if (round == 10) {
            EXPECT_EQ(std::string(held->getRMPasswd()), "odd");   // retired, still readable
        }
    }
    const size_t after = vlotest::heapInUse();
    // Kept, 10,000 definitions with their access types would hold megabytes.
    EXPECT_LT(after, before + 256 * 1024) << "before " << before << ", after " << after;
}

// A listed cache answers every code it holds with the manager of that
// code, whatever the order of the names, with gaps in the codes and more
// managers than a few; a code it does not hold goes to the server.
TEST_F(RMServerTest, EveryListedCodeIsFoundAndNoOther) {
    const int made = 40;
    for (int i = 1; i <= made; ++i) {
        TQResourceMgrDefKYT rm(("RM" + std::to_string(100 - i)).c_str(), 1, "admin", "", 0, "rm.example", 0, 3600);
        rm.addAccessType(type(1, "http", 80 + i, "/rm"));
        config->addResourceMgr(&rm);
        ASSERT_EQ(rm.getRMCode(), i);
    }
    for (short code = 3; code <= made; code += 3) config->delResourceMgrByID(code);
    take(config->listResourceMgrs());
    tabracli::Procedures::clearCalls();
    int absent = 0;
    for (short code = 1; code <= made + 2; ++code) {
        int owns = 1;
        TQResourceMgrDefKYT* rm = config->_getResourceMgrDefById_RO(code, &owns);
        EXPECT_EQ(owns, 0) << code;
        if (code > made || code % 3 == 0) {
            ++absent;
            EXPECT_EQ(rm, nullptr) << code;
            continue;
        }
        ASSERT_NE(rm, nullptr) << code;
        EXPECT_EQ(rm->getRMCode(), code);
        EXPECT_EQ(std::string(rm->getName()), "RM" + std::to_string(100 - code));
    }
    EXPECT_EQ(lsdouble::callCount("KYTLISTRESOURCEMGR"), absent);
}

TEST_F(RMServerTest, ByCodeFromTheServerCachedOrOwned) {
    addThree("RMONE", "first");
    config->clearCache();
    tabracli::Procedures::clearCalls();
    std::unique_ptr<TQResourceMgrDefKYT> one(config->retrieveResourceMgrByID(1));
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(std::string(one->getName()), "RMONE");
    EXPECT_EQ(std::string(one->getRMPasswd()), "first");
    EXPECT_EQ(config->retrieveResourceMgrByID(9), nullptr);
    delete config->retrieveResourceMgrByID(1);   // cached: no further call
    EXPECT_EQ(lsdouble::callCount("KYTLISTRESOURCEMGR"), 2);
    ds->caching = 0;
    config->clearCache();
    int owns = 0;
    std::unique_ptr<TQResourceMgrDefKYT> own(config->_getResourceMgrDefById_RO(1, &owns));
    EXPECT_EQ(owns, 1);
}

TEST_F(RMServerTest, ByDomainAndByName) {
    lsdouble::AccessCatalogue domains;
    domains.domains = {{2, "MAINDOMAIN", "the default"}, {5, "SIDEDOMAIN", "another"}};
    lsdouble::addAccessControl(domains);
    addThree("RMONE", "first");
    TQResourceMgrDefKYT side("RMSIDE");
    side.addAccessType(type(1, "http", 80, "/side"));
    auto* five = new TQAdminDomainDefKYT();
    five->setID(5);
    side.setAdminDomain(five);
    config->addResourceMgr(&side);

    auto main = take(config->listResourceMgrs("MAINDOMAIN"));
    ASSERT_EQ(main.size(), 1u);
    EXPECT_EQ(std::string(main[0]->getName()), "RMONE");
    auto other = take(config->listResourceMgrs(5L));
    ASSERT_EQ(other.size(), 1u);
    EXPECT_EQ(std::string(other[0]->getName()), "RMSIDE");
    EXPECT_EQ(errorOf<TQNotExistException>([&] { config->listResourceMgrs("NODOMAIN"); }), 4169u);

    config->clearCache();
    std::unique_ptr<TQResourceMgrDefKYT> byName(config->retrieveResourceMgr("RMSIDE"));
    ASSERT_NE(byName, nullptr);
    EXPECT_EQ(byName->getAdminDomain()->getID(), 5);
    EXPECT_EQ(config->retrieveResourceMgr("rmside"), nullptr);
}

// The name lists by domain ask the server for that domain only; the object
// is also a configuration root bound to its datastore.
TEST_F(RMServerTest, NamesByDomainCodeAndNameAndTheConfigurationRoot) {
    lsdouble::AccessCatalogue domains;
    domains.domains = {{2, "MAINDOMAIN", "the default"}, {5, "SIDEDOMAIN", "another"}};
    lsdouble::addAccessControl(domains);
    TQResourceMgrDefKYT main("RMMAIN");
    main.addAccessType(type(1, "http", 80, "/main"));
    config->addResourceMgr(&main);
    TQResourceMgrDefKYT side("RMSIDE");
    side.addAccessType(type(1, "http", 80, "/side"));
    auto* five = new TQAdminDomainDefKYT();
    five->setID(5);
    side.setAdminDomain(five);
    config->addResourceMgr(&side);

    auto names = [&](auto domain) {
        long count = -1;
        std::unique_ptr<TQString[]> list(config->listResourceMgrNames(domain, count));
        std::vector<std::string> out;
        for (long i = 0; i < count; ++i) out.emplace_back(static_cast<const char*>(list[i]));
        return out;
    };
    EXPECT_EQ(names(5L), (std::vector<std::string>{"RMSIDE"}));
    EXPECT_EQ(names("MAINDOMAIN"), (std::vector<std::string>{"RMMAIN"}));
    EXPECT_EQ(names(9L), (std::vector<std::string>{}));
    long count = 0;
    std::unique_ptr<TQString[]> all(config->listResourceMgrNames(count));
    EXPECT_EQ(count, 2);
    count = 7;
    EXPECT_EQ(errorOf<TQNotExistException>([&] { config->listResourceMgrNames("NODOMAIN", count); }), 4169u);
    EXPECT_EQ(count, 0);

    tqConfigurationMgmt* root = config.get();
    EXPECT_EQ(root->getDatastore(), ds.get());
    std::unique_ptr<TQResourceMgrDefKYT> held(config->retrieveResourceMgr("RMSIDE"));
    tabracli::Procedures::clearCalls();
    root->clearCache();   // through the base: the next read goes to the server
    std::unique_ptr<TQResourceMgrDefKYT> again(config->retrieveResourceMgr("RMSIDE"));
    EXPECT_EQ(lsdouble::callCount("KYTLISTRESOURCEMGR"), 1);
}

TEST_F(RMServerTest, UpdateAndDelete) {
    addThree("RMONE", "first");
    addThree("RMTWO", "second");
    std::unique_ptr<TQResourceMgrDefKYT> one(config->retrieveResourceMgrByID(1));
    ASSERT_NE(one, nullptr);
    int owns = 0;
    TQResourceMgrDefKYT* held = config->_getResourceMgrDefById_RO(1, &owns);
    one->removeAccessType("ftp", 21);
    one->setRMPasswd("changed");
    tabracli::Procedures::clearCalls();
    config->updateResourceMgr(one.get());
    EXPECT_EQ(lsdouble::callCount("KYTDEFINERMS"), 3);   // two updates, one removal
    EXPECT_EQ(std::string(held->getRMPasswd()), "first");   // retired, still readable
    config->clearCache();
    std::unique_ptr<TQResourceMgrDefKYT> back(config->retrieveResourceMgrByID(1));
    EXPECT_EQ(std::string(back->getRMPasswd()), "changed");
    std::unique_ptr<tqCollection> types(back->getAccessType());
    EXPECT_EQ(types->cardinality(), 2);
    std::unique_ptr<tqIterator> it(types->createIterator());
    while (it->more()) delete static_cast<TQAccessTypeDef*>(it->next()->value());

    one->setRMPasswd(std::string(37, 'p').c_str());
    tabracli::Procedures::clearCalls();
    EXPECT_EQ(errorOf<TQUsageError>([&] { config->updateResourceMgr(one.get()); }), 3904u);
    EXPECT_EQ(lsdouble::callCount("KYTDEFINERMS"), 0);

    config->delResourceMgr("RMONE");
    config->delResourceMgrByID(2);
    long count = -1;
    std::unique_ptr<TQString[]> names(config->listResourceMgrNames(count));
    EXPECT_EQ(count, 0);
    EXPECT_EQ(errorOf<TQUsageError>([&] { config->delResourceMgr("RMONE"); }), 3901u);
    EXPECT_EQ(errorOf<TQUsageError>([&] { config->delResourceMgrByID(2); }), 3901u);
    std::unique_ptr<tqCollection> left(config->listSMSCollections());
    EXPECT_EQ(left->cardinality(), 0);
}

// Collections read once are answered from the cache by name, code, manager
// and domain; deletes leave the cache as the server is.
TEST_F(RMServerTest, CollectionsAreCachedByNameCodeManagerAndDomain) {
    lsdouble::AccessCatalogue domains;
    domains.domains = {{2, "MAINDOMAIN", "the default"}, {5, "SIDEDOMAIN", "another"}};
    lsdouble::addAccessControl(domains);
    addThree("RMONE", "first");
    addThree("RMTWO", "second");
    TQSMSCollectionDefKYT side("COLL.SIDE");
    side.setRMCode(2);
    auto* five = new TQAdminDomainDefKYT();
    five->setID(5);
    side.setAdminDomain(five);
    config->addSMSCollection(&side);
    config->clearCache();
    tabracli::Procedures::clearCalls();

    auto names = [](tqCollection* list) {
        std::vector<std::string> out;
        std::unique_ptr<tqCollection> owned(list);
        std::unique_ptr<tqIterator> it(owned->createIterator());
        while (it->more()) {
            std::unique_ptr<TQSMSCollectionDefKYT> c(static_cast<TQSMSCollectionDefKYT*>(it->next()->value()));
            out.push_back(std::string(c->getName()) + "@" + std::to_string(c->getRMCode()));
        }
        std::sort(out.begin(), out.end());
        return out;
    };
    using Names = std::vector<std::string>;
    const Names all{"CBR.CLLCT001@1", "CBR.CLLCT001@2", "COLL.SIDE@2"};
    EXPECT_EQ(names(config->listSMSCollections()), all);
    EXPECT_EQ(lsdouble::callCount("KYTLISTCOLL"), 1);
    EXPECT_EQ(names(config->listSMSCollections()), all);
    EXPECT_EQ(names(config->listSMSCollections(5L)), Names{"COLL.SIDE@2"});
    EXPECT_EQ(names(config->listSMSCollections("MAINDOMAIN")), (Names{"CBR.CLLCT001@1", "CBR.CLLCT001@2"}));
    EXPECT_EQ(names(config->listSMSCollections(static_cast<short>(2))), (Names{"CBR.CLLCT001@2", "COLL.SIDE@2"}));
    EXPECT_EQ(names(config->listSMSCollections("MAINDOMAIN", static_cast<short>(2))), Names{"CBR.CLLCT001@2"});
    EXPECT_EQ(names(config->retrieveSMSCollection("CBR.CLLCT001")), (Names{"CBR.CLLCT001@1", "CBR.CLLCT001@2"}));
    EXPECT_EQ(names(config->retrieveSMSCollection(" CBR.CLLCT001")), Names{});   // exact names only
    std::unique_ptr<TQSMSCollectionDefKYT> padded(config->retrieveSMSCollection(" COLL.SIDE ", static_cast<short>(2)));
    ASSERT_NE(padded, nullptr);
    EXPECT_EQ(std::string(padded->getName()), "COLL.SIDE");
    std::unique_ptr<TQSMSCollectionDefKYT> byCode(config->retrieveSMSCollectionByID(side.getSMSCollectionCode(), 2));
    ASSERT_NE(byCode, nullptr);
    EXPECT_EQ(std::string(byCode->getName()), "COLL.SIDE");
    // The name alone, from the cache, with no call and no copy.
    TQString cachedName;
    ASSERT_TRUE(config->_getCachedSMSCollectionName(side.getSMSCollectionCode(), 2, cachedName));
    EXPECT_EQ(std::string(cachedName), "COLL.SIDE");
    EXPECT_FALSE(config->_getCachedSMSCollectionName(side.getSMSCollectionCode(), 1, cachedName))
        << "the code on another manager";
    std::unique_ptr<TQSMSCollectionDefKYT> first(config->retrieveSMSCollection("CBR.CLLCT001", static_cast<short>(1)));
    ASSERT_NE(first, nullptr);
    // By code alone the cache knows manager 1's collection only.
    std::unique_ptr<TQSMSCollectionDefKYT> alone(config->retrieveSMSCollectionByID(first->getSMSCollectionCode()));
    ASSERT_NE(alone, nullptr);
    EXPECT_EQ(alone->getRMCode(), 1);
    EXPECT_EQ(lsdouble::callCount("KYTLISTCOLL"), 3);   // the two padded names asked the server
    long count = -1;
    std::unique_ptr<TQString[]> sideNames(config->listSMSCollectionNames("SIDEDOMAIN", count));
    ASSERT_EQ(count, 1);
    EXPECT_EQ(std::string(sideNames[0]), "COLL.SIDE");
    EXPECT_EQ(lsdouble::callCount("KYTLISTCOLL"), 4);   // names always ask the server

    config->delSMSCollection("CBR.CLLCT001", static_cast<short>(2));
    EXPECT_EQ(lsdouble::callCount("KYTDEFINECOLL"), 1);
    const Names left{"CBR.CLLCT001@1", "COLL.SIDE@2"};
    EXPECT_EQ(names(config->listSMSCollections()), left);
    EXPECT_EQ(lsdouble::callCount("KYTLISTCOLL"), 4);
    config->clearCache();
    EXPECT_EQ(names(config->listSMSCollections()), left);   // the server agrees
    EXPECT_EQ(lsdouble::callCount("KYTLISTCOLL"), 5);

    EXPECT_EQ(errorOf<TQUsageError>([&] { config->retrieveSMSCollectionByID(0); }), 3901u);
    EXPECT_EQ(errorOf<TQUsageError>([&] { config->retrieveSMSCollectionByID(5, 0); }), 3901u);
    TQString unchecked;
    EXPECT_EQ(errorOf<TQUsageError>([&] { config->_getCachedSMSCollectionName(5, 0, unchecked); }), 3901u);
    EXPECT_EQ(errorOf<TQNotExistException>([&] { config->listSMSCollections("NODOMAIN"); }), 4169u);

    // Without caching every read asks the server, by code alone with manager 0.
    ds->caching = 0;
    config->clearCache();
    tabracli::Procedures::clearCalls();
    EXPECT_EQ(names(config->listSMSCollections(5L)), Names{"COLL.SIDE@2"});
    EXPECT_FALSE(config->_getCachedSMSCollectionName(side.getSMSCollectionCode(), 2, unchecked))
        << "with caching off nothing is answered from the cache";
    std::unique_ptr<TQSMSCollectionDefKYT> read(config->retrieveSMSCollectionByID(side.getSMSCollectionCode()));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->getRMCode(), 2);
    EXPECT_EQ(lsdouble::lastCall("KYTLISTCOLL").params[10].input, "0");
    EXPECT_EQ(names(config->retrieveSMSCollection("COLL.SIDE")), Names{"COLL.SIDE@2"});
    EXPECT_EQ(lsdouble::callCount("KYTLISTCOLL"), 3);
    config->delSMSCollectionByRMCode(5, 2);
    EXPECT_EQ(names(config->listSMSCollections()), Names{"CBR.CLLCT001@1"});
}

// Access types are keywords of class 15 in the datastore administration.
TEST_F(RMServerTest, AccessTypesAreKeywordsOfTheirClass) {
    lsdouble::addNLS();
    TQNLSKeywordDefKYT http(ds.get());
    http.setClass(15);
    http.setName("http");
    http.setDescription("plain");
    config->addRMAccessType(&http);
    http.setDescription("web");
    config->updateRMAccessType(&http);
    std::unique_ptr<TQNLSKeywordDefKYT> back(config->retrieveRMAccessType("http"));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(std::string(back->getDescription()), "web");
    std::unique_ptr<tqCollection> all(config->listRMAccessTypes());
    EXPECT_EQ(all->cardinality(), 1);
    std::unique_ptr<tqIterator> it(all->createIterator());
    while (it->more()) delete static_cast<TQNLSKeywordDefKYT*>(it->next()->value());
    config->delRMAccessType("http");
    std::unique_ptr<tqCollection> none(config->listRMAccessTypes());
    EXPECT_EQ(none->cardinality(), 0);
}

}  // namespace
