#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "TQException.h"
#include "VtableSlot.h"
#include "tqAnnotationExt.h"
#include "tqDatastoreExt.h"
#include "tqMediaStreamInfo.h"
#include "tqSearchEngineInfo.h"
#include "tqStorageManageInfo.h"

namespace {

// The extension classes are only ever made as subclasses.
struct Annotation : tqAnnotationExt {
    Annotation() = default;
    Annotation(const Annotation& other) : tqAnnotationExt(other) {}
};
struct SearchInfo : tqSearchEngineInfo {
    SearchInfo() = default;
    SearchInfo(const SearchInfo& other) : tqSearchEngineInfo(other) {}
};
struct MediaInfo : tqMediaStreamInfo {
    MediaInfo() = default;
    MediaInfo(const MediaInfo& other) : tqMediaStreamInfo(other) {}
};
struct StorageInfo : tqStorageManageInfo {};
struct BareExt : tqDatastoreExt {};

}  // namespace

TEST(tqDatastoreExt, OperationsNotOverriddenRaise341) {
    BareExt ext;
    tqDatastoreExt& x = ext;
    struct Case {
        std::function<void()> call;
        const char* appended;
        const char* function;
    };
#define OP(name, expr) {[&] { expr; }, "tqDatastoreExt::" name, "tqDatastoreExt::" name}
    const Case cases[] = {
        OP("addToFolder", x.addToFolder(nullptr, nullptr)),
        OP("removeFromFolder", x.removeFromFolder(nullptr, nullptr)),
        OP("addChild", x.addChild(nullptr, nullptr)),
        OP("removeChild", x.removeChild(nullptr, nullptr)),
        OP("addLink", x.addLink(nullptr)),
        OP("removeLink", x.removeLink(nullptr)),
        OP("removeLinks", x.removeLinks(nullptr)),
        OP("isCheckedOut", x.isCheckedOut(nullptr)),
        OP("checkedOutUserid", x.checkedOutUserid(nullptr)),
        OP("unlockCheckedOut", x.unlockCheckedOut(nullptr)),
        OP("checkOut", x.checkOut(nullptr)),
        OP("checkIn", x.checkIn(nullptr)),
        {[&] { x.getCommonPrivilege(static_cast<tqDataObject*>(nullptr)); },
         "tqDatastoreExt::getCommonPrivilege(tqDataObject)", "tqDatastoreExt::getCommonPrivilege"},
        OP("getCommonPrivilege", x.getCommonPrivilege()),
        {[&] { x.getCommonItemPrivilege(nullptr); }, "tqDatastoreExt::getCommonItemPrivilege(tqDataObject)",
         "tqDatastoreExt::getCommonItemPrivilege"},
        OP("retrieveFormOverlay", x.retrieveFormOverlay("f")),
        {[&] { x.moveObject(nullptr, static_cast<tqDataObject*>(nullptr), 0L); },
         "tqDatastoreExt::moveObject(tqDataObject,tqDataObject,long)", "tqDatastoreExt::moveObject"},
        OP("moveObject", x.moveObject(nullptr, "elsewhere")),
        OP("changePassword", x.changePassword("u", "old", "new")),
        OP("addPart", x.addPart(nullptr, nullptr)),
        OP("removePart", x.removePart(nullptr, nullptr)),
    };
#undef OP
    for (const Case& c : cases) {
        try {
            c.call();
            ADD_FAILURE() << c.appended;
        } catch (const TQUsageError& e) {
            EXPECT_EQ(e.errorId(), 341u);
            std::string want = std::string("PAV0341A: Function not available :") + c.appended;
            std::string text = e.text(0);
            EXPECT_EQ(text.substr(0, want.size()), want);
            EXPECT_EQ(text.find_first_not_of(' ', want.size()), std::string::npos) << text;
            ASSERT_EQ(e.locationCount(), 1u);
            EXPECT_STREQ(e.locationAtIndex(0)->functionName(), c.function);
            EXPECT_STREQ(e.locationAtIndex(0)->fileName(), "common/tqDatastoreExt");
        }
    }
}

