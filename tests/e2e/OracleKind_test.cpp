// The documents flow on a library server of the Oracle kind: the connector
// reaches it through the Oracle driver and the OCI stand-in, so its calls
// take their Oracle form (package calls, cursor parameters, the total of
// result sets and their paged follow-up) and the compiler prints Oracle SQL.
#include "EndToEndFixture.h"

namespace e2e {
namespace {

using Strings = std::vector<std::string>;

class OracleKind : public EndToEnd {
public:
    bool oracleKind() const override { return true; }
};

// The sample's whole flow: documents, check-out, a folder, routing.
TEST_F(OracleKind, TheSampleFlowStoresFindsChangesAndDeletesDocuments) { sampleFlow(*this); }
TEST_F(OracleKind, AnItemsChildrenReadBackWithTheirValues) { childValuesReadBack(); }

TEST_F(OracleKind, TheDocumentsFlowStoresFindsChangesAndDeletesDocuments) {
    auto ds = connect();
    EXPECT_EQ(ds->getDBType(), 1);
    defineReport(*ds);
    auto annual = addReport(*ds, "Annual report", 42, "Text of the annual report.");
    auto audit = addReport(*ds, "Audit findings", 7, "Text of the audit.");
    auto minutes = addReport(*ds, "Minutes", 3, "Text of the minutes.");
    EXPECT_EQ(storedObjects().size(), 3u);

    EXPECT_EQ(titles(*ds, "/Report[@Pages > 5]"), (Strings{"Annual report", "Audit findings"}));
    EXPECT_EQ(titles(*ds, "/Report[@Title LIKE \"M%\"]"), (Strings{"Minutes"}));
    EXPECT_EQ(contentOf(*annual), "Text of the annual report.");

    audit->setData(audit->dataId("ATTR", "Pages"), TQAny(9L));
    const std::string revised = "Revised audit.";
    firstPart(*audit)->setContent(const_cast<char*>(revised.data()), static_cast<long long>(revised.size()));
    audit->update();
    std::unique_ptr<TQDDO> again(ds->createDDO(TQPidKYT(*static_cast<const TQPidKYT*>(audit->getPidObject())).pidString()));
    again->retrieve();
    EXPECT_EQ(static_cast<long>(again->getDataByName("Pages")), 9L);
    EXPECT_EQ(contentOf(*audit), revised);

    const std::string object = "VLO.DOCS/" + itemIdOf(*firstPart(*minutes));
    ASSERT_NE(std::find(storedObjects().begin(), storedObjects().end(), object), storedObjects().end());
    minutes->del();
    const Strings left = storedObjects();
    EXPECT_EQ(std::find(left.begin(), left.end(), object), left.end());
    EXPECT_EQ(titles(*ds, "/Report[@Title = \"Minutes\"]"), Strings{});
    ds->disconnect();

    // A second session reads back what the first stored.
    auto reader = connect();
    EXPECT_EQ(titles(*reader, "/Report"), (Strings{"Annual report", "Audit findings"}));
    reader->disconnect();
}

// An item of a type with more component types than a retrieval has
// cursors: the first ten result sets come with KYTGETITEM, the others
// through its follow-up, each with its own rows and, read as the item
// tree, its values.
void readsBackAnItemOfManyComponentTypes() {
    auto ds = EndToEnd::connect();
    auto* def = static_cast<TQDatastoreDefKYT*>(ds->datastoreDef());
    for (auto [name, type] : {std::pair<const char*, short>{"Title", 1}, {"Pages", 4}}) {
        TQAttrDefKYT a(ds.get());
        a.setName(name);
        a.setType(type);
        if (type == 1) a.setSize(40);
        a.add();
    }
    constexpr int kSheets = 12;   // with the root, 13 result sets: a page of ten and one of three
    TQItemTypeDefKYT ledger(ds.get());
    ledger.setName("Ledger");
    ledger.setClassification(0);
    ledger.addAttr(def->retrieveAttr("Title"));
    for (int k = 1; k <= kSheets; ++k) {
        auto* sheet = new TQComponentTypeDefKYT(ds.get());
        sheet->setName(("Sheet" + std::to_string(k)).c_str());
        sheet->addAttr(def->retrieveAttr("Pages"));
        ledger.addSubEntity(sheet);
    }
    ledger.add();

    std::unique_ptr<TQDDO> item(ds->createDDO("Ledger", 2));
    item->setData(item->dataId("ATTR", "Title"), TQAny(TQString("Year book")));
    int mustDelete = 0;
    TQItemTypeViewDefKYT* root = def->retrieveItemTypeView_RO("Ledger", mustDelete);
    for (int k = 1; k <= kSheets; ++k) {
        const std::string view = "Sheet" + std::to_string(k);
        TQDDO* made = ds->createChildDDO(root, def->getComponentTypeView_RO(view.c_str(), mustDelete));
        made->setData(made->dataId("ATTR", "Pages"), TQAny(static_cast<long>(100 + k)));
        auto* children =
            dynamic_cast<TQChildCollection*>(static_cast<tqCollection*>(item->getData(item->dataId("CHILD", view.c_str()))));
        children->addElement(TQAny(static_cast<tqDataObjectBase*>(made)));
    }
    item->add();
    ds->disconnect();

    auto reader = EndToEnd::connect();
    std::unique_ptr<TQDDO> again(
        reader->createDDO(TQPidKYT(*static_cast<const TQPidKYT*>(item->getPidObject())).pidString()));
    const Failure read = failureOf([&] { again->retrieve(); });
    ASSERT_FALSE(read.raised) << read.id << " " << read.text;
    EXPECT_EQ(std::string(static_cast<const char*>(static_cast<TQString>(again->getDataByName("Title")))), "Year book");
    // Every sheet's rows came back, those of the last pages included.
    for (int k = 1; k <= kSheets; ++k) {
        const std::string view = "Sheet" + std::to_string(k);
        size_t count = 0;
        const Failure sheetRead = failureOf([&] {
            auto* children = dynamic_cast<TQChildCollection*>(
                static_cast<tqCollection*>(again->getData(again->dataId("CHILD", view.c_str()))));
            if (children != nullptr) count = children->cardinality();
        });
        EXPECT_FALSE(sheetRead.raised) << view << ": " << sheetRead.id << " " << sheetRead.text;
        EXPECT_EQ(count, 1u) << view;
    }
    // The plain retrieval above is the attributes level: the children come
    // as placeholders. The item tree brings every sheet with its value, the
    // result sets of the follow-up pages included.
    constexpr long kItemTree = 0x80;
    std::unique_ptr<TQDDO> tree(
        reader->createDDO(TQPidKYT(*static_cast<const TQPidKYT*>(item->getPidObject())).pidString()));
    const Failure treeRead = failureOf([&] { tree->retrieve(kItemTree); });
    ASSERT_FALSE(treeRead.raised) << treeRead.id << " " << treeRead.text;
    for (int k = 1; k <= kSheets; ++k) {
        const std::string view = "Sheet" + std::to_string(k);
        std::vector<std::string> pages;
        const Failure sheetRead = failureOf([&] {
            auto* children = dynamic_cast<TQChildCollection*>(
                static_cast<tqCollection*>(tree->getData(tree->dataId("CHILD", view.c_str()))));
            if (children == nullptr) return;
            std::unique_ptr<tqIterator> it(children->createIterator());
            while (TQAny* held = it->next()) {
                auto* sheet = dynamic_cast<TQDDO*>(static_cast<tqDataObjectBase*>(*held));
                const TQAny value = sheet == nullptr ? TQAny() : sheet->getData(sheet->dataId("ATTR", "Pages"));
                pages.push_back(value.isNull() ? "null" : std::to_string(static_cast<long>(value)));
            }
        });
        EXPECT_FALSE(sheetRead.raised) << view << ": " << sheetRead.id << " " << sheetRead.text;
        EXPECT_EQ(pages, std::vector<std::string>{std::to_string(100 + k)}) << view;
    }
    reader->disconnect();
}

TEST_F(OracleKind, AnItemWithMoreComponentTypesThanCursorsReadsBackWhole) { readsBackAnItemOfManyComponentTypes(); }
// The same item on the Tabra kind, where the result sets are the call's own.
TEST_F(EndToEnd, AnItemOfManyComponentTypesReadsBackWhole) { readsBackAnItemOfManyComponentTypes(); }

}  // namespace
}  // namespace e2e

