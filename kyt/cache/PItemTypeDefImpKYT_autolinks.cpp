// The item-type worker's auto-link rules: KYTDEFINEAUTOFLDR writes them,
// KYTGETITEMTYPE (retrieve option 256) reads the stored ones back. Servers
// from 8.3.0.0 on take the rules of one source item type together.
#include <algorithm>
#include <memory>
#include <vector>

#include "KYTResultSet.h"
#include "KYTStatement.h"
#include "PAutoLinkRuleKeyKYT.h"
#include "PParmElementsKYT.h"
#include "PClsEnvKYT.h"
#include "PDatastoreDefCacheKYT.h"
#include "PDatastoreOption.h"
#include "PDefManagementImpKYT.h"
#include "PDefSpCallKYT.h"
#include "PGetItemTypeImpKYT.h"
#include "PItemTypeRowsKYT.h"
#include "PLogManagerKYT.h"
#include "PRaiseKYT.h"
#include "PSessionKYT.h"
#include "PThrow.h"
#include "PTxManagerKYT.h"
#include "PVector.h"
#include "TQAny.h"
#include "TQAttrDefKYT.h"
#include "TQAutoLinkDefKYT.h"
#include "TQComponentTypeDefKYT.h"
#include "TQDatastoreDefKYT.h"
#include "TQItemTypeDefKYT.h"
#include "TQSequentialCollection.h"
#include "tqDatastore.h"
#include "tqIterator.h"

namespace {

using namespace parmelement;

// Reads the rule pointers out of a collection whose elements were added as void pointers wrapped
// in TQAny. The vector owns nothing, so deleting a rule remains the job of whoever owns it.
std::vector<TQAutoLinkDefKYT*> rulesOf(tqCollection* list) { return plainElementsOfKYT<TQAutoLinkDefKYT>(list); }

// The overload for a PVector, whose elements are the rule pointers themselves. A null vector gives
// an empty result, so the loops over parsed lists need no null test.
std::vector<TQAutoLinkDefKYT*> rulesOf(PVector* list) {
    std::vector<TQAutoLinkDefKYT*> out;
    if (list == nullptr) return out;
    for (unsigned long i = 0; i < list->size(); ++i) out.push_back(static_cast<TQAutoLinkDefKYT*>((*list)[i]));
    return out;
}

// A collection that holds the caller's rules and frees only itself.
struct RuleList {
    TQSequentialCollection list;
    explicit RuleList(const std::vector<TQAutoLinkDefKYT*>& rules) {
        for (TQAutoLinkDefKYT* rule : rules) list.addElement(TQAny(static_cast<void*>(rule)));
    }
    // The list is emptied before its own destructor runs, so the rules are no longer in it when it
    // goes. They must outlive the call, not this object.
    ~RuleList() { list.removeAllElements(); }
};

// The held-rules collection of an item type: emptied and freed, the rules
// stay the item type's.
struct HeldRules {
    tqCollection* list;
    // As a destructor this also runs when a define call throws. The pointer is deleted here, so
    // nobody else may free or keep the collection, and the struct must not be copied.
    ~HeldRules() {
        if (list == nullptr) return;
        list->removeAllElements();
        delete list;
    }
};

// Stored rules read for a comparison: rules and collection are ours.
struct OwnedRules {
    TQSequentialCollection* list = nullptr;
    // The rules go first, because the collection is the only place their pointers are held.
    ~OwnedRules() {
        for (TQAutoLinkDefKYT* rule : rulesOf(list)) delete rule;
        delete list;
    }
};

// One implicit transaction around a sequence of define calls with the
// actions 11 to 13: started before the first call, committed after the
// last, rolled back when one fails.
class Bracket {
public:
    // Construction only looks up the transaction manager. A sequence that ends up sending nothing
    // therefore opens no transaction.
    explicit Bracket(tqDatastore* datastore)
        : _tx(sessionOfKYT(*datastoreKYTOf(datastore)).txManager()) {}
    // Rolls back only if enter() ran and commit() did not, which is the case when a define call
    // throws between them. An exception leaving a destructor would end the program, hence the
    // catch.
    ~Bracket() {
        if (_open == 0) return;
        try {
            _tx->rollbackImplicitTx();
        } catch (TQException&) {
            // The failure that ended the sequence is the one to report.
        }
    }
    // Callers run this before each define call. Only the first one starts the transaction, and
    // because _started is never reset, a bracket covers one transaction in its life.
    void enter() {
        if (_started != 0) return;
        _tx->startImplicitTx();
        _started = _open = 1;
    }
    void commit() {
        if (_open == 0) return;
        // Cleared before the commit, so a commit that throws is not followed by a rollback from
        // the destructor.
        _open = 0;
        _tx->commitImplicitTx();
    }

private:
    // Belongs to the session and is not freed here.
    PTxManagerKYT* _tx;
    int _started = 0;
    // Set while a rollback would still be due, whereas _started stays set for good.
    int _open = 0;
};

// Tells whether some rule in the list names this source item type. processAutoLinksCRUD uses it to
// hold back a delete or an add.
bool holdsSource(const std::vector<TQAutoLinkDefKYT*>& rules, long source) {
    return std::any_of(rules.begin(), rules.end(), [&](TQAutoLinkDefKYT* r) { return r->getSourceEntityId() == source; });
}

}  // namespace

