#pragma once
#include "TQString.h"
#include "vloexport.h"

class TQHandle;
class tqExtension;

// A service a datastore offers beside its object model (document routing, a
// workflow engine). The base keeps the name, type and user name and builds
// the id under which a datastore's service registry files the service; the
// connection and extension operations are the connector's and raise
// TQUsageError 341 here.
//
// The order of the virtual operations is part of the interface: connector
// services keep it and append their own behind it.
class VLO_EXPORT tqService {
public:
    tqService(const char* serviceType, const char* serviceName);
    virtual ~tqService();

    virtual void connect(const char* serviceName, const char* userName, const char* password,
                         const char* connectString);
    virtual void disconnect();
    virtual int isConnected();
    virtual TQString serviceName() const;
    virtual TQString serviceType() const;
    // category ":" type ":" name, each asked through its virtual getter.
    virtual TQString serviceId() const;
    virtual TQString serviceCategory() const;
    virtual TQString userName() const;
    virtual TQHandle* connection();
    virtual tqExtension* getExtension(const char* name);
    virtual void addExtension(const char* name, tqExtension* extension);
    virtual void removeExtension(const char* name);
    virtual TQString* listExtensionNames(long& count);
    virtual void setServiceName(const char* name);
    virtual void setUserName(const char* name);

protected:
    tqService();

private:
    tqService(const tqService&) = delete;
    tqService& operator=(const tqService&) = delete;

    TQString _serviceName;
    TQString _serviceType;
    TQString _userName;
};
