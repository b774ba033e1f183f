#include "PDatastoreCatalogueKYT.h"

#include <memory>

#include "PConnectHandleKYT.h"
#include "PDefCollectionKYT.h"
#include "PSessionKYT.h"
#include "TQAttrDefKYT.h"
#include "TQAttrGroupDefKYT.h"
#include "TQComponentTypeViewDefKYT.h"
#include "TQDatastoreDefKYT.h"
#include "TQHandle.h"
#include "TQItemTypeViewDefKYT.h"
#include "TQLinkTypeDefKYT.h"
#include "tqDatastore.h"

PQueryCatalogueKYT::~PQueryCatalogueKYT() = default;
TQString PQueryCatalogueKYT::getFilterAttrName(TQComponentTypeDefKYT*) { return TQString(""); }
TQAttrDefKYT* PQueryCatalogueKYT::getViewAttr(TQComponentTypeDefKYT*, const char*, int& mustDelete) {
    mustDelete = 0;
    return nullptr;
}

PDatastoreCatalogueKYT::PDatastoreCatalogueKYT(TQDatastoreKYT* ds) : _ds(ds) {}
PDatastoreCatalogueKYT::~PDatastoreCatalogueKYT() = default;

TQDatastoreDefKYT* PDatastoreCatalogueKYT::_def() { return static_cast<TQDatastoreDefKYT*>(baseOfKYT(_ds)->datastoreDef()); }

TQComponentTypeDefKYT* PDatastoreCatalogueKYT::getView(long id, int& mustDelete) {
    if (TQComponentTypeDefKYT* view = _def()->getComponentTypeView_RO(id, mustDelete)) return view;
    return _def()->retrieveItemTypeView_RO(id, mustDelete);
}

TQComponentTypeDefKYT* PDatastoreCatalogueKYT::getView(const char* name, int& mustDelete) {
    if (TQComponentTypeDefKYT* view = _def()->getComponentTypeView_RO(name, mustDelete)) return view;
    return _def()->retrieveItemTypeView_RO(name, mustDelete);
}

TQComponentTypeDefKYT* PDatastoreCatalogueKYT::getParent(TQComponentTypeDefKYT* view, int& mustDelete) {
    mustDelete = 0;
    if (view->isRoot() || view->getParentId() == 0) return nullptr;
    return getView(view->getParentId(), mustDelete);
}

long PDatastoreCatalogueKYT::getItemTypeViewId(TQComponentTypeDefKYT* view) {
    if (auto* root = dynamic_cast<TQItemTypeViewDefKYT*>(view)) return root->getItemTypeViewId();
    if (auto* child = dynamic_cast<TQComponentTypeViewDefKYT*>(view)) return child->getItemTypeViewId();
    return -1;
}

short PDatastoreCatalogueKYT::getClassification(TQComponentTypeDefKYT* view) {
    auto* root = dynamic_cast<TQItemTypeViewDefKYT*>(view);
    return root != nullptr ? root->getClassification() : static_cast<short>(-1);
}

tqCollection* PDatastoreCatalogueKYT::listActiveItemTypeViews(int& mustDelete) {
    return _def()->listActiveItemTypeViews_RO(2, mustDelete);
}

tqCollection* PDatastoreCatalogueKYT::listActiveCompTypeViews(int& mustDelete) {
    return _def()->listActiveComponentTypeViews_RO(112, mustDelete);
}

tqCollection* PDatastoreCatalogueKYT::listChildren(TQComponentTypeDefKYT* view, int& mustDelete) {
    // The datastore definition lists the child views by the parent's id,
    // as copies.
    mustDelete = 1;
    return _def()->listSubEntityViews(view->getComponentViewId());
}

tqCollection* PDatastoreCatalogueKYT::listItemTypeViews() { return _def()->listItemTypeViews(); }

short PDatastoreCatalogueKYT::getAttrType(long attrId) {
    int mustDelete = 0;
    TQAttrDefKYT* attr = _def()->retrieveAttr_RO(attrId, mustDelete);
    if (attr == nullptr) return -3;
    const auto type = static_cast<short>(attr->getType());
    if (mustDelete) delete attr;
    return type;
}

