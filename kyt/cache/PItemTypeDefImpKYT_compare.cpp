// The item-type worker's comparison of a submitted definition with the one
// the server holds, and the state one update keeps.
#include <algorithm>
#include <memory>
#include <vector>

#include "PDatastoreDefCacheKYT.h"
#include "PDefCollectionKYT.h"
#include "PItemTypeRowsKYT.h"
#include "PDefManagementImpKYT.h"
#include "PKeyCollection.h"
#include "PClsEnvKYT.h"
#include "PLogManagerKYT.h"
#include "PRaiseKYT.h"
#include "PThrow.h"
#include "PVector.h"
#include "TQAny.h"
#include "TQAttrDefKYT.h"
#include "tqIterator.h"
#include "TQComponentTypeAttrGroupDefKYT.h"
#include "TQComponentTypeDefKYT.h"
#include "TQForeignKeyDefKYT.h"
#include "TQItemTypeDefKYT.h"
#include "TQItemTypeRelationDefKYT.h"
#include "TQTextIndexDefKYT.h"
#include "TQTextIndexTypeKYT.h"
#include "tqOracleTextIndexKYT.h"
#include "tqTabraTextIndexKYT.h"

namespace {

// Collections of the definitions' own objects: the collection is freed, the
// objects not.
template <class T>
std::vector<T*> itemsOf(tqCollection* list) {
    // The pointers are copied out before the list is deleted, so the result stays good only as
    // long as the definition the objects came from.
    std::vector<T*> out = PDefCollectionKYT::elements<T>(list);
    delete list;
    return out;
}

// Collections that hold plain pointers to keys and relations.
template <class T>
std::vector<T*> plainItemsOf(tqCollection* list) {
    // The pointers outlive the list but not the definition that holds the keys or relations;
    // isForeignKeyModified passes such pointers on to its caller in the dropped and added lists.
    std::vector<T*> out = plainElementsOfKYT<T>(list);
    delete list;
    return out;
}

using FkPair = PForeignKeyPairKYT;

}  // namespace

// The worker takes ownership: clearUpdateVariables deletes this definition. It must be set before
// the comparisons below run. The component-type index is built from it at the first lookup and is
// not rebuilt here, so the state of one update has to be cleared before the next definition is
// set.
void PItemTypeDefImpKYT::setOriginalItemType(TQComponentTypeDefKYT* stored) { _storedItemType = stored; }
TQComponentTypeDefKYT* PItemTypeDefImpKYT::getOriginalItemType() { return _storedItemType; }

// Made on first request and then shared: later calls return the same vector until
// clearUpdateVariables deletes it, so a caller must neither delete it nor keep it beyond that
// point.
PVector* PItemTypeDefImpKYT::addedCompTypes() {
    if (_addedCompTypes == nullptr) _addedCompTypes = new PVector(10, 10);
    return _addedCompTypes;
}

// Fills the index depth first. Only the outermost call finds no index and adds its own component;
// each deeper call was already added by its parent. For a root 1001 with child 1002 and grandchild
// 1003, the first call adds 1001 and 1002, and the call for 1002 adds 1003, so no component is
// entered twice by the walk.
void PItemTypeDefImpKYT::buildCompTypeIndex(TQComponentTypeDefKYT* comp) {
    if (comp == nullptr) return;
    if (_compTypeIndex == nullptr) {
        _compTypeIndex = new PKeyLongCollection(0, 1);
        _compTypeIndex->add(comp, comp->getComponentTypeId());
    }
    for (TQComponentTypeDefKYT* child : comp->getSubEntitiesFromMemory()) {
        _compTypeIndex->add(child, child->getComponentTypeId());
        buildCompTypeIndex(child);
    }
}

// The root counts only while there is no index yet; later calls search the existing index whatever
// root they pass. A null root with no index gives null. Callers take a null result to mean that
// the stored item type has no such component type.
TQComponentTypeDefKYT* PItemTypeDefImpKYT::findCompType(TQComponentTypeDefKYT* root, long componentTypeId) {
    if (_compTypeIndex == nullptr) buildCompTypeIndex(root);
    if (_compTypeIndex == nullptr) return nullptr;
    return static_cast<TQComponentTypeDefKYT*>(_compTypeIndex->elementWithKey(componentTypeId));
}

