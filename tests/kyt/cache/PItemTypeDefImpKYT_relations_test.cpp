// Item-type relations and auto-link rules of the item-type worker over the
// library-server double, whose defines change what KYTGETITEMTYPE and
// KYTLISTITEMTYPEREL answer afterwards.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../session/ConnectFixture.h"
#include "DataModelDouble.h"
#include "DefinitionDouble.h"
#include "ItemTypeDouble.h"
#include "ItemTypeRelDouble.h"
#include "NLSDouble.h"
#include "PDatastoreDefCacheKYT.h"
#include "PDefManagementImpKYT.h"
#include "PTxManagerKYT.h"
#include "TQAny.h"
#include "TQAutoLinkDefKYT.h"
#include "TQDatastoreDefKYT.h"
#include "TQDatastoreKYT.h"
#include "TQException.h"
#include "TQItemTypeDefKYT.h"
#include "TQItemTypeRelationDefKYT.h"
#include "TQNLSKeywordDefKYT.h"
#include "TQSequentialCollection.h"
#include "tqIterator.h"
#include "RecordedCalls.h"

namespace {

using lsdouble::num;
using lsdouble::txt;
using Row = lsdouble::ItemTypeRow;

// Datastore whose answers to two options are set by the test through plain fields. Anything else,
// and option 150 while migrated is false, goes to the base class, so a test changes one answer
// without scripting the rest.
class OptionDatastore : public TQDatastoreKYT {
public:
    OptionDatastore() : TQDatastoreKYT("") {}
    long caching = 1;
    bool migrated = false;
    void getOption(long option, TQAny& value) override {
        if (option == 71) value = caching;
        else if (option == 150 && migrated) value = 1L;
        else TQDatastoreKYT::getOption(option, value);
    }
};

// The worker with the server version a test picks.
class Worker : public PItemTypeDefImpKYT {
public:
    using PItemTypeDefImpKYT::PItemTypeDefImpKYT;
    // Marks the version as checked along with setting the flag, so the picked value stands in
    // place of what the connected server reported.
    void setVersion83(int on) {
        _lsVersion83 = on;
        _lsVersionChecked = 1;
    }
};

// Fills one item-type row by position. The reader goes by column index, so the zero padding
// matters as much as the named values: four leading values, zeros up to index 11, the auto-link
// switch at index 12, zeros up to index 22, then a text and a number, 25 values in all.
Row itemTypeRow(long id, const std::string& name, short classification, short autoLink = 1) {
    std::vector<tabracli::ResultValue> v = {txt(name), txt(name), num(id), num(classification)};
    while (v.size() < 12) v.push_back(num(0));
    // Lands at index 12, because the loop above stops at twelve values.
    v.push_back(num(autoLink));
    while (v.size() < 23) v.push_back(num(0));
    v.push_back(txt(""));
    v.push_back(num(0));
    return {id, v};
}
// A root component row. The id stands at index 2 and 3 and is the row's key too, so here a root
// component has the same id as its item type.
Row rootRow(long id, const std::string& name) {
    return {id, {txt(name), txt(""), num(id), num(id), num(0), num(0), num(10), num(1), num(0)}};
}
// Flag 1: nullable.
Row attrRow(long comp, long attr, short flags) {
    // The flag word is at index 5. The group id at index 3 is 0, which makes the attribute a
    // direct one of the component.
    return {comp, {num(comp), num(comp), num(attr), num(0), num(1), num(flags), num(0), num(0), num(0), txt(""), num(3)}};
}
// The row is keyed by the target, since rules are listed for the item type they lead to. Its eight
// values stand in the order in which a define call sends them: source twice, target twice, link
// type, attribute, group, sequence.
Row ruleRow(long source, long target, long linkType, short sequence) {
    return {target, {num(source), num(source), num(target), num(target), num(linkType), num(1100), num(0), num(sequence)}};
}

// One recorded define call, reduced to its action (parameter 10), its number of entries (parameter
// 11) and the elements of the block in parameter 12.
struct Sent {
    long action;
    long count;
    std::vector<lsdouble::SentElement> block;
};

// A missing parameter gives an empty string. std::stol in sentCalls throws on that, so an absent
// action or count fails the test instead of passing as 0.
std::string paramOf(const tabracli::CallRecord& call, int number) {
    for (const auto& p : call.params)
        if (p.number == number) return p.input;
    return "";
}

// Reads the whole call record again on each use, so a result is a snapshot: a test has to ask
// again after further calls. Calls that the server refused are in it too.
std::vector<Sent> sentCalls(const std::string& procedure) {
    std::vector<Sent> out;
    for (const auto& c : tabracli::Procedures::calls())
        if (c.name == procedure)
            out.push_back({std::stol(paramOf(c, 10)), std::stol(paramOf(c, 11)), lsdouble::sentBlock(c, 12)});
    return out;
}

// Collects the element pointers without taking them over. The cast is unchecked, so T has to be
// the class the list was filled with. A null list gives an empty vector.
template <class T>
std::vector<T*> elementsOf(tqCollection* list) {
    std::vector<T*> out;
    if (list == nullptr) return out;
    tqIterator* it = list->createIterator();
    while (it->more()) out.push_back(static_cast<T*>(it->next()->value()));
    delete it;
    return out;
}

// Frees the elements, then the list. The pointers are gathered before the first delete, so no
// iterator runs over freed objects. A null list is fine: there is nothing to gather, and deleting
// null does nothing.
template <class T>
void dropAll(tqCollection* list) {
    for (T* e : elementsOf<T>(list)) delete e;
    delete list;
}

// The message of the TQException that `f` throws; 0 for none.
unsigned long refusalOf(const std::function<void()>& f, long* code = nullptr) {
    // Exceptions of other classes are not caught here and fail the test. The code is written only
    // when a TQException arrives, so otherwise the caller's starting value stays.
    try {
        f();
    } catch (TQException& e) {
        if (code != nullptr) *code = e.errorCode();
        return e.errorId();
    }
    return 0;
}

// Connects a datastore, then builds a cache and a worker on top of it. The server double's rows
// stay reachable through the shared catalog, so a test can plant rows before a call and look at
// what a define left behind.
class RelationTest : public kyttest::ConnectTest {
protected:
    std::unique_ptr<OptionDatastore> ds;
    std::unique_ptr<PDatastoreDefCacheKYT> cache;
    std::unique_ptr<Worker> worker;
    // Row sets by index as the tests use them: 0 item types, 1 root components, 2 attributes, 7
    // auto-link rules, 9 relations.
    std::shared_ptr<lsdouble::ItemTypeCatalog> shared;