// -------------------------------------------------------------- one call

void PItemTypeDefImpKYT::defineAutoLink(short action, TQSequentialCollection* rules) {
    const char* const method = "PItemTypeDefImpKYT::defineAutoLink";
    // An empty or null list is no error and returns before the connection check.
    if (rules == nullptr || rules->cardinality() == 0) {
        if (_logger->isEnabled_debug()) _logger->debug("PItemTypeDefImpKYT::defineAutoLink:processList empty");
        return;
    }
    if (_logger->isEnabled_trace_entry_exit()) _logger->trace_entry_exit("+ PItemTypeDefImpKYT::defineAutoLink()");
    const int v83 = isLSVersion83();
    // Decides further down who owns a component type that the cache hands out.
    const int cacheOn = cacheIsOn();
    checkConnected();
    // 11 to 13 run inside the transaction of their calling sequence, whose
    // start the call's own one joins.
    short sentAction = action > 10 ? static_cast<short>(action - 10) : action;
    // Number of rules written to the block, sent as parameter 11 next to the block in 12.
    short count = 0;
    const std::vector<TQAutoLinkDefKYT*> all = rulesOf(rules);
    runDefSpKYT(
        _datastore, method, "KYTDEFINEAUTOFLDR", 1,
        [&](PDefSpCallKYT& call) {
            PSpParmKYT& block = *call.parms;
            // Counts from 1 within this call and supplies the sequence number on 8.3 servers.
            short position = 1;
            for (TQAutoLinkDefKYT* rule : all) {
                const long attrId = rule->getAttributeId();
                long sourceItemType = rule->getSourceEntityId();
                const long targetItemType = rule->getTargetEntityId();
                long sourceComp = rule->getSourceCompTypeId();
                const long targetComp = rule->getTargetCompTypeId();
                long linkType = rule->getLinkTypeId();
                long groupId = rule->getAttrGroupId();
                // From 8.3 on, the place in the list is the sequence: two rules numbered 5 and 9
                // go out as 1 and 2. That is why the callers for those servers send an add or
                // update with all rules of a source in one list. Older servers get the rule's own
                // number.
                const short sequence = v83 ? position : static_cast<short>(rule->getSequenceNo());
                const TQString sourceName = rule->getSourceEntityName();
                const TQString groupName = rule->getAttrGroupName();
                // An id of -1 means not resolved yet. It is looked up by name here, which also
                // gives rules that fillSource left at -1 a second lookup. Without a name the -1
                // stays.
                if (sourceItemType == -1 && sourceName.length() > 0) sourceItemType = _cache->retrieveID(2, sourceName);
                // The root component type bears its item type's name.
                if (sourceComp == -1 && sourceName.length() > 0) sourceComp = _cache->retrieveID(5, sourceName);
                if (groupId == -1 && groupName.length() > 0) groupId = _cache->retrieveID(6, groupName);

                int migrating = 0;
                try {
                    TQAny option;
                    // Only whether this call throws matters; the value read into option is not
                    // used. If it returns, the nullable checks below are skipped for this rule.
                    _datastore->getOption(kOptionAutoLink, option);
                    migrating = 1;
                    if (_logger->isEnabled_trace())
                        _logger->trace("- PItemTypeDefImpKYT::defineAutoLink - migrating from version 7");
                } catch (...) {
                    // Not set: definitions of this version.
                }
                // The component type is searched by attribute name, while the rule carries only
                // the id.
                const TQString attrName = _cache->retrieveName(1, attrId);
                // Answers 0 when the component type or the attribute is not found, so a rule is
                // refused only for an attribute that was found and is nullable.
                auto nullableIn = [&](long compId) {
                    TQComponentTypeDefKYT* comp = _cache->getCompType(compId, 1);
                    if (comp == nullptr) return 0;
                    int nullable = 0;
                    std::unique_ptr<tqAttrDef> attr(comp->retrieveAttr(attrName));
                    if (attr != nullptr) nullable = static_cast<TQAttrDefKYT*>(attr.get())->isNullable();
                    // With the cache off the component type is our own copy and must be freed.
                    // With the cache on it belongs to the cache, and deleting it would leave a
                    // dangling entry there.
                    if (cacheOn == 0) delete comp;
                    return nullable;
                };
                if (migrating == 0) {
                    // A nullable source attribute is refused only before 8.3; a nullable target
                    // attribute is refused on every version.
                    if (v83 == 0 && nullableIn(sourceComp) != 0)
                        vloRaise<TQUsageError>(PClsEnvKYT::gantryMsg(7192), 7192, PThrowSite{method});
                    if (nullableIn(targetComp) != 0)
                        vloRaise<TQUsageError>(PClsEnvKYT::gantryMsg(7192), 7192, PThrowSite{method});
                }
                // An add without an attribute group sends 0, the value getAutoLinkCursor also
                // gives a stored rule without a group. The test uses sentAction, so action 11 is
                // covered as well as 1.
                if (sentAction == 1 && groupId < 0) groupId = 0;
                // A delete sends 0 as link type, whatever the rule holds.
                if (sentAction == 3) linkType = 0;
                // Eight values per rule, and their order matters: the item type and component type
                // ids appear twice under the same element names, source first and target second.
                // Three rules make 24 values with a count of 3.
                block.store(kItemTypeId, sourceItemType);
                block.store(kComponentTypeId, sourceComp);
                block.store(kItemTypeId, targetItemType);
                block.store(kComponentTypeId, targetComp);
                block.store(kLinkTypeId, linkType);
                block.store(kAttributeId, attrId);
                block.store(kCompositeAttrId, groupId);
                block.store(kLinkSequenceNo, sequence);
                ++count;
                ++position;
            }
            // The server sees only 1, 2 or 3 from the callers here; a 12, for example, arrives as
            // 2.
            call.statement->bind(10, sentAction, KYT::PARAM_IN, nullptr);
            call.statement->bind(11, count, KYT::PARAM_IN, nullptr);
            block.bind(12, KYT::PARAM_IN);
        },
        [&](PDefSpCallKYT& call) {
            if (!call.failed()) return;
            const long rc = call.returnCode;
            // Three return codes have a message of their own; every other failure is raised as
            // 3935.
            if (rc == 7123)
                vloRaise<TQUsageError>(PCoreStatics::coreMessage(303, "") + ";  " + PClsEnvLS::gantryMsg(7123) + call.state,
                                       303, PThrowSite{method});
            if (rc == 7178) vloRaiseLSKYT<TQUsageError>(3933, method, call.returnCode, call.state);
            if (rc == 7179) vloRaiseLSKYT<TQUsageError>(3934, method, call.returnCode, call.state);
            vloRaiseLSKYT<TQUsageError>(3935, method, call.returnCode, call.state);
        },
        nullptr);
    if (_logger->isEnabled_trace_entry_exit()) _logger->trace_entry_exit("- PItemTypeDefImpKYT::defineAutoLink()");
}

