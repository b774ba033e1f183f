/*
 * Both switches are asked of the log fetched just before them, so `log` must stay declared first.
 */
#include "PDatastoreDefFed_Extra.h"

#include "TQLogAccessor.h"
#include "tqLog.h"

PDatastoreDefFed_Extra::PDatastoreDefFed_Extra()
    : log(TQLogAccessor::getInstance("TQDatastoreDefFed")), debugOn(log->isEnabled_debug()),
      entryExitOn(log->isEnabled_trace_entry_exit()) {}

PDatastoreDefFed_Extra::~PDatastoreDefFed_Extra() = default;
