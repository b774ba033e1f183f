#pragma once
// Timing of stored-procedure calls and commands, and the busy and closing
// flags that the idle watchdog and disconnect share; held by the session.
#include <cstdint>

#include "TQString.h"

struct PTimingRecordKYT {
    int busy = 1;
    TQString note;
    long threshold = 100;             // milliseconds
    TQString spName;
    TQString commandText;
    int64_t spStartSeconds = 0;
    int spStartMillis = 0;
    int64_t commandStartSeconds = 0;
    int commandStartMillis = 0;
    int closing = 0;

    PTimingRecordKYT() = default;
    PTimingRecordKYT(const PTimingRecordKYT&) = delete;
    PTimingRecordKYT& operator=(const PTimingRecordKYT&) = delete;
};
