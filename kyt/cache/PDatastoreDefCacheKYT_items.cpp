// The item-type listing by options, relations, and the datastore
// definition's define calls of entities.
#include "PDatastoreDefCacheKYT.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "PClsEnvKYT.h"
#include "PDefManagementImpKYT.h"
#include "PDefSourceKYT.h"
#include "PMutex.h"
#include "PCacheCallKYT.h"
#include "PDefNameKYT.h"
#include "PRaiseKYT.h"
#include "TQItemTypeRelationDefKYT.h"
#include "TQAny.h"
#include "TQAttrDefKYT.h"
#include "TQAttrGroupDefKYT.h"
#include "TQComponentTypeDefKYT.h"
#include "TQComponentTypeViewDefKYT.h"
#include "TQItemTypeDefKYT.h"
#include "TQItemTypeViewDefKYT.h"
#include "TQNVPair.h"
#include "tqDatastore.h"
#include "tqIterator.h"

using PCacheCallKYT::located;

// Option 71 as read once for the public call in progress.
int PDatastoreDefCacheKYT::_isCached() { return _caching(); }

// The item-type worker picks item types, their views or both by the
// options; the cache keeps nothing of its own for this listing.
tqCollection* PDatastoreDefCacheKYT::listItemTypes(const TQNVPair* options, long* count) {
    Call call(this);
    return located("PDatastoreDefCacheKYT::listItemTypes", [&]() -> tqCollection* {
        return itemTypeDefImp->listItemTypes(const_cast<TQNVPair*>(options), count);
    });
}

// Relations live in their source item types; with none cached the server
// lists them.
tqCollection* PDatastoreDefCacheKYT::listItemTypeRelations() {
    Call call(this);
    return located("PDatastoreDefCacheKYT::listItemTypeRelations", [&]() -> tqCollection* {
        if (_isCached() && itemTypesById != nullptr && itemTypeCacheLoaded) {
            auto* out = new TQSequentialCollection();
            PKeyLongCollection::Cursor c(*itemTypesById);
            for (c.setToFirst(); c.isValid(); c.setToNext()) {
                std::unique_ptr<tqCollection> held(static_cast<TQItemTypeDefKYT*>(c.element())->getItemTypeRelations());
                if (held == nullptr) continue;
                tqIterator* it = held->createIterator();
                while (it->more())
                    out->addElement(TQAny(static_cast<void*>(
                        new TQItemTypeRelationDefKYT(*static_cast<TQItemTypeRelationDefKYT*>(it->next()->value())))));
                delete it;
            }
            if (out->cardinality() > 0) return out;
            delete out;
        }
        return itemTypeDefImp->listItemTypeRelations();
    });
}

int PDatastoreDefCacheKYT::cachedRelationVersionControl(long source, long target, short& versionControl) {
    Call call(this);
    return located("PDatastoreDefCacheKYT::listItemTypeRelations", [&]() -> int {
        if (!_isCached() || itemTypesById == nullptr || !itemTypeCacheLoaded) return 0;
        int any = 0;
        versionControl = -1;
        PKeyLongCollection::Cursor c(*itemTypesById);
        for (c.setToFirst(); c.isValid(); c.setToNext()) {
            auto* itemType = static_cast<TQItemTypeDefKYT*>(c.element());
            if (!itemType->_hasRelations) continue;
            for (TQItemTypeRelationDefKYT* relation : itemType->_relations) {
                any = 1;
                if (relation->getSourceItemTypeID() != source || relation->getTargetItemTypeID() != target) continue;
                versionControl = relation->getVersionControl();
                return 1;
            }
        }
        return any;
    });
}

void PDatastoreDefCacheKYT::defineEntity(tqEntityDef* entity, short action) {
    Call call(this);
    if (auto* itemType = dynamic_cast<TQItemTypeDefKYT*>(entity)) {
        if (action == PDefSourceKYT::ADD) addItemType(itemType);
        else if (action == PDefSourceKYT::UPDATE) updateItemType(itemType);
        else delItemType(itemType);
        return;
    }
    auto* plain = dynamic_cast<TQComponentTypeDefKYT*>(entity);
    if (plain != nullptr && !plain->isView()) {
        if (action == PDefSourceKYT::ADD) addCompType(plain);
        else if (action == PDefSourceKYT::UPDATE) updateCompType(plain);
        else delCompType(plain);
        return;
    }
    // Views: an item-type view with its component views; a component view
    // alone is refused by the view operations.
    if (action == PDefSourceKYT::ADD) addItemTypeView(entity);
    else if (action == PDefSourceKYT::UPDATE) updateItemTypeView(entity);
    else delItemTypeView(entity);
}

