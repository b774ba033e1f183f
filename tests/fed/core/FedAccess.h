#pragma once
// What the federated tests read of a datastore's private state.
#include <string>

#include "PConnectHandleFed.h"
#include "PMemberPoolFed.h"
#include "TQDatastoreFed.h"
#include "TQDatastoreTabra.h"

class TQDatastoreFedAccess {
public:
    static std::string serversFile(TQDatastoreFed& ds) { return s(ds._serversFile); }
    static std::string serversURL(TQDatastoreFed& ds) { return s(ds._serversURL); }
    static std::string envFile(TQDatastoreFed& ds) { return s(ds._envFile); }
    static std::string envURL(TQDatastoreFed& ds) { return s(ds._envURL); }
    static std::string cfgDir(TQDatastoreFed& ds) { return s(ds._cfgDir); }
    static int serverAuthentication(TQDatastoreFed& ds) { return ds._serverAuthentication; }
    static int dbAuthFromConfig(TQDatastoreFed& ds) { return ds._dbAuthFromConfig; }
    static int cacheEnabled(TQDatastoreFed& ds) { return ds._cacheEnabled; }
    // Whether a query is executing, as execute will mark it.
    static void setQueryActive(TQDatastoreFed& ds, int active) { ds._queryActive = active; }
    static std::string connectInfo(TQDatastoreFed& ds, const char* name) { return s(ds._getConnectInfo(name)); }
    // The password as the datastore hands it back, with no copy on the way.
    static TQString connectInfoText(TQDatastoreFed& ds, const char* name) { return ds._getConnectInfo(name); }
    static std::string connectInfoUserId(TQDatastoreFed& ds) { return s(ds._connectInfoUserId); }

    // The catalogue connection and a fresh session handle, as connect
    // leaves them before it logs on.
    static void openCatalogue(TQDatastoreFed& ds, const char* dataSource, const char* user, const char* password) {
        ds._catalogDatastore->connect(dataSource, user, password, "");
        ds._newConnectHandle();
    }
    static int catalogueConnected(TQDatastoreFed& ds) { return ds._catalogDatastore->isConnected(); }
    static void logon(TQDatastoreFed& ds, const char* user, const char* password, const char* options,
                      const char* dataSource) {
        ds.logon(user, password, options, dataSource);
    }
    static void logoff(TQDatastoreFed& ds) { ds.logoff(); }
    static PConnectHandleFed* session(TQDatastoreFed& ds) { return ds._connectHandle; }
    static void setSchema(TQDatastoreFed& ds, const char* schema) { ds._schema = schema; }
    static std::string memberPassword(TQDatastoreFed& ds) { return s(ds._password); }
    static std::string applicationName(TQDatastoreFed& ds) { return s(ds._applicationName); }
    // An option value setOption would refuse, as another datastore could hold it.
    static void storeOption(TQDatastoreFed& ds, long option, const TQAny& value) { (*ds._options)[option] = value; }
    // A query taking a member out of the pool and holding it under its cursor.
    static tqDatastore* takeMember(TQDatastoreFed& ds, const char* type, const char* server) {
        return ds._members->allocate(type, server);
    }
    static void holdMembers(TQDatastoreFed& ds, const char* cursorId, const char* type, const char* server,
                            tqDatastore* member) {
        ds._fileCursorDatastores(cursorId, {{PMemberPoolFed::memberKey(type, server), member}});
    }
    static void returnMembers(TQDatastoreFed& ds, const char* cursorId) { ds._returnCursorDatastores(cursorId); }

private:
    static std::string s(const TQString& t) { return static_cast<const char*>(t); }
};
