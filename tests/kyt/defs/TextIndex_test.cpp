#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TQAttrDefKYT.h"
#include "TQItemTypeDefKYT.h"
#include "TQItemTypeViewDefKYT.h"
#include "TQException.h"
#include "TabraTextIndexImpl.h"
#include "TextIndexFunctions.h"
#include "TextIndexOptionsImpl.h"

using namespace TextIndexImpl;
using Tabra = TabraTextIndexImpl::ManagerImpl;

namespace {

unsigned long failureOf(const std::function<void()>& step) {
    try {
        step();
    } catch (const TQException& e) {
        return e.errorId();
    }
    return 0;
}

TabraTextIndex* tabraOf(tqTextIndexKYT* index) { return dynamic_cast<TabraTextIndex*>(index); }

}  // namespace

TEST(TextIndexOptions, TextsOfAHundredCharactersFitAndLongerOnesAreRefused) {
    const TQString fits(std::string(100, 'n').c_str());
    const TQString tooLong(std::string(101, 'n').c_str());
    TextIndexOptionImpl option(fits, fits, OptionKind::OTHER);
    EXPECT_EQ(failureOf([&] { option.name(tooLong); }), 303u);
    EXPECT_EQ(failureOf([&] { option.value(tooLong); }), 303u);
    EXPECT_EQ(failureOf([&] { TextIndexOptionImpl(fits, tooLong, OptionKind::OTHER); }), 303u);
    EXPECT_EQ(option.name(), fits);
    EXPECT_EQ(option.value(), fits);
}

TEST(TextIndexOptions, ListReplacesByNameAndKeepsTheOrderOfAdding) {
    TextIndexOptionImpl a("A", "1", OptionKind::OTHER), b("B", "2", OptionKind::OTHER), a2("A", "3", OptionKind::OTHER);
    TextIndexOptionImpl unnamed(OptionKind::OTHER);
    TextIndexOptionsImpl list;
    list.addOption(&a);
    list.addOption(&b);
    list.addOption(nullptr);
    list.addOption(&a2);
    EXPECT_EQ(list.count(), 2u);
    EXPECT_EQ(list.option(0ul), &b);
    EXPECT_EQ(list.option(1ul), &a2);
    EXPECT_EQ(list.option(list.count()), nullptr);
    list.removeOption("missing");
    EXPECT_EQ(list.count(), 2u);
    list.addOption(&unnamed);
    // An index past the end reads the empty name, which this option has.
    EXPECT_EQ(list.option(list.count()), &unnamed);
    TextIndexOptionsImpl copy(list);
    EXPECT_EQ(copy.option(TQString("B")), &b);
}

TEST(TextIndexOptions, KindsReadUnknownIdsAsPreferences) {
    for (short id : {0, 5, -1}) EXPECT_TRUE(OptionKind::fromId(id) == OptionKind::PREFERENCE) << id;
    EXPECT_TRUE(OptionKind::fromId(2) == OptionKind::SYNC);
    EXPECT_TRUE(TQTextIndexTypeKYT::ORACLE != TQTextIndexTypeKYT::Tabra);
    const TQTextIndexTypeKYT copy = TQTextIndexTypeKYT::ORACLE;
    EXPECT_TRUE(copy == TQTextIndexTypeKYT::ORACLE);
}

TEST(TextIndexOptions, FrequencyRangesAndTotal) {
    GenericTextIndexOptionsImpl::ManagerImpl manager;
    auto* f = dynamic_cast<GenericTextIndexOptionsImpl::FrequencyImpl*>(manager.createFrequency());
    EXPECT_EQ(f->totalMinutes(), 0);
    struct Case { void (tqGenericTextIndexOptionsKYT::Frequency::*set)(long); long value; unsigned long want; };
    using F = tqGenericTextIndexOptionsKYT::Frequency;
    const Case cases[] = {
        {&F::minutes, 0, 0}, {&F::minutes, 60, 0}, {&F::minutes, 61, 303}, {&F::minutes, -1, 303},
        {&F::hours, 24, 0}, {&F::hours, 25, 303}, {&F::days, 0, 0}, {&F::days, -1, 303},
    };
    for (const Case& c : cases) EXPECT_EQ(failureOf([&] { (f->*c.set)(c.value); }), c.want) << c.value;
    f->minutes(30);
    f->hours(2);
    f->days(1);
    EXPECT_EQ(f->totalMinutes(), 1590);
}

