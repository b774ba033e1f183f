// The datastore's construction and configuration: the locations of the
// server list and the environment file (from the configuration string or
// the installation root), the options with their defaults and the handles.
#include "PSessionKYT.h"
#include "PTimingRecordKYT.h"
#include "TQDatastoreKYT.h"

#include "PDatastoreOption.h"
#include "os/OsWipe.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "PCallbackThreadKYT.h"
#include "PClsEnvKYT.h"
#include "PConnectHandleKYT.h"
#include "PDSFactory.h"
#include "PKeyCollection.h"
#include "PLogManagerKYT.h"
#include "PMutex.h"
#include "PMutexWrapper.h"
#include "PParseSeparatedString.h"
#include "PParseTokenString.h"
#include "PSpParmKYT.h"
#include "PThrow.h"
#include "PTimeoutConnKYT.h"
#include "PTraceScopeKYT.h"
#include "PVector.h"
#include "TQHandle.h"
#include "TQLogAccessor.h"
#include "TQLogMessageInserts.h"
#include "TQNVPair.h"
#include "os/OsProcess.h"
#include "tqExtension.h"
#include "tqSchemaMapping.h"

namespace {

const char* const kConstructor = "TQDatastoreKYT::TQDatastoreKYT";

// A location value is written in parentheses; an empty one is allowed and
// leaves the location open.
void readLocation(PParseSeparatedString& tokens, const char* key, TQString& member) {
    const unsigned long n = tokens.tokenStringNumber(key);
    if (n == 0) return;
    TQString value = tokens.tokenString(n).value();
    const unsigned long length = value.length();
    if (length == 0) return;
    const char* text = value;
    if (text[0] != '(' || text[length - 1] != ')')
        throwUsageError(303, kConstructor, TQString(" [") + value + "]");
    member = TQString(std::string(text + 1, length - 2).c_str());
}

// "\\" stands for one backslash; any other escaped character is kept with
// its backslash; a backslash at the very end is dropped.
TQString unescapeBackslashes(const char* text) {
    std::string out;
    for (const char* p = text; *p != '\0'; ++p) {
        if (*p != '\\') {
            out += *p;
            continue;
        }
        if (p[1] == '\0') break;
        out += '\\';
        if (p[1] != '\\') out += p[1];
        ++p;
    }
    return TQString(out.c_str());
}

TQString stripped(const char* line) {
    const char* begin = line;
    while (*begin == ' ' || *begin == '\t' || *begin == '\r' || *begin == '\n' || *begin == '\f' || *begin == '\v')
        ++begin;
    const char* end = begin + std::strlen(begin);
    while (end > begin && (end[-1] == ' ' || end[-1] == '\t' || end[-1] == '\r' || end[-1] == '\n' ||
                           end[-1] == '\f' || end[-1] == '\v'))
        --end;
    return TQString(std::string(begin, end).c_str());
}

struct FileCloser {
    std::FILE* file;
    ~FileCloser() {
        if (file != nullptr) std::fclose(file);
    }
};

void deleteAny(void* element) { delete static_cast<TQAny*>(element); }

}  // namespace

TQDatastoreKYT::TQDatastoreKYT() : tqDatastore("KYT", "") {
    _commonStart();
    try {
        _readRoot();
        _defaultLocations();
        _traceLocations();
    } catch (...) {
        _releaseMembers();
        throw;
    }
}

TQDatastoreKYT::TQDatastoreKYT(const char* configString) : tqDatastore("KYT", "") {
    _commonStart();
    try {
        if (configString == nullptr || configString[0] == '\0') {
            _readRoot();
            _defaultLocations();
            _traceLocations();
        } else {
            _configure(configString);
        }
    } catch (...) {
        _releaseMembers();
        throw;
    }
}

void TQDatastoreKYT::_commonStart() {
    _connectHandle = nullptr;
    _options = nullptr;
    _cachingOption = nullptr;
    _cursors = _extensions = nullptr;
    _session = new PSessionKYT(this, _log, _connectHandle);
    _session->_base = this;
    _session->_connected = &_connected;
    _txMgrHandle = nullptr;
    _cursorMutex = nullptr;
    _log.reset(PLogManagerKYT::makeLogManager("TQDatastoreKYT", this));
    _session->_timing = new PTimingRecordKYT;
    _initMembers();
}

