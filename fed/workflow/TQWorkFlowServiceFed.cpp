/*
 * Holds one logon to the workflow engine and the table of engine functions that other classes call
 * through. Construction builds the table and opens the global connection; the destructor closes
 * both. `setDatastore` must come before `connect`, since a logon is accepted only for the user of
 * a connected datastore. `connect` allocates an execution service, logs on and then marks the
 * object connected; `disconnect` goes the opposite way. `lastReturnCode` keeps the engine's latest
 * stored answer, and `returnCodeName` turns such codes into text.
 */
#include "TQWorkFlowServiceFed.h"

#include <cstring>
#include <string>

#include "PThrow.h"
#include "PWorkflowUtil.h"
#include "TQHandle.h"
#include "os/OsWipe.h"
#include "tqDatastore.h"

namespace {

// A block of consecutive return codes: `names[i]` belongs to code `first + i`, so the order of the
// names is part of the data. A name inserted in the middle shifts all the codes after it.
struct CodeRun {
    long first;
    const char* const* names;
    int count;
};

const char* const RUN0[] = {"ZPA_OK", "ZPA_ERROR"};
const char* const RUN10[] = {"ZPA_ERROR_USERID_UNKNOWN", "ZPA_ERROR_ALREADY_LOGGED_ON", "ZPA_ERROR_PASSWORD",
                             "ZPA_ERROR_COMMUNICATION", "ZPA_ERROR_TIMEOUT"};
const char* const RUN100[] = {
    "ZPA_ERROR_INTERNAL", "ZPA_ERROR_SERVER", "ZPA_ERROR_UNKNOWN", "ZPA_ERROR_MESSAGE_FORMAT",
    "ZPA_ERROR_MESSAGE_DATA", "ZPA_ERROR_RESOURCE", "ZPA_ERROR_NOT_LOGGED_ON", "ZPA_ERROR_NEW_OWNER_NOT_FOUND",
    "ZPA_ERROR_NO_OLD_OWNER", "ZPA_ERROR_OLD_OWNER_ABSENT", "ZPA_ERROR_NEW_OWNER_ABSENT", "ZPA_ERROR_ALREADY_STARTED",
    "ZPA_ERROR_MEMBER_NOT_FOUND", "ZPA_ERROR_MEMBER_NOT_SET", "ZPA_ERROR_WRONG_TYPE", "ZPA_ERROR_MEMBER_CANNOT_BE_SET",
    "ZPA_ERROR_MEMBER_INVALID", "ZPA_ERROR_FORMAT", "ZPA_ERROR_DOES_NOT_EXIST", "ZPA_ERROR_NOT_AUTHORIZED",
    "ZPA_ERROR_WRONG_STATE", "ZPA_ERROR_NOT_UNIQUE", "ZPA_ERROR_EMPTY", "ZPA_ERROR_NO_MANUAL_EXIT",
    "ZPA_ERROR_PROFILE", "ZPA_ERROR_INVALID_FILTER", "ZPA_ERROR_PROGRAM_EXECUTION", "ZPA_ERROR_PROTOCOL",
    "ZPA_ERROR_TOOL_FUNCTION", "ZPA_ERROR_INVALID_TOOL", "ZPA_ERROR_INVALID_HANDLE", "ZPA_ERROR_NOT_EMPTY",
    "ZPA_ERROR_INVALID_USER", "ZPA_ERROR_OWNER_ALREADY_ASSIGNED", "ZPA_ERROR_INVALID_NAME",
    "ZPA_ERROR_INVALID_PROGRAMID", "ZPA_ERROR_SIZE_EXCEEDED"};
const char* const RUN406[] = {"ZPA_ERROR_WRONG_ACT_IMPL_KIND"};
const char* const RUN500[] = {"ZPA_ERROR_NON_LOCAL_USER", "ZPA_ERROR_WRONG_KIND", "ZPA_ERROR_INVALID_ACTIVITY",
                              "ZPA_ERROR_CHECKOUT_NOT_POSSIBLE", "ZPA_ERROR_BACK_LEVEL_VERSION",
                              "ZPA_ERROR_NEWER_VERSION", "ZPA_ERROR_INVALID_CORRELATION_ID", "ZPA_ERROR_NOT_ALLOWED"};
// Codes 800 to 802. Code 803 has no name, so the next run starts at 804; the gaps at 806 and 809
// split the following runs in the same way.
const char* const RUN800[] = {"ZPA_ERROR_BUFFER", "ZPA_ERROR_INVALID_SESSION", "ZPA_ERROR_INVALID_TIME"};
const char* const RUN804[] = {"ZPA_ERROR_NO_MORE_DATA", "ZPA_ERROR_INVALID_OID"};
const char* const RUN807[] = {"ZPA_ERROR_INVALID_THRESHOLD", "ZPA_ERROR_INVALID_SORT"};
const char* const RUN810[] = {"ZPA_ERROR_INVALID_DESCRIPTION", "ZPA_ERROR_INVALID_IMPLEMENTATION_TYPE",
                              "ZPA_ERROR_OWNER_NOT_FOUND", "ZPA_ERROR_INVALID_LIST_TYPE",
                              "ZPA_ERROR_INVALID_RESULT_HANDLE", "ZPA_ERROR_MESSAGE_CATALOG",
                              "ZPA_ERROR_INVALID_SPECIFICATION", "ZPA_ERROR_QRY_RESULT_TOO_LARGE",
                              "ZPA_ERROR_NO_VERSION_2_FILTER", "ZPA_ERROR_INVALID_USER_CONTEXT"};
const char* const RUN900[] = {"ZPA_ERROR_NO_SYS_ADMIN", "ZPA_ERROR_INVALID_SESSION_MODE",
                              "ZPA_ERROR_PROGRAM_UNDEFINED", "ZPA_ERROR_PEA_NOT_RUNNING", "ZPA_ERROR_PEA_NOT_LOCAL",
                              "ZPA_ERROR_INVALID_ABSENCE_SPEC"};
const char* const RUN1000[] = {"ZPA_ERROR_NOT_SUPPORTED"};
const char* const RUN1012[] = {"ZPA_ERROR_PROGRAM_NOT_DEFINED"};
const char* const RUN1014[] = {"ZPA_ERROR_PEA_NOT_LOGGED_ON", "ZPA_ERROR_INVALID_PES",
                               "ZPA_ERROR_INVALID_PES_FROM_MODEL", "ZPA_ERROR_INVALID_SYSTEM_FROM_CTNR",
                               "ZPA_ERROR_INVALID_SYSTEM_FROM_MODEL", "ZPA_ERROR_SUB_PROC_TERMINATED_BY_ERROR",
                               "ZPA_ERROR_NO_PEA_FOUND_FOR_AUTO_START", "ZPA_ERROR_NO_CTNR_ACCESS",
                               "ZPA_ERROR_INVALID_CONFIGURATION_ID", "ZPA_ERROR_MIGRATION_OF_RUNNING_PROGRAM",
                               "ZPA_ERROR_MIGRATION_OF_CHECKEDOUT_SUSPENDED", "ZPA_ERROR_MIGRATION_NO_SUBPROCESS"};
const char* const RUN2000[] = {"ZPA_ERROR_INVALID_QUEUE_SCOPE"};

// The count comes from the array's size, so `names` must be a real array; a pointer would give a
// wrong count.
#define RUN(first, names) {first, names, static_cast<int>(sizeof names / sizeof names[0])}
const CodeRun RUNS[] = {RUN(0, RUN0),       RUN(10, RUN10),     RUN(100, RUN100),   RUN(406, RUN406),
                        RUN(500, RUN500),   RUN(800, RUN800),   RUN(804, RUN804),   RUN(807, RUN807),
                        RUN(810, RUN810),   RUN(900, RUN900),   RUN(1000, RUN1000), RUN(1012, RUN1012),
                        RUN(1014, RUN1014), RUN(2000, RUN2000)};

}  // namespace

