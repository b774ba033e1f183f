// Telling roots from children, documents from plain items and folders from
// other items, from the definitions and from the DDO's own shape.
#include <gtest/gtest.h>

#include <memory>

#include "../defs/ConnectedDefsFixture.h"
#include "../session/DatastoreAccess.h"
#include "ErrorOf.h"
#include "TQAny.h"
#include "TQDDO.h"
#include "TQFolder.h"
#include "TQPidKYT.h"

namespace {

using Access = TQDatastoreKYTTestAccess;

class ClassificationTest : public defstest::ConnectedDefsTest {
protected:
    // A DDO of the object type with the semantic type given (0: none) and,
    // when asked, an "ATTR" collection item of that name.
    std::unique_ptr<TQDDO> ddoOf(const char* objectType, long semantic, const char* attrItem = nullptr) {
        TQPidKYT pid;
        pid.setObjectType(objectType);
        auto ddo = std::make_unique<TQDDO>(&ds(), pid);
        if (semantic != 0) ddo->addProperty("semantic-type", TQAny(semantic));
        if (attrItem != nullptr) {
            unsigned short id = ddo->addData("ATTR", attrItem);
            ddo->setData(id, TQAny(static_cast<tqCollection*>(new TQFolder())));
        }
        return ddo;
    }
};

TEST_F(ClassificationTest, RootFolderIsSetUpAndLeftAlone) {
    for (long on : {0L, 1L}) {
        caching(on);
        auto folder = ddoOf("Policy", 2, "TQFolder");
        EXPECT_EQ(Access::isRoot(ds(), folder.get()), 1);
        EXPECT_EQ(ds().isSetupLikeKYTFolder(folder.get()), 1);
        EXPECT_EQ(ds().isSetupLikeKYTDocumentModelFolder(folder.get()), 1);
        unsigned short count = folder->dataCount();
        ds().setupAsKYTFolder(folder.get());
        ds().reSetupAsKYTFolder(folder.get());
        EXPECT_EQ(folder->dataCount(), count);
    }
}

TEST_F(ClassificationTest, FolderWithoutItsCollectionGetsOneOnce) {
    auto folder = ddoOf("Policy", 2);
    EXPECT_EQ(ds().isSetupLikeKYTFolder(folder.get()), 0);
    ds().reSetupAsKYTFolder(folder.get());
    unsigned short id = folder->dataId("ATTR", "TQFolder");
    ASSERT_GE(id, 1);
    EXPECT_EQ(static_cast<unsigned short>(folder->getDataPropertyByName(id, "type")), 1072);
    auto* made = dynamic_cast<TQFolder*>(static_cast<tqCollection*>(folder->getData(id)));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->cardinality(), 0u);
    unsigned short count = folder->dataCount();
    ds().reSetupAsKYTFolder(folder.get());
    EXPECT_EQ(folder->dataCount(), count);
    EXPECT_EQ(ds().isSetupLikeKYTFolder(folder.get()), 1);
}

TEST_F(ClassificationTest, ChildFolderIsNotARootFolder) {
    auto child = ddoOf("WitnessShort", 2, "TQFolder");
    EXPECT_EQ(Access::isRoot(ds(), child.get()), 0);
    EXPECT_EQ(ds().isSetupLikeKYTFolder(child.get()), 0);
    EXPECT_EQ(ds().isSetupLikeKYTDocumentModelFolder(child.get()), 1);
    unsigned short count = child->dataCount();
    ds().reSetupAsKYTFolder(child.get());
    EXPECT_EQ(child->dataCount(), count);
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { ds().setupAsKYTFolder(child.get()); }), 378u);
}

TEST_F(ClassificationTest, DocumentsByDefinitionAndShape) {
    auto document = ddoOf("Claim", 1, "TQParts");
    EXPECT_EQ(ds().isDocument(document.get()), 1);
    EXPECT_EQ(Access::isDefinedAsDocumentModel(ds(), document.get()), 1);
    EXPECT_EQ(Access::isDefinedAsDocument(ds(), document.get()), 1);
    EXPECT_EQ(Access::isSetupLikeDocument(ds(), document.get()), 1);

    auto asFolder = ddoOf("Claim", 2);
    EXPECT_EQ(Access::isDefinedAsDocument(ds(), asFolder.get()), 0);
    EXPECT_EQ(Access::isDefinedAsDocumentModel(ds(), asFolder.get()), 1);

    auto plain = ddoOf("Policy", 4);
    EXPECT_EQ(ds().isDocument(plain.get()), 0);
    EXPECT_EQ(Access::isDefinedAsDocumentModel(ds(), plain.get()), 0);

    // A child: no classification look-up, and none would answer.
    auto child = ddoOf("WitnessShort", 1);
    EXPECT_EQ(Access::isDefinedAsDocument(ds(), child.get()), 0);
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { Access::isDefinedAsDocumentModel(ds(), child.get()); }), 400u);
}

