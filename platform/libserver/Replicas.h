#pragma once
// Replicas: the copies a replica rule of a storage collection asks for
// (REPL: collection, target manager and collection), made on the target
// when content is stored and listed in LS_REPLICA; KYTGETREPLICAS answers
// them.
#include <string>
#include <vector>

#include "LibraryServer.h"

namespace libserver {

// Makes (or makes again) the replicas the rules of the item's collection
// ask for. A copy that fails is left out and traced: the item stays.
void makeReplicas(Call& call, const std::string& itemId, int16_t version, long rmCode, long collCode);
// Deletes the replicas of an item from LS_REPLICA; their objects go from
// their managers once the session's transaction is committed.
void removeReplicas(Call& call, const std::string& itemId);
// The replica of an item on manager `rmCode`, collection `collCode`: one
// row of its length, creation and update timestamps, or none.
std::vector<Value> replicaOf(Call& call, const std::string& itemId, long rmCode, long collCode);

}  // namespace libserver
