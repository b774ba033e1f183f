#pragma once
#include "tqDataObjectBase.h"
#include "vloexport.h"

class TQPid;

// A data object with an identity on the server: it always holds exactly one
// persistent identifier of its own. Whatever identifier a caller hands in is
// cloned, so the held one keeps the caller's identifier class (a connector's
// TQPid subclass) and later changes to the caller's object do not reach it.
class VLO_EXPORT tqDataObject : public tqDataObjectBase {
public:
    tqDataObject();
    explicit tqDataObject(const TQPid& pid);
    ~tqDataObject() override;

    tqDataObject(const tqDataObject&) = delete;
    tqDataObject& operator=(const tqDataObject&) = delete;

    virtual const TQPid& getPid() const;
    virtual void setPid(const TQPid& pid);
    // The held identifier, still owned by the data object.
    virtual const TQPid* getPidObject();
    // `pid` must not be null; the caller keeps it.
    virtual void setPidObject(const TQPid* pid);

protected:
    // The held identifier, for subclasses that change it in place.
    TQPid& _heldPid() { return *_pid; }

private:
    void _hold(const TQPid& pid);
    // A copy of `pid` in the room when its class can be made there, on the
    // heap otherwise.
    TQPid* _copyOf(const TQPid& pid);
    void _release(TQPid* pid);

    TQPid* _pid;
    // The identifier the object starts with lives in the object itself: one
    // is made for every data object, and the connectors' identifiers are
    // the size of the base class. One set later goes on the heap.
    enum { _PID_BYTES = 368 };
    alignas(16) unsigned char _pidRoom[_PID_BYTES];
};
