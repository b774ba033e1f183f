#pragma once
// Large objects of the Tabra driver. A parameter object (column 0) binds the
// caller's buffer in place; a result-column object holds the locator that
// each fetch writes and reads its value through the statement handle.
#include "KYTDriver.h"
#include "PTabraClient.h"
#include "PDriverDependent.h"
#include "PKeptRoomsOperators.h"

namespace KYT {

class PTabraConnection;

class PTabraLob : public PDriverDependent {
public:
    PTabraLob(PTabraConnection* connection, SQLHDBC connectionHandle, short locatorType, short column);
    virtual ~PTabraLob();

    // Forgets the connection and statement handles, which their owners free.
    void _detach() override;
    void _checkAttached(const char* function) const;

    unsigned int _length() const;
    // The buffer's size, bound as a parameter's room.
    unsigned int _capacity() const;
    int _read(char* buffer, unsigned int amount, SQLSMALLINT cType);
    int _write(char* buffer, unsigned int bufferSize, unsigned int amount);
    void _close();

    PTabraConnection* _connection;   // null once detached
    SQLINTEGER _locator;          // the client's locators are 32-bit
    mutable long _lengthField;
    SQLHDBC _hdbc;
    short _locatorType;
    char* _buffer;
    SQLLEN _indicator;
    short _column;
    SQLHSTMT _hstmt;
};

class PTabraBlob : public PTabraLob, public IBlob {
public:
    PTabraBlob(PTabraConnection* connection, SQLHDBC connectionHandle, short column);
    ~PTabraBlob() override;
    VLO_KEPT_ROOMS_OPERATORS
    unsigned int getChunkSize() const override;
    unsigned int length() const override;
    int readBuffer(char* buffer, unsigned int offset, unsigned int amount) override;
    int writeBuffer(char* buffer, unsigned int bufferSize, unsigned int offset, unsigned int amount) override;
    void close() override;
};

class PTabraClob : public PTabraLob, public IClob {
public:
    PTabraClob(PTabraConnection* connection, SQLHDBC connectionHandle, short column);
    ~PTabraClob() override;
    VLO_KEPT_ROOMS_OPERATORS
    unsigned int getChunkSize() const override;
    unsigned int length() const override;
    int readBuffer(char* buffer, unsigned int offset, unsigned int amount) override;
    int writeBuffer(char* buffer, unsigned int bufferSize, unsigned int offset, unsigned int amount) override;
    void close() override;
};

}  // namespace KYT