void PItemTypeDefImpKYT::clearUpdateVariables() {
    if (_logger->isEnabled_trace_entry_exit()) _logger->trace_entry_exit("+ PItemTypeDefImpKYT::clearUpdateVariables()");
    // The index holds pointers into the stored item type, so both must go together: an index left
    // behind would lead the next lookup to freed components. Setting the members to null lets the
    // next update build its own state and makes a second call do nothing.
    delete _storedItemType;
    delete _compTypeIndex;
    delete _addedCompTypes;
    _storedItemType = nullptr;
    _compTypeIndex = nullptr;
    _addedCompTypes = nullptr;
    if (_logger->isEnabled_trace_entry_exit()) _logger->trace_entry_exit("- PItemTypeDefImpKYT::clearUpdateVariables()");
}

// Returns 1 when a property that may be updated differs and 0 when none does. A difference in a
// property that is fixed once the item type exists raises instead. The stored item type must have
// been set first, because every comparison reads it.
int PItemTypeDefImpKYT::checkItemTypeModified(TQItemTypeDefKYT* def) {
    const char* const method = "PItemTypeDefImpKYT::checkItemTypeModified";
    auto* stored = static_cast<TQItemTypeDefKYT*>(getOriginalItemType());
    const int v83 = isLSVersion83();
    // The raised error carries only the method, so the submitted and the stored value are written
    // to the log beforehand.
    auto mismatch = [&](const char* what, const TQString& detected, const TQString& fromDs) {
        if (_logger->isEnabled_error()) {
            _logger->error(TQString("checkItemTypeModified--> IT ") + what + " mismatch !! ");
            _logger->error(TQString("IT ") + what + " detected : " + detected);
            _logger->error(TQString("IT ") + what + " from DS : " + fromDs);
        }
    };
    if (!_cache->isSameName(def->getName(), stored->getName())) {
        mismatch("name", def->getName(), stored->getName());
        // The submitted definition is given the stored value back before the error is raised, so
        // the caller's object agrees with the server's in this property even though the call
        // fails. The ID, classification and XDO class checks below do the same.
        def->setName(stored->getName());
        vloRaiseKYT<TQUsageError>(5110, {method});
    }
    if (def->getItemTypeId() != stored->getItemTypeId()) {
        mismatch("ID", TQString(def->getItemTypeId()), TQString(stored->getItemTypeId()));
        def->setItemTypeId(stored->getItemTypeId());
        vloRaiseKYT<TQUsageError>(5110, {method});
    }
    if (def->getClassification() != stored->getClassification()) {
        mismatch("Classification", TQString(static_cast<long>(def->getClassification())),
                 TQString(static_cast<long>(stored->getClassification())));
        def->setClassification(stored->getClassification());
        vloRaiseKYT<TQUsageError>(5110, {method});
    }
    if (def->getXDOClassID() != stored->getXDOClassID()) {
        mismatch("XDOClassID", TQString(def->getXDOClassID()), TQString(stored->getXDOClassID()));
        def->setXDOClassID(stored->getXDOClassID());
        vloRaiseKYT<TQUsageError>(5110, {method});
    }
    // This looks at the stored item type alone, so the submitted values cannot avoid it: every
    // update of a document part stored with autolinking is refused.
    if (stored->getAutoLinkEnable() != 0 && stored->getClassification() == TQ_KYT_CLASS_DOCUMENT_PART) {
        if (_logger->isEnabled_error())
            _logger->error("checkItemTypeModified--> Error!! Doc part found enabled for Autolinking ");
        vloRaiseKYT<TQUsageError>(5110, {method}, ", document part item type can not be autolink enabled.");
    }
    // From here on a difference is a legitimate update, and the first one found settles the
    // result. The order of these tests therefore does not matter, but a new updatable property
    // needs its own test here, or a change to it alone would be reported as no change.
    if (!_cache->isSameName(def->getDescription(), stored->getDescription())) return 1;
    if (def->getAutoLinkEnable() != stored->getAutoLinkEnable()) return 1;
    if (def->getItemTypeACLCode() != stored->getItemTypeACLCode()) return 1;
    if (def->getDefaultRMCode() != stored->getDefaultRMCode()) return 1;
    if (def->getDefaultItemRetention() != stored->getDefaultItemRetention()) return 1;
    if (def->getDefaultCollCode() != stored->getDefaultCollCode()) return 1;
    if (def->getDefaultPrefchCollCode() != stored->getDefaultPrefchCollCode()) return 1;
    if (def->getDefaultRetentionUnit() != stored->getDefaultRetentionUnit()) return 1;
    if (def->getAutoLinkSMS() != stored->getAutoLinkSMS()) return 1;
    if (def->getVersionControl() != stored->getVersionControl()) return 1;
    if (def->getVersionMax() != stored->getVersionMax()) return 1;
    if (def->getItemEventFlag() != stored->getItemEventFlag()) return 1;
    if (def->getItemLevelACLFlag() != stored->getItemLevelACLFlag()) return 1;
    if (!_cache->isSameName(def->getProcessName(), stored->getProcessName())) return 1;
    if (def->getDefaultPriority() != stored->getDefaultPriority()) return 1;
    // Older servers do not take this choice, see _checkItemTypeACL, so a difference there is not
    // counted as a modification.
    if (v83 && def->getDefaultACLChoice() != stored->getDefaultACLChoice()) return 1;
    return 0;
}

