#include "TQDatastoreTabra.h"

#include <cstdint>
#include <cstring>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "PCallbackThreadTabra.h"
#include "PCliTabra.h"
#include "PClsEnv.h"
#include "PParseSeparatedString.h"
#include "PThrow.h"
#include "PVector.h"
#include "TQCC2Mime.h"
#include "TQCQExpr.h"
#include "TQDDO.h"
#include "TQDatastoreDefTabra.h"
#include "TQHandle.h"
#include "TQNVPair.h"
#include "TQQExpr.h"
#include "TQQSubExpr.h"
#include "TQQTerm.h"
#include "TQResultSetCursorEmptyTabra.h"
#include "TQResultSetCursorTabra.h"
#include "TQResults.h"
#include "TQSQLQuery.h"
#include "TQSequentialCollection.h"
#include "TQServerDefTabra.h"
#include "tqAttrMapping.h"
#include "tqCallback.h"
#include "tqEntityDef.h"
#include "tqExtension.h"
#include "tqIterator.h"
#include "tqQuery.h"
#include "tqSchemaMapping.h"
#include "os/OsWipe.h"

using PCliTabra::cli;

namespace {

constexpr const char* TYPE_NAME = "TABRA";
constexpr long ID_WRAP = 90000000;
// The connect text goes to the client from a buffer of this many
// characters; a longer text is refused rather than cut.
constexpr size_t CONNECT_TEXT_MAX = 256;

struct PDefaultOption {
    long id;
    long value;
};
constexpr PDefaultOption DEFAULT_OPTIONS[] = {{58, 1},  {65, 67},   {60, 62}, {1001, 2}, {1002, 5},
                                              {68, 512}, {69, 0}, {59, 0},   {1004, 1}};

void* raw(TQHandle* handle) { return handle ? handle->handle() : nullptr; }

// A connect-string value as the client reads it back unchanged: a value
// holding ";", "{" or "}" goes between braces with every "}" doubled, so
// that no value can add a keyword of its own.
std::string connectValue(const char* value) {
    std::string text = value ? value : "";
    if (text.find_first_of(";{}") == std::string::npos) return text;
    std::string quoted = "{";
    for (char c : text) {
        quoted += c;
        if (c == '}') quoted += '}';
    }
    quoted += '}';
    return quoted;
}

// A text in one pair of double quotes without a further double quote
// inside comes back without them; any other text unchanged.
TQString unDoubleQuote(const TQString& text) {
    unsigned long n = text.length();
    const char* p = text;
    if (n < 2 || p[0] != '"' || p[n - 1] != '"') return text;
    for (unsigned long i = 1; i + 1 < n; ++i)
        if (p[i] == '"') return text;
    return TQString(p + 1, n - 2);
}

bool oneOf(const TQString& state, std::initializer_list<const char*> states) {
    for (const char* s : states)
        if (state == s) return true;
    return false;
}

}  // namespace

// ---------------------------------------------------------------- lifecycle

TQDatastoreTabra::TQDatastoreTabra() : tqDatastore(TYPE_NAME, "") {
    _construct();
    _createDefaultMime();
}

TQDatastoreTabra::TQDatastoreTabra(const char* configuration) : tqDatastore(TYPE_NAME, "") {
    _construct();
    try {
        _configure(configuration);
    } catch (...) {
        _destroyMembers();
        throw;
    }
}

void TQDatastoreTabra::_construct() {
    _connectionHandle = nullptr;
    _environmentHandle = nullptr;
    _connected = 0;
    _sqlCode = 0;
    _definition = nullptr;
    _cursorCount = 0;
    _callbackCount = 0;
    _mappings = nullptr;
    _ownMime = nullptr;
    _workersEnding = 0;
    _options = new PKeyLongCollection(0, 1);
    for (const PDefaultOption& option : DEFAULT_OPTIONS) _options->add(new TQAny(option.value), option.id);
    _cursors = new PKeyStringCollection(0, 1);
    _callbackThreads = new PKeyStringCollection(0, 1);
    _extensions = new PKeyStringCollection(0, 1);
}

void TQDatastoreTabra::_createDefaultMime() {
    try {
        _ownMime = new TQCC2Mime();
        _options->add(new TQAny(static_cast<void*>(_ownMime)), OPT_CC2MIME);
    } catch (const TQException&) {
    }
}

void TQDatastoreTabra::_configure(const char* configuration) {
    const char* function = "TQDatastoreTabra::TQDatastoreTabra";
    PParseSeparatedString tokens(configuration ? configuration : "", ';', 1);
    unsigned long i = tokens.tokenStringNumber("DSNAME");
    if (i) setDatastoreName(tokens.tokenString(i).value());
    i = tokens.tokenStringNumber("AUTOCOMMIT");
    if (i) {
        TQString value = tokens.tokenString(i).value();
        if (value == "ON") {
            TQAny on(1L);
            setOption(OPT_AUTOCOMMIT, on);
        } else if (value != "OFF") {
            throwUsageError(303, function, __FILE__, __LINE__, TQString(" [") + value + "]");
        }
    }
    i = tokens.tokenStringNumber("CC2MIMEFILE");
    if (!i) {
        _createDefaultMime();
        return;
    }
    TQString value = tokens.tokenString(i).value();
    if (value.length() == 0) return;
    const char* text = value;
    if (text[0] != '(' || text[value.length() - 1] != ')' || value.length() < 2)
        throwUsageError(303, function, __FILE__, __LINE__, TQString(" [") + value + "]");
    TQString file = value.subString(2, value.length() - 2);
    if (file.length() == 0) return;
    try {
        _ownMime = new TQCC2Mime(file);
        _options->add(new TQAny(static_cast<void*>(_ownMime)), OPT_CC2MIME);
    } catch (const TQException&) {
    }
}

