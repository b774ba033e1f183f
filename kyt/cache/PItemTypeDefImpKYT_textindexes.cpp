// The item-type worker's reading of text-index definitions: the result set
// of KYTGETITEMTYPE (and of the attribute listings) whose rows give item
// types, views and attribute lists their text indexes.
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "KYTDateTime.h"
#include "KYTResultSet.h"
#include "PClsEnvKYT.h"
#include "PConnectHandleKYT.h"
#include "PDatastoreDefCacheKYT.h"
#include "PDefCollectionKYT.h"
#include "PDefManagementImpKYT.h"
#include "PGetItemTypeImpKYT.h"
#include "PKeyCollection.h"
#include "PLogManagerKYT.h"
#include "PSessionKYT.h"
#include "PThrow.h"
#include "PTxManagerKYT.h"
#include "TQAny.h"
#include "TQAttrDefKYT.h"
#include "TQAttrGroupDefKYT.h"
#include "TQAutoLinkDefKYT.h"
#include "TQComponentTypeAttrGroupDefKYT.h"
#include "TQComponentTypeDefKYT.h"
#include "TQComponentTypeViewDefKYT.h"
#include "TQForeignKeyDefKYT.h"
#include "TQItemTypeDefKYT.h"
#include "TQItemTypeRelationDefKYT.h"
#include "TQItemTypeViewDefKYT.h"
#include "TQSequentialCollection.h"
#include "TQTimestamp.h"
#include "TQXDOClassificationDefKYT.h"
#include "TextIndexReader.h"
#include "tqIterator.h"
#include <memory>

namespace {

PKeyLongCollection* mapAt(TQAny* pair, int index) {
    return pair != nullptr ? static_cast<PKeyLongCollection*>(pair[index].value()) : nullptr;
}

}  // namespace

namespace {

TQAttrDefKYT* attrWithId(tqCollection* attrs, long id) {
    TQAttrDefKYT* found = nullptr;
    PDefCollectionKYT::forEach<tqAttrDef>(attrs, [&](tqAttrDef* a) {
        auto* attr = static_cast<TQAttrDefKYT*>(a);
        if (found == nullptr && attr->getIntId() == id) found = attr;
    });
    return found;
}

// The attribute of a group of the component, searched by attribute id.
TQAttrDefKYT* groupAttr(TQComponentTypeDefKYT* comp, const char* groupName, long id) {
    auto* group = static_cast<TQAttrGroupDefKYT*>(comp->getAttrGroup(groupName));
    if (group == nullptr) return nullptr;
    std::unique_ptr<tqCollection> attrs(group->getAttrs(90));
    return attrWithId(attrs.get(), id);
}

}  // namespace

