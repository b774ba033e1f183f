#pragma once
// What the library server itself asks of its resource managers: when an
// item with content is deleted, its object goes from the manager. The
// stand-in speaks the managers' HTTP with code of its own.
#include <string>

#include "LibraryServer.h"

namespace libserver {

// Sends the order "delete" for the object of `itemId` (named after the item)
// in collection `collCode` of manager `rmCode`. False, with the reason in
// `error`, when the manager is unknown, unreachable or refuses.
bool deleteContent(Call& call, long rmCode, long collCode, const std::string& itemId, std::string& error);

}  // namespace libserver
