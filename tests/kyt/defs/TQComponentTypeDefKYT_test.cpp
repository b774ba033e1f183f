// Component types on a connected datastore: members, their caches and the
// checks made before a member is kept.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "ConnectedDefsFixture.h"
#include "ErrorOf.h"
#include "PDefCollectionKYT.h"
#include "TQAttrDefKYT.h"
#include "TQComponentTypeAttrGroupDefKYT.h"
#include "TQComponentTypeDefKYT.h"
#include "TQForeignKeyDefKYT.h"
#include "TQComponentTypeViewDefKYT.h"
#include "TQItemTypeDefKYT.h"
#include "TQItemTypeViewDefKYT.h"
#include "TQNLSKeywordDefKYT.h"
#include "VtableSlot.h"
#include "tqIterator.h"

using defstest::ConnectedDefsTest;
using defstest::namesOf;
using vlotest::errorOf;
using Names = std::vector<std::string>;

namespace {

// The cast hands out the string's own characters, so they are copied while the by-value argument
// is still alive; the result doesn't depend on it afterwards.
std::string str(TQString s) { return std::string((char*)s); }

// Consumes the list. With owned at 1 the entries are copies and are deleted too; pass 0 for
// getAttrs, whose entries still belong to the component type, or they would be freed twice.
Names attrNames(tqCollection* list, int owned = 1) {
    Names out;
    PDefCollectionKYT::forEach<tqAttrDef>(list, [&](tqAttrDef* a) { out.push_back(str(a->getName())); });
    if (owned) PDefCollectionKYT::deleteAll<tqAttrDef>(list);
    else delete list;
    return out;
}

// getForeignKeys hands over a list of its own around keys that the component type keeps. Deleting
// the list leaves the keys alone, so the count can be taken repeatedly.
long heldKeys(TQComponentTypeDefKYT& comp) {
    tqCollection* held = comp.getForeignKeys();
    const long n = held->cardinality();
    delete held;
    return n;
}

// For lists of copies: deletes the keys one by one, then the iterator, then the list. Using it on
// the result of getForeignKeys would free keys that are still held.
Names keyNames(tqCollection* list) {
    Names out;
    tqIterator* it = list->createIterator();
    while (it->more()) {
        auto* k = static_cast<TQForeignKeyDefKYT*>(it->next()->value());
        out.push_back(str(k->getConstraintName()));
        delete k;
    }
    delete it;
    delete list;
    return out;
}

// Builds a key that the caller owns, with one source/target pair per name, numbered from 1 and all
// aimed at the target "T". An empty vector gives a key with no pairs, which one test needs.
TQForeignKeyDefKYT* key(const char* name, std::vector<const char*> sources) {
    auto* k = new TQForeignKeyDefKYT();
    k->setConstraintName(name);
    long seq = 1;
    for (const char* s : sources) k->addForeignKeyAttr(seq++, s, "T");
    return k;
}

// The id is stored as the group member id, the number by which the cache recognises a clash. A
// null datastore is passed by the tests that work without a connection.
TQAttrDefKYT* attr(tqDatastore* ds, const char* name, long id) {
    auto* a = new TQAttrDefKYT(ds);
    a->setName(name);
    a->setGroupMemberId(id);
    return a;
}

}  // namespace

TEST_F(ConnectedDefsTest, NewChildrenHangUnderTheirParentOncePerName) {
    TQComponentTypeDefKYT parent(&ds());
    parent.setName("Folder");
    parent.setComponentTypeId(2001);
    // Both children are made before either has a name, so making them can't clash; the name is
    // compared when addSubEntity is called. The parent's id has to be set before this, because the
    // new child takes it over here.
    auto* first = static_cast<TQComponentTypeDefKYT*>(parent.createSubEntity());
    auto* second = static_cast<TQComponentTypeDefKYT*>(parent.createSubEntity());
    EXPECT_EQ(first->getParentId(), 2001);
    first->setName("Note");
    second->setName("Note");
    parent.addSubEntity(first);
    EXPECT_EQ(errorOf<TQAlreadyExistException>([&] { parent.addSubEntity(second); }), 4011u);
    delete second;  // refused: still the caller's
    parent.addSubEntity(first);  // the held child again: kept once
    EXPECT_EQ(parent.hasSubEntities(), 1);
    long n = 0;
    // With caching on, a listing that needed the server would show up as a call to
    // readComponentTypes, so the zero below proves that the added child alone answered.
    caching(1);
    TQString* children = parent.listSubEntityNames(112L, n);
    EXPECT_EQ(namesOf(children, n), (Names{"Note"}));
    EXPECT_EQ(store.calls("readComponentTypes"), 0);  // locally added: no server read
    // The lower-case name removes "Note", so children are matched without regard to case.
    parent.removeSubEntity("note");
    EXPECT_EQ(parent.hasSubEntities(), 0);
}

