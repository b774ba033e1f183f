// Moving an item to another item type: the refusals of both forms, what
// the destination DDO takes from the source, and the re-indexing request the
// library server receives.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../defs/ConnectedDefsFixture.h"
#include "../session/DatastoreAccess.h"
#include "ItemDouble.h"
#include "MoveDouble.h"
#include "PMoveObjectKYT.h"
#include "PTxManagerKYT.h"
#include "TQAttrDefKYT.h"
#include "TQDDO.h"
#include "TQItemTypeDefKYT.h"
#include "TQItemTypeViewDefKYT.h"
#include "TQPidKYT.h"
#include "TQSequentialCollection.h"

namespace {

template <class F>
std::pair<unsigned long, std::string> failureOf(F&& call) {
    try {
        call();
    } catch (const TQExceptionBase& e) {
        return {e.errorId(), e.name()};
    }
    return {0, ""};
}

class MoveTest : public defstest::ConnectedDefsTest {
protected:
    std::shared_ptr<lsdouble::ItemStore> items = std::make_shared<lsdouble::ItemStore>();
    std::shared_ptr<lsdouble::ItemMoves> moves = std::make_shared<lsdouble::ItemMoves>();

    template <class F>
    static void run(F&& call) {
        try {
            call();
        } catch (const TQExceptionBase& e) {
            FAIL() << e.name() << " " << e.errorId() << " " << e.text(0);
        }
    }

    void SetUp() override {
        kyttest::ConnectTest::SetUp();
        store.install();
        fillModel();
        const std::vector<std::pair<long, const char*>> items = {{1500, "Memo"}, {1501, "Notice"}, {1503, "Archive"}};
        for (const auto& [id, name] : items) {
            store.itemTypes.push_back({id, name, 0});
            store.views.push_back({id, id, name, 0});
            store.compTypes.push_back({id, id, name});
        }
        store.views.push_back({1502, 1500, "MemoBrief", 0});
        store.itemTypes.push_back({1510, "Photo", 1});
        store.views.push_back({1510, 1510, "Photo", 1});
        store.compTypes.push_back({1510, 1510, "Photo"});
        store.itemTypes.push_back({1511, "Picture", 1});
        store.views.push_back({1511, 1511, "Picture", 1});
        store.compTypes.push_back({1511, 1511, "Picture"});
        store.acls[1600] = "Ledger";
        dsHolder = std::make_unique<defstest::DefsDatastore>();
        dsRef = dsHolder.get();
        dsRef->connect("VLOLIB", "bob", "bobpw", "");
        caching(1);
        giveAttributes("Memo", {{"Subject", 1, 1700, nullptr}, {"Count", 3, 1701, nullptr}, {"Ref", 1, 1703, nullptr}});
        giveAttributes("Notice", {{"Subject", 1, 1700, nullptr}, {"Count", 4, 1701, nullptr}, {"Ref", 1, 1703, nullptr},
                                  {"Status", 1, 1702, "NEW"}});
        giveAttributes("Archive", {{"Shelf", 1, 1704, nullptr}});
        lsdouble::addMoveProcedure(this->items, moves);
    }

    struct AttrSpec {
        const char* name;
        unsigned short type;
        long id;
        const char* defaultValue;
    };

    // The definition cache does not read attributes: the test puts them on
    // the item type and on its view.
    void giveAttributes(const char* itemType, const std::vector<AttrSpec>& attrs) {
        int mustDelete = 0;
        auto* type = dynamic_cast<TQItemTypeDefKYT*>(def().retrieveEntity_RO(itemType, mustDelete));
        ASSERT_NE(type, nullptr);
        TQItemTypeViewDefKYT* view = def().retrieveItemTypeView_RO(itemType, mustDelete);
        ASSERT_NE(view, nullptr);
        for (const AttrSpec& a : attrs) {
            for (TQComponentTypeDefKYT* holder : {static_cast<TQComponentTypeDefKYT*>(type),
                                                  static_cast<TQComponentTypeDefKYT*>(view)}) {
                auto* attr = new TQAttrDefKYT();
                attr->setName(a.name);
                attr->setType(a.type);
                attr->setGroupMemberId(a.id);
                attr->setNullable(1);
                if (a.defaultValue != nullptr) {
                    attr->setDefaultType(1);
                    attr->setDefaultValue(a.defaultValue);
                }
                holder->addAttr(attr);
            }
        }
    }

