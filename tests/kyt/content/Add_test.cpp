// Adding resource items: the library server's prepare and create calls
// around one store order, in one implicit transaction whose commit reaches
// the resource manager with the prepared transaction id and token.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "ContentFixture.h"
#include "ErrorOf.h"
#include "ItemDouble.h"
#include "PBase64.h"

namespace {

using contenttest::ContentTest;
using contenttest::pattern;

class AddTest : public ContentTest {
protected:
    std::shared_ptr<lsdouble::ItemStore> items = std::make_shared<lsdouble::ItemStore>();

    void configure() override {
        addPhotoType();
        store.views.push_back({1002, 1002, "Scans", 3});
        store.compTypes.push_back({1002, 1002, "Scans"});
        lsdouble::addItemProcedures(items);
        items->writes.rmCode = 1;
        items->writes.collCode = 2;
        items->writes.txToken = "tok-0001";
    }

    std::vector<std::string> procedures() const {
        std::vector<std::string> out;
        for (auto& r : items->writes.requests) out.push_back(r.procedure);
        return out;
    }
};

TEST_F(AddTest, FromMemoryOneStoreBetweenPrepareAndCreateAndOneCommit) {
    const std::string bytes = pattern(1 << 20 | 1);
    TQLobKYT lob(ds, "Photo");
    lob.setResourceName("photo1");
    lob.setContent(const_cast<char*>(bytes.data()), static_cast<long long>(bytes.size()));
    CONTENT_OK(lob.add());
    EXPECT_EQ(procedures(), (std::vector<std::string>{"KYTPREPCRTRSITEM", "KYTCREATEITEMS"}));
    const auto stores = ordersOf(rm1, "store");
    ASSERT_EQ(stores.size(), 1u);
    EXPECT_EQ(stores[0].bodyLength, bytes.size());
    EXPECT_EQ(stores[0].bodyChecksum, vlotest::LoopbackResourceManager::checksum(bytes.data(), bytes.size()));
    const auto ends = ordersOf(rm1, "end-trans");
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0].field("function"), "commit");
    EXPECT_EQ(ends[0].field("txid"), stores[0].field("txid"));
    EXPECT_EQ(ends[0].field("txid").size(), 26u);
    EXPECT_EQ(tx()->getTxState(), 0);
    EXPECT_FALSE(lob._getResourceMeta()->isMetaDataOnly());
    EXPECT_EQ(lob.isContentChanged(), 0);

    auto back = stored(1, 2, static_cast<char*>(lob.getResourceName()));
    back->_getResourceMeta()->setContentLength(static_cast<double>(bytes.size()));
    CONTENT_OK(back->retrieveResource());
    ASSERT_NE(back->getContentBytes(), nullptr);
    EXPECT_EQ(std::string(back->getContentBytes()->getData(), back->getContentBytes()->length()), bytes);
}

// A part's stamps come back from the store's reply in the library
// server's form, cut to its 26 characters, and go to the manager in the
// manager's form when the part is read.
TEST_F(AddTest, StampsComeBackInTheServersFormAndGoOutInTheManagers) {
    struct Case {
        const char *reply, *kept, *sent;
    };
    const Case cases[] = {
        {"2025-01-02 03:04:05.678901", "2025-01-02-03.04.05.678901", "2025-01-02 03:04:05.678901"},
        {"2025-01-02 03:04:05.678901234", "2025-01-02-03.04.05.678901", "2025-01-02 03:04:05.678901"},
        {"2025-01-02 03", "2025-01-02-03", "2025-01-02 03"},
    };
    for (const Case& c : cases) {
        rm1.replyWith("store", "HTTP/1.1 200 OK", {{1452, c.reply}, {1467, c.reply}});
        const std::string name = std::string("stamped ") + c.reply;
        TQLobKYT lob(ds, "Photo");
        lob.setResourceName(name.c_str());
        lob.setContent(const_cast<char*>("abc"), 3);
        CONTENT_OK(lob.add());
        EXPECT_EQ(std::string(static_cast<char*>(lob.getCreatedTimestamp())), c.kept) << c.reply;
        EXPECT_EQ(std::string(static_cast<char*>(lob.getUpdatedTimestamp())), c.kept) << c.reply;
        auto back = stored(1, 2, name.c_str());
        back->setReferencedTimestamp(lob.getUpdatedTimestamp());
        back->_getResourceMeta()->setContentLength(3);
        CONTENT_OK(back->retrieveResource());
        const auto retrieves = ordersOf(rm1, "retrieve");
        ASSERT_FALSE(retrieves.empty());
        EXPECT_EQ(retrieves.back().field("update-date"), c.sent) << c.reply;
    }
}