TQDatastoreTabra::~TQDatastoreTabra() {
    if (_connected) {
        try {
            disconnect();
        } catch (...) {
        }
    }
    _destroyMembers();
}

void TQDatastoreTabra::_destroyMembers() {
    delete _ownMime;
    _ownMime = nullptr;
    if (_options) {
        PKeyLongCollection::Cursor cursor(*_options);
        for (cursor.setToFirst(); cursor.isValid(); cursor.setToNext())
            delete static_cast<TQAny*>(cursor.element());
    }
    delete _options;
    _options = nullptr;
    delete _cursors;
    _cursors = nullptr;
    delete _callbackThreads;
    _callbackThreads = nullptr;
    if (_extensions) {
        PKeyStringCollection::Cursor cursor(*_extensions);
        for (cursor.setToFirst(); cursor.isValid(); cursor.setToNext())
            delete static_cast<tqExtension*>(cursor.element());
    }
    delete _extensions;
    _extensions = nullptr;
    delete _definition;
    _definition = nullptr;
    _removeAllMappings();
}

int TQDatastoreTabra::_exceptionPending() const { return std::uncaught_exceptions() > 0 ? 1 : 0; }

// ------------------------------------------------------------------ connect

void TQDatastoreTabra::connect(const char* datastoreName, const char* userName, const char* password,
                               const char* connectString) {
    const char* function = "TQDatastoreTabra::connect";
    if (datastoreType() != TYPE_NAME || _connected)
        vloRaiseCore<TQDatastoreError>(309, function, __FILE__, __LINE__, "");

    TQString native;
    TQString schema;
    int schemaGiven = 0;
    if (connectString && *connectString) {
        PParseSeparatedString tokens(connectString, ';', 1);
        unsigned long i = tokens.tokenStringNumber("NATIVECONNECTSTRING");
        if (i) {
            TQString value = tokens.tokenString(i).value();
            if (value.length() > 0) {
                const char* text = value;
                if (text[0] != '(' || value.length() < 2 || text[value.length() - 1] != ')')
                    throwUsageError(303, function, __FILE__, __LINE__, TQString(" [") + value + "]");
                native = value.subString(2, value.length() - 2);
            }
        }
        i = tokens.tokenStringNumber("SCHEMA");
        if (i) {
            schema = tokens.tokenString(i).value();
            schemaGiven = 1;
        }
    }

    // The password serves only this text, which is wiped once the client
    // has read it.
    std::string text = "DSN=" + connectValue(datastoreName) + ";UID=" + connectValue(userName) +
                       ";PWD=" + connectValue(password);
    if (native.length() > 0) text += std::string(";") + static_cast<const char*>(native);
    if (text.size() > CONNECT_TEXT_MAX) {
        os::wipe(text);
        throwUsageError(303, function, __FILE__, __LINE__, " [connect string longer than 256 characters]");
    }

    const PTabraClient& c = cli();
    SQLHANDLE env = nullptr;
    if (c.SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env) != SQL_SUCCESS) {
        os::wipe(text);
        TQString error = _getSQLErrorText(env, nullptr, nullptr, "[SQLAllocHandle]", "");
        PCliTabra::raise<TQDatastoreAccessError>(error, _sqlCode, _sqlState, __FILE__, function, __LINE__);
    }
    _environmentHandle = new TQHandle(env, TYPE_NAME);
    SQLHANDLE dbc = nullptr;
    if (c.SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc) != SQL_SUCCESS) {
        os::wipe(text);
        TQString error = _getSQLErrorText(env, nullptr, nullptr, "[SQLAllocHandle]", "");
        c.SQLFreeHandle(SQL_HANDLE_ENV, env);
        delete _environmentHandle;
        _environmentHandle = nullptr;
        PCliTabra::raise<TQDatastoreAccessError>(error, _sqlCode, _sqlState, __FILE__, function, __LINE__);
    }
    _connectionHandle = new TQHandle(dbc, TYPE_NAME);

    auto release = [&]() {
        c.SQLFreeHandle(SQL_HANDLE_DBC, dbc);
        c.SQLFreeHandle(SQL_HANDLE_ENV, env);
        delete _connectionHandle;
        delete _environmentHandle;
        _connectionHandle = nullptr;
        _environmentHandle = nullptr;
    };

    uintptr_t accessMode = _optionLong(OPT_ACCESS_MODE) == 62 ? SQL_MODE_READ_WRITE : SQL_MODE_READ_ONLY;
    uintptr_t autoCommit = _optionLong(OPT_AUTOCOMMIT) == 2 ? SQL_AUTOCOMMIT_OFF : SQL_AUTOCOMMIT_ON;
    if (c.SQLSetConnectAttr(dbc, SQL_ATTR_ACCESS_MODE, reinterpret_cast<SQLPOINTER>(accessMode), SQL_IS_UINTEGER) !=
            SQL_SUCCESS ||
        c.SQLSetConnectAttr(dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(autoCommit), SQL_IS_UINTEGER) !=
            SQL_SUCCESS) {
        os::wipe(text);
        TQString error = _getSQLErrorText(env, dbc, nullptr, "[SQLSetConnectAttr]", "");
        release();
        PCliTabra::raise<TQDatastoreAccessError>(error, _sqlCode, _sqlState, __FILE__, function, __LINE__);
    }

    SQLCHAR output[CONNECT_TEXT_MAX + 1] = {0};
    SQLSMALLINT outputLength = 0;
    SQLRETURN rc = c.SQLDriverConnect(dbc, nullptr, reinterpret_cast<SQLCHAR*>(text.data()), SQL_NTS, output,
                                      static_cast<SQLSMALLINT>(CONNECT_TEXT_MAX), &outputLength,
                                      SQL_DRIVER_NOPROMPT);
    os::wipe(text);
    os::wipe(output, sizeof output);
    if (rc != SQL_SUCCESS) {
        TQString error = _getSQLErrorText(env, dbc, nullptr, "[SQLDriverConnect]", "");
        release();
        if (oneOf(_sqlState, {"08004", "28000", "08001", "42602"})) {
            error += TQString("[SERVER=") + datastoreName + ":USERID=" + userName + "]";
            PCliTabra::raise<TQLogonFailure>(error, _sqlCode, _sqlState, __FILE__, function, __LINE__);
        }
        PCliTabra::raise<TQDatastoreAccessError>(error, _sqlCode, _sqlState, __FILE__, function, __LINE__);
    }

    setDatastoreName(datastoreName);
    setUserName(userName);
    _connected = 1;
    if (!_definition) _definition = new TQDatastoreDefTabra(this);

    if (!schemaGiven) schema = _definition->getSchemaName();
    else _definition->setSchemaName(schema);
    if (schema.length() == 0) {
        schema = userName;
        schema.upperCase();
        _definition->setSchemaName(schema);
    }

    static const long ISOLATION[] = {0, SQL_TXN_READ_UNCOMMITTED, SQL_TXN_READ_COMMITTED, SQL_TXN_REPEATABLE_READ,
                                     SQL_TXN_SERIALIZABLE};
    long isolation = _optionLong(OPT_ISOLATION);
    if (isolation >= 1 && isolation <= 4) {
        uintptr_t level = static_cast<uintptr_t>(ISOLATION[isolation]);
        if (c.SQLSetConnectAttr(dbc, SQL_ATTR_TXN_ISOLATION, reinterpret_cast<SQLPOINTER>(level), SQL_IS_UINTEGER) !=
            SQL_SUCCESS) {
            TQString error = _getSQLErrorText(env, dbc, nullptr, "[SQLSetConnectAttr]", "");
            c.SQLEndTran(SQL_HANDLE_DBC, dbc, SQL_ROLLBACK);
            c.SQLDisconnect(dbc);
            release();
            _connected = 0;
            PCliTabra::raise<TQDatastoreAccessError>(error, _sqlCode, _sqlState, __FILE__, function, __LINE__);
        }
    }
}