TEST_F(ConnectedDefsTest, AttributeCacheOwnsEveryEntryAndRefusesMisses) {
    TQComponentTypeDefKYT comp(&ds());
    comp.setName("Claim");
    comp.removeAttr("Nothing");  // no cache yet: nothing to refuse
    comp.addAttr(attr(&ds(), "Amount", 1100));
    // A member of a group goes into the same cache under its full name, "Address.Street", next to
    // the plain attributes.
    TQAttrDefKYT* grouped = attr(&ds(), "Address.Street", 1201);
    grouped->setAttrGroupName("Address");
    comp.addAttr(grouped);
    comp.addAttr(attr(&ds(), " amount ", 1190));  // the same name: deleted, not kept
    comp.addAttr(attr(&ds(), "Total", 1100));      // another name, a held int id: deleted, not kept
    comp.addAttr(comp.getAttr("Amount"));          // the held object itself: kept once
    EXPECT_EQ(comp.isComponentModified(), 1);
    // Five attributes were offered and two stay: " amount " falls to the name check after trimming
    // and case folding, "Total" to the id 1100, and the held Amount isn't added a second time. The
    // listed entries are the held ones, hence the 0.
    EXPECT_EQ(attrNames(comp.getAttrs(90L), 0), (Names{"Amount", "Address.Street"}));
    // Once a cache exists, a miss by name or by id is an error, unlike the removal above that ran
    // before the first attribute was added.
    EXPECT_EQ(errorOf<TQNotExistException>([&] { comp.removeAttr("Missing"); }), 3841u);
    EXPECT_EQ(errorOf<TQNotExistException>([&] { comp.removeAttr(77L); }), 3841u);
    comp.updateAttr(attr(&ds(), "Amount", 1100));  // replaces the held one, which is deleted
    TQComponentTypeDefKYT empty(&ds());
    empty.updateAttr(attr(&ds(), "Lost", 5));  // no cache: taken over and deleted
    // A held attribute renamed to the name of one held before it, added
    // again, is still the held object: kept, not deleted under the list.
    comp.addAttr(attr(&ds(), "Filed", 1300));
    // The pointer is fetched while the name is still unique; after the rename, a look-up of
    // "Amount" would have two candidates.
    tqAttrDef* filed = comp.getAttr("Filed");
    filed->setName("Amount");
    comp.addAttr(filed);
    // Address.Street now leads because the update took the old Amount out and put its replacement
    // behind the group's attribute; the renamed Filed follows as the second Amount.
    EXPECT_EQ(attrNames(comp.getAttrs(90L), 0), (Names{"Address.Street", "Amount", "Amount"}));
    // The leak check of the run shows that the group's attribute is freed
    // with the component type.
}

// Retrieving a single member fills the cache but must not pass for a full listing, or later
// listings and look-ups would answer from a cache that is taken to be complete.
TEST_F(ConnectedDefsTest, OneRetrieveMarksNoCacheComplete) {
    caching(1);
    TQComponentTypeDefKYT comp(&ds());
    comp.setName("Claim");
    tqAttrDef* one = comp.retrieveAttr("Filed");
    ASSERT_NE(one, nullptr);
    delete one;
    EXPECT_EQ(comp.entityAttrsRetrieved(), 0);
    // Filter 90 includes KYTSTAMP, while the listing without a filter leaves it out. Both hand out
    // copies, which attrNames deletes together with the list.
    EXPECT_EQ(attrNames(comp.listAttrs(90L)), (Names{"Amount", "Filed", "Status", "KYTSTAMP"}));
    EXPECT_EQ(attrNames(comp.listAttrs()), (Names{"Amount", "Filed", "Status"}));
    EXPECT_EQ(store.calls("retrieveCompTypeColls"), 1);  // one load answers the retrieve and the listings

    tqAttrGroupDef* address = comp.retrieveAttrGroup("Address");
    ASSERT_NE(address, nullptr);
    delete address;
    // Asked after Address on purpose: if finding one group marked the group cache as complete,
    // Contact would be reported as missing although the server has it.
    tqAttrGroupDef* contact = comp.retrieveAttrGroup("Contact");
    ASSERT_NE(contact, nullptr) << "a group the server has";
    delete contact;
    long n = 0;
    TQString* groups = comp.listAttrGroupNames(95L, n);
    EXPECT_EQ(namesOf(groups, n), (Names{"Address", "Contact", "KYTCORE"}));
}

