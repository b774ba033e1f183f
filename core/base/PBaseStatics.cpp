#include "PBaseStatics.h"

#include "PMutex.h"

// One step ahead of the log's statics (init_priority 1000), which use them.
#define VLO_BASE_STATIC __attribute__((init_priority(999)))

namespace pbase {
namespace {

PMutex gHashTableMutex VLO_BASE_STATIC;
PMutex gSubstitutionMutex VLO_BASE_STATIC;

}  // namespace

PMutex& _hashTableMutex() { return gHashTableMutex; }
PMutex& _substitutionMutex() { return gSubstitutionMutex; }

}  // namespace pbase
