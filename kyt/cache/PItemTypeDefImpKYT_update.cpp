// Updating an item type: the stored form is read once, compared with the
// submission, and only the differences are sent, in a fixed order (the item
// type, its relations, its auto-link rules, each component type from the
// root down, then access modules and text indexes). A failure deletes the
// component types added during the update and leaves the rest committed.
#include <memory>
#include <vector>

#include "PClsEnvKYT.h"
#include "PDatastoreDefCacheKYT.h"
#include "PDefCollectionKYT.h"
#include "PDefManagementImpKYT.h"
#include "PDefSpCallKYT.h"
#include "PItemTypeRowsKYT.h"
#include "PLogManagerKYT.h"
#include "PSessionKYT.h"
#include "PThrow.h"
#include "PTxManagerKYT.h"
#include "PVector.h"
#include "TQComponentTypeDefKYT.h"
#include "TQException.h"
#include "TQExceptionLocation.h"
#include "TQItemTypeDefKYT.h"
#include "TQItemTypeRelationDefKYT.h"
#include "TQSequentialCollection.h"
#include "tqIterator.h"

namespace {

void freeRelations(tqCollection* list) {
    if (list == nullptr) return;
    std::unique_ptr<tqIterator> it(list->createIterator());
    while (it->more()) delete static_cast<TQItemTypeRelationDefKYT*>(it->next()->value());
    delete list;
}

}  // namespace

void PItemTypeDefImpKYT::updateItemType(TQItemTypeDefKYT* def) {
    const char* const method = "PItemTypeDefImpKYT::updateItemType";
    if (_logger->isEnabled_trace_entry_exit()) _logger->trace_entry_exit("+ PItemTypeDefImpKYT::updateItemType");
    if (sessionOfKYT(*datastoreKYTOf(_datastore)).txManager()->getState() == 2)
        throwUsageError(594, method);
    TQItemTypeDefKYT* stored = getItemType(def->getItemTypeId());
    // Nothing to compare with: the item type is gone from the server.
    if (stored == nullptr)
        vloRaise<TQUsageError>(PClsEnvKYT::gantryMsg(3886) + " [" + def->getName() + "]", 3886,
                               PThrowSite{method});
    setOriginalItemType(stored);
    tqCollection* removed = new TQSequentialCollection();
    tqCollection* added = new TQSequentialCollection();
    tqCollection* changed = new TQSequentialCollection();
    PVector* accessModules = nullptr;
    try {
        if (checkItemTypeModified(def) == 1 || def->isDescriptionChanged()) defineItemType(def, 2);
        if (isITRelationModified(def, removed, added, changed) == 1) {
            if (removed->cardinality() > 0) delItemTypeRelations(removed);
            if (added->cardinality() > 0) addItemTypeRelations(added);
            if (changed->cardinality() > 0) updateItemTypeRelations(changed);
        }
        freeRelations(removed);
        freeRelations(added);
        freeRelations(changed);
        removed = added = changed = nullptr;
        checkAutoLinksForUpdate(def);
        accessModules = new PVector(10);
        updateCompType(def, accessModules);
        _generateAfterUpdate(accessModules);
    } catch (TQException& e) {
        TQException copy(e);
        freeRelations(removed);
        freeRelations(added);
        freeRelations(changed);
        delete accessModules;
        cleanUpAddedCompType();
        clearUpdateVariables();
        if (_logger->isEnabled_error()) {
            _logger->error("PItemTypeDefImpKYT: updateItemType() -> Exception !!");
            _logger->error(TQString(" \nName: ") + copy.name());
            _logger->error(TQString(" \nMessage ID: ") + TQString(static_cast<long>(copy.errorId())));
            _logger->error(TQString(" \nError State: ") + copy.errorState());
            _logger->error(TQString(" \nError Code: ") + TQString(static_cast<long>(copy.errorCode())));
            const unsigned long locations = copy.locationCount();
            for (unsigned long i = 0; i < locations; ++i) {
                const TQExceptionLocation* at = copy.locationAtIndex(i);
                _logger->error(TQString(" Location ") + TQString(static_cast<long>(i)) + ": " + at->fileName() + "::" +
                               at->functionName() + "[" + TQString(static_cast<long>(at->lineNumber())) + "]");
            }
            if (locations == 0) _logger->error("  Locations: <none> ");
            const unsigned long texts = copy.textCount();
            for (unsigned long i = 0; i < texts; ++i)
                _logger->error(TQString("  Message ") + TQString(static_cast<long>(i)) + ": " + copy.text(i));
            if (texts == 0) _logger->error("   Messages: <none> ");
        }
        throw loggedCopyKYT(_logger, copy, method);
    }
    clearUpdateVariables();
    if (_logger->isEnabled_trace_entry_exit()) _logger->trace_entry_exit("- PItemTypeDefImpKYT::updateItemType");
}

// The access modules of the changed component types, then those of the
// added ones with their text indexes; the lists go, `changed` included.
void PItemTypeDefImpKYT::_generateAfterUpdate(PVector*& changed) {
    if (changed->size() > 0) callGenAccessModules(changed);
    delete changed;
    changed = nullptr;
    if (_addedCompTypes != nullptr && _addedCompTypes->size() > 0) {
        callGenAccessModules(_addedCompTypes);
        if (sessionOfKYT(*datastoreKYTOf(_datastore)).ops().textSearchEnabled()) callGenNuvIndex(_addedCompTypes);
    }
    delete _addedCompTypes;
    _addedCompTypes = nullptr;
}