TEST(tqDatastoreExt, SupportsNothingAndKeepsItsDatastore) {
    BareExt ext;
    for (const char* name : {"addToFolder", "addLink", "removePart", "", "nonsense"})
        EXPECT_EQ(ext.isSupported(name), 0) << name;
    long count = 77;
    EXPECT_EQ(ext.listFunctions(count), nullptr);
    EXPECT_EQ(count, 77);
    EXPECT_EQ(ext.getDatastore(), nullptr);
    auto* ds = reinterpret_cast<tqDatastore*>(&count);  // only the pointer is kept
    ext.setDatastore(ds);
    EXPECT_EQ(ext.getDatastore(), ds);
    ext.setName("DATASTORE_EXTENSION");
    EXPECT_STREQ(ext.getName(), "DATASTORE_EXTENSION");
}

TEST(tqDatastoreExt, OperationsKeepTheirSlots) {
    using X = tqDatastoreExt;
    EXPECT_EQ(vtableSlot(&X::setName), 1);
    EXPECT_EQ(vtableSlot(&X::getName), 2);
    EXPECT_EQ(vtableSlot(&X::getDatastore), 3);
    EXPECT_EQ(vtableSlot(&X::isSupported), 5);
    EXPECT_EQ(vtableSlot(&X::addToFolder), 7);
    EXPECT_EQ(vtableSlot(&X::addLink), 11);
    EXPECT_EQ(vtableSlot(static_cast<TQCommonPrivilege* (X::*)(tqDataObject*)>(&X::getCommonPrivilege)), 19);
    EXPECT_EQ(vtableSlot(static_cast<TQCommonPrivilege* (X::*)()>(&X::getCommonPrivilege)), 20);
    EXPECT_EQ(vtableSlot(static_cast<void (X::*)(tqDataObject*, tqDataObject*, long)>(&X::moveObject)), 23);
    EXPECT_EQ(vtableSlot(static_cast<void (X::*)(tqDataObject*, const char*)>(&X::moveObject)), 24);
    EXPECT_EQ(vtableSlot(&X::removePart), 27);
}

TEST(tqExtension, ValueExtensionsStartEmptyAndCopyEveryField) {
    Annotation a;
    EXPECT_EQ(a.getPageNumber(), 1);
    EXPECT_EQ(a.getX(), 1);
    EXPECT_EQ(a.getY(), 1);
    EXPECT_STREQ(a.getName(), "");
    a.setName("note");
    a.setPageNumber(-4);
    a.setX(65535);
    a.setY(7);
    Annotation ac(a);
    EXPECT_STREQ(ac.getName(), "note");
    EXPECT_EQ(ac.getPageNumber(), -4);
    EXPECT_EQ(ac.getX(), 65535);
    EXPECT_EQ(ac.getY(), 7);

    SearchInfo s;
    EXPECT_STREQ(s.getSearchEngine(), "");
    EXPECT_STREQ(s.getSearchIndex(), "");
    EXPECT_STREQ(s.getSearchInfo(), "");
    s.setName("se");
    s.setSearchEngine("engine");
    s.setSearchIndex("index");
    s.setSearchInfo("info");
    SearchInfo sc(s);
    sc.setSearchEngine("other");
    sc.setName("copy");
    EXPECT_STREQ(sc.getSearchIndex(), "index");
    EXPECT_STREQ(sc.getSearchInfo(), "info");
    EXPECT_STREQ(s.getSearchEngine(), "engine");
    EXPECT_STREQ(s.getName(), "se");

    MediaInfo m;
    m.setName("media");
    EXPECT_STREQ(MediaInfo(m).getName(), "media");
    StorageInfo st;
    EXPECT_STREQ(st.getName(), "");
    tqExtension* asBase = new Annotation(a);
    EXPECT_STREQ(asBase->getName(), "note");
    delete asBase;
}
