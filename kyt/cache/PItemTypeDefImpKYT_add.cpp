// Adding a whole item type (its row, its tree of component types, its
// relations and auto-link rules) and deleting one again. Each server step
// commits on its own, so a failed addition is undone by deletions: only of
// what this addition created, by the ids the server gave, component types
// last added first, then relations, then the item type.
#include <algorithm>
#include <iterator>
#include <memory>
#include <vector>

#include "KYTResultSet.h"
#include "PClsEnvKYT.h"
#include "PDatastoreDefCacheKYT.h"
#include "PDefCollectionKYT.h"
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
#include "TQAttrDefKYT.h"
#include "TQComponentTypeDefKYT.h"
#include "TQItemTypeDefKYT.h"
#include "TQItemTypeRelationDefKYT.h"
#include "TQSequentialCollection.h"
#include "tqDatastore.h"
#include "tqIterator.h"

namespace {

template <class F>
void forEachRelation(tqCollection* list, F f) {
    if (list == nullptr) return;
    std::unique_ptr<tqIterator> it(list->createIterator());
    while (it->more()) f(static_cast<TQItemTypeRelationDefKYT*>(it->next()->value()));
}

PTxManagerKYT* txOf(tqDatastore* ds) { return sessionOfKYT(*datastoreKYTOf(ds)).txManager(); }

TQString partsName(long itemTypeId) {
    TQString name = TQString("KYTParts") + TQString(itemTypeId);
    name.strip();
    return name;
}

}  // namespace

long PItemTypeDefImpKYT::addItemType(TQItemTypeDefKYT* itemType) {
    const char* const method = "PItemTypeDefImpKYT::addItemType";
    if (_logger->isEnabled_trace_entry_exit()) _logger->trace_entry_exit("+ PItemTypeDefImpKYT::addItemType()");
    delete _addedCompTypes;
    _addedCompTypes = nullptr;
    _relationsAdded = 0;
    if (txOf(_datastore)->getTxState() != 0) vloRaiseNamedKYT<TQUsageError>(5048, method);
    if (itemType->getClassification() == TQ_KYT_CLASS_DOCUMENT_PART) {
        if (itemType->hasSubEntities()) vloRaiseNamedKYT<TQUsageError>(4165, method);
        if (itemType->getAutoLinkEnable())
            vloRaise<TQUsageError>(PClsEnvKYT::gantryMsg(4165) + ", document part item type can not be autolink enabled.",
                                   4165, PThrowSite{method});
    }
    if (itemType->isTextSearchable() && sessionOfKYT(*datastoreKYTOf(_datastore)).ops().textSearchEnabled() == 0)
        vloRaise<TQUsageError>(PClsEnvKYT::gantryMsg(5206) + " (" + itemType->getName() + ") is text search enabled ",
                               5206, PThrowSite{method});
    long id = 0;
    bool defined = false;
    // Whatever the failure: component types and the item type that it left
    // behind go, components first, and the addition's records are reset.
    auto undo = [&] {
        if (defined) {
            cleanUpAddedCompType();
            cleanUpAddedItemType(itemType);
        }
        delete _addedCompTypes;
        _addedCompTypes = nullptr;
        _relationsAdded = 0;
    };
    runStepKYT(method, undo, [&] {
        id = defineItemType(itemType, 1);
        defined = true;
        itemType->setItemTypeId(id);
        itemType->setItemTypeName(itemType->getName());
        if (itemType->getClassification() == TQ_KYT_CLASS_DOCUMENT) {
            auto* parts = new TQComponentTypeDefKYT(_datastore);
            const TQString name = partsName(id);
            parts->setName(name);
            parts->setDescription(name);
            parts->setParentId(itemType->getComponentTypeId());
            parts->setItemTypeId(itemType->getItemTypeId());
            parts->setDeleteRule(1);
            const short versioning = itemType->getVersioningType();
            if (versioning == 1) parts->setComponentTypeClass(1);
            else if (versioning == 0 || versioning == 2) parts->setComponentTypeClass(2);
            if (itemType->isTextSearchable()) {
                if (TQAttrDefKYT* search = itemType->getTextSearchAttr()) parts->addAttr(new TQAttrDefKYT(*search));
            } else {
                auto* attr = new TQAttrDefKYT(_datastore);
                attr->setGroupMemberId(20);
                attr->setTextSearchable(1);
                attr->setSequenceNo(1);
                attr->setAttrFlag(3);
                parts->addAttr(attr);
            }
            itemType->addSubEntity(parts);
        }
        addCompType(itemType, 1);
        checkAutoLinks(itemType);
    });
    delete _addedCompTypes;
    _addedCompTypes = nullptr;
    _relationsAdded = 0;
    if (_logger->isEnabled_trace_entry_exit()) _logger->trace_entry_exit("- PItemTypeDefImpKYT::addItemType()");
    return id;
}