TEST(TabraTextIndexManager, FrequencyTexts) {
    auto manager = Tabra::create(nullptr);
    struct Case { long step, limit; const char* want; };
    const Case cases[] = {{0, 7, "*"}, {15, 60, "0,15,30,45"}, {25, 60, "0,25,50"}, {60, 60, "0"}, {1, 7, "0,1,2,3,4,5,6"}};
    for (const Case& c : cases) EXPECT_STREQ(manager->frequencyList(c.step, c.limit), c.want) << c.step;
    GenericTextIndexOptionsImpl::FrequencyImpl f;
    f.minutes(30);
    EXPECT_STREQ(manager->updateFrequencyText(&f), "D(*)H(*)M(0,30)");
    f.minutes(0);
    f.hours(6);
    f.days(2);
    EXPECT_STREQ(manager->updateFrequencyText(&f), "D(0,2,4,6)H(0,6,12,18)M(*)");
    manager->detach();
}

// A frequency from elsewhere may report a negative step; the list would
// never reach its limit.
TEST(TabraTextIndexManager, NegativeStepIsRefused) {
    auto manager = Tabra::create(nullptr);
    EXPECT_EQ(failureOf([&] { manager->frequencyList(-5, 60); }), 303u);
    manager->detach();
}

TEST(TabraTextIndexManager, DefinitionsAreCopiedOrTakenOverAsAsked) {
    auto manager = Tabra::create(nullptr);
    TQTextIndexDefKYT mine;
    tqTabraTextIndexKYT* copied = manager->createTextIndex(static_cast<const TQTextIndexDefKYT*>(&mine));
    mine.setFormat("TEXT");
    EXPECT_STREQ(tabraOf(copied)->definition()->getFormat(), "");
    auto* taken = new TQTextIndexDefKYT();
    tqTabraTextIndexKYT* over = manager->createTextIndex(taken, false);
    EXPECT_EQ(tabraOf(over)->definition(), taken);
    std::unique_ptr<TQTextIndexDefKYT> fresh(over->indexDefinition());
    EXPECT_NE(fresh.get(), taken);
    EXPECT_TRUE(*fresh == *taken);
    EXPECT_EQ(failureOf([&] { manager->createTextIndex(static_cast<TQTextIndexDefKYT*>(nullptr), false); }), 303u);
    EXPECT_EQ(over->options(), nullptr);
    EXPECT_TRUE(over->type() == TQTextIndexTypeKYT::Tabra);
    EXPECT_EQ(manager->createTextIndex(static_cast<const tqGenericTextIndexOptionsKYT*>(nullptr)), nullptr);
    manager->detach();   // frees both handles: nothing holds them
}

TEST(TextIndexHandles, SharedHandlesCopyBeforeTheirFirstChange) {
    auto manager = Tabra::create(nullptr);
    tqTabraTextIndexKYT* first = manager->defaultTextIndex();
    tqTabraTextIndexKYT* second = manager->defaultTextIndex();
    EXPECT_NE(first, second);
    EXPECT_EQ(tabraOf(first)->definition(), tabraOf(second)->definition());
    TQTextIndexDefKYT changed;
    changed.setFormat("XML");
    first->indexDefinition(&changed);
    EXPECT_STREQ(tabraOf(first)->definition()->getFormat(), "XML");
    EXPECT_STREQ(tabraOf(second)->definition()->getFormat(), "");
    tqTabraTextIndexKYT* later = manager->defaultTextIndex();
    EXPECT_STREQ(tabraOf(later)->definition()->getFormat(), "");

    // A private handle's private copy is a second view of the same object.
    tqTextIndexKYT* twin = privateTextIndex(first);
    tabraOf(twin)->attrName("BODY");
    EXPECT_STREQ(tabraOf(first)->attrName(), "BODY");
    // Its shared copy is a snapshot.
    tqTextIndexKYT* snapshot = sharedTextIndex(first);
    tabraOf(first)->attrName("TITLE");
    EXPECT_STREQ(tabraOf(snapshot)->attrName(), "BODY");
    releaseTextIndex(twin);
    delete snapshot;   // a handle deleted directly leaves its registry
    EXPECT_EQ(manager->handles()->handleCount(), 4u);   // default, first, second, later
    manager->detach();
    EXPECT_EQ(manager->handles()->handleCount(), 0u);
}

