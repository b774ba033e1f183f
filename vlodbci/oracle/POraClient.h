#pragma once
// The Oracle Call Interface functions the driver calls, bound at run time
// from the client library named by the setting VLO_OCI_LIBRARY (default
// "ociclient", the stand-in client). The driver never links a client, so
// another client can be put in its place without rebuilding.
#include "oci.h"

namespace KYT {

struct POraClient {
    decltype(&::OCIEnvCreate) OCIEnvCreate;
    decltype(&::OCIHandleAlloc) OCIHandleAlloc;
    decltype(&::OCIHandleFree) OCIHandleFree;
    decltype(&::OCIDescriptorAlloc) OCIDescriptorAlloc;
    decltype(&::OCIDescriptorFree) OCIDescriptorFree;
    decltype(&::OCIAttrSet) OCIAttrSet;
    decltype(&::OCIAttrGet) OCIAttrGet;
    decltype(&::OCIErrorGet) OCIErrorGet;
    decltype(&::OCIServerAttach) OCIServerAttach;
    decltype(&::OCIServerDetach) OCIServerDetach;
    decltype(&::OCISessionBegin) OCISessionBegin;
    decltype(&::OCISessionEnd) OCISessionEnd;
    decltype(&::OCITransCommit) OCITransCommit;
    decltype(&::OCITransRollback) OCITransRollback;
    decltype(&::OCIStmtPrepare) OCIStmtPrepare;
    decltype(&::OCIBindByPos) OCIBindByPos;
    decltype(&::OCIStmtExecute) OCIStmtExecute;
    decltype(&::OCIDefineByPos) OCIDefineByPos;
    decltype(&::OCIStmtFetch2) OCIStmtFetch2;
    decltype(&::OCIParamGet) OCIParamGet;
    decltype(&::OCILobCreateTemporary) OCILobCreateTemporary;
    decltype(&::OCILobFreeTemporary) OCILobFreeTemporary;
    decltype(&::OCILobWrite) OCILobWrite;
    decltype(&::OCILobRead) OCILobRead;
    decltype(&::OCILobGetLength) OCILobGetLength;
    decltype(&::OCILobGetChunkSize) OCILobGetChunkSize;
    decltype(&::OCILobIsOpen) OCILobIsOpen;
    decltype(&::OCILobClose) OCILobClose;
    decltype(&::OCIDateTimeGetDate) OCIDateTimeGetDate;
    decltype(&::OCIDateTimeGetTime) OCIDateTimeGetTime;

    static constexpr const char* LIBRARY_SETTING = "VLO_OCI_LIBRARY";
    static constexpr const char* DEFAULT_LIBRARY = "ociclient";

    // The client, loaded on first use and kept until the process ends.
    // Raises TQSystemError 301 when the library cannot be loaded and 428
    // when it lacks a function.
    static const POraClient& get();
};

}  // namespace KYT
