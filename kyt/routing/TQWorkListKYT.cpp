/*
 * Holds the settings of one work list as plain fields that start at defaults and change through
 * setters, the range-checked ones made by two macros whose last two arguments give the accepted
 * range. The node-name array is the one resource owned by raw pointer: setWorkNodeNames takes it
 * over, getWorkNodeNames lends it out and the destructor frees it.
 */
#include "TQWorkListKYT.h"

#include <climits>

#include "PClsEnvKYT.h"
#include "PRoutingCheckKYT.h"

namespace {

PThrowSite site(const char* method, unsigned long line) { return PThrowSite{method, line}; }

}  // namespace

TQWorkListKYT::TQWorkListKYT()
    : _workNodeNames(nullptr),
      _maxResult(0),
      _suspendFilter(2),
      _notifyFilter(2),
      _ownerFilter(0),
      _selectionOrder(0),
      _workNodeCount(0) {}

TQWorkListKYT::~TQWorkListKYT() { delete[] _workNodeNames; }

int TQWorkListKYT::getSelectionOrder() { return _selectionOrder; }
int TQWorkListKYT::getSelectionFilterOnSuspend() { return _suspendFilter; }
int TQWorkListKYT::getSelectionFilterOnNotify() { return _notifyFilter; }
int TQWorkListKYT::getSelectionFilterOnOwner() { return _ownerFilter; }
int TQWorkListKYT::getMaxResult() { return _maxResult; }

TQString* TQWorkListKYT::getWorkNodeNames(long& count) {
    // The array carries no length of its own, so the count has to travel with it; until names are
    // set the pair is 0 and null.
    count = _workNodeCount;
    return _workNodeNames;
}

VLO_KYT_ROUTING_TEXT_SETTER(TQWorkListKYT, setName, _name, "WORKLISTNAME", 1, 32)
VLO_KYT_ROUTING_TEXT_SETTER(TQWorkListKYT, setDescription, _description, "WORKLISTDESC", 0, 254)
VLO_KYT_ROUTING_TEXT_SETTER(TQWorkListKYT, setACLName, _aclName, "ACLNAME", 1, 32)

void TQWorkListKYT::setPidString(const char* pid) { _pidString = pid != nullptr ? pid : ""; }

VLO_KYT_ROUTING_VALUE_SETTER(TQWorkListKYT, setSelectionOrder, _selectionOrder, "selection_order", 0, 1)
VLO_KYT_ROUTING_VALUE_SETTER(TQWorkListKYT, setSelectionFilterOnSuspend, _suspendFilter, "suspend_filter", 0, 2)
VLO_KYT_ROUTING_VALUE_SETTER(TQWorkListKYT, setSelectionFilterOnNotify, _notifyFilter, "notify_filter", 0, 2)
VLO_KYT_ROUTING_VALUE_SETTER(TQWorkListKYT, setSelectionFilterOnOwner, _ownerFilter, "SelectionFilterOnOwner", 0, 1)
VLO_KYT_ROUTING_VALUE_SETTER(TQWorkListKYT, setMaxResult, _maxResult, "MAX_RESULT", 0, LONG_MAX)

void TQWorkListKYT::setWorkNodeNames(TQString* names, long count, TQDocRoutingServiceMgmtKYT*) {
    // Null is refused before anything changes, so the earlier names survive the error. To name no
    // nodes, pass a real array with a count of 0.
    if (names == nullptr)
        vloRaise<TQUsageError>(PClsEnvKYT::gantryMsg(3657) + " : worknode_list = NULL", 3657,
                               site("TQWorkListKYT::setWorkNodeNames", __LINE__));
    // Handed the array it holds: freeing it would keep a freed array.
    if (names != _workNodeNames) delete[] _workNodeNames;
    _workNodeNames = names;
    _workNodeCount = static_cast<int>(count);
}