// Compares one component type's own properties; attributes, groups and keys have their own
// methods. Returns 1 for a change that can be stored, 0 for none, and raises for one that cannot
// be.
int PItemTypeDefImpKYT::checkComponentModified(TQComponentTypeDefKYT* def) {
    const char* const method = "PItemTypeDefImpKYT::checkComponentModified";
    TQComponentTypeDefKYT* root = getOriginalItemType();
    TQComponentTypeDefKYT* stored = findCompType(root, def->getComponentTypeId());
    // A component type unknown to the stored item type is a new one, not a modified one. The
    // attribute and group comparisons below give 0 for the same reason.
    if (stored == nullptr) return 0;
    if (!_cache->isSameName(def->getDescription(), stored->getDescription())) return 1;
    if (def->getCardinalityMax() != stored->getCardinalityMax()) return 1;
    if (def->getCardinalityMin() != stored->getCardinalityMin()) return 1;
    // The delete rule is fixed once the component type is stored, so a difference ends the update.
    if (def->getDeleteRule() != stored->getDeleteRule())
        vloRaiseKYT<TQException>(5111, {method}, "( Delete Rule Updation )");
    auto* storedItemType = static_cast<TQItemTypeDefKYT*>(root);
    if (storedItemType->getClassification() == TQ_KYT_CLASS_DOCUMENT) {
        // A document that becomes text searchable passes the setting on to its class-2 children.
        // The root itself still yields 0; it is the child, now 1 against a stored 0, that returns
        // 1 in the test for non-root components below. That works only when the root is checked
        // before its children.
        if (def->isRoot() && def->isTextSearchable() == 1 && storedItemType->isTextSearchable() == 0) {
            for (TQComponentTypeDefKYT* child : def->getSubEntitiesFromMemory())
                if (child->getComponentTypeClass() == 2) child->setTextSearchable(1);
        } else if (def->isRoot() && def->isTextSearchable() == 0 && storedItemType->isTextSearchable() == 1) {
            // Text search can be switched on for a stored document but not off again.
            vloRaiseKYT<TQException>(5110, {method});
        }
        // Only the change from 0 to 1 counts for a child; a child going from 1 to 0 is neither
        // reported nor refused here.
        if (!def->isRoot() && def->isTextSearchable() == 1 && stored->isTextSearchable() == 0) return 1;
    } else if (stored->isTextSearchable() != def->isTextSearchable()) {
        // Outside documents the setting cannot change in either direction.
        vloRaiseKYT<TQException>(5110, {method});
    }
    return 0;
}

