#include "LibraryServer.h"
namespace libserver {
void addItems() {}
void addSearch() {}
void addLinks() {}
void addRouting() {}
void addAccessControl() {}
}  // namespace libserver
