// Queries over the installed stand-ins as an application runs them: sorted
// results on several keys in both directions, results of two item types
// combined, the set operators, result limits and results fetched in blocks,
// and every query shape the compiler's own table holds, run on the library
// server rather than only printed.
#include "EndToEndFixture.h"

#include <map>

namespace e2e {
namespace {

using Strings = std::vector<std::string>;

// Each on both kinds of library server: the compiler prints the SQL of the
// kind the logon reports.
class Queries : public Connected, public ::testing::WithParamInterface<bool> {
protected:
    bool oracleKind() const override { return GetParam(); }
    void SetUp() override {
        Connected::SetUp();
        if (unready()) return;
        defineReport(*ds);
        auto* def = static_cast<TQDatastoreDefKYT*>(ds->datastoreDef());
        TQItemTypeDefKYT memo(ds.get());
        memo.setName("Memo");
        memo.setClassification(0);
        for (const char* name : {"Title", "Pages"}) memo.addAttr(def->retrieveAttr(name));
        memo.add();
        // Pages: Annual 42, Audit 7, Budget 7, Minutes 3; memos 7 and 50.
        for (auto [title, pages] : std::vector<std::pair<const char*, long>>{
                 {"Audit", 7}, {"Minutes", 3}, {"Annual", 42}, {"Budget", 7}})
            addReport(*ds, title, pages, std::string("Text of ") + title + ".");
        for (auto [title, pages] : std::vector<std::pair<const char*, long>>{{"Call", 7}, {"Board", 50}}) {
            std::unique_ptr<TQDDO> m(ds->createDDO("Memo", 2));
            m->setData(m->dataId("ATTR", "Title"), TQAny(TQString(title)));
            m->setData(m->dataId("ATTR", "Pages"), TQAny(pages));
            m->add();
        }
    }

