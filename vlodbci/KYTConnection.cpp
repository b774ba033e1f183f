/*
 * Keeps a driver connection, and the plug-in loader that made it, in one ConnectionRecord and
 * passes calls on to the driver. The constructor loads the plug-in and makes the driver object,
 * open logs in and then stores the credentials, and disconnect deletes the driver object alone.
 * Loader, names and credentials stay in the record, which is what lets reopen build a new driver
 * connection. The constructor, close and the destructor hold one process-wide mutex while they
 * work.
 */
#include "KYTConnection.h"

#include <cstring>

#include "PDSFactory.h"
#include "PMutex.h"
#include "PMutexWrapper.h"
#include "PThrow.h"
#include "os/OsWipe.h"

namespace KYT {

namespace {

// Serialises loading a driver and making, closing and deleting driver
// connections across the process.
PMutex& driverLoadingMutex() {
    // A function-local static is built on first use, so a Connection made during another file's
    // static initialisation still finds a constructed mutex.
    static PMutex mutex;
    return mutex;
}
// Created while the library loads, before any caller can race for it.
[[maybe_unused]] PMutex& g_driverLoadingMutexAtLoad = driverLoadingMutex();

const char* driverLibrary(DBType dbType) {
    switch (dbType) {
    case DB_TABRA: return "vlolutabra8171d.dll";
    case DB_ORACLE: return "vloluora8171d.dll";
    }
    return nullptr;
}

// Null stays null, so a value that was not given remains distinct from an empty one, which gets a
// one-byte copy.
char* copyOf(const char* text) {
    if (!text) return nullptr;
    size_t n = std::strlen(text) + 1;
    char* copy = new char[n];
    std::memcpy(copy, text, n);
    return copy;
}

// Wipes a secret before its storage is released.
void freeSecret(char*& text) {
    if (text) {
        os::wipe(text, std::strlen(text));
        delete[] text;
    }
    text = nullptr;
}

// The driver family's signature of the factory entry point.
KYTCreateObjectFn createObjectOf(PDSFactory* loader) {
    return reinterpret_cast<KYTCreateObjectFn>(loader->createObject);
}

}  // namespace

struct ConnectionRecord {
    IConnection* driver = nullptr;
    PDSFactory* loader = nullptr;   // keeps the driver library loaded
    DBType dbType = DB_TABRA;
    char* dbName = nullptr;
    char* userName = nullptr;
    char* password = nullptr;
    char* connectString = nullptr;

    ~ConnectionRecord() {
        // The driver object must already be gone here, since its code lies in the library that the
        // loader keeps; ~Connection calls disconnect first for this reason.
        delete loader;
        delete[] dbName;
        delete[] userName;
        freeSecret(password);
        delete[] connectString;
    }
};

Connection::Connection() : _record(nullptr) {}

Connection::Connection(DBType dbType, const char* dbName, const char* connectString) : _record(nullptr) {
    PMutexWrapper guard(&driverLoadingMutex(), 1);
    const char* library = driverLibrary(dbType);
    if (!library)
        throwUsageError(303, "KYT::Connection::Connection", TQString(" [database type ") + TQString(static_cast<long>(dbType)) + "]");
    ConnectionRecord* record = new ConnectionRecord();
    try {
        record->loader = new PDSFactory(library);
        record->driver = createObjectOf(record->loader)(dbName, connectString);
    } catch (...) {
        // If loading or the factory throws, driver is still null, so the record has at most the
        // loader to release. ~Connection does not run for a constructor that throws, hence the
        // cleanup here.
        delete record;
        throw;
    }
    record->dbType = dbType;
    record->dbName = copyOf(dbName);
    record->connectString = copyOf(connectString);
    _record = record;
}

Connection::~Connection() {
    PMutexWrapper guard(&driverLoadingMutex(), 1);
    if (_record) {
        disconnect();
        delete _record;
    }
}

void Connection::open(const char* userName, const char* password, const char* newPassword) {
    // A refused login throws here, before the stored credentials are touched, so those of the last
    // successful open survive.
    _record->driver->open(userName, password, newPassword);
    // A changed password is the one the next reopen must use.
    const char* effective = newPassword && *newPassword ? newPassword : password;
    // Both copies are made before the old strings are freed, because the arguments may be the
    // record's own, as in open(getUserName(), getPassword(), nullptr). An empty newPassword counts
    // as no change.
    char* user = copyOf(userName);
    char* secret = copyOf(effective);
    delete[] _record->userName;
    freeSecret(_record->password);
    _record->userName = user;
    _record->password = secret;
}

void Connection::close() {
    PMutexWrapper guard(&driverLoadingMutex(), 1);
    _record->driver->close();
}

void Connection::reopen() {
    IConnection*& driver = _record->driver;
    if (driver && driver->isOpen()) return;
    // The reference stores the new object in the record at once, so if the open below throws, the
    // next reopen reuses it. After a mere close the old driver object is still there and is opened
    // again.
    if (!driver) driver = createObjectOf(_record->loader)(_record->dbName, _record->connectString);
    driver->open(_record->userName, _record->password, nullptr);
}

void Connection::disconnect() {
    if (!_record) return;
    delete _record->driver;
    _record->driver = nullptr;
}

bool Connection::isConnected() const { return _record && _record->driver; }
bool Connection::isOpen() { return _record->driver->isOpen(); }

// The forwards from here on need a driver connection: after disconnect, reopen must come first.
void Connection::setSchema(const char* name) { _record->driver->setSchema(name); }
void Connection::commit() { _record->driver->commit(); }
void Connection::rollback() { _record->driver->rollback(); }
void Connection::setAutoCommit(bool autoCommit) { _record->driver->setAutoCommit(autoCommit); }
bool Connection::getAutoCommit() const { return _record->driver->getAutoCommit(); }
bool Connection::isDBCataloged(long returnCode) { return _record->driver->isDBCataloged(returnCode); }
void Connection::catalogDatabase(void* catalogInfo) { _record->driver->catalogDatabase(catalogInfo); }
void Connection::setIsolationLevel(unsigned int level) { _record->driver->setIsolationLevel(level); }
void Connection::setAccessMode(unsigned int mode) { _record->driver->setAccessMode(mode); }

DBType Connection::getDBType() const { return _record->dbType; }
const char* Connection::getDBName() const { return _record->dbName; }
// The pointer is the record's own storage, valid until the next successful open or the deletion of
// this object; null before the first successful open.
const char* Connection::getUserName() const { return _record->userName; }
const char* Connection::getPassword() const { return _record->password; }
const char* Connection::getConnectionString() const { return _record->connectString; }

IConnection* Connection::_driverConnection() const { return _record ? _record->driver : nullptr; }

IConnection* Connection::_requireDriver(const char* function) const {
    IConnection* driver = _driverConnection();
    if (!driver) throwUsageError(341, function);
    return driver;
}

}  // namespace KYT
