/*
 * Keeps the values of a component type view and answers for its parent, attributes, groups and
 * sub-entities by asking the datastore definition. The list and retrieve methods check the
 * connection and query again at each call, by the view's name or its component view id. The parent
 * is different: it is either lent through setParent() or fetched on the first request, and then
 * held for later calls. The access module status is likewise read when first needed and kept once
 * it is known.
 */
#include "TQComponentTypeViewDefKYT.h"

#include "TQDatastoreDefKYT.h"
#include "TQException.h"
#include "TQTimestamp.h"
#include "tqDatastore.h"

TQComponentTypeViewDefKYT::TQComponentTypeViewDefKYT(tqDatastore* datastore)
    : TQComponentTypeDefKYT(datastore), _componentViewId(-1), _itemTypeViewId(-1), _rowBasedFilter(0) {
    // Set after the base constructor has run, so that it replaces whatever type the base chose.
    setType(2);
}

// The time stamp is duplicated because each view owns its own. The two parent members are left
// out, since a fetched parent can have one owner; the copy looks its parent up itself when asked.
TQComponentTypeViewDefKYT::TQComponentTypeViewDefKYT(const TQComponentTypeViewDefKYT& other)
    : TQComponentTypeDefKYT(other),
      _componentViewId(other._componentViewId),
      _itemTypeViewId(other._itemTypeViewId),
      _segmentId(other._segmentId),
      _accessModuleName(other._accessModuleName),
      _accessModuleStatus(other._accessModuleStatus),
      _accessModuleResult(other._accessModuleResult),
      _accessModuleVers(other._accessModuleVers),
      _prevAccessModule(other._prevAccessModule),
      _userId(other._userId),
      _createdTimestamp(other._createdTimestamp ? std::make_unique<TQTimestamp>(*other._createdTimestamp) : nullptr),
      _rowBasedFilter(other._rowBasedFilter),
      _filterAttrName(other._filterAttrName),
      _filterSet(other._filterSet) {
    setType(2);
}

TQComponentTypeViewDefKYT::~TQComponentTypeViewDefKYT() = default;

TQComponentTypeViewDefKYT* TQComponentTypeViewDefKYT::clone() const { return new TQComponentTypeViewDefKYT(*this); }
int TQComponentTypeViewDefKYT::isView() const { return 1; }
int TQComponentTypeViewDefKYT::hasSubEntityViews() { return hasSubEntities(); }
long TQComponentTypeViewDefKYT::getComponentViewId() { return _componentViewId; }
// The general id is the component view id, not the id of the viewed type. Code that works through
// getIntId(), such as the datastore definition's entity filters, therefore sees the view's own id.
long TQComponentTypeViewDefKYT::getIntId() { return _componentViewId; }
void TQComponentTypeViewDefKYT::setIntId(long id) { _componentViewId = id; }
void TQComponentTypeViewDefKYT::setComponentViewId(long id) { _componentViewId = id; }
long TQComponentTypeViewDefKYT::getItemTypeViewId() { return _itemTypeViewId; }
void TQComponentTypeViewDefKYT::setItemTypeViewId(long id) { _itemTypeViewId = id; }
// The id comes from the parent's virtual getComponentViewId(): a parent view with id 1040 makes
// the parent id 1040. A parent that is not a component type definition leaves the parent id as it
// was.
void TQComponentTypeViewDefKYT::setParent(tqEntityDef* parent) {
    TQComponentTypeDefKYT::setParent(parent);
    _parentObject = parent;
    if (auto* view = dynamic_cast<TQComponentTypeDefKYT*>(parent)) setParentId(view->getComponentViewId());
}

// The child points back to this view without owning it, so this view must outlive that use. The
// child's parent id is this view's component view id, which is -1 until it has been set.
tqEntityDef* TQComponentTypeViewDefKYT::createSubEntity() {
    auto* child = new TQComponentTypeViewDefKYT(getDatastore());
    child->setParent(this);
    return child;
}

tqEntityDef* TQComponentTypeViewDefKYT::retrieveParent() { return retrieveParentInternal(0); }

tqEntityDef* TQComponentTypeViewDefKYT::retrieveParent_RO(int& mustDelete) {
    // The object belongs to this view or to whoever called setParent(), so the caller must not
    // delete it or use it after its owner is gone.
    mustDelete = 0;
    return retrieveParentInternal(1);
}

// A held parent is used as it is. Otherwise the parent id decides: 0 means there is no parent, -1
// means it is not resolved and the view's name is used, and another value is fetched by id. A
// read-only caller gets the held object itself, the others get a clone of their own.
tqEntityDef* TQComponentTypeViewDefKYT::retrieveParentInternal(int readOnly) {
    if (_parentObject == nullptr) {
        const long parentId = getParentId();
        if (parentId == 0) return nullptr;
        // Checked after the two cases that need no server: a held parent, and a parent id of 0.
        checkConnected();
        std::unique_ptr<tqEntityDef> fetched;
        if (parentId == -1) {
            // Not resolved yet: the server's view of this name knows its parent.
            const TQString name = getName();
            if (name.length() > 0) {
                std::unique_ptr<TQComponentTypeViewDefKYT> self(datastoreDefKYT()->getComponentTypeView(name));
                // Its parent by id, never by name again: that would ask for
                // this same view.
                if (self != nullptr && self->getParentId() > 0)
                    fetched.reset(datastoreDefKYT()->getComponentTypeView(self->getParentId()));
                else if (self != nullptr)
                    fetched.reset(self->getParent());
            }
        } else {
            fetched.reset(datastoreDefKYT()->getComponentTypeView(parentId));
        }
        if (fetched != nullptr) {
            // The object's address does not change when ownership moves to _fetchedParent, so the
            // pointer setParent() stores stays valid. With _parentObject filled, the next call
            // skips the search.
            setParent(fetched.get());
            _fetchedParent = std::move(fetched);
        }
    }
    if (_parentObject == nullptr || readOnly) return _parentObject;
    auto* parent = dynamic_cast<TQComponentTypeDefKYT*>(_parentObject);
    return parent != nullptr ? parent->clone() : nullptr;
}

