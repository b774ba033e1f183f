// The two configuration files that connect reads: the server list
// (vlokytsrvs.ini), one data source a line, and the environment file
// (vlokytenv.ini) with the shared connect user of each data source. Both
// are read from a URL or a local file as the datastore's configuration says.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "PBase64.h"
#include "PClsEnv.h"
#include "PLogManagerKYT.h"
#include "PMethodFrameKYT.h"
#include "PParseSeparatedString.h"
#include "PParseTokenString.h"
#include "PThrow.h"
#include "TQAny.h"
#include "TQDatastoreKYT.h"
#include "TQSequentialCollection.h"
#include "TQServerDefKYT.h"
#include "TQURL.h"
#include "os/OsWipe.h"
#include "tqIterator.h"

namespace {

// The keys of a server-list line in the order their values are taken.
enum ServerKey {
    K_REPTYPE, K_SERVER, K_SCHEMA, K_SSO, K_DBAUTH, K_REMOTE, K_HOSTNAME, K_PORT, K_REMOTEDB, K_NODENAME, K_OSTYPE,
    SERVER_KEY_COUNT
};
const char* const serverKeys[SERVER_KEY_COUNT] = {"KYTSERVERREPTYPE", "KYTSERVER",   "KYTSCHEMA", "KYTSSO",
                                                  "KYTDBAUTH",        "KYTREMOTE",   "KYTHOSTNAME", "KYTPORT",
                                                  "KYTREMOTEDB",      "KYTNODENAME", "KYTOSTYPE"};

// Lines of a local file come in pieces of at most 124 characters; a longer
// line goes on as a further line.
constexpr int FILE_PIECE = 125;

struct FileCloser {
    std::FILE* file;
    ~FileCloser() {
        if (file != nullptr) std::fclose(file);
    }
};

using os::WipeOnExit;

// Wipes the content an address delivered when the reading ends.
struct WipeContent {
    TQURL& url;
    char* content;
    ~WipeContent() {
        if (content != nullptr) os::wipe(content, url.getContentLength());
    }
};

TQString upper(const char* text) {
    TQString copy(text != nullptr ? text : "");
    copy.upperCase();
    return copy;
}

void deleteEntries(tqCollection* collection) {
    if (collection == nullptr) return;
    tqIterator* it = collection->createIterator();
    while (it->more() != 0) delete static_cast<TQServerDefKYT*>(it->next()->value());
    delete it;
    delete collection;
}

}  // namespace

// ---------------------------------------------------------------- server list

void TQDatastoreKYT::_handleServerLine(const TQString& text, TQString* values, tqCollection* result) {
    TQString line(text);
    line.strip();
    if (line.length() == 0) return;
    PParseSeparatedString items(line, ';', 1);
    int hasOSType = 0;
    for (int k = 0; k < SERVER_KEY_COUNT; ++k) {
        const unsigned long n = items.tokenStringNumber(serverKeys[k]);
        if (n == 0) continue;
        values[k] = items.tokenString(n).value();
        if (k == K_OSTYPE) hasOSType = 1;
    }
    if (hasOSType == 0) return;
    TQServerDefKYT* entry = new TQServerDefKYT(this);
    entry->setName(values[K_SERVER]);
    entry->setSchemaName(values[K_SCHEMA]);
    entry->setRepositoryType(values[K_REPTYPE]);
    entry->setSingleSignOn(values[K_SSO] == "TRUE" ? 1 : 0);
    entry->setServerAuthentication(values[K_DBAUTH] == "CLIENT" ? 0 : 1);
    if (values[K_REMOTE] == "TRUE") {
        entry->setRemote(1);
        entry->setHostName(values[K_HOSTNAME]);
        if (values[K_PORT].length() != 0) entry->setPortNumber(std::strtol(values[K_PORT], nullptr, 10));
        entry->setRemoteDatabase(values[K_REMOTEDB]);
        entry->setNodeName(values[K_NODENAME]);
        entry->setOSType(values[K_OSTYPE]);
    } else {
        entry->setRemote(0);
    }
    result->addElement(TQAny(static_cast<void*>(entry)));
}