void TQDatastoreKYT::_initMembers() {
    _serverAuthGiven = 0;
    _serversURL = _serversFile = _envURL = _envFile = "";
    _dsName = "";
    _dsType = "KYT";
    _userName = "";
    _serverAuth = 1;
    _language = "";

    _dsHandle = nullptr;
    _txMgrHandle = nullptr;
    _connectHandle = nullptr;
    _connected = _session->_dbconnected = 0;
    _traceServerLevel = 0;
    _datastoreDef = nullptr;
    _schemaMappings = nullptr;
    _rscCount = _session->_callbackCount = 0;
    _className = "";
    _moveWorker = nullptr;
    _factory = nullptr;

    _options = new PKeyLongCollection(0, 1);
    _cursors = new PKeyStringCollection(0, 1);
    _session->_callbackThreads = new PKeyStringCollection(0, 1);
    _extensions = new PKeyStringCollection(0, 1);

    _cursorMutex = new PMutex;
    _session->_callbackMutex = new PMutex;
    _session->_callMutex = new PMutex;
    _session->_connMutex = new PMutex;

    _addDefaultOptions();

    _makeFacade();

    _session->_watchdog = nullptr;
    _session->_watchdogRunning = 0;
    _applName = _lugmtDir = _session->_schemaName = _session->_sqlUser = _session->_sqlPassword = "";
    _lastErrorCode = 0;
    _lastErrorState = _connectUserID = _serverName = _dbUser = "";
    _directLogon = 0;
    _idleTimeout = 0;

    void* threshold = TQLogAccessor::getOptionValue(reinterpret_cast<void*>(1));
    if (threshold != nullptr) _session->_timing->threshold = static_cast<long>(reinterpret_cast<intptr_t>(threshold));
}

void TQDatastoreKYT::_readRoot() {
    std::string root;
    if (!os::findEnvironment("ORVANELUROOT", root))
        throwUsageError(303, kConstructor, "[ ORVANELUROOT ]");
    _propertiesFile = TQString(root.c_str()) + "/lugmt";
    _lugmtDir = _propertiesFile;
    _propertiesFile += TQString("/") + "vloluenv.properties";
    processVLOLUENV();
}

void TQDatastoreKYT::_defaultLocations() {
    if (_commonURL.length() != 0) {
        _serversURL = _commonURL + "/" + "vlokytsrvs.ini";
        _envURL = _commonURL + "/" + "vlokytenv.ini";
    }
    if (_serversFile.length() == 0) _serversFile = _cfgDir + "/" + "vlokytsrvs.ini";
    if (_envFile.length() == 0) _envFile = _cfgDir + "/" + "vlokytenv.ini";
}

void TQDatastoreKYT::_configure(const char* configString) {
    PParseSeparatedString tokens(configString, ';', 1);
    int rootRead = 0;
    readLocation(tokens, "KYTSERVERSURL", _serversURL);
    if (_serversURL.length() == 0) readLocation(tokens, "KYTSERVERSFILE", _serversFile);
    if (_serversFile.length() == 0 && _serversURL.length() == 0) {
        _readRoot();
        rootRead = 1;
    }
    if (_serversURL.length() == 0 && _commonURL.length() != 0) _serversURL = _commonURL + "/" + "vlokytsrvs.ini";
    if (_serversFile.length() == 0) _serversFile = _cfgDir + "/" + "vlokytsrvs.ini";

    readLocation(tokens, "KYTENVURL", _envURL);
    if (_envURL.length() == 0) readLocation(tokens, "KYTENVFILE", _envFile);
    if (_envFile.length() == 0 && _envURL.length() == 0 && rootRead == 0) {
        _readRoot();
        rootRead = 1;
    }
    if (_envURL.length() == 0 && _commonURL.length() != 0) _envURL = _commonURL + "/" + "vlokytenv.ini";
    if (_envFile.length() == 0) _envFile = _cfgDir + "/" + "vlokytenv.ini";

    unsigned long n = tokens.tokenStringNumber("DSNAME");
    if (n != 0) {
        _dsName = tokens.tokenString(n).value();
        setDatastoreName(_dsName);
    }
    n = tokens.tokenStringNumber("DBAUTH");
    if (n != 0) {
        const TQString value = tokens.tokenString(n).value();
        if (value == "CLIENT") {
            _serverAuth = 0;
            _serverAuthGiven = 1;
        } else if (value == "SERVER") {
            _serverAuth = 1;
            _serverAuthGiven = 1;
        }
    }
    n = tokens.tokenStringNumber("LANCACHE");
    if (n != 0) {
        const TQString value = tokens.tokenString(n).value();
        if (value == "YES") {
            TQAny on(1L);
            setOption(kOptionLanCache, on);
        } else if (value != "NO") {
            throwUsageError(303, kConstructor, "");
        }
    }
    _traceLocations();
}