    void SetUp() override {
        kyttest::ConnectTest::SetUp();
        // Scripted return codes of an earlier test must not reach the calls made below.
        lsdouble::clearScripts();
        lsdouble::addNLS();
        lsdouble::addAttributes({{1100, 496, 4, 0, 0, "Amount", "amount"}});
        lsdouble::addAttrGroups();
        ds = std::make_unique<OptionDatastore>();
        ds->connect("VLOLIB", "alice", "secret1", "LANG=ENU");
        cache = std::make_unique<PDatastoreDefCacheKYT>(ds.get());
        struct Keyword {
            short cls;
            long code;
            const char* name;
        };
        // Classes 2 and 5 carry the same five names with the same ids, because an item type and
        // its root component share one id here. The tests rely on both: a relation finds its
        // source by name, and a rule finds the target's root component by name.
        for (Keyword k : {Keyword{2, 1000, "Claim"}, Keyword{2, 1001, "Page"}, Keyword{2, 1002, "Memo"},
                          Keyword{2, 1003, "Note"}, Keyword{2, 40000, "Big"}, Keyword{5, 1000, "Claim"},
                          Keyword{5, 1001, "Page"}, Keyword{5, 1002, "Memo"}, Keyword{5, 1003, "Note"},
                          Keyword{5, 40000, "Big"}, Keyword{1, 1100, "Amount"}}) {
            TQNLSKeywordDefKYT kw(ds.get());
            kw.setClass(k.cls);
            kw.setCode(k.code);
            kw.setName(k.name);
            kw.setDescription(k.name);
            cache->defineNLSKeyword(&kw, 1);
        }
        // Comes after the datastore and the cache, as it is given raw pointers to both.
        worker = std::make_unique<Worker>(ds.get(), cache.get());

        lsdouble::ItemTypeCatalog catalog;
        auto& s = catalog.sets;
        // Page is the one item type with classification 3; the others have 2. The relations that
        // are accepted below all aim at Page, while a relation to Memo gives message 4024.
        s[0] = {itemTypeRow(1000, "Claim", 2), itemTypeRow(1001, "Page", 3), itemTypeRow(1002, "Memo", 2),
                itemTypeRow(1003, "Note", 2), itemTypeRow(40000, "Big", 2)};
        s[1] = {rootRow(1000, "Claim"), rootRow(1001, "Page"), rootRow(1002, "Memo"), rootRow(1003, "Note"),
                rootRow(40000, "Big")};
        // Note's attribute alone has flag 1, which the nullable-attribute checks need. Page has no
        // attribute row.
        s[2] = {attrRow(1000, 1100, 0), attrRow(1002, 1100, 0), attrRow(1003, 1100, 1), attrRow(40000, 1100, 0)};
        shared = lsdouble::addItemTypeProcedures(catalog);
        lsdouble::addRelationProcedures(shared);
        // Drops the calls made during the set-up, so that the counts in the tests start at zero.
        tabracli::Procedures::clearCalls();
    }
    // Worker and cache hold the datastore's raw pointer, so they go first. A test may have
    // disconnected already, hence the question before the disconnect.
    void TearDown() override {
        worker.reset();
        cache.reset();
        if (ds->isConnected()) ds->disconnect();
        ds.reset();
        kyttest::ConnectTest::TearDown();
    }

