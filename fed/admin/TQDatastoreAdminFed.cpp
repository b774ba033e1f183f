#include "TQDatastoreAdminFed.h"

#include <memory>
#include <vector>

#include "PCatalogSqlFed.h"
#include "PClsEnvFed.h"
#include "PThrow.h"
#include "TQACLMgmtFed.h"
#include "TQAny.h"
#include "TQDDO.h"
#include "TQException.h"
#include "TQHandle.h"
#include "TQServerMapDefFed.h"
#include "TQUserMgmtFed.h"
#include "appendNumber.h"
#include "tqDatastore.h"

namespace {

long numberOf(TQDDO& row, short item) {
    const TQAny v = row.getData(item);
    return v.typeCode() == 0 ? 0 : static_cast<long>(v);
}

}  // namespace

TQDatastoreAdminFed::TQDatastoreAdminFed(tqDatastore* datastore) { setDatastore(datastore); }

TQDatastoreAdminFed::~TQDatastoreAdminFed() {
    // Listings free their statement whether they succeed or fail; the
    // connection that owned it may be gone by now.
    delete _stmtHandle;
    delete _aclMgmt;
    delete _userMgmt;
}

tqUserManagement* TQDatastoreAdminFed::userManagement() {
    if (_userMgmt == nullptr) _userMgmt = new TQUserMgmtFed(getDatastore());
    return _userMgmt;
}

TQACLMgmtFed* TQDatastoreAdminFed::aclManagement() {
    if (_aclMgmt == nullptr) _aclMgmt = new TQACLMgmtFed(getDatastore());
    return _aclMgmt;
}

tqAuthorizationMgmt* TQDatastoreAdminFed::authorizationMgmt() { return aclManagement(); }

TQString* TQDatastoreAdminFed::listServerNames(long& count) {
    count = 0;
    PCatalogSqlFed sql(getDatastore(), "TQDatastoreAdminFed::listServerNames");
    const std::vector<TQString> names = sql.texts("SELECT SERVERNAME FROM FASERVERS ORDER BY SERVERID");
    sql.commit();
    return nameArray(names, count);
}

TQServerMapDefFed* TQDatastoreAdminFed::getServer(const char* serverName) {
    static const char* const FUNCTION = "TQDatastoreAdminFed::getServer";
    if (serverName == nullptr || *serverName == '\0') return nullptr;
    PCatalogSqlFed::checkName(serverName, "server name", FUNCTION);
    PCatalogSqlFed sql(getDatastore(), FUNCTION);
    std::unique_ptr<TQServerMapDefFed> server;
    sql.rows(TQString("SELECT s.SERVERID, s.SERVERNAME, s.TYPE, t.DATASTTYPE, s.REMOTEHOST, s.REMOTEPORT, s.JAVACLASS, "
                      "s.CPPCLASS, s.AXCLASS, s.INITSTRING, s.PARMSTRING, s.REFRESH, (SELECT w.NAME FROM FANLSWORD w "
                      "WHERE w.NLSID = s.DESCNLSID AND w.TYPE = 7) FROM FASERVERS s LEFT JOIN FASERVERTYPES t ON "
                      "t.SERVERTYPE = s.TYPE WHERE s.SERVERNAME = ") +
                 PCatalogSqlFed::literal(serverName),
             [&](TQDDO& row) {
                 if (server != nullptr) return;
                 server = std::make_unique<TQServerMapDefFed>(getDatastore());
                 server->setServerId(static_cast<int>(numberOf(row, 1)));
                 server->setName(anyToString(row.getData(2)));
                 server->setIntServerType(static_cast<int>(numberOf(row, 3)));
                 server->setServerType(anyToString(row.getData(4)));
                 server->setRemoteHost(anyToString(row.getData(5)));
                 server->setRemotePort(static_cast<int>(numberOf(row, 6)));
                 server->setJavaClass(anyToString(row.getData(7)));
                 server->setCppClass(anyToString(row.getData(8)));
                 server->setAXClass(anyToString(row.getData(9)));
                 server->setInitializationString(anyToString(row.getData(10)));
                 server->setConnectString(anyToString(row.getData(11)));
                 server->setRefreshTime(anyToString(row.getData(12)));
                 server->setDescription(anyToString(row.getData(13)));
             });
    sql.commit();
    return server.release();
}

TQString* TQDatastoreAdminFed::listAssocSearchServers(const char* serverName, long& count) {
    static const char* const FUNCTION = "TQDatastoreAdminFed::listAssocSearchServers";
    count = 0;
    if (serverName == nullptr) return nullptr;
    PCatalogSqlFed sql(getDatastore(), FUNCTION);
    const std::vector<TQString> names =
        sql.texts(TQString("SELECT a.SERVERNAME FROM FASERVERS a, FAASSOCSERV x, FASERVERS s WHERE a.SERVERID = "
                           "x.SERVERID AND x.ASSOCSRVID = s.SERVERID AND s.SERVERNAME = ") +
                  PCatalogSqlFed::literal(serverName) + " ORDER BY a.SERVERID");
    sql.commit();
    return nameArray(names, count);
}