TQString TQDatastoreTabra::_getSQLErrorText(void* environment, void* connection, void* statement,
                                            const char* where, const char* extra) {
    return PCliDiagnostic::errorText(environment, connection, statement, where, extra, _sqlCode, _sqlState);
}

int TQDatastoreTabra::isConnected() { return _connected; }

TQHandle* TQDatastoreTabra::connection() { return _connectionHandle; }

TQHandle* TQDatastoreTabra::environment() { return _environmentHandle; }

TQHandle* TQDatastoreTabra::handle(const char*) { return nullptr; }

// --------------------------------------------------------------- disconnect

void TQDatastoreTabra::_resetConnectionState() {
    _connected = 0;
    delete _connectionHandle;
    delete _environmentHandle;
    _connectionHandle = nullptr;
    _environmentHandle = nullptr;
    setDatastoreName("");
    setUserName("");
}

void TQDatastoreTabra::disconnect() {
    const char* function = "TQDatastoreTabra::disconnect";
    if (!_connected) {
        if (!_exceptionPending()) vloRaiseCore<TQDatastoreError>(310, function, __FILE__, __LINE__, "");
        _removeAllMappings();
        return;
    }

    // Workers end on their own: each removes itself from the table and
    // frees itself (with its cursor) when its run ends. Wait for all of
    // them, so that none reads a cursor or the connection we release below.
    {
        std::unique_lock<std::mutex> lock(_registryMutex);
        _workersEnded.wait(lock, [this] { return _callbackThreads->isEmpty() && _workersEnding == 0; });
        _callbackThreads->removeAll();
    }

    std::vector<tqResultSetCursor*> cursors;
    {
        std::lock_guard<std::mutex> lock(_registryMutex);
        PKeyStringCollection::Cursor cursor(*_cursors);
        for (cursor.setToFirst(); cursor.isValid(); cursor.setToNext())
            cursors.push_back(static_cast<tqResultSetCursor*>(cursor.element()));
        _cursors->removeAll();
    }
    for (tqResultSetCursor* cursor : cursors) {
        try {
            TQString type = cursor->objectType();
            if (type == "TQResultSetCursorTabra")
                static_cast<TQResultSetCursorTabra*>(cursor)->destroyByDS();
            else if (type == "TQResultSetCursorEmptyTabra")
                static_cast<TQResultSetCursorEmptyTabra*>(cursor)->destroyByDS();
        } catch (const TQException&) {
            // The statement could not be dropped; the cursor goes anyway.
        }
        delete cursor;
    }

    commit();

    const PTabraClient& c = cli();
    void* env = raw(_environmentHandle);
    void* dbc = raw(_connectionHandle);
    auto fail = [&](const char* where, void* envArg, void* dbcArg) {
        TQString error = _getSQLErrorText(envArg, dbcArg, nullptr, where, "");
        _resetConnectionState();
        if (!_exceptionPending())
            PCliTabra::raise<TQDatastoreAccessError>(error, _sqlCode, _sqlState, __FILE__, function, __LINE__);
    };
    if (c.SQLDisconnect(dbc) != SQL_SUCCESS) fail("[SQLDisconnect]", env, dbc);
    if (c.SQLFreeHandle(SQL_HANDLE_DBC, dbc) != SQL_SUCCESS) fail("[SQLFreeHandle]", env, dbc);
    SQLRETURN rc = c.SQLFreeHandle(SQL_HANDLE_ENV, env);
    if (rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO) fail("[SQLFreeHandle]", env, nullptr);
    _resetConnectionState();
    _removeAllMappings();
}

