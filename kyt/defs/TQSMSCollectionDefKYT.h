#pragma once
// A storage collection of a resource manager and the replicas that the
// library server keeps of it, each a pair of resource-manager and collection
// (by code, or by name where the codes are still to be looked up); and the
// small rule record of a replication rule.
#include "TQString.h"
#include "TQSequentialCollection.h"
#include "vloexport.h"

class TQAdminDomainDefKYT;
class tqCollection;

class VLO_EXPORT TQRMSMSPairDefKYT {
public:
    TQRMSMSPairDefKYT();
    TQRMSMSPairDefKYT(const char* rmName, const char* smsName);
    TQRMSMSPairDefKYT(short rmCode, short smsCode);
    TQRMSMSPairDefKYT(const TQRMSMSPairDefKYT& other);
    TQRMSMSPairDefKYT& operator=(const TQRMSMSPairDefKYT&) = delete;
    ~TQRMSMSPairDefKYT();

    TQString getSMSName();
    void setSMSName(const char* name);
    TQString getRMName();
    void setRMName(const char* name);
    short getSMSCode();
    void setSMSCode(short code);
    short getRMCode();
    void setRMCode(short code);

private:
    TQString _smsName;
    TQString _rmName;
    short _smsCode;
    short _rmCode;
};

class VLO_EXPORT TQReplicaRuleDefKYT {
public:
    TQReplicaRuleDefKYT();
    // The pair is not owned.
    TQReplicaRuleDefKYT(short rmCode, short smsCollCode, TQRMSMSPairDefKYT* pair);
    virtual ~TQReplicaRuleDefKYT();

    short getRMCode();
    void setRMCode(short code);
    short getSMSCollCode();
    void setSMSCollCode(short code);
    TQRMSMSPairDefKYT* getRMSMSPair();
    void setRMSMSPair(TQRMSMSPairDefKYT* pair);

private:
    short _rmCode;
    short _smsCollCode;
    TQRMSMSPairDefKYT* _pair;
};

class VLO_EXPORT TQSMSCollectionDefKYT {
public:
    TQSMSCollectionDefKYT();
    explicit TQSMSCollectionDefKYT(const char* name);
    TQSMSCollectionDefKYT(const char* name, short smsCode, short rmCode, short prefetch, const char* userid,
                          const char* createdTime);
    TQSMSCollectionDefKYT(const TQSMSCollectionDefKYT& other);
    TQSMSCollectionDefKYT& operator=(const TQSMSCollectionDefKYT&) = delete;
    virtual ~TQSMSCollectionDefKYT();

    TQString getName();
    void setName(const char* name);
    short getRMCode();
    void setRMCode(short code);
    short getPrefetchInd();
    void setPrefetchInd(short prefetch);
    TQString getUserid();
    void setUserid(const char* userid);
    TQString getCreatedTime();
    void setCreatedTime(const char* time);
    short getSMSCollectionCode();
    void setSMSCollectionCode(short code);
    // The held domain itself; setAdminDomain deletes the one held before.
    TQAdminDomainDefKYT* getAdminDomain();
    void setAdminDomain(TQAdminDomainDefKYT* domain);

    // Owns `pair`; a pair of the same codes already there is TQUsageError
    // 5210, the list stays as it was and `pair` stays the caller's.
    void addReplica(TQRMSMSPairDefKYT* pair);
    void addReplica(short rmCode, short smsCode);
    // Removes and deletes the first replica of both codes, if any; `pair`
    // stays the caller's.
    void delReplica(short rmCode, short smsCode);
    void delReplica(TQRMSMSPairDefKYT* pair);
    // A new collection of new copies, in list order.
    tqCollection* listReplica();
    // The live lists, pairs held as pointer values.
    tqCollection* getReplica();
    tqCollection* getAddedReplica();
    tqCollection* getDeletedReplica();
    void clearReplica();

private:
    static void _free(TQSequentialCollection& list);
    static void _copy(TQSequentialCollection& to, TQSequentialCollection& from);

    TQString _name;
    short _rmCode;
    short _prefetch;
    TQString _userid;
    TQString _createdTime;
    short _code;
    TQAdminDomainDefKYT* _adminDomain;
    TQSequentialCollection _replicas;
    TQSequentialCollection _deletedReplicas;
};
