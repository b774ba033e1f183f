/*
 * Gives the otherwise abstract interface the destructor body that derived destructors call.
 */
#include "tqTraceLogMgmt.h"

tqTraceLogMgmt::~tqTraceLogMgmt() {}