TEST(TextIndexHandles, FunctionsPassOverNullAndIndexObjects) {
    TabraTextIndexImpl bare(new TQTextIndexDefKYT());
    for (tqTextIndexKYT* index : {static_cast<tqTextIndexKYT*>(nullptr), static_cast<tqTextIndexKYT*>(&bare)}) {
        EXPECT_EQ(sameTextIndex(index), nullptr);
        EXPECT_EQ(sharedTextIndex(index), nullptr);
        EXPECT_EQ(privateTextIndex(index), nullptr);
        releaseTextIndex(index);
    }
    EXPECT_EQ(textIndexFromDef(nullptr, nullptr), nullptr);
}

TEST(AttrTextIndex, AttributesSetFromOneSharedHandleStayApart) {
    auto manager = Tabra::create(nullptr);
    tqTextIndexKYT* shared = manager->defaultTextIndex();
    TQAttrDefKYT one, two;
    one.setTextIndex(shared);
    two.setTextIndex(shared);
    EXPECT_EQ(one.getAttrFlag() & 0x10, 0x10);
    tqTextIndexKYT* live = one.getTextIndex();
    TQTextIndexDefKYT changed;
    changed.setModelName("LEGAL");
    dynamic_cast<tqTabraTextIndexKYT*>(live)->indexDefinition(&changed);
    EXPECT_STREQ(one.getTextIndexDef()->getModelName(), "LEGAL");
    EXPECT_STREQ(two.getTextIndexDef()->getModelName(), "");
    tqTextIndexKYT* again = one.getTextIndex();
    EXPECT_EQ(tabraOf(again)->definition(), tabraOf(live)->definition());
    releaseTextIndex(live);
    releaseTextIndex(again);
    releaseTextIndex(shared);
    one.setTextIndex(nullptr);
    EXPECT_EQ(one.isTextSearchable(), 0);
    EXPECT_EQ(one.getAttrFlag() & 0x10, 0);
    manager->detach();
}

// The manager goes with its datastore definition; attribute copies that
// applications still hold keep their index until they are deleted.
TEST(AttrTextIndex, CopiesOutliveTheirManager) {
    auto manager = Tabra::create(nullptr);
    auto* attr = new TQAttrDefKYT();
    tqTextIndexKYT* index = manager->createTextIndex();
    attr->setTextIndex(index);
    auto* copy = new TQAttrDefKYT(*attr);
    std::weak_ptr<Tabra> watch = manager;
    manager->detach();
    manager.reset();
    ASSERT_FALSE(watch.expired());
    EXPECT_EQ(copy->isTextSearchable(), 1);
    EXPECT_NE(copy->getTextIndexDef(), nullptr);
    delete attr;
    delete copy;
    EXPECT_TRUE(watch.expired());
}

TEST(AttrTextIndex, FlagWordAndDefinitionsGiveTextIndexes) {
    TQAttrDefKYT attr;
    attr.setAttrFlag(0x10);
    EXPECT_EQ(attr.isTextSearchable(), 1);
    attr.setTextSearchable(0);
    EXPECT_EQ(attr.isTextSearchable(), 0);
    EXPECT_EQ(attr.getAttrFlag(), 0);
    Tabra* process = processTabraManager();
    const unsigned long before = process->handles()->handleCount();
    for (int i = 0; i < 3; ++i) {
        auto* record = new TQTextIndexDefKYT();
        record->setIndexCCSID(1208);
        attr.setTextIndexDef(record);
    }
    // One handle, the attribute's own: the carriers were given back.
    EXPECT_EQ(process->handles()->handleCount(), before + 1);
    EXPECT_EQ(attr.getTextIndexDef()->getIndexCCSID(), 1208);
    attr.setTextIndex(nullptr);
    EXPECT_EQ(process->handles()->handleCount(), before);
}

TEST(TabraTextIndexManager, GenericOptionsChooseTheFeedingFunction) {
    auto manager = Tabra::create(nullptr);
    using G = tqGenericTextIndexOptionsKYT;
    struct Case { const G::Filter* filter; const G::ContentLocation* location; const char* udf; };
    const Case cases[] = {
        {&G::Filter::INSO, &G::ContentLocation::RESOURCE_MGR, "KYTFETCHFILTER"},
        {&G::Filter::INSO, &G::ContentLocation::ATTRIBUTE, "KYTFILTER"},
        {&G::Filter::INSO, nullptr, "KYTFILTER"},
        {nullptr, &G::ContentLocation::RESOURCE_MGR, "KYTFETCHCONTENT"},
        {&G::Filter::NO_FILTER, &G::ContentLocation::ATTRIBUTE, ""},
    };
    for (const Case& c : cases) {
        GenericTextIndexOptionsImpl options;
        options.filter(c.filter);
        options.contentLocation(c.location);
        std::unique_ptr<TQTextIndexDefKYT> record(manager->indexDefinition(&options));
        EXPECT_STREQ(record->getUDFName(), c.udf);
        EXPECT_STREQ(record->getUpdateFrequency(), "");
    }
    manager->detach();
}

