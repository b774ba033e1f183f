// Construction and destruction of the federated datastore: where its
// configuration files lie, its options, and the catalogue datastore it keeps
// for its whole life.
#include "TQDatastoreFed.h"

#include <string>

#include "PCallbackThreadFed.h"
#include "PConnectHandleFed.h"
#include "PDatastoreCursorFed.h"
#include "PDatastoreFed_Extra.h"
#include "PDatastoreOption.h"
#include "PMemberPoolFed.h"
#include "PParseSeparatedString.h"
#include "PParseTokenString.h"
#include "PThrow.h"
#include "PVector.h"
#include "TQDatastoreTabra.h"
#include "TQException.h"
#include "TQHandle.h"
#include "TQLogAccessor.h"
#include "os/OsProcess.h"
#include "os/OsWipe.h"
#include "tqDatastoreDef.h"
#include "tqLog.h"

namespace {

const char* const ROOT_VARIABLE = "ORVANELUROOT";
// Both names are appended to the common URL and to the configuration directory where no location
// was given outright.
const char* const SERVERS_FILE = "vlods.ini";
const char* const ENV_FILE = "vlofedenv.ini";

TQString addressOf(const void* object) { return TQString(static_cast<long>(reinterpret_cast<intptr_t>(object))); }

}  // namespace

void TQDatastoreFed::_trace(const char* text) {
    if (_traceEnabled != 0) _log->trace_entry_exit(TQString(text) + addressOf(this));
}

void TQDatastoreFed::_debug(const TQString& text) {
    if (_debugEnabled != 0) _log->debug(text + " " + addressOf(this));
}

void TQDatastoreFed::_beginConstruction(const char* entryLine) {
    _extra = new PDatastoreFed_Extra(this);
    // The addresses of the two flags let code that holds only _extra see the datastore's own
    // current values, so _extra must not be used after this object is gone.
    _extra->cacheEnabled = &_cacheEnabled;
    _extra->queryActive = &_queryActive;
    _extra->_requestedUserMaps = new PVector(10, 0);
    _log = TQLogAccessor::getInstance("TQDatastoreFed");
    _debugEnabled = _log->isEnabled_debug() ? 1 : 0;
    _traceEnabled = _log->isEnabled_trace_entry_exit() ? 1 : 0;
    // Made last, since it takes *_extra, the log and both log flags, which have to be set by now.
    _members = new PMemberPoolFed(
        *this, *_extra, {_password, _reqMulConn, _cacheEnabled, _queryActive, _log, _debugEnabled, _traceEnabled});
    _trace(entryLine);
}

TQDatastoreFed::TQDatastoreFed()
    : tqDatastore("Fed", ""), _connected(0), _serverAuthentication(1), _dbAuthFromConfig(0), _loggedOn(0),
      _options(nullptr), _catalogDatastore(nullptr), _nextCursorId(0), _nextCallbackId(0), _traceServerLevel(0),
      _cacheEnabled(1), _queryActive(0), _log(nullptr), _debugEnabled(0), _traceEnabled(0), _extra(nullptr) {
    _beginConstruction("Entry TQDatastoreFed::TQDatastoreFed() ");
    try {
        // This comes first because the locations below are built from _commonURL and _cfgDir.
        _readEnvironment("TQDatastoreFed::TQDatastoreFed");
        if (_commonURL.length() != 0) {
            _serversURL = _commonURL + "/" + SERVERS_FILE;
            _envURL = _commonURL + "/" + ENV_FILE;
        }
        // Only an empty location is filled in, so one that is already set is kept.
        if (_serversFile.length() == 0) _serversFile = _cfgDir + "/" + SERVERS_FILE;
        if (_envFile.length() == 0) _envFile = _cfgDir + "/" + ENV_FILE;
        _createOwned();
    } catch (...) {
        // The destructor does not run for an object whose constructor throws, so what was made so
        // far is freed here.
        _release();
        throw;
    }
    _queryActive = 0;
    _traceLocations("TQDatastoreFed::TQDatastoreFed() ");
    _trace("Exit TQDatastoreFed::TQDatastoreFed() ");
}