// A group flagged as a reference group hands its attributes consecutive sequence numbers from its
// own starting number; a starting number of 0 leaves the attributes' numbers as they are.
TEST_F(ConnectedDefsTest, ReferenceGroupsNumberTheirAttributes) {
    struct Case {
        long first;
        std::vector<short> want;
    };
    // Starting at 10, the attributes A, B and C get 10, 11 and 12. Starting at 0, they keep the 4
    // they were given below.
    for (const Case& c : {Case{10, {10, 11, 12}}, Case{0, {4, 4, 4}}}) {
        TQComponentTypeDefKYT comp(&ds());
        comp.setName("Claim");
        comp.setComponentTypeId(1000);
        auto* group = new TQAttrGroupDefKYT(&ds());
        group->setName("Refs");
        group->setReferenceAttributeGroup(1);
        group->setReferenceSequenceNumber(c.first);
        // The system's reference attributes are known by their member ids.
        long id = 100;
        for (const char* m : {"A", "B", "C"}) {
            TQAttrDefKYT* a = attr(&ds(), m, id);
            // Gives the ids 100, 101 and 110 in turn.
            id = id == 100 ? 101 : 110;
            a->setSequenceNo(4);
            a->setAttrGroupMemberName(m);
            group->addAttr(a);
        }
        comp.addAttrGroup(group);  // converted: the plain group is deleted
        // The pointer from new is dead after addAttrGroup, so the converted group is looked up
        // again by name. The cast checks its class, and the id 1000 checks that it was tied to
        // this component type.
        auto* held = dynamic_cast<TQComponentTypeAttrGroupDefKYT*>(comp.getAttrGroup("Refs"));
        ASSERT_NE(held, nullptr);
        EXPECT_EQ(held->getComponentTypeId(), 1000);
        std::vector<short> got;
        for (const char* m : {"A", "B", "C"}) {
            got.push_back(held->getAttr(m)->getSequenceNo());
            EXPECT_EQ(str(held->getAttr(m)->getAttrGroupName()), "Refs");
        }
        EXPECT_EQ(got, c.want) << c.first;
        auto* again = new TQAttrGroupDefKYT(&ds());
        again->setName("REFS");
        comp.addAttrGroup(again);  // a duplicate: deleted, not kept
        EXPECT_EQ(errorOf<TQNotExistException>([&] { comp.removeAttrGroup("Other"); }), 3842u);
    }
}

// A foreign key must pass three checks before it is taken over: a new name, a first source that no
// held key starts with, and sources that are attributes of the type. The attributes therefore have
// to be added before the keys.
TEST_F(ConnectedDefsTest, ForeignKeysAreCheckedBeforeTheyAreKept) {
    TQComponentTypeDefKYT comp(&ds());
    comp.setName("Claim");
    comp.addAttr(attr(&ds(), "Amount", 1100));
    comp.addAttr(attr(&ds(), "Filed", 1101));
    comp.addForeignKey(key("FK_ONE", {"Amount"}));
    comp.addForeignKey(key("FK_NONE", {}));  // no pairs: not kept
    EXPECT_EQ(heldKeys(comp), 1);
    comp.addForeignKey(key("FK_TWO", {"Filed"}));
    struct Case {
        TQForeignKeyDefKYT* key;
        unsigned long id;
    };
    // The first case breaks two rules, since its name equals FK_ONE without regard to case and
    // Amount is taken as well; 3954 shows that the name is looked at first. The second has a free
    // name but shares Amount with FK_ONE.
    const Case cases[] = {
        {key("fk_one", {"Amount"}), 3954},           // name clash comes first
        {key("FK_THREE", {"Amount"}), 3949},         // a held key's first source
        {key("FK_FOUR", {"Status"}), 3841},          // not an attribute of the type
    };
    for (const Case& c : cases) {
        // Starts at 0, which matches none of the expected ids, so a key that is accepted without
        // an error can't pass.
        unsigned long got = 0;
        try {
            comp.addForeignKey(c.key);
        } catch (const TQException& e) {
            got = e.errorId();
        }
        EXPECT_EQ(got, c.id);
        delete c.key;  // refused: still the caller's
    }
    // Status was refused above but goes in here, because the 0 turns the attribute check off. That
    // makes three held keys: FK_ONE, FK_TWO and FK_FIVE.
    comp.addForeignKeyInternal(key("FK_FIVE", {"Status"}), 0);  // readers skip the attribute check
    EXPECT_EQ(heldKeys(comp), 3);
    EXPECT_EQ(errorOf<TQNotExistException>([&] { comp.removeForeignKey("FK_NINE"); }), 3953u);
}

