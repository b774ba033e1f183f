#pragma once
// What the client was asked to do, for tests: one entry per attach, session
// begin and end, transaction end, executed statement text and temporary LOB
// created or freed, oldest first. Passwords never appear.

#include <string>
#include <vector>

#include "oci.h"

namespace ociclient {

class OCICLIENT_API Monitor {
public:
    // "OCIServerAttach ALIAS", "OCISessionBegin USER", "OCISessionEnd USER",
    // "OCITransCommit", "OCITransRollback", "OCIStmtExecute <text>",
    // "OCILobCreateTemporary", "OCILobFreeTemporary".
    static std::vector<std::string> entries();
    static void clear();
    // Temporary LOBs alive in all sessions of the process.
    static int liveTemporaryLobs();
};

}  // namespace ociclient
