#pragma once
// Password expiry periods and the expiration dates a library server keeps,
// for both connectors' user management: a period in days becomes "year-month-day" from today, and a date
// text read back becomes a period again. Only the core library is needed,
// so that the reading can be fuzzed on its own.
#include "PThrow.h"
#include "TQDate.h"
#include "TQString.h"

namespace pexpiry {

// "2099-12-31" for 0 (and for -2 while the server's duration is 0), else
// today plus the period (the server's duration for -2).
TQString dateOf(long days, short systemDuration, const TQDate& today);
// 0 for 2099-12-31, -1 for a date that has passed, else the days left. A
// month outside 1 to 12, a day outside 1 to 31 or a year outside 1 to 9999
// is TQException 397, located at the caller's file and method.
long durationOf(TQString date, const TQDate& today, const PThrowSite& site);

}  // namespace pexpiry
