/*
 * Reads the rows of a cursor that a statement opens on this object's own OCI handle. Each bind
 * records a column's variable with the client, and next then fetches one row straight into the
 * bound variables, so these must stay alive while rows are read. The records of the columns are
 * shared by bind, next and isNull, and column numbers start at 1 throughout. The connection can
 * detach the object at any time, after which binding, fetching and describing throw a usage error.
 */
#include "POraResultSet.h"

#include <algorithm>
#include <cstring>

#include "POraConnection.h"
#include "POraDateTime.h"
#include "POraLob.h"
#include "PThrow.h"

namespace KYT {

namespace {

constexpr unsigned int RECORD_GROWTH = 10;
constexpr int DEFAULT_COLUMN_SLOTS = 1000;

// An unlisted code gives DT_UNKNOWN instead of an error, so describeColumn still delivers the name
// and size of such a column.
DataType dataTypeOf(ub2 oracleType) {
    switch (oracleType) {
    case 1:
    case 97: return DT_VARCHAR;
    case 2: return DT_NUMBER;
    case 3:
    case 68: return DT_INT;
    case 4: return DT_FLOAT;
    case 5:
    case 8:
    case 96: return DT_CHAR;
    case 12: return DT_DATE;
    case 23: return DT_BYTES;
    case 112: return DT_CLOB;
    case 113: return DT_BLOB;
    case 187: return DT_TIMESTAMP;
    default: return DT_UNKNOWN;
    }
}

}  // namespace

POraResultSet::POraResultSet(POraConnection* connection, int columnSlots)
    : _conn(connection), _statement(nullptr), _handle(nullptr), _cursorIndicator(0), _firstFetch(true),
      _columnCount(0) {
    _check(_conn->_client().OCIHandleAlloc(_conn->_environment(), reinterpret_cast<void**>(&_handle), OCI_HTYPE_STMT, 0,
                                           nullptr));
    // Zero or a negative number of slots selects the default of 1000.
    _defines.resize(size_t(columnSlots > 0 ? columnSlots : DEFAULT_COLUMN_SLOTS));
    _conn->_dependents().adopt(this);
}

POraResultSet::~POraResultSet() {
    if (!_conn) return;   // detached: the handle went then
    // Freeing a statement handle also frees the define handles made on it, which is why the
    // records need no cleanup of their own.
    if (_handle) _conn->_client().OCIHandleFree(_handle, OCI_HTYPE_STMT);
    _conn->_dependents().forget(this);
}

void POraResultSet::_detach() {
    if (_handle) _conn->_client().OCIHandleFree(_handle, OCI_HTYPE_STMT);
    _handle = nullptr;
    _conn = nullptr;
}

void POraResultSet::_checkAttached(const char* function) const {
    if (!_conn) throwUsageError(341, function);
}

// Uses _conn without a test, so callers check the attachment first.
void POraResultSet::_check(int status) { _conn->handleStatus(status, _conn->_errorHandle()); }

IStatement* POraResultSet::getStatement() { return _statement; }

void POraResultSet::close() {}

// The client stores the addresses passed here and writes to them at every later fetch. The records
// grow by ten until the column fits: with 10 slots, binding column 23 extends them to 20 and then
// 30.
void POraResultSet::_define(unsigned int column, void* value, sb4 size, ub2 externalType, unsigned int* length) {
    _checkAttached("KYT::POraResultSet::bind");
    // Column 0 would wrap the index below to a huge number.
    if (column == 0) throwUsageError(303, "KYT::POraResultSet::bind", " [column 0]");
    while (_defines.size() < column) _defines.resize(_defines.size() + RECORD_GROWTH);
    // Growing a deque at its end leaves its elements in place, so addresses given to the client
    // for earlier columns stay valid; a vector could move them.
    DefineRecord& d = _defines[column - 1];
    d.callerLength = length;
    _check(_conn->_client().OCIDefineByPos(_handle, &d.defineHandle, _conn->_errorHandle(), column, value, size,
                                           externalType, &d.indicator, &d.returnedLength, nullptr, OCI_DEFAULT));
}

// The size tells the client the width of the integer, so one type code serves short, int and long
// alike.
void POraResultSet::bind(unsigned int column, int& value) { _define(column, &value, sizeof value, SQLT_INT, nullptr); }
void POraResultSet::bind(unsigned int column, unsigned int& value) {
    _define(column, &value, sizeof value, SQLT_UIN, nullptr);
}
void POraResultSet::bind(unsigned int column, long& value) { _define(column, &value, sizeof value, SQLT_INT, nullptr); }
void POraResultSet::bind(unsigned int column, unsigned long& value) {
    _define(column, &value, sizeof value, SQLT_UIN, nullptr);
}
void POraResultSet::bind(unsigned int column, short& value) { _define(column, &value, sizeof value, SQLT_INT, nullptr); }
void POraResultSet::bind(unsigned int column, unsigned short& value) {
    _define(column, &value, sizeof value, SQLT_UIN, nullptr);
}
void POraResultSet::bind(unsigned int column, float& value) { _define(column, &value, sizeof value, SQLT_FLT, nullptr); }
void POraResultSet::bind(unsigned int column, double& value) {
    _define(column, &value, sizeof value, SQLT_FLT, nullptr);
}
// `size` counts the characters the caller's buffer holds besides its
// terminator, as on the SQL/CLI driver: the client is given room for both,
// so a value as long as its column arrives whole.
void POraResultSet::bind(unsigned int column, char* buffer, unsigned int size) {
    _define(column, buffer, sb4(size) + 1, SQLT_STR, nullptr);
}
// Here size is the whole buffer and no terminator is added. The length variable is filled by the
// first call of next, so it too must still exist then.
void POraResultSet::bind(unsigned int column, char* buffer, unsigned int& length, unsigned int size) {
    _define(column, buffer, sb4(size), SQLT_CHR, &length);
}
void POraResultSet::bindBytes(unsigned int column, char* buffer, unsigned int& length, unsigned int size) {
    _define(column, buffer, sb4(size), SQLT_BIN, &length);
}
void POraResultSet::bind(unsigned int column, IDate* date) {
    _checkAttached("KYT::POraResultSet::bind");
    // The cast gives null for a null pointer as well as for a date of another implementation, and
    // both are refused.
    POraDate* d = dynamic_cast<POraDate*>(date);
    if (!d) throwUsageError(303, "KYT::POraResultSet::bind", " [date]");
    _define(column, d->_buffer(), 7, SQLT_DAT, nullptr);
}
void POraResultSet::bind(unsigned int column, ITime* time) {
    _checkAttached("KYT::POraResultSet::bind");
    POraTime* t = dynamic_cast<POraTime*>(time);
    if (!t) throwUsageError(303, "KYT::POraResultSet::bind", " [time]");
    // The column arrives in the full seven-byte date form, of which getTime reads only the last
    // three bytes.
    _define(column, t->_buffer(), 7, SQLT_DAT, nullptr);
}
void POraResultSet::bind(unsigned int column, ITimestamp* ts) {
    _checkAttached("KYT::POraResultSet::bind");
    POraTimestamp* t = dynamic_cast<POraTimestamp*>(ts);
    if (!t) throwUsageError(303, "KYT::POraResultSet::bind", " [timestamp]");
    // The client takes the address of the descriptor pointer, not the descriptor, and so needs the
    // timestamp object itself to stay alive.
    _define(column, t->_descriptorAddress(), sizeof(OCIDateTime*), SQLT_TIMESTAMP, nullptr);
}
void POraResultSet::bind(unsigned int column, IBlob* lob) {
    _checkAttached("KYT::POraResultSet::bind");
    POraBlob* b = dynamic_cast<POraBlob*>(lob);
    if (!b) throwUsageError(303, "KYT::POraResultSet::bind", " [large object]");
    // Comes before the define because it allocates a new locator if an earlier close freed the old
    // one. It throws if the large object has been detached.
    b->_lob()._markBound();
    _define(column, b->_lob()._locatorAddress(), sizeof(OCILobLocator*), SQLT_BLOB, nullptr);
}
void POraResultSet::bind(unsigned int column, IClob* lob) {
    _checkAttached("KYT::POraResultSet::bind");
    POraClob* c = dynamic_cast<POraClob*>(lob);
    if (!c) throwUsageError(303, "KYT::POraResultSet::bind", " [large object]");
    c->_lob()._markBound();
    _define(column, c->_lob()._locatorAddress(), sizeof(OCILobLocator*), SQLT_CLOB, nullptr);
}

bool POraResultSet::next() {
    _checkAttached("KYT::POraResultSet::next");
    const POraClient& oci = _conn->_client();
    OCIError* err = _conn->_errorHandle();
    // The column descriptions exist only once the call that opens the cursor has run, so they are
    // read here and not in bind. Each length variable gets the described size of its column, once;
    // later rows do not change it.
    if (_firstFetch) {
        _firstFetch = false;
        for (size_t i = 0; i < _defines.size(); ++i) {
            if (!_defines[i].callerLength) continue;
            void* param = nullptr;
            _check(oci.OCIParamGet(_handle, OCI_HTYPE_STMT, err, &param, ub4(i + 1)));
            ub2 size = 0;
            _check(oci.OCIAttrGet(param, OCI_DTYPE_PARAM, &size, nullptr, OCI_ATTR_DATA_SIZE, err));
            *_defines[i].callerLength = size;
        }
    }
    int status = oci.OCIStmtFetch2(_handle, err, 1, OCI_DEFAULT, 0, OCI_DEFAULT);
    // The end of the rows is an expected result and has to be caught before _check, which treats
    // statuses as possible errors.
    if (status == OCI_NO_DATA) return false;
    _check(status);
    return true;
}

bool POraResultSet::isNull(unsigned int column) {
    _checkAttached("KYT::POraResultSet::isNull");
    if (column == 0 || column > _defines.size()) return true;
    // The client sets -1 for NULL; a positive indicator means a truncated value and is not null. A
    // column within the slots that was never bound keeps 0 and also reports false.
    return _defines[column - 1].indicator == -1;
}

short POraResultSet::getColumnCount() {
    _checkAttached("KYT::POraResultSet::getColumnCount");
    // Positions are probed until one fails: with three columns, 1 to 3 succeed and 4 ends the
    // loop, so that failure is not reported. A count of 0 is not kept, and a call made too early
    // is repeated next time.
    if (_columnCount == 0) {
        const POraClient& oci = _conn->_client();
        short n = 0;
        void* param = nullptr;
        while (oci.OCIParamGet(_handle, OCI_HTYPE_STMT, _conn->_errorHandle(), &param, ub4(n + 1)) == OCI_SUCCESS) ++n;
        _columnCount = n;
    }
    return _columnCount;
}

void POraResultSet::describeColumn(short column, char* name, DataType& type, long& size) {
    _checkAttached("KYT::POraResultSet::describeColumn");
    const POraClient& oci = _conn->_client();
    OCIError* err = _conn->_errorHandle();
    void* param = nullptr;
    _check(oci.OCIParamGet(_handle, OCI_HTYPE_STMT, err, &param, ub4(column)));
    ub2 dataSize = 0, dataType = 0;
    _check(oci.OCIAttrGet(param, OCI_DTYPE_PARAM, &dataSize, nullptr, OCI_ATTR_DATA_SIZE, err));
    _check(oci.OCIAttrGet(param, OCI_DTYPE_PARAM, &dataType, nullptr, OCI_ATTR_DATA_TYPE, err));
    OraText* columnName = nullptr;
    ub4 nameLength = 0;
    _check(oci.OCIAttrGet(param, OCI_DTYPE_PARAM, &columnName, &nameLength, OCI_ATTR_NAME, err));
    size = dataSize;
    type = dataTypeOf(dataType);
    if (name) {
        // OCI gives the name with a length and no terminator. A name of 40 bytes is cut to 32 and
        // the zero goes to name[32], so the caller's buffer needs 33 bytes.
        size_t n = std::min<size_t>(columnName ? nameLength : 0, NAME_LIMIT);
        if (n) std::memcpy(name, columnName, n);
        name[n] = 0;
    }
}

}  // namespace KYT
