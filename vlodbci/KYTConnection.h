#pragma once
// The main connector's handle on one connection to the library server's
// database. It loads the driver plug-in of the database kind, asks it for a
// driver connection and forwards to it; it remembers the database name,
// connect string and the credentials of the last successful open, so that a
// dropped driver connection can be made and opened again without the caller.
// Closing, disconnecting or deleting it closes the statements, result sets
// and large objects still made on it: their client handles are released
// then, and every later use of them but deletion is refused (341).
#include "KYTDriver.h"
#include "vloexport.h"

namespace KYT {

struct ConnectionRecord;

class VLO_EXPORT Connection {
public:
    Connection(DBType dbType, const char* dbName, const char* connectString);
    virtual ~Connection();

    void open(const char* userName, const char* password, const char* newPassword);
    void close();
    void reopen();
    void disconnect();
    bool isConnected() const;
    bool isOpen();

    void setSchema(const char* name);
    void commit();
    void rollback();
    void setAutoCommit(bool autoCommit);
    bool getAutoCommit() const;
    bool isDBCataloged(long returnCode);
    void catalogDatabase(void* catalogInfo);
    void setIsolationLevel(unsigned int level);
    void setAccessMode(unsigned int mode);

    DBType getDBType() const;
    const char* getDBName() const;
    const char* getUserName() const;
    const char* getPassword() const;
    const char* getConnectionString() const;

    // The driver connection, for the statement and value fronts; null after
    // disconnect.
    IConnection* _driverConnection() const;
    // The driver connection, or TQUsageError 341 naming `function` when the
    // connection was disconnected: objects cannot be made on a released one.
    IConnection* _requireDriver(const char* function) const;

protected:
    Connection();

private:
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    ConnectionRecord* _record;
};

}  // namespace KYT