// ------------------------------------------------------------- registries

TQString TQDatastoreTabra::_nextId(long& counter) {
    ++counter;
    if (counter > ID_WRAP) counter = 1;
    return TQString(counter);
}

TQString TQDatastoreTabra::_registerCursor(tqResultSetCursor* cursor) {
    std::lock_guard<std::mutex> lock(_registryMutex);
    long previous = _cursorCount;
    TQString id = _nextId(_cursorCount);
    try {
        _cursors->add(cursor, id);
    } catch (...) {
        _cursorCount = previous;
        throw;
    }
    return id;
}

void TQDatastoreTabra::_unregisterCursor(tqResultSetCursor* cursor) {
    TQString id;
    TQString type = cursor->objectType();
    if (type == "TQResultSetCursorTabra")
        id = static_cast<TQResultSetCursorTabra*>(cursor)->cursorId();
    else if (type == "TQResultSetCursorEmptyTabra")
        id = static_cast<TQResultSetCursorEmptyTabra*>(cursor)->cursorId();
    else
        return;
    std::lock_guard<std::mutex> lock(_registryMutex);
    if (_cursors->elementWithKey(id) == cursor) _cursors->removeElementWithKey(id);
}

TQString TQDatastoreTabra::_registerCallbackThread(PCallbackThreadTabra* worker) {
    std::lock_guard<std::mutex> lock(_registryMutex);
    long previous = _callbackCount;
    TQString id = _nextId(_callbackCount);
    try {
        _callbackThreads->add(worker, id);
    } catch (...) {
        _callbackCount = previous;
        throw;
    }
    return id;
}

void TQDatastoreTabra::_unregisterCallbackThread(PCallbackThreadTabra* worker) {
    // The entry goes first, under the lock, and the worker counts as ending
    // until it (and its cursor) are freed: disconnect waits for both.
    {
        std::lock_guard<std::mutex> lock(_registryMutex);
        TQString id = worker->getId();
        if (_callbackThreads->elementWithKey(id) == worker) _callbackThreads->removeElementWithKey(id);
        ++_workersEnding;
    }
    try {
        delete worker;
    } catch (...) {
    }
    std::lock_guard<std::mutex> lock(_registryMutex);
    --_workersEnding;
    _workersEnded.notify_all();
}

void TQDatastoreTabra::_startWorker(tqResultSetCursor* cursor, tqCallback* callback) {
    PCallbackThreadTabra* worker;
    try {
        worker = new PCallbackThreadTabra(this, cursor, callback);
    } catch (...) {
        delete cursor;
        throw;
    }
    try {
        worker->start();
    } catch (...) {
        // A worker without a thread would never end: take it out again (it
        // frees its cursor) and report the failure to the caller.
        _unregisterCallbackThread(worker);
        throw;
    }
}

// ------------------------------------------------------------------ options

long TQDatastoreTabra::_optionLong(long option) {
    TQAny value;
    getOption(option, value);
    return static_cast<long>(value);
}

void TQDatastoreTabra::getOption(long option, TQAny& value) {
    TQAny* stored = static_cast<TQAny*>(_options->elementWithKey(option));
    if (!stored) throwUsageError(311, "TQDatastoreTabra::getOption", __FILE__, __LINE__, "");
    value = *stored;
}

void TQDatastoreTabra::setOption(long option, TQAny& value) {
    const char* function = "TQDatastoreTabra::setOption";
    static const struct {
        long id;
        long accepted[5];
        int count;
    } CHECKS[] = {{58, {0, 1}, 2},        {59, {0, 1}, 2},       {60, {61, 62}, 2},
                  {65, {66, 67}, 2},      {68, {1, 2, 512}, 3},  {69, {0, 1}, 2},
                  {1001, {1, 2}, 2},      {1002, {1, 2, 3, 4, 5}, 5}, {1004, {1, 2}, 2}};
    if (option != OPT_CC2MIME) {
        bool known = false;
        for (const auto& check : CHECKS) {
            if (check.id != option) continue;
            known = true;
            if (value.typeCode() != TQAny::tc_long) throwUsageError(313, function, __FILE__, __LINE__, "");
            long v = static_cast<long>(value);
            bool accepted = false;
            for (int i = 0; i < check.count; ++i) accepted = accepted || check.accepted[i] == v;
            if (!accepted) throwUsageError(314, function, __FILE__, __LINE__, "");
        }
        if (!known) throwUsageError(312, function, __FILE__, __LINE__, "");
    }
    TQAny* stored = static_cast<TQAny*>(_options->elementWithKey(option));
    if (stored) *stored = value;
    else _options->add(new TQAny(value), option);
}

// ------------------------------------------------------------ transactions

void TQDatastoreTabra::commit() {
    const char* function = "TQDatastoreTabra::commit";
    if (!_connected) vloRaiseCore<TQDatastoreError>(310, function, __FILE__, __LINE__, "");
    if (cli().SQLEndTran(SQL_HANDLE_DBC, raw(_connectionHandle), SQL_COMMIT) != SQL_SUCCESS) {
        TQString error = _getSQLErrorText(raw(_environmentHandle), raw(_connectionHandle), nullptr, "[SQLEndTran]", "");
        PCliTabra::raise<TQDatastoreAccessError>(error, _sqlCode, _sqlState, __FILE__, function, __LINE__);
    }
}

void TQDatastoreTabra::rollback() {
    const char* function = "TQDatastoreTabra::rollback";
    if (!_connected) vloRaiseCore<TQDatastoreError>(310, function, __FILE__, __LINE__, "");
    if (cli().SQLEndTran(SQL_HANDLE_DBC, raw(_connectionHandle), SQL_ROLLBACK) != SQL_SUCCESS) {
        TQString error = _getSQLErrorText(raw(_environmentHandle), raw(_connectionHandle), nullptr, "[SQLEndTran]", "");
        PCliTabra::raise<TQDatastoreAccessError>(error, _sqlCode, _sqlState, __FILE__, function, __LINE__);
    }
}

