#pragma once
// The library-server procedures a content object calls for itself:
// "KYTUPDATEOBJDATA" (the object data after a storage-collection move),
// which records the elements of each request, and "KYTGETREPLICAS", which
// reads item id (53), version (107), view id (138) and component type id
// (129), answers item id, version and a security token (92) in the block
// and one nine-column row per replica. A replica with an empty time stamp
// answers NULL in that column.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "LSBlock.h"

namespace lsdouble {

struct ReplicaRow {
    int16_t rmCode = 0;
    int16_t collCode = 0;
    int16_t resourceFlag = 0;
    double length = 0.0;
    std::string created;   // "YYYY-MM-DD hh:mm:ss.ffffff" or "" for NULL
    std::string updated;
    int16_t priority = 0;
};

struct ContentCalls {
    // Every KYTUPDATEOBJDATA request's elements, in the order sent.
    std::vector<std::vector<Element>> objDataUpdates;
    long objDataReturnCode = 0;
    // Every KYTGETREPLICAS request's elements.
    std::vector<std::vector<Element>> replicaRequests;
    std::vector<ReplicaRow> replicas;
    std::string replicaToken = "replica-token-01";
    long replicaReturnCode = 0;
};

void addContentProcedures(std::shared_ptr<ContentCalls> calls);

}  // namespace lsdouble
