#pragma once
// One way of reaching a resource manager: the access type's number, its
// name (the protocol, "http" for content transfers), a description, the
// port and the access data (for "http" the servlet path that requests
// address). A value class the resource-manager configuration fills and
// hands out as copies.
#include "TQString.h"
#include "vloexport.h"

class VLO_EXPORT TQAccessTypeDef {
public:
    TQAccessTypeDef();
    TQAccessTypeDef(const TQAccessTypeDef& other);
    // The port number stays 0 until setPortNumber.
    TQAccessTypeDef(long accessType, const char* name, const char* description, const char* accessData);
    TQAccessTypeDef& operator=(const TQAccessTypeDef& other);
    virtual ~TQAccessTypeDef();

    void setAccessType(long type);
    long getAccessType();
    void setName(const char* name);
    TQString getName();
    void setDescription(const char* description);
    TQString getDescription();
    void setPortNumber(long port);
    long getPortNumber();
    void setAccessData(const char* data);
    TQString getAccessData();

private:
    long _accessType;
    TQString _name;
    TQString _description;
    TQString _accessData;
    long _portNumber;
};