// Compares only attributes that both sides have. One that was added or removed finds no partner by
// id and leaves the result at 0, so this answers "was a kept attribute changed", not "are the
// lists the same".
int PItemTypeDefImpKYT::areAttrsModified(TQComponentTypeDefKYT* def) {
    TQComponentTypeDefKYT* stored = findCompType(getOriginalItemType(), def->getComponentTypeId());
    if (stored == nullptr) return 0;
    // The lists getAttrs(92) would make, read in place: an unchanged update
    // compares every pair of every component type.
    const std::vector<TQAttrDefKYT*> newAttrs = def->heldAttrs(92);
    std::vector<long> newIds;
    newIds.reserve(newAttrs.size());
    // newIds runs parallel to newAttrs: position i in one belongs to position i in the other,
    // which is what turns a found id back into its attribute below.
    for (TQAttrDefKYT* n : newAttrs) newIds.push_back(n->getGroupMemberId());
    // Each stored attribute meets the submitted ones of its id in their
    // order; the id search runs over the plain ids alone.
    const auto idsEnd = newIds.end();
    for (TQAttrDefKYT* s : stored->heldAttrs(92)) {
        const long id = s->getGroupMemberId();
        // The search goes on after a hit, so an id that occurs more than once is compared each
        // time. With submitted ids 5, 7, 5 and a stored id 5, positions 0 and 2 are compared, and
        // the first unequal one returns 1.
        for (auto at = std::find(newIds.begin(), idsEnd, id); at != idsEnd; at = std::find(at + 1, idsEnd, id))
            if (areAttrsEqual(s, newAttrs[static_cast<size_t>(at - newIds.begin())]) == 0) return 1;
    }
    return 0;
}

// Works like areAttrsModified, with groups paired by their ID: a group found on one side only does
// not count as modified.
int PItemTypeDefImpKYT::areAttrGroupsModified(TQComponentTypeDefKYT* def) {
    TQComponentTypeDefKYT* stored = findCompType(getOriginalItemType(), def->getComponentTypeId());
    if (stored == nullptr) return 0;
    const auto storedGroups = itemsOf<TQComponentTypeAttrGroupDefKYT>(stored->getAttrGroups(96));
    const auto newGroups = itemsOf<TQComponentTypeAttrGroupDefKYT>(def->getAttrGroups(96));
    for (TQComponentTypeAttrGroupDefKYT* s : storedGroups)
        for (TQComponentTypeAttrGroupDefKYT* n : newGroups)
            if (n->getID() == s->getID() && areAttrGroupsEqual(s, n) == 0) return 1;
    return 0;
}

// Returns 1 for equal and 0 for different, the reverse of the "modified" methods, and raises where
// a difference cannot be stored. The stored attribute comes first, the submitted one second.
int PItemTypeDefImpKYT::areAttrsEqual(TQAttrDefKYT* s, TQAttrDefKYT* n) {
    const char* const method = "PItemTypeDefImpKYT::areAttrsEqual";
    if (s->getDefaultType() != n->getDefaultType()) return 0;
    if (s->getMin() != n->getMin()) return 0;
    if (s->getMax() != n->getMax()) return 0;
    if (!_cache->isSameName(s->getDefaultValue(), n->getDefaultValue())) return 0;
    if (s->isTextSearchable() != n->isTextSearchable()) return 0;
    // Both sides are searchable at this point, since unequal settings have already returned 0. The
    // index objects handed out by getTextIndex belong to this method and are freed on every way
    // out, including an exception.
    if (s->isTextSearchable()) {
        std::unique_ptr<tqTextIndexKYT> storedIndex(s->getTextIndex());
        std::unique_ptr<tqTextIndexKYT> newIndex(n->getTextIndex());
        try {
            if (compareTextIndexes(storedIndex.get(), newIndex.get()) == 0) return 0;
        } catch (TQException& e) {
            // The comparison can raise for a setting that cannot be updated; this method adds its
            // own location before passing the exception on.
            e.addLocation(vloLocation(method));
            throw;
        }
    }
    if (s->getSequenceNo() != n->getSequenceNo()) return 0;
    // Nullability, uniqueness and description of a stored attribute are not updatable, so a
    // difference raises and does not merely return 0.
    if (s->isNullable() != n->isNullable()) vloRaiseKYT<TQException>(5111, {method});
    if (s->isUnique() != n->isUnique()) vloRaiseKYT<TQException>(5111, {method});
    if (s->getDescription() != n->getDescription()) vloRaiseKYT<TQException>(5111, {method});
    if (s->isRMAttr() != n->isRMAttr()) return 0;
    if (s->isXMLRepresentation() != n->isXMLRepresentation()) return 0;
    if (s->isRepresentative() != n->isRepresentative()) return 0;
    return 1;
}

