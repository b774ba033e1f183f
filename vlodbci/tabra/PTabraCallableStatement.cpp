/*
 * Runs one SQL text on a client statement handle, with the caller's variables bound by address,
 * and hands out result sets that read from that same handle. The constructor takes a handle the
 * connection has kept, or allocates one, together with the record of what is still bound on it.
 * Binding calls compare against that record and reach the client only for a difference; execute
 * first clears what an earlier statement left bound, then runs. On release the handle goes back to
 * the connection or is freed. Once the connection has detached the statement, binding, execute and
 * result calls are refused.
 */
#include "PTabraCallableStatement.h"

#include <cstddef>
#include <cstring>
#include <new>

#include "PClsEnv.h"
#include "PKeptRooms.h"
#include "PTabraConnection.h"
#include "PTabraLob.h"
#include "PTabraResultSet.h"
#include "PTabraRooms.h"
#include "PThrow.h"

namespace KYT {

namespace {

// Room made when the caller gives no count: createStatement passes 0 for plain SQL, so positions 1
// to 30 are then accepted.
constexpr int DEFAULT_PARAMETERS = 30;

// A statement's parameter records are made and freed with every call a
// connector makes: rooms for up to this many are kept on the thread, and a
// statement with more takes the heap.
constexpr int kKeptParameters = 32;

[[noreturn]] void statementError(unsigned long id, const char* text, const char* function) {
    TQString full = PClsEnv::gantryMsg(static_cast<int>(id)) + text;
    vloRaise<TQDatastoreAccessError>(full, id, PThrowSite{"PTabraCallableStatement", function, __LINE__});
}

[[noreturn]] void notAvailable(const char* text, const char* function) {
    TQString full = PClsEnv::gantryMsg(341) + text;
    vloRaise<TQUsageError>(full, 341, PThrowSite{"PTabraCallableStatement", function, __LINE__});
}

// Any other value gives 0, which _bindValue takes as nothing to bind. Zero cannot be passed on, as
// _bindOnHandle reads direction 0 as an empty slot.
SQLSMALLINT direction(ParamType type) {
    switch (type) {
    case PARAM_IN: return SQL_PARAM_INPUT;
    case PARAM_OUT: return SQL_PARAM_OUTPUT;
    case PARAM_INOUT: return SQL_PARAM_INPUT_OUTPUT;
    }
    return 0;
}

}  // namespace

// A connector makes a statement for every call and frees it after: its
// room is kept on the thread too.
VLO_KEPT_ROOMS_DEFINE(PTabraCallableStatement, PTabraRooms)

PTabraCallableStatement::PTabraCallableStatement(PTabraConnection* connection, const char* sql, int paramCount, int)
    : _paramCount(paramCount), _connection(connection), _params(nullptr), _recordCount(0), _hstmt(nullptr),
      _text(sql), _nullPlaceholder(0), _firstPending(true) {
    _hstmt = _connection->_takeStatement(sql, _onHandle);
    // Whatever is bound on a reused handle points at another statement's buffers, so all of it
    // counts as foreign until this statement binds or confirms it. A newly allocated handle starts
    // at 0.
    _foreign = _onHandle.bound;
    if (!_hstmt) {
        SQLRETURN rc =
            _connection->_client().SQLAllocHandle(SQL_HANDLE_STMT, _connection->_connectionHandle(), &_hstmt);
        // A failure here throws out of the constructor, so the destructor will not run; no records
        // have been taken and nothing is registered yet.
        _check(rc);
    }
    if (_paramCount <= 0) _paramCount = DEFAULT_PARAMETERS;
    // Kept apart from _paramCount, which bindSql may change later: position checks and the return
    // of the room go by the size really taken.
    _recordCount = _paramCount;
    _params = _takeParams(_recordCount);
    // Registered last, so the connection never holds a statement whose constructor failed before
    // this point.
    _connection->_dependents().adopt(this);
}

namespace {

// A template because ParamRecord is private to the statement class: only its members can name the
// type and pass it in here.
template <class Record>
struct KeptRecords {
    using Rooms = PKeptRooms<kKeptParameters * sizeof(Record), 8>;
    static std::size_t bytes(int count) {
        // Counts up to 32 all ask for the room of 32 records, so those statements can share rooms
        // of one size; 40 asks for exactly 40. Taking and giving back must use the same count, or
        // the sizes would differ.
        return static_cast<std::size_t>(count > kKeptParameters ? count : kKeptParameters) * sizeof(Record);
    }
};

}  // namespace

PTabraCallableStatement::ParamRecord* PTabraCallableStatement::_takeParams(int count) {
    using Kept = KeptRecords<ParamRecord>;
    void* room = Kept::Rooms::take(Kept::bytes(count));
    // Only the `count` records in use are zeroed, not the rest of a larger room. Zero bytes make a
    // valid unbound record because the type is trivial, which the header asserts.
    std::memset(room, 0, static_cast<std::size_t>(count) * sizeof(ParamRecord));
    return static_cast<ParamRecord*>(room);
}

void PTabraCallableStatement::_giveParams(ParamRecord* params, int count) noexcept {
    using Kept = KeptRecords<ParamRecord>;
    Kept::Rooms::give(params, Kept::bytes(count));
}

PTabraCallableStatement::~PTabraCallableStatement() {
    if (!_connection) return;   // detached: the handle went then
    try {
        // The only release that offers the handle for reuse; a failed call and a closing
        // connection both pass false.
        _release(true);
    } catch (...) {
        // A destructor reports nothing: the handle is gone either way.
    }
    _connection->_dependents().forget(this);
}

void PTabraCallableStatement::_detach() {
    try {
        // Never kept here: the connection is about to go, and a statement handle cannot outlive
        // it.
        _release(false);
    } catch (...) {
        // The connection is closing: the handle is gone either way.
    }
    // Cleared after the release, which still needs the connection to reach the client. From here
    // the destructor returns at once and _checkAttached refuses.
    _connection = nullptr;
}

void PTabraCallableStatement::_refuseDetached(const char* function) { throwUsageError(341, function); }

// May run more than once: the handle and the records are nulled as they go, so a destructor that
// follows a failed _check finds nothing left to free.
void PTabraCallableStatement::_release(bool keep) {
    if (_hstmt) {
        const PTabraClient& cli = _connection->_client();
        SQLHSTMT h = _hstmt;
        _hstmt = nullptr;
        // Only a result set binds columns: a handle that gave none has no
        // column to unbind. Its parameters stay bound, as the record of
        // them goes with it, where the client leaves them as they are.
        if (keep && !_gaveResults && !_connection->_bindingsOutliveTexts()) {
            // The record must match the handle: once the parameters are reset it is empty, and the
            // next statement on this handle starts with no foreign bindings. If the reset fails,
            // the handle is freed instead of kept.
            _onHandle.clear();
            keep = SQL_SUCCEEDED(cli.SQLFreeStmt(h, SQL_RESET_PARAMS));
        }
        // The order of the tests matters. The cursor is closed first, since an open one would make
        // the next statement's run fail, and _keepStatement comes last because on true the handle
        // and its binding record belong to the connection.
        const bool kept = keep && !_gaveResults && SQL_SUCCEEDED(cli.SQLFreeStmt(h, SQL_CLOSE)) &&
                          _connection->_keepStatement(h, _text, _onHandle);
        if (!kept) {
            cli.SQLFreeStmt(h, SQL_UNBIND);
            cli.SQLFreeStmt(h, SQL_RESET_PARAMS);
            cli.SQLFreeStmt(h, SQL_CLOSE);
            cli.SQLFreeHandle(SQL_HANDLE_STMT, h);
        }
    }
    _onHandle.clear();
    if (_params) _giveParams(_params, _recordCount);
    _params = nullptr;
    _recordCount = 0;
    _text = nullptr;
}

// A failing call releases the statement; its diagnostics are read from the
// handle before the handle goes.
void PTabraCallableStatement::_check(SQLRETURN rc) {
    // Stricter than the connection's handleStatus: SQL_NO_DATA counts as a failure here, while
    // SQL_SUCCESS_WITH_INFO passes.
    if (SQL_SUCCEEDED(rc)) return;
    PTabraConnection::Failure f = _connection->_diagnose(rc, _hstmt);
    // Afterwards _hstmt is null and _recordCount is 0, so execute raises 562, getNextResultSet
    // returns null and every parameter position is refused.
    _release(false);
    _connection->throwException(f.code, f.sqlState, f.text);
}

void PTabraCallableStatement::_refusePosition(unsigned int param, const char* function) {
    throwUsageError(303, function, TQString(" [parameter ") + TQString(param) + "]");
}

IConnection* PTabraCallableStatement::getConnection() { return _connection; }

// Replaces the text without touching the handle or its bindings. A spec wins over `sql`. The text
// is held as a pointer, so it must stay valid until the statement is released, when it also serves
// as the key of the kept handle.
void PTabraCallableStatement::bindSql(const char* sql, const StatementCallSpec* spec) {
    _checkAttached("KYT::PTabraCallableStatement::bindSql");
    if (spec) {
        _text = spec->getCallText();
        // The parameter records are not resized: positions stay limited to the count the statement
        // was constructed with.
        _paramCount = spec->getParamCount();
    } else if (sql) {
        _text = sql;
    } else {
        statementError(562, "PTabraCallableStatement StatementCallSpec undefined ",
                       "KYT::PTabraCallableStatement::bindSql");
    }
}

// The slow path of _bindParameter, taken when the slot does not already hold `wanted`. It keeps
// three things in step: the client's binding, the handle's record and the count of foreign slots.
// The caller has checked `param` against _recordCount.
SQLRETURN PTabraCallableStatement::_bindOnHandle(unsigned int param, const PTabraBoundParameter& wanted) {
    ParamRecord& r = _params[param - 1];
    std::vector<PTabraBoundParameter>& held = _onHandle.params;
    if (held.size() < param) {
        // Reserved once for all positions, so binding 1, 2, 3 in turn does not reallocate. Binding
        // position 3 first makes three slots, and the two before it read as not bound.
        if (held.capacity() < size_t(_recordCount)) held.reserve(size_t(_recordCount));
        held.resize(param);
    }
    PTabraBoundParameter& binding = held[param - 1];
    const bool wasBound = binding.direction != 0;
    const bool wasForeign = wasBound && !r.bound;
    SQLRETURN rc = _connection->_client().SQLBindParameter(_hstmt, SQLUSMALLINT(param), wanted.direction, wanted.cType,
                                                           wanted.sqlType, wanted.columnSize, 0, wanted.value,
                                                           wanted.capacity, wanted.indicator);
    r.bound = SQL_SUCCEEDED(rc);
    if (r.bound) {
        binding = wanted;
    } else {
        // After a failed bind it is not known what the client holds in this slot. It is recorded
        // as unknown and counts as foreign, so the next execute resets the handle.
        binding = PTabraBoundParameter{};
        binding.direction = PTabraBoundParameter::kUnknown;
    }
    if (!wasBound) ++_onHandle.bound;
    // Taking over a foreign slot gives 0 - 1, one fewer. A failure on a slot of this statement's
    // own gives 1 - 0, one more. A successful bind of an empty slot changes nothing.
    _foreign += int(!r.bound) - int(wasForeign);
    return rc;
}

// The client can only reset all parameters at once, so this statement's own must be made again.
// Example: the handle came with three bindings and this statement made the first two, so _foreign
// is 1; all three are dropped, 1 and 2 are bound again and 3 stays empty.
void PTabraCallableStatement::_dropForeignBindings() {
    if (_foreign == 0) [[likely]] return;
    const PTabraClient& cli = _connection->_client();
    _connection->handleStatus(cli.SQLFreeStmt(_hstmt, SQL_RESET_PARAMS), _hstmt);
    PTabraHandleBindings before;
    // Leaves _onHandle empty, as the handle now is, while `before` keeps the values to bind again;
    // _bindOnHandle then rebuilds the record slot by slot.
    before.swap(_onHandle);
    _foreign = 0;
    // The inherited record can be longer than this statement's own: a handle last used with 40
    // parameters may serve a statement with 30 records.
    for (size_t i = 0; i < before.params.size() && int(i) < _recordCount; ++i) {
        if (!_params[i].bound) continue;
        _params[i].bound = false;
        _connection->handleStatus(_bindOnHandle(SQLUSMALLINT(i + 1), before.params[i]), _hstmt);
    }
}

void PTabraCallableStatement::execute() {
    _checkAttached("KYT::PTabraCallableStatement::execute");
    if (!_text || !_hstmt)
        statementError(562, "PTabraCallableStatement::execute()---->FAILED stmtStr is NULL",
                       "KYT::PTabraCallableStatement::execute");
    _dropForeignBindings();
    // The client reads the bound variables now, not when they were bound, so they must hold their
    // values at this point. The cast is there because the CLI signature takes a non-const text.
    SQLRETURN rc = _connection->_client().SQLExecDirect(_hstmt, reinterpret_cast<SQLCHAR*>(const_cast<char*>(_text)),
                                                        SQL_NTS);
    // A failed run keeps the handle and its bindings, unlike _check. SQL_NO_DATA passes, as for an
    // update that matches no row.
    _connection->handleStatus(rc, _hstmt);
}

IResultSet* PTabraCallableStatement::getNextResultSet() {
    _checkAttached("KYT::PTabraCallableStatement::getNextResultSet");
    if (!_hstmt) return nullptr;
    // From here on the handle is freed at release, never kept, even if this call finds no further
    // result.
    _gaveResults = true;
    // After a run the handle already stands on its first result, so only later calls ask the
    // client to move on.
    if (_firstPending) {
        _firstPending = false;
        PTabraResultSet* rs = new PTabraResultSet(0);
        rs->_attach(this, _hstmt, true);
        return rs;
    }
    // Moves the shared handle, which discards the rows of the result set handed out before; that
    // one must be read first.
    SQLRETURN rc = _connection->_client().SQLMoreResults(_hstmt);
    if (rc == SQL_NO_DATA) return nullptr;
    // A failure is not the end of the results: it is reported.
    _connection->handleStatus(rc, _hstmt);
    PTabraResultSet* rs = new PTabraResultSet(0);
    rs->_attach(this, _hstmt, true);
    return rs;
}

void PTabraCallableStatement::setNull(unsigned int param) {
    _checkAttached("KYT::PTabraCallableStatement::setNull");
    _checkPosition(param, "KYT::PTabraCallableStatement::setNull");
    ParamRecord& r = _params[param - 1];
    r.lengthOrIndicator = SQL_NULL_DATA;
    // Bound as an input VARCHAR with no buffer, whatever the column's type: the indicator alone
    // carries the null. A repeated setNull equals the recorded binding and makes no client call.
    SQLRETURN rc = _bindParameter(param, {nullptr, &r.lengthOrIndicator, 0, 0, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR});
    if (rc != SQL_SUCCESS) [[unlikely]] _connection->handleStatus(rc, _hstmt);
}

void PTabraCallableStatement::bind(unsigned int param, IResultSet* resultSet) {
    _checkAttached("KYT::PTabraCallableStatement::bind");
    PTabraResultSet* rs = dynamic_cast<PTabraResultSet*>(resultSet);
    // A null pointer and a result set of another class both end here, as the cast gives null for
    // either.
    if (!rs) throwUsageError(303, "KYT::PTabraCallableStatement::bind", " [result set]");
    _gaveResults = true;
    // True for the position just after the last parameter, so 4 when _paramCount is 3;
    // getNextResultSet passes the same flag as true. No position check applies, as a result set
    // uses no parameter record.
    rs->_attach(this, _hstmt, int(param) == _paramCount + 1);
}

void PTabraCallableStatement::_bindLob(unsigned int param, PTabraLob* lob, bool binary, ParamType paramType) {
    _checkAttached("KYT::PTabraCallableStatement::bind");
    _checkPosition(param, "KYT::PTabraCallableStatement::bind");
    unsigned int length = lob->_column > 0 ? lob->_length() : lob->_capacity();
    void* buffer = lob->_buffer;
    SQLLEN capacity = SQLLEN(length);
    if (!buffer) {
        lob->_indicator = SQL_NULL_DATA;
        if (!binary) {
            // A CLOB without a buffer is bound to this one-byte member with capacity 1, while a
            // BLOB keeps a null pointer; the null indicator speaks for both.
            buffer = &_nullPlaceholder;
            capacity = 1;
        }
    }
    SQLSMALLINT dir = paramType == PARAM_IN ? SQL_PARAM_INPUT
                      : paramType == PARAM_INOUT ? SQL_PARAM_INPUT_OUTPUT
                                                 : SQL_PARAM_OUTPUT;
    // The buffer is bound in place with its real capacity, so that an
    // output value can never be written past it. A CLOB goes as bytes
    // where the database's characters cannot carry its zero bytes (the
    // procedures there take it so).
    if (!binary && _connection->_clobsAsBytes()) binary = buffer != &_nullPlaceholder;
    // The address bound is the lob's own indicator, not the record's, so the lob object as well as
    // its buffer must live until the last execute.
    SQLRETURN rc = _bindParameter(param, {buffer, &lob->_indicator, SQLULEN(length), capacity, dir,
                                          SQLSMALLINT(binary ? SQL_C_BINARY : SQL_C_CHAR),
                                          SQLSMALLINT(binary ? SQL_BLOB : SQL_CLOB)});
    // A failed LOB bind releases the whole statement, whereas a failed _bindValue leaves it
    // usable.
    _check(rc);
}

void PTabraCallableStatement::bind(unsigned int param, IClob* lob, ParamType type, long*) {
    // The cast is unchecked, so the lob must be one of this driver's own, as createClob makes.
    // Whether it is null comes from its buffer; the indicator argument has no part in it.
    _bindLob(param, static_cast<PTabraClob*>(lob), false, type);
}

void PTabraCallableStatement::bind(unsigned int param, IBlob* lob, ParamType type, long*) {
    _bindLob(param, static_cast<PTabraBlob*>(lob), true, type);
}

void PTabraCallableStatement::bind(unsigned int, ITime*, ParamType, long*) {
    _checkAttached("KYT::PTabraCallableStatement::bind");
    // Attachment is checked first in all three date and time overloads; an attached statement then
    // always raises usage error 341.
    notAvailable("PTabraCallableStatement::bind(ITime)", "KYT::PTabraCallableStatement::bind");
}
void PTabraCallableStatement::bind(unsigned int, ITimestamp*, ParamType, long*) {
    _checkAttached("KYT::PTabraCallableStatement::bind");
    notAvailable("PTabraCallableStatement::bind(ITimestamp)", "KYT::PTabraCallableStatement::bind");
}
void PTabraCallableStatement::bind(unsigned int, IDate*, ParamType, long*) {
    _checkAttached("KYT::PTabraCallableStatement::bind");
    notAvailable("PTabraCallableStatement::bind(IDate)", "KYT::PTabraCallableStatement::bind");
}

// Works out the length or null mark, stores it in the record, then binds the record's address. The
// length is taken now, not at execute: after changing a text, bind it again even from the same
// buffer. That refreshes the length, and an equal binding costs no client call.
void PTabraCallableStatement::_bindValue(unsigned int param, void* value, unsigned int length, DataType type,
                                         SQLSMALLINT cType, SQLSMALLINT sqlType, ParamType paramType,
                                         long* indicator, bool variable) {
    _checkAttached("KYT::PTabraCallableStatement::bind");
    _checkPosition(param, "KYT::PTabraCallableStatement::bind");
    ParamRecord& r = _params[param - 1];
    if (indicator) {
        // With an indicator, text is still measured: "abc" in a buffer of 10 gives 3, whatever
        // length was passed. Only the null mark is honoured for text. For bytes, 0 means the whole
        // buffer and any other value is the length itself.
        SQLLEN given = *indicator;
        if (!value || given == SQL_NULL_DATA) r.lengthOrIndicator = SQL_NULL_DATA;
        else if (variable && (type == DT_CHAR || type == DT_VARCHAR))
            r.lengthOrIndicator = SQLLEN(strnlen(static_cast<const char*>(value), length));
        else if (variable && type == DT_BYTES) r.lengthOrIndicator = given == 0 ? SQLLEN(length) : given;
        else r.lengthOrIndicator = given;
    } else {
        // Text need not be terminated, since strnlen stops at `length`. For fixed-size values 0
        // just means not null, as the client knows their size from the C type.
        if (!value) r.lengthOrIndicator = SQL_NULL_DATA;
        else if (variable && (type == DT_CHAR || type == DT_VARCHAR))
            r.lengthOrIndicator = SQLLEN(strnlen(static_cast<const char*>(value), length));
        else if (variable && type == DT_BYTES) r.lengthOrIndicator = SQLLEN(length);
        else r.lengthOrIndicator = 0;
    }
    SQLSMALLINT dir = direction(paramType);
    if (!dir) return;
    // The capacity is the caller's buffer length itself: the client writes
    // an output value, terminator included, within it.
    SQLRETURN rc = _bindParameter(param, {value, &r.lengthOrIndicator, SQLULEN(length),
                                          variable ? SQLLEN(length) : SQLLEN(length + 1), dir, cType, sqlType});
    if (rc != SQL_SUCCESS) [[unlikely]] _connection->handleStatus(rc, _hstmt);
}

// 64-bit long values are bound as 8-byte integers: a 4-byte binding would
// leave the upper half of an output variable untouched.
void PTabraCallableStatement::bind(unsigned int param, double& value, ParamType type, long* indicator) {
    _bindValue(param, &value, 0, DT_DOUBLE, SQL_C_DOUBLE, SQL_DOUBLE, type, indicator, false);
}
void PTabraCallableStatement::bind(unsigned int param, float& value, ParamType type, long* indicator) {
    _bindValue(param, &value, 0, DT_FLOAT, SQL_C_FLOAT, SQL_FLOAT, type, indicator, false);
}
void PTabraCallableStatement::bind(unsigned int param, unsigned long& value, ParamType type, long* indicator) {
    _bindValue(param, &value, 0, DT_LONG, SQL_C_SBIGINT, SQL_INTEGER, type, indicator, false);
}
void PTabraCallableStatement::bind(unsigned int param, long& value, ParamType type, long* indicator) {
    _bindValue(param, &value, 0, DT_LONG, SQL_C_SBIGINT, SQL_INTEGER, type, indicator, false);
}
void PTabraCallableStatement::bind(unsigned int param, unsigned short& value, ParamType type, long* indicator) {
    _bindValue(param, &value, 0, DT_SHORT, SQL_C_SHORT, SQL_SMALLINT, type, indicator, false);
}
void PTabraCallableStatement::bind(unsigned int param, short& value, ParamType type, long* indicator) {
    _bindValue(param, &value, 0, DT_SHORT, SQL_C_SHORT, SQL_SMALLINT, type, indicator, false);
}
void PTabraCallableStatement::bind(unsigned int param, unsigned int& value, ParamType type, long* indicator) {
    // The width comes from SQL_C_LONG, which is four bytes. DT_LONG has no effect, because
    // _bindValue looks at the type only for variable-length values.
    _bindValue(param, &value, 0, DT_LONG, SQL_C_LONG, SQL_INTEGER, type, indicator, false);
}
void PTabraCallableStatement::bind(unsigned int param, int& value, ParamType type, long* indicator) {
    _bindValue(param, &value, 0, DT_LONG, SQL_C_LONG, SQL_INTEGER, type, indicator, false);
}
void PTabraCallableStatement::bindChar(unsigned int param, char* buffer, unsigned int length, ParamType type,
                                       long* indicator) {
    _bindValue(param, buffer, length, DT_CHAR, SQL_C_CHAR, SQL_CHAR, type, indicator, true);
}
void PTabraCallableStatement::bindVarchar(unsigned int param, char* buffer, unsigned int length, ParamType type,
                                          long* indicator) {
    // DT_CHAR only selects measuring by terminator in _bindValue; SQL_VARCHAR is what the database
    // sees.
    _bindValue(param, buffer, length, DT_CHAR, SQL_C_CHAR, SQL_VARCHAR, type, indicator, true);
}
void PTabraCallableStatement::bindCharA(unsigned int param, char* buffer, unsigned int length, ParamType type,
                                        long* indicator) {
    bindChar(param, buffer, length, type, indicator);
}
void PTabraCallableStatement::bindVarcharA(unsigned int param, char* buffer, unsigned int length, ParamType type,
                                           long* indicator) {
    bindVarchar(param, buffer, length, type, indicator);
}
void PTabraCallableStatement::bindBytes(unsigned int param, char* buffer, unsigned int length, ParamType type,
                                        long* indicator) {
    // Bytes may contain zeros, so their length comes from the indicator or the buffer size and is
    // never measured.
    _bindValue(param, buffer, length, DT_BYTES, SQL_C_BINARY, SQL_BINARY, type, indicator, true);
}

int PTabraCallableStatement::_parameterCount() const { return _paramCount; }
PTabraConnection* PTabraCallableStatement::_tabraConnection() const { return _connection; }
SQLHSTMT PTabraCallableStatement::_statementHandle() const { return _hstmt; }

}  // namespace KYT