namespace {

// An index object goes with the last handle on it; a manager would
// otherwise keep one per attribute copy until it went itself.
TEST(TextIndexHandles, IndexObjectsGoWithTheirLastHandle) {
    auto manager = Tabra::create(nullptr);
    BaseWrapper::Manager* registry = manager->handles();
    tqTextIndexKYT* made = manager->createTextIndex();
    EXPECT_EQ(registry->indexCount(), 1u);
    tqTextIndexKYT* snapshot = sharedTextIndex(made);   // of a private handle: a copy
    tqTextIndexKYT* view = privateTextIndex(made);       // the same object
    EXPECT_EQ(registry->indexCount(), 2u);
    releaseTextIndex(snapshot);
    EXPECT_EQ(registry->indexCount(), 1u);
    releaseTextIndex(made);
    EXPECT_EQ(registry->indexCount(), 1u);   // the view still reads it
    tabraOf(view)->attrName("BODY");
    delete view;                             // deleted directly: it leaves once
    EXPECT_EQ(registry->indexCount(), 0u);
    EXPECT_EQ(registry->handleCount(), 0u);
    manager->detach();
}

// A copy borrows a private index that nothing else sees, and either side's
// first change gives that side its own; a live handle handed out earlier
// makes the copy take its own at once.
// An attribute that alone holds a private index of a new manager.
struct LoneIndexSource {
    std::shared_ptr<Tabra> manager = Tabra::create(nullptr);
    BaseWrapper::Manager* registry = manager->handles();
    TQAttrDefKYT source;

    LoneIndexSource() {
        tqTextIndexKYT* made = manager->createTextIndex();
        source.setTextIndex(made);
        releaseTextIndex(made);
    }
};

TEST(AttrTextIndex, ACopyBorrowsALoneIndexUntilEitherSideChanges) {
    LoneIndexSource lone;
    auto& manager = lone.manager;
    BaseWrapper::Manager* registry = lone.registry;
    TQAttrDefKYT& source = lone.source;
    const unsigned long indexes = registry->indexCount();

    auto* copy = new TQAttrDefKYT(source);
    EXPECT_EQ(registry->indexCount(), indexes);
    TQTextIndexDefKYT changed;
    changed.setFormat("XML");
    tqTextIndexKYT* live = source.getTextIndex();
    dynamic_cast<tqTabraTextIndexKYT*>(live)->indexDefinition(&changed);
    EXPECT_STREQ(source.getTextIndexDef()->getFormat(), "XML");
    EXPECT_STREQ(copy->getTextIndexDef()->getFormat(), "");
    auto* second = new TQAttrDefKYT(*copy);
    copy->getTextIndexDef()->setModelName("LEGAL");
    EXPECT_STREQ(second->getTextIndexDef()->getModelName(), "");

    // The live handle still reaches the source: a copy made now must not
    // see what is written through it.
    auto* third = new TQAttrDefKYT(source);
    changed.setFormat("HTML");
    dynamic_cast<tqTabraTextIndexKYT*>(live)->indexDefinition(&changed);
    EXPECT_STREQ(source.getTextIndexDef()->getFormat(), "HTML");
    EXPECT_STREQ(third->getTextIndexDef()->getFormat(), "XML");
    releaseTextIndex(live);
    delete copy;
    delete second;
    delete third;
    source.setTextIndex(nullptr);
    EXPECT_EQ(registry->indexCount(), 0u);
    EXPECT_EQ(registry->handleCount(), 0u);
    manager->detach();
}

// A copy takes the handle its source holds at the time, also after the
// source changed its index and so left the shared handle for one of its own.
TEST(AttrTextIndex, ACopyTakesTheHandleItsSourceHoldsNow) {
    LoneIndexSource lone;
    TQAttrDefKYT& source = lone.source;
    auto* first = new TQAttrDefKYT(source);
    first->getTextIndexDef()->setModelName("LEGAL");
    auto* second = new TQAttrDefKYT(*first);
    EXPECT_STREQ(second->getTextIndexDef()->getModelName(), "LEGAL");
    EXPECT_STREQ(source.getTextIndexDef()->getModelName(), "");
    delete first;
    delete second;
    source.setTextIndex(nullptr);
    EXPECT_EQ(lone.registry->handleCount(), 0u);
    lone.manager->detach();
}

// Copies of an attribute whose handle is shared hold that one handle: no
// handle is made per copy, each side's change gives that side its own, and
// the holders go in any order, the last one giving the handle back, also
// once the manager has been detached.
TEST(AttrTextIndex, CopiesOfASharedHandleHoldItUntilTheLastGoes) {
    auto manager = Tabra::create(nullptr);
    BaseWrapper::Manager* registry = manager->handles();
    tqTextIndexKYT* made = manager->createTextIndex();
    auto* source = new TQAttrDefKYT();
    source->setTextIndex(made);
    releaseTextIndex(made);
    delete new TQAttrDefKYT(*source);   // the source's lone handle turns shared
    const unsigned long handles = registry->handleCount();

    std::vector<TQAttrDefKYT*> copies;
    for (int i = 0; i < 3; ++i) copies.push_back(new TQAttrDefKYT(i == 2 ? *copies[0] : *source));
    EXPECT_EQ(registry->handleCount(), handles);
    copies[1]->getTextIndexDef()->setModelName("LEGAL");
    EXPECT_EQ(registry->handleCount(), handles + 1);
    EXPECT_STREQ(copies[1]->getTextIndexDef()->getModelName(), "LEGAL");
    EXPECT_STREQ(source->getTextIndexDef()->getModelName(), "");
    EXPECT_EQ(registry->handleCount(), handles + 2);
    delete source;
    delete copies[0];
    EXPECT_EQ(registry->handleCount(), handles + 1);   // the third copy's and the second's

    // Held handles outlive the manager's detach; the last holder gives the
    // shared one back.
    manager->detach();
    auto* late = new TQAttrDefKYT(*copies[2]);
    delete copies[2];
    EXPECT_EQ(registry->handleCount(), handles + 1);
    delete late;
    EXPECT_EQ(registry->handleCount(), handles);
    delete copies[1];
    EXPECT_EQ(registry->handleCount(), 0u);
}

}  // namespace