// Finds the run that contains the code and takes the name at its offset. Code 12 lies in the run
// from 10 with five names, so offset 2 gives ZPA_ERROR_PASSWORD. Code 15 is just past that run and
// gives UNKNOWN. The caller's buffer must hold at least 44 bytes, the longest name with its
// terminator.
void TQWorkFlowServiceFed::returnCodeName(long rc, char* name) {
    const char* found = "UNKNOWN";
    // The runs do not overlap, so at most one matches and their order does not matter.
    for (const CodeRun& run : RUNS)
        if (rc >= run.first && rc < run.first + run.count) found = run.names[rc - run.first];
    strcpy(name, found);
}

TQWorkFlowServiceFed::TQWorkFlowServiceFed() : tqService("ZOPA", "") { _construct(); }

// The argument is ignored; both constructors build the same unconnected service.
TQWorkFlowServiceFed::TQWorkFlowServiceFed(const char*) : tqService("ZOPA", "") { _construct(); }

void TQWorkFlowServiceFed::_construct() {
    connectionHandle = nullptr;
    connected = 0;
    lastReturnCode = 0;
    executionService = 0;
    datastore = nullptr;
    apiTable = nullptr;
    apiTable = new ZpajApiTable("zpalib1", "zpalib2", "zpalib3", "zpalib4");
    // Paired with ZpajGlobalDisconnect in the destructor, not with `disconnect`, so one object can
    // log on and off repeatedly over a single global connection.
    apiTable->ZpajGlobalConnect();
}

