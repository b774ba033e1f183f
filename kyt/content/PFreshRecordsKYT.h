#pragma once
// The manager records a retrieve of parts' metadata has just had completed
// from the configuration. Such a retrieve reads each part's security token,
// whose replica set completes the record it files from the manager and
// collection definitions, and then the part's metadata, which looks the
// same record up and would fill it from the same definitions again: within
// one scope the second fill is left out. Outside a scope nothing is noted,
// so a record looked up later (a content fetch, maybe long after) is filled
// again as before.
#include "vloexport.h"

class TQRMInfoKYT;

class VLO_EXPORT PFreshRecordsKYT {
public:
    // Opens the scope on the calling thread until destruction.
    PFreshRecordsKYT();
    ~PFreshRecordsKYT();
    PFreshRecordsKYT(const PFreshRecordsKYT&) = delete;
    PFreshRecordsKYT& operator=(const PFreshRecordsKYT&) = delete;

    // `record` was completed just now; nothing when no scope is open.
    static void completed(TQRMInfoKYT* record);
    // `record` is to be completed again, or goes away.
    static void forget(TQRMInfoKYT* record);
    // True, once, for a record noted as completed in the open scope.
    static bool take(TQRMInfoKYT* record);

private:
    // The record itself carries the number of the scope that noted it: a
    // find notes one for each part of a block of fifty, and a set made and
    // freed a node for each. Numbers are never reused, so a later scope
    // (on any thread, at any address) takes nothing an earlier one noted.
    unsigned long long _serial;
    PFreshRecordsKYT* _outer;
};