tqCollection* TQComponentTypeViewDefKYT::listAttrsInternal() {
    checkConnected();
    // Attributes and groups are asked for by the view's name, sub-entities by its component view
    // id, so both must be set before these methods can answer. The temporary string from getName()
    // lives until the whole return expression is done, which covers the call.
    return datastoreDefKYT()->listEntityAttrViews(static_cast<const char*>(getName()));
}

tqAttrDef* TQComponentTypeViewDefKYT::retrieveAttrInternal(const char* name) {
    checkConnected();
    return datastoreDefKYT()->retrieveEntityAttrView(getName(), name);
}

tqCollection* TQComponentTypeViewDefKYT::listAttrGroupsInternal() {
    checkConnected();
    return datastoreDefKYT()->listEntityAttrGroupViews(static_cast<const char*>(getName()));
}

tqAttrGroupDef* TQComponentTypeViewDefKYT::retrieveAttrGroupInternal(const char* name) {
    checkConnected();
    return datastoreDefKYT()->retrieveEntityAttrGroupView(getName(), name);
}

tqCollection* TQComponentTypeViewDefKYT::listSubEntityInternal() {
    checkConnected();
    return datastoreDefKYT()->listSubEntityViews(_componentViewId);
}

tqEntityDef* TQComponentTypeViewDefKYT::retrieveSubEntityInternal(const char* name) {
    checkConnected();
    return datastoreDefKYT()->retrieveSubEntityView(_componentViewId, name);
}

short TQComponentTypeViewDefKYT::getSegmentId() { return _segmentId; }
void TQComponentTypeViewDefKYT::setSegmentId(short id) { _segmentId = id; }
TQString TQComponentTypeViewDefKYT::getAccessModuleName() { return _accessModuleName; }
void TQComponentTypeViewDefKYT::setAccessModuleName(const char* name) { _accessModuleName = name ? name : ""; }

short TQComponentTypeViewDefKYT::getAccessModuleStatus() {
    // A status other than -1 is returned without asking the server. Without a connection, or with
    // a view id of 0 or less, the status stays -1 and the next call tries again.
    if (_accessModuleStatus != -1) return _accessModuleStatus;
    const long viewId = getComponentViewId();
    const long itemTypeId = getItemTypeId();
    try {
        tqDatastore* ds = getDatastore();
        if (ds == nullptr || !ds->isConnected()) return _accessModuleStatus;
        auto* def = dynamic_cast<TQDatastoreDefKYT*>(ds->datastoreDef());
        if (def != nullptr && viewId > 0) _accessModuleStatus = def->getAccessModuleStatus(itemTypeId, viewId);
    } catch (TQException&) {
        // Not known yet: asked again next time.
    }
    return _accessModuleStatus;
}

void TQComponentTypeViewDefKYT::setAccessModuleStatus(short status) { _accessModuleStatus = status; }
long TQComponentTypeViewDefKYT::getAccessModuleResult() { return _accessModuleResult; }
void TQComponentTypeViewDefKYT::setAccessModuleResult(long result) { _accessModuleResult = result; }
short TQComponentTypeViewDefKYT::getAccessModuleVers() { return _accessModuleVers; }
void TQComponentTypeViewDefKYT::setAccessModuleVers(short version) { _accessModuleVers = version; }
TQString TQComponentTypeViewDefKYT::getPrevAccessModule() { return _prevAccessModule; }
void TQComponentTypeViewDefKYT::setPrevAccessModule(const char* name) { _prevAccessModule = name ? name : ""; }
TQString TQComponentTypeViewDefKYT::getUserId() { return _userId; }
void TQComponentTypeViewDefKYT::setUserId(const char* id) { _userId = id ? id : ""; }
TQTimestamp* TQComponentTypeViewDefKYT::getCreatedTimestamp() { return _createdTimestamp.get(); }

void TQComponentTypeViewDefKYT::setCreatedTimestamp(TQTimestamp* stamp) {
    if (stamp == nullptr) return;
    // The new stamp is built before the old one is freed, so passing the view's own stamp works. A
    // pointer obtained earlier from getCreatedTimestamp() is invalid afterwards.
    _createdTimestamp = std::make_unique<TQTimestamp>(stamp->getYear(), stamp->getMonth(), stamp->getDay(),
                                                      stamp->getHours(), stamp->getMinutes(), stamp->getSeconds(),
                                                      stamp->getNanos(), -1, '-');
}

int TQComponentTypeViewDefKYT::isFilterSet() { return _filterSet; }
TQString TQComponentTypeViewDefKYT::getFilterAttrName() { return _filterAttrName; }

void TQComponentTypeViewDefKYT::setFilterAttrName(const char* name) {
    // After "Dept" and then "", isFilterSet() is 0 while getFilterAttrName() still returns "Dept",
    // so the flag has to be asked first.
    if (name == nullptr || *name == '\0') {
        _filterSet = 0;
        return;
    }
    _filterAttrName = name;
    _filterSet = 1;
}

int TQComponentTypeViewDefKYT::isRowBasedFilterSet() const { return _rowBasedFilter; }
void TQComponentTypeViewDefKYT::setRowBasedFilter(int flag) { _rowBasedFilter = flag != 0 ? 1 : 0; }
