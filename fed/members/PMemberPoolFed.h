#pragma once
// The member datastores of one federated datastore, and the connections the
// federation opens to its member servers: a member is made by the factory
// plug-in of its server's catalogued type, connected with the user's account
// on that server, its schema mappings registered, and kept for reuse. The
// pool reads servers and accounts through the administration object and the
// schema mappings through the datastore definition, so it sits above both
// and below the object operations and the queries that pick members.
//
// The state lives in the datastore's PDatastoreFed_Extra (under its mutex):
// the pool works on it for the datastore that holds both. It asks the
// datastore only through tqDatastore, and is given what it reads of the
// datastore's own settings by reference, so that it never calls up into the
// federated datastore's face.
#include <string>
#include <utility>
#include <vector>

#include "TQString.h"
#include "vloexport.h"

class PDatastoreFed_Extra;
class TQUserMapDataFed;
class tqDatastore;
class tqLog;
class tqServerDef;

// Exported like the rest of the connector: the tests take members through it.
class VLO_EXPORT PMemberPoolFed {
public:
    // What the pool reads of the datastore that holds it, for its life.
    struct Settings {
        const TQString& password;    // the federated user's own
        const TQString& reqMulConn;  // "TRUE": every request connects a member of its own
        const int& cacheEnabled;     // the catalogue-cache option
        int& queryActive;            // set while mappings are read for a member
        tqLog* log;
        int debugEnabled;
        int traceEnabled;
    };
    PMemberPoolFed(tqDatastore& datastore, PDatastoreFed_Extra& state, const Settings& settings)
        : _datastore(datastore), _state(state), _settings(settings) {}
    PMemberPoolFed(const PMemberPoolFed&) = delete;
    PMemberPoolFed& operator=(const PMemberPoolFed&) = delete;

    // The pool key of a member: type and server name joined by a character
    // no server type holds.
    static std::string memberKey(const TQString& serverType, const TQString& serverName);

    // A catalogued server's values; a name the list lacks reloads it once.
    TQString serverConnectString(const char* serverName);
    TQString serverType(const char* serverName);
    // The user's member account on a server (the FAUSERMAP list, read once
    // and kept until the state drops it), and the account a connection
    // request recorded.
    TQUserMapDataFed* userMapForServer(const TQString& serverName);
    TQUserMapDataFed* requestedUserMap(const TQString& serverName);

    // A member of that type and server: a pooled one taken out of the pool,
    // else a new one from the factory plug-in (341 when it makes none).
    tqDatastore* allocate(const char* serverType, const char* serverName);
    // The connected member of a catalogued server, made and pooled on first
    // use (2434 for a type other than the catalogued one).
    tqDatastore* byServerName(const char* serverType, const char* serverName);
    // A fresh member (never a pooled one) connected under the account given.
    tqDatastore* connectFresh(const char* serverName, const char* userId, const char* password,
                              const char* connectString);
    // A member connected under the account given, pooled and the account
    // recorded (2406 for a server the catalogue does not list).
    tqDatastore* request(const char* serverName, const char* userId, const char* password,
                         const char* connectString);
    // Files a member in the pool.
    void pool(const std::string& key, tqDatastore* member);
    // A member a query holds under its cursor, connected or not; null when
    // none.
    tqDatastore* findHeld(const std::string& key);

    // Registers with the member every schema mapping of its server (of
    // `serverName`, following associated servers for text queries).
    void registerAllMappings(tqDatastore* member);
    void registerAllMappings(tqDatastore* member, TQString serverName, short qlType);
    // Reads and caches the schema mappings of every member server.
    void cacheAllMappings();

    // Excluded servers, by key.
    void exclude(const char* serverName, const char* key);
    int isExcluded(const char* serverName, const char* key);
    TQString* listExcluded(const char* key, long& count);
    void clearExcluded(const char* key);

private:
    void _loadServerList();
    tqServerDef* _findServer(const char* serverName);
    TQString _serverValue(const char* serverName, TQString (*value)(tqServerDef&));
    tqDatastore* _findPooled(const std::string& key);
    tqDatastore* _fromFactory(const char* serverType, const char* serverName);
    void _cacheAllMappingsForServer(TQString serverName);
    void _trace(const char* text);
    void _debug(const TQString& text);

    tqDatastore& _datastore;
    PDatastoreFed_Extra& _state;
    Settings _settings;
};
