// Auto-link rules, their keys and the sorting of changed rules; link and
// semantic types and item-type relations as values on a connected
// datastore.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ConnectedDefsFixture.h"
#include "ErrorOf.h"
#include "PAutoLinkRuleKeyKYT.h"
#include "TQAutoLinkDefKYT.h"
#include "TQItemTypeRelationDefKYT.h"
#include "TQLinkTypeDefKYT.h"
#include "TQSemanticTypeDefKYT.h"
#include "TQSequentialCollection.h"

using defstest::ConnectedDefsTest;
using vlotest::errorOf;

namespace {

// Copies the characters while the by-value argument is still alive, so the result does not depend
// on the TQString's buffer.
std::string str(TQString s) { return std::string((char*)s); }

// Builds a heap rule that the caller must own. The source and target numbers each fill both the
// entity id and the component type id, and the group id is 0. Rules made with the same first three
// numbers therefore differ at most in link type and sequence number.
TQAutoLinkDefKYT* ruleOf(tqDatastore* ds, long source, long target, long attr, long linkType = 1, short seq = 1) {
    auto* r = new TQAutoLinkDefKYT(ds);
    r->setSourceEntityId(source);
    r->setSourceCompTypeId(source);
    r->setTargetEntityId(target);
    r->setTargetCompTypeId(target);
    r->setAttributeId(attr);
    r->setAttrGroupId(0);
    r->setLinkTypeId(linkType);
    r->setSequenceNo(seq);
    return r;
}

// Keeps the vector's order and its bare pointers, so the comparisons below check which objects a
// list holds and in what order, not whether rules look alike.
std::vector<TQAutoLinkDefKYT*> rules(PVector* v) {
    std::vector<TQAutoLinkDefKYT*> out;
    for (unsigned long i = 0; i < v->size(); ++i) out.push_back(static_cast<TQAutoLinkDefKYT*>((*v)[i]));
    return out;
}

TEST_F(ConnectedDefsTest, ARuleResolvesItsNamesAndIdsOnFirstDemand) {
    // Two rules of equal names are used so that each starts unresolved: this one is asked for the
    // component type id first, the next one for the entity id first. Either order must give 1000.
    TQAutoLinkDefKYT rule(&ds(), "Claim", "Cites", "Amount");
    EXPECT_EQ(rule.getSourceCompTypeId(), 1000);   // the component type alone
    TQAutoLinkDefKYT named(&ds(), "Claim", "Cites", "Amount");
    EXPECT_EQ(named.getSourceEntityId(), 1000);
    EXPECT_EQ(named.getSourceCompTypeId(), 1000);
    EXPECT_EQ(named.getLinkTypeId(), 1700);
    EXPECT_EQ(named.getAttributeId(), 1100);
    EXPECT_EQ(named.getAttrGroupId(), 0);   // no group: -1 kept as 0
    // The id was already resolved to 1700 for "Cites". Setting another name must discard it, or
    // the next line would still read 1700. An unknown name then gives -1 and no exception.
    named.setLinkType("KYTCONTAINS");
    EXPECT_EQ(named.getLinkTypeId(), 1);
    named.setLinkType("NoSuchLink");
    EXPECT_EQ(named.getLinkTypeId(), -1);
    TQAutoLinkDefKYT unknown(&ds(), "Claim", "Cites", "NoSuchAttr");
    EXPECT_EQ(unknown.getAttributeId(), -1);

    // The opposite direction: only ids are set and the names are looked up from them. For the
    // target just the component type id is given, and it is enough to find the entity name.
    TQAutoLinkDefKYT byIds(&ds());
    byIds.setSourceEntityId(1001);
    byIds.setLinkTypeId(1700);
    byIds.setTargetCompTypeId(1000);
    EXPECT_EQ(str(byIds.getSourceEntityName()), "Policy");
    EXPECT_EQ(str(byIds.getLinkType()), "Cites");
    EXPECT_EQ(str(byIds.getTargetEntityName()), "Claim");
    // Built without a datastore; ids and sequence number read -1 until something sets them.
    TQAutoLinkDefKYT fresh;
    EXPECT_EQ(fresh.getSequenceNo(), -1);
    EXPECT_EQ(fresh.getSourceEntityId(), -1);
}

TEST_F(ConnectedDefsTest, KeysOfIdsThatWouldConcatenateAlikeStayApart) {
    // Source 1 with target 23 and source 12 with target 3 both run together as "123", and with
    // attribute 5 as "1235". The keys must still differ, so the parts have to stay separated.
    std::unique_ptr<TQAutoLinkDefKYT> a(ruleOf(&ds(), 1, 23, 5));
    std::unique_ptr<TQAutoLinkDefKYT> b(ruleOf(&ds(), 12, 3, 5));
    PAutoLinkRuleKeyKYT ka(a.get());
    PAutoLinkRuleKeyKYT kb(b.get());
    EXPECT_EQ(ka.equals(&kb), 0);
    // Differs from the first rule only in link type 1700 and sequence 4. The keys are equal, so
    // neither value belongs to a rule's identity; a change in one of them is an update, not a new
    // rule.
    std::unique_ptr<TQAutoLinkDefKYT> same(ruleOf(&ds(), 1, 23, 5, 1700, 4));   // link type and order differ
    PAutoLinkRuleKeyKYT ks(same.get());
    EXPECT_EQ(ka.equals(&ks), 1);
    // Blanks around a key string do not count in the comparison.
    EXPECT_EQ(PAutoLinkRuleKeyKYT::compareKeyStrings(" 1,2 ", "1,2"), 1);

    // Two stored rules whose ids concatenate alike keep their own places.
    TQSequentialCollection stored;
    // The collections get bare pointers while the unique_ptrs remain the owners, so the rules must
    // outlive both the collections and the parser.
    stored.addElement(TQAny(static_cast<void*>(a.get())));
    stored.addElement(TQAny(static_cast<void*>(b.get())));
    TQSequentialCollection fresh;
    fresh.addElement(TQAny(static_cast<void*>(a.get())));
    PParseUpdatedAutoLinks parsed(&fresh, &stored);
    // Only the first rule is in the new set. The second must come out as deleted; had the keys run
    // together, it would have been taken for the first and kept.
    EXPECT_EQ(rules(parsed.getDeletedAutoLinks()), (std::vector<TQAutoLinkDefKYT*>{b.get()}));
    EXPECT_EQ(rules(parsed.getAddedAutoLinks()).size(), 0u);
}

TEST_F(ConnectedDefsTest, TheParserSortsRulesIntoFourLists) {
    // The attribute id alone separates the cases, as source and target are the same throughout:
    // 1100 is in both sets with a changed link type, 1101 only in the stored set, 1102 in both
    // unchanged, and 1103 only in the new set.
    std::unique_ptr<TQAutoLinkDefKYT> s1(ruleOf(&ds(), 1000, 1001, 1100));
    std::unique_ptr<TQAutoLinkDefKYT> s2(ruleOf(&ds(), 1000, 1001, 1101));
    std::unique_ptr<TQAutoLinkDefKYT> s3(ruleOf(&ds(), 1000, 1001, 1102));
    s1->setAttributeName("Amount");
    std::unique_ptr<TQAutoLinkDefKYT> n1(ruleOf(&ds(), 1000, 1001, 1100, 1700));   // link type changed
    n1->setAttributeName("Renamed");
    std::unique_ptr<TQAutoLinkDefKYT> n3(ruleOf(&ds(), 1000, 1001, 1102));   // as stored
    std::unique_ptr<TQAutoLinkDefKYT> n4(ruleOf(&ds(), 1000, 1001, 1103));   // new
    TQSequentialCollection stored;
    for (auto* r : {s1.get(), s2.get(), s3.get()}) stored.addElement(TQAny(static_cast<void*>(r)));
    TQSequentialCollection fresh;
    for (auto* r : {n1.get(), n3.get(), n4.get()}) fresh.addElement(TQAny(static_cast<void*>(r)));

    PParseUpdatedAutoLinks parsed(&fresh, &stored);
    using Rules = std::vector<TQAutoLinkDefKYT*>;
    EXPECT_EQ(rules(parsed.getAddedAutoLinks()), (Rules{n4.get()}));
    EXPECT_EQ(rules(parsed.getDeletedAutoLinks()), (Rules{s2.get()}));
    // The updated list carries the new rule with its new link type 1700, not the stored one it
    // replaces.
    EXPECT_EQ(rules(parsed.getUpdatedAutoLinks()), (Rules{n1.get()}));
    // New rules with a stored key first, then stored rules equal to a new one.
    EXPECT_EQ(rules(parsed.getUnchangedAutoLinks()), (Rules{n1.get(), n3.get(), s3.get()}));
    // Parsing writes to the rules it is given: "Renamed" was replaced by the name of the stored
    // rule with the same key.
    EXPECT_EQ(str(n1->getAttributeName()), "Amount");   // the stored name stays

    // A null collection counts as an empty one. With nothing stored all new rules are added, and
    // with nothing new all stored rules are deleted.
    PParseUpdatedAutoLinks onlyNew(&fresh, nullptr);
    EXPECT_EQ(rules(onlyNew.getAddedAutoLinks()), (Rules{n1.get(), n3.get(), n4.get()}));
    PParseUpdatedAutoLinks onlyStored(nullptr, &stored);
    EXPECT_EQ(rules(onlyStored.getDeletedAutoLinks()), (Rules{s1.get(), s2.get(), s3.get()}));
    PParseUpdatedAutoLinks neither(nullptr, nullptr);
    // Even with both inputs null the list itself exists and can be asked for its size.
    EXPECT_EQ(neither.getAddedAutoLinks()->size(), 0u);
    EXPECT_EQ(errorOf<TQUsageError>([] { PParseUpdatedAutoLinks::throwException("x"); }), 5257u);
}

TEST_F(ConnectedDefsTest, LinkAndSemanticTypesAreValuesThatTheDefinitionWrites) {
    TQLinkTypeDefKYT fresh(&ds());
    EXPECT_EQ(fresh.getCode(), 0);
    EXPECT_EQ(str(fresh.getLanguageCode()), "ENU");
    // Joined so that one check proves both texts empty.
    EXPECT_EQ(str(fresh.getName()) + str(fresh.getDescription()), "");
    fresh.setName("Quotes");
    fresh.setDescription("quotes");
    // The copy takes over the datastore pointer along with the texts, so it is as bound as its
    // source.
    TQLinkTypeDefKYT copy(fresh);
    EXPECT_EQ(copy.getDatastore(), &ds());
    EXPECT_EQ(str(copy.getDescription()), "quotes");
    TQLinkTypeDefKYT unbound;
    // Without a datastore add() reports 0 and does not throw, whereas asking the semantic type for
    // a description in a given language does throw, with 310.
    EXPECT_EQ(unbound.add(), 0);
    TQSemanticTypeDefKYT semantic(&ds());
    EXPECT_EQ(semantic.getCode(), 0);
    EXPECT_EQ(str(semantic.getLanguageCode()), "ENU");
    TQSemanticTypeDefKYT unboundSemantic;
    EXPECT_EQ(unboundSemantic.add(), 0);
    EXPECT_EQ(errorOf<TQDatastoreError>([&] { unboundSemantic.getDescription("DEU"); }), 310u);
}

TEST_F(ConnectedDefsTest, ARelationLooksUpWhatItLacksOnce) {
    TQItemTypeRelationDefKYT relation(&ds());
    // A relation starts with ACL code 3. Naming an ACL before a code has been set replaces that
    // default with the code looked up for the name, here 1500.
    EXPECT_EQ(relation.getDefaultACLCode(), 3);
    relation.setDefaultACLName("ClaimsOnly");
    EXPECT_EQ(relation.getDefaultACLCode(), 1500);
    relation.setSourceItemTypeName("Claim");
    EXPECT_EQ(relation.getSourceItemTypeID(), 1000);
    relation.setTargetItemTypeID(1001);
    EXPECT_EQ(str(relation.getTargetItemTypeName()), "Policy");
    // Cloned after the look-ups, and the copy gives the same id and name. The caller owns the
    // clone.
    std::unique_ptr<TQItemTypeRelationDefKYT> clone(relation.clone());
    EXPECT_EQ(clone->getSourceItemTypeID(), 1000);
    EXPECT_EQ(str(clone->getTargetItemTypeName()), "Policy");

    TQItemTypeRelationDefKYT fixed(&ds());
    // A code set explicitly wins over a name set later: it stays 5 although "ClaimsOnly" would
    // resolve to 1500.
    fixed.setDefaultACLCode(5);
    fixed.setDefaultACLName("ClaimsOnly");
    EXPECT_EQ(fixed.getDefaultACLCode(), 5);
    // Id 0 gives an empty name and no error.
    fixed.setSourceItemTypeID(0);
    EXPECT_EQ(str(fixed.getSourceItemTypeName()), "");

    // Setting a name needs no datastore; only turning it into an id does, so the error comes from
    // the getter.
    TQItemTypeRelationDefKYT unbound;
    unbound.setSourceItemTypeName("Claim");
    EXPECT_EQ(errorOf<TQDatastoreError>([&] { unbound.getSourceItemTypeID(); }), 310u);
}

}  // namespace
