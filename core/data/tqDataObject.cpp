#include "tqDataObject.h"

#include "TQPid.h"

tqDataObject::tqDataObject() : _pid(new TQPid()) {}

tqDataObject::tqDataObject(const TQPid& pid) : _pid(const_cast<TQPid&>(pid).clone()) {}

tqDataObject::~tqDataObject() { delete _pid; }

const TQPid& tqDataObject::getPid() const { return *_pid; }

void tqDataObject::setPid(const TQPid& pid) { _hold(pid); }

const TQPid* tqDataObject::getPidObject() { return _pid; }

void tqDataObject::setPidObject(const TQPid* pid) { _hold(*pid); }

// The clone is made before the old identifier goes, so a clone that fails
// leaves the object holding what it held.
void tqDataObject::_hold(const TQPid& pid) {
    if (&pid == _pid) return;
    TQPid* copy = const_cast<TQPid&>(pid).clone();
    delete _pid;
    _pid = copy;
}
