// Resource items and storage moves over the installed stand-ins: an item
// type of the application's own whose items hold content is defined,
// stored, read back and listed for its URL; its content moves to another
// storage collection and reads back from there at once, also in a second
// session; a move to a collection the manager does not have is refused and
// changes nothing.
#include "EndToEndFixture.h"

namespace e2e {
namespace {

class StorageMoves : public Connected {
protected:
    void SetUp() override {
        Connected::SetUp();
        if (unready()) return;
        defineReport(*ds);
        defineResourceType("Scan");
        addCollection("VLO.ARCHIVE");
    }

    std::unique_ptr<TQLobKYT> addScan(const std::string& title, const std::string& content) {
        std::unique_ptr<TQLobKYT> scan(dynamic_cast<TQLobKYT*>(ds->createDDO("Scan", 1)));
        if (scan == nullptr) return nullptr;
        scan->setData(scan->dataId("ATTR", "Title"), TQAny(TQString(title.c_str())));
        scan->setContent(const_cast<char*>(content.data()), static_cast<long long>(content.size()));
        scan->add();
        return scan;
    }

    // The content of the item, read in a data object of its own.
    std::string read(const std::string& pid) {
        try {
            std::unique_ptr<TQLobKYT> again(dynamic_cast<TQLobKYT*>(ds->createDDO(pid.c_str())));
            if (again == nullptr) return "<not content>";
            again->retrieve();
            TQByteArray* bytes = again->getContentBytes();
            return bytes == nullptr ? "<no content>" : std::string(bytes->getData(), bytes->length());
        } catch (const TQException& e) {
            return "error " + std::to_string(e.errorId()) + ": " + static_cast<const char*>(e.text(0));
        }
    }
};

TEST_F(StorageMoves, AResourceItemIsStoredReadListedAndMovedToAnotherCollection) {
    auto scan = addScan("Receipt", "scanned receipt");
    ASSERT_NE(scan, nullptr);
    const std::string pid = pidOf(*scan);
    EXPECT_EQ(read(pid), "scanned receipt");
    EXPECT_EQ(storedObjects(), std::vector<std::string>{"VLO.DOCS/" + itemIdOf(*scan)});
    const std::string url = static_cast<const char*>(scan->getContentURL(-1, -1, -1));
    EXPECT_NE(url.find(std::to_string(rm->port())), std::string::npos) << url;

    scan->changeSMSInfo("VLO.ARCHIVE");
    EXPECT_EQ(storedObjects(), std::vector<std::string>{"VLO.ARCHIVE/" + itemIdOf(*scan)});
    EXPECT_EQ(read(pid), "scanned receipt");
    scan.reset();   // a data object goes before its datastore
    ds->disconnect();
    ds = connect();
    EXPECT_EQ(read(pid), "scanned receipt");
    const Failure query = failureOf([&] {
        EXPECT_EQ(titles(*ds, "/Scan[@SMSCOLLCODE = 2]"), std::vector<std::string>{"Receipt"});
    });
    EXPECT_FALSE(query.raised) << query.id << " " << query.text;
}

TEST_F(StorageMoves, ADocumentsPartMovesWithTheDocumentsUpdate) {
    auto doc = addReport(*ds, "Annual report", 42, "Text of the annual report.");
    TQLobKYT* part = firstPart(*doc);
    const std::string partId = itemIdOf(*part);
    auto* storage = const_cast<TQStorageManageInfoKYT*>(
        dynamic_cast<const TQStorageManageInfoKYT*>(part->getExtension("TQStorageManageInfoKYT")));
    ASSERT_NE(storage, nullptr);
    storage->setCollectionName("VLO.ARCHIVE");
    part->setChangeSMSRequested(true);
    const Failure moved = failureOf([&] { doc->update(); });
    ASSERT_FALSE(moved.raised) << moved.id << " " << moved.text;
    EXPECT_EQ(storedObjects(), std::vector<std::string>{"VLO.ARCHIVE/" + partId});
    const std::string pid = pidOf(*doc);
    doc.reset();
    ds->disconnect();
    ds = connect();
    std::unique_ptr<TQDDO> again(ds->createDDO(pid.c_str()));
    again->retrieve();
    EXPECT_EQ(contentOf(*again), "Text of the annual report.");
}

TEST_F(StorageMoves, AMoveToACollectionOfNoManagerIsRefusedAndNothingMoves) {
    auto scan = addScan("Receipt", "kept where it is");
    ASSERT_NE(scan, nullptr);
    const Failure refused = failureOf([&] { scan->changeSMSInfo("NO.SUCH.COLLECTION"); });
    EXPECT_EQ(refused.id, 3914u) << refused.text;
    EXPECT_EQ(storedObjects(), std::vector<std::string>{"VLO.DOCS/" + itemIdOf(*scan)});
    EXPECT_EQ(read(pidOf(*scan)), "kept where it is");
}

}  // namespace
}  // namespace e2e
