#pragma once
// The stand-in's test-control entry, exported by the engine core
// (libzpaengine.so) only; the client libraries do not offer it.
//
// Commands (argument in brackets):
//   "reset"      empties the state file, the recorded calls, the injected
//                codes and every handle
//   "sql"        [statements] runs SQL on the state file (seeding)
//   "account"    [user name] adds the account "VLO_" + the name with "!"
//                for "@", whose password is derived from the installation
//                setting ORVANELUWFLOGON
//   "rows"       [a query] answer: the first column of each row, one a
//                line ("NULL" for none), to read the state
//   "fail"       [entry=code] the next call of the entry returns the code
//   "calls"      answer: the recorded calls since the last reset or
//                "clearcalls", one "Entry(arg,...)" a line
//   "clearcalls" forgets the recorded calls
//   "handles"    answer: the number of live handles, in decimal
// Returns 0, ZPA_ERROR_BUFFER when the answer does not fit, ZPA_ERROR for
// an unknown command or a failing statement (the answer holds the text).
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

int32_t ZpaControl(const char* command, const char* argument, char* answer, uint32_t answerLength);

#ifdef __cplusplus
}
#endif