    // The caller owns the result. Collection code 2, ACL code 9 and prefetch code 3 differ from
    // each other, so two swapped elements would show in the comparison of the sent block.
    TQItemTypeRelationDefKYT* relation(long source, long target, short rmCode = 1) {
        auto* r = new TQItemTypeRelationDefKYT(ds.get());
        r->setSourceItemTypeID(source);
        r->setTargetItemTypeID(target);
        r->setDefaultRMCode(rmCode);
        r->setDefaultCollCode(2);
        r->setDefaultACLCode(9);
        r->setDefaultPrefetchCollCode(3);
        r->setVersionControl(1);
        return r;
    }
    // The caller owns the result unless it passes it on. Sequence number 7 is one that numbering
    // by position does not reach in these tests, which tells a number the worker assigned from the
    // rule's own.
    TQAutoLinkDefKYT* rule(long source, long target, long linkType = 5) {
        auto* r = new TQAutoLinkDefKYT(ds.get());
        r->setSourceEntityId(source);
        r->setSourceCompTypeId(source);
        r->setTargetEntityId(target);
        r->setTargetCompTypeId(target);
        r->setLinkTypeId(linkType);
        r->setAttributeId(1100);
        r->setAttrGroupId(0);
        r->setSequenceNo(7);
        return r;
    }
    // 0 means that no transaction is open; the tests ask after failures as well as after
    // successes.
    int txState() { return ds->getTxManagerKYT()->getState(); }
};

// Keeps relations alive for a list that just points to them. The list is emptied before the
// relations are deleted, because its own destructor runs after this body and would otherwise still
// hold freed pointers.
struct Owned {
    std::vector<TQItemTypeRelationDefKYT*> relations;
    TQSequentialCollection list;
    ~Owned() {
        list.removeAllElements();
        for (auto* r : relations) delete r;
    }
    // Stores the pointer twice: in the vector for the later delete, and as a void pointer in the
    // list, which is the form the worker reads.
    void add(TQItemTypeRelationDefKYT* r) {
        relations.push_back(r);
        list.addElement(TQAny(static_cast<void*>(r)));
    }
};

TEST_F(RelationTest, RelationsGoInOneCallAndReadBack) {
    Owned two;
    // Same target, two sources: the list by one source further down has to tell them apart.
    two.add(relation(1000, 1001));
    two.add(relation(1002, 1001));
    worker->addItemTypeRelations(&two.list);
    std::vector<Sent> calls = sentCalls("KYTDEFITEMTYPEREL");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].action, 1);
    EXPECT_EQ(calls[0].count, 2);
    ASSERT_EQ(calls[0].block.size(), 16u);   // eight elements per relation
    // The elements of the second relation, which start at index 8. Ids 55 and 27 each occur twice,
    // so only the position tells source 1002 (k = 1) from target 1001 (k = 2).
    const int ids[8] = {96, 55, 55, 88, 27, 136, 27, 148};
    const long values[8] = {1055, 1002, 1001, 1, 2, 9, 3, 1};
    for (int k = 0; k < 8; ++k) {
        EXPECT_EQ(calls[0].block[8 + k].id, ids[k]) << k;
        EXPECT_EQ(calls[0].block[8 + k].number, values[k]) << k;
    }

    tqCollection* all = worker->listItemTypeRelations();
    EXPECT_EQ(elementsOf<TQItemTypeRelationDefKYT>(all).size(), 2u);
    dropAll<TQItemTypeRelationDefKYT>(all);
    tqCollection* ofMemo = worker->listItemTypeRelations(1002L);
    ASSERT_EQ(elementsOf<TQItemTypeRelationDefKYT>(ofMemo).size(), 1u);
    dropAll<TQItemTypeRelationDefKYT>(ofMemo);
    tqCollection* none = worker->listItemTypeRelations(1003L);
    ASSERT_NE(none, nullptr);   // empty, not null
    EXPECT_EQ(none->cardinality(), 0u);
    dropAll<TQItemTypeRelationDefKYT>(none);
    // Both item types exist but no relation joins them: the answer is null, not an exception.
    EXPECT_EQ(std::unique_ptr<TQItemTypeRelationDefKYT>(worker->retrieveItemTypeRelation(1000, 1002)), nullptr);
    EXPECT_TRUE(worker->listItemTypeRelationByCaller(-1, 7, 0).isNull());

    // Changes the resource manager code from 1 to 4 and keeps the rest, so the reading back shows
    // the new value next to the untouched ones.
    std::unique_ptr<TQItemTypeRelationDefKYT> changed(relation(1000, 1001, 4));
    worker->updateItemTypeRelation(changed.get());
    std::unique_ptr<TQItemTypeRelationDefKYT> read(worker->retrieveItemTypeRelation(1000, 1001));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->getDefaultRMCode(), 4);
    EXPECT_EQ(read->getDefaultACLCode(), 9);
    EXPECT_EQ(read->getDefaultPrefetchCollCode(), 3);

    worker->delItemTypeRelations(&two.list);
    calls = sentCalls("KYTDEFITEMTYPEREL");
    EXPECT_EQ(calls.back().action, 3);
    EXPECT_EQ(calls.back().block.size(), 6u);   // three elements per relation
    // The delete goes by the pair of ids, so it also removes the relation whose codes were changed
    // after the list was built.
    EXPECT_TRUE(shared->sets[9].empty());

    // A source known only by name takes that item type's id.
    std::unique_ptr<TQItemTypeRelationDefKYT> named(relation(-1, 1001));
    // Index 1 of the block is the source id: it goes out as 1000, the id of Claim, although the
    // relation was made with -1.
    named->setSourceItemTypeName("Claim");
    worker->addItemTypeRelation(named.get());
    EXPECT_EQ(sentCalls("KYTDEFITEMTYPEREL").back().block[1].number, 1000);
    std::unique_ptr<TQItemTypeRelationDefKYT> unknown(relation(-1, 1001));
    unknown->setSourceItemTypeName("Nobody");
    // An unknown name is not refused by the worker itself. The id stays -1, the call is made, and
    // the message comes from the server's refusal.
    EXPECT_EQ(refusalOf([&] { worker->addItemTypeRelation(unknown.get()); }), 5395u);   // sent as it was
    EXPECT_EQ(sentCalls("KYTDEFITEMTYPEREL").back().block[1].number, -1);
    // Neither an empty list nor a null one makes a call, so the count has to stay where it was.
    const size_t before = sentCalls("KYTDEFITEMTYPEREL").size();
    TQSequentialCollection empty;
    worker->addItemTypeRelations(&empty);
    worker->addItemTypeRelations(nullptr);
    EXPECT_EQ(sentCalls("KYTDEFITEMTYPEREL").size(), before);
    EXPECT_EQ(txState(), 0);
}