// Settles each location by precedence: the URL in the configuration string, then the file named
// there, then the environment, then the default name under _cfgDir. Each step looks at what the
// earlier ones left empty, so their order matters.
TQDatastoreFed::TQDatastoreFed(const char* configuration)
    : tqDatastore("Fed", ""), _connected(0), _serverAuthentication(1), _dbAuthFromConfig(0), _loggedOn(0),
      _options(nullptr), _catalogDatastore(nullptr), _configString(configuration != nullptr ? configuration : ""),
      _nextCursorId(0), _nextCallbackId(0), _traceServerLevel(0), _cacheEnabled(1), _queryActive(0),
      _log(nullptr), _debugEnabled(0), _traceEnabled(0), _extra(nullptr) {
    static const char* const FUNCTION = "TQDatastoreFed::TQDatastoreFed";
    _beginConstruction("Entry TQDatastoreFed::TQDatastoreFed(config) ");
    try {
        _createOwned();
        _debug(TQString("TQDatastoreFed::TQDatastoreFed(config) config string: ") + _configString);
        PParseSeparatedString items(_configString, ';', 1);
        auto valueOf = [&](const char* key, TQString& into) { return fedSettingValue(items, key, into); };
        TQString value;
        if (valueOf("DSNAME", value)) setDatastoreName(value);
        if (valueOf("FEDSERVERSURL", value)) _serversURL = _parenthesised(value, FUNCTION);
        if (_serversURL.length() == 0 && valueOf("FEDSERVERSFILE", value))
            _serversFile = _parenthesised(value, FUNCTION);
        bool environmentRead = false;
        // The environment is read only when something is still missing. A string with
        // FEDSERVERSURL=(s) and FEDENVURL=(e) gets by without it, and ORVANELUROOT need not be set
        // then.
        if (_serversFile.length() == 0 && _serversURL.length() == 0) {
            _readEnvironment(FUNCTION);
            environmentRead = true;
        }
        if (_serversURL.length() == 0 && _commonURL.length() != 0) _serversURL = _commonURL + "/" + SERVERS_FILE;
        if (_serversFile.length() == 0) _serversFile = _cfgDir + "/" + SERVERS_FILE;
        if (valueOf("FEDENVURL", value)) _envURL = _parenthesised(value, FUNCTION);
        if (_envURL.length() == 0 && valueOf("FEDENVFILE", value)) _envFile = _parenthesised(value, FUNCTION);
        // environmentRead keeps the environment from being read twice. This reading serves a
        // string that located the server list but not the environment file.
        if (_envFile.length() == 0 && _envURL.length() == 0 && !environmentRead) _readEnvironment(FUNCTION);
        if (_envURL.length() == 0 && _commonURL.length() != 0) _envURL = _commonURL + "/" + ENV_FILE;
        if (_envFile.length() == 0) _envFile = _cfgDir + "/" + ENV_FILE;
        // Any other value is passed over: server authentication stays at its default of 1, and
        // _dbAuthFromConfig stays 0 to show that the string did not decide it.
        if (valueOf("DBAUTH", value)) {
            if (value == "CLIENT") {
                _serverAuthentication = 0;
                _dbAuthFromConfig = 1;
            } else if (value == "SERVER") {
                _serverAuthentication = 1;
                _dbAuthFromConfig = 1;
            }
        }
    } catch (...) {
        _release();
        throw;
    }
    _traceLocations("TQDatastoreFed::TQDatastoreFed(config) ");
    _queryActive = 0;
    _trace("Exit TQDatastoreFed::TQDatastoreFed(config) ");
}

// Empty text passes through unchanged; anything else must have its outer parentheses. For (a/b),
// of length 5, the result starts at the second character and takes 5 - 2 = 3 characters, a/b.
TQString TQDatastoreFed::_parenthesised(const TQString& value, const char* function) {
    const unsigned long length = value.length();
    if (length == 0) return value;
    const char* text = value;
    if (length < 2 || text[0] != '(' || text[length - 1] != ')')
        vloRaiseCore<TQUsageError>(303, function, TQString(" [") + value + "]");
    return TQString(text + 1, length - 2);
}

void TQDatastoreFed::_readEnvironment(const char* function) {
    std::string root;
    if (!os::findEnvironment(ROOT_VARIABLE, root))
        vloRaiseCore<TQUsageError>(303, function, TQString("[ ") + ROOT_VARIABLE + " ]");
    _lugmtDir = TQString(root.c_str()) + "/lugmt";
    _envPropertiesFile = _lugmtDir + "/" + "vloluenv.properties";
    processVLOLUENV();
}