    // The titles found, in the order of the results; `options` as the
    // application writes them.
    Strings inOrder(const char* query, const TQNVPair* options = nullptr) {
        Strings out;
        std::unique_ptr<tqResultSetCursor> cursor(ds->execute(query, 7, options));
        while (TQDDO* fetched = cursor->fetchNext()) {
            std::unique_ptr<TQDDO> item(fetched);
            item->retrieve();
            out.push_back(static_cast<const char*>(static_cast<TQString>(item->getDataByName("Title"))));
        }
        return out;
    }
};

TEST_P(Queries, SortedOnTwoKeysInBothDirections) {
    EXPECT_EQ(inOrder("/Report SORTBY (@Pages descending, @Title)"),
              (Strings{"Annual", "Audit", "Budget", "Minutes"}));
    EXPECT_EQ(inOrder("/Report SORTBY (@Pages ascending, @Title descending)"),
              (Strings{"Minutes", "Budget", "Audit", "Annual"}));
    EXPECT_EQ(inOrder("/Report[@Pages > 5] SORTBY (@Title descending)"), (Strings{"Budget", "Audit", "Annual"}));
}

TEST_P(Queries, TwoItemTypesCombined) {
    // "|" and UNION: the items of both types, sorted together.
    EXPECT_EQ(inOrder("(/Report | /Memo) SORTBY (@Title)"),
              (Strings{"Annual", "Audit", "Board", "Budget", "Call", "Minutes"}));
    EXPECT_EQ(inOrder("(/Report[@Pages = 7] UNION /Memo[@Pages = 7]) SORTBY (@Title descending)"),
              (Strings{"Call", "Budget", "Audit"}));
    EXPECT_EQ(titles(*ds, "/Report[@Pages > 5] | /Memo[@Pages > 40]"), (Strings{"Annual", "Audit", "Board", "Budget"}));
    // INTERSECT and EXCEPT within one type.
    EXPECT_EQ(titles(*ds, "/Report[@Pages > 5] INTERSECT /Report[@Pages < 10]"), (Strings{"Audit", "Budget"}));
    EXPECT_EQ(titles(*ds, "/Report EXCEPT /Report[@Pages = 7]"), (Strings{"Annual", "Minutes"}));
    EXPECT_EQ(titles(*ds, "(/Report EXCEPT /Report[@Pages = 7]) | /Memo[@Pages = 7]"),
              (Strings{"Annual", "Call", "Minutes"}));
}

TEST_P(Queries, ResultLimitsAndBlocks) {
    // At most two results, the first two of the order.
    const TQNVPair limit[] = {TQNVPair("MAX_RESULTS", TQAny(TQString("2"))), TQNVPair("End")};
    EXPECT_EQ(inOrder("/Report SORTBY (@Pages descending, @Title)", limit), (Strings{"Annual", "Audit"}));
    // Blocks of two, fetched two at a time: all of them, in order.
    const TQNVPair blocks[] = {TQNVPair("PREFETCH_SIZE", TQAny(TQString("2"))), TQNVPair("End")};
    std::unique_ptr<tqResultSetCursor> cursor(ds->execute("(/Report | /Memo) SORTBY (@Pages, @Title)", 7, blocks));
    Strings all;
    for (int round = 0; round < 5; ++round) {
        TQSequentialCollection block;
        cursor->fetchNextN(2, block);
        if (block.cardinality() == 0) break;
        std::unique_ptr<tqIterator> it(block.createIterator());
        while (TQAny* held = it->next()) {
            std::unique_ptr<TQDDO> item(static_cast<TQDDO*>(static_cast<tqDataObjectBase*>(held->value())));
            item->retrieve();
            all.push_back(static_cast<const char*>(static_cast<TQString>(item->getDataByName("Title"))));
        }
    }
    EXPECT_EQ(all, (Strings{"Minutes", "Audit", "Budget", "Call", "Annual", "Board"}));
}

// An attribute added to a type whose items were found before is read with
// the items found after, on the same connections: what a connection knew of
// the type's table goes with the table's change.
TEST_P(Queries, AnAttributeAddedToATypeComesWithTheItemsFoundAfter) {
    const TQNVPair withContent[] = {TQNVPair("CONTENT", TQAny(TQString("YES"))), TQNVPair("End")};
    EXPECT_EQ(inOrder("/Report[@Pages = 7] SORTBY (@Title)", withContent), (Strings{"Audit", "Budget"}));
    auto* def = static_cast<TQDatastoreDefKYT*>(ds->datastoreDef());
    TQAttrDefKYT edition(ds.get());
    edition.setName("Edition");
    edition.setType(4);
    edition.add();
    std::unique_ptr<TQItemTypeDefKYT> report(dynamic_cast<TQItemTypeDefKYT*>(def->retrieveEntity("Report")));
    ASSERT_NE(report, nullptr);
    report->addAttr(def->retrieveAttr("Edition"));
    report->update();
    std::unique_ptr<TQDDO> made = newReport(*ds, "Almanac", 7, "Text of Almanac.");
    made->setData(made->dataId("ATTR", "Edition"), TQAny(3L));
    made->add();
    std::map<std::string, std::string> editions;
    std::unique_ptr<tqResultSetCursor> cursor(ds->execute("/Report[@Pages = 7]", 7, withContent));
    while (TQDDO* fetched = cursor->fetchNext()) {
        std::unique_ptr<TQDDO> item(fetched);
        const TQAny value = item->getDataByName("Edition");
        editions[static_cast<const char*>(static_cast<TQString>(item->getDataByName("Title")))] =
            value.isNull() ? "none" : std::to_string(static_cast<long>(value));
    }
    EXPECT_EQ(editions, (std::map<std::string, std::string>{{"Almanac", "3"}, {"Audit", "none"}, {"Budget", "none"}}));
}

std::string kindName(const ::testing::TestParamInfo<bool>& info) { return info.param ? "Oracle" : "Tabra"; }
INSTANTIATE_TEST_SUITE_P(Kinds, Queries, ::testing::Values(false, true), kindName);

}  // namespace
}  // namespace e2e

