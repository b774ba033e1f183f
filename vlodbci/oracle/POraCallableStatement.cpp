/*
 * Runs one OCI statement: binding only fills a record per position, and the client sees the values
 * when the statement executes, so bound variables must stay alive until then. A described call has
 * a fixed number of positions, while plain SQL sends up to the highest one bound. After the run,
 * null indicators and output data go back to the caller. Result sets come first from the call's
 * own cursors, then from a follow-up statement that is created when needed and run page by page.
 */
#include "POraCallableStatement.h"

#include <algorithm>
#include <cstring>

#include "POraConnection.h"
#include "POraDateTime.h"
#include "POraLob.h"
#include "POraResultSet.h"
#include "PThrow.h"

namespace KYT {

namespace {

constexpr unsigned int RECORD_GROWTH = 10;
constexpr unsigned int INITIAL_RECORDS = 40;
constexpr int CURSOR_COLUMN_SLOTS = 40;

}  // namespace

// Registers with the connection last, once nothing more can fail in preparing. If preparing fails,
// the handle is freed here, because no destructor runs for an object whose constructor threw.
POraCallableStatement::POraCallableStatement(POraConnection* connection, const char* sql, const StatementCallSpec* spec)
    : _conn(connection), _spec(nullptr), _handle(nullptr), _positionCount(0), _nextSpec(nullptr), _followUp(nullptr),
      _pageSize(0), _followUpBase(0), _total(0), _delivered(0), _handedOut(0), _ownCount(0), _pageCount(0),
      _firstWanted(0), _lastPage(0) {
    const POraClient& oci = _conn->_client();
    try {
        _check(oci.OCIHandleAlloc(_conn->_environment(), reinterpret_cast<void**>(&_handle), OCI_HTYPE_STMT, 0, nullptr));
        _prepare(sql, spec, true);
    } catch (...) {
        if (_handle) oci.OCIHandleFree(_handle, OCI_HTYPE_STMT);
        _handle = nullptr;
        delete _followUp;
        throw;
    }
    _conn->_dependents().adopt(this);
}

// A handle that is not null implies a connection, since _detach clears both. Result sets already
// handed out have null entries, so only the remaining ones are deleted.
POraCallableStatement::~POraCallableStatement() {
    if (_handle) _conn->_client().OCIHandleFree(_handle, OCI_HTYPE_STMT);
    _deleteResultSets();
    delete _followUp;
    if (_conn) _conn->_dependents().forget(this);
}

void POraCallableStatement::_detach() {
    if (_handle) _conn->_client().OCIHandleFree(_handle, OCI_HTYPE_STMT);
    _handle = nullptr;
    _conn = nullptr;
}

void POraCallableStatement::_checkAttached(const char* function) const {
    if (!_conn) throwUsageError(341, function);
}

// Needs a connection, so callers check for one first. Any status but OCI_SUCCESS raises, a warning
// too, so the steps after a call run only on full success.
void POraCallableStatement::_check(int status) { _conn->handleStatus(status, _conn->_errorHandle()); }

void POraCallableStatement::_deleteResultSets() {
    for (POraResultSet* rs : _resultSets) delete rs;
    _resultSets.clear();
}

// The description wins when both arguments are given; with neither, the handle is left unprepared
// or as it was. Switching to another description keeps the records already bound, while switching
// to plain SQL drops them.
void POraCallableStatement::_prepare(const char* sql, const StatementCallSpec* spec, bool constructing) {
    const POraClient& oci = _conn->_client();
    if (spec) {
        const char* text = spec->getCallText();
        _check(oci.OCIStmtPrepare(_handle, _conn->_errorHandle(), reinterpret_cast<const OraText*>(text),
                                  ub4(std::strlen(text)), OCI_NTV_SYNTAX, OCI_DEFAULT));
        _spec = spec;
        // The caller's parameters come first, then the total if there is one, then the cursors: 3
        // parameters, a total and 5 cursors make 9 positions.
        _positionCount = unsigned(spec->getParamCount() + spec->getCursorParamCount() + (spec->hasExtraParam() ? 1 : 0));
        if (constructing) _binds.resize(_positionCount);
        delete _followUp;
        _followUp = nullptr;
        _nextSpec = spec->getNextSpec();
        if (_nextSpec) {
            _pageSize = unsigned(_nextSpec->getCursorParamCount());
            // The follow-up's last three parameters take the first wanted number, the page count
            // and the last-page flag. With 6 parameters the base is 3: positions 1 to 3 repeat the
            // caller's values and 4 to 6 steer the page.
            _followUpBase = unsigned(_nextSpec->getParamCount() - 3);
        }
    } else if (sql) {
        _check(oci.OCIStmtPrepare(_handle, _conn->_errorHandle(), reinterpret_cast<const OraText*>(sql),
                                  ub4(std::strlen(sql)), OCI_NTV_SYNTAX, OCI_DEFAULT));
        _spec = nullptr;
        _positionCount = 0;
        _binds.clear();
    } else if (constructing) {
        _positionCount = 0;
        _binds.resize(INITIAL_RECORDS);
    }
}

void POraCallableStatement::bindSql(const char* sql, const StatementCallSpec* spec) {
    _checkAttached("KYT::POraCallableStatement::bindSql");
    _prepare(sql, spec, false);
}

IConnection* POraCallableStatement::getConnection() { return _conn; }

// Positions count from 1, and callers rule out 0 beforehand. Growing at the end of a deque leaves
// references to earlier records valid; with 40 records, position 41 makes 50.
POraCallableStatement::BindRecord& POraCallableStatement::_record(unsigned int param) {
    while (_binds.size() < param) _binds.resize(_binds.size() + RECORD_GROWTH);
    return _binds[param - 1];
}

// Makes no client call. The caller's indicator is read now, so a later change to that variable
// counts only after another bind. For a described call, a position beyond its count is stored but
// not sent.
void POraCallableStatement::_set(unsigned int param, void* value, sb4 size, ub2 externalType, DataType dataType,
                                 ParamType type, long* indicator) {
    _checkAttached("KYT::POraCallableStatement::bind");
    if (param == 0) throwUsageError(303, "KYT::POraCallableStatement::bind", " [position 0]");
    BindRecord& r = _record(param);
    r.value = value;
    r.size = size;
    r.externalType = externalType;
    r.dataType = dataType;
    r.paramType = type;
    r.callerIndicator = indicator;
    r.indicator = indicator ? static_cast<sb2>(*indicator == -1 ? -1 : (*indicator < 0 ? -1 : 0)) : 0;
    // The length field has 16 bits, so a size of 70000 is capped at 65535 and a negative one
    // becomes 0.
    r.actualLength = static_cast<ub2>(std::min<long>(std::max<long>(size, 0), 0xFFFF));
    r.lob = nullptr;
    // A plain statement sends every position that was bound.
    if (!_spec) _positionCount = std::max(_positionCount, param);
}

void POraCallableStatement::setNull(unsigned int param) {
    _checkAttached("KYT::POraCallableStatement::setNull");
    // NULL through the indicator: the record sends no value.
    if (param == 0) throwUsageError(303, "KYT::POraCallableStatement::setNull", " [position 0]");
    BindRecord& r = _record(param);
    // The full reset also drops the buffer, caller's indicator and large object of an earlier
    // bind, so execute writes nothing back to them.
    r = BindRecord{};
    r.paramType = PARAM_IN;
    r.indicator = -1;
    // Gaps go out as NULL: with only positions 1 and 3 bound, three are sent, and 2 is a fresh
    // record.
    if (!_spec) _positionCount = std::max(_positionCount, param);
}

void POraCallableStatement::bind(unsigned int param, int& value, ParamType type, long* indicator) {
    _set(param, &value, sizeof value, SQLT_INT, DT_INT, type, indicator);
}
void POraCallableStatement::bind(unsigned int param, unsigned int& value, ParamType type, long* indicator) {
    _set(param, &value, sizeof value, SQLT_UIN, DT_UINT, type, indicator);
}
void POraCallableStatement::bind(unsigned int param, short& value, ParamType type, long* indicator) {
    _set(param, &value, sizeof value, SQLT_INT, DT_SHORT, type, indicator);
}
void POraCallableStatement::bind(unsigned int param, unsigned short& value, ParamType type, long* indicator) {
    _set(param, &value, sizeof value, SQLT_UIN, DT_USHORT, type, indicator);
}
// `long` is as wide as the platform makes it; the client writes all of it.
void POraCallableStatement::bind(unsigned int param, long& value, ParamType type, long* indicator) {
    _set(param, &value, sizeof value, SQLT_INT, DT_LONG, type, indicator);
}
void POraCallableStatement::bind(unsigned int param, unsigned long& value, ParamType type, long* indicator) {
    _set(param, &value, sizeof value, SQLT_UIN, DT_ULONG, type, indicator);
}
void POraCallableStatement::bind(unsigned int param, float& value, ParamType type, long* indicator) {
    _set(param, &value, sizeof value, SQLT_FLT, DT_FLOAT, type, indicator);
}
void POraCallableStatement::bind(unsigned int param, double& value, ParamType type, long* indicator) {
    _set(param, &value, sizeof value, SQLT_FLT, DT_DOUBLE, type, indicator);
}

void POraCallableStatement::bindChar(unsigned int param, char* buffer, unsigned int length, ParamType type,
                                     long* indicator) {
    _set(param, buffer, sb4(length), SQLT_STR, DT_CHAR, type, indicator);
}
// SQLT_CHR needs no terminator, so execute measures an input value before sending it and
// terminates an output value itself when there is room.
void POraCallableStatement::bindVarchar(unsigned int param, char* buffer, unsigned int length, ParamType type,
                                        long* indicator) {
    _set(param, buffer, buffer ? sb4(length) : 0, SQLT_CHR, DT_VARCHAR, type, indicator);
}
void POraCallableStatement::bindCharA(unsigned int param, char* buffer, unsigned int length, ParamType type,
                                      long* indicator) {
    _set(param, buffer, buffer ? sb4(length) : 0, SQLT_STR, DT_CHAR, type, indicator);
}
void POraCallableStatement::bindVarcharA(unsigned int param, char* buffer, unsigned int length, ParamType type,
                                         long* indicator) {
    _set(param, buffer, buffer ? sb4(length) : 0, SQLT_STR, DT_VARCHAR, type, indicator);
}
// Here the caller's variable is a byte count, so the values _set derived from it are replaced.
// With a length of 100, a count of 40 sends 40 bytes, 250 is cut to 100 and -1 sends NULL. Execute
// writes the null indicator into the same variable, so the count must be set again before the next
// bind.
void POraCallableStatement::bindBytes(unsigned int param, char* buffer, unsigned int length, ParamType type,
                                      long* indicator) {
    _set(param, buffer, sb4(length), SQLT_BIN, DT_BYTES, type, indicator);
    BindRecord& r = _binds[param - 1];
    // The indicator says how many bytes to send (-1: NULL).
    long sent = indicator ? *indicator : long(length);
    r.indicator = sent < 0 ? sb2(-1) : sb2(0);
    r.actualLength = static_cast<ub2>(std::clamp<long>(sent, 0, std::min<long>(length, 0xFFFF)));
}

// A null pointer or a date of another class fails the cast and goes out as NULL, whatever the
// caller's indicator says. Otherwise the client works directly on the object's buffer, seven bytes
// as in Oracle's DATE format.
void POraCallableStatement::bind(unsigned int param, IDate* date, ParamType type, long* indicator) {
    POraDate* d = dynamic_cast<POraDate*>(date);
    _set(param, d ? d->_buffer() : nullptr, d ? 7 : 0, SQLT_DAT, DT_DATE, type, indicator);
    if (!d) _binds[param - 1].indicator = -1;
}
void POraCallableStatement::bind(unsigned int param, ITime* time, ParamType type, long* indicator) {
    POraTime* t = dynamic_cast<POraTime*>(time);
    _set(param, t ? t->_buffer() : nullptr, t ? 7 : 0, SQLT_DAT, DT_TIME, type, indicator);
    if (!t) _binds[param - 1].indicator = -1;
}
void POraCallableStatement::bind(unsigned int param, ITimestamp* ts, ParamType type, long* indicator) {
    POraTimestamp* t = dynamic_cast<POraTimestamp*>(ts);
    _set(param, t ? static_cast<void*>(t->_descriptorAddress()) : nullptr, sizeof(OCIDateTime*), SQLT_TIMESTAMP,
         DT_TIMESTAMP, type, indicator);
    if (!t) _binds[param - 1].indicator = -1;
}

// Unlike a date, a null or foreign object is refused with 303. The temporary is made before the
// bind, and the lob field is set after _set, which clears it.
void POraCallableStatement::bind(unsigned int param, IBlob* lob, ParamType type, long* indicator) {
    _checkAttached("KYT::POraCallableStatement::bind");
    POraBlob* b = dynamic_cast<POraBlob*>(lob);
    if (!b) throwUsageError(303, "KYT::POraCallableStatement::bind", " [large object]");
    b->_lob()._createTemporary();
    _set(param, b->_lob()._locatorAddress(), sizeof(OCILobLocator*), SQLT_BLOB, DT_BLOB, type, indicator);
    _binds[param - 1].lob = &b->_lob();
}
void POraCallableStatement::bind(unsigned int param, IClob* lob, ParamType type, long* indicator) {
    _checkAttached("KYT::POraCallableStatement::bind");
    POraClob* c = dynamic_cast<POraClob*>(lob);
    if (!c) throwUsageError(303, "KYT::POraCallableStatement::bind", " [large object]");
    c->_lob()._createTemporary();
    _set(param, c->_lob()._locatorAddress(), sizeof(OCILobLocator*), SQLT_CLOB, DT_CLOB, type, indicator);
    _binds[param - 1].lob = &c->_lob();
}

void POraCallableStatement::bind(unsigned int param, IResultSet* resultSet) {
    POraResultSet* rs = dynamic_cast<POraResultSet*>(resultSet);
    if (!rs) throwUsageError(303, "KYT::POraCallableStatement::bind", " [result set]");
    _set(param, rs->_cursor(), sizeof(OCIStmt*), SQLT_RSET, DT_RESULTSET, PARAM_OUT, nullptr);
    rs->_setStatement(this);
}

void POraCallableStatement::execute() {
    _checkAttached("KYT::POraCallableStatement::execute");
    const POraClient& oci = _conn->_client();
    OCIError* err = _conn->_errorHandle();
    unsigned int cursors = 0;
    if (_spec && _spec->returnsResult()) {
        cursors = unsigned(_spec->getCursorParamCount());
        // The entries of the last execution that were never handed out go.
        _deleteResultSets();
        _resultSets.assign(_nextSpec ? std::max(cursors, _pageSize) : cursors, nullptr);
        // Positions continue after the caller's parameters: with 3 of them the total goes to 4 and
        // the cursors start at 5, or at 4 without a total.
        unsigned int p = unsigned(_spec->getParamCount());
        if (_spec->hasExtraParam()) {
            ++p;
            _total = 0;
            // The direction stays within this class and is not passed to the client, so the
            // procedure can still fill in the total through this address.
            bind(p, _total, PARAM_IN, nullptr);
        }
        for (unsigned int i = 1; i <= cursors; ++i) {
            POraResultSet* rs = new POraResultSet(_conn, CURSOR_COLUMN_SLOTS);
            // Stored before the bind, so that if the bind raises, the statement still owns the
            // object and deletes it later.
            _resultSets[i - 1] = rs;
            bind(p + i, rs);
        }
    }
    for (unsigned int pos = 1; pos <= _positionCount; ++pos) {
        BindRecord& r = _record(pos);
        // Character data goes up to its terminator, not the whole buffer.
        if (r.externalType == SQLT_CHR && r.value && r.paramType == PARAM_IN)
            r.actualLength = static_cast<ub2>(strnlen(static_cast<const char*>(r.value), size_t(r.size)));
        _check(oci.OCIBindByPos(_handle, &r.bindHandle, err, pos, r.value, r.size, r.externalType, &r.indicator,
                                &r.actualLength, nullptr, 0, nullptr, OCI_DEFAULT));
    }
    _check(oci.OCIStmtExecute(_conn->_serviceContext(), _handle, err, 1, 0, nullptr, nullptr,
                              _conn->getAutoCommit() ? OCI_COMMIT_ON_SUCCESS : OCI_DEFAULT));
    if (_spec && _spec->returnsResult()) {
        _handedOut = 0;
        _ownCount = cursors;
        // The procedure may use fewer cursors than it has: with 5 cursors and a total of 2, two
        // are handed out and the other three stay here to be deleted.
        if (_spec->hasExtraParam()) _ownCount = std::min(_ownCount, _total);
        _delivered = _ownCount;
    }
    for (unsigned int pos = 1; pos <= _positionCount; ++pos) {
        BindRecord& r = _record(pos);
        if (r.callerIndicator) *r.callerIndicator = r.indicator;
        bool output = r.paramType == PARAM_OUT || r.paramType == PARAM_INOUT;
        // A character value read back ends at the length the database gave it.
        if (output && r.externalType == SQLT_CHR && r.value && r.indicator != -1 && r.actualLength < ub2(r.size))
            static_cast<char*>(r.value)[r.actualLength] = 0;
        if ((r.dataType == DT_BLOB || r.dataType == DT_CLOB) && r.lob && r.indicator != -1 && output &&
            r.lob->_writeBuffer()) {
            ub4 amount = r.lob->_writeBufferSize();
            _check(oci.OCILobRead(_conn->_serviceContext(), err, *r.lob->_locatorAddress(), &amount, 1,
                                  r.lob->_writeBuffer(), r.lob->_writeBufferSize(), nullptr, nullptr, 0, SQLCS_IMPLICIT));
        }
    }
}

// Returns null when nothing is left. With 5 own cursors, a page size of 5 and a total of 12, the
// first five calls return own result sets, the sixth runs the follow-up for 6 to 10, and the
// eleventh runs it for 11 and 12 as the last page.
IResultSet* POraCallableStatement::getNextResultSet() {
    _checkAttached("KYT::POraCallableStatement::getNextResultSet");
    if (_handedOut < _ownCount) {
        POraResultSet* rs = _resultSets[_handedOut];
        _resultSets[_handedOut] = nullptr;
        ++_handedOut;
        return rs;
    }
    if (_handedOut >= _delivered && _total > _delivered && _nextSpec) {
        if (!_followUp) {
            _followUp = new POraCallableStatement(_conn, nullptr, _nextSpec);
            // Values are shared by address, so the caller's buffers must outlive the paging.
            // Caller indicators and large objects are not carried over, so the follow-up's
            // read-back steps leave them alone.
            for (unsigned int pos = 1; pos <= _followUpBase && pos <= _binds.size(); ++pos) {
                const BindRecord& from = _binds[pos - 1];
                BindRecord& to = _followUp->_record(pos);
                to.value = from.value;
                to.size = from.size;
                to.externalType = from.externalType;
                to.dataType = from.dataType;
                to.paramType = from.paramType;
                to.actualLength = from.actualLength;
                to.indicator = from.value ? from.indicator : sb2(-1);
            }
        }
        _firstWanted = int(_delivered + 1);
        // Strictly less, so a page that ends exactly at the total is the last: 5 delivered plus 5
        // with a total of 10 sets the flag.
        if (_delivered + _pageSize < _total) {
            _pageCount = _pageSize;
            _lastPage = 0;
        } else {
            _pageCount = _total - _delivered;
            _lastPage = 1;
        }
        _followUp->bind(_followUpBase + 1, _firstWanted, PARAM_IN, nullptr);
        _followUp->bind(_followUpBase + 2, _pageCount, PARAM_IN, nullptr);
        _followUp->bind(_followUpBase + 3, _lastPage, PARAM_IN, nullptr);
        _followUp->execute();
        // Counted only after the execute succeeded; if it raises, the next call asks for the same
        // page again.
        _delivered += _pageCount;
    }
    // A short last page still runs with all the follow-up's cursors. With 2 wanted out of 5, this
    // limit stops after 2, and the follow-up deletes the rest on its next run or at its own end.
    if (_followUp && _handedOut < _delivered) {
        IResultSet* rs = _followUp->getNextResultSet();
        ++_handedOut;
        return rs;
    }
    return nullptr;
}

}  // namespace KYT