TQWorkFlowServiceFed::~TQWorkFlowServiceFed() {
    // A service destroyed while connected would leave its engine logon and
    // execution service behind for good: end both here.
    if (connected && apiTable) {
        // The return codes are not looked at here, unlike in `disconnect`: an exception leaving a
        // destructor would end the program.
        apiTable->ZpajExecutionServiceLogoff(executionService);
        apiTable->ZpajExecutionServiceDeallocate(&executionService);
        executionService = 0;
        connected = 0;
    }
    if (apiTable) {
        // The table has to live until this call is done, so it is deleted after the last engine
        // call.
        apiTable->ZpajGlobalDisconnect();
        delete apiTable;
        apiTable = nullptr;
    }
    delete connectionHandle;
    connectionHandle = nullptr;
}

// The password argument is tested for null and not used further; the engine logon takes the one
// `workflowPassword` gives for the upper-cased user.
void TQWorkFlowServiceFed::connect(const char* serviceName, const char* user, const char* password,
                                   const char*) {
    static const char* const F = "TQWorkFlowServiceFed::connect";
    if (isConnected()) vloRaiseCore<TQUsageError>(309, VLO_WF_SITE(F), "");
    if (!user || !password) vloRaiseCore<TQUsageError>(303, VLO_WF_SITE(F), "");
    TQString upperUser = PWorkflowUtil::upper(user);
    if (!datastore || !datastore->isConnected()) vloRaiseCore<TQUsageError>(307, VLO_WF_SITE(F), "");
    // Both names are compared in upper case, so a datastore user admin1 matches the argument
    // Admin1. A different user is refused with 303 before the engine is called.
    if (PWorkflowUtil::upper(datastore->userName()) != upperUser || !datastore->isConnected())
        vloRaiseCore<TQUsageError>(303, VLO_WF_SITE(F), "");
    // Set before the logon is tried, so both names stay in place even when the logon fails.
    setServiceName(serviceName);
    setUserName(upperUser);

    lastReturnCode = 0;
    executionService = 0;
    lastReturnCode = apiTable->ZpajExecutionServiceAllocate(&executionService);
    if (lastReturnCode != 0)
        vloRaise<TQUsageError>(PWorkflowUtil::engineFailureText(307, "ZpajExecutionServiceAllocate [", lastReturnCode),
                               307, VLO_WF_SITE(F));
    std::string logonPassword = PWorkflowUtil::workflowPassword(upperUser);
    if (logonPassword.empty()) {
        // No derivation values: nothing can log on. The setting is named,
        // never its value.
        apiTable->ZpajExecutionServiceDeallocate(&executionService);
        // Zeroed on each failure after the allocation, so no stale handle number is left for
        // `getApiTable` users or a later `connect`.
        executionService = 0;
        vloRaiseCore<TQUsageError>(307, VLO_WF_SITE(F), " [ORVANELUWFLOGON]");
    }
    TQString userId = PWorkflowUtil::workflowUserId(upperUser);
    lastReturnCode = apiTable->ZpajExecutionServiceLogon(executionService, userId, logonPassword.c_str(), 0, 0);
    // Wiped directly after its single use and before the result is tested, so the failure path,
    // which throws, does not skip it.
    os::wipe(logonPassword);
    if (lastReturnCode != 0) {
        // The logon's code is what gets reported; the result of the deallocation below is not
        // stored.
        const long rc = lastReturnCode;
        apiTable->ZpajExecutionServiceDeallocate(&executionService);
        executionService = 0;
        vloRaise<TQUsageError>(PWorkflowUtil::engineFailureText(307, "ZpajExecutionServiceLogon [", rc), 307,
                               VLO_WF_SITE(F));
    }
    // The handle carries the execution service's number in pointer form. It is not an address and
    // must not be dereferenced.
    connectionHandle = new TQHandle(reinterpret_cast<void*>(static_cast<uintptr_t>(executionService)), "ZOPA");
    // Set last, so after a refused logon the object still counts as not connected and `connect`
    // can be called again.
    connected = 1;
}