// With caching off every listing reads the server again, so its keys must replace those of the
// read before instead of joining them.
TEST_F(ConnectedDefsTest, ListedForeignKeysHideReferenceKeysAndNeverPileUp) {
    caching(0);
    TQComponentTypeDefKYT comp(&ds());
    comp.setName("Claim");
    comp.setComponentTypeId(1000);
    // Three listings of two keys would leave six if they were added up; the count below stays at
    // two. keyNames frees the copies of each round.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(keyNames(comp.listForeignKeys()), (Names{"FK_POLICY", "FK"}));
    EXPECT_EQ(heldKeys(comp), 2);
    EXPECT_EQ(comp.hasForeignKeys(), 1);
    // Found under a lower-case name, and returned as a copy that the caller deletes.
    TQForeignKeyDefKYT* one = comp.retrieveForeignKey("fk");
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(str(one->getConstraintName()), "FK");
    delete one;
}

TEST_F(ConnectedDefsTest, CopiesAndClearingKeepTheFlags) {
    caching(1);
    TQComponentTypeDefKYT comp(&ds());
    comp.setName("Claim");
    comp.setComponentTypeId(1000);
    // Run for its side effect: the listing loads the children into comp and sets both flags
    // checked next. The copies it hands out are deleted at once.
    PDefCollectionKYT::deleteAll<tqEntityDef>(comp.listSubEntities());
    EXPECT_EQ(comp.hasSubEntities(), 1);
    EXPECT_EQ(comp.isSubEntityRetrieved(), 1);
    TQComponentTypeDefKYT* copy = comp.clone();
    long n = 0;
    // The copy answers from children it took along. The single load counted at the end covers the
    // listing, this copy and the clearing.
    TQString* children = copy->listSubEntityNames(n);
    EXPECT_EQ(namesOf(children, n), (Names{"Witness", "Payment"}));
    delete copy;
    comp.clearCache();
    // Clearing resets the flag that says the children are loaded, but keeps the knowledge that
    // there are some, so hasSubEntities still answers 1 without another load.
    EXPECT_EQ(comp.isSubEntityRetrieved(), 0);
    EXPECT_EQ(comp.hasSubEntities(), 1);
    EXPECT_EQ(store.calls("retrieveCompTypeColls"), 1);
}

TEST_F(ConnectedDefsTest, TheParentIsLoadedOnceAndOwned) {
    TQComponentTypeDefKYT witness(&ds());
    witness.setName("Witness");
    EXPECT_EQ(witness.getParent(), nullptr);  // no parent name: nobody asked
    // A parent id of 0 stands for no parent, so the retrieve gives null and the store isn't asked.
    witness.setParentId(0);
    EXPECT_EQ(witness.retrieveParent(), nullptr);
    EXPECT_EQ(store.totalCalls(), 0);
    witness.setParentId(1000);
    // Each retrieve hands out a separate copy that the caller must delete; the parent loaded
    // behind them stays with witness.
    tqEntityDef* first = witness.retrieveParent();
    tqEntityDef* second = witness.retrieveParent();
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(std::string((char*)first->getName()), "Claim");
    delete first;
    delete second;
    TQComponentTypeDefKYT other(&ds());
    // other lives on the stack and is destroyed before witness, so this works only as long as
    // witness neither frees nor touches a parent that was set from outside.
    witness.setParent(&other);  // the loaded parent is freed, this one stays ours
}

