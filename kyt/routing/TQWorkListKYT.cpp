#include "TQWorkListKYT.h"

#include <climits>

#include "PClsEnvKYT.h"
#include "PRoutingCheckKYT.h"

namespace {

PThrowSite site(const char* method, unsigned long line) { return PThrowSite{method, line}; }

}  // namespace

TQWorkListKYT::TQWorkListKYT()
    : _aclName(""),
      _description(""),
      _name(""),
      _pidString(""),
      _workNodeNames(nullptr),
      _maxResult(0),
      _suspendFilter(2),
      _notifyFilter(2),
      _ownerFilter(0),
      _selectionOrder(0),
      _workNodeCount(0) {}

TQWorkListKYT::~TQWorkListKYT() { delete[] _workNodeNames; }

TQString TQWorkListKYT::getName() { return _name; }
TQString TQWorkListKYT::getDescription() { return _description; }
TQString TQWorkListKYT::getACLName() { return _aclName; }
TQString TQWorkListKYT::getPidString() { return _pidString; }
int TQWorkListKYT::getSelectionOrder() { return _selectionOrder; }
int TQWorkListKYT::getSelectionFilterOnSuspend() { return _suspendFilter; }
int TQWorkListKYT::getSelectionFilterOnNotify() { return _notifyFilter; }
int TQWorkListKYT::getSelectionFilterOnOwner() { return _ownerFilter; }
int TQWorkListKYT::getMaxResult() { return _maxResult; }

TQString* TQWorkListKYT::getWorkNodeNames(long& count) {
    count = _workNodeCount;
    return _workNodeNames;
}

void TQWorkListKYT::setName(const char* name) {
    routing::checkText(name, "WORKLISTNAME", 1, 32, false, site("TQWorkListKYT::setName", __LINE__));
    _name = routing::stripped(name);
}

void TQWorkListKYT::setDescription(const char* description) {
    routing::checkText(description, "WORKLISTDESC", 0, 254, false, site("TQWorkListKYT::setDescription", __LINE__));
    _description = routing::stripped(description);
}

void TQWorkListKYT::setACLName(const char* name) {
    routing::checkText(name, "ACLNAME", 1, 32, false, site("TQWorkListKYT::setACLName", __LINE__));
    _aclName = routing::stripped(name);
}

void TQWorkListKYT::setPidString(const char* pid) { _pidString = pid != nullptr ? pid : ""; }

void TQWorkListKYT::setSelectionOrder(int order) {
    routing::checkValue(order, "selection_order", 0, 1, site("TQWorkListKYT::setSelectionOrder", __LINE__));
    _selectionOrder = order;
}

void TQWorkListKYT::setSelectionFilterOnSuspend(int filter) {
    routing::checkValue(filter, "suspend_filter", 0, 2, site("TQWorkListKYT::setSelectionFilterOnSuspend", __LINE__));
    _suspendFilter = filter;
}

void TQWorkListKYT::setSelectionFilterOnNotify(int filter) {
    routing::checkValue(filter, "notify_filter", 0, 2, site("TQWorkListKYT::setSelectionFilterOnNotify", __LINE__));
    _notifyFilter = filter;
}

void TQWorkListKYT::setSelectionFilterOnOwner(int filter) {
    routing::checkValue(filter, "SelectionFilterOnOwner", 0, 1,
                        site("TQWorkListKYT::setSelectionFilterOnOwner", __LINE__));
    _ownerFilter = filter;
}

void TQWorkListKYT::setMaxResult(int maximum) {
    routing::checkValue(maximum, "MAX_RESULT", 0, LONG_MAX, site("TQWorkListKYT::setMaxResult", __LINE__));
    _maxResult = maximum;
}

void TQWorkListKYT::setWorkNodeNames(TQString* names, long count, TQDocRoutingServiceMgmtKYT*) {
    if (names == nullptr)
        vloRaise<TQUsageError>(PClsEnvKYT::gantryMsg(3657) + " : worknode_list = NULL", 3657,
                               site("TQWorkListKYT::setWorkNodeNames", __LINE__));
    // Handed the array it holds: freeing it would keep a freed array.
    if (names != _workNodeNames) delete[] _workNodeNames;
    _workNodeNames = names;
    _workNodeCount = static_cast<int>(count);
}
