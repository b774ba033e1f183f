/*
 * Keeps one large object behind an OCI locator and moves its data piece by piece. A value arrives
 * either by a fetch into the locator, announced by _markBound, or by writeBuffer, which first
 * creates a temporary in the session. Until one of these happens the object counts as empty, and
 * reads and lengths give 0 without a call to the database. Closing makes it empty again, and a
 * later bind or write can reuse it; detaching ends its use for good.
 */
#include "POraLob.h"

#include "PClsEnv.h"
#include "PCoreStatics.h"
#include "POraConnection.h"
#include "PThrow.h"

namespace KYT {

POraLob::POraLob(POraConnection* connection, ub1 kind)
    : _conn(connection), _locator(nullptr), _chunkSize(0), _type(kind), _empty(true), _temporary(false), _bound(false),
      _buffer(nullptr), _bufferSize(0) {
    // Tested before anything is allocated, so a refusal leaves nothing to free. A count of 15000
    // still passes and 15001 is refused; _createTemporary raises the count, and freeing a
    // temporary does not lower it.
    if (_conn->_temporaryLobCount() > POraConnection::LOB_LIMIT) {
        TQString text = PClsEnv::gantryMsg(393) +
                        " the oracle database does allow using temp space for lob beyond a certain limit" +
                        " disconnect your application and try again";
        vloRaise<TQException>(text, 393, PThrowSite{"POraLob", "KYT::POraLob::POraLob", __LINE__},
                              PCoreStatics::emptyInserts(), 0, "");
    }
    _ensureLocator();
    _conn->_dependents().adopt(this);
}

POraLob::~POraLob() {
    POraConnection* connection = _conn;
    if (!connection) return;   // detached: locator and temporary went then
    _detach();
    connection->_dependents().forget(this);
}

void POraLob::_detach() {
    // Must run while _conn is still set, since it calls the client through it. It returns at once
    // for an empty object, so a locator that was never bound or written is also left for the next
    // step.
    _release();
    // A temporary's locator outlives close; it goes with the object.
    if (_locator) _conn->_client().OCIDescriptorFree(_locator, OCI_DTYPE_LOB);
    _locator = nullptr;
    _conn = nullptr;
}

void POraLob::_checkAttached(const char* function) const {
    if (!_conn) throwUsageError(341, function);
}

void POraLob::_ensureLocator() {
    _checkAttached("KYT::POraLob::bind");
    if (_locator) return;
    _conn->handleStatus(_conn->_client().OCIDescriptorAlloc(_conn->_environment(), reinterpret_cast<void**>(&_locator),
                                                            OCI_DTYPE_LOB, 0, nullptr),
                        _conn->_errorHandle());
}

// Hands out the address of the member itself, so that a fetch can fill the locator in place; the
// object must therefore outlive the fetches. A locator freed by close is allocated anew here.
OCILobLocator** POraLob::_locatorAddress() {
    _ensureLocator();
    return &_locator;
}

void POraLob::_createTemporary() {
    // A second call must not create or count another temporary. The count and flags below change
    // only after the creation has succeeded, so a throw leaves the object as it was.
    if (_temporary) return;
    _ensureLocator();
    _conn->handleStatus(_conn->_client().OCILobCreateTemporary(_conn->_serviceContext(), _conn->_errorHandle(), _locator,
                                                               0, 0, _type, 1, OCI_DURATION_SESSION),
                        _conn->_errorHandle());
    ++_conn->_temporaryLobCount();
    _temporary = true;
    _empty = false;
    _bound = true;
}

// Clearing _empty before any row has arrived is what lets length and readBuffer go to the database
// after the fetch.
void POraLob::_markBound() {
    _ensureLocator();
    _bound = true;
    _empty = false;
}

unsigned int POraLob::getChunkSize() const {
    _checkAttached("KYT::POraLob::getChunkSize");
    if (_empty) return 0;
    // Asked once per value and cached; _release sets it back to 0 so that the next value asks
    // again.
    if (_chunkSize == 0)
        _conn->handleStatus(
            _conn->_client().OCILobGetChunkSize(_conn->_serviceContext(), _conn->_errorHandle(), _locator, &_chunkSize),
            _conn->_errorHandle());
    return _chunkSize;
}

unsigned int POraLob::length() const {
    _checkAttached("KYT::POraLob::length");
    if (_empty) return 0;
    // The database counts bytes for a BLOB and characters for a CLOB.
    ub4 n = 0;
    _conn->handleStatus(_conn->_client().OCILobGetLength(_conn->_serviceContext(), _conn->_errorHandle(), _locator, &n),
                        _conn->_errorHandle());
    return n;
}

int POraLob::readBuffer(char* buffer, unsigned int offset, unsigned int amount) {
    _checkAttached("KYT::POraLob::readBuffer");
    if (_empty) return 0;
    // Goes in as the amount wanted and comes back as the amount read, which is the result. Callers
    // count offsets from 0 and OCI from 1, so offset 0 is passed as 1.
    ub4 n = amount;
    _conn->handleStatus(_conn->_client().OCILobRead(_conn->_serviceContext(), _conn->_errorHandle(), _locator, &n,
                                                    offset + 1, buffer, amount, nullptr, nullptr, 0, SQLCS_IMPLICIT),
                        _conn->_errorHandle());
    return int(n);
}

// Writes always go to a temporary: an object that was only marked bound to a column gets one here
// too, in the same locator.
int POraLob::writeBuffer(char* buffer, unsigned int bufferSize, unsigned int offset, unsigned int amount) {
    _checkAttached("KYT::POraLob::writeBuffer");
    // A value written before the object is bound lives in a temporary LOB; a
    // bound one already has it.
    if (!_bound || !_temporary) _createTemporary();
    ub4 n = amount;
    _conn->handleStatus(_conn->_client().OCILobWrite(_conn->_serviceContext(), _conn->_errorHandle(), _locator, &n,
                                                     offset + 1, buffer, amount, OCI_ONE_PIECE, nullptr, nullptr, 0,
                                                     SQLCS_IMPLICIT),
                        _conn->_errorHandle());
    // Only the pointer is kept, for _writeBuffer; the memory remains the caller's.
    _buffer = buffer;
    _bufferSize = bufferSize;
    return int(n);
}

void POraLob::close() {
    _checkAttached("KYT::POraLob::close");
    _release();
}

// Runs from close, _detach and the destructor, so it ignores the statuses of its calls instead of
// passing them to handleStatus. The _empty test makes a repeated close harmless.
void POraLob::_release() {
    if (_empty) return;
    _empty = true;
    _bound = false;
    _chunkSize = 0;
    const POraClient& oci = _conn->_client();
    if (_temporary) {
        // Freeing fails harmlessly when the session that held it has ended.
        oci.OCILobFreeTemporary(_conn->_serviceContext(), _conn->_errorHandle(), _locator);
        // The locator is kept, and a later write creates its new temporary in it.
        _temporary = false;
        return;
    }
    boolean open = 0;
    int status = oci.OCILobIsOpen(_conn->_serviceContext(), _conn->_errorHandle(), _locator, &open);
    // Leaves the locator set, for _detach to free.
    if (status == OCI_INVALID_HANDLE) return;
    if (open) oci.OCILobClose(_conn->_serviceContext(), _conn->_errorHandle(), _locator);
    oci.OCIDescriptorFree(_locator, OCI_DTYPE_LOB);
    _locator = nullptr;
}

// Only the wrapped POraLob is registered with the connection, and its destructor does the whole
// cleanup.
POraBlob::POraBlob(POraConnection* connection) : _value(connection, OCI_TEMP_BLOB) {}
POraBlob::~POraBlob() = default;
unsigned int POraBlob::getChunkSize() const { return _value.getChunkSize(); }
unsigned int POraBlob::length() const { return _value.length(); }
int POraBlob::readBuffer(char* buffer, unsigned int offset, unsigned int amount) {
    return _value.readBuffer(buffer, offset, amount);
}
int POraBlob::writeBuffer(char* buffer, unsigned int bufferSize, unsigned int offset, unsigned int amount) {
    return _value.writeBuffer(buffer, bufferSize, offset, amount);
}
void POraBlob::close() { _value.close(); }

POraClob::POraClob(POraConnection* connection) : _value(connection, OCI_TEMP_CLOB) {}
POraClob::~POraClob() = default;
unsigned int POraClob::getChunkSize() const { return _value.getChunkSize(); }
unsigned int POraClob::length() const { return _value.length(); }
int POraClob::readBuffer(char* buffer, unsigned int offset, unsigned int amount) {
    return _value.readBuffer(buffer, offset, amount);
}
int POraClob::writeBuffer(char* buffer, unsigned int bufferSize, unsigned int offset, unsigned int amount) {
    return _value.writeBuffer(buffer, bufferSize, offset, amount);
}
void POraClob::close() { _value.close(); }

}  // namespace KYT