void TQDatastoreKYT::_traceLocations() {
    if (!_log->isEnabled_debug()) return;
    _log->debug(TQString("  TQDatastoreKYT: init parameters -> SERVERS_URL = ") + _serversURL + ", KYTENV_URL = " +
                _envURL + ", Configuration URL - server listing = " + _serversURL +
                ", Configuration URL -  ctxt info = " + _envURL + ", Configuration File - server listing = " +
                _serversFile + ", Configuration File -  ctxt info = " + _envFile);
}

void TQDatastoreKYT::processVLOLUENV() {
    const char* const scopeName = "TQDatastoreKYT::processVLOLUENV()";
    PTraceScopeKYT scope(_log, scopeName);
    try {
        _cfgDir = ".";
        _commonURL = "";
        FileCloser file{std::fopen(_propertiesFile, "r")};
        if (file.file == nullptr) {
            if (_log->isEnabled_debug())
                _log->debug(TQString("The file specified ") + _propertiesFile + " does not exists");
            return;
        }
        if (_log->isEnabled_debug())
            _log->debug(TQString("Obtaining the config params LUCFGDIR and LUCOMMON_URL via file :") + _propertiesFile);
        char line[125];
        while (std::fgets(line, sizeof line, file.file) != nullptr) {
            const TQString text = stripped(line);
            if (text.length() == 0) continue;
            PParseSeparatedString tokens(text, ';', 1);
            unsigned long n = tokens.tokenStringNumber("LUCOMMON_URL");
            if (n != 0) _commonURL = tokens.tokenString(n).value();
            n = tokens.tokenStringNumber("LUCFGDIR");
            if (n != 0) _cfgDir = unescapeBackslashes(tokens.tokenString(n).value());
        }
    } catch (...) {
        PTraceScopeKYT::tracePropagated(_log, scopeName);
        throw;
    }
}

void TQDatastoreKYT::_deleteSMap() {
    PTraceScopeKYT scope(_log, "TQDatastoreKYT::_deleteSMap()");
    if (_schemaMappings == nullptr) return;
    for (unsigned long i = _schemaMappings->size(); i > 0; --i) {
        TQNVPair* pair = static_cast<TQNVPair*>((*_schemaMappings)[i - 1]);
        delete static_cast<tqSchemaMapping*>(pair->getValue().value());
        delete pair;
    }
    delete _schemaMappings;
    _schemaMappings = nullptr;
}

// What both the destructor and a failed constructor give back.
// The options a new or reset session starts with, into an empty list; the
// definition-caching value is kept at hand from then on.
void TQDatastoreKYT::_addDefaultOptions() {
    const long defaults[][2] = {{60, 62}, {58, 1},   {65, 67}, {68, 512}, {69, 0},
                                {1002, 5}, {59, 0}, {71, 1},  {1008, 1}, {1009, 0}};
    for (const auto& d : defaults) _options->add(new TQAny(d[1]), d[0]);
    _cachingOption = static_cast<TQAny*>(_options->elementWithKey(CACHING_OPTION));
}