    std::unique_ptr<TQDDO> stored(const char* itemType, const char* itemId) {
        std::unique_ptr<TQDDO> ddo(ds().createDDO(itemType, 1));
        TQPidKYT pid(*static_cast<const TQPidKYT*>(ddo->getPidObject()));
        pid.setItemId(itemId);
        pid.setComponentId("C1");
        pid.setVersionNumber("3");
        ddo->setPidObject(&pid);
        return ddo;
    }

    static void put(TQDDO& ddo, const char* name, const TQAny& value) { ddo.setData(ddo.dataId("ATTR", name), value); }
    static TQAny get(TQDDO& ddo, const char* name) { return ddo.getData(ddo.dataId("ATTR", name)); }
    static TQPidKYT* pid(TQDDO& ddo) { return const_cast<TQPidKYT*>(static_cast<const TQPidKYT*>(ddo.getPidObject())); }
};

TEST_F(MoveTest, RefusalsOfBothForms) {
    auto memo = stored("Memo", "A1");
    put(*memo, "Subject", TQAny(TQString("hello")));
    auto notice = stored("Notice", "");
    TQDDO bare;
    struct Case {
        const char* what;
        std::function<void()> call;
        unsigned long message;
    } cases[] = {
        {"null source", [&] { ds().moveObject(nullptr, "Notice"); }, 303},
        {"null destination", [&] { ds().moveObject(memo.get(), static_cast<tqDataObject*>(nullptr), 0); }, 303},
        {"empty name", [&] { ds().moveObject(memo.get(), ""); }, 303},
        {"source without our pid", [&] { ds().moveObject(&bare, "Notice"); }, 303},
        {"destination without our pid", [&] { ds().moveObject(memo.get(), &bare, 0); }, 303},
        {"unknown destination", [&] { ds().moveObject(memo.get(), "Nowhere"); }, 3721},
        {"other classification", [&] { ds().moveObject(memo.get(), "Photo"); }, 4026},
        {"same type", [&] { ds().moveObject(memo.get(), memo.get(), 0); }, 4031},
        {"a view of the same type", [&] { ds().moveObject(memo.get(), "MemoBrief"); }, 4031},
    };
    for (const Case& c : cases) {
        const auto failure = failureOf(c.call);
        EXPECT_EQ(failure.first, c.message) << c.what;
        EXPECT_EQ(failure.second, "TQUsageError") << c.what;
    }
    // A resource item never moves into a new version, check-in or not.
    int mustDelete = 0;
    for (const char* name : {"Photo", "Picture"})
        dynamic_cast<TQItemTypeDefKYT*>(def().retrieveEntity_RO(name, mustDelete))->setXDOClassName("TQLobKYT");
    TQDatastoreKYTTestAccess::setFactoryLibrary(ds(), "vlotestkytfac");
    auto photo = stored("Photo", "P1");
    auto picture = stored("Picture", "");
    EXPECT_EQ(failureOf([&] { ds().moveObject(photo.get(), picture.get(), 0x2 | 0x2000); }).first, 4027u);
    EXPECT_TRUE(moves->requests.empty());
}

TEST_F(MoveTest, NothingToCarryIntoAnEmptyDestinationIs4022) {
    auto memo = stored("Memo", "A1");
    put(*memo, "Subject", TQAny(TQString("lost")));
    // No attribute of the same name: nothing matches, the destination is empty.
    auto archive = stored("Archive", "");
    EXPECT_EQ(failureOf([&] { ds().moveObject(memo.get(), archive.get(), 0); }).first, 4022u);
    EXPECT_TRUE(moves->requests.empty());
    // A destination that already holds a value takes the item anyway.
    put(*archive, "Shelf", TQAny(TQString("B2")));
    run([&] { ds().moveObject(memo.get(), archive.get(), 0); });
    EXPECT_EQ(moves->requests.size(), 1u);
}

TEST_F(MoveTest, TheDestinationTakesWhatFits) {
    PMoveObjectKYT mover(&ds(), ds().getTxManagerKYT());
    std::unique_ptr<tqEntityDef> noticeDef(def().retrieveEntity("Notice"));
    auto* destDef = dynamic_cast<TQComponentTypeDefKYT*>(noticeDef.get());
    ASSERT_NE(destDef, nullptr);
    auto memo = stored("Memo", "A1");
    put(*memo, "Subject", TQAny(TQString("moved")));
    put(*memo, "Count", TQAny(static_cast<short>(4)));
    put(*memo, "Ref", TQAny(TQString("source ref")));
    memo->setProperty(memo->propertyId("SYSROOTATTRS.ACLCODE"), TQAny(TQString("Ledger")));
    // Collections never change hands, even into a null item.
    auto* folder = new TQSequentialCollection();
    const unsigned short folderId = memo->addData("ATTR", "TQFolder");
    memo->addDataProperty(folderId, "type", TQAny(static_cast<unsigned short>(1072)));
    memo->setData(folderId, TQAny(static_cast<tqCollection*>(folder)));

    auto notice = stored("Notice", "");
    put(*notice, "Ref", TQAny(TQString("kept")));
    const unsigned short destFolder = notice->addData("ATTR", "TQFolder");
    notice->addDataProperty(destFolder, "type", TQAny(static_cast<unsigned short>(1072)));
    notice->setProperty(notice->propertyId("SYSROOTATTRS.ACLCODE"), TQAny(TQString("DEFAULTACL")));
    run([&] { mover.mergeDDO(memo.get(), notice.get(), destDef); });

    EXPECT_EQ(static_cast<TQString>(get(*notice, "Subject")), TQString("moved"));
    EXPECT_TRUE(get(*notice, "Count").isNull());   // short into long: not carried
    EXPECT_EQ(static_cast<TQString>(get(*notice, "Ref")), TQString("kept"));
    EXPECT_TRUE(notice->getData(destFolder).isNull());
    EXPECT_EQ(static_cast<TQString>(notice->getPropertyByName("SYSROOTATTRS.ACLCODE")), TQString("Ledger"));
    EXPECT_EQ(pid(*notice)->getItemId(), TQString("A1"));
    EXPECT_EQ(pid(*notice)->getVersionNumber(), TQString("3"));

    // A value equal to the attribute's default is replaced; any other stays,
    // and so does a destination ACL that is neither empty nor the default.
    auto withDefault = stored("Notice", "");
    put(*withDefault, "Status", TQAny(TQString("NEW")));
    withDefault->setProperty(withDefault->propertyId("SYSROOTATTRS.ACLCODE"), TQAny(TQString("Other")));
    auto memoStatus = stored("Memo", "A2");
    const unsigned short statusId = memoStatus->addData("ATTR", "Status");
    memoStatus->addDataProperty(statusId, "type", TQAny(static_cast<unsigned short>(1)));
    memoStatus->setData(statusId, TQAny(TQString("DONE")));
    memoStatus->setProperty(memoStatus->propertyId("SYSROOTATTRS.ACLCODE"), TQAny(TQString("Ledger")));
    run([&] { mover.mergeDDO(memoStatus.get(), withDefault.get(), destDef); });
    EXPECT_EQ(static_cast<TQString>(get(*withDefault, "Status")), TQString("DONE"));
    EXPECT_EQ(static_cast<TQString>(withDefault->getPropertyByName("SYSROOTATTRS.ACLCODE")), TQString("Other"));
    put(*withDefault, "Status", TQAny(TQString("OPEN")));
    run([&] { mover.mergeDDO(memoStatus.get(), withDefault.get(), destDef); });
    EXPECT_EQ(static_cast<TQString>(get(*withDefault, "Status")), TQString("OPEN"));
}

TEST_F(MoveTest, ReindexRequestAndReplyOfTheDDOForm) {
    auto memo = stored("Memo", "A1");
    put(*memo, "Subject", TQAny(TQString("moved")));
    auto notice = stored("Notice", "");
    run([&] { ds().moveObject(memo.get(), notice.get(), 0x2 | 0x10000); });
    ASSERT_EQ(moves->requests.size(), 1u);
    const lsdouble::MoveRequest& r = moves->requests[0];
    EXPECT_EQ(r.libraryId, 0);
    EXPECT_EQ(r.tranFlag, 1);   // inside the implicit transaction
    EXPECT_EQ(r.item.itemId, "A1");
    EXPECT_EQ(r.item.itemTypeId, 1501);
    EXPECT_FALSE(r.hasResourceShorts);
    EXPECT_EQ(r.versionFlag, 1);
    EXPECT_EQ(r.removeFromFolder, 0);
    EXPECT_EQ(r.linkOption, 0);
    EXPECT_EQ(pid(*notice)->getItemId(), TQString("A1"));
    EXPECT_EQ(pid(*notice)->getComponentId(), TQString("M00000000000000001"));
    // The source stays as it was; the implicit transaction is over.
    EXPECT_EQ(pid(*memo)->getObjectType(), TQString("Memo"));
    EXPECT_EQ(ds().getTxManagerKYT()->getTxState(), 0);

    run([&] { ds().moveObject(memo.get(), "Notice"); });
    ASSERT_EQ(moves->requests.size(), 2u);
    EXPECT_EQ(moves->requests[1].versionFlag, 0);
    EXPECT_EQ(moves->requests[1].removeFromFolder, 1);
    EXPECT_EQ(pid(*memo)->getObjectType(), TQString("Memo"));

    // The datastore keeps its worker across a new session, whose
    // definitions are new objects: the worker must not use the old ones.
    ds().disconnect();
    ds().connect("VLOLIB", "bob", "bobpw", "");
    caching(1);
    giveAttributes("Notice", {{"Subject", 1, 1700, nullptr}});
    run([&] { ds().moveObject(memo.get(), "Notice"); });
    EXPECT_EQ(moves->requests.size(), 3u);
}

TEST_F(MoveTest, AResourceItemSendsItsResourceShorts) {
    int mustDelete = 0;
    for (const char* name : {"Photo", "Picture"}) {
        auto* type = dynamic_cast<TQItemTypeDefKYT*>(def().retrieveEntity_RO(name, mustDelete));
        type->setXDOClassName("TQLobKYT");
        type->setXDOClassID(1400);
    }
    TQDatastoreKYTTestAccess::setFactoryLibrary(ds(), "vlotestkytfac");
    auto photo = stored("Photo", "P1");
    auto picture = stored("Picture", "");
    // Nothing to carry: a resource item moves all the same.
    run([&] { ds().moveObject(photo.get(), picture.get(), 0); });
    ASSERT_EQ(moves->requests.size(), 1u);
    EXPECT_TRUE(moves->requests[0].hasResourceShorts);
    EXPECT_EQ(moves->requests[0].resourceShorts, (std::vector<int16_t>{0, 0, 0, 0, 0}));
    EXPECT_EQ(moves->requests[0].versionFlag, 0);

    // Without an attribute group of its content class it does not move.
    dynamic_cast<TQItemTypeDefKYT*>(def().retrieveEntity_RO("Photo", mustDelete))->setXDOClassID(1499);
    EXPECT_EQ(failureOf([&] { ds().moveObject(photo.get(), picture.get(), 0); }).first, 303u);
}

TEST_F(MoveTest, ServerRefusalRollsBack) {
    auto memo = stored("Memo", "A1");
    put(*memo, "Subject", TQAny(TQString("moved")));
    moves->returnCode = 7405;
    const auto failure = failureOf([&] { ds().moveObject(memo.get(), "Notice"); });
    EXPECT_EQ(failure.first, 3629u);
    EXPECT_EQ(failure.second, "TQException");
    EXPECT_EQ(ds().getTxManagerKYT()->getTxState(), 0);
    moves->returnCode = 7001;
    EXPECT_EQ(failureOf([&] { ds().moveObject(memo.get(), "Notice"); }).first, 0u);
    moves->returnCode = 0;
    run([&] { ds().moveObject(memo.get(), "Notice"); });
    EXPECT_EQ(moves->requests.size(), 3u);
}

}  // namespace
