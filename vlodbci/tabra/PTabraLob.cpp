/*
 * Carries large-object values between callers and the client. Blob and clob methods first check
 * that the object is still attached, then share the base class's work, differing in locator type
 * and in the C type they read. A positive column number selects reading through the client;
 * otherwise the object only notes the caller's buffer and lengths. Construction enters the object
 * in the connection's registry, and destruction or detaching ends that tie.
 */
#include "PTabraLob.h"

#include <algorithm>

#include "PTabraConnection.h"
#include "PTabraRooms.h"
#include "PThrow.h"

namespace KYT {

namespace {

[[noreturn]] void lobError(unsigned long id, const char* text, const char* function) {
    vloRaise<TQException>(text, id, PThrowSite{"PTabraLob", function, __LINE__});
}

}  // namespace

PTabraLob::PTabraLob(PTabraConnection* connection, SQLHDBC connectionHandle, short locatorType, short column)
    : _connection(connection), _locator(0), _lengthField(0), _hdbc(connectionHandle), _locatorType(locatorType),
      _buffer(nullptr), _indicator(0), _column(column), _hstmt(nullptr) {
    _connection->_dependents().adopt(this);
}

PTabraLob::~PTabraLob() {
    // The registry belongs to the connection, so after a detach it must not be touched; the null
    // pointer says so.
    if (_connection) _connection->_dependents().forget(this);
}

// Makes no client call. Clearing _connection is what causes later public calls to be refused.
void PTabraLob::_detach() {
    _close();
    _connection = nullptr;
    _hdbc = nullptr;
    _hstmt = nullptr;
}

void PTabraLob::_checkAttached(const char* function) const {
    // Has to run before _length and _read, which use _connection without testing it.
    if (!_connection) throwUsageError(341, function);
}

unsigned int PTabraLob::_length() const {
    if (_column > 0) {
        const PTabraClient& cli = _connection->_client();
        // The length query runs on a statement handle of its own, leaving _hstmt and its open
        // cursor alone.
        SQLHSTMT temporary = nullptr;
        SQLRETURN rc = cli.SQLAllocHandle(SQL_HANDLE_STMT, _hdbc, &temporary);
        if (!SQL_SUCCEEDED(rc)) lobError(394, "[SQLAllocHandle] fail", "KYT::PTabraLob::length");
        SQLINTEGER length = 0;
        rc = cli.SQLGetLength(temporary, _locatorType, _locator, &length, nullptr);
        if (!SQL_SUCCEEDED(rc)) {
            // Freed before lobError, which never returns; otherwise the handle would leak.
            cli.SQLFreeHandle(SQL_HANDLE_STMT, temporary);
            lobError(0, "[SQLGetLength] fail", "KYT::PTabraLob::length");
        }
        cli.SQLFreeHandle(SQL_HANDLE_STMT, temporary);
        // Kept for _read as well, which delivers nothing while this field is zero or negative.
        _lengthField = length;
        return _capacity();
    }
    // A parameter object's value is what its buffer holds: the amount
    // written before the call, the length the call answered after it (a
    // longer answer, or one of unknown length, fills the buffer).
    if (_buffer == nullptr) return _capacity();
    // Tested before the negative check, as SQL_NO_TOTAL is itself negative and would otherwise
    // count as an empty value.
    if (_indicator == SQL_NO_TOTAL) return _capacity();
    if (_indicator < 0) return 0;
    // With a 100-byte buffer, an indicator of 40 gives 40 and one of 250 gives 100.
    return static_cast<unsigned int>(std::min<SQLLEN>(_indicator, SQLLEN(_capacity())));
}

// A negative length becomes 0, as the cast would turn it into a huge unsigned number.
unsigned int PTabraLob::_capacity() const { return _lengthField < 0 ? 0 : static_cast<unsigned int>(_lengthField); }

// Successive calls deliver successive pieces of the value; the result is the
// number of bytes placed in `buffer` (a character piece leaves room for its
// terminator).
int PTabraLob::_read(char* buffer, unsigned int amount, SQLSMALLINT cType) {
    if (_column <= 0 || _lengthField <= 0) return 0;
    const PTabraClient& cli = _connection->_client();
    SQLLEN result = 0;
    SQLRETURN rc = cli.SQLGetData(_hstmt, static_cast<SQLUSMALLINT>(_column), cType, buffer, SQLLEN(amount), &result);
    // handleStatus lets status 100 through, so the end of a binary value reaches the next test and
    // answers 0.
    if (cType == SQL_C_BINARY) _connection->handleStatus(rc, _hstmt);
    else if (!SQL_SUCCEEDED(rc)) lobError(0, "[SQLGetData] fail", "KYT::PTabraLob::readBuffer");
    if (rc == SQL_NO_DATA || result == SQL_NULL_DATA) return 0;
    SQLLEN room = SQLLEN(amount) - (cType == SQL_C_CHAR ? 1 : 0);
    if (room < 0) room = 0;
    // The client reports what was left before this call, not what it delivered. With 5000 bytes
    // left and an amount of 1000, a binary read returns 1000 and a character read 999.
    if (result == SQL_NO_TOTAL || result > room) return static_cast<int>(room);
    return result < 0 ? 0 : static_cast<int>(result);
}

// Copies nothing: the caller still owns the buffer and must keep it alive as long as this object
// may use it.
int PTabraLob::_write(char* buffer, unsigned int bufferSize, unsigned int amount) {
    _buffer = buffer;
    _lengthField = bufferSize;
    _indicator = amount;
    return static_cast<int>(amount);
}

// Drops the buffer pointer without freeing it and leaves _lengthField as it was. Calling it twice
// does no harm.
void PTabraLob::_close() {
    _locator = 0;
    _buffer = nullptr;
    _indicator = 0;
}

// A call that sends a parameter block binds a character and a binary
// object, made and freed with every call: their rooms are kept on the
// thread.
VLO_KEPT_ROOMS_DEFINE(PTabraBlob, PTabraRooms)
VLO_KEPT_ROOMS_DEFINE(PTabraClob, PTabraRooms)

PTabraBlob::PTabraBlob(PTabraConnection* connection, SQLHDBC connectionHandle, short column)
    : PTabraLob(connection, connectionHandle, SQL_C_BLOB_LOCATOR, column) {}
// Uses _close, as close raises on a detached object and an exception must not leave a destructor.
PTabraBlob::~PTabraBlob() { _close(); }
unsigned int PTabraBlob::getChunkSize() const {
    _checkAttached("KYT::PTabraBlob::getChunkSize");
    // Answers from the stored length without asking the client, unlike length on a result column.
    return _lengthField < 0 ? 0 : static_cast<unsigned int>(_lengthField);
}
unsigned int PTabraBlob::length() const {
    _checkAttached("KYT::PTabraBlob::length");
    return _length();
}
// The offset is ignored: pieces arrive in order, each continuing where the last one ended.
int PTabraBlob::readBuffer(char* buffer, unsigned int, unsigned int amount) {
    _checkAttached("KYT::PTabraBlob::readBuffer");
    return _read(buffer, amount, SQL_C_BINARY);
}
int PTabraBlob::writeBuffer(char* buffer, unsigned int bufferSize, unsigned int, unsigned int amount) {
    _checkAttached("KYT::PTabraBlob::writeBuffer");
    return _write(buffer, bufferSize, amount);
}
void PTabraBlob::close() {
    _checkAttached("KYT::PTabraBlob::close");
    _close();
}

PTabraClob::PTabraClob(PTabraConnection* connection, SQLHDBC connectionHandle, short column)
    : PTabraLob(connection, connectionHandle, SQL_C_CLOB_LOCATOR, column) {}
PTabraClob::~PTabraClob() { _close(); }
unsigned int PTabraClob::getChunkSize() const {
    _checkAttached("KYT::PTabraClob::getChunkSize");
    return _lengthField < 0 ? 0 : static_cast<unsigned int>(_lengthField);
}
unsigned int PTabraClob::length() const {
    _checkAttached("KYT::PTabraClob::length");
    return _length();
}
int PTabraClob::readBuffer(char* buffer, unsigned int, unsigned int amount) {
    _checkAttached("KYT::PTabraClob::readBuffer");
    // The terminator takes one byte of the amount, so an amount of 1 returns 0.
    return _read(buffer, amount, SQL_C_CHAR);
}
int PTabraClob::writeBuffer(char* buffer, unsigned int bufferSize, unsigned int, unsigned int amount) {
    _checkAttached("KYT::PTabraClob::writeBuffer");
    return _write(buffer, bufferSize, amount);
}
void PTabraClob::close() {
    _checkAttached("KYT::PTabraClob::close");
    _close();
}

}  // namespace KYT
