// The federated connector's configuration files: vloluenv.properties (where
// the other two lie), the server list vlods.ini (one catalogue database a
// line) and the environment file vlofedenv.ini (the stored connect account
// of each catalogue database). Lines are read whole; every server line
// starts from empty values, so an entry never takes another's schema or host.
#include <cstring>

#include "os/OsWipe.h"
#include "PBase64.h"
#include "PConfigLinesFed.h"
#include "PParseSeparatedString.h"
#include "PParseTokenString.h"
#include "PThrow.h"
#include "TQAny.h"
#include "TQDatastoreFed.h"
#include "TQSequentialCollection.h"
#include "TQServerDefFed.h"
#include "TQURL.h"
#include "tqIterator.h"
#include "tqLog.h"

namespace {

// The keys of a server-list line in the order their values are taken.
enum ServerKey {
    K_REPTYPE, K_SERVER, K_SCHEMA, K_SSO, K_DBAUTH, K_REMOTE, K_HOSTNAME, K_PORT, K_REMOTEDB, K_NODENAME, K_OSTYPE,
    SERVER_KEY_COUNT
};
const char* const serverKeys[SERVER_KEY_COUNT] = {"FEDSERVERREPTYPE", "FEDSERVER",   "FEDSCHEMA", "FEDSSO",
                                                  "FEDDBAUTH",        "FEDREMOTE",   "FEDHOSTNAME", "FEDPORT",
                                                  "FEDREMOTEDB",      "FEDNODENAME", "FEDOSTYPE"};

TQString upper(const char* text) {
    TQString copy(text != nullptr ? text : "");
    copy.upperCase();
    return copy;
}

void deleteEntries(tqCollection* collection) {
    if (collection == nullptr) return;
    tqIterator* it = collection->createIterator();
    while (it->more() != 0) delete static_cast<TQServerDefFed*>(it->next()->value());
    delete it;
    delete collection;
}

// Overwrites a text that held a secret before it is freed, all of its
// storage (a stripped text keeps its old tail there).
void wipeText(TQString& text) { os::wipe(text); }

}  // namespace

// ---------------------------------------------------------------- vloluenv.properties

void TQDatastoreFed::processVLOLUENV() {
    _cfgDir = ".";
    _commonURL = "";
    auto handle = [&](const TQString& text) {
        TQString line(text);
        line.strip();
        if (line.length() == 0) return;
        PParseSeparatedString items(line, ';', 1);
        unsigned long n = items.tokenStringNumber("LUCOMMON_URL");
        if (n != 0) _commonURL = items.tokenString(n).value();
        n = items.tokenStringNumber("LUCFGDIR");
        if (n == 0) return;
        // A doubled backslash stands for one; a single one before another
        // character stays; one at the very end is dropped.
        const TQString value = items.tokenString(n).value();
        const char* in = value;
        std::string out;
        for (size_t i = 0; in[i] != '\0'; ++i) {
            if (in[i] != '\\') {
                out += in[i];
            } else if (in[i + 1] != '\0') {
                out += '\\';
                if (in[i + 1] == '\\') ++i;
            }
        }
        _cfgDir = out.c_str();
    };
    auto opened = [&] {
        if (_debugEnabled != 0)
            _log->debug(TQString("Obtaining the config params LUCFGDIR and LUCOMMON_URL via file :") +
                        _envPropertiesFile);
    };
    if (!PConfigLinesFed::readFile(_envPropertiesFile, "r", opened, handle) && _debugEnabled != 0)
        _log->debug(TQString("The file specified ") + _envPropertiesFile + " does not exists");
    _debug(TQString("TQDatastoreFed::processVLOLUENV() _strLUURLPath: ") + _commonURL);
    _debug(TQString("TQDatastoreFed::processVLOLUENV() _strLUCOMMONPath: ") + _cfgDir);
}

// ---------------------------------------------------------------- vlofedenv.ini

// A line reads NAME=(value), the value the Base64 text of "user;password".
// A line without "=" or a decoded value without ";" is malformed (303); the
// account is a secret, so neither the line nor any part of it is logged or
// put into an exception, and the decoded text is wiped.
void TQDatastoreFed::_handleEnvLine(const TQString& text, const TQString& key, TQString& password) {
    static const char* const FUNCTION = "TQDatastoreFed::_getConnectInfo";
    TQString line(text);
    line.strip();
    if (line.length() == 0) return;
    PParseSeparatedString tokens(line, '=', 1);
    wipeText(line);
    if (tokens.numberOfStrings() < 2) vloRaiseCore<TQUsageError>(303, FUNCTION, "");
    if (upper(tokens.string(1)) != key) return;
    TQString value = tokens.string(2);
    value.strip();
    if (value.length() < 2) vloRaiseCore<TQUsageError>(303, FUNCTION, "");
    TQString encoded = value.subString(2, value.length() - 2);
    wipeText(value);
    PBase64 base64;
    TQString decoded = base64.decode(encoded);
    wipeText(encoded);
    PParseSeparatedString pair(decoded, ';', 1);
    wipeText(decoded);
    if (pair.numberOfStrings() < 2) vloRaiseCore<TQUsageError>(303, FUNCTION, "");
    _connectInfoUserId = pair.string(1);
    TQString found = pair.string(2);
    // Set in place: an assignment would hand back one more copy.
    wipeText(password);
    password.SetString(found.GetString(), found.GetLength());
    wipeText(found);
}