// -------------------------------------------------------------- extensions

tqExtension* TQDatastoreTabra::getExtension(const char* extensionName) {
    TQString name(extensionName);
    PKeyStringCollection::Cursor cursor(*_extensions);
    if (_extensions->locateElementWithKey(name, cursor)) return static_cast<tqExtension*>(cursor.element());
    if (name == "DATASTORE_EXTENSION") addExtension(name, nullptr);
    return nullptr;
}

void TQDatastoreTabra::addExtension(const char* extensionName, tqExtension* extensionObj) {
    TQString name(extensionName);
    PKeyStringCollection::Cursor cursor(*_extensions);
    if (_extensions->locateElementWithKey(name, cursor)) {
        tqExtension* old = static_cast<tqExtension*>(cursor.element());
        if (old && old != extensionObj) delete old;
        _extensions->replaceElementWithKey(extensionObj, name);
    } else {
        _extensions->add(extensionObj, name);
    }
}

void TQDatastoreTabra::removeExtension(const char* extensionName) {
    TQString name(extensionName);
    PKeyStringCollection::Cursor cursor(*_extensions);
    if (!_extensions->locateElementWithKey(name, cursor)) return;
    tqExtension* old = static_cast<tqExtension*>(cursor.element());
    _extensions->removeElementWithKey(name);
    delete old;
}

TQString* TQDatastoreTabra::listExtensionNames(long& arraySize) {
    arraySize = _extensions->numberOfElements();
    if (arraySize == 0) return nullptr;
    TQString* names = new TQString[arraySize];
    PKeyStringCollection::Cursor cursor(*_extensions);
    long i = 0;
    for (cursor.setToFirst(); cursor.isValid() && i < arraySize; cursor.setToNext())
        names[i++] = _extensions->keyAt(cursor);
    return names;
}

// ------------------------------------------------------------ data sources

tqCollection* TQDatastoreTabra::listDataSources() {
    const char* function = "TQDatastoreTabra::listDataSources";
    const PTabraClient& c = cli();
    std::unique_ptr<TQSequentialCollection> sources(new TQSequentialCollection());
    auto discard = [&]() {
        std::unique_ptr<tqIterator> it(sources->createIterator());
        while (it->more()) delete static_cast<TQServerDefTabra*>(static_cast<void*>(*it->next()));
    };
    SQLHANDLE env = nullptr;
    if (c.SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env) != SQL_SUCCESS) {
        TQString error = _getSQLErrorText(env, nullptr, nullptr, "[SQLAllocHandle]", "");
        PCliTabra::raise<TQDatastoreAccessError>(error, _sqlCode, _sqlState, __FILE__, function, __LINE__);
    }
    for (;;) {
        SQLCHAR name[33] = {0};
        SQLCHAR description[255] = {0};
        SQLSMALLINT nameLength = 0;
        SQLSMALLINT descriptionLength = 0;
        SQLRETURN rc = c.SQLDataSources(env, SQL_FETCH_NEXT, name, sizeof name, &nameLength, description,
                                        sizeof description, &descriptionLength);
        if (rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO) {
            TQServerDefTabra* server = new TQServerDefTabra(this);
            server->setName(reinterpret_cast<const char*>(name));
            sources->addElement(TQAny(static_cast<void*>(server)));
            continue;
        }
        if (rc == SQL_NO_DATA) {
            if (c.SQLFreeHandle(SQL_HANDLE_ENV, env) != SQL_SUCCESS) {
                TQString error = _getSQLErrorText(env, nullptr, nullptr, "[SQLFreeHandle]", "");
                discard();
                PCliTabra::raise<TQDatastoreAccessError>(error, _sqlCode, _sqlState, __FILE__, function, __LINE__);
            }
            return sources.release();
        }
        TQString error = _getSQLErrorText(env, nullptr, nullptr, "[SQLDataSources]", "");
        c.SQLFreeHandle(SQL_HANDLE_ENV, env);
        discard();
        PCliTabra::raise<TQDatastoreAccessError>(error, _sqlCode, _sqlState, __FILE__, function, __LINE__);
    }
}

TQString* TQDatastoreTabra::listDataSourceNames(long& arraySize) {
    arraySize = 0;
    std::unique_ptr<tqCollection> sources(listDataSources());
    if (!sources) return nullptr;
    TQString* names = nullptr;
    if (sources->cardinality() > 0) {
        arraySize = static_cast<long>(sources->cardinality());
        names = new TQString[arraySize];
        std::unique_ptr<tqIterator> it(sources->createIterator());
        for (long i = 0; it->more(); ++i) {
            TQServerDefTabra* server = static_cast<TQServerDefTabra*>(static_cast<void*>(*it->next()));
            names[i] = server->getName();
            delete server;
        }
    }
    return names;
}

// ----------------------------------------------------- catalogue, mappings

tqDatastoreDef* TQDatastoreTabra::datastoreDef() {
    if (_definition) return _definition;
    if (!_connected) vloRaiseCore<TQDatastoreError>(310, "TQDatastoreTabra::datastoreDef", __FILE__, __LINE__, "");
    _definition = new TQDatastoreDefTabra(this);
    return _definition;
}

tqCollection* TQDatastoreTabra::listEntities() {
    if (!_definition) datastoreDef();
    return _definition->listEntities();
}

TQString* TQDatastoreTabra::listEntityNames(long& arraySize) {
    if (!_definition) datastoreDef();
    return _definition->listEntityNames(arraySize);
}