// The source item type of a relation: with the item types loaded and
// caching on, the cached one (by name when the relation carries no id),
// never loading; otherwise the server's, which `owned` keeps.
TQItemTypeDefKYT* PDatastoreDefCacheKYT::_relationSource(TQItemTypeRelationDefKYT* relation, int usable,
                                                        std::unique_ptr<TQItemTypeDefKYT>& owned) {
    const long id = relation->getSourceItemTypeID();
    const TQString name = relation->getSourceItemTypeName();
    if (usable)
        return static_cast<TQItemTypeDefKYT*>(id <= 0 ? itemTypesByName->elementWithKey(name)
                                                      : itemTypesById->elementWithKey(id));
    if (id <= 0 && name.length() == 0) return nullptr;
    owned.reset(id <= 0 ? itemTypeDefImp->getItemType(name) : itemTypeDefImp->getItemType(id));
    return owned.get();
}

void PDatastoreDefCacheKYT::defineItemTypeRelation(TQItemTypeRelationDefKYT* relation, short action) {
    Call call(this);
    located("PDatastoreDefCacheKYT::defineItemTypeRelation", [&] {
        const int usable = _isCached() && itemTypesById != nullptr && itemTypeCacheLoaded;
        std::unique_ptr<TQItemTypeDefKYT> owned;
        TQItemTypeDefKYT* source = _relationSource(relation, usable, owned);
        // Only an added relation needs a document as its source; a delete or
        // an update is the server's to judge.
        if (action == PDefSourceKYT::ADD &&
            ((source == nullptr && usable) || (source != nullptr && source->getClassification() != TQ_KYT_CLASS_DOCUMENT)))
            vloRaiseKYT<TQUsageError>(4023, "PDatastoreDefCacheKYT::defineItemTypeRelation");
        const long changedId = source != nullptr ? source->getItemTypeId() : -1;
        if (action == PDefSourceKYT::ADD) itemTypeDefImp->addItemTypeRelation(relation);
        else if (action == PDefSourceKYT::UPDATE) itemTypeDefImp->updateItemTypeRelation(relation);
        else itemTypeDefImp->delItemTypeRelation(relation);
        // The cached item type is read again rather than changed in place:
        // other threads may be reading it.
        if (usable && owned == nullptr && changedId > 0) _reloadAfterChange(changedId);
    });
}

void PDatastoreDefCacheKYT::defineItemTypeRelations(tqCollection* relations, short action) {
    Call call(this);
    if (relations == nullptr) return;
    located("PDatastoreDefCacheKYT::defineItemTypeRelations", [&] {
        const int usable = _isCached() && itemTypesById != nullptr && itemTypeCacheLoaded;
        std::vector<TQItemTypeRelationDefKYT*> all;
        tqIterator* it = relations->createIterator();
        while (it->more()) all.push_back(static_cast<TQItemTypeRelationDefKYT*>(it->next()->value()));
        delete it;
        // Nothing is sent while any relation to add fails its check.
        std::vector<long> changed;
        for (TQItemTypeRelationDefKYT* relation : all) {
            std::unique_ptr<TQItemTypeDefKYT> owned;
            TQItemTypeDefKYT* source = _relationSource(relation, usable, owned);
            if (action == PDefSourceKYT::ADD && source == nullptr && usable)
                vloRaiseKYT<TQUsageError>(3721, "PDatastoreDefCacheKYT::defineItemTypeRelations");
            if (action == PDefSourceKYT::ADD && source != nullptr && source->getClassification() != TQ_KYT_CLASS_DOCUMENT)
                vloRaiseKYT<TQUsageError>(4023, "PDatastoreDefCacheKYT::defineItemTypeRelations");
            if (usable && source != nullptr) changed.push_back(source->getItemTypeId());
        }
        // One server call for the whole collection.
        if (all.empty()) return;
        if (action == PDefSourceKYT::ADD) itemTypeDefImp->addItemTypeRelations(relations);
        else if (action == PDefSourceKYT::UPDATE) itemTypeDefImp->updateItemTypeRelations(relations);
        else itemTypeDefImp->delItemTypeRelations(relations);
        std::sort(changed.begin(), changed.end());
        changed.erase(std::unique(changed.begin(), changed.end()), changed.end());
        for (long id : changed) _reloadAfterChange(id);
    });
}
