#pragma once
// An object of the driver that works through handles of its connection: a
// statement, a result set or a large object. Freeing the connection handle
// takes the client's statement handles with it, so the connection detaches
// every such object first: the object lets go of its handles once, there,
// and afterwards refuses every use but deletion.
namespace KYT {

class PTabraDependent {
public:
    // Called by the connection only, before it frees its handle.
    virtual void _detach() = 0;

protected:
    PTabraDependent() = default;
    ~PTabraDependent() = default;
};

}  // namespace KYT