// Compiled callers reach a virtual method by its position in the table, so the order of
// declaration is part of the interface. Inserting, removing or moving a virtual method shifts the
// ones behind it and breaks callers that aren't rebuilt.
TEST(ComponentTypeSlots, AppendedOperationsFollowTheBaseInOrder) {
    using C = TQComponentTypeDefKYT;
    // setTextSearchable holds the last slot of the base class, so the first appended method,
    // clone, sits at base + 1. The casts below choose one overload, since the bare name of an
    // overloaded method has no single address.
    const long base = vtableSlot(&tqEntityDef::setTextSearchable);
    EXPECT_EQ(vtableSlot(&C::clone), base + 1);
    EXPECT_EQ(vtableSlot(static_cast<void (C::*)(long)>(&C::removeAttr)), base + 3);
    EXPECT_EQ(vtableSlot(static_cast<tqCollection* (C::*)(long)>(&C::listSubEntities)), base + 22);
    EXPECT_EQ(vtableSlot(static_cast<void (C::*)()>(&C::update)), base + 30);
    EXPECT_EQ(vtableSlot(&C::getComponentTypeId), base + 33);
    EXPECT_EQ(vtableSlot(&C::retrieveAttrGroupInternal), base + 42);
    // The item type adds none of its own.
    EXPECT_EQ(vtableSlot(&TQItemTypeDefKYT::getIntId), vtableSlot(&C::getIntId));
    // The views append four after the protected parent reads.
    using CV = TQComponentTypeViewDefKYT;
    using IV = TQItemTypeViewDefKYT;
    // The slots 46 to 49 are the views' own. Both view classes start them right after the
    // component type's last one at base + 42 and the protected parent reads.
    EXPECT_EQ(vtableSlot(&CV::setComponentViewId), base + 46);
    EXPECT_EQ(vtableSlot(&CV::setParent), base + 49);
    EXPECT_EQ(vtableSlot(&IV::setComponentViewId), base + 46);
    EXPECT_EQ(vtableSlot(&IV::getItemTypeViewId), base + 47);
    EXPECT_EQ(vtableSlot(&IV::setParent), base + 49);
}

// An attribute of a class of the application's own, which a copy must keep.
class NotedAttr : public TQAttrDefKYT {
public:
    // Without this override, a copy made through the base class would be a plain TQAttrDefKYT, and
    // the typeid comparison in the next test would fail.
    TQAttrDefKYT* clone() const override { return new NotedAttr(*this); }
};

// A copy holds a copy of each attribute and child of the class it had in
// the source, the children's attributes included, each child under the copy.
TEST(ComponentTypeCopies, EachHeldObjectIsCopiedAsItsOwnClass) {
    TQComponentTypeDefKYT source;
    source.setName("Claim");
    source.setComponentTypeId(2000);
    // Placed between two plain attributes, so the comparison by index also shows that copying
    // keeps the order.
    auto* noted = new NotedAttr();
    noted->setName("Noted");
    source.addAttr(attr(nullptr, "First", 1));
    source.addAttr(noted);
    source.addAttr(attr(nullptr, "Last", 3));
    auto* witness = new TQComponentTypeDefKYT();
    witness->setName("Witness");
    witness->setComponentTypeId(2001);
    for (long i = 1; i <= 4; ++i) witness->addAttr(attr(nullptr, ("W" + std::to_string(i)).c_str(), i));
    auto* view = new TQComponentTypeViewDefKYT();
    view->setName("WitnessShort");
    auto* empty = new TQComponentTypeDefKYT();
    empty->setName("Payment");
    empty->setComponentTypeId(2002);
    // Three kinds of child: a type with four attributes, a view, and a type with none. The source
    // takes them over, so the test doesn't delete them.
    for (tqEntityDef* child : std::vector<tqEntityDef*>{witness, view, empty}) source.addSubEntity(child);

    std::unique_ptr<TQComponentTypeDefKYT> copy(source.clone());
    ASSERT_EQ(copy->heldAttrs().size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        // Three properties per entry: a different object, the same name, and the same dynamic
        // class. The first rules out a shared pointer, which both owners would free.
        EXPECT_NE(copy->heldAttrs()[i], source.heldAttrs()[i]) << i;
        EXPECT_EQ(str(copy->heldAttrs()[i]->getName()), str(source.heldAttrs()[i]->getName())) << i;
        EXPECT_TRUE(typeid(*copy->heldAttrs()[i]) == typeid(*source.heldAttrs()[i])) << i;
    }
    const std::vector<TQComponentTypeDefKYT*> from = source.getSubEntitiesFromMemory();
    const std::vector<TQComponentTypeDefKYT*> children = copy->getSubEntitiesFromMemory();
    ASSERT_EQ(children.size(), 3u);
    for (size_t k = 0; k < 3; ++k) {
        EXPECT_NE(children[k], from[k]) << k;
        EXPECT_TRUE(typeid(*children[k]) == typeid(*from[k])) << k;
        EXPECT_EQ(str(children[k]->getName()), str(from[k]->getName())) << k;
        // No child was given a parent id by the test; 2000 is the id of the source, which the copy
        // carries too.
        EXPECT_EQ(children[k]->getParentId(), 2000) << k;
        ASSERT_EQ(children[k]->heldAttrs().size(), from[k]->heldAttrs().size()) << k;
        // Does its work for Witness, with the ids 1 to 4; the other two children hold no
        // attributes, and the size check above covers them.
        for (size_t i = 0; i < from[k]->heldAttrs().size(); ++i) {
            EXPECT_NE(children[k]->heldAttrs()[i], from[k]->heldAttrs()[i]);
            EXPECT_EQ(children[k]->heldAttrs()[i]->getGroupMemberId(), from[k]->heldAttrs()[i]->getGroupMemberId());
        }
    }
}