tqCollection* TQDatastoreKYT::listDataSources() {
    return inMethodFrameKYT(_log, "TQDatastoreKYT::listDataSources()", [&]() -> tqCollection* {
        tqCollection* result = new TQSequentialCollection();
        TQString values[SERVER_KEY_COUNT];
        // The local file; `quiet`: a malformed line ends the reading with the
        // entries read so far.
        auto readFile = [&](bool quiet) {
            FileCloser file{std::fopen(_serversFile, "r")};
            if (file.file == nullptr) {
                deleteEntries(result);
                result = nullptr;
                vloRaiseCore<TQUsageError>(370, "TQDatastoreKYT::listDataSources", TQString(" ") + _serversFile);
            }
            if (_log->isEnabled_info())
                _log->info(TQString("  TQDatastoreKYT::listDatasources -> obtaining datastore listing via file = ") +
                           _serversFile);
            char piece[FILE_PIECE];
            try {
                while (std::fgets(piece, sizeof piece, file.file) != nullptr)
                    _handleServerLine(TQString(piece), values, result);
            } catch (TQException&) {
                if (!quiet) throw;
            }
        };
        try {
            if (_serversURL.length() != 0) {
                bool found = false;
                try {
                    if (_log->isEnabled_info())
                        _log->info(
                            TQString("  TQDatastoreKYT::listDatasources -> obtaining datastore listing via URL = ") +
                            _serversURL);
                    TQURL url(_serversURL);
                    if (url.isFileFound() != 0) {
                        found = true;
                        url.getContentToBuffer();
                        while (url.isEOBuffer() == 0) _handleServerLine(url.getLine(), values, result);
                    }
                } catch (TQException&) {
                    return result;
                }
                if (!found) readFile(true);
            } else {
                readFile(false);
            }
        } catch (...) {
            deleteEntries(result);
            throw;
        }
        return result;
    });
}

TQString* TQDatastoreKYT::listDataSourceNames(long& arraySize) {
    return inMethodFrameKYT(_log, "TQDatastoreKYT::listDataSourceNames(long& arraySize)", [&]() -> TQString* {
        arraySize = 0;
        if (isConnected() == 0)
            vloRaiseCore<TQDatastoreError>(310, "TQDatastoreKYT::listDataSourceNames", "");
        tqCollection* list = listDataSources();
        TQString* names = nullptr;
        if (list->cardinality() > 0) {
            arraySize = static_cast<long>(list->cardinality());
            names = new TQString[arraySize];
            tqIterator* it = list->createIterator();
            for (long i = 0; it->more() != 0; ++i) {
                TQServerDefKYT* entry = static_cast<TQServerDefKYT*>(it->next()->value());
                names[i] = entry->getName();
                delete entry;
            }
            delete it;
        }
        delete list;
        return names;
    });
}

TQServerDefKYT* TQDatastoreKYT::getServerDef(const char* name) {
    const TQString signature = TQString("TQServerDefKYT* TQDatastoreKYT::getServerDef(const char* ") +
                               (name != nullptr ? name : "") + ");";
    if (_log->isEnabled_debug()) _log->debug(TQString("+ ") + signature + "\n");
    tqCollection* list = listDataSources();
    const TQString wanted = upper(name);
    TQServerDefKYT* found = nullptr;
    tqIterator* it = list->createIterator();
    while (it->more() != 0) {
        TQServerDefKYT* entry = static_cast<TQServerDefKYT*>(it->next()->value());
        if (upper(entry->getName()) == wanted) {
            delete found;   // the last entry of that name counts
            found = entry;
        } else {
            delete entry;
        }
    }
    delete it;
    delete list;
    if (_log->isEnabled_debug()) _log->debug(TQString("- ") + signature);
    return found;
}

// ---------------------------------------------------------------- environment file