TEST_F(RelationTest, RelationFailuresMapTheirMessages) {
    // The first relation is valid, the second is not. The check covers the whole collection before
    // anything is sent, hence a call count of 0 instead of one relation stored.
    Owned mixed;
    mixed.add(relation(1000, 1001));
    mixed.add(relation(1003, 1002));   // Memo is a document
    EXPECT_EQ(refusalOf([&] { worker->addItemTypeRelations(&mixed.list); }), 4024u);
    EXPECT_EQ(lsdouble::callCount("KYTDEFITEMTYPEREL"), 0);   // nothing of the collection went

    Owned two;
    two.add(relation(1000, 1001));
    two.add(relation(1003, 1001, 6));
    // The server's 7913 becomes usage message 5395, the same one as for the unknown source name in
    // the test above.
    lsdouble::failNthCall("KYTDEFITEMTYPEREL", 1, 7913, -530);
    try {
        worker->addItemTypeRelations(&two.list);
        FAIL() << "no exception";
    } catch (TQUsageError& e) {
        EXPECT_EQ(e.errorId(), 5395u);
        EXPECT_EQ(e.errorCode(), 0);   // no return code of its own
    }
    struct Case {
        long returnCode;
        short action;
        unsigned long message;
    };
    // 3657 passes through under its own number. 7999 has no message of its own and falls to the
    // general one of the action: 4006 for add, 4007 for update, 4008 for delete.
    for (Case c : {Case{3657, 1, 3657}, Case{7999, 1, 4006}, Case{7999, 2, 4007}, Case{7999, 3, 4008}}) {
        lsdouble::scriptReturnCode("KYTDEFITEMTYPEREL", c.returnCode);
        EXPECT_EQ(refusalOf([&] { worker->defineItemTypeRelation(&two.list, c.action); }), c.message) << c.returnCode;
    }
    lsdouble::scriptReturnCode("KYTLISTITEMTYPEREL", 7999);
    long code = 0;
    // The list is dropped inside the lambda so that nothing leaks should the call succeed. Unlike
    // the refused define above, a failed list keeps the return code as its error code.
    EXPECT_EQ(refusalOf([&] { dropAll<TQItemTypeRelationDefKYT>(worker->listItemTypeRelations()); }, &code), 4005u);
    EXPECT_EQ(code, 7999);
    EXPECT_EQ(txState(), 0);
}

