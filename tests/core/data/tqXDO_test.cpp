#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "PThrow.h"
#include "TQAny.h"
#include "TQException.h"
#include "TQNVPair.h"
#include "VectorCollection.h"
#include "VtableSlot.h"
#include "tqBlob.h"
#include "tqClob.h"
#include "tqContentDef.h"
#include "tqDBClob.h"
#include "tqDatastore.h"
#include "tqResultSetCursorScrollable.h"
#include "tqUserExit.h"

namespace {

// Content objects that supply only the operations every connector must.
#define VLO_MINIMAL_CONTENT(Class, Base)                                                              \
    struct Class : Base {                                                                             \
        Class() = default;                                                                            \
        Class(Class& other) : Base(other) {}                                                          \
        using Base::operator=;                                                                        \
        using Base::setNull;                                                                          \
        void setNull() override {}                                                                    \
        int isNull() const override { return 1; }                                                     \
        const TQPid* getPidObject() override { return nullptr; }                                      \
        void setPidObject(const TQPid*) override {}                                                   \
        tqDataObjectBase& getContentToClientFile(const char*, int) const override {                   \
            return const_cast<Class&>(*this);                                                         \
        }                                                                                             \
        tqDataObjectBase& setContentFromClientFile(const char*) override { return *this; }             \
        tqDataObjectBase& copyData(const tqXDO&) override { return *this; }                           \
        int isContentChanged() const override { return 0; }                                          \
        int isSet() const override { return 0; }                                                     \
        tqXDO* cloneSkeleton() override { return new Class(); }                                       \
        TQString getContent() override { return TQString(); }                                         \
        tqDataObjectBase& setContent(const TQString&) override { return *this; }                      \
        TQString getObjectType() const override { return TQString(#Class); }                          \
    }

VLO_MINIMAL_CONTENT(Blob, tqBlob);
VLO_MINIMAL_CONTENT(Clob, tqClob);
VLO_MINIMAL_CONTENT(DBClob, tqDBClob);

struct Failure {
    unsigned long id = 0;
    std::string text;
    std::string function;
};

Failure failure(const std::function<void()>& call) {
    Failure f;
    try {
        call();
    } catch (TQUsageError& e) {
        f.id = e.errorId();
        f.text = e.text(0);
        f.function = e.locationAtIndex(0)->functionName();
    }
    return f;
}

struct Datastore : tqDatastore {
    Datastore() : tqDatastore("T", "D") {}
};

}  // namespace

TEST(tqXDO, AFreshContentObjectAnswersTheDefaults) {
    DBClob x;
    EXPECT_EQ(x.getPid(), nullptr);
    EXPECT_EQ(x.getDatastore(), nullptr);
    EXPECT_EQ(x.getRank(), -1);
    EXPECT_EQ(x.length(), 0);
    EXPECT_EQ(x.getAffiliatedType(), 0u);
    EXPECT_STREQ(x.getMimeType(), "");
    EXPECT_STREQ(x.getContentType(), "");
    EXPECT_STREQ(x.getOpenHandler(), "");
    EXPECT_EQ(x.isOpenSynchronous(), 1);
    EXPECT_EQ(x.protocol(), 12);
    x.setInstanceOpenHandler("viewer", 0);
    x.setClassOpenHandler("viewer", 0);
    EXPECT_STREQ(x.getOpenHandler(), "");
    EXPECT_EQ(x.isOpenSynchronous(), 1);
    x.deletingValue();
}

TEST(tqXDO, CopiesKeepTheRankOnly) {
    Datastore ds;
    Blob x;
    x.setRank(5);
    x.setDatastore(&ds);
    x.setClassName("Invoice");
    EXPECT_STREQ(x.getClassName(), "Invoice");
    EXPECT_EQ(x.datastore(), &ds);
    Blob copy(x);
    EXPECT_EQ(copy.getRank(), 5);
    EXPECT_EQ(copy.getPid(), nullptr);
    EXPECT_EQ(copy.getDatastore(), nullptr);
    EXPECT_STREQ(copy.getClassName(), "Blob");
    x.setClassName("");
    EXPECT_STREQ(x.getClassName(), "Blob");
}

TEST(tqXDO, OperationsAConnectorMustSupplyRaise341) {
    Blob x;
    TQAny value;
    void* raw = nullptr;
    const char* text = nullptr;
    long length = 0;
    struct Case {
        std::function<void()> call;
        const char* text;
        const char* function;
    };
    const Case cases[] = {
        {[&] { x.setValue(nullptr); }, "setValue PAV0341A: Function not available : ", "tqXDOBase::setValue"},
        {[&] { x.getValue(raw); }, "getValue PAV0341A: Function not available : ", "tqXDOBase::getValue"},
        {[&] { x.getValueString(text, length); }, "getValueString PAV0341A: Function not available : ",
         "tqXDOBase::getValueString"},
        {[&] { x.open(); }, "open PAV0341A: Function not available : ", "tqXDOBase::open"},
        {[&] { x.open("f"); }, "open(fn) PAV0341A: Function not available : ", "tqXDOBase::open"},
        {[&] { (void)(x == x); }, "operator== PAV0341A: Function not available : ", "tqXDOBase::operator`=='"},
        {[&] { static_cast<tqXDO&>(x) = static_cast<const tqDataObjectBase&>(x); },
         "operator= PAV0341A: Function not available : ", "tqXDO::operator`='"},
        {[&] { x.add(); }, "PAV0341A: Function not available :tqXDO::add() ", "tqXDO::add"},
        {[&] { x.add("f"); }, "PAV0341A: Function not available :tqXDO::add(fn) ", "tqXDO::add"},
        {[&] { x.del(1); }, "PAV0341A: Function not available :tqXDO::del(flush) ", "tqXDO::del"},
        {[&] { x.size(); }, "PAV0341A: Function not available :tqXDO::size() ", "tqXDO::size"},
        {[&] { x.setOption(1, value); }, "PAV0341A: Function not available :tqXDO::setOption() ",
         "tqXDO::setOption"},
        {[&] { x.getExtension("e"); }, "PAV0341A: Function not available :tqXDO::getExtension ",
         "tqXDO::getExtension"},
        {[&] { x.setKeyValues(nullptr, 0); }, "PAV0341A: Function not available :tqXDO::setKeyValues ",
         "tqXDO::setKeyValues"},
    };
    for (const Case& c : cases) {
        Failure f = failure(c.call);
        EXPECT_EQ(f.id, 341u) << c.function;
        EXPECT_EQ(f.text, c.text);
        EXPECT_EQ(f.function, c.function);
    }
    EXPECT_EQ(x.getRank(), -1);
}

TEST(tqBlob, EditingOperationsAreTheConnectorsBusiness) {
    Blob b;
    Clob c;
    TQString empty;
    struct Case {
        std::function<void()> call;
        const char* text;
        const char* function;
    };
    const Case cases[] = {
        {[&] { b += empty; }, "PAV0341A: Function not available :tqBlob::operator+=() ", "tqBlob::operator`+='"},
        {[&] { b.indexOf(empty, 0); }, "PAV0341A: Function not available :tqBlob::indexOf() ", "tqBlob::indexOf"},
        {[&] { b.subString(1, 1); }, "PAV0341A: Function not available :tqBlob::subString ", "tqBlob::subString"},
        {[&] { b.insert(b, 0); }, "PAV0341A: Function not available :tqBlob::insert() ", "tqBlob::insert"},
        {[&] { c += c; }, "PAV0341A: Function not available :tqClob::operator+=() ", "tqClob::operator`+='"},
        {[&] { c.remove(0, 1); }, "PAV0341A: Function not available :tqClob::remove() ", "tqClob::remove"},
        {[&] { c.insert(empty, 0); }, "PAV0341A: Function not available :tqClob::insert() ", "tqClob::insert"},
    };
    for (const Case& k : cases) {
        Failure f = failure(k.call);
        EXPECT_EQ(f.id, 341u) << k.function;
        EXPECT_EQ(f.text, k.text);
        EXPECT_EQ(f.function, k.function);
    }
}

TEST(tqContentDef, CloneIsAPlainCopyOfTheFiveValues) {
    struct Def : tqContentDef {};
    Def d;
    EXPECT_EQ(d.getId(), 0);
    EXPECT_STREQ(d.getFileExtension(), "");
    d.setId(7);
    d.setType("TIFF");
    d.setMimeType("image/tiff");
    std::unique_ptr<tqContentDef> copy(d.clone());
    EXPECT_EQ(dynamic_cast<Def*>(copy.get()), nullptr);
    EXPECT_EQ(copy->getId(), 7);
    EXPECT_STREQ(copy->getType(), "TIFF");
    EXPECT_STREQ(copy->getMimeType(), "image/tiff");
    EXPECT_STREQ(copy->getDescription(), "");
    copy->setType("PNG");
    EXPECT_STREQ(d.getType(), "TIFF");
}

TEST(tqUserExit, HooksHandBackNothing) {
    struct Exit : tqUserExit {};
    Exit e;
    TQNVPair pairs[3];
    long n = 99;
    EXPECT_EQ(e.preCondition(pairs, 3, n), nullptr);
    EXPECT_EQ(n, 0);
    n = 5;
    EXPECT_EQ(e.postCondition(nullptr, 0, n), nullptr);
    EXPECT_EQ(n, 0);
}

TEST(tqResultSetCursorScrollable, BackwardMovesFindNothingByDefault) {
    struct Cursor : tqResultSetCursorScrollable {};
    Cursor c;
    VectorCollection into;
    TQAny values[2] = {TQAny(1L), TQAny(2L)};
    c.setToPrevious();
    EXPECT_EQ(c.fetchFirst(), nullptr);
    EXPECT_EQ(c.fetchLast(), nullptr);
    EXPECT_EQ(c.fetchPrevious(), nullptr);
    EXPECT_EQ(c.fetchPreviousN(5, into), 0);
    EXPECT_TRUE(into.elements.empty());
    EXPECT_EQ(c.fetchPreviousByName("x").typeCode(), TQAny::tc_null);
    EXPECT_EQ(c.fetchPreviousNByName("x", 2, values, 2), 0);
    EXPECT_EQ(static_cast<long>(values[1]), 2L);
    EXPECT_STREQ(c.objectType(), "tqResultSetCursor");
}

TEST(tqXDO, SlotOrder) {
    EXPECT_EQ(vtableSlot(&tqXDOBase::isOpenSynchronous), 22);
    EXPECT_EQ(vtableSlot(&tqXDO::setPid), 23);
    EXPECT_EQ(vtableSlot(&tqXDO::cloneSkeleton), 45);
    EXPECT_EQ(vtableSlot(&tqXDO::setClassName), 63);
    EXPECT_EQ(vtableSlot(static_cast<tqBlob& (tqBlob::*)(const TQString&, long)>(&tqBlob::insert)), 71);
    EXPECT_EQ(vtableSlot(&tqContentDef::clone), 11);
    EXPECT_EQ(vtableSlot(&tqResultSetCursorScrollable::fetchPreviousNByName), 38);
}
