#include "LibraryServer.h"
namespace libserver {
void addRouting() {}
}  // namespace libserver
