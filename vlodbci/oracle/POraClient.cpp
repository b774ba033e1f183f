/*
 * Fills a table of OCI function pointers from the client library at run time. The first successful
 * call of get loads and binds everything in one go, and later calls return the same constant
 * table, so callers may keep a reference to it.
 */
#include "POraClient.h"

#include "PClientLibrary.h"

namespace KYT {

namespace {

POraClient load() {
    const PClientLibrary library(POraClient::LIBRARY_SETTING, POraClient::DEFAULT_LIBRARY,
                                 PThrowSite{"KYT::POraClient::get"});
    POraClient c{};
// Takes the exported name and the member to fill from one word, so the two cannot differ. A member
// of the struct without a line here stays null from the initialisation above.
#define VLO_BIND(name) library.bind(#name, c.name)
    VLO_BIND(OCIEnvCreate);
    VLO_BIND(OCIHandleAlloc);
    VLO_BIND(OCIHandleFree);
    VLO_BIND(OCIDescriptorAlloc);
    VLO_BIND(OCIDescriptorFree);
    VLO_BIND(OCIAttrSet);
    VLO_BIND(OCIAttrGet);
    VLO_BIND(OCIErrorGet);
    VLO_BIND(OCIServerAttach);
    VLO_BIND(OCIServerDetach);
    VLO_BIND(OCISessionBegin);
    VLO_BIND(OCISessionEnd);
    VLO_BIND(OCITransCommit);
    VLO_BIND(OCITransRollback);
    VLO_BIND(OCIStmtPrepare);
    VLO_BIND(OCIBindByPos);
    VLO_BIND(OCIStmtExecute);
    VLO_BIND(OCIDefineByPos);
    VLO_BIND(OCIStmtFetch2);
    VLO_BIND(OCIParamGet);
    VLO_BIND(OCILobCreateTemporary);
    VLO_BIND(OCILobFreeTemporary);
    VLO_BIND(OCILobWrite);
    VLO_BIND(OCILobRead);
    VLO_BIND(OCILobGetLength);
    VLO_BIND(OCILobGetChunkSize);
    VLO_BIND(OCILobIsOpen);
    VLO_BIND(OCILobClose);
    VLO_BIND(OCIDateTimeGetDate);
    VLO_BIND(OCIDateTimeGetTime);
#undef VLO_BIND
    return c;
}

}  // namespace

const POraClient& POraClient::get() {
    // A failed load is tried again at the next call.
    static const POraClient client = load();
    return client;
}

}  // namespace KYT
