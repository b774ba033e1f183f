#pragma once
// The datastore extension of the main connector, handed out by the
// datastore as "DATASTORE_EXTENSION": links and folder membership,
// check-in state, moving items, passwords, form overlays, and the library
// server's privileges translated into the common privilege table.
#include <map>
#include <memory>
#include <vector>

#include "PLogHolderKYT.h"
#include "TQString.h"
#include "tqDatastoreExt.h"
#include "vloexport.h"

class PLinkCRUDKYT;
class PLogManagerKYT;
class TQDatastoreKYT;
class TQSequentialCollection;

// Where the extension takes the item privileges from: the user's compiled
// ACL table and the library server's ACL binding level and library ACL.
class VLO_EXPORT PExtPrivilegeSourceKYT {
public:
    virtual ~PExtPrivilegeSourceKYT();
    // ACL code to the server privilege codes the user holds under it.
    virtual std::map<long, std::vector<long>> listCompiledACL(TQDatastoreKYT* ds, const char* userName);
    // False when the library server holds no configuration.
    virtual bool retrieveConfigParameters(TQDatastoreKYT* ds, short& bindingLevel, TQString& libraryACLName);
};

class VLO_EXPORT TQDatastoreExtKYT : public tqDatastoreExt {
public:
    TQDatastoreExtKYT();
    // A datastore of another type than "KYT": TQXDOError 342.
    explicit TQDatastoreExtKYT(tqDatastore* ds);
    ~TQDatastoreExtKYT() override;

    void setName(const char* name) override;
    TQString getName() const override;
    tqDatastore* getDatastore() override;
    void setDatastore(tqDatastore* ds) override;
    int isSupported(const char* functionName) override;
    TQString* listFunctions(long& count) override;
    void addToFolder(tqDataObject* folder, tqDataObject* member) override;
    void removeFromFolder(tqDataObject* folder, tqDataObject* member) override;
    void addLink(TQLink* link) override;
    void removeLink(TQLink* link) override;
    void removeLinks(tqCollection* links) override;
    int isCheckedOut(tqDataObject* ddo) override;
    TQString checkedOutUserid(tqDataObject* ddo) override;
    void checkOut(tqDataObject* ddo) override;
    void checkIn(tqDataObject* ddo) override;
    using tqDatastoreExt::getCommonPrivilege;
    TQCommonPrivilege* getCommonPrivilege() override;
    TQCommonPrivilege* getCommonItemPrivilege(tqDataObject* ddo) override;
    tqXDO* retrieveFormOverlay(const char* name) override;
    void moveObject(tqDataObject* source, tqDataObject* destination, long options) override;
    void moveObject(tqDataObject* ddo, const char* destinationItemType) override;
    void changePassword(const char* userId, const char* oldPassword, const char* newPassword) override;
    TQSequentialCollection* getFoldersContainingDDO(tqDataObject* ddo);

    // Replaces the source of the item privileges (tests give their own).
    void setPrivilegeSource(std::unique_ptr<PExtPrivilegeSourceKYT> source);
    // The common table for a vector of server privilege codes.
    static void translatePrivileges(TQCommonPrivilege& table, const std::vector<long>& codes);
    // Value 1 on every common code the connector knows.
    static void markKnownCodes(TQCommonPrivilege& table);

private:
    TQDatastoreExtKYT(const TQDatastoreExtKYT&) = delete;
    TQDatastoreExtKYT& operator=(const TQDatastoreExtKYT&) = delete;

    TQDatastoreKYT* _require(const char* function);
    PLinkCRUDKYT* _links(const char* function);
    // Empties the privilege cache when the datastore's session or user
    // changed since it was filled.
    void _checkSession();
    TQString _itemTypeViewACL(const TQString& objectType, short bindingLevel, int& itemLevelFlag);

    TQDatastoreKYT* _ds = nullptr;
    std::unique_ptr<PLinkCRUDKYT> _linkWorker;
    PLogHolderKYT _log;
    std::unique_ptr<PExtPrivilegeSourceKYT> _source;
    // The privilege cache, valid for the session it was filled in.
    TQString _cacheSession;
    bool _haveTable = false;
    std::map<long, std::vector<long>> _compiledACL;
    bool _haveConfig = false;
    short _bindingLevel = 0;
    TQString _libraryACL;
};