// Groups are equal when they have the same number of members and each stored member has a
// submitted one with the same id that areAttrsEqual accepts. The order of the members plays no
// part.
int PItemTypeDefImpKYT::areAttrGroupsEqual(TQComponentTypeAttrGroupDefKYT* s, TQComponentTypeAttrGroupDefKYT* n) {
    tqCollection* storedList = s->getAttrs();
    tqCollection* newList = n->getAttrs();
    if (storedList == nullptr || newList == nullptr) {
        // Two groups without member lists are equal, one without is not. Whichever list does exist
        // still has to be freed here, because itemsOf is not reached.
        const int both = storedList == nullptr && newList == nullptr;
        delete storedList;
        delete newList;
        return both;
    }
    const auto storedMembers = itemsOf<TQAttrDefKYT>(storedList);
    const auto newMembers = itemsOf<TQAttrDefKYT>(newList);
    // The reference settings are compared only when both groups are reference groups and the
    // server is 8.3 or later. In other cases the members alone decide.
    if (isLSVersion83() && s->isReferenceAttributeGroup() && n->isReferenceAttributeGroup()) {
        if (s->getReferenceSequenceNumber() != n->getReferenceSequenceNumber() ||
            s->isRefFlagSet() != n->isRefFlagSet() || s->getRefDeleteRule() != n->getRefDeleteRule())
            return 0;
    }
    // The loop below starts from the stored members only, so an additional submitted member would
    // go unnoticed without this test.
    if (storedMembers.size() != newMembers.size()) return 0;
    for (TQAttrDefKYT* m : storedMembers) {
        TQAttrDefKYT* match = nullptr;
        for (TQAttrDefKYT* c : newMembers)
            if (match == nullptr && c->getGroupMemberId() == m->getGroupMemberId()) match = c;
        if (match == nullptr || areAttrsEqual(m, match) == 0) return 0;
    }
    return 1;
}

// Two missing indexes are equal, one missing is not. Only the Oracle and Tabra types have a
// comparison; two indexes of some other common type come out as different, so the attribute is
// treated as changed.
int PItemTypeDefImpKYT::compareTextIndexes(tqTextIndexKYT* s, tqTextIndexKYT* n) {
    if (s == nullptr || n == nullptr) return s == nullptr && n == nullptr ? 1 : 0;
    if (s->type() != n->type()) return 0;
    if (s->type() == TQTextIndexTypeKYT::ORACLE) return areOracleTextIndexesEqual(s, n);
    if (s->type() == TQTextIndexTypeKYT::Tabra) {
        // indexDefinition hands over objects that are freed here when the comparison ends, also
        // when areTextIndexEqual raises.
        std::unique_ptr<TQTextIndexDefKYT> storedDef(static_cast<tqTabraTextIndexKYT*>(s)->indexDefinition());
        std::unique_ptr<TQTextIndexDefKYT> newDef(static_cast<tqTabraTextIndexKYT*>(n)->indexDefinition());
        if (storedDef == nullptr || newDef == nullptr) return storedDef == nullptr && newDef == nullptr ? 1 : 0;
        return areTextIndexEqual(storedDef.get(), newDef.get());
    }
    return 0;
}

