#pragma once
// A definition from a read-only look-up, deleted on leaving only when the
// look-up made a copy for the caller.

template <class Def>
struct PHeldDefKYT {
    Def* def = nullptr;
    int mustDelete = 0;
    PHeldDefKYT() = default;
    PHeldDefKYT(const PHeldDefKYT&) = delete;
    PHeldDefKYT& operator=(const PHeldDefKYT&) = delete;
    ~PHeldDefKYT() {
        if (mustDelete) delete def;
    }
};