// ---------------------------------------------------------- single rules

namespace {

// A rule named only by its source item type takes that item type's id and
// its root component type's id; an unknown name leaves both -1.
void fillSource(PDatastoreDefCacheKYT* cache, TQAutoLinkDefKYT* rule) {
    // An id of 0 or more counts as given, and both source ids then stay as they are.
    if (rule->getSourceEntityId() >= 0) return;
    const TQString name = rule->getSourceEntityName();
    // The item type returned is ours and is freed at the end of the function, after both ids are
    // read. An empty name skips the lookup.
    std::unique_ptr<TQItemTypeDefKYT> source(name.length() > 0 ? cache->getItemType(static_cast<const char*>(name))
                                                                : nullptr);
    rule->setSourceEntityId(source != nullptr ? source->getIntId() : -1);
    rule->setSourceCompTypeId(source != nullptr ? source->getComponentTypeId() : -1);
}

}  // namespace

// Resolves the source in the rule itself, so the caller finds the ids there afterwards.
void PItemTypeDefImpKYT::addAutoLink(TQAutoLinkDefKYT* rule) {
    fillSource(_cache, rule);
    // The public add promises the rule on the server, as update and delete do.
    RuleList one({rule});
    defineAutoLink(1, &one.list);
}

// The rule goes out as given. A source id of -1 is still looked up by name in defineAutoLink,
// without being written back.
void PItemTypeDefImpKYT::updateAutoLink(TQAutoLinkDefKYT* rule) {
    RuleList one({rule});
    defineAutoLink(2, &one.list);
}