long PItemTypeDefImpKYT::addCompType(TQComponentTypeDefKYT* comp, int generate) {
    const char* const method = "PItemTypeDefImpKYT::addCompType";
    long result = -1;
    if (_addedCompTypes == nullptr) _addedCompTypes = new PVector(10);
    const auto undo = [&] { cleanUpAddedCompType(); };
    return runStepKYT(method, undo, [&]() -> long {
        const long id = defineComponentType(comp, 1);
        comp->setComponentTypeId(id);
        // Listed once the server has it: a clean-up deletes it by this id.
        _addedCompTypes->addLast(comp);
        // The root of an item type carries its relations.
        if (comp->isRoot()) checkItemTypeRelations(static_cast<TQItemTypeDefKYT*>(comp));
        buildCompType(id);
        if (generate != 0) {
            result = generateAccessModule(id);
            if (sessionOfKYT(*datastoreKYTOf(_datastore)).ops().textSearchEnabled() != 0) defineTextIndex(id, 1);
        }
        if (comp->hasSubEntities() == 0) return result;
        std::vector<TQComponentTypeDefKYT*> children = comp->getSubEntitiesFromMemory();
        if (children.empty()) return 0;
        for (TQComponentTypeDefKYT* child : children) {
            child->setParentId(comp->getComponentTypeId());
            child->setItemTypeId(comp->getItemTypeId());
            child->setItemTypeName(comp->getItemTypeName());
            result = addCompType(child, generate);
        }
        return result;
    });
}

void PItemTypeDefImpKYT::checkItemTypeRelations(TQItemTypeDefKYT* itemType) {
    std::unique_ptr<tqCollection> relations(itemType->getItemTypeRelations());
    if (relations == nullptr) return;
    const bool any = relations->cardinality() > 0;
    if (any && itemType->getClassification() != TQ_KYT_CLASS_DOCUMENT)
        vloRaise<TQException>(PClsEnvKYT::gantryMsg(4023), 4023,
                              PThrowSite{"PItemTypeDefImpKYT::checkItemTypeRelations"});
    forEachRelation(relations.get(), [&](TQItemTypeRelationDefKYT* r) {
        if (r->getSourceItemTypeID() < 1) r->setSourceItemTypeID(itemType->getItemTypeId());
    });
    if (any) {
        addItemTypeRelations(relations.get());
        _relationsAdded = 1;
    }
}

void PItemTypeDefImpKYT::cleanUpAddedCompType() {
    if (_logger->isEnabled_trace_entry_exit()) _logger->trace_entry_exit("+ PItemTypeDefImpKYT::cleanUpAddedCompType()");
    if (_addedCompTypes != nullptr) {
        for (unsigned long i = _addedCompTypes->size(); i-- > 0;) {
            try {
                defineComponentType(static_cast<TQComponentTypeDefKYT*>((*_addedCompTypes)[i]), 3);
            } catch (TQException&) {
                // The first failure is the one the caller sees.
            }
        }
        delete _addedCompTypes;
        _addedCompTypes = nullptr;
    }
    if (_logger->isEnabled_trace_entry_exit()) _logger->trace_entry_exit("- PItemTypeDefImpKYT::cleanUpAddedCompType()");
}

