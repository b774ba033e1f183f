#pragma once
// An object of a driver that holds handles of its connection: a statement,
// a result set, a large object or a date/time value. Freeing the
// connection's handles takes the client's handles of such objects with
// them, so the connection detaches every one first: the object lets go of
// its handles once, there, and afterwards refuses every use but deletion.
namespace KYT {

class PDriverDependent {
public:
    // Called by the connection's registry only, before the handles go.
    virtual void _detach() = 0;
    // True for a value that needs the connection's environment but no
    // session, which therefore stays usable until the connection itself
    // goes.
    virtual bool _outlivesSession() const { return false; }

protected:
    PDriverDependent() = default;
    ~PDriverDependent() = default;
};

}  // namespace KYT
