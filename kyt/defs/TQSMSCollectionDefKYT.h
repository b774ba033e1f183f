#pragma once
// A storage collection of a resource manager and the replicas that the
// library server keeps of it, each a pair of resource-manager code and
// collection code.
//
// PLACEHOLDER: the least the content transfer needs of the resource-manager
// configuration; the configuration administration completes it.
#include <vector>

#include "TQString.h"
#include "vloexport.h"

class tqCollection;

class VLO_EXPORT TQRMSMSPairDefKYT {
public:
    TQRMSMSPairDefKYT(short rmCode, short smsCode);
    virtual ~TQRMSMSPairDefKYT();

    short getRMCode();
    short getSMSCode();

private:
    short _rmCode;
    short _smsCode;
};

class VLO_EXPORT TQSMSCollectionDefKYT {
public:
    TQSMSCollectionDefKYT();
    TQSMSCollectionDefKYT(const TQSMSCollectionDefKYT& other);
    TQSMSCollectionDefKYT& operator=(const TQSMSCollectionDefKYT& other);
    virtual ~TQSMSCollectionDefKYT();

    TQString getName();
    void setName(const char* name);
    short getSMSCollectionCode();
    void setSMSCollectionCode(short code);
    // The resource manager that holds the collection.
    short getRMCode();
    void setRMCode(short code);
    // A new collection of new pairs held as pointer values, one per
    // replica; the caller deletes them and the collection.
    tqCollection* listReplica();
    void addReplica(short rmCode, short smsCode);

private:
    TQString _name;
    short _code;
    short _rmCode;
    std::vector<std::pair<short, short>> _replicas;
};