// With caching on, a name looked up once is answered from where the thread
// keeps its view: the answers stay those of the definitions, asked again
// and after the cache let its definitions go. The view kept for the root
// test carries no classification of its own: the document test must not
// read one from it.
TEST_F(ClassificationTest, RootAndDocumentAnsweredAlikeOnceLookedUp) {
    struct Case { const char* type; int document; int root; };
    const Case cases[] = {
        {"Claim", 1, 1}, {"Policy", 0, 1}, {"Scan", 0, 1}, {"WitnessShort", 0, 0},
    };
    caching(1);
    for (int round = 0; round < 2; ++round) {
        for (const Case& c : cases)
            for (int ask = 0; ask < 2; ++ask) {
                auto ddo = ddoOf(c.type, 1);
                EXPECT_EQ(Access::isRoot(ds(), ddo.get()), c.root) << c.type << " round " << round;
                EXPECT_EQ(ds().isDocument(ddo.get()), c.document) << c.type << " round " << round;
            }
        def().clearCache();
    }
}

TEST_F(ClassificationTest, MissingPidViewOrProperty) {
    TQDDO noPid(&ds(), "Claim");
    // A DDO always holds a pid; one of the core class is not the connector's.
    EXPECT_EQ(ds().isDocument(&noPid), 0);
    EXPECT_EQ(vlotest::errorOf<TQException>([&] { Access::isRoot(ds(), &noPid); }), 3974u);

    auto unknown = ddoOf("Nothing", 2);
    EXPECT_EQ(ds().isDocument(unknown.get()), 0);
    try {
        Access::isRoot(ds(), unknown.get());
        FAIL() << "no exception";
    } catch (const TQUsageError& e) {
        EXPECT_EQ(e.errorId(), 400u);
        EXPECT_NE(std::string(e.text(0)).find("Nothing"), std::string::npos);
    }

    auto bare = ddoOf("Policy", 0);
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { ds().isSetupLikeKYTFolder(bare.get()); }), 377u);
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { ds().isSetupLikeKYTDocumentModelFolder(bare.get()); }), 377u);
    EXPECT_EQ(ds().isDocument(bare.get()), 0);
    EXPECT_EQ(Access::isRoot(ds(), bare.get()), 1);
    bare->addProperty("item-type", TQAny(static_cast<unsigned short>(2)));
    EXPECT_EQ(Access::itemTypeProperty(ds(), bare.get()), 2);
    bare->addProperty("semantic-type", TQAny(TQString("2")));
    EXPECT_EQ(vlotest::errorOf<TQException>([&] { Access::semanticType(ds(), bare.get()); }), 418u);
}

// A failing look-up is not "no such item type": the document must not be
// routed as a plain item.
TEST_F(ClassificationTest, DocumentTestPassesOnAFailingLookUp) {
    caching(0);
    auto document = ddoOf("Claim", 1);
    store.failOnce("getItemType");
    EXPECT_NE(vlotest::errorOf<TQException>([&] { ds().isDocument(document.get()); }), 0u);
}

TEST_F(ClassificationTest, DisconnectedDatastoreRefuses) {
    auto document = ddoOf("Claim", 1);
    EXPECT_EQ(ds().isDocument(document.get()), 1);
    ds().disconnect();
    EXPECT_EQ(vlotest::errorOf<TQDatastoreError>([&] { ds().isDocument(document.get()); }), 310u);
    EXPECT_EQ(vlotest::errorOf<TQDatastoreError>([&] { ds().setupAsKYTFolder(document.get()); }), 310u);
    EXPECT_EQ(vlotest::errorOf<TQDatastoreAccessError>([&] { Access::isDefinedAsDocumentModel(ds(), document.get()); }),
              391u);
}

}  // namespace
