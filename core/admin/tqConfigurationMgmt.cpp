/*
 * Makes clearCache fail with a usage error, so a connector has to override it.
 */
#include "tqConfigurationMgmt.h"

#include "PThrow.h"

tqConfigurationMgmt::tqConfigurationMgmt() = default;

tqConfigurationMgmt::~tqConfigurationMgmt() = default;

void tqConfigurationMgmt::clearCache() { throwUsageError(341, "tqConfigurationMgmt::clearCache"); }
