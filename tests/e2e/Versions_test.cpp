// Versions of items over the installed stand-ins: an item type that keeps
// versions always, on request or never; each update under "always" makes a
// version of its own values, old versions read back by their pid, the
// oldest go past the maximum, and queries find every version, the latest
// ones or a version named by its system attribute. A file made in the
// former layout of versions and parts keeps it, and is read and written as
// before.
#include <sqlite3.h>

#include <thread>

#include "EndToEndFixture.h"

namespace e2e {
namespace {

using Strings = std::vector<std::string>;

class Versions : public Connected {
protected:
    void SetUp() override {
        Connected::SetUp();
        if (unready()) return;
        for (auto [name, type] : std::vector<std::pair<const char*, short>>{{"Title", 1}, {"Pages", 4}}) {
            TQAttrDefKYT a(ds.get());
            a.setName(name);
            a.setType(type);
            if (type == 1) a.setSize(80);
            a.add();
        }
        // Draft keeps at most three versions, always; Sketch on request;
        // Scrap never.
        const std::tuple<const char*, short, short> types[] = {{"Draft", 1, 3}, {"Sketch", 2, 0}, {"Scrap", 0, 0}};
        auto* def = static_cast<TQDatastoreDefKYT*>(ds->datastoreDef());
        for (auto [name, control, maximum] : types) {
            TQItemTypeDefKYT t(ds.get());
            t.setName(name);
            t.setClassification(0);
            t.setVersionControl(control);
            t.setVersionMax(maximum);
            for (const char* attr : {"Title", "Pages"}) t.addAttr(def->retrieveAttr(attr));
            t.add();
        }
    }

    std::unique_ptr<TQDDO> add(const char* type, const char* title, long pages) {
        std::unique_ptr<TQDDO> item(ds->createDDO(type, 2));
        item->setData(item->dataId("ATTR", "Title"), TQAny(TQString(title)));
        item->setData(item->dataId("ATTR", "Pages"), TQAny(pages));
        item->add();
        return item;
    }

    static void setPages(TQDDO& item, long pages, long options = 0) {
        item.setData(item.dataId("ATTR", "Pages"), TQAny(pages));
        if (options != 0) item.update(options);
        else item.update();
    }

    static std::string versionOf(TQDDO& item) {
        return static_cast<const char*>(TQPidKYT(*static_cast<const TQPidKYT*>(item.getPidObject())).getVersionNumber());
    }

    // The pages of one version of the item, or what reading it raised.
    std::string pagesOfVersion(TQDDO& item, const char* version) {
        TQPidKYT pid(*static_cast<const TQPidKYT*>(item.getPidObject()));
        pid.setVersionNumber(version);
        try {
            std::unique_ptr<TQDDO> read(ds->createDDO(pid.pidString()));
            read->retrieve();
            return std::to_string(static_cast<long>(read->getDataByName("Pages")));
        } catch (const TQException& e) {
            return "error " + std::to_string(e.errorId());
        }
    }

