#include "POraClient.h"

#include <string>

#include "PThrow.h"
#include "os/OsLibrary.h"
#include "os/OsProcess.h"

namespace KYT {

namespace {

template <class F>
void bindFunction(void* library, const std::string& file, const char* name, F& target) {
    void* address = os::findSymbol(library, name);
    if (!address) {
        TQString appended = TQString(" [") + name + "]" + " [" + file.c_str() + "]";
        throwSystemError(428, "KYT::POraClient::get", __FILE__, __LINE__, appended);
    }
    target = reinterpret_cast<F>(address);
}

POraClient load() {
    std::string file = os::environment(POraClient::LIBRARY_SETTING);
    if (file.empty()) file = POraClient::DEFAULT_LIBRARY;
    void* library = os::openLibrary(file.c_str());
    if (!library) {
        TQString appended = TQString(" [") + file.c_str() + "]";
        throwSystemError(301, "KYT::POraClient::get", __FILE__, __LINE__, appended);
    }
    POraClient c{};
#define VLO_BIND(name) bindFunction(library, file, #name, c.name)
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
