// The object token and the resource-manager token that a prepare call of a
// resource item receives never reach a log line, whatever the level. Its
// own executable: it installs a capturing log factory for the whole process.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../defs/ConnectedDefsFixture.h"
#include "CapturingLog.h"
#include "ItemDouble.h"
#include "PCreateUpdateItemKYT.h"
#include "PTxManagerKYT.h"
#include "TQLobKYT.h"
#include "TQLogAccessor.h"
#include "TQPidKYT.h"

namespace {

vlotest::CapturingFactory factory;

class CreateUpdateItemSecretsTest : public defstest::ConnectedDefsTest {
protected:
    std::shared_ptr<lsdouble::ItemStore> items = std::make_shared<lsdouble::ItemStore>();

    void SetUp() override {
        TQLogAccessor::setLogManagerFactory(&factory);
        kyttest::ConnectTest::SetUp();
        store.install();
        fillModel();
        for (const defstore::Attr& a : defstore::resourceSystemAttrs()) store.attrs.push_back(a);
        store.itemTypes.push_back({1200, "Photo", 1});
        store.views.push_back({1200, 1200, "Photo", 1});
        store.compTypes.push_back({1200, 1200, "Photo"});
        dsHolder = std::make_unique<defstest::DefsDatastore>();
        dsRef = dsHolder.get();
        dsRef->connect("VLOLIB", "bob", "bobpw", "");
        lsdouble::addItemProcedures(items);
        items->writes.txToken = "rm-secret-token-77; comment";
    }
};

TEST_F(CreateUpdateItemSecretsTest, TheTokensOfAPrepareCallAreNeverLogged) {
    TQLobKYT photo(dsRef, "Photo");
    {
        PCreateUpdateItemKYT worker(dsRef, dsRef->getTxManagerKYT());
        factory.log.lines.clear();
        worker.prepCreateItem(&photo, 0);
        worker.createItem(&photo, 0, false);
    }
    ASSERT_EQ(items->writes.requests.size(), 2u);
    const std::string objectToken = "objtoken-" + std::string(static_cast<const char*>(
                                                      const_cast<TQPidKYT*>(photo.getPidObject())->getItemId()));
    EXPECT_FALSE(factory.log.lines.empty());
    // The reply's token group is still traced, only masked.
    bool maskedTokenLine = false;
    for (const std::string& line : factory.log.lines)
        maskedTokenLine = maskedTokenLine || line.find("szObjToken : ********") != std::string::npos;
    EXPECT_TRUE(maskedTokenLine);
    for (const std::string& line : factory.log.lines) {
        EXPECT_EQ(line.find("rm-secret-token"), std::string::npos) << line;
        EXPECT_EQ(line.find(objectToken), std::string::npos) << line;
    }
}

}  // namespace
