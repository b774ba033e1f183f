#pragma once
// One member server catalogued in the federation (a FASERVERS row with its
// server type, description and connect and initialization strings). The
// administration object does the catalogue work; without a datastore the
// catalogue operations fail with 458.
#include "TQString.h"
#include "tqServerDef.h"
#include "vloexport.h"

class tqCollection;

class VLO_EXPORT TQServerMapDefFed : public tqServerDef {
public:
    TQServerMapDefFed();
    explicit TQServerMapDefFed(tqDatastore* datastore);
    ~TQServerMapDefFed() override;

    virtual void add();
    virtual void retrieve();
    virtual void del();
    // The server's inventory (entities of an ordinary server, text indexes
    // of a text-search one) through an inventory management made for the
    // call: administrators only (2402); 2406 for a server the catalogue
    // does not hold. TQAny values holding new TQEntityInventoryDefFed.
    virtual tqCollection* listEntities();
    virtual TQString* listEntityNames(long& count);
    virtual TQString datastoreName();
    // The native entities of this server mapped from the federated entity.
    virtual TQString* listNativeEntityNames(const char* entityName, long& count);
    // Names of the search servers associated with this one.
    virtual TQString* listSearchServices(long& count);
    // Associates the given server, as a search server, with the server
    // the text names.
    virtual void setSearchServices(const char* serverName, tqServerDef& searchServer);
    virtual TQString getNativeServerType() { return getServerType(); }
    virtual void setNativeServerType(const char* v) { setServerType(v); }
    virtual TQString getRemoteHost() { return remoteHost; }
    virtual void setRemoteHost(const char* v) { remoteHost = v; }
    virtual int getRemotePort() { return remotePort; }
    virtual void setRemotePort(int v) { remotePort = v; }
    virtual TQString getJavaClass() { return javaClass; }
    virtual void setJavaClass(const char* v) { javaClass = v; }
    virtual TQString getCppClass() { return cppClass; }
    virtual void setCppClass(const char* v) { cppClass = v; }
    virtual TQString getAXClass() { return axClass; }
    virtual void setAXClass(const char* v) { axClass = v; }
    virtual TQString getDescription() { return description; }
    virtual void setDescription(const char* v) { description = v; }
    virtual TQString getRefreshTime() { return refreshTime; }
    virtual void setRefreshTime(const char* v) { refreshTime = v; }
    virtual TQString getConnectString() { return connectString; }
    virtual void setConnectString(const char* v) { connectString = v; }
    virtual TQString getInitializationString() { return initString; }
    virtual void setInitializationString(const char* v) { initString = v; }
    virtual int getServerId() { return serverId; }
    virtual void setServerId(int v) { serverId = v; }
    virtual TQString getServerName() { return getName(); }
    virtual void setServerName(const char* v) { setName(v); }
    // The name an update gives; the name while none was set.
    virtual TQString getNewServerName();
    virtual void setNewServerName(const char* v) { newServerName = v; }
    virtual TQString getServerType() { return serverType; }
    virtual void setServerType(const char* v) { serverType = v; }
    virtual int getIntServerType() { return intServerType; }
    virtual void setIntServerType(int v) { intServerType = v; }
    // Doubles the single quotes of the texts that stand between quotes in
    // a statement; the server type and the refresh time stay.
    virtual void convertSQL();

private:
    TQServerMapDefFed(const TQServerMapDefFed&) = delete;
    TQServerMapDefFed& operator=(const TQServerMapDefFed&) = delete;

    int serverId = 0;
    TQString newServerName;
    TQString serverType;
    TQString remoteHost;
    int remotePort = 0;
    TQString javaClass;
    TQString cppClass;
    TQString axClass;
    TQString initString;
    TQString connectString;
    TQString description;
    TQString refreshTime;
    int intServerType = 0;
};