void TQDatastoreAdminFed::assocSearchServer(const char* serverName, const char* searchServerName) {
    static const char* const FUNCTION = "TQDatastoreAdminFed::assocSearchServer";
    if (serverName == nullptr || *serverName == '\0' || searchServerName == nullptr || *searchServerName == '\0')
        throwUsageError(303, FUNCTION, __FILE__, __LINE__);
    PCatalogSqlFed sql(getDatastore(), FUNCTION);
    sql.inTransaction({"FASERVERS", "FAASSOCSERV"}, [&] {
        long ids[2] = {0, 0};
        const char* names[2] = {searchServerName, serverName};
        for (int i = 0; i < 2; ++i) {
            ids[i] = sql.number(TQString("SELECT SERVERID FROM FASERVERS WHERE SERVERNAME = ") +
                                PCatalogSqlFed::literal(names[i]));
            // An association with no server behind it would point at id 0.
            if (ids[i] == 0)
                vloRaise<TQUsageError>(PClsEnvFed::gantryMsg(2434) + names[i], 2434,
                                       PThrowSite{__FILE__, FUNCTION, __LINE__});
        }
        sql.run(TQString("INSERT INTO FAASSOCSERV VALUES (") + TQString(ids[0]) + ", " + TQString(ids[1]) + ")");
    });
}

void TQDatastoreAdminFed::addServer(TQServerMapDefFed* server) {
    static const char* const FUNCTION = "TQDatastoreAdminFed::addServer";
    if (server == nullptr || server->getName().length() == 0) throwUsageError(303, FUNCTION, __FILE__, __LINE__);
    for (const TQString& text : {server->getName(), server->getDescription(), server->getServerType()})
        PCatalogSqlFed::checkName(text, "server", FUNCTION);
    PCatalogSqlFed sql(getDatastore(), FUNCTION);
    sql.inTransaction({"FANLSWORD", "FASERVERS"}, [&] {
        const long type = sql.number(TQString("SELECT SERVERTYPE FROM FASERVERTYPES WHERE DATASTTYPE = ") +
                                     PCatalogSqlFed::literal(server->getServerType()));
        if (type == 0)
            vloRaise<TQUsageError>(PClsEnvFed::gantryMsg(2434) + server->getName(), 2434,
                                   PThrowSite{__FILE__, FUNCTION, __LINE__});
        const long nlsId = sql.maxValue("nlsid", "fanlsword") + 1;
        sql.run(TQString("INSERT INTO FANLSWORD VALUES (7, ") + TQString(nlsId) + ", " +
                PCatalogSqlFed::literal(server->getDescription()) + ", '', 'ENU')");
        const long id = sql.maxValue("serverid", "faservers") + 1;
        sql.run(TQString("INSERT INTO FASERVERS VALUES (") + TQString(id) + ", " +
                PCatalogSqlFed::literal(server->getName()) + ", " + TQString(type) + ", " +
                PCatalogSqlFed::literal(server->getRemoteHost()) + ", " + TQString(static_cast<long>(server->getRemotePort())) +
                ", " + PCatalogSqlFed::literal(server->getJavaClass()) + ", " +
                PCatalogSqlFed::literal(server->getCppClass()) + ", " + PCatalogSqlFed::literal(server->getAXClass()) +
                ", " + PCatalogSqlFed::literal(server->getConnectString()) + ", " + TQString(nlsId) + ", " +
                PCatalogSqlFed::literal(server->getRefreshTime()) + ", " +
                PCatalogSqlFed::literal(server->getInitializationString()) + ")");
        server->setServerId(static_cast<int>(id));
        server->setIntServerType(static_cast<int>(type));
    });
}

void TQDatastoreAdminFed::removeServer(const char* serverName) {
    static const char* const FUNCTION = "TQDatastoreAdminFed::removeServer";
    if (serverName == nullptr || *serverName == '\0') throwUsageError(303, FUNCTION, __FILE__, __LINE__);
    PCatalogSqlFed sql(getDatastore(), FUNCTION);
    const TQString id = TQString("(SELECT SERVERID FROM FASERVERS WHERE SERVERNAME = ") +
                        PCatalogSqlFed::literal(serverName) + ")";
    sql.inTransaction({"FANLSWORD", "FASERVERS", "FAASSOCSERV"}, [&] {
        sql.run(TQString("DELETE FROM FAASSOCSERV WHERE SERVERID IN ") + id + " OR ASSOCSRVID IN " + id);
        sql.run(TQString("DELETE FROM FANLSWORD WHERE TYPE = 7 AND NLSID IN (SELECT DESCNLSID FROM FASERVERS WHERE "
                         "SERVERNAME = ") +
                PCatalogSqlFed::literal(serverName) + ")");
        sql.run(TQString("DELETE FROM FASERVERS WHERE SERVERNAME = ") + PCatalogSqlFed::literal(serverName));
    });
}