// The preferences an index was defined with; degree, memory and the
// frequencies are not compared.
int PItemTypeDefImpKYT::areOracleTextIndexesEqual(tqTextIndexKYT* s, tqTextIndexKYT* n) {
    auto* a = static_cast<tqOracleTextIndexKYT*>(s);
    auto* b = static_cast<tqOracleTextIndexKYT*>(n);
    return a->datastore() == b->datastore() && a->filter() == b->filter() && a->lexer() == b->lexer() &&
                   a->wordlist() == b->wordlist() && a->storage() == b->storage() && a->stoplist() == b->stoplist() &&
                   a->sectionGroup() == b->sectionGroup()
               ? 1
               : 0;
}

int PItemTypeDefImpKYT::areTextIndexEqual(TQTextIndexDefKYT* s, TQTextIndexDefKYT* n) {
    const char* const method = "PItemTypeDefImpKYT::areTextIndexEqual";
    // The index CCSID and the language code further down cannot be changed on an existing index,
    // so a difference raises. The model CCSID and the remaining settings can, and only return 0.
    if (s->getIndexCCSID() != n->getIndexCCSID()) vloRaiseKYT<TQUsageError>(5110, {method}, "CCSID not updatable");
    if (s->getModelCCSID() != n->getModelCCSID()) return 0;
    if (s->getMinChanges() != n->getMinChanges()) return 0;
    if (s->getCommitCount() != n->getCommitCount()) return 0;
    if (s->getIndexLangCode() != n->getIndexLangCode())
        vloRaiseKYT<TQUsageError>(5110, {method}, "IndexLangCode not updatable");
    if (s->getFormat() != n->getFormat() || s->getUpdateFrequency() != n->getUpdateFrequency() ||
        s->getIndexDir() != n->getIndexDir() || s->getWorkingDir() != n->getWorkingDir() ||
        s->getModelName() != n->getModelName() || s->getModelFile() != n->getModelFile() ||
        s->getUDFName() != n->getUDFName() || s->getUDFSchema() != n->getUDFSchema())
        return 0;
    return 1;
}

// Tells whether any target attribute of the key is named RRIID. isForeignKeyModified leaves such
// keys out of the dropped and added lists. On servers before 8.3 the answer is 0 whatever the
// names are.
int PItemTypeDefImpKYT::isRRIIDForeignKey(TQForeignKeyDefKYT* key) {
    if (!isLSVersion83()) return 0;
    long count = 0;
    std::unique_ptr<TQString[]> targets(key->listTargetAttrNames(count));
    for (long i = 0; i < count; ++i)
        if (targets[i] == "RRIID") return 1;
    return 0;
}

// The submitted key comes first here, unlike in the attribute and group comparisons. Names and
// rules are compared first, then the column pairs.
int PItemTypeDefImpKYT::areForeignKeysEqual(TQForeignKeyDefKYT* n, TQForeignKeyDefKYT* s) {
    if (!_cache->isSameName(n->getConstraintName(), s->getConstraintName()) ||
        !_cache->isSameName(n->getSourceCompTypeName(), s->getSourceCompTypeName()) ||
        !_cache->isSameName(n->getTargetCompTypeName(), s->getTargetCompTypeName()) ||
        !_cache->isSameName(n->getTargetTableName(), s->getTargetTableName()) ||
        !_cache->isSameName(n->getTargetSchemaName(), s->getTargetSchemaName()))
        return 0;
    if (n->getDeleteRule() != s->getDeleteRule() || n->getUpdateRule() != s->getUpdateRule()) return 0;
    const std::vector<FkPair> newPairs = foreignKeyPairsOf(n);
    const std::vector<FkPair> storedPairs = foreignKeyPairsOf(s);
    // Two keys without pairs are equal; if only one has none, they differ.
    if (newPairs.empty() || storedPairs.empty()) return newPairs.empty() && storedPairs.empty() ? 1 : 0;
    if (newPairs.size() != storedPairs.size()) return 0;
    // Pairs are matched by source, so a different order of the same pairs is no change. With A to
    // X and B to Y submitted against B to Y and A to X stored, the keys are equal; with B to Z
    // stored they are not.
    for (const FkPair& p : newPairs) {
        const FkPair* match = nullptr;
        for (const FkPair& q : storedPairs)
            if (match == nullptr && q.source == p.source) match = &q;
        // A pair whose source the stored key lacks makes the keys differ.
        if (match == nullptr) return 0;
        if (!_cache->isSameName(p.target, match->target) || !_cache->isSameName(p.sequence, match->sequence) ||
            !_cache->isSameName(p.flag, match->flag))
            return 0;
    }
    return 1;
}

