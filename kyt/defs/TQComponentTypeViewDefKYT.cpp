#include "TQComponentTypeViewDefKYT.h"

#include "TQDatastoreDefKYT.h"
#include "TQException.h"
#include "TQTimestamp.h"
#include "tqDatastore.h"

TQComponentTypeViewDefKYT::TQComponentTypeViewDefKYT(tqDatastore* datastore)
    : TQComponentTypeDefKYT(datastore), _componentViewId(-1), _itemTypeViewId(-1) {
    setType(2);
}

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
long TQComponentTypeViewDefKYT::getComponentViewId() { return _componentViewId; }
long TQComponentTypeViewDefKYT::getIntId() { return _componentViewId; }
void TQComponentTypeViewDefKYT::setIntId(long id) { _componentViewId = id; }
void TQComponentTypeViewDefKYT::setComponentViewId(long id) { _componentViewId = id; }
long TQComponentTypeViewDefKYT::getItemTypeViewId() { return _itemTypeViewId; }
void TQComponentTypeViewDefKYT::setItemTypeViewId(long id) { _itemTypeViewId = id; }
void TQComponentTypeViewDefKYT::setParent(tqEntityDef* parent) { TQComponentTypeDefKYT::setParent(parent); }

short TQComponentTypeViewDefKYT::getSegmentId() { return _segmentId; }
void TQComponentTypeViewDefKYT::setSegmentId(short id) { _segmentId = id; }
TQString TQComponentTypeViewDefKYT::getAccessModuleName() { return _accessModuleName; }
void TQComponentTypeViewDefKYT::setAccessModuleName(const char* name) { _accessModuleName = name ? name : ""; }

short TQComponentTypeViewDefKYT::getAccessModuleStatus() {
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
    _createdTimestamp = std::make_unique<TQTimestamp>(stamp->getYear(), stamp->getMonth(), stamp->getDay(),
                                                      stamp->getHours(), stamp->getMinutes(), stamp->getSeconds(),
                                                      stamp->getNanos(), -1, '-');
}

int TQComponentTypeViewDefKYT::isRowBasedFilterSet() { return _rowBasedFilter; }
void TQComponentTypeViewDefKYT::setRowBasedFilter(int set) { _rowBasedFilter = set; }
int TQComponentTypeViewDefKYT::isFilterSet() { return _filterSet; }
TQString TQComponentTypeViewDefKYT::getFilterAttrName() { return _filterAttrName; }

void TQComponentTypeViewDefKYT::setFilterAttrName(const char* name) {
    if (name == nullptr || *name == '\0') {
        _filterSet = 0;
        return;
    }
    _filterAttrName = name;
    _filterSet = 1;
}
