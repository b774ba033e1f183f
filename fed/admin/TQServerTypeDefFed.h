#pragma once
// One server type of the federated catalogue (a FASERVERTYPES row and its
// description word) as an object; `add` and `del` go through the
// administration object of its datastore.
#include "TQString.h"
#include "vloexport.h"

class TQDatastoreAdminFed;
class tqDatastore;

class VLO_EXPORT TQServerTypeDefFed {
public:
    TQServerTypeDefFed() = default;
    explicit TQServerTypeDefFed(tqDatastore* datastore);
    virtual ~TQServerTypeDefFed() = default;

    TQString getDescription() const { return _description; }
    void setDescription(const char* text) { _description = text; }
    TQString getDatasttype() const { return _datasttype; }
    void setDatasttype(const char* text) { _datasttype = text; }
    TQString getJavaClass() const { return _javaClass; }
    void setJavaClass(const char* text) { _javaClass = text; }
    TQString getCppClass() const { return _cppClass; }
    void setCppClass(const char* text) { _cppClass = text; }
    TQString getAXClass() const { return _axClass; }
    void setAXClass(const char* text) { _axClass = text; }
    TQString getGuiClass() const { return _guiClass; }
    void setGuiClass(const char* text) { _guiClass = text; }
    int getServerType() const { return _serverType; }
    void setServerType(int type) { _serverType = type; }
    tqDatastore* getDatastore() const { return _datastore; }
    // Keeps the administration object already taken.
    void setDatastore(tqDatastore* datastore) { _datastore = datastore; }

    // 458 without a datastore.
    void add();
    // Removes the server type of this object's type name.
    void del();
    // Doubles the single quotes of the six texts in place.
    void convertSQL();

private:
    TQDatastoreAdminFed* adminFor(const char* function);

    int _serverType = 0;
    TQString _description;
    TQString _datasttype;
    TQString _javaClass;
    TQString _cppClass;
    TQString _axClass;
    TQString _guiClass;
    tqDatastore* _datastore = nullptr;
    TQDatastoreAdminFed* _admin = nullptr;
};

// Management of the server types over the datastore's administration
// object; offered to applications.
class tqCollection;

class VLO_EXPORT TQServerTypeMgmtImpFed {
public:
    TQServerTypeMgmtImpFed() = default;
    explicit TQServerTypeMgmtImpFed(tqDatastore* datastore);
    virtual ~TQServerTypeMgmtImpFed() = default;

    virtual TQString* list(long& count);
    // TQAny values holding new definitions the caller owns.
    virtual tqCollection* listServerTypes();
    virtual void add(TQServerTypeDefFed& def);
    virtual TQServerTypeDefFed* get(const char* typeName);
    virtual void update(TQServerTypeDefFed& def);
    virtual void remove(const char* typeName);

private:
    TQDatastoreAdminFed* _adminFor(const char* function);
    tqDatastore* _datastore = nullptr;
    TQDatastoreAdminFed* _admin = nullptr;
};