// ------------------------------------------------------------ auto-links

struct Rules {
    std::vector<TQAutoLinkDefKYT*> owned;
    TQSequentialCollection list;
    ~Rules() {
        list.removeAllElements();
        for (auto* r : owned) delete r;
    }
    void add(TQAutoLinkDefKYT* r) {
        owned.push_back(r);
        list.addElement(TQAny(static_cast<void*>(r)));
    }
};

// Takes elements 0 and 7 of each group of eight. Two rules from 1002 numbered 1 and 2 give {1002,
// 1, 1002, 2}. A remainder shorter than eight elements is left out.
std::vector<long> sourcesAndSequences(const Sent& call) {
    std::vector<long> out;
    for (size_t at = 0; at + 8 <= call.block.size(); at += 8) {
        out.push_back(call.block[at].number);
        out.push_back(call.block[at + 7].number);
    }
    return out;
}

TEST_F(RelationTest, RulesOfAnAddedItemTypeGoBySource) {
    // Each pass starts with no recorded calls and no stored rules; otherwise the second pass would
    // find the first one's three rules as well.
    for (int v83 : {1, 0}) {
        tabracli::Procedures::clearCalls();
        shared->sets[7].clear();
        worker->setVersion83(v83);
        TQItemTypeDefKYT claim(ds.get());
        claim.setName("Claim");
        claim.setIntId(1000);
        claim.setItemTypeId(1000);
        claim.setAutoLinkEnable(1);
        // A, B, A; the first one's target is left to the item type.
        TQAutoLinkDefKYT* first = rule(1002, -1);
        // With both target ids at -1 the worker has to fill them in: 1000 for the item type, and
        // the root component found through the name.
        first->setTargetCompTypeId(-1);
        claim.addAutoLinkRule(first);
        claim.addAutoLinkRule(rule(40000, 1000));
        TQAutoLinkDefKYT* third = rule(1002, 1000, 6);
        third->setAttrGroupId(5);   // a rule of its own, not the first one again
        claim.addAutoLinkRule(third);
        worker->checkAutoLinks(&claim);
        const std::vector<Sent> calls = sentCalls("KYTDEFINEAUTOFLDR");
        if (v83) {
            ASSERT_EQ(calls.size(), 2u);
            // The first and third rule share source 1002, so they travel together and are numbered
            // 1 and 2. The rule from 40000 gets a call of its own, and its numbering starts at 1
            // again.
            EXPECT_EQ(sourcesAndSequences(calls[0]), (std::vector<long>{1002, 1, 1002, 2}));
            EXPECT_EQ(sourcesAndSequences(calls[1]), (std::vector<long>{40000, 1}));
            EXPECT_EQ(calls[0].block[2].number, 1000);   // target item type
            EXPECT_EQ(calls[0].block[3].number, 1000);   // its root component type, by name
        } else {
            // Before 8.3 there is no grouping by source: three rules make three calls.
            ASSERT_EQ(calls.size(), 3u);
            for (const Sent& c : calls) EXPECT_EQ(c.block[7].number, 7);   // the rule's own number
        }
        for (const Sent& c : calls) EXPECT_EQ(c.action, 1);
        EXPECT_EQ(txState(), 0);
        // However the rules were split into calls, the same three are stored.
        TQSequentialCollection* stored = worker->listAutoLinks("Claim", 1000);
        EXPECT_EQ(elementsOf<TQAutoLinkDefKYT>(stored).size(), 3u);
        dropAll<TQAutoLinkDefKYT>(stored);
    }

    tabracli::Procedures::clearCalls();
    TQItemTypeDefKYT off(ds.get());
    off.setName("Memo");
    off.setIntId(1002);
    // Auto-linking is off, yet a rule is attached: refused with 3933 before any call.
    off.setAutoLinkEnable(0);
    off.addAutoLinkRule(rule(1003, 1002));
    EXPECT_EQ(refusalOf([&] { worker->checkAutoLinks(&off); }), 3933u);
    TQItemTypeDefKYT without(ds.get());
    without.setName("Note");
    // No rules at all is fine and sends nothing. The count below covers this item type and the
    // refused one.
    worker->checkAutoLinks(&without);
    EXPECT_EQ(lsdouble::callCount("KYTDEFINEAUTOFLDR"), 0);
}

