#pragma once
// One caller's own log manager, made at the first question of what it
// writes, for the datastore it was last given: most calls write no line,
// and a manager made for each of them was made for nothing. Not for objects
// many threads read at once (PLazyLogKYT is).
#include "PLogHolderKYT.h"
#include "PLogManagerKYT.h"

class tqDatastore;

class PFirstUseLogKYT {
public:
    explicit PFirstUseLogKYT(const char* name, tqDatastore* datastore = nullptr) noexcept
        : _name(name), _datastore(datastore) {}

    // Gives back the manager made, if any; the next use makes one for
    // `datastore`.
    void reset(tqDatastore* datastore) noexcept {
        _held.reset();
        _datastore = datastore;
        _made = false;
    }
    // Holds `manager` (made by the caller) as the one made.
    void hold(PLogManagerKYT* manager) noexcept {
        _held.reset(manager);
        _made = true;
    }

    PLogManagerKYT* get() {
        if (!_made) _make();
        return _held.get();
    }
    // Whether a line of `level` would be written (a level the log floor
    // already answers no for makes no manager). That answer is inline:
    // nearly every question is asked with nothing written at its level.
    bool writesAt(int level) { return !PLogManagerKYT::silentAt(level) && _writesAt(level); }

private:
    void _make();
    bool _writesAt(int level);

    const char* _name;
    tqDatastore* _datastore;
    PLogHolderKYT _held;
    bool _made = false;
};