long PDatastoreCatalogueKYT::getAttrIdByName(const char* name) { return _def()->getAttrIdByName(name); }
TQString PDatastoreCatalogueKYT::getAttrNameByID(long id) { return _def()->getAttrNameByID(id); }
long PDatastoreCatalogueKYT::getAttrGroupIdByName(const char* name) { return _def()->getAttrGroupIdByName(name); }
TQString PDatastoreCatalogueKYT::getAttrGroupNameById(long id) { return _def()->getAttrGroupNameById(id); }

long PDatastoreCatalogueKYT::getLinkTypeCode(const char* name) {
    std::unique_ptr<TQLinkTypeDefKYT> linkType(_def()->retrieveLinkType(name));
    return linkType ? linkType->getCode() : -1;
}

namespace {
std::vector<PQueryCatalogueKYT::Group> referenceGroupsOf(tqCollection* groups) {
    std::vector<PQueryCatalogueKYT::Group> out;
    try {
        PDefCollectionKYT::forEach<tqAttrGroupDef>(groups, [&](tqAttrGroupDef* g) {
            auto* group = dynamic_cast<TQAttrGroupDefKYT*>(g);
            if (group != nullptr && group->isReferenceAttributeGroup())
                out.push_back({group->getID(), group->getName()});
        });
    } catch (...) {
        PDefCollectionKYT::deleteAll<tqAttrGroupDef>(groups);
        throw;
    }
    PDefCollectionKYT::deleteAll<tqAttrGroupDef>(groups);
    return out;
}
}  // namespace

std::vector<PQueryCatalogueKYT::Group> PDatastoreCatalogueKYT::listReferenceGroups() {
    return referenceGroupsOf(_def()->listAttrGroup(99));
}

std::vector<PQueryCatalogueKYT::Group> PDatastoreCatalogueKYT::listReferenceGroups(TQComponentTypeDefKYT* view) {
    return referenceGroupsOf(view->listAttrGroups(99));
}

std::vector<PQueryCatalogueKYT::Attr> PDatastoreCatalogueKYT::listAllAttributes(TQComponentTypeDefKYT* view) {
    int mustDelete = 0;
    tqCollection* attrs = view->listAllAttributes_RO(90, mustDelete);
    std::vector<Attr> out;
    try {
        PDefCollectionKYT::forEach<tqAttrDef>(attrs, [&](tqAttrDef* a) {
            auto* attr = dynamic_cast<TQAttrDefKYT*>(a);
            if (attr == nullptr) return;
            // The attribute definition keeps its integer id whole; a group
            // member's group is in its upper 16 bits.
            const long intId = attr->getIntId();
            out.push_back({intId, intId >= 0x10000 ? intId >> 16 : 0, attr->getGroupMemberId()});
        });
    } catch (...) {
        delete attrs;
        throw;
    }
    delete attrs;
    return out;
}

TQString PDatastoreCatalogueKYT::getFilterAttrName(TQComponentTypeDefKYT* view) {
    // Only a component-type view (an item-type view among them) carries a
    // filter; a name kept after the filter was cleared filters nothing.
    auto* filtered = dynamic_cast<TQComponentTypeViewDefKYT*>(view);
    if (filtered == nullptr || !filtered->isFilterSet()) return TQString("");
    return filtered->getFilterAttrName();
}

TQAttrDefKYT* PDatastoreCatalogueKYT::getViewAttr(TQComponentTypeDefKYT* view, const char* name, int& mustDelete) {
    // The view's own attribute, which holds the view operator and compare
    // value the item-type reading gave it.
    mustDelete = 0;
    if (view == nullptr || name == nullptr || *name == '\0') return nullptr;
    int attrMustDelete = 0;
    tqAttrDef* attr = view->retrieveAttr_RO(name, attrMustDelete);
    auto* viewAttr = dynamic_cast<TQAttrDefKYT*>(attr);
    if (viewAttr == nullptr) {
        if (attrMustDelete) delete attr;
        return nullptr;
    }
    mustDelete = attrMustDelete;
    return viewAttr;
}

int PDatastoreCatalogueKYT::isLSVersionAtLeast(int major, int minor, int release, int fix) {
    TQHandle* handle = baseOfKYT(_ds)->handle("DSKYT");
    if (handle == nullptr) return 0;
    return static_cast<PConnectHandleKYT*>(handle->handle())->isLSVersionAtLeast(major, minor, release, fix);
}
