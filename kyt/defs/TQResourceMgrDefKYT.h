#pragma once
// A resource manager as the library server's configuration describes it:
// its code, name, host name or network address and the access types it
// is reached by.
//
// PLACEHOLDER: the least the content transfer needs of the resource-manager
// configuration; the configuration administration completes it.
#include <vector>

#include "TQAccessTypeDef.h"
#include "TQString.h"
#include "vloexport.h"

class tqCollection;

class VLO_EXPORT TQResourceMgrDefKYT {
public:
    TQResourceMgrDefKYT();
    TQResourceMgrDefKYT(const TQResourceMgrDefKYT& other);
    TQResourceMgrDefKYT& operator=(const TQResourceMgrDefKYT& other);
    virtual ~TQResourceMgrDefKYT();

    short getCode();
    void setCode(short code);
    TQString getName();
    void setName(const char* name);
    TQString getINETAddress();
    void setINETAddress(const char* address);
    // A new collection of new copies held as pointer values; the caller
    // deletes the elements and the collection.
    tqCollection* getAccessType();
    // Keeps a copy, after those already held.
    void addAccessType(const TQAccessTypeDef& accessType);

private:
    short _code;
    TQString _name;
    TQString _inetAddress;
    std::vector<TQAccessTypeDef> _accessTypes;
};