void PItemTypeDefImpKYT::cleanUpAddedItemType(TQItemTypeDefKYT* itemType) {
    if (_logger->isEnabled_trace_entry_exit()) _logger->trace_entry_exit("+ PItemTypeDefImpKYT::cleanUpAddedItemType()");
    const short classification = itemType->getClassification();
    if (classification == TQ_KYT_CLASS_DOCUMENT && _relationsAdded) {
        try {
            std::unique_ptr<tqCollection> relations(itemType->getItemTypeRelations());
            if (relations != nullptr && relations->cardinality() > 0) delItemTypeRelations(relations.get());
        } catch (TQException&) {
        }
    }
    _relationsAdded = 0;
    try {
        defineItemType(itemType, 3);
    } catch (TQException&) {
    }
    try {
        if (itemType->isTextSearchable()) itemType->removeAttr(20L);
    } catch (TQException&) {
    }
    if (classification == TQ_KYT_CLASS_DOCUMENT) {
        try {
            const TQString name = partsName(itemType->getItemTypeId());
            if (itemType->getSubEntity(name) != nullptr) itemType->removeSubEntity(static_cast<const char*>(name));
        } catch (TQException&) {
        }
    }
    if (_logger->isEnabled_trace_entry_exit()) _logger->trace_entry_exit("- PItemTypeDefImpKYT::cleanUpAddedItemType()");
}

void PItemTypeDefImpKYT::delItemType(TQItemTypeDefKYT* itemType) {
    const char* const method = "PItemTypeDefImpKYT::delItemType";
    if (_logger->isEnabled_trace_entry_exit()) _logger->trace_entry_exit("+ PItemTypeDefImpKYT::delItemType()");
    // The long id: a short one would name another item type above 32767.
    long id = itemType->getIntId();
    if (id == -1) {
        id = _cache->retrieveID(2, itemType->getName());
        itemType->setItemTypeId(id);
        if (id < 0)
            vloRaise<TQUsageError>(PClsEnvKYT::gantryMsg(3886) + " [" + itemType->getName() + "]", 3886,
                                   PThrowSite{method});
    }
    std::unique_ptr<PVector> comps(findAllCompTypesForItemType(id));
    auto freeComps = [&] {
        for (unsigned long i = comps->size(); i-- > 0;) delete static_cast<TQComponentTypeDefKYT*>((*comps)[i]);
        comps.reset();
    };
    try {
        for (unsigned long i = comps->size(); i-- > 0;)
            defineComponentType(static_cast<TQComponentTypeDefKYT*>((*comps)[i]), 3);
        if (itemType->getClassification() == TQ_KYT_CLASS_DOCUMENT) {
            // The copies are ours whether or not their delete succeeds.
            std::unique_ptr<tqCollection> relations(itemType->retrieveItemTypeRelations());
            struct OwnedCopies {
                tqCollection* list;
                ~OwnedCopies() { forEachRelation(list, [](TQItemTypeRelationDefKYT* r) { delete r; }); }
            } owned{relations.get()};
            if (relations != nullptr && relations->cardinality() > 0) itemType->del(relations.get());
        }
        defineItemType(itemType, 3);
    } catch (TQException& e) {
        freeComps();
        throw loggedCopyKYT(_logger, e, method);
    }
    freeComps();
    if (_logger->isEnabled_trace_entry_exit()) _logger->trace_entry_exit("- PItemTypeDefImpKYT::delItemType()");
}

