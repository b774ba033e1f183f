// A kept shape shared by the new objects of one kind: each object reads it
// as its own, yet a change of shape by one object reaches neither another
// object nor the kept shape, on whatever thread the objects go.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "PProperty.h"
#include "PSharedShape.h"
#include "TQAny.h"
#include "TQDDO.h"
#include "TQException.h"
#include "tqCollection.h"
#include "VectorCollection.h"

namespace {

// Two items with data properties, the second a collection item.
std::unique_ptr<PSharedShape> keptShape() {
    auto model = std::make_unique<TQDDO>();
    model->addData("total");
    model->addDataProperty(1, "type", TQAny(static_cast<unsigned short>(4)));
    model->addDataProperty(1, "nullable", TQAny(0));
    model->addData("CHILD", "lines");
    model->addDataProperty(2, "type", TQAny(static_cast<unsigned short>(1072)));
    return std::make_unique<PSharedShape>(std::move(model));
}

// The shape as kept: what every object shaped from it answers until it
// changes its own.
void expectKeptShape(TQDDOBase& o, const char* what) {
    ASSERT_EQ(o.dataCount(), 2) << what;
    EXPECT_STREQ(o.getDataName(1), "total") << what;
    EXPECT_STREQ(o.getDataNameSpace(1), "ATTR") << what;
    EXPECT_STREQ(o.getDataName(2), "lines") << what;
    EXPECT_STREQ(o.getDataNameSpace(2), "CHILD") << what;
    EXPECT_EQ(o.dataPropertyCount(1), 2) << what;
    EXPECT_STREQ(o.getDataPropertyName(1, 1), "type") << what;
    EXPECT_EQ(static_cast<unsigned short>(o.getDataProperty(1, 1)), 4) << what;
    EXPECT_EQ(static_cast<int>(o.getDataPropertyByName(1, "nullable")), 0) << what;
    EXPECT_EQ(o.isDataPropertyChanged(1, 1), 1) << what;
    EXPECT_EQ(o.dataId("CHILD", "lines"), 2) << what;
}

TEST(SharedShape, EveryChangeOfShapeStaysWithTheObjectThatMakesIt) {
    const std::unique_ptr<PSharedShape> shape = keptShape();
    using Change = std::function<void(TQDDOBase&)>;
    const std::vector<std::pair<const char*, Change>> changes = {
        {"addData", [](TQDDOBase& o) { o.addData("extra"); }},
        {"addData with a value", [](TQDDOBase& o) { o.addData("extra", TQAny(1L)); }},
        {"addDataProperty", [](TQDDOBase& o) { o.addDataProperty(2, "nullable", TQAny(1)); }},
        {"setDataProperty", [](TQDDOBase& o) { o.setDataProperty(1, 1, TQAny(static_cast<unsigned short>(9))); }},
        {"setDataPropertyName", [](TQDDOBase& o) { o.setDataPropertyName(1, 1, "kind"); }},
        {"setDataName", [](TQDDOBase& o) { o.setDataName(2, "CHILD", "rows"); }},
        {"setDataNameSpace", [](TQDDOBase& o) { o.setDataNameSpace(1, "LINK"); }},
        {"resetDataPropertyChanged", [](TQDDOBase& o) { o.resetDataPropertyChanged(); }},
    };
    for (const auto& [what, change] : changes) {
        TQDDO one("Invoice", 10);
        TQDDO other("Invoice", 10);
        ASSERT_TRUE(shape->shape(one)) << what;
        ASSERT_TRUE(shape->shape(other)) << what;
        one.setData(1, TQAny(7L));
        change(one);
        expectKeptShape(other, what);
        EXPECT_EQ(other.isDataSet(1), 0) << what;  // values are each object's own
        TQDDO later("Invoice", 10);
        ASSERT_TRUE(shape->shape(later)) << what;
        expectKeptShape(later, what);
        EXPECT_EQ(static_cast<long>(one.getData(1)), 7) << what;
    }
}

TEST(SharedShape, ValuesAndPropertiesAreEachObjectsOwn) {
    const std::unique_ptr<PSharedShape> shape = keptShape();
    TQDDO one("Invoice", 10);
    TQDDO other("Invoice", 10);
    one.addProperty("item-type", TQAny(static_cast<unsigned short>(1)));
    ASSERT_TRUE(shape->shape(one));
    ASSERT_TRUE(shape->shape(other));
    EXPECT_EQ(one.propertyCount(), 1);  // the object's properties stay
    EXPECT_EQ(other.propertyCount(), 0);
    EXPECT_STREQ(one.getObjectType(), "Invoice");
    EXPECT_EQ(one.updatable(), 1);

    // A collection stored in the collection item learns its owner, and goes
    // with that object alone.
    auto* lines = new VectorCollection();
    one.setData(2, TQAny(static_cast<tqCollection*>(lines)));
    EXPECT_EQ(lines->getOwner(), &one);
    EXPECT_STREQ(lines->getAssociatedAttrName(), "lines");
    EXPECT_EQ(other.isDataSet(2), 0);
    EXPECT_EQ(other.isNull(2), 1);
}

// Clearing the changed flags of data properties reads as done at once on
// the object alone, and holds in the copy it takes at its first change.
TEST(SharedShape, ClearedChangeFlagsStayWithTheObjectAndItsCopy) {
    const std::unique_ptr<PSharedShape> shape = keptShape();
    TQDDO one("Invoice", 10);
    TQDDO other("Invoice", 10);
    ASSERT_TRUE(shape->shape(one));
    ASSERT_TRUE(shape->shape(other));
    one.resetDataPropertyChanged();
    EXPECT_EQ(one.isDataPropertyChanged(1, 1), 0);
    EXPECT_EQ(one.isDataPropertyChanged(1, 2), 0);
    EXPECT_THROW(one.isDataPropertyChanged(1, 3), TQUsageError);  // ids are still checked
    expectKeptShape(other, "beside a cleared one");

    // A row made on the cleared object reads cleared too, after its own
    // change of shape as well.
    TQDDO row(nullptr, "Invoice", one);
    EXPECT_EQ(row.isDataPropertyChanged(1, 1), 0);
    row.addData("extra");
    EXPECT_EQ(row.isDataPropertyChanged(1, 1), 0);

    one.setDataProperty(1, 2, TQAny(1));
    EXPECT_EQ(one.isDataPropertyChanged(1, 1), 0);
    EXPECT_EQ(one.isDataPropertyChanged(1, 2), 1);
    EXPECT_EQ(static_cast<int>(one.getDataProperty(1, 2)), 1);
    EXPECT_EQ(static_cast<int>(other.getDataProperty(1, 2)), 0);
    expectKeptShape(other, "beside a cleared one changed");
    TQDDO later("Invoice", 10);
    ASSERT_TRUE(shape->shape(later));
    expectKeptShape(later, "made after a clearing");
}

TEST(SharedShape, AnObjectWithItemsIsNotShapedAndObjectsOutliveTheKeptShape) {
    std::unique_ptr<PSharedShape> shape = keptShape();
    TQDDO own("Invoice", 10);
    own.addData("mine");
    EXPECT_FALSE(shape->shape(own));
    ASSERT_EQ(own.dataCount(), 1);
    EXPECT_STREQ(own.getDataName(1), "mine");

    auto one = std::make_unique<TQDDO>("Invoice", 10);
    auto other = std::make_unique<TQDDO>("Invoice", 10);
    ASSERT_TRUE(shape->shape(*one));
    ASSERT_TRUE(shape->shape(*other));
    shape.reset();
    expectKeptShape(*one, "after the kept shape");
    one->addData("extra");
    EXPECT_EQ(one->dataCount(), 3);
    one.reset();
    expectKeptShape(*other, "the last holder");
    other->addData("extra");
    EXPECT_EQ(other->dataCount(), 3);
}

// One thread shapes objects and hands them on; others store values, change
// their shape and free them while it goes on shaping more. A race on the
// kept shape shows under ThreadSanitizer, a premature or missing free under
// the address sanitizer.
TEST(SharedShape, ObjectsHandedToOtherThreadsChangeAndFreeApart) {
    const std::unique_ptr<PSharedShape> shape = keptShape();
    constexpr int kThreads = 4, kEach = 300;
    std::vector<std::vector<std::unique_ptr<TQDDO>>> batches(kThreads);
    for (auto& batch : batches)
        for (int i = 0; i < kEach; ++i) {
            batch.emplace_back(new TQDDO("Invoice", 10));
            ASSERT_TRUE(shape->shape(*batch.back()));
        }
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&batches, t] {
            int n = 0;
            for (std::unique_ptr<TQDDO>& o : batches[t]) {
                o->setData(1, TQAny(static_cast<long>(n)));
                if (++n % 2 == 0) o->addData("extra");
                if (n % 3 == 0) o.reset();
            }
        });
    for (int i = 0; i < kEach; ++i) {
        TQDDO more("Invoice", 10);
        ASSERT_TRUE(shape->shape(more));
        more.setData(1, TQAny(1L));
    }
    for (std::thread& t : threads) t.join();
    for (int t = 0; t < kThreads; ++t) {
        int n = 0;
        for (std::unique_ptr<TQDDO>& o : batches[t]) {
            ++n;
            if (o == nullptr) continue;
            EXPECT_EQ(o->dataCount(), n % 2 == 0 ? 3 : 2);
            EXPECT_EQ(static_cast<long>(o->getData(1)), n - 1);
        }
    }
    TQDDO last("Invoice", 10);
    ASSERT_TRUE(shape->shape(last));
    expectKeptShape(last, "after the threads");
}

}  // namespace