void TQWorkFlowServiceFed::disconnect() {
    static const char* const F = "TQWorkFlowServiceFed::disconnect";
    if (!connected) vloRaiseCore<TQUsageError>(308, VLO_WF_SITE(F), "");
    lastReturnCode = apiTable->ZpajExecutionServiceLogoff(executionService);
    // After a failed logoff the object stays connected and keeps its execution service, so
    // `disconnect` can be tried again.
    if (lastReturnCode != 0)
        vloRaise<TQUsageError>(PWorkflowUtil::engineFailureText(307, "ZpajExecutionServiceLogoff [", lastReturnCode),
                               307, VLO_WF_SITE(F));
    // Once logged off, the object counts as disconnected whatever the deallocation answers. Its
    // code is raised only after the handle is gone, so no half-connected state remains.
    connected = 0;
    lastReturnCode = apiTable->ZpajExecutionServiceDeallocate(&executionService);
    executionService = 0;
    delete connectionHandle;
    connectionHandle = nullptr;
    if (lastReturnCode != 0)
        vloRaise<TQUsageError>(
            PWorkflowUtil::engineFailureText(308, "ZpajExecutionServiceDeallocate [", lastReturnCode), 308,
            VLO_WF_SITE(F));
}

int TQWorkFlowServiceFed::isConnected() { return connected; }
TQString TQWorkFlowServiceFed::serviceName() const { return tqService::serviceName(); }
TQString TQWorkFlowServiceFed::serviceType() const { return "ZOPA"; }
TQString TQWorkFlowServiceFed::serviceCategory() const { return "WORKFLOW"; }
TQString TQWorkFlowServiceFed::userName() const { return tqService::userName(); }
// Null while not connected. The service owns the handle and deletes it on `disconnect`, so callers
// must not keep it beyond that.
TQHandle* TQWorkFlowServiceFed::connection() { return connectionHandle; }
tqDatastore* TQWorkFlowServiceFed::getDatastore() { return datastore; }
// The table is the service's own and ends with it; callers borrow it.
ZpajApiTable* TQWorkFlowServiceFed::getApiTable() { return apiTable; }

// Accepts the datastore types Fed and KYT; a null or other datastore raises 307 and leaves the
// earlier one in place. The pointer is borrowed, not deleted here, and must stay valid for
// `connect`. An existing logon is not affected.
void TQWorkFlowServiceFed::setDatastore(tqDatastore* ds) {
    if (!ds)
        vloRaise<TQUsageError>(PCoreStatics::coreMessage(303, ""), 307,
                               VLO_WF_SITE("TQWorkFlowServiceFed::setDatastore"));
    TQString type = ds->datastoreType();
    if (type != "Fed" && type != "KYT")
        vloRaise<TQUsageError>(PCoreStatics::coreMessage(303, ""), 307,
                               VLO_WF_SITE("TQWorkFlowServiceFed::setDatastore"));
    datastore = ds;
}