TQString TQDatastoreFed::_getConnectInfo(const char* name) {
    const TQString key = upper(name);
    TQString password;
    auto handle = [&](const TQString& line) { _handleEnvLine(line, key, password); };
    _connectInfoRead = "";
    auto readFile = [&]() {
        auto opened = [&] {
            _connectInfoRead = _envFile;
            if (_debugEnabled != 0) _log->debug(TQString("Obtaining the connect info via file ") + _envFile);
        };
        if (!PConfigLinesFed::readFile(_envFile, "rb", opened, handle) && _debugEnabled != 0)
            _log->debug(TQString("The file specified ") + _envFile + " does not exists");
    };
    if (_envURL.length() != 0) {
        try {
            TQURL url(_envURL);
            if (url.isFileFound() == 0) {
                if (_debugEnabled != 0) _log->debug(TQString("The file specified ") + _envURL + " does not exists");
                readFile();
            } else {
                if (_debugEnabled != 0) _log->debug(TQString("Obtaining the connect info via file ") + _envURL);
                _connectInfoRead = _envURL;
                struct WipeContent {
                    TQURL& url;
                    char* content;
                    ~WipeContent() {
                        if (content != nullptr) os::wipe(content, url.getContentLength());
                    }
                } content{url, url.getContentToBuffer()};
                while (url.isEOBuffer() == 0) {
                    TQString line = url.getLine();
                    handle(line);
                    wipeText(line);
                }
            }
        } catch (TQException&) {
            // A reader that cannot go on keeps what it found so far.
        }
    } else if (_envFile.length() != 0) {
        readFile();
    }
    return password;
}

TQString TQDatastoreFed::_connectInfoMissing(const TQString& name) const {
    if (_connectInfoRead.length() != 0)
        return TQString(" [ENVIRONMENT FILE = ") + _connectInfoRead + ", no entry for " + upper(name) + "]";
    TQString tried = _envURL;
    if (_envFile.length() != 0) tried += TQString(tried.length() != 0 ? " or " : "") + _envFile;
    return TQString(" [ENVIRONMENT FILE = ") + tried + " not found]";
}

// ---------------------------------------------------------------- vlods.ini

void TQDatastoreFed::_handleServerLine(const TQString& text, tqCollection* result) {
    TQString line(text);
    line.strip();
    if (line.length() == 0) return;
    PParseSeparatedString items(line, ';', 1);
    TQString values[SERVER_KEY_COUNT];
    int hasOSType = 0;
    for (int k = 0; k < SERVER_KEY_COUNT; ++k) {
        const unsigned long n = items.tokenStringNumber(serverKeys[k]);
        if (n == 0) continue;
        values[k] = items.tokenString(n).value();
        if (k == K_OSTYPE) hasOSType = 1;
    }
    if (hasOSType == 0) return;
    TQServerDefFed* entry = new TQServerDefFed(this);
    entry->setName(values[K_SERVER]);
    entry->setSchemaName(values[K_SCHEMA]);
    entry->setRepositoryType(values[K_REPTYPE]);
    entry->setSingleSignOn(values[K_SSO] == "TRUE" ? 1 : 0);
    entry->setServerAuthentication(values[K_DBAUTH] == "CLIENT" ? 0 : 1);
    if (values[K_REMOTE] == "TRUE") {
        entry->setRemote(1);
        entry->setHostName(values[K_HOSTNAME]);
        if (values[K_PORT].length() != 0) entry->setPortNumber(values[K_PORT].asInt());
        entry->setRemoteDatabase(values[K_REMOTEDB]);
        entry->setNodeName(values[K_NODENAME]);
        entry->setOSType(values[K_OSTYPE]);
    } else {
        entry->setRemote(0);
    }
    result->addElement(TQAny(static_cast<void*>(entry)));
}

tqCollection* TQDatastoreFed::listDataSources() {
    tqCollection* result = new TQSequentialCollection();
    auto handle = [&](const TQString& line) { _handleServerLine(line, result); };
    auto readFile = [&](const char* mode) {
        auto opened = [&] {
            if (_debugEnabled != 0)
                _log->debug(TQString("  TQDatastoreFed::listDatasources -> obtaining datastore listing via file = ") +
                            _serversFile);
        };
        if (!PConfigLinesFed::readFile(_serversFile, mode, opened, handle))
            vloRaiseCore<TQUsageError>(370, "TQDatastoreFed::listDataSources", _serversFile);
    };
    try {
        if (_serversURL.length() != 0) {
            if (_debugEnabled != 0)
                _log->debug(TQString("  TQDatastoreFed::listDatasources -> obtaining datastore listing via URL = ") +
                            _serversURL);
            bool found = false;
            {
                TQURL url(_serversURL);
                if (url.isFileFound() != 0) {
                    found = true;
                    url.getContentToBuffer();
                    while (url.isEOBuffer() == 0) handle(url.getLine());
                }
            }
            if (!found) readFile("rb");
        } else {
            readFile("r");
        }
    } catch (...) {
        deleteEntries(result);
        throw;
    }
    return result;
}

TQString* TQDatastoreFed::listDataSourceNames(long& arraySize) {
    arraySize = 0;
    tqCollection* list = listDataSources();
    TQString* names = nullptr;
    if (list != nullptr && list->cardinality() > 0) {
        arraySize = static_cast<long>(list->cardinality());
        names = new TQString[arraySize];
        tqIterator* it = list->createIterator();
        for (long i = 0; it->more() != 0; ++i) {
            TQServerDefFed* entry = static_cast<TQServerDefFed*>(it->next()->value());
            names[i] = entry->getName();
            delete entry;
        }
        delete it;
    }
    delete list;
    return names;
}
