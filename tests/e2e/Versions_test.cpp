// Versions of items over the installed stand-ins: an item type that keeps
// versions always, on request or never; each update under "always" makes a
// version of its own values, old versions read back by their pid, the
// oldest go past the maximum, and queries find every version, the latest
// ones or a version named by its system attribute.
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
                        // The latest version, as the other session left it.
                        std::unique_ptr<tqResultSetCursor> cursor(
                            own->execute("/Draft[@Title = \"Shared\"]", 7, const_cast<TQNVPair*>(latest)));
                        std::unique_ptr<TQDDO> item(cursor->fetchNext());
                        if (item == nullptr) throw std::runtime_error("not found");
                        item->retrieve();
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

}  // namespace
}  // namespace e2e