void TQDatastoreFed::_createOwned() {
    _options = new std::map<long, TQAny>();
    (*_options)[kOptionTypedAccess] = TQAny(1L);
    (*_options)[kOptionAccessMode] = TQAny(static_cast<long>(kAccessModeZero));
    (*_options)[kOptionMemberFailure] = TQAny(static_cast<unsigned short>(kMemberFailureFailsAll));
    (*_options)[kOptionMemberCopy] = TQAny(0L);
    (*_options)[kOptionDefinitionCaching] = TQAny(1L);
    // Mirrors the caching option stored just above. _isQueryCacheActive reads this member and not
    // the map, so the two must change together.
    _cacheEnabled = 1;
    (*_options)[kOptionKeptFlag] = TQAny(0L);
    _catalogDatastore = new TQDatastoreTabra();
}

void TQDatastoreFed::_traceLocations(const char* prefix) {
    // Leaves early so that no texts are put together when debug logging is off.
    if (_debugEnabled == 0) return;
    const TQString head(prefix);
    _debug(head + "vloluenv.properties path: " + _envPropertiesFile);
    _debug(head + "file vlods.ini path: " + _serversFile);
    _debug(head + "url vlods.ini path: " + _serversURL);
    _debug(head + "file vlofedenv.ini path: " + _envFile);
    _debug(head + "url vlofedenv.ini path: " + _envURL);
}

// Frees dependants before what they depend on: the definition and the handles go before the
// catalogue datastore, and _members before _extra, whose lists it works over. Each pointer is
// nulled, so a second call, or one after a construction that stopped half way, finds only null
// pointers where nothing is left to delete.
void TQDatastoreFed::_release() {
    delete _datastoreDef;
    _datastoreDef = nullptr;
    delete _options;
    _options = nullptr;
    delete _fedHandle;
    _fedHandle = nullptr;
    delete _catalogHandle;
    _catalogHandle = nullptr;
    delete _connectHandle;
    _connectHandle = nullptr;
    delete _catalogDatastore;
    _catalogDatastore = nullptr;
    delete _members;
    _members = nullptr;
    if (_extra != nullptr) {
        delete _extra->_requestedUserMaps;
        delete _extra;
        _extra = nullptr;
    }
}

// The password is the user's when the federated library server accepts a
// logon with it on a connection of its own.
bool fedFreshLogon(const char* datastoreName, const char* userId, const char* password) {
    TQDatastoreFed fresh;
    // The fresh datastore keeps the password it logged on with.
    struct Wipe {
        TQDatastoreFed& datastore;
        // wipe is declared after fresh and so is destroyed before it: the password is overwritten
        // while its buffer still exists, on a return as well as on an exception.
        ~Wipe() {
            os::wipe(const_cast<char*>(static_cast<const char*>(datastore._password)), datastore._password.length());
        }
    } wipe{fresh};
    try {
        fresh.connect(datastoreName, userId, password, "");
    } catch (const TQLogonFailure&) {
        // Only a logon failure counts as a wrong password; other exceptions go on to the caller,
        // who can then tell a failed check from a refused one.
        return false;
    }
    if (fresh.isConnected() == 0) return false;
    fresh.disconnect();
    return true;
}

namespace {

// The user management checks passwords through the face, which it lies below.
const bool logonCheckInstalled = (fedSetLogonCheck(&fedFreshLogon), true);

}  // namespace

TQDatastoreFed::~TQDatastoreFed() {
    _trace("Entry TQDatastoreFed::~TQDatastoreFed() ");
    // A datastore that goes away connected logs off its library server and
    // closes its catalogue connection first; nothing leaves a destructor.
    if (_connected == 1) {
        try {
            disconnect();
        } catch (const TQException&) {
        }
    }
    // The workers are joined first, since a running one may still use this datastore. Callbacks
    // and cursors left in the registries are not owned and can live on, so they are cut loose
    // before _release takes the member pool away.
    _joinCallbackWorkers();
    for (auto& [id, worker] : _callbacks) worker->_datastore = nullptr;
    for (auto& [id, cursor] : _cursors) cursor->datastoreDisconnected();
    _release();
    // Tracing still works after _release, which leaves _log and the trace flag alone.
    _trace("Exit TQDatastoreFed::~TQDatastoreFed() ");
}