// A line reads NAME=value, the value the Base64 text of "user;password" in
// quotes or parentheses (so that its "=" padding does not split the line).
// The pair is a secret: nothing of it is ever logged, and every copy made
// on the way (the line, the value, its Base64 and decoded forms, the
// password) is wiped when it goes, also when a parse raises.
void TQDatastoreKYT::_handleEnvLine(const TQString& text, const TQString& wanted, TQString& result) {
    TQString line(text);
    WipeOnExit wipeLine{line};
    line.strip();
    if (line.length() == 0) return;
    PParseSeparatedString tokens(line, '=', 1);
    if (tokens.numberOfStrings() < 2) return;
    if (upper(tokens.string(1)) != wanted) return;
    TQString value = tokens.string(2);
    WipeOnExit wipeValue{value};
    value.strip();
    if (value.length() < 2) return;
    TQString encoded = value.subString(2, value.length() - 2);
    WipeOnExit wipeEncoded{encoded};
    PBase64 base64;
    TQString decoded = base64.decode(encoded);
    WipeOnExit wipeDecoded{decoded};
    PParseSeparatedString pair(decoded, ';', 1);
    // A value without a password is no connect user.
    if (pair.numberOfStrings() < 2) return;
    // A short text is copied as its whole inline buffer, and the user's
    // buffer may still hold the rest of the "user;password" it was cut from:
    // the user id is taken by its own bytes and the piece wiped.
    TQString user = pair.string(1);
    WipeOnExit wipeUser{user};
    _connectUserID.SetString(user.GetString(), user.GetLength());
    TQString password = pair.string(2);
    WipeOnExit wipePassword{password};
    // Set in place: an assignment would hand back one more copy.
    os::wipe(result);
    result.SetString(password.GetString(), password.GetLength());
}

TQString TQDatastoreKYT::processKYTENV(const char* dsName) {
    return inMethodFrameKYT(_log, "TQDatastoreKYT::processKYTENV(const char* dsName)", [&] {
        const TQString wanted = upper(dsName);
        TQString result;
        // The file is read whole into a block that is wiped, never through
        // a stdio buffer; its lines go to the handler in the pieces a
        // reading of at most 124 characters at a time gives.
        auto readFile = [&] {
            os::SecretFile file(_envFile);
            if (!file.isOpen()) {
                if (_log->isEnabled_debug())
                    _log->debug(TQString("The file specified ") + _envFile + " does not exists");
                return;
            }
            if (_log->isEnabled_debug()) _log->debug(TQString("Obtaining the connect info via file ") + _envFile);
            const char* bytes = file.data();
            size_t at = 0;
            while (at < file.size()) {
                size_t length = 0;
                while (length < static_cast<size_t>(FILE_PIECE - 1) && at + length < file.size())
                    if (bytes[at + length++] == '\n') break;
                // A piece reads as a C text: it ends at a NUL byte.
                TQString piece(static_cast<const void*>(bytes + at), strnlen(bytes + at, length));
                WipeOnExit wipePiece{piece};
                at += length;
                _handleEnvLine(piece, wanted, result);
            }
        };
        if (_envURL.length() != 0) {
            try {
                TQURL url(_envURL);
                if (url.isFileFound() == 0) {
                    if (_log->isEnabled_debug())
                        _log->debug(TQString("The file specified ") + _envURL + " does not exists");
                    readFile();
                } else {
                    if (_log->isEnabled_debug())
                        _log->debug(TQString("Obtaining the connect info via file ") + _envURL);
                    WipeContent content{url, url.getContentToBuffer()};
                    while (url.isEOBuffer() == 0) {
                        TQString line = url.getLine();
                        WipeOnExit wipeLine{line};
                        _handleEnvLine(line, wanted, result);
                    }
                }
            } catch (TQException&) {
                // A URL or a line that cannot be read ends the reading.
            }
        } else if (_envFile.length() != 0) {
            readFile();
        }
        return result;
    });
}