PVector* PItemTypeDefImpKYT::findAllCompTypesForItemType(long itemTypeId) {
    const char* const method = "PItemTypeDefImpKYT::findAllCompTypesForItemType";
    if (_logger->isEnabled_trace_entry_exit())
        _logger->trace_entry_exit("+ PItemTypeDefImpKYT::findAllCompTypesForItemType()");
    auto result = std::make_unique<PVector>(10);
    std::vector<std::unique_ptr<TQComponentTypeDefKYT>> read;
    std::unique_ptr<PGetItemTypeImpKYT> call;
    KYT::ResultSet* rows = nullptr;
    PTxManagerKYT* tx = txOf(_datastore);
    try {
        tx->startImplicitTx();
        call = std::make_unique<PGetItemTypeImpKYT>(_datastore, nullptr, itemTypeId, 2, nullptr, 0, 4);
        call->callGetItemTypeSP();
        rows = call->nextResultSet();
        if (rows != nullptr) {
            char name[33] = {}, description[255] = {};
            long id = 0, owner = 0, parent = 0;
            short cardMin = 0, cardMax = 0, deleteRule = 0, compClass = 0;
            rows->bind(1, name, sizeof name - 1);
            rows->bind(2, description, sizeof description - 1);
            rows->bind(3, id);
            rows->bind(4, owner);
            rows->bind(5, parent);
            rows->bind(6, cardMin);
            rows->bind(7, cardMax);
            rows->bind(8, deleteRule);
            rows->bind(9, compClass);
            for (;;) {
                std::fill(std::begin(name), std::end(name), '\0');
                std::fill(std::begin(description), std::end(description), '\0');
                if (!rows->next()) break;
                auto comp = std::make_unique<TQComponentTypeDefKYT>(_datastore);
                TQString n(name), d(description);
                n.strip();
                d.strip();
                comp->setName(n);
                comp->setDescription(d);
                comp->setItemTypeId(owner);
                comp->setComponentTypeId(id);
                comp->setParentId(parent < 0 ? 0 : parent);
                comp->setCardinalityMin(cardMin);
                comp->setCardinalityMax(cardMax);
                comp->setDeleteRule(deleteRule);
                comp->setComponentTypeClass(compClass);
                read.push_back(std::move(comp));
            }
            rows->close();
        }
        rows = nullptr;
        call.reset();
        tx->commitImplicitTx();
    } catch (TQException&) {
        if (rows != nullptr) rows->close();
        call.reset();
        rollbackQuietlyKYT(tx);
        vloRaise<TQUsageError>(PClsEnvKYT::gantryMsg(3886), 3886, PThrowSite{method});
    } catch (...) {
        call.reset();
        rollbackQuietlyKYT(tx);
        vloRaise<TQException>(PClsEnvKYT::gantryMsg(3854), 3854, PThrowSite{method});
    }
    for (auto& comp : read) result->addLast(comp.release());
    if (_logger->isEnabled_trace_entry_exit())
        _logger->trace_entry_exit("- PItemTypeDefImpKYT::findAllCompTypesForItemType()");
    return result.release();
}

PVector* PItemTypeDefImpKYT::findDirectSubComp(tqEntityDef* entity) {
    if (_logger->isEnabled_trace_entry_exit()) _logger->trace_entry_exit("+ PItemTypeDefImpKYT::findDirectSubComp()");
    tqCollection* children = static_cast<TQComponentTypeDefKYT*>(entity)->listSubEntities(112);
    PVector* result = nullptr;
    if (children != nullptr) {
        result = new PVector(10);
        PDefCollectionKYT::forEach<tqEntityDef>(children, [&](tqEntityDef* e) { result->addLast(e); });
        delete children;
    }
    if (_logger->isEnabled_trace_entry_exit()) _logger->trace_entry_exit("- PItemTypeDefImpKYT::findDirectSubComp()");
    return result;
}

void PItemTypeDefImpKYT::delCompType(tqEntityDef* entity) {
    auto* comp = static_cast<TQComponentTypeDefKYT*>(entity);
    if (entity->getType() == 1 && comp->isRoot()) {
        delItemType(static_cast<TQItemTypeDefKYT*>(comp));
        return;
    }
    std::unique_ptr<PVector> subs(findDirectSubComp(entity));
    if (subs != nullptr) {
        for (unsigned long i = subs->size(); i-- > 0;) {
            std::unique_ptr<tqEntityDef> sub(static_cast<tqEntityDef*>((*subs)[i]));
            subs->remove(i);
            delCompType(sub.get());
        }
    }
    defineComponentType(comp, 3);
}
