// The connector factory plug-ins, opened through PDSFactory by name as
// the connectors open them: the class names each accepts, and null for
// every other name. The datastores read the configuration tree when made.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "PDSFactory.h"
#include "TQLobKYT.h"
#include "TempConfigTree.h"
#include "tqDatastore.h"
#include "tqResource.h"

namespace {

using Create = void* (*)(const char*);
using CreateWithConfig = void* (*)(const char*, const char*);

class FactoryTest : public ::testing::Test {
protected:
    vlotest::TempConfigTree tree;
    void SetUp() override {
        vlotest::makeDirectories(tree.base().file("cfg"));
        tree.writeEnvironmentFile("LUCFGDIR=" + tree.base().file("cfg") + "\n");
        tree.exportRoot();
    }
    static Create create(PDSFactory& f) { return reinterpret_cast<Create>(f.createObject); }
    static CreateWithConfig withConfig(PDSFactory& f) {
        return reinterpret_cast<CreateWithConfig>(f.createObjectWithConfig);
    }
};

TEST_F(FactoryTest, FederatedPluginMakesFederatedDatastoresOnly) {
    PDSFactory fed("vlofedfac8171d");
    std::unique_ptr<tqDatastore> one(static_cast<tqDatastore*>(create(fed)("TQDatastoreFed")));
    std::unique_ptr<tqDatastore> two(static_cast<tqDatastore*>(create(fed)("TQDatastoreFed")));
    ASSERT_NE(one, nullptr);
    EXPECT_NE(one.get(), two.get());
    EXPECT_STREQ(one->datastoreType(), "Fed");
    EXPECT_EQ(one->isConnected(), 0);
    std::unique_ptr<tqDatastore> configured(
        static_cast<tqDatastore*>(withConfig(fed)("TQDatastoreFed", "FEDSERVERSFILE=(x)")));
    EXPECT_NE(configured, nullptr);
    for (const char* other : {"TQDatastoreKYT", "tqdatastorefed", " TQDatastoreFed", "TQDatastoreFed ", ""}) {
        EXPECT_EQ(create(fed)(other), nullptr) << other;
        EXPECT_EQ(withConfig(fed)(other, ""), nullptr) << other;
    }
    EXPECT_EQ(create(fed)(nullptr), nullptr);
    EXPECT_EQ(withConfig(fed)(nullptr, nullptr), nullptr);
}

TEST_F(FactoryTest, RelationalPluginMakesMemberDatastoresOnly) {
    PDSFactory tabra("vlotabrafac8171d");
    std::unique_ptr<tqDatastore> one(static_cast<tqDatastore*>(create(tabra)("TQDatastoreTABRA")));
    std::unique_ptr<tqDatastore> two(static_cast<tqDatastore*>(create(tabra)("TQDatastoreTABRA")));
    ASSERT_NE(one, nullptr);
    EXPECT_NE(one.get(), two.get());
    EXPECT_STREQ(one->datastoreType(), "TABRA");
    EXPECT_EQ(one->isConnected(), 0);
    std::unique_ptr<tqDatastore> configured(static_cast<tqDatastore*>(withConfig(tabra)("TQDatastoreTABRA", "")));
    EXPECT_NE(configured, nullptr);
    for (const char* other : {"TQDatastoreTabra", "TQDatastoreKYT", "TQDatastoreTABRA ", ""}) {
        EXPECT_EQ(create(tabra)(other), nullptr) << other;
        EXPECT_EQ(withConfig(tabra)(other, ""), nullptr) << other;
    }
    EXPECT_EQ(create(tabra)(nullptr), nullptr);
    EXPECT_EQ(withConfig(tabra)(nullptr, nullptr), nullptr);
}

TEST_F(FactoryTest, MainPluginMakesDatastoresAndContentObjects) {
    PDSFactory kyt("vlokytfac8171d");
    std::unique_ptr<tqDatastore> one(static_cast<tqDatastore*>(create(kyt)("TQDatastoreKYT")));
    std::unique_ptr<tqDatastore> two(static_cast<tqDatastore*>(create(kyt)("TQDatastoreKYT")));
    ASSERT_NE(one, nullptr);
    EXPECT_NE(one.get(), two.get());
    EXPECT_STREQ(one->datastoreType(), "KYT");
    std::unique_ptr<tqDatastore> configured(static_cast<tqDatastore*>(
        withConfig(kyt)("TQDatastoreKYT", "KYTSERVERSFILE=(f);KYTENVFILE=(e)")));
    EXPECT_NE(configured, nullptr);
    // A content object is made without configuration only.
    std::unique_ptr<tqResource> lob(static_cast<tqResource*>(create(kyt)("TQLobKYT")));
    ASSERT_NE(lob, nullptr);
    EXPECT_EQ(lob->protocol(), 13);
    EXPECT_EQ(withConfig(kyt)("TQLobKYT", ""), nullptr);
    // Every content class is made by its own name, as createDDO asks for
    // the class an item type's content classification names.
    for (const char* name : {"TQTextKYT", "TQImageKYT", "TQStreamKYT", "TQVideoStreamKYT"}) {
        std::unique_ptr<TQLobKYT> made(static_cast<TQLobKYT*>(create(kyt)(name)));
        ASSERT_NE(made, nullptr) << name;
        EXPECT_STREQ(static_cast<const char*>(made->tqXDO::getClassName()), name);
        EXPECT_EQ(made->getDatastore(), nullptr) << name;
        EXPECT_EQ(withConfig(kyt)(name, ""), nullptr) << name;
    }
    for (const char* other : {"TQDatastoreFed", "tqdatastorekyt", "TQLobKYT ", "tqtextkyt", " TQDatastoreKYT", ""})
        EXPECT_EQ(create(kyt)(other), nullptr) << other;
    EXPECT_EQ(create(kyt)(nullptr), nullptr);
    EXPECT_EQ(withConfig(kyt)(nullptr, ""), nullptr);
}

TEST_F(FactoryTest, MainPluginMakesEveryContentClassUnderItsOwnName) {
    PDSFactory kyt("vlokytfac8171d");
    for (const char* name : {"TQTextKYT", "TQImageKYT", "TQStreamKYT", "TQVideoStreamKYT"}) {
        std::unique_ptr<tqResource> made(static_cast<tqResource*>(create(kyt)(name)));
        ASSERT_NE(made, nullptr) << name;
        EXPECT_EQ(made->protocol(), 13) << name;
        EXPECT_EQ(made->getDatastore(), nullptr) << name;
        EXPECT_EQ(std::string(static_cast<const char*>(made->getClassName())), name);
        EXPECT_EQ(withConfig(kyt)(name, ""), nullptr) << name;
    }
    for (const char* other : {"tqtextkyt", "TQVideoStream", "TQImageKYT "})
        EXPECT_EQ(create(kyt)(other), nullptr) << other;
}

}  // namespace