// Two sources mean two calls on 8.3. The first succeeds and the second fails, and the transaction
// that holds both has to be gone afterwards.
TEST_F(RelationTest, TheSecondGroupFailingRollsTheSequenceBackAsOne) {
    worker->setVersion83(1);
    TQItemTypeDefKYT claim(ds.get());
    claim.setName("Claim");
    claim.setIntId(1000);
    claim.setItemTypeId(1000);
    claim.setAutoLinkEnable(1);
    claim.addAutoLinkRule(rule(1002, 1000));
    claim.addAutoLinkRule(rule(1003, 1000));
    // Counts calls from the set-up's clearing, so 2 is the call for source 1003.
    lsdouble::failNthCall("KYTDEFINEAUTOFLDR", 2, 7999);
    long code = 0;
    EXPECT_EQ(refusalOf([&] { worker->checkAutoLinks(&claim); }, &code), 3935u);
    EXPECT_EQ(code, 7999);
    EXPECT_EQ(lsdouble::callCount("KYTDEFINEAUTOFLDR"), 2);
    EXPECT_EQ(txState(), 0);   // nothing left open
}

TEST_F(RelationTest, AnUpdateSendsOnlyTheDifferencesByTheLongId) {
    // Stored on Big (id 40000, beyond a short): two rules from Memo, one
    // from Note.
    shared->sets[7] = {ruleRow(1002, 40000, 5, 1), ruleRow(1003, 40000, 5, 1)};
    worker->setVersion83(1);
    TQItemTypeDefKYT big(ds.get());
    big.setName("Big");
    // As a 16-bit signed number 40000 would turn into -25536, and neither the stored rules nor the
    // item type would be found under it.
    big.setIntId(40000);
    big.setItemTypeId(40000);
    big.addAutoLinkRule(rule(1002, 40000, 8));   // Memo's rule, new link type; Note's rule dropped
    worker->checkAutoLinksForUpdate(&big);
    const std::vector<Sent> calls = sentCalls("KYTDEFINEAUTOFLDR");
    // One call for each source that is stored or submitted, the delete ahead of the update.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].action, 3);   // Note's rules go
    EXPECT_EQ(calls[0].block[0].number, 1003);
    EXPECT_EQ(calls[0].block[4].number, 0);   // a delete sends link type 0
    EXPECT_EQ(calls[1].action, 2);   // Memo's rules are replaced
    EXPECT_EQ(calls[1].block[0].number, 1002);
    EXPECT_EQ(txState(), 0);
    TQSequentialCollection* stored = worker->listAutoLinks("Big", 40000);
    const auto rules = elementsOf<TQAutoLinkDefKYT>(stored);
    ASSERT_EQ(rules.size(), 1u);
    EXPECT_EQ(rules[0]->getLinkTypeId(), 8);
    dropAll<TQAutoLinkDefKYT>(stored);

    // Unchanged: only the update of Memo's rules.
    tabracli::Procedures::clearCalls();
    // Now no rule from Note is stored, so there is nothing to delete. Memo's rule goes out again
    // although it is the same, because rules are replaced per source without a comparison of their
    // contents.
    worker->checkAutoLinksForUpdate(&big);
    ASSERT_EQ(sentCalls("KYTDEFINEAUTOFLDR").size(), 1u);
    EXPECT_EQ(sentCalls("KYTDEFINEAUTOFLDR")[0].action, 2);
}