void PItemTypeDefImpKYT::delAutoLink(TQAutoLinkDefKYT* rule) {
    RuleList one({rule});
    defineAutoLink(3, &one.list);
}

// ------------------------------------------------------ the stored rules

TQSequentialCollection* PItemTypeDefImpKYT::getAutoLinkCursor(KYT::ResultSet* rows, const char*) {
    PAutoLinkRowKYT row;
    // The row is bound once, before the loop; each next() then supplies the values newRule builds
    // from.
    row.bind(rows);
    auto* out = new TQSequentialCollection();
    try {
        while (rows->next()) {
            TQAutoLinkDefKYT* rule = row.newRule(_datastore);
            // A group id of 0 or below means no group and is normalised to 0 with an empty name.
            if (row.groupId <= 0) {
                rule->setAttrGroupId(0);
                rule->setAttrGroupName("");
            } else {
                rule->setAttrGroupId(row.groupId);
            }
            out->addElement(TQAny(static_cast<void*>(rule)));
        }
    } catch (...) {
        // The rules read so far are reachable only through this collection, so they are freed
        // before the exception goes on.
        for (TQAutoLinkDefKYT* rule : rulesOf(out)) delete rule;
        delete out;
        throw;
    }
    rows->close();
    return out;
}

// Reads the stored rules in an implicit transaction of its own. The result is never null, and the
// caller must free the collection and its rules, as OwnedRules does.
TQSequentialCollection* PItemTypeDefImpKYT::listAutoLinks(const char* itemTypeName, long itemTypeId) {
    const char* const method = "PItemTypeDefImpKYT::listAutoLinks";
    PTxManagerKYT* tx = sessionOfKYT(*datastoreKYTOf(_datastore)).txManager();
    std::unique_ptr<PGetItemTypeImpKYT> call;
    TQSequentialCollection* out = nullptr;
    auto rollback = [&] {
        // The call object goes before the transaction ends, in the same order as on the successful
        // path.
        call.reset();
        rollbackQuietlyKYT(tx);
    };
    try {
        tx->startImplicitTx();
        call = std::make_unique<PGetItemTypeImpKYT>(_datastore, itemTypeName, itemTypeId, 2, nullptr, 0, 256);
        call->callGetItemTypeSP();
        KYT::ResultSet* rows = call->nextResultSet();
        // No result set means no stored rules and gives an empty collection.
        out = rows != nullptr ? getAutoLinkCursor(rows, itemTypeName) : new TQSequentialCollection();
        call.reset();
        tx->commitImplicitTx();
    } catch (TQException& e) {
        rollback();
        // Set only when a step after the read failed, such as the commit; getAutoLinkCursor frees
        // its own collection if it throws.
        if (out != nullptr) {
            for (TQAutoLinkDefKYT* rule : rulesOf(out)) delete rule;
            delete out;
        }
        (void)e;
        vloRaise<TQUsageError>("ERROR RETRIEVING AUTO LINK INFORMATION", 3935, PThrowSite{method});
    } catch (...) {
        rollback();
        vloRaise<TQException>(PClsEnvKYT::gantryMsg(3854), 3854, PThrowSite{method});
    }
    return out;
}

