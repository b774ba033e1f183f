#include "LibraryServer.h"
namespace libserver {
void addLinks() {}
void addRouting() {}
void addAccessControl() {}
}  // namespace libserver