    // "version:pages" of every result, sorted.
    Strings found(const char* query, const TQNVPair* options = nullptr) {
        Strings out;
        try {
            std::unique_ptr<tqResultSetCursor> cursor(ds->execute(query, 7, options));
            while (TQDDO* fetched = cursor->fetchNext()) {
                std::unique_ptr<TQDDO> item(fetched);
                item->retrieve();
                out.push_back(versionOf(*item) + ":" + std::to_string(static_cast<long>(item->getDataByName("Pages"))));
            }
        } catch (const TQException& e) {
            out.push_back("error " + std::to_string(e.errorId()) + ": " + static_cast<const char*>(e.text(0)));
        }
        std::sort(out.begin(), out.end());
        return out;
    }
};

TEST_F(Versions, EveryUpdateMakesAVersionOfItsOwnAndTheOldestGoPastTheMaximum) {
    auto draft = add("Draft", "Plan", 1);
    EXPECT_EQ(versionOf(*draft), "1");
    for (long pages : {2L, 3L, 4L}) setPages(*draft, pages);
    EXPECT_EQ(versionOf(*draft), "4");
    // Versions 2 to 4 keep their own values; version 1 is gone.
    EXPECT_EQ(pagesOfVersion(*draft, "4"), "4");
    EXPECT_EQ(pagesOfVersion(*draft, "3"), "3");
    EXPECT_EQ(pagesOfVersion(*draft, "2"), "2");
    EXPECT_NE(pagesOfVersion(*draft, "1"), "1");

    // A query finds each version; asked for the latest ones only, one.
    EXPECT_EQ(found("/Draft[@Title = \"Plan\"]"), (Strings{"2:2", "3:3", "4:4"}));
    const TQNVPair latest[] = {TQNVPair("RETRIEVE_OPTION", TQAny(TQString("258"))), TQNVPair("End")};
    EXPECT_EQ(found("/Draft[@Title = \"Plan\"]", latest), Strings{"4:4"});
    // The version id and the latest version are there to ask for.
    EXPECT_EQ(found("/Draft[@VERSIONID = 3]"), Strings{"3:3"});
    EXPECT_EQ(found("/Draft[@VERSIONID = latest-version(.)]"), Strings{"4:4"});
    EXPECT_EQ(found("/Draft[@VERSIONID < 4] SORTBY (@VERSIONID descending)"), (Strings{"2:2", "3:3"}));
}

TEST_F(Versions, OnRequestOnlyWhenAskedAndNeverKeepsOne) {
    auto sketch = add("Sketch", "Idea", 1);
    setPages(*sketch, 2);
    EXPECT_EQ(versionOf(*sketch), "1");
    setPages(*sketch, 3, 2);   // a new version asked for
    EXPECT_EQ(versionOf(*sketch), "2");
    EXPECT_EQ(pagesOfVersion(*sketch, "1"), "2");
    EXPECT_EQ(pagesOfVersion(*sketch, "2"), "3");

    auto scrap = add("Scrap", "Waste", 1);
    setPages(*scrap, 2, 2);
    setPages(*scrap, 3);
    EXPECT_EQ(versionOf(*scrap), "1");
    EXPECT_EQ(found("/Scrap"), Strings{"1:3"});
}

TEST_F(Versions, ASecondSessionReadsTheVersionsBack) {
    auto draft = add("Draft", "Plan", 10);
    setPages(*draft, 20);
    const std::string pid = static_cast<const char*>(TQPidKYT(*static_cast<const TQPidKYT*>(draft->getPidObject())).pidString());
    ds->disconnect();
    ds = connect();
    std::unique_ptr<TQDDO> again(ds->createDDO(pid.c_str()));
    EXPECT_EQ(pagesOfVersion(*again, "1"), "10");
    EXPECT_EQ(pagesOfVersion(*again, "2"), "20");
    EXPECT_EQ(found("/Draft"), (Strings{"1:10", "2:20"}));
}

// Two sessions updating one item at the same time: each update makes a
// version of its own, none is refused for a number the other took.
TEST_F(Versions, TwoSessionsUpdatingOneItemAtOnceEachMakeAVersion) {
    add("Draft", "Shared", 0);
    constexpr long kUpdates = 8;
    const TQNVPair latest[] = {TQNVPair("RETRIEVE_OPTION", TQAny(TQString("258"))), TQNVPair("End")};
    std::vector<std::string> failures[2];
    std::vector<std::thread> sessions;
    for (int s = 0; s < 2; ++s)
        sessions.emplace_back([&, s] {
            try {
                auto own = connect();
                for (long n = 0; n < kUpdates; ++n) {
                    try {
                        // The latest version, as the other session left it, read
                        // with its values by the cursor in one call. A read
                        // of that version by its number in a later call could
                        // rightly find nothing: the other session's updates
                        // may have passed the maximum since.
                        std::unique_ptr<tqResultSetCursor> cursor(
                            own->execute("/Draft[@Title = \"Shared\"]", 7, const_cast<TQNVPair*>(latest)));
                        std::unique_ptr<TQDDO> item(cursor->fetchNext());
                        if (item == nullptr) throw std::runtime_error("not found");
                        setPages(*item, s * 100 + n);
                    } catch (const TQException& e) {
                        failures[s].push_back(std::to_string(e.errorId()) + ": " + static_cast<const char*>(e.text(0)));
                    } catch (const std::runtime_error& e) {
                        failures[s].push_back(e.what());
                    }
                }
                own->disconnect();
            } catch (const TQException& e) {
                failures[s].push_back("session: " + std::to_string(e.errorId()));
            }
        });
    for (std::thread& t : sessions) t.join();
    EXPECT_EQ(failures[0], Strings{});
    EXPECT_EQ(failures[1], Strings{});
    const Strings last = found("/Draft[@Title = \"Shared\"]", latest);
    ASSERT_EQ(last.size(), 1u);
    EXPECT_EQ(last[0].substr(0, last[0].find(':')), std::to_string(1 + 2 * kUpdates));
}

// The stand-in's own tables as a file shows them: "LAYOUT n" (the version
// of its tables), then "NAME type" for each of LS_VERSION, LS_PART and
// LS_ITEMROWS there, then the statement's one number, or what SQLite said.
Strings layoutOf(const std::string& file, const std::string& count = "SELECT 0") {
    sqlite3* db = nullptr;
    Strings out;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return {"not opened"};
    }
    sqlite3_busy_timeout(db, 10000);
    for (const std::string& text :
         {std::string("SELECT 'LAYOUT ' || user_version FROM pragma_user_version"),
          std::string("SELECT name || ' ' || type FROM sqlite_master WHERE name IN ('LS_VERSION', 'LS_PART', 'LS_ITEMROWS')"
                      " ORDER BY name"),
          count}) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, text.c_str(), -1, &st, nullptr) != SQLITE_OK) out.push_back(sqlite3_errmsg(db));
        while (st != nullptr && sqlite3_step(st) == SQLITE_ROW)
            out.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return out;
}

