// Text search over the installed stand-ins: the logon reports text search,
// an item type with a text-searchable attribute is defined, and searches
// of its text find and rank what was added, follow updates and deletions,
// and read the compiler's basic and native text forms; a text the engine
// cannot run and an attribute without a text index are refused.
#include "EndToEndFixture.h"

namespace e2e {
namespace {

using Strings = std::vector<std::string>;

class TextSearch : public Connected {
protected:
    void SetUp() override {
        Connected::SetUp();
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
        paper.add();
        add("Tides", "The moon pulls the sea; tides follow the moon and the moon alone.");
        add("Orbits", "Planets keep their orbits around the sun; the moon circles the earth.");
        add("Soil", "Worms turn the soil and feed the roots of the garden.");
    }

    void TearDown() override {
        for (auto& p : papers) p.reset();   // the data objects go before their datastore
        Connected::TearDown();
    }

    std::vector<std::unique_ptr<TQDDO>> papers;

    TQDDO& add(const char* title, const char* abstract) {
        papers.emplace_back(ds->createDDO("Paper", 2));
        TQDDO& p = *papers.back();
        p.setData(p.dataId("ATTR", "Title"), TQAny(TQString(title)));
        p.setData(p.dataId("ATTR", "Abstract"), TQAny(TQString(abstract)));
        p.add();
        return p;
    }

    // The titles found in the order of the results, or the failure.
    Strings found(const char* query) {
        Strings out;
        try {
            std::unique_ptr<tqResultSetCursor> cursor(ds->execute(query, 7, nullptr));
            while (TQDDO* fetched = cursor->fetchNext()) {
                std::unique_ptr<TQDDO> item(fetched);
                item->retrieve();
                out.push_back(static_cast<const char*>(static_cast<TQString>(item->getDataByName("Title"))));
            }
        } catch (const TQException& e) {
            out.push_back("error " + std::to_string(e.errorId()));
        }
        return out;
    }

    static Strings sorted(Strings s) {
        std::sort(s.begin(), s.end());
        return s;
    }
};

TEST_F(TextSearch, FindsAndRanksWhatWasAdded) {
    EXPECT_EQ(sorted(found("/Paper[contains-text(@Abstract, \"'moon'\") = 1]")), (Strings{"Orbits", "Tides"}));
    EXPECT_EQ(found("/Paper[contains-text(@Abstract, \"'worms' & 'garden'\") = 1]"), Strings{"Soil"});
    EXPECT_EQ(sorted(found("/Paper[contains-text(@Abstract, \"'worms' | 'planets'\") = 1]")), (Strings{"Orbits", "Soil"}));
    EXPECT_EQ(found("/Paper[contains-text(@Abstract, \"'moon' & NOT 'sun'\") = 1]"), Strings{"Tides"});
    EXPECT_EQ(found("/Paper[contains-text(@Abstract, \"'the moon pulls'\") = 1]"), Strings{"Tides"});
    // The basic form: required, excluded and plain terms, and a prefix.
    EXPECT_EQ(found("/Paper[contains-text-basic(@Abstract, \"moon -earth\") = 1]"), Strings{"Tides"});
    EXPECT_EQ(found("/Paper[contains-text-basic(@Abstract, \"+roots gard*\") = 1]"), Strings{"Soil"});
    // Ranked: three moons before one.
    EXPECT_EQ(found("/Paper[contains-text(@Abstract, \"'moon'\") = 1] SORTBY (score(@Abstract, \"'moon'\") descending)"),
              (Strings{"Tides", "Orbits"}));
}

TEST_F(TextSearch, TheIndexFollowsUpdatesAndDeletions) {
    TQDDO& soil = *papers[2];
    soil.setData(soil.dataId("ATTR", "Abstract"), TQAny(TQString("Under a full moon the garden sleeps.")));
    soil.update();
    EXPECT_EQ(sorted(found("/Paper[contains-text(@Abstract, \"'moon'\") = 1]")), (Strings{"Orbits", "Soil", "Tides"}));
    EXPECT_EQ(found("/Paper[contains-text(@Abstract, \"'worms'\") = 1]"), Strings{});
    papers[0]->del();
    EXPECT_EQ(sorted(found("/Paper[contains-text(@Abstract, \"'moon'\") = 1]")), (Strings{"Orbits", "Soil"}));
    // A second session searches the same index.
    for (auto& p : papers) p.reset();
    ds->disconnect();
    ds = connect();
    EXPECT_EQ(found("/Paper[contains-text(@Abstract, \"'garden'\") = 1]"), Strings{"Soil"});
}

TEST_F(TextSearch, TextsTheEngineCannotRunAndColumnsWithoutIndexAreRefused) {
    // A search for what a text lacks alone, a wildcard inside a term, a
    // word form the engine has not: refused by the server; the title has
    // no text index.
    for (const char* q : {"/Paper[contains-text(@Abstract, \"NOT 'moon'\") = 1]",
                          "/Paper[contains-text(@Abstract, \"'m%n'\") = 1]",
                          "/Paper[contains-text(@Abstract, \"SYNONYM FORM OF 'moon'\") = 1]",
                          "/Paper[contains-text(@Title, \"'moon'\") = 1]"}) {
        const Strings refused = found(q);
        ASSERT_EQ(refused.size(), 1u) << q;
        EXPECT_EQ(refused[0].rfind("error ", 0), 0u) << q << ": " << refused[0];
    }
    // The compiler's own syntax errors come first.
    EXPECT_EQ(found("/Paper[contains-text-basic(@Abstract, \"\") = 1]"), Strings{"error 5015"});
    // The session goes on.
    EXPECT_EQ(found("/Paper[contains-text(@Abstract, \"'orbits'\") = 1]"), Strings{"Orbits"});
}

}  // namespace
}  // namespace e2e
