// What one process writes beyond plain items, another reads back: the
// versions of an item with their own values, a sorted query, a text
// search, a view, a replica and a moved resource item, all read by a second run of
// this program after the first has logged off. And bad input to the
// definitions behind them is refused, with nothing changed.
#include <fstream>
#include <functional>
#include <iostream>
#include <tuple>

#include "EndToEndFixture.h"

namespace e2e {

namespace {

using Strings = std::vector<std::string>;

std::string contentOfItem(TQDatastoreKYT& ds, const std::string& pid) {
    try {
        std::unique_ptr<TQLobKYT> item(dynamic_cast<TQLobKYT*>(ds.createDDO(pid.c_str())));
        if (item == nullptr) return "<not content>";
        item->retrieve();
        TQByteArray* bytes = item->getContentBytes();
        return bytes == nullptr ? "<no content>" : std::string(bytes->getData(), bytes->length());
    } catch (const TQException& e) {
        return "error " + std::to_string(e.errorId());
    }
}

std::string titleOf(TQDDO& item) { return static_cast<const char*>(static_cast<TQString>(item.getDataByName("Title"))); }

// The titles (or "version:pages" with `versions`) the query finds, in the
// order of the results.
std::string found(TQDatastoreKYT& ds, const char* query, bool versions = false) {
    std::string out;
    try {
        std::unique_ptr<tqResultSetCursor> cursor(ds.execute(query, 7, nullptr));
        while (TQDDO* fetched = cursor->fetchNext()) {
            std::unique_ptr<TQDDO> item(fetched);
            item->retrieve();
            if (!out.empty()) out += " ";
            if (versions)
                out += std::string(static_cast<const char*>(
                           TQPidKYT(*static_cast<const TQPidKYT*>(item->getPidObject())).getVersionNumber())) +
                       ":" + std::to_string(static_cast<long>(item->getDataByName("Pages")));
            else
                out += titleOf(*item);
        }
    } catch (const TQException& e) {
        out += "error " + std::to_string(e.errorId());
    }
    return out;
}

// The pids the first process stored, one a line in this file of the test's
// folder, for the second.
constexpr const char* kPidsFile = "/pids";

}  // namespace

// The second process: one line each of what it reads back.
int readBackItems(const char* folder) {
    try {
        auto ds = std::make_unique<TQDatastoreKYT>();
        ds->connect("E2ELIB", kAdmin, kAdminPassword, "");
        std::ifstream pids(std::string(folder) + kPidsFile);
        std::string draft, receipt, moved;
        std::getline(pids, draft);
        std::getline(pids, receipt);
        std::getline(pids, moved);
        std::cout << "versions " << found(*ds, "/Draft SORTBY (@VERSIONID ascending)", true) << "\n";
        for (const char* version : {"1", "2", "3"}) {
            TQPidKYT pid(draft.c_str());
            pid.setVersionNumber(version);
            std::unique_ptr<TQDDO> item(ds->createDDO(pid.pidString()));
            item->retrieve();
            std::cout << "version " << version << " " << static_cast<long>(item->getDataByName("Pages")) << "\n";
        }
        std::cout << "sorted " << found(*ds, "/Paper SORTBY (@Pages descending, @Title ascending)") << "\n";
        std::cout << "text " << found(*ds, "/Paper[contains-text(@Abstract, \"'moon'\") = 1] SORTBY (@Title)") << "\n";
        {
            // Through the view: the titles, and no item carries its pages.
            std::unique_ptr<tqResultSetCursor> cursor(ds->execute("/PaperBrief SORTBY (@Title)", 7, nullptr));
            std::string titles;
            bool pagesShown = false;
            while (TQDDO* fetched = cursor->fetchNext()) {
                std::unique_ptr<TQDDO> item(fetched);
                item->retrieve();
                titles += " " + titleOf(*item);
                const unsigned short pages = item->dataId("ATTR", "Pages");
                pagesShown = pagesShown || (pages != 0 && item->getData(pages).typeCode() != 0);
            }
            std::cout << "view" << titles << " " << pagesShown << "\n";
        }
        {
            std::unique_ptr<TQLobKYT> scan(dynamic_cast<TQLobKYT*>(ds->createDDO(receipt.c_str())));
            scan->retrieve();
            long count = 0;
            std::unique_ptr<TQString[]> urls(scan->getContentURLs(1, -1, -1, -1, count, 2));
            std::cout << "replica " << count << " " << (count == 2 && std::string(urls[1]).find("VLO.ARCHIVE") != std::string::npos)
                      << " " << contentOfItem(*ds, receipt) << "\n";
        }
        {
            std::unique_ptr<TQLobKYT> scan(dynamic_cast<TQLobKYT*>(ds->createDDO(moved.c_str())));
            scan->retrieve();
            const std::string url = static_cast<const char*>(scan->getContentURL(-1, -1, -1));
            std::cout << "moved " << (url.find("collection=VLO.ARCHIVE") != std::string::npos) << " "
                      << contentOfItem(*ds, moved) << "\n";
        }
        ds->disconnect();
    } catch (const TQException& e) {
        std::cout << "failed: " << e.errorId() << " " << e.text(0) << "\n";
        return 1;
    }
    return 0;
}

namespace {

class ItemsReadBack : public Connected {
protected:
    void SetUp() override {
        Connected::SetUp();
        if (unready()) return;
        defineReport(*ds);
        auto* def = static_cast<TQDatastoreDefKYT*>(ds->datastoreDef());
        TQAttrDefKYT abstract(ds.get());
        abstract.setName("Abstract");
        abstract.setType(1);
        abstract.setSize(254);
        abstract.add();
        TQItemTypeDefKYT draft(ds.get());
        draft.setName("Draft");
        draft.setClassification(0);
        draft.setVersionControl(1);
        draft.setVersionMax(3);
        for (const char* attr : {"Title", "Pages"}) draft.addAttr(def->retrieveAttr(attr));
        draft.add();
        TQItemTypeDefKYT paper(ds.get());
        paper.setName("Paper");
        paper.setClassification(0);
        for (const char* attr : {"Title", "Pages"}) paper.addAttr(def->retrieveAttr(attr));
        TQAttrDefKYT* text = def->retrieveAttr("Abstract");
        text->setTextSearchable(1);
        paper.addAttr(text);
        paper.add();
        defineResourceType("Scan");
        archive = addCollection("VLO.ARCHIVE");
    }