// Rewrites a file's versions and parts in the tables the stand-in made
// before they were kept together, as such a file has them.
std::string toFormerLayout(const std::string& file) {
    sqlite3* db = nullptr;
    std::string error;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(db, 10000);
        char* message = nullptr;
        if (sqlite3_exec(db,
                         "BEGIN IMMEDIATE;"
                         "CREATE TEMP TABLE V AS SELECT * FROM LS_VERSION; CREATE TEMP TABLE P AS SELECT * FROM LS_PART;"
                         "DROP VIEW LS_VERSION; DROP VIEW LS_PART; DROP TABLE LS_ITEMROWS;"
                         "CREATE TABLE LS_PART(DOCITEMID TEXT, PARTITEMID TEXT, PARTNUMBER INTEGER, ITEMTYPEID INTEGER,"
                         " COMPTYPEID INTEGER, COMPONENTID TEXT, VERSIONID INTEGER, PRIMARY KEY (DOCITEMID, PARTITEMID))"
                         " WITHOUT ROWID;"
                         "CREATE TABLE LS_VERSION(ITEMID TEXT, VERSIONID INTEGER, CREATETS TEXT, CREATEUSERID TEXT,"
                         " PRIMARY KEY (ITEMID, VERSIONID)) WITHOUT ROWID;"
                         "INSERT INTO LS_PART SELECT * FROM P; INSERT INTO LS_VERSION SELECT * FROM V;"
                         "PRAGMA user_version = 3; COMMIT",
                         nullptr, nullptr, &message) != SQLITE_OK)
            error = message != nullptr ? message : "failed";
        sqlite3_free(message);
    } else {
        error = "not opened";
    }
    sqlite3_close(db);
    return error;
}