tqCollection* TQDatastoreTabra::listEntityAttrs(const char* entityName) {
    if (!_definition) datastoreDef();
    return _definition->listEntityAttrs(entityName);
}

TQString* TQDatastoreTabra::listEntityAttrNames(const char* entityName, long& arraySize) {
    if (!_definition) datastoreDef();
    return _definition->listEntityAttrNames(entityName, arraySize);
}

TQString TQDatastoreTabra::registerMapping(TQNVPair* sourceMap) {
    const char* function = "TQDatastoreTabra::registerMapping";
    if (!sourceMap || sourceMap->getName() != "SCHEMA")
        throwUsageError(303, function, __FILE__, __LINE__, " != SCHEMA ");
    TQAny value = sourceMap->getValue();
    if (value.typeCode() != TQAny::tc_voidptr || !value.value())
        throwUsageError(303, function, __FILE__, __LINE__, " == NULL ");
    tqSchemaMapping* mapping = static_cast<tqSchemaMapping*>(value.value());
    TQString name = mapping->getName();
    TQNVPair* pair = new TQNVPair(name, value);
    if (!_mappings) {
        _mappings = new PVector(10, 10);
    } else {
        for (unsigned long i = _mappings->size(); i-- > 0;) {
            TQNVPair* old = static_cast<TQNVPair*>((*_mappings)[i]);
            if (old->getName() != name) continue;
            if (old->getValue().value() == mapping) {
                _mappings->remove(i);
                delete old;
            } else {
                unRegisterMapping(name);
            }
            break;
        }
    }
    _mappings->addLast(pair);
    return name;
}

void TQDatastoreTabra::unRegisterMapping(const char* mappingName) {
    if (!_mappings) return;
    TQString name(mappingName);
    for (unsigned long i = _mappings->size(); i-- > 0;) {
        TQNVPair* pair = static_cast<TQNVPair*>((*_mappings)[i]);
        if (pair->getName() != name) continue;
        _mappings->remove(i);
        delete static_cast<tqSchemaMapping*>(pair->getValue().value());
        delete pair;
        return;
    }
}

TQString* TQDatastoreTabra::listMappingNames(long& arraySize) {
    arraySize = _mappings ? static_cast<long>(_mappings->size()) : 0;
    if (arraySize == 0) return nullptr;
    TQString* names = new TQString[arraySize];
    for (long i = 0; i < arraySize; ++i)
        names[i] = static_cast<TQNVPair*>((*_mappings)[static_cast<unsigned long>(i)])->getName();
    return names;
}

tqSchemaMapping* TQDatastoreTabra::getMapping(const char* mappingName) {
    if (!_mappings) return nullptr;
    TQString name(mappingName);
    for (unsigned long i = _mappings->size(); i-- > 0;) {
        TQNVPair* pair = static_cast<TQNVPair*>((*_mappings)[i]);
        if (pair->getName() == name) return static_cast<tqSchemaMapping*>(pair->getValue().value());
    }
    return nullptr;
}

void TQDatastoreTabra::_removeAllMappings() {
    if (!_mappings) return;
    for (unsigned long i = _mappings->size(); i-- > 0;) {
        TQNVPair* pair = static_cast<TQNVPair*>((*_mappings)[i]);
        delete static_cast<tqSchemaMapping*>(pair->getValue().value());
        delete pair;
    }
    delete _mappings;
    _mappings = nullptr;
}

// ------------------------------------------------------------------ queries

void TQDatastoreTabra::_classify(const TQString& text, int executeFailed, int textForm, const char* function,
                                 unsigned long line) {
    if (oneOf(_sqlState, {"08001", "08003", "08004", "28000"}))
        PCliTabra::raise<TQLogonFailure>(text, _sqlCode, _sqlState, __FILE__, function, line);
    if (executeFailed && textForm && _sqlState == "23505")
        PCliTabra::raise<TQUsageError>(text, _sqlCode, _sqlState, __FILE__, function, line);
    vloRaise<TQUsageError>(text, 468, PThrowSite{__FILE__, function, line});
}

tqResultSetCursor* TQDatastoreTabra::_runStatement(const TQString& text, const TQNVPair* options,
                                                   TQCQExpr* expression, int ownsExpression, int textForm,
                                                   const char* function) {
    const PTabraClient& c = cli();
    void* env = raw(_environmentHandle);
    void* dbc = raw(_connectionHandle);
    SQLHANDLE stmt = nullptr;
    if (c.SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt) != SQL_SUCCESS) {
        TQString error = _getSQLErrorText(env, dbc, nullptr, "[SQLAllocHandle]", "");
        _classify(error, 0, textForm, function, __LINE__);
    }
    std::unique_ptr<TQHandle> statement(new TQHandle(stmt, TYPE_NAME));
    auto failWith = [&](const char* where, int executeFailed, unsigned long line) {
        TQString error = _getSQLErrorText(env, dbc, stmt, where, "");
        c.SQLFreeHandle(SQL_HANDLE_STMT, stmt);
        _classify(error, executeFailed, textForm, function, line);
    };
    SQLRETURN rc = c.SQLPrepare(stmt, reinterpret_cast<SQLCHAR*>(const_cast<char*>(static_cast<const char*>(text))),
                                SQL_NTS);
    if (rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO) failWith("[SQLPrepare]", 0, __LINE__);
    SQLSMALLINT columns = 0;
    if (c.SQLNumResultCols(stmt, &columns) != SQL_SUCCESS) failWith("[SQLNumResultCols]", 0, __LINE__);
    if (columns > 0) {
        TQHandle* handed = statement.release();
        if (expression)
            return new TQResultSetCursorTabra(this, expression, ownsExpression, handed,
                                              static_cast<unsigned short>(columns));
        return new TQResultSetCursorTabra(this, text, options, handed, static_cast<unsigned short>(columns));
    }
    rc = c.SQLExecute(stmt);
    if (rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO && rc != SQL_NO_DATA) failWith("[SQLExecute]", 1, __LINE__);
    statement.reset();
    if (c.SQLFreeStmt(stmt, SQL_DROP) != SQL_SUCCESS) {
        TQString error = _getSQLErrorText(env, dbc, stmt, "[SQLFreeStmt]", "");
        _classify(error, 0, textForm, function, __LINE__);
    }
    return nullptr;
}

