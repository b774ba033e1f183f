#pragma once
// The access records of every copy of one content part: the primary copy
// first, then the replicas in the order they were read. The set owns its
// records, finds one by resource manager and collection (with or without
// priority), walks the copies from the best to the next best, and writes the
// other copies as the replica tuple list that store and replace orders carry.
#include <map>
#include <string>

#include "PVector.h"
#include "TQString.h"
#include "vloexport.h"

class TQDatastoreKYT;
class TQRMConfigurationMgmtKYT;
class TQRMInfoKYT;

class VLO_EXPORT TQReplicaInfoKYT {
public:
    TQReplicaInfoKYT();
    ~TQReplicaInfoKYT();

    void setDatastore(TQDatastoreKYT* ds);
    TQDatastoreKYT* getDatastore();

    // Takes `rm` (null is ignored) and completes it from the datastore's
    // resource-manager configuration. A record whose resource manager and
    // collection are already held is refused with TQUsageError 306 and
    // deleted: the set took it; so is one whose look-ups fail.
    void addRMInfo(TQRMInfoKYT* rm);
    // Puts `rm` in slot `index` and deletes the record that was there
    // (unless it is `rm`); nothing when `rm` is null or the slot is not
    // held. A key held by another slot is refused with 306 and `rm`
    // deleted, the set unchanged.
    void updateRMInfo(TQRMInfoKYT* rm, long index);

    TQRMInfoKYT* getRMInfo(int rmCode, int collectionId);
    TQRMInfoKYT* getRMInfo(int rmCode, int collectionId, int priority);
    TQRMInfoKYT* getRMInfo();
    TQRMInfoKYT* getSpecificRMInfo(unsigned long index);
    // The copy after the one answered last; null past the end.
    TQRMInfoKYT* getNextBestRMInfo();
    void resetPriorityRMTracker();
    unsigned long cardinality();
    int getCount();
    void clearAll();
    // The tuples of every copy but the one of this resource manager and
    // collection, joined by ",".
    TQString getReplicaTupleList(int rmCode, int collectionId);

    // Members kept for a complete interface; each raises TQUsageError 341.
    explicit TQReplicaInfoKYT(TQRMInfoKYT* rm);
    TQReplicaInfoKYT(int rmCode, TQRMInfoKYT* rm);
    TQReplicaInfoKYT(char* rmName, TQRMInfoKYT* rm);
    void addRMInfo(int rmCode, TQRMInfoKYT* rm);
    void addRMInfo(char* rmName, TQRMInfoKYT* rm);
    void removeRMInfo(int rmCode);
    TQRMInfoKYT* getRMInfo(int rmCode);
    TQRMInfoKYT* getRMInfo(char* rmName);
    void getRMInfos();
    void copyData(TQReplicaInfoKYT* other);

    static constexpr const char* replicaKeySeparator = ";";

private:
    TQReplicaInfoKYT(const TQReplicaInfoKYT&) = delete;
    TQReplicaInfoKYT& operator=(const TQReplicaInfoKYT&) = delete;

    struct Keys {
        std::string shortKey;
        std::string longKey;
    };
    void _completeRMInfo(TQRMInfoKYT* rm);
    void _complete(TQRMInfoKYT* rm, TQRMInfoKYT* held);
    TQRMConfigurationMgmtKYT* _rmConfiguration();
    // Refuses `rm` (deleting it) when its resource manager and collection
    // are filed for a record other than `except`.
    void _checkUnique(TQRMInfoKYT* rm, TQRMInfoKYT* except, const char* function);
    void _deleteRecords();

    TQDatastoreKYT* _ds;
    // Left empty: the records' slots hold the codes each was filed under
    // (the source file). Programs built against this class keep its size.
    std::map<std::string, TQRMInfoKYT*> _byKeyWithPriority;
    std::map<std::string, TQRMInfoKYT*> _byKey;
    std::map<TQRMInfoKYT*, Keys> _filedUnder;
    PVector* _records;
    unsigned long _tracker;
};
