// The datastore's face over its member pool (members/PMemberPoolFed.h): the
// members that applications ask for by server, the connections they request,
// and the servers they exclude.
#include <memory>

#include "PMemberPoolFed.h"
#include "TQDatastoreFed.h"
#include "TQUserMgmtFed.h"
#include "tqDatastoreAdmin.h"
#include "tqDatastoreDef.h"

tqDatastore* TQDatastoreFed::datastoreByServerName(const char* serverType, const char* serverName) {
    return _members->byServerName(serverType, serverName);
}

void TQDatastoreFed::requestConnection(const char* serverName, const char* userId, const char* password,
                                       const char* connectString) {
    _trace("Entry TQDatastoreFed::requestConnection(char*,char*,char*,char*) ");
    _debug(TQString("TQDatastoreFed::requestConnection(char*,char*,char*,char*) dsName: ") + serverName +
           " userid: " + userId + " ");
    _members->request(serverName, userId, password, connectString);
    _trace("Exit TQDatastoreFed::requestConnection(char*,char*,char*,char*) ");
}

void TQDatastoreFed::changePassword(const char* serverName, const char* userId, const char* oldPassword,
                                    const char* newPassword) {
    // A pooled member would answer under any account: the old password is
    // proved by a connection of its own, closed again at once.
    const TQString connectString = _members->serverConnectString(serverName);
    std::unique_ptr<tqDatastore> member(_members->connectFresh(serverName, userId, oldPassword, connectString));
    const bool proved = member->isConnected() != 0;
    if (proved) member->disconnect();
    member.reset();
    if (proved)
        static_cast<TQUserMgmtFed*>(datastoreDef()->datastoreAdmin()->userManagement())->changePassword(userId,
                                                                                                       newPassword);
}

TQString TQDatastoreFed::schemaName() { return _schema; }

void TQDatastoreFed::excludeServer(const char* serverName, const char* key) { _members->exclude(serverName, key); }

int TQDatastoreFed::isServerExcluded(const char* serverName, const char* key) {
    return _members->isExcluded(serverName, key);
}

TQString* TQDatastoreFed::listExcludedServers(const char* key, long& count) {
    return _members->listExcluded(key, count);
}

void TQDatastoreFed::clearExcludedServers(const char* key) { _members->clearExcluded(key); }