tqResultSetCursor* TQDatastoreTabra::execute(const char* command, short commandLangType, const TQNVPair* parms) {
    const char* function = "TQDatastoreTabra::execute";
    TQString text(command);
    if (!_connected) vloRaiseCore<TQDatastoreError>(310, function, __FILE__, __LINE__, "");
    if (commandLangType != 4) throwUsageError(303, function, __FILE__, __LINE__, "");
    return _runStatement(text, parms, nullptr, 0, 1, function);
}

tqResultSetCursor* TQDatastoreTabra::execute(tqQuery* query) {
    if (!query || query->qlType() != 4) throwUsageError(303, "TQDatastoreTabra::execute", __FILE__, __LINE__, "");
    query->execute(nullptr);
    return query->resultSetCursor();
}

tqResultSetCursor* TQDatastoreTabra::execute(TQCQExpr* queryExpr) {
    const char* function = "TQDatastoreTabra::execute";
    if (!queryExpr) throwUsageError(303, function, __FILE__, __LINE__, "");
    if (!_connected) vloRaiseCore<TQDatastoreError>(310, function, __FILE__, __LINE__, "");
    TQCQExpr* expression = queryExpr;
    int owned = 0;
    if (queryExpr->isTranslation()) {
        expression = _translate(queryExpr);
        if (!expression) return nullptr;
        owned = expression != queryExpr ? 1 : 0;
    }
    std::unique_ptr<TQCQExpr> ownedExpression(owned ? expression : nullptr);
    TQQExpr* q = expression->getQueryExpr();
    if (q && q->isLeaf() && q->getQLType() != 3 && q->getQLType() != 4)
        throwUsageError(471, function, __FILE__, __LINE__, TQString(static_cast<long>(q->getQLType())));
    bool ask = false;
    long count = q ? q->subQueryCount() : 0;
    for (long i = 0; i < count && !ask; ++i) {
        TQQSubExpr* sub = q->getSubQuery(i);
        if (sub->getMappingName().length() == 0 || sub->getQueryTerm() != nullptr) ask = true;
    }
    if (!ask) return new TQResultSetCursorEmptyTabra(this, nullptr);
    TQString text = expression->toSQL();
    tqResultSetCursor* cursor = _runStatement(text, nullptr, expression, owned, 0, function);
    if (cursor) ownedExpression.release();
    return cursor;
}

TQAny TQDatastoreTabra::_gather(tqResultSetCursor* cursor) {
    std::unique_ptr<TQResults> results(new TQResults(*this));
    if (cursor) {
        std::unique_ptr<tqResultSetCursor> owned(cursor);
        while (cursor->isValid()) {
            TQDDO* row = cursor->fetchNext();
            if (row) results->addElement(TQAny(static_cast<tqDataObjectBase*>(row)));
        }
    }
    return TQAny(static_cast<tqCollection*>(results.release()));
}

TQAny TQDatastoreTabra::evaluate(const char* command, short commandLangType, const TQNVPair* parms) {
    return _gather(execute(command, commandLangType, parms));
}

TQAny TQDatastoreTabra::evaluate(TQCQExpr* queryExpr) {
    if (!queryExpr) throwUsageError(303, "TQDatastoreTabra::evaluate", __FILE__, __LINE__, "");
    return _gather(execute(queryExpr));
}

TQAny TQDatastoreTabra::evaluate(tqQuery* query) {
    if (!query || query->qlType() != 4) throwUsageError(303, "TQDatastoreTabra::evaluate", __FILE__, __LINE__, "");
    query->execute(nullptr);
    return query->result(1);
}

void TQDatastoreTabra::executeWithCallback(const char* command, short commandLangType, const TQNVPair* parms,
                                           tqCallback* callback) {
    tqResultSetCursor* cursor = execute(command, commandLangType, parms);
    // A statement without result columns gives no cursor; the callback
    // still receives its one final call, from a cursor without rows.
    if (!cursor) cursor = new TQResultSetCursorEmptyTabra(this, nullptr);
    _startWorker(cursor, callback);
}

void TQDatastoreTabra::executeWithCallback(tqQuery* query, tqCallback* callback) {
    tqResultSetCursor* cursor = execute(query);
    if (!cursor) cursor = new TQResultSetCursorEmptyTabra(this, nullptr);
    _startWorker(cursor, callback);
}

void TQDatastoreTabra::executeWithCallback(TQCQExpr* queryExpr, tqCallback* callback) {
    tqResultSetCursor* cursor = execute(queryExpr);
    if (!cursor) cursor = new TQResultSetCursorEmptyTabra(this, nullptr);
    _startWorker(cursor, callback);
}

tqQuery* TQDatastoreTabra::createQuery(const char* command, short, const TQNVPair*) {
    return new TQSQLQuery(this, command);
}

tqQuery* TQDatastoreTabra::createQuery(TQCQExpr* queryExpr) {
    if (!queryExpr || queryExpr->getQLType() != 4)
        throwUsageError(303, "TQDatastoreTabra::createQuery", __FILE__, __LINE__, "");
    return new TQSQLQuery(this, queryExpr);
}

// ---------------------------------------------------------- translation