    short archive = 0;

    std::string addScan(const char* title, const std::string& content, bool moveToArchive = false) {
        std::unique_ptr<TQLobKYT> scan(dynamic_cast<TQLobKYT*>(ds->createDDO("Scan", 1)));
        scan->setData(scan->dataId("ATTR", "Title"), TQAny(TQString(title)));
        scan->setContent(const_cast<char*>(content.data()), static_cast<long long>(content.size()));
        scan->add();
        if (moveToArchive) scan->changeSMSInfo("VLO.ARCHIVE");
        return pidOf(*scan);
    }

    void replicateDocsToArchive() {
        TQRMConfigurationMgmtKYT config(ds.get());
        std::unique_ptr<TQSMSCollectionDefKYT> docs(config.retrieveSMSCollection("VLO.DOCS", static_cast<short>(1)));
        docs->addReplica(1, archive);
        config.updateReplicaRulesForSMSCollection(docs.get());
    }
};

TEST_F(ItemsReadBack, ASecondProcessReadsBackVersionsQueriesTextAViewReplicasAndMoves) {
    std::string draftPid;
    {
        std::unique_ptr<TQDDO> draft(ds->createDDO("Draft", 2));
        draft->setData(draft->dataId("ATTR", "Title"), TQAny(TQString("Plan")));
        draft->setData(draft->dataId("ATTR", "Pages"), TQAny(10L));
        draft->add();
        for (long pages : {20L, 30L}) {
            draft->setData(draft->dataId("ATTR", "Pages"), TQAny(pages));
            draft->update();
        }
        draftPid = pidOf(*draft);
    }
    for (auto [title, pages, abstract] : std::vector<std::tuple<const char*, long, const char*>>{
             {"Tides", 3, "The moon pulls the sea."}, {"Soil", 3, "Worms turn the soil."},
             {"Orbits", 9, "The moon circles the earth."}}) {
        std::unique_ptr<TQDDO> p(ds->createDDO("Paper", 2));
        p->setData(p->dataId("ATTR", "Title"), TQAny(TQString(title)));
        p->setData(p->dataId("ATTR", "Pages"), TQAny(pages));
        p->setData(p->dataId("ATTR", "Abstract"), TQAny(TQString(abstract)));
        p->add();
    }
    {
        std::unique_ptr<TQItemTypeDefKYT> paper(dynamic_cast<TQItemTypeDefKYT*>(
            static_cast<TQDatastoreDefKYT*>(ds->datastoreDef())->retrieveEntity("Paper")));
        TQItemTypeViewDefKYT brief(ds.get());
        brief.setName("PaperBrief");
        brief.setItemTypeId(paper->getIntId());
        brief.setItemTypeName("Paper");
        brief.setComponentTypeId(paper->getIntId());
        brief.addAttr(static_cast<TQDatastoreDefKYT*>(ds->datastoreDef())->retrieveAttr("Title"));
        brief.add();
    }
    const std::string moved = addScan("Moved", "moved to the archive", true);
    replicateDocsToArchive();
    const std::string receipt = addScan("Receipt", "kept twice");
    std::ofstream(dir + kPidsFile) << draftPid << "\n" << receipt << "\n" << moved << "\n";
    ds->disconnect();
    ds.reset();

    const std::string child = runChild("--read-back-items", dir.c_str());
    EXPECT_EQ(child,
              "versions 1:10 2:20 3:30\n"
              "version 1 10\nversion 2 20\nversion 3 30\n"
              "sorted Orbits Soil Tides\n"
              "text Orbits Tides\n"
              "view Orbits Soil Tides 0\n"
              "replica 2 1 kept twice\n"
              "moved 1 moved to the archive\n");
}

// Bad input to versions, queries and replicas: each is refused, and what
// was there before stays as it was.
TEST_F(ItemsReadBack, BadInputIsRefusedAndChangesNothing) {
    auto* def = static_cast<TQDatastoreDefKYT*>(ds->datastoreDef());
    auto defineDraftLike = [&](const char* name, short control, short maximum) {
        TQItemTypeDefKYT t(ds.get());
        t.setName(name);
        t.setClassification(0);
        t.setVersionControl(control);
        t.setVersionMax(maximum);
        t.addAttr(def->retrieveAttr("Title"));
        t.add();
    };
    const struct {
        const char* what;
        unsigned long id;   // what the application is told
        std::function<void()> run;
    } cases[] = {
        {"version control other than never, always or on request", 3887, [&] { defineDraftLike("Odd", 5, 0); }},
        {"a negative maximum of versions", 3887, [&] { defineDraftLike("Minus", 1, -1); }},
        {"a replica on a collection the server lacks", 5210,
         [&] {
             TQRMConfigurationMgmtKYT config(ds.get());
             std::unique_ptr<TQSMSCollectionDefKYT> docs(config.retrieveSMSCollection("VLO.DOCS", static_cast<short>(1)));
             docs->addReplica(1, 77);
             config.updateReplicaRulesForSMSCollection(docs.get());
         }},
        {"an attribute the item type lacks", 7089, [&] { std::unique_ptr<tqResultSetCursor>(ds->execute("/Draft[@Colour = 1]", 7, nullptr)); }},
        {"a sort key the item type lacks", 7089,
         [&] { std::unique_ptr<tqResultSetCursor>(ds->execute("/Draft SORTBY (@Colour descending)", 7, nullptr)); }},
        {"a combined query with a malformed side", 5020,
         [&] { std::unique_ptr<tqResultSetCursor>(ds->execute("/Draft | /Paper[", 7, nullptr)); }},
    };
    replicateDocsToArchive();
    std::unique_ptr<TQDDO> draft(ds->createDDO("Draft", 2));
    draft->setData(draft->dataId("ATTR", "Title"), TQAny(TQString("Plan")));
    draft->setData(draft->dataId("ATTR", "Pages"), TQAny(10L));
    draft->add();
    for (const auto& c : cases) {
        const Failure f = failureOf(c.run);
        EXPECT_TRUE(f.raised) << c.what;
        EXPECT_EQ(f.id, c.id) << c.what << ": " << f.text;
    }
    def->clearCache();
    for (const char* name : {"Odd", "Minus"})
        EXPECT_EQ(std::unique_ptr<tqEntityDef>(def->retrieveEntity(name)), nullptr) << name;
    // The rule held before still makes its replica, and no other.
    const std::string scan = addScan("Receipt", "kept twice");
    const std::string scanId = static_cast<const char*>(TQPidKYT(scan.c_str()).getItemId());
    EXPECT_EQ(storedObjects(), (Strings{"VLO.ARCHIVE/" + scanId, "VLO.DOCS/" + scanId}));
    EXPECT_EQ(found(*ds, "/Draft", true), "1:10");

    // A version the item never had is not read as another.
    TQPidKYT pid(pidOf(*draft).c_str());
    pid.setVersionNumber("9");
    std::string read;
    try {
        std::unique_ptr<TQDDO> missing(ds->createDDO(pid.pidString()));
        missing->retrieve();
        read = std::to_string(static_cast<long>(missing->getDataByName("Pages")));
    } catch (const TQException& e) {
        read = "error " + std::to_string(e.errorId());
    }
    EXPECT_NE(read, "10");
}

}  // namespace
}  // namespace e2e
