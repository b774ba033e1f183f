#pragma once
// Large objects of the Oracle driver. A value written by the program lives
// in a temporary large object of the session; the connection counts them,
// since the database frees their space only when the session ends.
#include "KYTDriver.h"
#include "PDriverDependent.h"
#include "oci.h"

namespace KYT {

class POraConnection;

class POraLob : public PDriverDependent {
public:
    POraLob(POraConnection* connection, ub1 kind);
    virtual ~POraLob();

    unsigned int getChunkSize() const;
    unsigned int length() const;
    int readBuffer(char* buffer, unsigned int offset, unsigned int amount);
    int writeBuffer(char* buffer, unsigned int bufferSize, unsigned int offset, unsigned int amount);
    void close();

    // For statements and result sets.
    void _createTemporary();
    void _markBound();   // bound to a column: a value will arrive
    OCILobLocator** _locatorAddress();
    char* _writeBuffer() const { return _buffer; }
    unsigned int _writeBufferSize() const { return _bufferSize; }
    ub1 _kind() const { return _type; }

    // Frees the temporary and the locator while the session still exists;
    // the object then has no connection.
    void _detach() override;

private:
    POraLob(const POraLob&) = delete;
    POraLob& operator=(const POraLob&) = delete;
    void _ensureLocator();
    void _release();
    void _checkAttached(const char* function) const;

    POraConnection* _conn;   // null once detached
    OCILobLocator* _locator;
    mutable ub4 _chunkSize;
    ub1 _type;   // OCI_TEMP_BLOB or OCI_TEMP_CLOB
    bool _empty;
    bool _temporary;
    bool _bound;
    char* _buffer;
    unsigned int _bufferSize;
};

class POraBlob : public IBlob {
public:
    explicit POraBlob(POraConnection* connection);
    ~POraBlob() override;
    unsigned int getChunkSize() const override;
    unsigned int length() const override;
    int readBuffer(char* buffer, unsigned int offset, unsigned int amount) override;
    int writeBuffer(char* buffer, unsigned int bufferSize, unsigned int offset, unsigned int amount) override;
    void close() override;
    POraLob& _lob() { return _value; }

private:
    POraLob _value;
};

class POraClob : public IClob {
public:
    explicit POraClob(POraConnection* connection);
    ~POraClob() override;
    unsigned int getChunkSize() const override;
    unsigned int length() const override;
    int readBuffer(char* buffer, unsigned int offset, unsigned int amount) override;
    int writeBuffer(char* buffer, unsigned int bufferSize, unsigned int offset, unsigned int amount) override;
    void close() override;
    POraLob& _lob() { return _value; }

private:
    POraLob _value;
};

}  // namespace KYT