TQCQExpr* TQDatastoreTabra::_translate(TQCQExpr* expression) {
    if (!expression->isTranslation()) return expression;
    TQQExpr* tree = _translateQExpr(expression->getQueryExpr());
    if (!tree) return nullptr;
    TQCQExpr* translated = new TQCQExpr(tree);
    translated->setQLType(expression->getQLType());
    return translated;
}

TQQExpr* TQDatastoreTabra::_translateQExpr(TQQExpr* node) {
    const char* function = "TQDatastoreTabra::_translateQExpr";
    if (!node) return nullptr;
    TQQExpr* left = node->left();
    TQQExpr* right = node->right();
    if (left || right) {
        if (!left || !right) throwUsageError(303, function, __FILE__, __LINE__, "");
        std::unique_ptr<TQQExpr> l(left->isTranslation() ? _translateQExpr(left) : nullptr);
        std::unique_ptr<TQQExpr> r(right->isTranslation() ? _translateQExpr(right) : nullptr);
        if (l && r) {
            TQQExpr* joined = new TQQExpr(l.release(), node->opCode(), r.release());
            joined->setQLType(node->getQLType());
            return joined;
        }
        if (l || r) return node->opCode() == 7 ? (l ? l.release() : r.release()) : nullptr;
        throwUsageError(303, function, __FILE__, __LINE__, "");
    }

    std::unique_ptr<TQQExpr> leaf(new TQQExpr());
    leaf->setQLType(node->getQLType());
    long count = 0;
    TQNVPair* pairs = node->getOptionList(count);
    leaf->setOptionList(pairs, count);
    delete[] pairs;
    pairs = node->getParameterList(count);
    leaf->setParameterList(pairs, count);
    delete[] pairs;
    leaf->setDatastoreName(node->getDatastoreName());
    leaf->setDatastoreType(node->getDatastoreType());
    leaf->setAssociatedMapping(node->getAssociatedMapping());
    if (leaf->getQLType() != 3)
        throwUsageError(341, function, __FILE__, __LINE__, "TQDatastoreTabra::translate(text/image query)");

    long subCount = node->subQueryCount();
    for (long i = 0; i < subCount; ++i) {
        TQQSubExpr* sub = node->getSubQuery(i);
        TQString mappingName = sub->getMappingName();
        tqSchemaMapping* mapping = getMapping(mappingName);
        if (!mapping) vloRaiseCore<TQException>(476, function, __FILE__, __LINE__, mappingName);
        if (sub->getEntityName() != mapping->getMappedEntityName())
            vloRaiseCore<TQException>(477, function, __FILE__, __LINE__, mappingName);
        TQString nativeEntity = mapping->getEntityName();
        try {
            delete static_cast<tqDatastoreDef*>(datastoreDef())->getEntity(nativeEntity);
        } catch (const TQException&) {
            throwUsageError(478, function, __FILE__, __LINE__, nativeEntity);
        }
        std::unique_ptr<TQQSubExpr> translated(new TQQSubExpr());
        translated->setEntityName(nativeEntity);
        translated->setMappingName(mapping->getName());

        long displayCount = 0;
        std::unique_ptr<TQString[]> display(sub->getDisplayList(displayCount));
        if (displayCount > 0) {
            std::vector<TQString> names;
            for (long d = 0; d < displayCount; ++d) {
                tqAttrMapping* attr = mapping->getAttrMappingByMappedName(display[d]);
                if (!attr) throwUsageError(481, function, __FILE__, __LINE__, display[d]);
                long mapToCount = 0;
                std::unique_ptr<TQString[]> mapTo(attr->listMapToAttrNames(mapToCount));
                for (long m = 0; m < mapToCount; ++m) names.push_back(mapTo[m]);
            }
            translated->setDisplayList(names.empty() ? nullptr : names.data(), static_cast<long>(names.size()));
        }
        translated->setQueryTerm(_translateQTerm(sub->getQueryTerm(), mapping));
        pairs = sub->getOptionList(count);
        translated->setOptionList(pairs, count);
        delete[] pairs;
        pairs = sub->getParameterList(count);
        translated->setParameterList(pairs, count);
        delete[] pairs;
        leaf->addSubQuery(translated.release());
    }
    return leaf.release();
}

TQQTerm* TQDatastoreTabra::_translateQTerm(TQQTerm* term, tqSchemaMapping* mapping) {
    if (!term) return nullptr;
    short op = term->getOpCode();
    TQQTerm* leftTerm = term->getLeft();
    TQQTerm* rightTerm = term->getRight();
    std::unique_ptr<TQQTerm> l(leftTerm ? _translateQTerm(leftTerm, mapping) : nullptr);
    std::unique_ptr<TQQTerm> r(rightTerm ? _translateQTerm(rightTerm, mapping) : nullptr);
    if (l && r) return new TQQTerm(l.release(), op, r.release());
    if (l) return op == 7 ? l.release() : nullptr;
    if (r) {
        if (op == 8) return new TQQTerm(nullptr, 8, r.release());
        return op == 7 ? r.release() : nullptr;
    }
    tqAttrMapping* attr = mapping->getAttrMappingByMappedName(term->getName());
    if (!attr) return nullptr;
    if (attr->checkConversion() != 0)
        throwUsageError(341, "TQDatastoreTabra::_translateQTerm", __FILE__, __LINE__,
                        "TQDatastoreTabra::translate(with conversion)");
    TQQTerm* clone = term->clone();
    clone->setName(attr->getMapToAttrName());
    TQString value = term->getValue();
    TQString unquoted = unDoubleQuote(value);
    if (unquoted != value || unquoted.length() != value.length())
        clone->setValue(TQQTerm::formatWithSingleQuotes(unquoted));
    return clone;
}
