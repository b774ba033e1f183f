#pragma once
// An XDO classification: the class of a resource item's content, with the
// attribute group its items carry, the name of the class that implements
// such objects and a compile option per system type and factory flag.
#include <map>

#include "TQString.h"
#include "vloexport.h"

class TQDatastoreDefKYT;
class tqCollection;
class tqDatastore;

class VLO_EXPORT TQXDOClassificationDefKYT {
public:
    explicit TQXDOClassificationDefKYT(tqDatastore* datastore = nullptr);
    TQXDOClassificationDefKYT(const TQXDOClassificationDefKYT& other);
    virtual ~TQXDOClassificationDefKYT();

    tqDatastore* getDatastore() const;
    void setDatastore(tqDatastore* datastore);
    long getId() const;
    void setId(long id);
    TQString getName() const;
    void setName(const char* name);
    TQString getDescription() const;
    void setDescription(const char* description);
    TQString getAttrGroupName() const;
    void setAttrGroupName(const char* name);
    long getAttrGroupId() const;
    void setAttrGroupId(long id);
    // One byte of value 255 until set.
    TQString getCppXdoClassName() const;
    void setCppXdoClassName(const char* name);

    // System type 1 or 2, factory flag 0 or 1, at most one option a pair;
    // anything else is TQUsageError 303.
    void addCompileOptionForSystemTypeOnFactory(short systemType, short onFactory, const char* option);
    void removeCompileOptionForSystemType(short systemType, short onFactory);
    // A new collection of new three-text arrays (system type, factory flag,
    // option) in key order; the caller delete[]s each and the collection.
    tqCollection* listCompileOptionForSystemType() const;

    // Through the datastore definition; nothing without a datastore,
    // TQDatastoreError 310 while it is not connected.
    void add();
    void del();
    void update();

private:
    TQXDOClassificationDefKYT& operator=(const TQXDOClassificationDefKYT&) = delete;
    TQDatastoreDefKYT* _definition(const char* function);

    tqDatastore* _datastore;
    long _id;
    TQString _name;
    TQString _description;
    TQString _attrGroupName;
    long _attrGroupId;
    TQString _cppXdoClassName;
    std::map<long, TQString> _options;   // by system type * 10 + factory flag
};
