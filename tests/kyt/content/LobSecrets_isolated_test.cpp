// No log line and no exception text of a content object's transfers holds
// a resource manager's password or the Base64 credentials built from it,
// whatever the log level.
#include <gtest/gtest.h>

#include <string>

#include "CapturingLog.h"
#include "ContentFixture.h"
#include "PBase64.h"
#include "TQLogAccessor.h"

namespace {

// The log accessor is given a pointer to it, so it must outlive the fixture of the test.
vlotest::CapturingFactory factory;

class LobSecretsTest : public contenttest::ContentTest {
protected:
    void SetUp() override {
        // Set before the base class connects, so that the lines of the connect are captured too.
        TQLogAccessor::setLogManagerFactory(&factory);
        ContentTest::SetUp();
    }
    void configure() override { store.rms[1].platform = 3; }
};

TEST_F(LobSecretsTest, NeitherThePasswordNorItsBase64IsWritten) {
    PBase64 coder;
    // User and password joined by a colon form the text that Basic authorization encodes, so the
    // search looks for exactly what is sent.
    const std::string encoded = static_cast<char*>(coder.encode("rmkeeper:rm-Secret-77"));
    std::vector<std::string> texts;
    {
        // The block ends the objects before the lines are searched, so what their destructors log
        // is covered as well.
        auto lob = stored(1, 2, "secret");
        lob->setContent(const_cast<char*>("abc"), 3);
        tx()->startImplicitTx();
        CONTENT_OK(lob->storeResource());
        tx()->commitImplicitTx();
        // The second store fails on purpose, to get an exception text that can be searched.
        rm1.replyWith("store", "HTTP/1.1 500 Internal Server Error", {{999, "refused"}, {1083, "9"}});
        tx()->startImplicitTx();
        try {
            lob->storeResource();
        } catch (const TQExceptionBase& e) {
            texts.emplace_back(e.text(0));
        }
        tx()->rollbackImplicitTx();
        rm2.putObject("OWN.COLL05", "main", "mainframe");
        auto owner = stored(2, 5, "main");
        owner->_getResourceMeta()->setContentLength(9);
        CONTENT_OK(owner->retrieveResource());
    }
    // With no text the last loop would pass without having checked anything.
    ASSERT_FALSE(texts.empty());
    // The requests did carry them.
    EXPECT_EQ(ordersOf(rm2, "retrieve").at(0).field("authorization"), "Basic " + encoded);
    // For the same reason the log must hold the headers of an order; at a quieter level the search
    // would find nothing in any case.
    bool sawHeader = false;
    for (const auto& line : factory.log.lines) sawHeader = sawHeader || line.find("order: store") != std::string::npos;
    EXPECT_TRUE(sawHeader);   // the debug log holds the request headers
    for (const auto& line : factory.log.lines) {
        EXPECT_EQ(line.find("rm-Secret-77"), std::string::npos) << line;
        EXPECT_EQ(line.find(encoded), std::string::npos) << line;
    }
    for (const auto& text : texts) {
        EXPECT_EQ(text.find("rm-Secret-77"), std::string::npos) << text;
        EXPECT_EQ(text.find(encoded), std::string::npos) << text;
    }
}

}  // namespace