// A manager whose user and password the configuration holds with blanks
// around them.
class PaddedCredentialsAddTest : public AddTest {
protected:
    void configure() override {
        AddTest::configure();
        store.rms[0].rmUserid = " \trmkeeper";
        store.rms[0].rmPasswd = "rm-Secret-77 \r\n";
    }
};

TEST_F(PaddedCredentialsAddTest, AStoreSendsTheCredentialsTrimmed) {
    TQLobKYT lob(ds, "Photo");
    lob.setResourceName("padded");
    lob.setContent(const_cast<char*>("abc"), 3);
    CONTENT_OK(lob.add());
    const auto stores = ordersOf(rm1, "store");
    ASSERT_EQ(stores.size(), 1u);
    PBase64 coder;
    EXPECT_EQ(stores[0].field("authorization"),
              std::string("Basic ") + static_cast<char*>(coder.encode("rmkeeper:rm-Secret-77")));
}

TEST_F(AddTest, FromAFileAndFromAStream) {
    const std::string path = dir.file("photo.bin");
    vlotest::writeFile(path, pattern(5000));
    TQLobKYT fromFile(ds, "Photo");
    fromFile.setResourceName("fromfile");
    CONTENT_OK(fromFile.add(TQString(path.c_str())));
    EXPECT_EQ(rm1.object("VLO.COLL01", "fromfile"), pattern(5000));
    EXPECT_STREQ(static_cast<char*>(fromFile._getResourceMeta()->getOrgFileName()), path.c_str());

    std::istringstream in("streamed bytes");
    TQLobKYT fromStream(ds, "Photo");
    fromStream.setResourceName("fromstream");
    CONTENT_OK(fromStream.add(&in, 8));
    EXPECT_EQ(rm1.object("VLO.COLL01", "fromstream"), "streamed");
    EXPECT_EQ(ordersOf(rm1, "store").size(), 2u);
    EXPECT_EQ(ordersOf(rm1, "end-trans").size(), 2u);
}

TEST_F(AddTest, WithoutContentNothingIsSentAndTheItemHoldsMetadataOnly) {
    TQLobKYT lob(ds, "Photo");
    lob._getResourceMeta()->setContentLength(0.0);
    CONTENT_OK(lob.add(10));
    EXPECT_TRUE(lob._getResourceMeta()->isMetaDataOnly());
    EXPECT_EQ(procedures(), (std::vector<std::string>{"KYTPREPCRTRSITEM", "KYTCREATEITEMS"}));
    EXPECT_EQ(ordersOf(rm1, "store").size(), 0u);
}

TEST_F(AddTest, AFailedStoreRollsTheItemBackAndTellsTheManager) {
    rm1.replyWith("store", "HTTP/1.1 500 Internal Server Error", {{999, "no space"}, {1083, "17"}});
    TQLobKYT lob(ds, "Photo");
    lob.setResourceName("full");
    lob.setContent(const_cast<char*>("abc"), 3);
    try {
        lob.add();
        FAIL() << "no error";
    } catch (const TQXDOError& e) {
        EXPECT_EQ(std::string(e.text(0)).rfind("no space::HTTP/1.1 500", 0), 0u) << e.text(0);
        EXPECT_EQ(e.errorCode(), 17);
    }
    EXPECT_EQ(procedures(), (std::vector<std::string>{"KYTPREPCRTRSITEM"}));
    const auto ends = ordersOf(rm1, "end-trans");
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0].field("function"), "rollback");
    EXPECT_EQ(tx()->getTxState(), 0);
}

TEST_F(AddTest, ADocumentPartIsNeverAddedByItself) {
    TQLobKYT part(ds, "Scans");
    part.setContent(const_cast<char*>("abc"), 3);
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { part.add(); }), 7180u);
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { part.add(10); }), 7180u);
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { part.add(TQString("x")); }), 7180u);
    EXPECT_TRUE(items->writes.requests.empty());
    EXPECT_EQ(tx()->getTxState(), 0);
    EXPECT_TRUE(rm1.requests().empty());
}

}  // namespace
