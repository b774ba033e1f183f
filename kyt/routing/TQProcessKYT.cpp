#include "TQProcessKYT.h"

#include "PRoutingCheckKYT.h"
#include "PRoutingListsKYT.h"
#include "TQByteArray.h"
#include "TQPidKYT.h"
#include "TQRouteListEntryKYT.h"

struct PProcessExtKYT {
    TQByteArray* diagram = nullptr;
    short state = 1;
    TQString longDescription{""};
    int32_t timeLimit = 0;
};

namespace {

PThrowSite site(const char* method, unsigned long line) { return PThrowSite{method, line}; }

}  // namespace

TQProcessKYT::TQProcessKYT()
    : _route(nullptr),
      _lastChanged(1970, 1, 1, 0, 0, 0, 0, -1, '-'),
      _ext(new PProcessExtKYT()) {}

TQProcessKYT::~TQProcessKYT() {
    _deleteRoute();
    delete _ext->diagram;
    delete _ext;
}

void TQProcessKYT::_deleteRoute() {
    routing::deleteOwned<TQRouteListEntryKYT>(_route);
    _route = nullptr;
}

TQString TQProcessKYT::getLongDescription() { return _ext->longDescription; }
tqCollection* TQProcessKYT::getRoute() { return _route; }
TQByteArray* TQProcessKYT::getDiagramDefinition() { return _ext->diagram; }
TQTimestamp TQProcessKYT::getLastChangedTime() { return _lastChanged; }
int TQProcessKYT::getState() { return _ext->state; }
int TQProcessKYT::getTimeLimit() { return _ext->timeLimit; }

VLO_KYT_ROUTING_TEXT_SETTER(TQProcessKYT, setName, _name, "PROCESSNAME", 1, 32)
VLO_KYT_ROUTING_TEXT_SETTER(TQProcessKYT, setDescription, _description, "PROCESSDESC", 0, 254)
VLO_KYT_ROUTING_TEXT_SETTER(TQProcessKYT, setACLName, _aclName, "ACLNAME", 0, 32)
VLO_KYT_ROUTING_TEXT_SETTER(TQProcessKYT, setLongDescription, _ext->longDescription, "KYTPROCESSDOC", 0, 2048)
VLO_KYT_ROUTING_VALUE_SETTER(TQProcessKYT, setState, _ext->state, "KYTPRSTATE", 0, 1)

void TQProcessKYT::setRoute(tqCollection* route, TQDocRoutingServiceMgmtKYT*) {
    routing::checkPointer(route, "ROUTINGSTEPS", site("TQProcessKYT::setRoute", __LINE__));
    if (route == _route) return;
    _deleteRoute();
    _route = route;
}

void TQProcessKYT::setPidString(const char* pid) {
    TQPidKYT parsed(pid);
    _pidString = parsed.pidString();
}

void TQProcessKYT::setDiagramDefinition(TQByteArray* diagram) {
    if (diagram == _ext->diagram) return;
    delete _ext->diagram;
    _ext->diagram = diagram;
}

void TQProcessKYT::setLastChangedTime(TQTimestamp time) { _lastChanged = time; }

void TQProcessKYT::setTimeLimit(int limit) { _ext->timeLimit = limit; }