// ------------------------------------------------- rules of an item type

void PItemTypeDefImpKYT::checkAutoLinks(TQItemTypeDefKYT* itemType) {
    const char* const method = "PItemTypeDefImpKYT::checkAutoLinks";
    // _lsVersion83 is read below and has to be determined first.
    if (_lsVersionChecked == 0) initLSVersionFlag();
    const int enabled = itemType->getAutoLinkEnable();
    HeldRules held{itemType->getAutoLinkRule()};
    const std::vector<TQAutoLinkDefKYT*> rules = rulesOf(held.list);
    // Without rules there is nothing to check, whether auto-linking is enabled or not. Rules on an
    // item type with it disabled are an error.
    if (rules.empty()) return;
    if (enabled == 0) vloRaise<TQUsageError>(PClsEnvKYT::gantryMsg(3933), 3933, PThrowSite{method});
    PVector sources(10, 0);
    std::vector<long> sourceIds;   // the values the vector points at
    // The vector keeps addresses of these elements, and a reallocation would invalidate them.
    // There can be no more sources than rules, so this capacity is never exceeded.
    sourceIds.reserve(rules.size());
    for (TQAutoLinkDefKYT* rule : rules) {
        // A rule without a target points at the item type that holds it.
        if (rule->getTargetEntityId() < 0) rule->setTargetEntityId(itemType->getItemTypeId());
        if (rule->getTargetCompTypeId() < 0)
            rule->setTargetCompTypeId(
                static_cast<TQDatastoreDefKYT*>(_datastore->datastoreDef())->getCompIdByName(rule->getTargetEntityName()));
        fillSource(_cache, rule);
        const long source = rule->getSourceEntityId();
        if (_lsVersion83 != 0) {
            // Each source is listed once, in order of first appearance: rules with sources 5, 7, 5
            // give 5, 7.
            if (source > 0 && std::find(sourceIds.begin(), sourceIds.end(), source) == sourceIds.end()) {
                sourceIds.push_back(source);
                sources.addLast(&sourceIds.back());
            }
        } else {
            RuleList one({rule});
            defineAutoLink(1, &one.list);
        }
    }
    // Runs after the loop because the grouping needs the source id of every rule filled in.
    if (_lsVersion83 != 0) processAutoLinksForAdd(held.list, &sources);
}