// A new file keeps versions and parts in one table; one of the former
// layout is read, written and deleted from in its own.
TEST_F(Versions, AFileOfTheFormerLayoutIsReadAndWrittenInIt) {
    if (postgresKind()) GTEST_SKIP() << "the layout of a SQLite file";
    TQItemTypeDefKYT folio(ds.get());
    folio.setName("Folio");
    folio.setClassification(2);
    folio.setVersionControl(1);
    for (const char* attr : {"Title", "Pages"})
        folio.addAttr(static_cast<TQDatastoreDefKYT*>(ds->datastoreDef())->retrieveAttr(attr));
    auto* text = new TQItemTypeRelationDefKYT(ds.get());   // the definition owns it
    text->setTargetItemTypeName("VloPartText");
    text->setTargetItemTypeID(kTextPartType);
    folio.addItemTypeRelation(text);
    folio.add();
    auto newFolio = [&](const char* title, const std::string& content) {
        std::unique_ptr<TQDDO> doc(ds->createDDO("Folio", 1));
        doc->setData(doc->dataId("ATTR", "Title"), TQAny(TQString(title)));
        doc->setData(doc->dataId("ATTR", "Pages"), TQAny(1L));
        auto* part = dynamic_cast<TQLobKYT*>(ds->createDDO("VloPartText", 0));
        part->setContent(const_cast<char*>(content.data()), static_cast<long long>(content.size()));
        part->setPartNumber(1);
        partsOf(*doc)->addElement(TQAny(static_cast<tqDataObjectBase*>(static_cast<tqXDO*>(part))));
        doc->add();
        return pidOf(*doc);
    };
    auto draft = add("Draft", "Plan", 1);
    setPages(*draft, 2);
    const std::string draftPid = pidOf(*draft), first = newFolio("First", "Text of the first.");
    EXPECT_EQ(layoutOf(ls.file), (Strings{"LAYOUT 4", "LS_ITEMROWS table", "LS_PART view", "LS_VERSION view", "0"}));
    draft.reset();
    ds->disconnect();
    ASSERT_EQ(toFormerLayout(ls.file), "");

    ds = connect();
    std::unique_ptr<TQDDO> plan(ds->createDDO(draftPid.c_str()));
    EXPECT_EQ(pagesOfVersion(*plan, "1"), "1");
    EXPECT_EQ(pagesOfVersion(*plan, "2"), "2");
    plan->retrieve();
    setPages(*plan, 3);
    EXPECT_EQ(found("/Draft"), (Strings{"1:1", "2:2", "3:3"}));
    // The first folio read back, its part changed (a version of both), then
    // deleted with its parts; a second one added.
    std::unique_ptr<TQDDO> doc(ds->createDDO(first.c_str()));
    doc->retrieve();
    EXPECT_EQ(contentOf(*doc), "Text of the first.");
    const std::string revised = "Revised text.";
    firstPart(*doc)->setContent(const_cast<char*>(revised.data()), static_cast<long long>(revised.size()));
    doc->update();
    EXPECT_EQ(versionOf(*doc), "2");
    std::unique_ptr<TQDDO> again(ds->createDDO(pidOf(*doc).c_str()));
    again->retrieve();
    EXPECT_EQ(contentOf(*again), revised);
    const std::string second = newFolio("Second", "Text of the second.");
    doc->del();
    std::unique_ptr<TQDDO> other(ds->createDDO(second.c_str()));
    other->retrieve();
    EXPECT_EQ(contentOf(*other), "Text of the second.");
    EXPECT_EQ(found("/Folio"), Strings{"1:1"});
    // The file keeps its layout: the parts of the second folio alone, and
    // the plan's three versions.
    EXPECT_EQ(layoutOf(ls.file, "SELECT COUNT(*) FROM LS_PART"),
              (Strings{"LAYOUT 3", "LS_PART table", "LS_VERSION table", "1"}));
    EXPECT_EQ(layoutOf(ls.file, "SELECT COUNT(*) FROM LS_VERSION WHERE ITEMID = '" + itemIdOf(*plan) + "'").back(), "3");
}

}  // namespace
}  // namespace e2e
