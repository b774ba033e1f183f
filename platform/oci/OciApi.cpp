// Environment, handles, attributes, diagnostics, server attach, sessions and
// transactions. A service name is an alias of the SQL/CLI stand-in's data
// source registry; a session is an SQLite connection to its file, always
// inside a transaction as an Oracle session is.

#include <cstring>

#include "OciFaults.h"
#include "OciHandles.h"
#include "TabraDataSources.h"
#include "TabraProcedures.h"

using namespace ociclient::detail;

namespace {

// Records the error on the error handle when there is one, on the environment otherwise; with
// neither, the message is dropped. The result is OCI_ERROR in each case, so callers can return the
// call itself.
sword fail(Error* err, Env* env, sb4 code, const std::string& message) {
    if (err) err->diags.set(code, message);
    else if (env) env->diags.set(code, message);
    return OCI_ERROR;
}

// Makes the handle, registers it so that later calls can look it up by pointer and type, and adds
// it to the environment's owned list. The caller holds the environment's lock, since that list is
// shared. A type outside the switch, such as OCI_HTYPE_ENV, gives nullptr and leaves both
// untouched.
Handle* allocate(Env* env, ub4 type) {
    Handle* h = nullptr;
    switch (type) {
    case OCI_HTYPE_ERROR: h = new Error(env); break;
    case OCI_HTYPE_SVCCTX: h = new SvcCtx(env); break;
    case OCI_HTYPE_STMT: h = new Stmt(env); break;
    case OCI_HTYPE_SERVER: h = new Server(env); break;
    case OCI_HTYPE_SESSION: h = new Session(env); break;
    case OCI_DTYPE_LOB: h = new Locator(env); break;
    case OCI_DTYPE_TIMESTAMP: h = new DateTime(env); break;
    default: return nullptr;
    }
    registerHandle(h);
    env->owned.push_back(h);
    return h;
}

// Commits or rolls back the session's work, with the service context's
// handles checked and its environment locked.
sword endTransaction(OCISvcCtx* svchp, OCIError* errhp, bool commit) {
    SvcCtx* svc = as<SvcCtx>(svchp, OCI_HTYPE_SVCCTX);
    Error* err = as<Error>(errhp, OCI_HTYPE_ERROR);
    if (!svc || !err) return OCI_INVALID_HANDLE;
    std::lock_guard<std::recursive_mutex> lock(svc->env->mutex);
    // The service context keeps a plain pointer to its session, which the program may have freed
    // since. It is looked up again before anything is read through it.
    Session* s = svc->session && lookup(svc->session, OCI_HTYPE_SESSION) ? svc->session : nullptr;
    if (!s || !s->begun) return fail(err, svc->env, 3114, "not connected to ORACLE");
    note(commit ? "OCITransCommit" : "OCITransRollback");
    // Only an injected error stops the call and reaches the error handle. Any other injected
    // outcome stays in the local `d` and the transaction ends as usual.
    if (Diagnostics d; injectedFault(commit ? "OCITransCommit" : "OCITransRollback", d) == OCI_ERROR) {
        if (err) err->diags = d;
        return OCI_ERROR;
    }
    // SQLite is in autocommit mode when no transaction is open, and COMMIT or ROLLBACK would then
    // fail. Ending a transaction twice in a row therefore succeeds the second time without running
    // anything.
    if (!sqlite3_get_autocommit(s->db) &&
        sqlite3_exec(s->db, commit ? "COMMIT" : "ROLLBACK", nullptr, nullptr, nullptr) != SQLITE_OK)
        return fail(err, svc->env, commit ? 2091 : 1013, sqlite3_errmsg(s->db));
    return OCI_SUCCESS;
}

// A new handle or descriptor of `type` in the environment `parenth`:
// descriptors are the LOB locators and timestamps, handles the other types.
sword allocateIn(const void* parenth, void** out, ub4 type, bool descriptor) {
    Env* env = as<Env>(parenth, OCI_HTYPE_ENV);
    if (!env || !out) return OCI_INVALID_HANDLE;
    std::lock_guard<std::recursive_mutex> lock(env->mutex);
    // The type must fit the entry point. OCI_DTYPE_LOB through OCIHandleAlloc compares true with
    // false and is refused; OCI_HTYPE_STMT through OCIDescriptorAlloc compares false with true and
    // is refused too.
    if ((type == OCI_DTYPE_LOB || type == OCI_DTYPE_TIMESTAMP) != descriptor) return OCI_INVALID_HANDLE;
    Handle* h = allocate(env, type);
    if (!h) return OCI_INVALID_HANDLE;
    *out = h;
    return OCI_SUCCESS;
}

// Frees `h` under its environment's lock.
sword destroyLocked(Handle* h) {
    // The environment is read out first: once `h` is destroyed it can no longer lead to the mutex
    // that the guard has yet to release.
    Env* env = h->env;
    std::lock_guard<std::recursive_mutex> lock(env->mutex);
    destroy(h);
    return OCI_SUCCESS;
}

}  // namespace