// Sorts the key changes into two lists, which together describe the update: a removed key goes to
// dropped, a new one to added, and a changed one to both. The lists receive the key objects
// themselves, not copies, so dropped keys are usable only while the stored item type exists.
// Either list may be null when just the answer is wanted.
int PItemTypeDefImpKYT::isForeignKeyModified(TQComponentTypeDefKYT* def, PVector* dropped, PVector* added) {
    if (_logger->isEnabled_trace()) _logger->trace("+ PItemTypeDefImpKYT::isForeignKeyModified()");
    TQComponentTypeDefKYT* stored = findCompType(getOriginalItemType(), def->getComponentTypeId());
    const auto newKeys = plainItemsOf<TQForeignKeyDefKYT>(def->getForeignKeys());
    const auto storedKeys =
        stored != nullptr ? plainItemsOf<TQForeignKeyDefKYT>(stored->getForeignKeys()) : std::vector<TQForeignKeyDefKYT*>{};
    auto sameName = [](TQForeignKeyDefKYT* a, TQForeignKeyDefKYT* b) {
        return strippedCopyKYT(a->getConstraintName()) == strippedCopyKYT(b->getConstraintName());
    };
    auto put = [](PVector* list, TQForeignKeyDefKYT* key) {
        if (list != nullptr) list->addLast(key);
    };
    int modified = 0;
    // The keys of one list that the other lacks by name: dropped from the
    // stored list, added by the new one.
    auto putMissing = [&](const std::vector<TQForeignKeyDefKYT*>& from, const std::vector<TQForeignKeyDefKYT*>& in,
                          PVector* list) {
        for (TQForeignKeyDefKYT* key : from) {
            bool found = false;
            for (TQForeignKeyDefKYT* other : in) found = found || sameName(key, other);
            // modified is set even when the list is null, so the return value does not depend on
            // the lists being passed.
            if (!found && !isRRIIDForeignKey(key)) {
                put(list, key);
                modified = 1;
            }
        }
    };
    putMissing(storedKeys, newKeys, dropped);
    putMissing(newKeys, storedKeys, added);
    // Keys that exist on both sides by name but differ in content. There is no change in place:
    // the stored key is dropped and the submitted one added under the same name.
    for (TQForeignKeyDefKYT* s : storedKeys) {
        if (isRRIIDForeignKey(s)) continue;
        for (TQForeignKeyDefKYT* n : newKeys) {
            if (!sameName(s, n) || areForeignKeysEqual(n, s) != 0) continue;
            put(dropped, s);
            long pairs = 0;
            std::unique_ptr<TQString[]> sources(n->listSourceAttrNames(pairs));
            // A submitted key without source attributes is not added again, so such a change
            // amounts to a drop.
            if (pairs > 0) put(added, n);
            modified = 1;
            break;
        }
    }
    if (_logger->isEnabled_trace()) _logger->trace("- PItemTypeDefImpKYT::isForeignKeyModified()");
    return modified;
}

int PItemTypeDefImpKYT::areITRelationsEqual(TQItemTypeRelationDefKYT* s, TQItemTypeRelationDefKYT* n) {
    // Two missing relations are equal, one missing is not.
    if (s == nullptr || n == nullptr) return s == nullptr && n == nullptr ? 1 : 0;
    return s->getSourceItemTypeID() == n->getSourceItemTypeID() &&
                   s->getTargetItemTypeID() == n->getTargetItemTypeID() &&
                   s->getDefaultACLCode() == n->getDefaultACLCode() &&
                   s->getDefaultCollCode() == n->getDefaultCollCode() &&
                   s->getDefaultRMCode() == n->getDefaultRMCode() &&
                   s->getDefaultPrefetchCollCode() == n->getDefaultPrefetchCollCode() &&
                   s->getVersionControl() == n->getVersionControl()
               ? 1
               : 0;
}