void TQDatastoreKYT::_releaseMembers() {
    os::wipe(_session->_sqlPassword);
    if (_session->_watchdogRunning != 0) {
        delete _session->_watchdog;
        _session->_watchdog = nullptr;
        _session->_watchdogRunning = 0;
    }
    _deleteSMap();
    if (_session->_callbackMutex != nullptr) _session->_reapEndedCallbacks();
    _releaseFacade();
    if (_options != nullptr) {
        PKeyLongCollection::Cursor cursor(*_options);
        for (cursor.setToFirst(); cursor.isValid(); cursor.setToNext()) deleteAny(cursor.element());
    }
    if (_extensions != nullptr) {
        // Registered extensions belong to the datastore.
        PKeyStringCollection::Cursor cursor(*_extensions);
        for (cursor.setToFirst(); cursor.isValid(); cursor.setToNext())
            delete static_cast<tqExtension*>(cursor.element());
    }
    delete _extensions;
    delete _cursors;
    delete _session->_callbackThreads;
    delete _options;
    _extensions = _cursors = _session->_callbackThreads = nullptr;
    _options = nullptr;
    _cachingOption = nullptr;
    delete _cursorMutex;
    delete _session->_callbackMutex;
    delete _session->_callMutex;
    delete _session->_connMutex;
    _cursorMutex = _session->_callbackMutex = _session->_callMutex = _session->_connMutex = nullptr;
    delete _factory;
    _factory = nullptr;
    delete _session->_timing;
    _session->_timing = nullptr;
    _log.reset();
    delete _connectHandle;
    _connectHandle = nullptr;
    delete _dsHandle;
    _dsHandle = nullptr;
    delete _txMgrHandle;
    _txMgrHandle = nullptr;
    delete _session;
    _session = nullptr;
}

TQDatastoreKYT::~TQDatastoreKYT() {
    {
        PTraceScopeKYT scope(_log, "TQDatastoreKYT::~TQDatastoreKYT()");
        if (_connected == 1) {
            try {
                disconnect();
            } catch (...) {
                // A failed disconnect does not stop the destruction.
            }
        }
    }
    _releaseMembers();
}

void TQDatastoreKYT::getOption(long option, TQAny& value) {
    TQAny* stored = option == CACHING_OPTION && _cachingOption != nullptr
                        ? _cachingOption
                        : static_cast<TQAny*>(_options->elementWithKey(option));
    if (stored == nullptr) throwUsageError(311, "TQDatastoreKYT::getOption", "");
    value = *stored;
}

void TQDatastoreKYT::setOption(long option, TQAny& value) {
    const char* const function = "TQDatastoreKYT::setOption";
    TQAny* stored = static_cast<TQAny*>(_options->elementWithKey(option));
    auto requireType = [&](TQAny::TypeCode code) {
        if (value.typeCode() != code) throwUsageError(313, function, "");
    };
    auto requireOneOf = [&](std::initializer_list<long> allowed) {
        requireType(TQAny::tc_long);
        const long v = static_cast<long>(value);
        for (long a : allowed)
            if (a == v) return;
        throwUsageError(314, function, "");
    };
    switch (option) {
    case 58: case 59: case 69: case 71: case 1008: case 1009: requireOneOf({0, 1}); break;
    case 60: requireOneOf({61, 62}); break;
    case 65: requireOneOf({66, 67}); break;
    case 68: requireOneOf({1, 2, 512}); break;
    case 1002: requireOneOf({1, 2, 3, 4, 5}); break;
    case 100: case 101: case 150: requireType(TQAny::tc_long); break;
    case 102: requireType(TQAny::tc_boolean); break;
    default: throwUsageError(312, function, "");
    }
    if (stored != nullptr) *stored = value;
    else _options->add(new TQAny(value), option);
}

// Asked on every transaction start and end: the names are compared in
// place, and a text is made only for the error.
TQHandle* TQDatastoreKYT::handle(const char* handleType) {
    if (handleType != nullptr && std::strcmp(handleType, "DSKYT") == 0) return _dsHandle;
    if (handleType != nullptr && std::strcmp(handleType, "PTXTMGR") == 0) return _txMgrHandle;
    const TQString type(handleType != nullptr ? handleType : "");
    vloRaise<TQUsageError>(PClsEnvKYT::gantryMsg(5021) + "  Handle Specified = '" + type + "'", 5021,
                           PThrowSite{"TQDatastoreKYT::handle"});
}

// The call itself is the session's (session/PSessionKYT_callSP.cpp).
long TQDatastoreKYT::callSP(PSpParmKYT* parms) { return _session->callSP(parms); }
