#pragma once
// The question PLogManagerKYT::silentAt answers, inline for the connector's
// own code: nothing at `level` can pass while the installed log writes
// nothing that low and no handle of the process has a trace level of the
// library server. Asked hundreds of times a document, nearly always with
// the answer yes; a call for each of its two loads cost more than the loads.
// Not for public headers: the log floor is the core library's own.
#include "PConnectHandleKYT.h"
#include "PLogFloor.h"

inline bool silentKYT(int level) { return plog::quietAt(level) && !PConnectHandleKYT::anyTraceServerLevel(); }
