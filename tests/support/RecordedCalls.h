#pragma once
// A test that reads what the SQL/CLI stand-in's procedures were sent
// includes this: the record of calls is off until a test program switches
// it on, which this does once, before any test runs.
#include "TabraProcedures.h"

namespace vlotest {
inline const bool recordingCalls = (tabracli::Procedures::setRecording(true), true);
}  // namespace vlotest