namespace e2e {
namespace {

// Journal (Title, Issued) with entries (Pages) that hold notes (Title)
// with remarks (Slot, a time): the item type the compiler's own table of
// query shapes is written for.
class QueryShapes : public Connected, public ::testing::WithParamInterface<bool> {
protected:
    bool oracleKind() const override { return GetParam(); }
    void SetUp() override {
        Connected::SetUp();
        if (unready()) return;
        const Failure made = failureOf([&] { defineJournals(); });
        ASSERT_FALSE(made.raised) << made.id << " " << made.text;
    }

    void defineJournals() {
        auto* def = static_cast<TQDatastoreDefKYT*>(ds->datastoreDef());
        const std::tuple<const char*, short, long> attrs[] = {
            {"Title", 1, 80}, {"Pages", 4, 0}, {"Issued", 7, 0}, {"Slot", 8, 0}};
        for (auto [name, type, size] : attrs) {
            TQAttrDefKYT a(ds.get());
            a.setName(name);
            a.setType(type);
            if (size > 0) a.setSize(size);
            a.add();
        }
        TQItemTypeDefKYT journal(ds.get());
        journal.setName("Journal");
        journal.setClassification(0);
        // The journal's title is text-searchable, for the compiler's text forms.
        TQAttrDefKYT* title = def->retrieveAttr("Title");
        title->setTextSearchable(1);
        journal.addAttr(title);
        journal.addAttr(def->retrieveAttr("Issued"));
        auto* entry = new TQComponentTypeDefKYT(ds.get());
        entry->setName("Entry");
        entry->addAttr(def->retrieveAttr("Pages"));
        auto* note = new TQComponentTypeDefKYT(ds.get());
        note->setName("Note");
        note->addAttr(def->retrieveAttr("Title"));
        auto* remark = new TQComponentTypeDefKYT(ds.get());
        remark->setName("Remark");
        remark->addAttr(def->retrieveAttr("Slot"));
        note->addSubEntity(remark);
        entry->addSubEntity(note);
        journal.addSubEntity(entry);
        journal.add();
        // Alpha: entries of 1 and 5 pages, a note on the second; Beta: one
        // entry of 1 page; O'Neil: none, no date.
        addJournal("Alpha", "2001-01-01", {{1, ""}, {5, "remark"}});
        addJournal("Beta", "2002-06-30", {{1, ""}});
        addJournal("O'Neil", "", {});
    }

    TQDDO* child(TQDDO& parent, const char* view) {
        int mustDelete = 0;
        auto* def = static_cast<TQDatastoreDefKYT*>(ds->datastoreDef());
        TQItemTypeViewDefKYT* root = def->retrieveItemTypeView_RO("Journal", mustDelete);
        TQComponentTypeViewDefKYT* childView = def->getComponentTypeView_RO(view, mustDelete);
        TQDDO* made = ds->createChildDDO(root, childView);
        auto* children =
            dynamic_cast<TQChildCollection*>(static_cast<tqCollection*>(parent.getData(parent.dataId("CHILD", view))));
        children->addElement(TQAny(static_cast<tqDataObjectBase*>(made)));
        return made;
    }

    void addJournal(const char* title, const char* issued, const std::vector<std::pair<long, std::string>>& entries) {
        std::unique_ptr<TQDDO> j(ds->createDDO("Journal", 2));
        j->setData(j->dataId("ATTR", "Title"), TQAny(TQString(title)));
        if (*issued != '\0') j->setData(j->dataId("ATTR", "Issued"), TQAny(TQDate(issued)));
        for (const auto& [pages, remark] : entries) {
            TQDDO* e = child(*j, "Entry");
            e->setData(e->dataId("ATTR", "Pages"), TQAny(pages));
            if (!remark.empty()) {
                TQDDO* n = child(*e, "Note");
                n->setData(n->dataId("ATTR", "Title"), TQAny(TQString(remark.c_str())));
                TQDDO* r = child(*n, "Remark");
                r->setData(r->dataId("ATTR", "Slot"), TQAny(TQTime("10.30.00")));
            }
        }
        j->add();
    }