// Sends one add per source id, all in one transaction. With rule sources 5, 7, 5 the first call
// carries rules one and three as sequence 1 and 2, the second call carries rule two as sequence 1.
void PItemTypeDefImpKYT::processAutoLinksForAdd(tqCollection* rules, PVector* sourceItemTypeIds) {
    if (_logger->isEnabled_trace_entry_exit()) _logger->trace_entry_exit("  PItemTypeDefImpKYT: +processAutoLinksForAdd()");
    const std::vector<TQAutoLinkDefKYT*> all = rulesOf(rules);
    Bracket bracket(_datastore);
    for (unsigned long i = 0; sourceItemTypeIds != nullptr && i < sourceItemTypeIds->size(); ++i) {
        const long source = *static_cast<long*>((*sourceItemTypeIds)[i]);
        std::vector<TQAutoLinkDefKYT*> group;
        // The group keeps the order of the collection, and that order becomes the stored sequence.
        for (TQAutoLinkDefKYT* rule : all)
            if (rule->getSourceEntityId() == source) group.push_back(rule);
        bracket.enter();
        RuleList list(group);
        defineAutoLink(11, &list.list);
    }
    bracket.commit();
    if (_logger->isEnabled_trace_entry_exit()) _logger->trace_entry_exit("  PItemTypeDefImpKYT: -processAutoLinksForAdd()");
}

// Compares the submitted rules with the stored ones and sends the differences, in the way the
// server version calls for.
void PItemTypeDefImpKYT::checkAutoLinksForUpdate(TQItemTypeDefKYT* itemType) {
    if (_lsVersionChecked == 0) initLSVersionFlag();
    // The long id: a short one would name another item type above 32,767.
    OwnedRules stored;
    stored.list = listAutoLinks(itemType->getName(), itemType->getIntId());
    HeldRules submitted{itemType->getAutoLinkRule()};
    for (TQAutoLinkDefKYT* rule : rulesOf(submitted.list)) {
        // Targets are completed before the comparison, since the rules read from the server are
        // what they are compared with.
        if (rule->getTargetEntityId() < 0) rule->setTargetEntityId(itemType->getItemTypeId());
        if (rule->getTargetCompTypeId() < 0)
            rule->setTargetCompTypeId(
                static_cast<TQDatastoreDefKYT*>(_datastore->datastoreDef())->getCompIdByName(rule->getTargetEntityName()));
    }
    // Declared after both lists and so destroyed before them; the rules it was given stay alive
    // while its results are in use.
    PParseUpdatedAutoLinks parsed(submitted.list, stored.list);
    if (_lsVersion83 != 0) processAutoLinksCRUD(&parsed, itemType, submitted.list);
    else updateAutoLinks(&parsed, itemType);
}

// The path for older servers: one call per rule, adds first, then updates, then deletes. The
// actions 1 to 3 are sent without a Bracket.
void PItemTypeDefImpKYT::updateAutoLinks(PParseUpdatedAutoLinks* parsed, TQItemTypeDefKYT*) {
    struct Step {
        PVector* rules;
        short action;
    };
    for (Step step : {Step{parsed->getAddedAutoLinks(), 1}, Step{parsed->getUpdatedAutoLinks(), 2},
                      Step{parsed->getDeletedAutoLinks(), 3}})
        for (TQAutoLinkDefKYT* rule : rulesOf(step.rules)) {
            RuleList one({rule});
            defineAutoLink(step.action, &one.list);
        }
}

