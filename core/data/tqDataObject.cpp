#include "tqDataObject.h"

#include <new>

#include "TQPid.h"

tqDataObject::tqDataObject() : _pid(new (_pidRoom) TQPid()) {
    static_assert(sizeof(TQPid) <= _PID_BYTES, "the room kept in the object for its identifier");
}

[[gnu::hot]] tqDataObject::tqDataObject(const TQPid& pid) : _pid(_copyOf(pid)) {}

[[gnu::hot]] tqDataObject::~tqDataObject() { _release(_pid); }

[[gnu::hot]] TQPid* tqDataObject::_copyOf(const TQPid& pid) {
    TQPid* copy = const_cast<TQPid&>(pid)._cloneInto(_pidRoom, _PID_BYTES);
    return copy != nullptr ? copy : const_cast<TQPid&>(pid).clone();
}

[[gnu::hot]] void tqDataObject::_release(TQPid* pid) {
    if (pid == reinterpret_cast<TQPid*>(_pidRoom))
        pid->~TQPid();
    else
        delete pid;
}

const TQPid& tqDataObject::getPid() const { return *_pid; }

void tqDataObject::setPid(const TQPid& pid) { _hold(pid); }

[[gnu::hot]] const TQPid* tqDataObject::getPidObject() { return _pid; }

void tqDataObject::setPidObject(const TQPid* pid) { _hold(*pid); }

// The clone is made before the old identifier goes, so a clone that fails
// leaves the object holding what it held. While the held one lies on the
// heap, the room in the object is free for the clone: a connector's new
// object is given its identifier twice, the second into the room.
void tqDataObject::_hold(const TQPid& pid) {
    if (&pid == _pid) return;
    TQPid* copy = nullptr;
    if (_pid != reinterpret_cast<TQPid*>(_pidRoom)) copy = const_cast<TQPid&>(pid)._cloneInto(_pidRoom, _PID_BYTES);
    if (copy == nullptr) copy = const_cast<TQPid&>(pid).clone();
    _release(_pid);
    _pid = copy;
}