namespace e2e {
namespace {

// Text search on the Oracle kind: the compiler's Oracle text forms find
// what was added, the text-index definitions read back in the Oracle
// layout, an update of the indexes synchronises each one by its name, and
// the server's preferences are listed by class.
TEST_F(OracleKind, TextSearchFindsAndTheOracleTextIndexProceduresAnswer) {
    auto ds = connect();
    auto* def = static_cast<TQDatastoreDefKYT*>(ds->datastoreDef());
    for (auto [name, size] : std::vector<std::pair<const char*, long>>{{"Title", 80}, {"Abstract", 254}}) {
        TQAttrDefKYT a(ds.get());
        a.setName(name);
        a.setType(1);
        a.setSize(size);
        a.add();
    }
    TQItemTypeDefKYT paper(ds.get());
    paper.setName("Paper");
    paper.setClassification(0);
    paper.addAttr(def->retrieveAttr("Title"));
    TQAttrDefKYT* abstract = def->retrieveAttr("Abstract");
    abstract->setTextSearchable(1);
    paper.addAttr(abstract);
    const Failure defined = failureOf([&] { paper.add(); });
    ASSERT_FALSE(defined.raised) << defined.id << " " << defined.text;
    for (auto [title, text] : std::vector<std::pair<const char*, const char*>>{
             {"Tides", "The moon pulls the sea."}, {"Orbits", "The moon circles the earth."}, {"Soil", "Worms turn the soil."}}) {
        std::unique_ptr<TQDDO> p(ds->createDDO("Paper", 2));
        p->setData(p->dataId("ATTR", "Title"), TQAny(TQString(title)));
        p->setData(p->dataId("ATTR", "Abstract"), TQAny(TQString(text)));
        const Failure added = failureOf([&] { p->add(); });
        ASSERT_FALSE(added.raised) << added.id << " " << added.text;
    }
    ds->disconnect();

    auto reader = connect();
    auto* readDef = static_cast<TQDatastoreDefKYT*>(reader->datastoreDef());
    std::unique_ptr<TQItemTypeDefKYT> read(dynamic_cast<TQItemTypeDefKYT*>(readDef->retrieveEntity("Paper")));
    ASSERT_NE(read, nullptr);
    ASSERT_NE(read->getAttr("Abstract"), nullptr);
    EXPECT_EQ(read->getAttr("Abstract")->isTextSearchable(), 1);
    const Failure synced = failureOf([&] { readDef->updateTextIndexes(read->getComponentTypeId()); });
    EXPECT_FALSE(synced.raised) << synced.id << " " << synced.text;

    EXPECT_EQ(titles(*reader, "/Paper[contains-text-basic(@Abstract, \"moon\") = 1]"), (Strings{"Orbits", "Tides"}));
    EXPECT_EQ(titles(*reader, "/Paper[contains-text-oracle(@Abstract, \"moon & sea\") > 0]"), Strings{"Tides"});
    EXPECT_EQ(titles(*reader, "/Paper[contains-text-basic(@Abstract, \"moon -sea\") = 1]"), Strings{"Orbits"});
    // The Tabra kind's text function is not the Oracle kind's.
    EXPECT_EQ(failureOf([&] { titles(*reader, "/Paper[contains-text-tabra(@Abstract, \"'moon'\") = 1]"); }).id, 7227u);

    auto* manager = dynamic_cast<tqOracleTextIndexKYT::Manager*>(readDef->textIndexManager());
    ASSERT_NE(manager, nullptr);
    tqOracleTextIndexKYT::DefinedPreferences* prefs = manager->definedPreferences();
    ASSERT_NE(prefs, nullptr);
    for (auto* names : {prefs->datastore(), prefs->filter(), prefs->lexer(), prefs->wordlist(), prefs->storage(),
                        prefs->stoplist(), prefs->sectionGroup()}) {
        ASSERT_NE(names, nullptr);
        EXPECT_GE(names->count(), 1u);
    }
    reader->disconnect();
}

}  // namespace
}  // namespace e2e