TEST(ComponentTypeSlots, AViewsSetParentTakesTheParentsIdAndName) {
    TQComponentTypeDefKYT parent;
    parent.setName("ClaimShort");
    parent.setComponentTypeId(2000);
    TQComponentTypeViewDefKYT child;
    TQItemTypeViewDefKYT root;
    // parent is declared before both views and so outlives them. Each view takes 2000 from it, and
    // setting a null parent puts the id back to 0.
    child.setParent(&parent);
    root.setParent(&parent);
    EXPECT_EQ(child.getParentId(), 2000);
    EXPECT_EQ(root.getParentId(), 2000);
    child.setParent(nullptr);
    EXPECT_EQ(child.getParentId(), 0);
}

TEST_F(ConnectedDefsTest, ADescriptionSetByLanguageOverlaysTheServers) {
    // The middle part of each key is the component type id set below, and the last part is the
    // language.
    store.descriptions = {{"5/1010/ENU", "A witness"}, {"5/1010/DEU", "Ein Zeuge"}};
    TQComponentTypeDefKYT witness(&ds());
    witness.setName("Witness");
    witness.setComponentTypeId(1010);
    EXPECT_EQ(witness.getNLSKeywordObject(), nullptr);
    EXPECT_FALSE(witness.isDescriptionChanged());
    // The object holds one description with its language. Asked for ENU it answers its own text,
    // and for DEU it falls through to the server's.
    witness.setDescription("Who saw it", "ENU");
    EXPECT_TRUE(witness.isDescriptionChanged());
    EXPECT_EQ(str(witness.getDescription("ENU")), "Who saw it");
    EXPECT_EQ(str(witness.getDescription("DEU")), "Ein Zeuge");
    witness.setDescription("Zeugin", "DEU");  // one language at a time
    // Setting DEU replaced the ENU text held before, so ENU is answered by the server again.
    EXPECT_EQ(str(witness.getDescription("ENU")), "A witness");
    TQComponentTypeDefKYT* copy = witness.clone();
    EXPECT_EQ(str(copy->getNLSKeywordObject()->getDescription()), "Zeugin");
    delete copy;
}

// The names a listing answers are the names of the children the same
// listing hands out, under every filter, with the children held (no server
// read) and without the object's cache.
TEST_F(ConnectedDefsTest, ChildNamesAreThoseOfTheChildrenListedUnderEachFilter) {
    // Copies each name before deleting its child; the unique_ptr then frees just the list.
    // Children are deleted inside the loop, so nothing may read the list's entries after it.
    auto listedNames = [](TQComponentTypeDefKYT& comp, long filter) {
        Names out;
        std::unique_ptr<tqCollection> list(comp.listSubEntities(filter));
        PDefCollectionKYT::forEach<tqEntityDef>(list.get(), [&](tqEntityDef* c) {
            out.push_back(str(c->getName()));
            delete c;
        });
        return out;
    };
    for (int cached : {1, 0}) {
        caching(cached);
        TQComponentTypeDefKYT comp(&ds());
        comp.setName("Claim");
        comp.setComponentTypeId(1000);
        for (long filter : {111L, 112L, 113L}) {
            // The listing must come before the count is taken: with caching on, the first one
            // loads the children, and only calls made by the name listing after it should raise
            // the count.
            const Names expected = listedNames(comp, filter);
            const int reads = store.calls("retrieveCompTypeColls");
            long n = -1;
            TQString* names = comp.listSubEntityNames(filter, n);
            EXPECT_EQ(namesOf(names, n), expected) << "filter " << filter << " caching " << cached;
            if (cached) {
                EXPECT_EQ(store.calls("retrieveCompTypeColls"), reads) << filter;
            }
        }
    }
}
