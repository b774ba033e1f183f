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

    TQPid* _pid;
};
