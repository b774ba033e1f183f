#pragma once
// The client's handles and descriptors. An environment owns everything
// allocated from it; a statement owns its bind and define handles and the
// parameter descriptors it handed out. Every call locks the environment of
// the handle it works on, so one environment may be shared between threads.
// A handle pointer is checked against the set of live handles before it is
// used, so a stale or foreign pointer gets OCI_INVALID_HANDLE, never a crash.

#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "TabraProcedures.h"
#include "oci.h"

namespace ociclient::detail {

struct Env;

struct Handle {
    uint32_t magic;
    ub4 type;
    Env* env;
    Handle(ub4 t, Env* e);
    virtual ~Handle();
};

struct ErrorRecord {
    sb4 code = 0;
    std::string text;
};

// Error records live on error handles and, for calls that take none, on the
// environment.
struct Diagnostics {
    std::vector<ErrorRecord> records;
    void clear() { records.clear(); }
    // "ORA-%05d: " + message.
    void set(sb4 code, const std::string& message);
};

struct Env : Handle {
    std::recursive_mutex mutex;
    Diagnostics diags;
    std::vector<Handle*> owned;   // every handle and descriptor allocated from it
    Env();
    ~Env() override;
};

struct Error : Handle {
    Diagnostics diags;
    explicit Error(Env* e) : Handle(OCI_HTYPE_ERROR, e) {}
};

struct Server : Handle {
    bool attached = false;
    std::string alias;
    explicit Server(Env* e) : Handle(OCI_HTYPE_SERVER, e) {}
};

struct Session : Handle {
    std::string user;
    std::string password;       // set by OCIAttrSet, wiped once the session begins
    bool begun = false;
    uint64_t serial = 0;        // identifies one begin..end span
    sqlite3* db = nullptr;
    std::string alias;
    std::string procedures;     // the data source's procedure library ("" for none)
    std::string schema;         // CURRENT_SCHEMA
    int temporaryLobs = 0;      // live temporary LOBs of this span
    explicit Session(Env* e) : Handle(OCI_HTYPE_SESSION, e) {}
    ~Session() override;
    void end();                 // rolls back, closes the database, frees the span's temporaries
};

struct SvcCtx : Handle {
    Server* server = nullptr;
    Session* session = nullptr;
    explicit SvcCtx(Env* e) : Handle(OCI_HTYPE_SVCCTX, e) {}
};

// One column of a result: Oracle internal type code and data size.
struct Column {
    std::string name;
    ub2 type = SQLT_CHR;
    ub2 size = 0;
};

struct Rows {
    std::vector<Column> columns;
    std::vector<std::vector<tabracli::ResultValue>> rows;
};

// The caller's buffers a bind or define handle takes a value from or puts
// one in.
struct Placement : Handle {
    ub4 position = 0;
    void* valuep = nullptr;
    sb4 size = 0;
    ub2 dty = 0;
    sb2* indp = nullptr;
    ub2* rcodep = nullptr;
    using Handle::Handle;
};

struct Bind : Placement {
    ub2* alenp = nullptr;
    explicit Bind(Env* e) : Placement(OCI_HTYPE_BIND, e) {}
};

struct Define : Placement {
    ub2* rlenp = nullptr;
    explicit Define(Env* e) : Placement(OCI_HTYPE_DEFINE, e) {}
};

struct Param : Handle {
    Column column;
    explicit Param(Env* e) : Handle(OCI_DTYPE_PARAM, e) {}
};

enum class StmtKind { none, select, dml, ddl, call, alterSchema, alterSession, commit, rollback, unknown };

struct Stmt : Handle {
    std::string text;
    StmtKind kind = StmtKind::none;
    ub2 stmtType = 0;
    std::vector<Bind*> binds;       // owned; any order
    std::vector<Define*> defines;   // owned
    std::vector<Param*> params;     // owned
    // The open cursor: a query's rows, or the rows a procedure delivered
    // through a REF CURSOR bound to this handle.
    bool cursorOpen = false;
    std::shared_ptr<Rows> rows;
    size_t nextRow = 0;
    ub4 rowCount = 0;
    explicit Stmt(Env* e) : Handle(OCI_HTYPE_STMT, e) {}
    ~Stmt() override;
    Bind* bindAt(ub4 position) const;
    Define* defineAt(ub4 position) const;
    void clearBinds();
    void clearDefines();
    void clearParams();
};

struct Locator : Handle {
    ub1 kind = 0;               // OCI_TEMP_BLOB or OCI_TEMP_CLOB once known
    bool hasValue = false;
    bool temporary = false;
    uint64_t sessionSerial = 0; // the span a temporary belongs to
    Session* session = nullptr;
    std::string data;
    explicit Locator(Env* e) : Handle(OCI_DTYPE_LOB, e) {}
    ~Locator() override;
    void releaseTemporary();
};

struct DateTime : Handle {
    sb2 year = 1;
    ub1 month = 1, day = 1, hour = 0, minute = 0, second = 0;
    ub4 nanos = 0;
    explicit DateTime(Env* e) : Handle(OCI_DTYPE_TIMESTAMP, e) {}
};

// The live-handle registry.
void registerHandle(Handle* h);
void unregisterHandle(Handle* h);
// The handle when `p` is live and of `type` (0: any), else null.
Handle* lookup(const void* p, ub4 type);
template <class T>
T* as(const void* p, ub4 type) {
    return static_cast<T*>(lookup(p, type));
}
// Frees a handle and everything it owns, and drops it from its environment.
void destroy(Handle* h);

// True while a session span is active; a temporary LOB of an ended span is
// gone.
bool sessionSpanActive(uint64_t serial);
uint64_t beginSpan(Session* s);
void endSpan(uint64_t serial);
Session* sessionOfSpan(uint64_t serial);

// Monitor entries for tests (never a password).
void note(const std::string& entry);

// Value conversions (OciValues.cpp).
bool parseDateTime(std::string_view text, DateTime& out);
std::string formatDate(const DateTime& dt);        // "YYYY-MM-DD HH:MM:SS"
std::string formatTimestamp(const DateTime& dt);   // "YYYY-MM-DD HH:MM:SS.fffffffff"
bool decodeDate7(const unsigned char* b, DateTime& out);
void encodeDate7(const DateTime& dt, unsigned char* b);
Column columnFromDeclared(const char* name, const char* declared, const tabracli::ResultValue* first);
Column columnFromResult(const tabracli::ResultColumn& c);
std::string upperAscii(std::string s);

// Writes a value into a define's buffer; returns OCI_SUCCESS, or
// OCI_SUCCESS_WITH_INFO after a truncation (ORA-01406 in `diags`), or
// OCI_ERROR with the reason in `diags`.
sword fetchInto(const tabracli::ResultValue& v, const Column& column, Define& d, Diagnostics& diags);

// Reads a bind's input value into `out`; false with the reason in `diags`.
bool readBind(const Bind& b, tabracli::ResultValue& out, bool& isDate, Diagnostics& diags);

}  // namespace ociclient::detail
