/*
 * Defines addRouting and addAccessControl with empty bodies, so calling either changes nothing.
 */
#include "LibraryServer.h"
namespace libserver {
void addRouting() {}
void addAccessControl() {}
}  // namespace libserver