namespace {

// Item types and their views keep their index in an attribute of their own
// and follow its rules: a live handle reaches the owner, copies stay apart.
TEST(ItemTypeTextIndex, ItemTypesAndViewsPassTheirIndexToAnAttributeOfTheirOwn) {
    auto manager = Tabra::create(nullptr);
    tqTextIndexKYT* made = manager->createTextIndex();
    TQItemTypeDefKYT type;
    TQItemTypeViewDefKYT view;
    EXPECT_EQ(type.getTextIndex(), nullptr);
    EXPECT_EQ(view.getTextIndexDef(), nullptr);
    type.setTextIndex(made);
    view.setTextIndex(made);
    releaseTextIndex(made);
    ASSERT_NE(type.getTextSearchAttr(), nullptr);
    EXPECT_EQ(type.getTextSearchAttr()->getGroupMemberId(), 20);
    EXPECT_EQ(type.getTextSearchAttr()->getSequenceNo(), 1);
    EXPECT_EQ(type.isTextSearchable(), 1);

    TQItemTypeDefKYT* typeCopy = type.clone();
    TQItemTypeViewDefKYT* viewCopy = view.clone();
    tqTextIndexKYT* live = type.getTextIndex();
    tabraOf(live)->attrName("BODY");
    EXPECT_STREQ(tabraOf(live)->attrName(), "BODY");
    releaseTextIndex(live);
    view.getTextIndexDef()->setModelName("LEGAL");
    EXPECT_STREQ(view.getTextIndexDef()->getModelName(), "LEGAL");
    EXPECT_STREQ(viewCopy->getTextIndexDef()->getModelName(), "");
    tqTextIndexKYT* copied = typeCopy->getTextIndex();
    EXPECT_STREQ(tabraOf(copied)->attrName(), "");
    releaseTextIndex(copied);

    auto* record = new TQTextIndexDefKYT();
    record->setFormat("XML");
    typeCopy->setTextIndexDef(record);
    EXPECT_STREQ(typeCopy->getTextIndexDef()->getFormat(), "XML");
    type.setTextIndex(nullptr);
    EXPECT_EQ(type.getTextSearchAttr(), nullptr);
    EXPECT_EQ(type.isTextSearchable(), 0);
    view.setTextIndexDef(nullptr);
    EXPECT_EQ(view.getTextIndexDef(), nullptr);
    delete typeCopy;
    delete viewCopy;
    EXPECT_EQ(manager->handles()->handleCount(), 0u);
    manager->detach();
}

}  // namespace