// The object properties a kept list gives are the object's own copies, in
// the list's order with its values and flags; an object that holds a
// property already is given nothing.
TEST(SharedShape, KeptPropertiesAreCopiedIntoAnObjectWithoutAny) {
    PPropertyVector model;
    model.addProperty("item-type", TQAny(static_cast<unsigned short>(1)));
    model.addProperty("semantic-type", TQAny(1L));
    model.addProperty("code", TQAny(TQString("DEFAULTACL")));
    model.at(2).changed = 0;
    TQDDO one("Invoice", 10);
    TQDDO other("Invoice", 10);
    ASSERT_TRUE(PSharedShape::giveProperties(one, model));
    ASSERT_TRUE(PSharedShape::giveProperties(other, model));
    ASSERT_EQ(one.propertyCount(), 3);
    const char* names[] = {"item-type", "semantic-type", "code"};
    for (unsigned short id = 1; id <= 3; ++id) EXPECT_STREQ(one.getPropertyName(id), names[id - 1]) << id;
    EXPECT_EQ(static_cast<unsigned short>(one.getProperty(1)), 1);
    EXPECT_EQ(one.isPropertyChanged(1), 1);
    EXPECT_EQ(one.isPropertyChanged(2), 0);
    EXPECT_EQ(one.propertyId("code"), 3);

    one.setProperty(3, TQAny(TQString("OWN")));
    EXPECT_EQ(static_cast<TQString>(other.getProperty(3)), TQString("DEFAULTACL"));
    EXPECT_EQ(static_cast<TQString>(model.at(3).value), TQString("DEFAULTACL"));
    EXPECT_THROW(one.addProperty("code", TQAny(1L)), TQUsageError);  // the names are searched as added ones

    TQDDO held("Invoice", 10);
    held.addProperty("mine", TQAny(2L));
    EXPECT_FALSE(PSharedShape::giveProperties(held, model));
    ASSERT_EQ(held.propertyCount(), 1);
    EXPECT_STREQ(held.getPropertyName(1), "mine");
}
