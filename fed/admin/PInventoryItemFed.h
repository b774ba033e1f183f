#pragma once
// What every item of the member servers' inventory carries beside its own
// base: the member server it belongs to, by name and code, and its code in
// the inventory. A second base of the inventory definitions, so each keeps
// the accessors under the names its callers use.
#include "TQString.h"
#include "vloexport.h"

class VLO_EXPORT PInventoryItemFed {
public:
    virtual ~PInventoryItemFed();

    virtual TQString getServerName() { return _serverName; }
    virtual void setServerName(const char* name) { _serverName = name; }
    virtual int getInventoryID() { return _inventoryId; }
    virtual void setInventoryID(int id) { _inventoryId = id; }
    virtual int getServerID() { return _serverId; }
    virtual void setServerID(int id) { _serverId = id; }

protected:
    PInventoryItemFed() = default;
    PInventoryItemFed(const PInventoryItemFed&) = default;
    PInventoryItemFed& operator=(const PInventoryItemFed&) = default;

    int _inventoryId = 0;
    int _serverId = 0;
    TQString _serverName;
};
