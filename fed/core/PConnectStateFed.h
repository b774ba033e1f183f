#pragma once
// What one federated connect decides and finds on its way: the values of
// the connect string that serve this call only, the decision flags, and the
// server-list entry of the catalogue database. Nothing of it outlives the
// call; the new password is wiped when it ends.
#include "TQString.h"
#include "os/OsWipe.h"

// The server-list entry of the catalogue database. The remote values are
// kept only for a remote entry; they are what cataloguing hands to the
// database's command processor.
struct PDataSourceEntryFed {
    bool found = false;
    TQString name;
    TQString hostName;
    TQString port;
    TQString remoteDatabase;
    TQString nodeName;
    TQString osType;

    // Found, and each of the six values non-empty and made only of letters,
    // digits, ".", "_" and "-": nothing a command line could read as more
    // than one plain word.
    bool usable() const {
        if (!found) return false;
        for (const TQString* value : {&name, &nodeName, &hostName, &port, &remoteDatabase, &osType}) {
            const char* text = *value;
            if (value->length() == 0) return false;
            for (const char* c = text; *c != '\0'; ++c) {
                const bool plain = (*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || (*c >= '0' && *c <= '9') ||
                                   *c == '.' || *c == '_' || *c == '-';
                if (!plain) return false;
            }
        }
        return true;
    }
};

struct PConnectStateFed {
    TQString hostName;
    TQString newPassword;
    TQString schema;
    TQString repositoryType;
    bool tabracon = false;
    bool sso = false;
    bool ssoGiven = false;
    bool kindDetermined = false;
    bool sqlUidGiven = false;
    bool sqlPwdGiven = false;
    bool accountUndecided = true;
    bool serverListRead = false;
    PDataSourceEntryFed entry;

    PConnectStateFed() = default;
    PConnectStateFed(const PConnectStateFed&) = delete;
    PConnectStateFed& operator=(const PConnectStateFed&) = delete;
    ~PConnectStateFed() { os::wipe(const_cast<char*>(static_cast<const char*>(newPassword)), newPassword.length()); }

    // The logon options: the new password, "C" for a TABRACON repository,
    // and "H;" with the client's host name, ";"-separated.
    TQString logonOptions() const {
        TQString options = newPassword;
        if (tabracon) options += options.length() == 0 ? "C" : ";C";
        if (hostName.length() != 0) {
            options += options.length() == 0 ? "H;" : ";H;";
            options += hostName;
        }
        return options;
    }
};
