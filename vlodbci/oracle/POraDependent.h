#pragma once
// An object of the driver that holds handles or descriptors of its
// connection's environment: a statement, a result set, a large object or a
// timestamp. Freeing the environment frees every handle made from it, so the
// connection detaches each such object first: the object frees its handles
// once, there, and afterwards refuses every use but deletion.
namespace KYT {

class POraDependent {
public:
    // Called by the connection only: when it closes, and when it goes.
    virtual void _detach() = 0;
    // True for a value that needs the environment but no session, which
    // therefore stays usable until the connection itself goes.
    virtual bool _outlivesSession() const { return false; }

protected:
    POraDependent() = default;
    ~POraDependent() = default;
};

}  // namespace KYT
