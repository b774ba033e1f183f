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
    : _aclName(""),
      _description(""),
      _name(""),
      _pidString(""),
      _route(nullptr),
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

TQString TQProcessKYT::getName() { return _name; }
TQString TQProcessKYT::getDescription() { return _description; }
TQString TQProcessKYT::getACLName() { return _aclName; }
TQString TQProcessKYT::getLongDescription() { return _ext->longDescription; }
TQString TQProcessKYT::getPidString() { return _pidString; }
tqCollection* TQProcessKYT::getRoute() { return _route; }
TQByteArray* TQProcessKYT::getDiagramDefinition() { return _ext->diagram; }
TQTimestamp TQProcessKYT::getLastChangedTime() { return _lastChanged; }
int TQProcessKYT::getState() { return _ext->state; }
int TQProcessKYT::getTimeLimit() { return _ext->timeLimit; }

void TQProcessKYT::setName(const char* name) {
    routing::checkText(name, "PROCESSNAME", 1, 32, false, site("TQProcessKYT::setName", __LINE__));
    _name = routing::stripped(name);
}

void TQProcessKYT::setDescription(const char* description) {
    routing::checkText(description, "PROCESSDESC", 0, 254, false, site("TQProcessKYT::setDescription", __LINE__));
    _description = routing::stripped(description);
}

void TQProcessKYT::setACLName(const char* name) {
    routing::checkText(name, "ACLNAME", 0, 32, false, site("TQProcessKYT::setACLName", __LINE__));
    _aclName = routing::stripped(name);
}

void TQProcessKYT::setLongDescription(const char* text) {
    routing::checkText(text, "KYTPROCESSDOC", 0, 2048, false, site("TQProcessKYT::setLongDescription", __LINE__));
    _ext->longDescription = routing::stripped(text);
}

void TQProcessKYT::setState(int state) {
    routing::checkValue(state, "KYTPRSTATE", 0, 1, site("TQProcessKYT::setState", __LINE__));
    _ext->state = static_cast<short>(state);
}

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