TEST_F(RelationTest, SingleRulesAndTheirFailures) {
    // The public add sends the rule, its source taken from the name.
    std::unique_ptr<TQAutoLinkDefKYT> named(rule(-1, 1000));
    // Both source ids are open. The name Memo settles the two of them, as the first two elements
    // show.
    named->setSourceCompTypeId(-1);
    named->setSourceEntityName("Memo");
    named->setAttrGroupId(-1);
    worker->addAutoLink(named.get());
    std::vector<Sent> calls = sentCalls("KYTDEFINEAUTOFLDR");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].action, 1);
    EXPECT_EQ(calls[0].block[0].number, 1002);
    EXPECT_EQ(calls[0].block[1].number, 1002);
    EXPECT_EQ(calls[0].block[6].number, 0);   // no group: 0
    ASSERT_EQ(shared->sets[7].size(), 1u);
    worker->delAutoLink(named.get());
    EXPECT_TRUE(shared->sets[7].empty());

    Rules none;
    // An empty list makes no call: the count of 2 is the add and the delete before it.
    worker->defineAutoLink(1, &none.list);
    EXPECT_EQ(lsdouble::callCount("KYTDEFINEAUTOFLDR"), 2);
    // The datastore definition's add reaches the server through the cache.
    static_cast<TQDatastoreDefKYT*>(ds->datastoreDef())->addAutoLink(named.get());
    // The third call, this time started from the datastore's definition object and not from the
    // worker.
    EXPECT_EQ(lsdouble::callCount("KYTDEFINEAUTOFLDR"), 3);
    EXPECT_EQ(sentCalls("KYTDEFINEAUTOFLDR").back().action, 1);

    std::unique_ptr<TQAutoLinkDefKYT> one(rule(1002, 1000));
    struct Case {
        long returnCode;
        unsigned long message;
    };
    // Three codes have messages of their own; 7999 stands for the rest and gives 3935.
    for (Case c : {Case{7123, 303}, Case{7178, 3933}, Case{7179, 3934}, Case{7999, 3935}}) {
        lsdouble::scriptReturnCode("KYTDEFINEAUTOFLDR", c.returnCode);
        EXPECT_EQ(refusalOf([&] { worker->updateAutoLink(one.get()); }), c.message) << c.returnCode;
    }
    EXPECT_EQ(txState(), 0);

    // A nullable target attribute (Note's) is refused on every version
    // unless the definitions were migrated.
    std::unique_ptr<TQAutoLinkDefKYT> toNote(rule(1002, 1003));
    // Taken here because the four refused updates above were calls too.
    const int calls2 = lsdouble::callCount("KYTDEFINEAUTOFLDR");
    EXPECT_EQ(refusalOf([&] { worker->updateAutoLink(toNote.get()); }), 7192u);
    EXPECT_EQ(lsdouble::callCount("KYTDEFINEAUTOFLDR"), calls2);
    // Option 150 now answers 1, and the very rule that was refused goes to the server.
    ds->migrated = true;
    worker->updateAutoLink(toNote.get());
    EXPECT_EQ(lsdouble::callCount("KYTDEFINEAUTOFLDR"), calls2 + 1);
    // A nullable source attribute only before 8.3.0.0.
    ds->migrated = false;
    std::unique_ptr<TQAutoLinkDefKYT> fromNote(rule(1003, 1000));
    // Passes with the version as connected. The same rule is refused once the version flag is off,
    // so the version alone makes the difference.
    worker->updateAutoLink(fromNote.get());
    worker->setVersion83(0);
    EXPECT_EQ(refusalOf([&] { worker->updateAutoLink(fromNote.get()); }), 7192u);
}

TEST_F(RelationTest, StoredRulesComeWithoutAGroup) {
    shared->sets[7] = {ruleRow(1002, 1000, 5, 1), ruleRow(1003, 1000, 5, 2)};
    // Index 6 is the group id. One row holds 0 and the other -1, and both have to come back as
    // group 0 with an empty name.
    shared->sets[7][1].values[6] = num(-1);
    TQSequentialCollection* stored = worker->listAutoLinks("Claim", 1000);
    const auto rules = elementsOf<TQAutoLinkDefKYT>(stored);
    ASSERT_EQ(rules.size(), 2u);
    for (TQAutoLinkDefKYT* r : rules) {
        EXPECT_EQ(r->getAttrGroupId(), 0);
        EXPECT_EQ(std::string(r->getAttrGroupName()), "");
    }
    dropAll<TQAutoLinkDefKYT>(stored);
    // A failed read of the rules gives the same general message as a failed define.
    lsdouble::scriptReturnCode("KYTGETITEMTYPE", 7999);
    EXPECT_EQ(refusalOf([&] { dropAll<TQAutoLinkDefKYT>(worker->listAutoLinks("Claim", 1000)); }), 3935u);
}

}  // namespace