    // How many results the query finds, or the message it fails with.
    std::string found(const char* query) {
        try {
            std::unique_ptr<tqResultSetCursor> cursor(ds->execute(query, 7, nullptr));
            long n = 0;
            while (TQDDO* fetched = cursor->fetchNext()) {
                delete fetched;
                ++n;
            }
            return std::to_string(n);
        } catch (const TQException& e) {
            return "error " + std::to_string(e.errorId()) + ": " + static_cast<const char*>(e.text(0));
        }
    }
};

TEST_P(QueryShapes, EveryShapeOfTheCompilersTableRuns) {
    const struct {
        const char* query;
        const char* found;
        // What the Oracle kind answers instead, when it differs (the start
        // of the message): the compiler knows the Tabra text functions on
        // the Tabra kind only.
        const char* onOracle = nullptr;
    } table[] = {
        {"//Journal", "3"},
        {"/Journal[@Title = \"Beta\"]", "1"},
        {"/Journal/Entry", "3"},
        {"/Journal[@Title = \"Alpha\"]/Entry", "2"},
        {"/Journal//Note", "1"},
        {"/Journal[@Issued IN (\"2001-01-01\", \"2002-06-30\")]", "2"},
        {"/Journal[@Issued = \"2002-06-30\"]", "1"},
        {"/Journal[@Title LIKE \"O'%\" ESCAPE \"'\"]", "0"},
        {"/Journal[@Title LIKE \"O''%\" ESCAPE \"'\"]", "1"},
        {"/Journal[@Title = \"Alpha\" or @Title = \"Beta\"]", "2"},
        {"/Journal[@Title = \"Alpha\" and not(@Title = \"Beta\")]", "1"},
        {"/Journal[not(Entry)]", "1"},
        {"/Journal[@Issued not between \"2001-01-01\" and \"2001-12-31\"]", "1"},
        {"/Journal[@Issued is not null]", "2"},
        {"/Journal[@Title != \"Alpha\"]", "2"},
        {"/Journal[@Title not in (\"Alpha\", 1, 2.50)]", "2"},
        {"//Entry[@Pages > 1]/..", "1"},
        {"//Entry[@Pages = 1]", "2"},
        {"/*", "3"},
        {"(/Journal/Entry/Note | //Note)[@Title = \"remark\"]", "1"},
        {"//Journal SORTBY (@Title descending)", "3"},
        {"/Journal[contains-text-basic(@Title, \"alpha\") = 1]", "1"},
        {"/Journal[contains-text-basic(@Title, \"beta +alpha\") = 1]", "0"},
        {"/Journal[contains-text-tabra(@Title, \"'alpha' | 'beta'\") = 1]", "2", "error 7227:"},
        {"/Journal[contains-text-oracle(@Title, \"'alpha' | 'beta'\") > 0]", "error 7227:", "2"},
        {"/Journal[@Issued = latest-version(.)]", "0"},
        {"/Journal[@VERSIONID = latest-version(.)]", "3"},
        {"/Journal[UPPER(@Title) = \"BETA\"]", "1"},
        {"/Journal[lu-date(\"2001-01-01\") = @Issued]", "1"},
        {"(/Journal/Entry/Note/Remark | //Remark)[@Slot = \"10.30.00\"]", "1"},
        {"//Remark[@Slot = \"11.00.00\"]", "0"},
    };
    for (const auto& row : table) {
        const std::string expected = GetParam() && row.onOracle != nullptr ? row.onOracle : row.found;
        const std::string answer = found(row.query);
        if (expected.rfind("error", 0) == 0) EXPECT_EQ(answer.rfind(expected, 0), 0u) << row.query << ": " << answer;
        else EXPECT_EQ(answer, expected) << row.query;
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, QueryShapes, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Oracle" : "Tabra"; });

}  // namespace
}  // namespace e2e