extern "C" {

// The mode and the caller's memory functions are ignored; the environment comes from plain new. It
// goes into no owned list, so it lives until OCIHandleFree is called on it.
sword OCIEnvCreate(OCIEnv** envhpp, ub4 mode, void*, void* (*)(void*, size_t), void* (*)(void*, void*, size_t),
                   void (*)(void*, void*), size_t, void**) {
    (void)mode;
    if (!envhpp) return OCI_INVALID_HANDLE;
    Env* env = new Env();
    registerHandle(env);
    *envhpp = reinterpret_cast<OCIEnv*>(env);
    return OCI_SUCCESS;
}

sword OCIHandleAlloc(const void* parenth, void** hndlpp, ub4 type, size_t, void**) {
    return allocateIn(parenth, hndlpp, type, false);
}

sword OCIHandleFree(void* hndlp, ub4 type) {
    Handle* h = lookup(hndlp, type);
    if (!h || type == OCI_HTYPE_BIND || type == OCI_HTYPE_DEFINE) return OCI_INVALID_HANDLE;
    // An environment is destroyed without taking its lock: the mutex is its own member, and a
    // guard would unlock it after it was gone.
    if (type == OCI_HTYPE_ENV) {
        destroy(h);
        return OCI_SUCCESS;
    }
    return destroyLocked(h);
}

sword OCIDescriptorAlloc(const void* parenth, void** descpp, ub4 type, size_t, void**) {
    return allocateIn(parenth, descpp, type, true);
}

sword OCIDescriptorFree(void* descp, ub4 type) {
    Handle* h = lookup(descp, type);
    if (!h) return OCI_INVALID_HANDLE;
    if (type == OCI_DTYPE_PARAM) return OCI_SUCCESS;   // parameters go with their statement
    // The lookup accepts any registered type, so this keeps statements, sessions and the like from
    // being freed as descriptors.
    if (type != OCI_DTYPE_LOB && type != OCI_DTYPE_TIMESTAMP) return OCI_INVALID_HANDLE;
    return destroyLocked(h);
}

sword OCIAttrSet(void* trgthndlp, ub4 trghndltyp, void* attributep, ub4 size, ub4 attrtype, OCIError* errhp) {
    Handle* h = lookup(trgthndlp, trghndltyp);
    if (!h) return OCI_INVALID_HANDLE;
    std::lock_guard<std::recursive_mutex> lock(h->env->mutex);
    Error* err = as<Error>(errhp, OCI_HTYPE_ERROR);
    // The context only points at the server and does not own it. Setting the attribute again
    // replaces the pointer, and OCISessionBegin checks that the server still exists before using
    // it.
    if (trghndltyp == OCI_HTYPE_SVCCTX && attrtype == OCI_ATTR_SERVER) {
        Server* s = as<Server>(attributep, OCI_HTYPE_SERVER);
        if (!s) return OCI_INVALID_HANDLE;
        static_cast<SvcCtx*>(h)->server = s;
        return OCI_SUCCESS;
    }
    if (trghndltyp == OCI_HTYPE_SVCCTX && attrtype == OCI_ATTR_SESSION) {
        Session* s = as<Session>(attributep, OCI_HTYPE_SESSION);
        if (!s) return OCI_INVALID_HANDLE;
        static_cast<SvcCtx*>(h)->session = s;
        return OCI_SUCCESS;
    }
    if (trghndltyp == OCI_HTYPE_SESSION && (attrtype == OCI_ATTR_USERNAME || attrtype == OCI_ATTR_PASSWORD)) {
        // Exactly `size` bytes are taken, so the text needs no terminator. A null pointer sets an
        // empty value.
        std::string value = attributep ? std::string(static_cast<const char*>(attributep), size) : std::string();
        Session* s = static_cast<Session*>(h);
        (attrtype == OCI_ATTR_USERNAME ? s->user : s->password) = value;
        return OCI_SUCCESS;
    }
    return fail(err, h->env, 24315, "illegal attribute type");
}

// Records count from 1. A caller asks for 1, 2 and so on until OCI_NO_DATA; reading a record does
// not remove it.
sword OCIErrorGet(void* hndlp, ub4 recordno, OraText* sqlstate, sb4* errcodep, OraText* bufp, ub4 bufsiz, ub4 type) {
    Handle* h = lookup(hndlp, type);
    if (!h || (type != OCI_HTYPE_ERROR && type != OCI_HTYPE_ENV)) return OCI_INVALID_HANDLE;
    std::lock_guard<std::recursive_mutex> lock(h->env->mutex);
    const Diagnostics& d = type == OCI_HTYPE_ERROR ? static_cast<Error*>(h)->diags : static_cast<Env*>(h)->diags;
    if (sqlstate) sqlstate[0] = 0;
    if (recordno < 1 || recordno > d.records.size()) return OCI_NO_DATA;
    const ErrorRecord& r = d.records[recordno - 1];
    if (errcodep) *errcodep = r.code;
    if (bufp && bufsiz > 0) {
        // One byte is kept for the terminator: with a text of 40 bytes and a `bufsiz` of 10, 9
        // bytes are copied and bufp[9] is zero. A cut text still returns OCI_SUCCESS. The check
        // for a size above 0 keeps the subtraction from wrapping around.
        size_t n = std::min<size_t>(r.text.size(), bufsiz - 1);
        std::memcpy(bufp, r.text.data(), n);
        bufp[n] = 0;
    }
    return OCI_SUCCESS;
}

sword OCIServerAttach(OCIServer* srvhp, OCIError* errhp, const OraText* dblink, sb4 dblink_len, ub4) {
    Server* srv = as<Server>(srvhp, OCI_HTYPE_SERVER);
    Error* err = as<Error>(errhp, OCI_HTYPE_ERROR);
    if (!srv || !err) return OCI_INVALID_HANDLE;
    std::lock_guard<std::recursive_mutex> lock(srv->env->mutex);
    std::string alias = dblink ? std::string(reinterpret_cast<const char*>(dblink),
                                             dblink_len >= 0 ? size_t(dblink_len) : std::strlen(reinterpret_cast<const char*>(dblink)))
                               : std::string();
    note("OCIServerAttach " + alias);
    // An injected error ends the call here. Any other outcome is held in `warn` and returned at
    // the end, so an attach can succeed with a warning.
    sword warn = injectedFault("OCIServerAttach", err->diags);
    if (warn == OCI_ERROR) return OCI_ERROR;
    tabracli::DataSourceInfo info;
    if (alias.empty() || !tabracli::DataSources::find(alias, info) || !info.catalogued)
        return fail(err, nullptr, 12154, "TNS:could not resolve the connect identifier specified");
    if (info.file.empty()) return fail(err, nullptr, 12514, "TNS:listener does not currently know of service requested in connect descriptor");
    // The registry's own form of the alias is kept, and logon later uses it. No database is opened
    // here; that waits for OCISessionBegin.
    srv->alias = info.alias;
    srv->attached = true;
    return warn;
}

sword OCIServerDetach(OCIServer* srvhp, OCIError* errhp, ub4) {
    Server* srv = as<Server>(srvhp, OCI_HTYPE_SERVER);
    if (!srv) return OCI_INVALID_HANDLE;
    std::lock_guard<std::recursive_mutex> lock(srv->env->mutex);
    if (!srv->attached) return fail(as<Error>(errhp, OCI_HTYPE_ERROR), srv->env, 24324, "service handle not initialized");
    srv->attached = false;
    return OCI_SUCCESS;
}

// The checks, the logon, the procedure library and the database open all come before the session
// is filled in. A failure in any of them leaves it not begun and its password in place, so the
// call can be repeated.
sword OCISessionBegin(OCISvcCtx* svchp, OCIError* errhp, OCISession* usrhp, ub4 credt, ub4) {
    SvcCtx* svc = as<SvcCtx>(svchp, OCI_HTYPE_SVCCTX);
    Session* s = as<Session>(usrhp, OCI_HTYPE_SESSION);
    Error* err = as<Error>(errhp, OCI_HTYPE_ERROR);
    if (!svc || !s || !err) return OCI_INVALID_HANDLE;
    std::lock_guard<std::recursive_mutex> lock(svc->env->mutex);
    Server* srv = svc->server && lookup(svc->server, OCI_HTYPE_SERVER) ? svc->server : nullptr;
    if (!srv || !srv->attached) return fail(err, nullptr, 24324, "service handle not initialized");
    // Beginning twice would overwrite `db` and lose the connection already open.
    if (s->begun) return fail(err, nullptr, 24313, "user already authenticated");
    if (credt != OCI_CRED_RDBMS) return fail(err, nullptr, 1017, "invalid username/password; logon denied");
    note("OCISessionBegin " + s->user);
    sword warn = injectedFault("OCISessionBegin", err->diags);
    if (warn == OCI_ERROR) return OCI_ERROR;
    std::string file, schema;
    switch (tabracli::DataSources::logon(srv->alias, s->user, s->password, "", file, schema)) {
    case tabracli::DataSources::Logon::ok: break;
    case tabracli::DataSources::Logon::expired: return fail(err, nullptr, 28001, "the password has expired");
    case tabracli::DataSources::Logon::unknownAlias:
        return fail(err, nullptr, 12154, "TNS:could not resolve the connect identifier specified");
    case tabracli::DataSources::Logon::unknownDatabase:
        return fail(err, nullptr, 12514, "TNS:listener does not currently know of service requested in connect descriptor");
    default: return fail(err, nullptr, 1017, "invalid username/password; logon denied");
    }
    // The data source's procedure library answers its CALLs, as it does
    // for the SQL/CLI client.
    std::string procedures, loadError;
    // The callers use a C interface and cannot catch a C++ exception, so an unreadable registry
    // becomes an ordinary error record.
    try {
        procedures = tabracli::DataSources::proceduresOf(srv->alias);
    } catch (const std::exception& e) {
        return fail(err, nullptr, 12154, std::string("TNS:the service registry cannot be read: ") + e.what());
    }
    if (!procedures.empty() && !tabracli::Procedures::loadLibrary(procedures, loadError))
        return fail(err, nullptr, 1034, "ORACLE not available: the procedure library cannot be loaded: " + loadError);
    sqlite3* db = nullptr;
    // SQLITE_OPEN_NOMUTEX turns off SQLite's own locking of the connection, so calls that use it
    // have to be serialised by the environment's mutex.
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        // SQLite usually hands back a connection even when opening fails. The message belongs to
        // it, so it is copied before the close.
        std::string why = db ? sqlite3_errmsg(db) : "out of memory";
        if (db) sqlite3_close_v2(db);
        return fail(err, nullptr, 1034, "ORACLE not available: " + why);
    }
    // A statement that meets another connection's lock retries for up to 5000 milliseconds before
    // it reports busy.
    sqlite3_busy_timeout(db, 5000);
    sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA foreign_keys=ON;", nullptr, nullptr, nullptr);
    // Oracle's one-row table, unless the database has its own.
    sqlite3_exec(db, "CREATE TEMP VIEW IF NOT EXISTS DUAL AS SELECT 'X' AS DUMMY", nullptr, nullptr, nullptr);
    s->db = db;
    s->alias = srv->alias;
    s->procedures = procedures;
    // With no schema from the logon, the user name serves: user "scott" gives "SCOTT".
    s->schema = upperAscii(schema.empty() ? s->user : schema);
    s->begun = true;
    s->temporaryLobs = 0;
    s->serial = beginSpan(s);
    // The password is needed only to authenticate.
    volatile char* p = s->password.data();
    // The bytes are overwritten through a volatile pointer because the compiler could drop plain
    // writes to a string that is cleared next. Beginning this session again needs the password set
    // anew.
    for (size_t i = 0; i < s->password.size(); ++i) p[i] = 0;
    s->password.clear();
    return warn;
}

sword OCISessionEnd(OCISvcCtx* svchp, OCIError* errhp, OCISession* usrhp, ub4) {
    SvcCtx* svc = as<SvcCtx>(svchp, OCI_HTYPE_SVCCTX);
    if (!svc) return OCI_INVALID_HANDLE;
    std::lock_guard<std::recursive_mutex> lock(svc->env->mutex);
    // Without a session handle, the one set on the service context is ended. That pointer may be
    // stale, hence the lookup before `begun` is read.
    Session* s = usrhp ? as<Session>(usrhp, OCI_HTYPE_SESSION) : svc->session;
    if (!s || !lookup(s, OCI_HTYPE_SESSION)) return OCI_INVALID_HANDLE;
    if (!s->begun) return fail(as<Error>(errhp, OCI_HTYPE_ERROR), svc->env, 1012, "not logged on");
    note("OCISessionEnd " + s->user);
    s->end();
    return OCI_SUCCESS;
}

sword OCITransCommit(OCISvcCtx* svchp, OCIError* errhp, ub4) { return endTransaction(svchp, errhp, true); }

sword OCITransRollback(OCISvcCtx* svchp, OCIError* errhp, ub4) { return endTransaction(svchp, errhp, false); }

}  // extern "C"
