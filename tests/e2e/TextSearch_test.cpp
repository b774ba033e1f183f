// Text search over the installed stand-ins: the logon reports text search,
// an item type with a text-searchable attribute is defined, and searches
// of its text find and rank what was added, follow updates and deletions,
// and read the compiler's basic and native text forms; a text the engine
// cannot run and an attribute without a text index are refused; the text
// of resource items' content and of documents' text parts is found too.
#include "EndToEndFixture.h"

namespace e2e {
namespace {

using Strings = std::vector<std::string>;

class TextSearch : public Connected {
protected:
    void SetUp() override {
        Connected::SetUp();
        if (unready()) return;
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

// The text of a document's text parts: a search of the parts' text
// reference finds the document by words of its part, follows a part
// replaced and a document deleted, and the index is listed with the
// document's definition in a session that reads it afresh.
TEST_F(TextSearch, FindsDocumentsByTheTextOfTheirParts) {
    // Dossier: a text-searchable document item type with text parts.
    auto* def = static_cast<TQDatastoreDefKYT*>(ds->datastoreDef());
    TQItemTypeDefKYT dossier(ds.get());
    dossier.setName("Dossier");
    dossier.setClassification(2);
    dossier.addAttr(def->retrieveAttr("Title"));
    auto* parts = new TQItemTypeRelationDefKYT(ds.get());
    parts->setTargetItemTypeName("VloPartText");
    parts->setTargetItemTypeID(kTextPartType);
    dossier.addItemTypeRelation(parts);
    dossier.setTextSearchable(1);
    dossier.add();
    auto addDossier = [&](const char* title, const std::string& content) {
        std::unique_ptr<TQDDO> doc(ds->createDDO("Dossier", 1));
        doc->setData(doc->dataId("ATTR", "Title"), TQAny(TQString(title)));
        auto* part = dynamic_cast<TQLobKYT*>(ds->createDDO("VloPartText", 0));
        part->setContent(const_cast<char*>(content.data()), static_cast<long long>(content.size()));
        part->setPartNumber(1);
        partsOf(*doc)->addElement(TQAny(static_cast<tqDataObjectBase*>(static_cast<tqXDO*>(part))));
        doc->add();
        return doc;
    };
    auto tides = addDossier("Tides", "The moon pulls the sea twice a day.");
    auto soil = addDossier("Soil", "Worms turn the soil of the garden.");
    auto byPart = [&](const char* words) {
        return titles(*ds, (std::string("/Dossier[contains-text(.//KYTPARTS/@NUVREF, \"") + words + "\") = 1]").c_str());
    };
    EXPECT_EQ(byPart("'moon'"), std::vector<std::string>{"Tides"});
    EXPECT_EQ(byPart("'worms' & 'garden'"), std::vector<std::string>{"Soil"});
    EXPECT_EQ(byPart("'moon' | 'soil'"), (std::vector<std::string>{"Soil", "Tides"}));

    // The part's content replaced: the old words are gone, the new found.
    TQLobKYT* part = firstPart(*soil);
    ASSERT_NE(part, nullptr);
    const std::string text = "Under a full moon the garden sleeps.";
    part->setContent(const_cast<char*>(text.data()), static_cast<long long>(text.size()));
    soil->update();
    EXPECT_EQ(byPart("'worms'"), std::vector<std::string>{});
    EXPECT_EQ(byPart("'moon'"), (std::vector<std::string>{"Soil", "Tides"}));
    tides->del();
    EXPECT_EQ(byPart("'moon'"), std::vector<std::string>{"Soil"});

    tides.reset();
    soil.reset();
    for (auto& p : papers) p.reset();
    ds->disconnect();
    ds = connect();
    EXPECT_EQ(byPart("'garden'"), std::vector<std::string>{"Soil"});
}

// A text-searchable resource item type: the text of each item's content
// is found, and follows the content replaced.
TEST_F(TextSearch, FindsResourceItemsByTheTextOfTheirContent) {
    auto* def = static_cast<TQDatastoreDefKYT*>(ds->datastoreDef());
    TQItemTypeDefKYT note(ds.get());
    note.setName("Note");
    note.setClassification(1);
    note.setXDOClassName("TQTextKYT");
    note.addAttr(def->retrieveAttr("Title"));
    note.setTextSearchable(1);
    note.add();
    std::vector<std::unique_ptr<TQLobKYT>> notes;
    for (auto [title, content] : std::vector<std::pair<const char*, std::string>>{
             {"Harbour", "Boats rest in the harbour at low tide."}, {"Field", "Wheat grows in the field."}}) {
        notes.emplace_back(dynamic_cast<TQLobKYT*>(ds->createDDO("Note", 1)));
        TQLobKYT& n = *notes.back();
        n.setData(n.dataId("ATTR", "Title"), TQAny(TQString(title)));
        n.setContent(const_cast<char*>(content.data()), static_cast<long long>(content.size()));
        n.add();
    }
    EXPECT_EQ(found("/Note[contains-text(@NUVREF, \"'boats'\") = 1]"), Strings{"Harbour"});
    EXPECT_EQ(found("/Note[contains-text(@NUVREF, \"'wheat' | 'tide'\") = 1]").size(), 2u);
    const std::string replaced = "Barley now grows in the field.";
    notes[1]->setContent(const_cast<char*>(replaced.data()), static_cast<long long>(replaced.size()));
    notes[1]->update();
    EXPECT_EQ(found("/Note[contains-text(@NUVREF, \"'wheat'\") = 1]"), Strings{});
    EXPECT_EQ(found("/Note[contains-text(@NUVREF, \"'barley'\") = 1]"), Strings{"Field"});
    notes[0]->del();
    EXPECT_EQ(found("/Note[contains-text(@NUVREF, \"'boats'\") = 1]"), Strings{});
}

// The text indexes are listed with the definitions: a fresh session reads
// the text-searchable attribute back as text-searchable, and the index
// made again, brought up to date or reorganised keeps finding.
TEST_F(TextSearch, TextIndexesAreListedAndMadeAgain) {
    for (auto& p : papers) p.reset();
    ds->disconnect();
    ds = connect();
    auto* def = static_cast<TQDatastoreDefKYT*>(ds->datastoreDef());
    std::unique_ptr<TQItemTypeDefKYT> paper(dynamic_cast<TQItemTypeDefKYT*>(def->retrieveEntity("Paper")));
    ASSERT_NE(paper, nullptr);
    ASSERT_NE(paper->getAttr("Abstract"), nullptr);
    EXPECT_EQ(paper->getAttr("Abstract")->isTextSearchable(), 1);
    EXPECT_EQ(paper->getAttr("Title")->isTextSearchable(), 0);
    const long comp = paper->getComponentTypeId();
    for (int step = 0; step < 3; ++step) {
        const Failure f = failureOf([&] {
            if (step == 0) def->recreateTextIndexes(comp);
            else if (step == 1) def->updateTextIndexes(comp);
            else def->reorgTextIndexes(comp);
        });
        EXPECT_FALSE(f.raised) << f.id << " " << f.text;
        EXPECT_EQ(sorted(found("/Paper[contains-text(@Abstract, \"'moon'\") = 1]")), (Strings{"Orbits", "Tides"}));
    }
    // A component type that is not there is refused, and the index stays.
    const Failure missing = failureOf([&] { def->updateTextIndexes(comp + 5000); });
    EXPECT_TRUE(missing.raised);
    EXPECT_EQ(sorted(found("/Paper[contains-text(@Abstract, \"'moon'\") = 1]")), (Strings{"Orbits", "Tides"}));
}

// A text index given to a type that holds items already: the items stay
// whole, a search finds the text written since, and the type's own index
// still refuses a second value.
TEST_F(TextSearch, ATextIndexAddedToATypeWithItemsKeepsTheItemsAndTheirIndex) {
    auto* def = static_cast<TQDatastoreDefKYT*>(ds->datastoreDef());
    {
        TQItemTypeDefKYT note(ds.get());
        note.setName("Note");
        note.setClassification(0);
        note.addAttr(def->retrieveAttr("Title"));
        note.add();
    }
    std::unique_ptr<TQItemTypeDefKYT> note(dynamic_cast<TQItemTypeDefKYT*>(def->retrieveEntity("Note")));
    ASSERT_NE(note, nullptr);
    auto addNote = [&](const char* title, const char* abstract) {
        std::unique_ptr<TQDDO> n(ds->createDDO("Note", 2));
        n->setData(n->dataId("ATTR", "Title"), TQAny(TQString(title)));
        if (abstract != nullptr) n->setData(n->dataId("ATTR", "Abstract"), TQAny(TQString(abstract)));
        n->add();
    };
    addNote("Tides", nullptr);
    addNote("Soil", nullptr);
    TQComponentTypeIndexDefKYT index(ds.get());
    index.setName("NOTETITLE");
    index.setComponentTypeId(note->getComponentTypeId());
    index.setUnique(1);
    index.addAttr(def->retrieveAttr("Title"));
    def->add(&index);

    TQAttrDefKYT* abstract = def->retrieveAttr("Abstract");
    abstract->setTextSearchable(1);
    note->addAttr(abstract);
    const Failure changed = failureOf([&] { note->update(); });
    ASSERT_FALSE(changed.raised) << changed.id << " " << changed.text;
    addNote("Comets", "A comet grows its tail near the sun.");

    EXPECT_EQ(sorted(found("/Note")), (Strings{"Comets", "Soil", "Tides"}));
    EXPECT_EQ(found("/Note[contains-text(@Abstract, \"'tail'\") = 1]"), (Strings{"Comets"}));
    EXPECT_TRUE(failureOf([&] { addNote("Soil", "again"); }).raised);
    EXPECT_EQ(sorted(found("/Note")), (Strings{"Comets", "Soil", "Tides"}));
}

}  // namespace
}  // namespace e2e