void PItemTypeDefImpKYT::setTextIndexDefInfo(TQAny* typeMaps, TQAny* viewMaps, KYT::ResultSet* rows) {
    PKeyLongCollection* itemTypes = mapAt(typeMaps, 0);
    PKeyLongCollection* compTypes = mapAt(typeMaps, 1);
    TextIndexImpl::CursorHandler handler(datastoreKYTOf(_datastore));
    handler.read(*rows);
    rows->close();
    for (unsigned long i = 0; i < handler.getCount(); ++i) {
        tqTextIndexKYT* index = handler.getTextIndex(i);
        const long compId = handler.getComponentTypeId(static_cast<long>(i));
        const TQString column = handler.getAttrName(static_cast<long>(i));
        auto* comp = static_cast<TQComponentTypeDefKYT*>(_cache->getObjectFromPKeyColl(compTypes, compId));
        if (comp == nullptr || index == nullptr) continue;
        const long attrId = getAttrIdFromIndexColumn(column);
        const bool reference = column == "NUVREF";
        TQAttrDefKYT* attr = nullptr;
        if (reference) {
            attr = groupAttr(comp, "RESOURCETEXT", attrId);
            if (attr == nullptr) attr = groupAttr(comp, "DOCCHILDATTRS", attrId);
        } else {
            attr = static_cast<TQAttrDefKYT*>(comp->getAttr(attrId));
        }
        if (attr != nullptr) attr->setTextIndex(index);
        const bool nuvref = _cache->isSameName(column, "NUVREF") != 0;
        if (nuvref) {
            auto* itemType =
                static_cast<TQItemTypeDefKYT*>(_cache->getObjectFromPKeyColl(itemTypes, comp->getItemTypeId()));
            if (itemType != nullptr) itemType->setTextIndex(index);
        }
        if (viewMaps == nullptr) continue;
        PKeyLongCollection* views = mapAt(viewMaps, 1);
        PKeyLongCollection::Cursor c(*views);
        for (c.setToFirst(); c.isValid(); c.setToNext()) {
            auto* view = static_cast<TQComponentTypeViewDefKYT*>(c.element());
            if (view->getComponentTypeId() != compId) continue;
            if (!reference)
                if (auto* viewAttr = static_cast<TQAttrDefKYT*>(view->getAttr(attrId))) viewAttr->setTextIndex(index);
            if (nuvref) {
                auto* root = static_cast<TQItemTypeViewDefKYT*>(
                    _cache->getObjectFromPKeyColl(mapAt(viewMaps, 0), view->getItemTypeViewId()));
                if (root != nullptr) root->setTextIndex(index);
            }
        }
    }
}

void PItemTypeDefImpKYT::setTextIndexDefInfo(tqCollection* attrs, long compTypeId, KYT::ResultSet* rows) {
    if (attrs == nullptr) return;
    TextIndexImpl::CursorHandler handler(datastoreKYTOf(_datastore));
    handler.read(*rows);
    rows->close();
    for (unsigned long i = 0; i < handler.getCount(); ++i) {
        tqTextIndexKYT* index = handler.getTextIndex(i);
        if (index == nullptr || handler.getComponentTypeId(static_cast<long>(i)) != compTypeId) continue;
        const long attrId = getAttrIdFromIndexColumn(handler.getAttrName(static_cast<long>(i)));
        TQAttrDefKYT* found = nullptr;
        PDefCollectionKYT::forEach<tqAttrDef>(attrs, [&](tqAttrDef* a) {
            auto* attr = static_cast<TQAttrDefKYT*>(a);
            if (found == nullptr && attr->getIntId() == attrId) found = attr;
        });
        if (found != nullptr) found->setTextIndex(index);
    }
}

void PItemTypeDefImpKYT::setTextIndexDefInfoForView(TQAny* viewMaps, KYT::ResultSet* rows) {
    TextIndexImpl::CursorHandler handler(datastoreKYTOf(_datastore));
    handler.read(*rows);
    rows->close();
    PKeyLongCollection* views = mapAt(viewMaps, 1);
    for (unsigned long i = 0; i < handler.getCount(); ++i) {
        tqTextIndexKYT* index = handler.getTextIndex(i);
        if (index == nullptr) continue;
        const long compId = handler.getComponentTypeId(static_cast<long>(i));
        const TQString column = handler.getAttrName(static_cast<long>(i));
        const long attrId = getAttrIdFromIndexColumn(column);
        const bool nuvref = _cache->isSameName(column, "NUVREF") != 0;
        PKeyLongCollection::Cursor c(*views);
        for (c.setToFirst(); c.isValid(); c.setToNext()) {
            auto* view = static_cast<TQComponentTypeViewDefKYT*>(c.element());
            if (view->getComponentTypeId() != compId) continue;
            if (auto* viewAttr = static_cast<TQAttrDefKYT*>(view->getAttr(attrId))) viewAttr->setTextIndex(index);
            if (nuvref) {
                auto* root = static_cast<TQItemTypeViewDefKYT*>(
                    _cache->getObjectFromPKeyColl(mapAt(viewMaps, 0), view->getItemTypeViewId()));
                if (root != nullptr) root->setTextIndex(index);
            }
        }
    }
}