int PItemTypeDefImpKYT::updateCompType(TQComponentTypeDefKYT* def) {
    const char* const method = "PItemTypeDefImpKYT::updateCompType";
    if (sessionOfKYT(*datastoreKYTOf(_datastore)).txManager()->getState() == 2)
        throwUsageError(594, method);
    int result = 0;
    PVector* accessModules = new PVector(10);
    try {
        result = updateCompType(def, accessModules);
        _generateAfterUpdate(accessModules);
    } catch (TQException& e) {
        delete accessModules;
        cleanUpAddedCompType();
        clearUpdateVariables();
        throw loggedCopyKYT(_logger, e, method);
    }
    clearUpdateVariables();
    return result;
}

int PItemTypeDefImpKYT::updateCompType(TQComponentTypeDefKYT* def, PVector* accessModules) {
    const char* const method = "PItemTypeDefImpKYT::updateCompType";
    if (getOriginalItemType() == nullptr) {
        TQItemTypeDefKYT* stored = getItemType(def->getItemTypeId());
        if (stored == nullptr)
            vloRaise<TQUsageError>(PClsEnvKYT::gantryMsg(3886) + " [" + def->getName() + "]", 3886,
                                   PThrowSite{method});
        setOriginalItemType(stored);
    }
    const int keys = isForeignKeyModified(def, nullptr, nullptr);
    const int attrs = areAttrsModified(def);
    const int groups = areAttrGroupsModified(def);
    const int comp = checkComponentModified(def);
    if (keys == 1 || attrs == 1 || groups == 1 || comp == 1) defineComponentType(def, 2);
    if (hasNewAttrs(def) == 1 || hasNewAttrGroups(def) == 1) {
        modifyCompAttrs(def);
        accessModules->addLast(def);
    }
    if (def->isRoot() && static_cast<TQItemTypeDefKYT*>(def)->getClassification() == TQ_KYT_CLASS_DOCUMENT_PART) return 0;
    if (hasNewSubComps(def)) retrieveNewChildCompAndAdd(def);
    deleteRemovedSubComps(def);
    if (def->hasSubEntities() == 0) return 0;
    int result = 0;
    for (TQComponentTypeDefKYT* child : def->getSubEntitiesFromMemory()) result = updateCompType(child, accessModules);
    return result;
}

int PItemTypeDefImpKYT::hasNewSubComps(TQComponentTypeDefKYT* def) {
    if (def->hasSubEntities() == 0) return 0;
    for (TQComponentTypeDefKYT* child : def->getSubEntitiesFromMemory())
        if (child->getComponentTypeId() < 1) return 1;
    return 0;
}

long PItemTypeDefImpKYT::retrieveNewChildCompAndAdd(TQComponentTypeDefKYT* def) {
    const char* const method = "PItemTypeDefImpKYT::retrieveNewChildCompAndAdd";
    long result = 0;
    auto exists = [&](const TQString& name) {
        vloRaise<TQAlreadyExistException>(PClsEnvKYT::gantryMsg(4011) + name, 4011, PThrowSite{method});
    };
    for (TQComponentTypeDefKYT* child : def->getSubEntitiesFromMemory()) {
        if (child->getComponentTypeId() >= 1) continue;
        const TQString name = child->getName();
        const long id = _cache->retrieveID(5, name);
        if (id >= 1 && id <= 999) exists(name);
        if (id >= 1000) {
            TQComponentTypeDefKYT* stored = findCompType(getOriginalItemType(), id);
            if (stored == nullptr) exists(name);
            if (child->getParentId() >= 0 && stored->getParentId() >= 0 && child->getParentId() != stored->getParentId())
                exists(name);
            continue;
        }
        if (id == -1) {
            if (child->getParentId() < 1) child->setParentId(_cache->retrieveID(5, def->getName()));
            child->setItemTypeId(def->getItemTypeId());
            result = addCompType(child, 0);
        }
    }
    if (def->isRoot()) checkAutoLinks(static_cast<TQItemTypeDefKYT*>(def));
    return result;
}

void PItemTypeDefImpKYT::deleteRemovedSubComps(TQComponentTypeDefKYT* def) {
    TQComponentTypeDefKYT* stored = findCompType(getOriginalItemType(), def->getComponentTypeId());
    if (stored != nullptr && stored->hasSubEntities() == 0) return;
    if (def->getComponentTypeId() < 1) def->setComponentTypeId(_cache->retrieveID(5, def->getName()));
    if (stored == nullptr) return;
    std::vector<TQComponentTypeDefKYT*> storedChildren = stored->getSubEntitiesFromMemory();
    std::vector<TQComponentTypeDefKYT*> submitted;
    if (def->hasSubEntities() != 0) submitted = def->getSubEntitiesFromMemory();
    for (auto it = storedChildren.rbegin(); it != storedChildren.rend(); ++it) {
        bool kept = false;
        for (TQComponentTypeDefKYT* child : submitted) kept = kept || child->getName() == (*it)->getName();
        if (!kept) delCompType(*it);
    }
}
