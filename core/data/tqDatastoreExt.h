#pragma once
#include "TQString.h"
#include "tqExtension.h"
#include "vloexport.h"

class TQCommonPrivilege;
class TQLink;
class tqCollection;
class tqDataObject;
class tqDatastore;
class tqXDO;

// The datastore operations that do not fit the common datastore interface:
// folder membership, children, links, check-in and check-out, common
// privileges, form overlays, moving objects, passwords and parts. Connectors
// derive their datastore extensions from it and keep this order of
// operations. The base supports nothing: isSupported answers 0 for every
// name and every operation raises TQUsageError 341 naming it, so callers
// ask isSupported before they call.
class VLO_EXPORT tqDatastoreExt : public tqExtension {
public:
    ~tqDatastoreExt() override;

    // The datastore the extension works on; not owned.
    virtual tqDatastore* getDatastore();
    virtual void setDatastore(tqDatastore* datastore);
    virtual int isSupported(const char* functionName);
    // A new array (delete[] by the caller) of the names of the operations
    // the connector implements; the base returns null and leaves `count`.
    virtual TQString* listFunctions(long& count);
    virtual void addToFolder(tqDataObject* folder, tqDataObject* member);
    virtual void removeFromFolder(tqDataObject* folder, tqDataObject* member);
    virtual void addChild(tqDataObject* parent, tqDataObject* child);
    virtual void removeChild(tqDataObject* parent, tqDataObject* child);
    virtual void addLink(TQLink* link);
    virtual void removeLink(TQLink* link);
    virtual void removeLinks(tqCollection* links);
    virtual int isCheckedOut(tqDataObject* object);
    virtual TQString checkedOutUserid(tqDataObject* object);
    virtual void unlockCheckedOut(tqDataObject* object);
    virtual void checkOut(tqDataObject* object);
    virtual void checkIn(tqDataObject* object);
    // A privilege table returned by a connector belongs to the caller.
    virtual TQCommonPrivilege* getCommonPrivilege(tqDataObject* object);
    virtual TQCommonPrivilege* getCommonPrivilege();
    virtual TQCommonPrivilege* getCommonItemPrivilege(tqDataObject* object);
    virtual tqXDO* retrieveFormOverlay(const char* name);
    virtual void moveObject(tqDataObject* object, tqDataObject* target, long option);
    virtual void moveObject(tqDataObject* object, const char* target);
    virtual void changePassword(const char* userId, const char* oldPassword, const char* newPassword);
    virtual void addPart(tqDataObject* object, tqXDO* part);
    virtual void removePart(tqDataObject* object, tqXDO* part);

protected:
    tqDatastoreExt();

private:
    tqDatastoreExt(const tqDatastoreExt&) = delete;
    tqDatastoreExt& operator=(const tqDatastoreExt&) = delete;

    tqDatastore* _datastore;
};
