#pragma once
// The workflow engine's client interface as the federated workflow service
// calls it: plain C entries exported by zpalib1 (global connect), zpalib2
// (execution service, work items, process instances, notifications),
// zpalib3 (templates, work lists) and zpalib4 (containers). A status is a
// 32-bit return code, 0 for success; handles are 32-bit ids, 0 for none.
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef uint32_t ZpaHandle;

// An engine time: six unsigned 16-bit fields, returned by value.
typedef struct ZpaTime {
    uint16_t year;
    uint16_t month;
    uint16_t day;
    uint16_t hour;
    uint16_t minute;
    uint16_t second;
} ZpaTime;

// Return codes the stand-in answers with.
enum {
    ZPA_OK = 0,
    ZPA_ERROR = 1,
    ZPA_ERROR_USERID_UNKNOWN = 10,
    ZPA_ERROR_ALREADY_LOGGED_ON = 11,
    ZPA_ERROR_PASSWORD = 12,
    ZPA_ERROR_INTERNAL = 100,
    ZPA_ERROR_NOT_LOGGED_ON = 106,
    ZPA_ERROR_NEW_OWNER_NOT_FOUND = 107,
    ZPA_ERROR_ALREADY_STARTED = 111,
    ZPA_ERROR_MEMBER_NOT_FOUND = 112,
    ZPA_ERROR_WRONG_TYPE = 114,
    ZPA_ERROR_MEMBER_CANNOT_BE_SET = 115,
    ZPA_ERROR_DOES_NOT_EXIST = 118,
    ZPA_ERROR_WRONG_STATE = 120,
    ZPA_ERROR_NOT_UNIQUE = 121,
    ZPA_ERROR_INVALID_FILTER = 125,
    ZPA_ERROR_INVALID_HANDLE = 130,
    ZPA_ERROR_INVALID_NAME = 134,
    ZPA_ERROR_BUFFER = 800,
    ZPA_ERROR_INVALID_THRESHOLD = 807,
    ZPA_ERROR_INVALID_SORT = 808
};

// Container kinds (ZpajContainerType).
enum { ZPA_CONTAINER_READ_ONLY = 1, ZPA_CONTAINER_READ_WRITE = 2 };

// Process instance states.
enum {
    ZPA_PROCESS_READY = 1,
    ZPA_PROCESS_RUNNING = 2,
    ZPA_PROCESS_FINISHED = 4,
    ZPA_PROCESS_TERMINATED = 8,
    ZPA_PROCESS_SUSPENDED = 16,
    ZPA_PROCESS_TERMINATING = 32,
    ZPA_PROCESS_SUSPENDING = 64,
    ZPA_PROCESS_DELETED = 128
};

// Work item states.
enum {
    ZPA_ITEM_READY = 1,
    ZPA_ITEM_RUNNING = 2,
    ZPA_ITEM_FINISHED = 4
};

#define H ZpaHandle
#define ZPA_ENTRY(lib, ret, name, params, args) ret name params;
#include "zpaentries.h"
#undef ZPA_ENTRY
#undef H

#ifdef __cplusplus
}
#endif
