// A content URL for a resource manager of platform 3 carries that manager's
// Basic credentials, and a remote ingest carries the remote password: both
// reach the resource manager, neither reaches a log line.
#include <gtest/gtest.h>

#include <string>

#include "CapturingLog.h"
#include "ContentFixture.h"
#include "ItemDouble.h"
#include "PBase64.h"
#include "TQLogAccessor.h"

namespace {

vlotest::CapturingFactory factory;

class URLSecretsTest : public contenttest::ContentTest {
protected:
    std::shared_ptr<lsdouble::ItemStore> items = std::make_shared<lsdouble::ItemStore>();

    void SetUp() override {
        TQLogAccessor::setLogManagerFactory(&factory);
        ContentTest::SetUp();
    }
    void configure() override {
        store.rms[1].platform = 3;
        store.itemTypes.push_back({1200, "Photo", 1});
        store.views.push_back({1200, 1200, "Photo", 1});
        store.compTypes.push_back({1200, 1200, "Photo"});
        lsdouble::addItemProcedures(items);
        items->writes.rmCode = 1;
        items->writes.collCode = 2;
    }
};

TEST_F(URLSecretsTest, CredentialsTravelButAreNeverLogged) {
    PBase64 coder;
    const std::string encoded = static_cast<char*>(coder.encode("rmkeeper:rm-Secret-77"));
    std::string url;
    {
        auto lob = stored(2, 5, "mainframe");
        lob->_getResourceMeta()->setContentLength(5);
        TQString text;
        CONTENT_OK(text = lob->getContentURL(-1, -1, -1));
        url = static_cast<char*>(text);

        TQLobKYT remote(ds, "Photo");
        remote.setResourceName("remote");
        remote.setInputContentlength(5.0);
        CONTENT_OK(remote.addFrom("files.example", "ingest", "pw-remote-9", "ftp", 0, "r.bin"));
    }
    const std::string suffix = "\r\nAuthorization: Basic " + encoded + "\r\n\r\n";
    ASSERT_GE(url.size(), suffix.size());
    EXPECT_EQ(url.substr(url.size() - suffix.size()), suffix);
    EXPECT_EQ(ordersOf(rm1, "store-from").at(0).field("password"), "pw-remote-9");
    bool sawURL = false;
    for (const auto& line : factory.log.lines) {
        sawURL = sawURL || line.find("order=retrieve") != std::string::npos;
        EXPECT_EQ(line.find("rm-Secret-77"), std::string::npos) << line;
        EXPECT_EQ(line.find(encoded), std::string::npos) << line;
        EXPECT_EQ(line.find("pw-remote-9"), std::string::npos) << line;
    }
    EXPECT_TRUE(sawURL);   // the debug log does show the URL, masked
}

}  // namespace