// The path for 8.3 servers: deletes, then adds, then an update for each submitted source, all in
// one transaction. The delete and add calls carry one rule per source; the update carries the
// source's full list.
void PItemTypeDefImpKYT::processAutoLinksCRUD(PParseUpdatedAutoLinks* parsed, TQItemTypeDefKYT*, tqCollection* submitted) {
    const bool trace = _logger->isEnabled_trace();
    if (submitted == nullptr) {
        if (trace) _logger->trace("PItemTypeDefImpKYT::processAutoLinksCRUD : memColl null - returning");
        return;
    }
    const std::vector<TQAutoLinkDefKYT*> all = rulesOf(submitted);
    const std::vector<TQAutoLinkDefKYT*> added = rulesOf(parsed->getAddedAutoLinks());
    const std::vector<TQAutoLinkDefKYT*> deleted = rulesOf(parsed->getDeletedAutoLinks());
    const std::vector<TQAutoLinkDefKYT*> unchanged = rulesOf(parsed->getUnchangedAutoLinks());
    // An empty submitted list still goes on when rules were deleted, otherwise removing the last
    // rule would never reach the server.
    if (all.empty() && deleted.empty()) {
        if (trace)
            _logger->trace("PItemTypeDefImpKYT::processAutoLinksCRUD : memColl empty and no deleted autolinks - returning");
        return;
    }
    if (_logger->isEnabled_trace_entry_exit()) _logger->trace_entry_exit("  PItemTypeDefImpKYT: +processAutoLinksCRUD()");
    Bracket bracket(_datastore);
    // One call per source item type of `rules`, with the first of its rules;
    // none for a source that a rule of `others` still names.
    auto sendBySource = [&](const std::vector<TQAutoLinkDefKYT*>& rules, const std::vector<TQAutoLinkDefKYT*>& others,
                            short action, const char* label) {
        // Sources already sent in this pass. With deleted sources 5, 5, 7 and a kept rule that
        // names 7, only one call goes out, for 5.
        std::vector<long> sent;
        for (TQAutoLinkDefKYT* rule : rules) {
            const long source = rule->getSourceEntityId();
            if (std::find(sent.begin(), sent.end(), source) != sent.end() || holdsSource(others, source)) continue;
            if (trace)
                _logger->trace(TQString("PItemTypeDefImpKYT::processAutoLinksCRUD : Sending ") + label +
                               " with srcITId :" + TQString(source));
            sent.push_back(source);
            bracket.enter();
            RuleList one({rule});
            defineAutoLink(action, &one.list);
        }
    };
    if (!deleted.empty()) {
        if (trace) _logger->trace("PItemTypeDefImpKYT::processAutoLinksCRUD : Processing deleted AutoLinks");
        // Submitted rules that are not new. Only these hold back a delete: if the sole rule of
        // source 5 is replaced by a different one, the new rule does not count, so 5 gets a delete
        // and then an add.
        std::vector<TQAutoLinkDefKYT*> kept;
        for (TQAutoLinkDefKYT* rule : all) {
            PAutoLinkRuleKeyKYT key(rule);
            const bool isAdded = std::any_of(added.begin(), added.end(), [&](TQAutoLinkDefKYT* a) {
                PAutoLinkRuleKeyKYT other(a);
                return key.equals(other);
            });
            if (!isAdded) kept.push_back(rule);
        }
        sendBySource(deleted, kept, 13, "DEL");
    }
    if (trace) _logger->trace("PItemTypeDefImpKYT::processAutoLinksCRUD :Checking for Added AutoLinks");
    // No add goes out for a source that an unchanged rule still names; its new rules reach the
    // server with the update below.
    sendBySource(added, unchanged, 11, "ADD");
    if (!all.empty()) {
        if (trace) _logger->trace("PItemTypeDefImpKYT::processAutoLinksCRUD :Checking for Updated AutoLinks");
        // Every submitted source gets an update, even one whose rules did not change. Sending the
        // whole group renumbers its rules from 1 in the submitted order.
        std::vector<long> updated;
        for (TQAutoLinkDefKYT* rule : all) {
            const long source = rule->getSourceEntityId();
            if (std::find(updated.begin(), updated.end(), source) != updated.end()) continue;
            std::vector<TQAutoLinkDefKYT*> group;
            for (TQAutoLinkDefKYT* other : all)
                if (other->getSourceEntityId() == source) group.push_back(other);
            updated.push_back(source);
            if (trace) _logger->trace("PItemTypeDefImpKYT::processAutoLinksCRUD : Sending UPDATE ");
            bracket.enter();
            RuleList list(group);
            defineAutoLink(12, &list.list);
        }
    }
    // Reached only when all calls succeeded. If one throws, the bracket's destructor rolls back
    // the deletes, adds and updates together.
    bracket.commit();
    if (_logger->isEnabled_trace_entry_exit()) _logger->trace_entry_exit("  PItemTypeDefImpKYT: -processAutoLinksCRUD()");
}