// Relations are identified by their source and target item type. The three lists receive new
// copies, which belong to whoever holds the lists; a null list is skipped but the change is still
// counted.
int PItemTypeDefImpKYT::isITRelationModified(TQItemTypeDefKYT* def, tqCollection* removed, tqCollection* added,
                                             tqCollection* changed) {
    const char* const method = "PItemTypeDefImpKYT::isITRelationModified";
    auto* stored = static_cast<TQItemTypeDefKYT*>(getOriginalItemType());
    tqCollection* newList = def->getItemTypeRelations();
    tqCollection* storedList = stored != nullptr ? stored->getItemTypeRelations() : nullptr;
    // No list at all means that the relations were not submitted, so nothing is changed. An empty
    // list is different: each stored relation then finds no partner and is reported as removed.
    if (newList == nullptr) {
        delete storedList;
        return 0;
    }
    const auto newRelations = plainItemsOf<TQItemTypeRelationDefKYT>(newList);
    auto copyInto = [](tqCollection* list, TQItemTypeRelationDefKYT* r) {
        if (list != nullptr) list->addElement(TQAny(static_cast<void*>(new TQItemTypeRelationDefKYT(*r))));
    };
    if (storedList == nullptr) {
        // With no stored list there is nothing to compare, so every submitted relation is added
        // and the result is 1.
        for (TQItemTypeRelationDefKYT* n : newRelations) copyInto(added, n);
        return 1;
    }
    const auto storedRelations = plainItemsOf<TQItemTypeRelationDefKYT>(storedList);
    // Relations can name their item types without giving ids, but samePair compares ids, so a
    // missing id is looked up by name first. The ids are written back into the relation, so
    // completing it again costs no second lookup. A relation that still lacks an id raises 3897.
    auto complete = [&](TQItemTypeRelationDefKYT* r) {
        long source = r->getSourceItemTypeID();
        long target = r->getTargetItemTypeID();
        if (source < 1 && r->getSourceItemTypeName().length() > 0) source = _cache->retrieveID(2, r->getSourceItemTypeName());
        if (target < 1 && r->getTargetItemTypeName().length() > 0) target = _cache->retrieveID(2, r->getTargetItemTypeName());
        if (source < 1 || target < 1)
            vloRaise<TQUsageError>(PClsEnvKYT::gantryMsg(3897), 3897, PThrowSite{method});
        r->setSourceItemTypeID(source);
        r->setTargetItemTypeID(target);
    };
    auto samePair = [](TQItemTypeRelationDefKYT* a, TQItemTypeRelationDefKYT* b) {
        return a->getSourceItemTypeID() == b->getSourceItemTypeID() &&
               a->getTargetItemTypeID() == b->getTargetItemTypeID();
    };
    int modified = 0;
    for (TQItemTypeRelationDefKYT* r : storedRelations) {
        complete(r);
        bool found = false;
        for (TQItemTypeRelationDefKYT* n : newRelations) {
            complete(n);
            found = found || samePair(r, n);
        }
        if (!found) {
            copyInto(removed, r);
            modified = 1;
        }
    }
    for (TQItemTypeRelationDefKYT* n : newRelations) {
        // The loop above completes the submitted relations only while it walks the stored ones.
        // With an empty stored list it never runs, so the ids have to be filled in here before the
        // comparison.
        complete(n);
        bool found = false;
        for (TQItemTypeRelationDefKYT* s : storedRelations) found = found || samePair(s, n);
        if (!found) {
            copyInto(added, n);
            modified = 1;
        }
    }
    for (TQItemTypeRelationDefKYT* s : storedRelations)
        for (TQItemTypeRelationDefKYT* n : newRelations)
            if (samePair(s, n) && areITRelationsEqual(s, n) == 0) {
                // The submitted form is the one copied, since it holds the new values; one entry
                // per stored relation is enough.
                copyInto(changed, n);
                modified = 1;
                break;
            }
    return modified;
}
