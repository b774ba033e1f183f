#pragma once
// The extension object of a federated datastore (type "Fed"), handed out
// as "DATASTORE_EXTENSION". Of the extension functions it offers password
// changes; folders, check-in and check-out and common privileges refuse
// with 341.
#include "tqDatastoreExt.h"
#include "vloexport.h"

class tqDatastore;

class VLO_EXPORT TQDatastoreExtFed : public tqDatastoreExt {
public:
    TQDatastoreExtFed();
    // 342 for a datastore of another type.
    explicit TQDatastoreExtFed(tqDatastore* datastore);
    ~TQDatastoreExtFed() override;

    tqDatastore* getDatastore() override;
    void setDatastore(tqDatastore* datastore) override;
    int isSupported(const char* functionName) override;
    TQString* listFunctions(long& count) override;
    void addToFolder(tqDataObject* folder, tqDataObject* member) override;
    void removeFromFolder(tqDataObject* folder, tqDataObject* member) override;
    int isCheckedOut(tqDataObject* object) override;
    TQString checkedOutUserid(tqDataObject* object) override;
    void unlockCheckedOut(tqDataObject* object) override;
    void checkOut(tqDataObject* object) override;
    void checkIn(tqDataObject* object) override;
    using tqDatastoreExt::getCommonPrivilege;
    TQCommonPrivilege* getCommonPrivilege() override;
    // Through the datastore's user management (TQUserMgmtFed): the old
    // password is proved by a logon of its own first (2407 when wrong,
    // nothing changed), and another user's password is the
    // administrators' (2402). 458 without a datastore.
    void changePassword(const char* userId, const char* oldPassword, const char* newPassword) override;
    // Through a fresh connection to the member server (TQDatastoreFed).
    void changePassword(const char* serverName, const char* userId, const char* password, const char* newPassword);

private:
    TQDatastoreExtFed(const TQDatastoreExtFed&) = delete;
    TQDatastoreExtFed& operator=(const TQDatastoreExtFed&) = delete;

    tqDatastore* datastore = nullptr;
};
