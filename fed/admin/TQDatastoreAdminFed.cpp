/*
 * Administers the federated datastore: it hands out the management objects and keeps the catalogue
 * of member servers. Managements are made on first request, kept in a slot and deleted with this
 * object, so callers must not free them. The server methods work on the tables FASERVERS,
 * FAASSOCSERV and FANLSWORD through a PCatalogSqlFed made for the call; reads end with a commit,
 * and changes run inside inTransaction after adminOnly. At start-up the last lines register the
 * two functions through which other code obtains an administration and its servers.
 */
#include "TQDatastoreAdminFed.h"

#include <cstdio>
#include <memory>
#include <vector>

#include "PAdministrationFed.h"
#include "PCatalogSqlFed.h"
#include "PCliDiagnostic.h"
#include "PClsEnvFed.h"
#include "PCollectionOwnerFed.h"
#include "PThrow.h"
#include "TQAdminDomainsMgmtFed.h"
#include "TQAny.h"
#include "TQDDO.h"
#include "TQException.h"
#include "TQHandle.h"
#include "TQSequentialCollection.h"
#include "TQServerMapDefFed.h"
#include "TQUserMgmtFed.h"
#include "TQWorkFlowMgmtFed.h"
#include "appendNumber.h"
#include "tqAuthorizationMgmt.h"
#include "tqDatastore.h"
#include "tqSysAdminImpFed.h"

namespace {

// Type code 0 marks a column without a value, which is read as 0 and not converted.
long numberOf(TQDDO& row, short item) {
    const TQAny v = row.getData(item);
    return v.typeCode() == 0 ? 0 : static_cast<long>(v);
}

}  // namespace

TQDatastoreAdminFed::TQDatastoreAdminFed(tqDatastore* datastore) {
    static const char* const FUNCTION = "TQDatastoreAdminFed::TQDatastoreAdminFed";
    setDatastore(datastore);
    if (datastore == nullptr) vloRaiseCore<TQException>(458, FUNCTION, "");
    if (datastore->isConnected() == 0) vloRaiseCore<TQException>(310, FUNCTION, "");
    // The connection's handle is itself a datastore, the one that _sysAdmin works on; the
    // datastore passed in is the one the other managements get. Without a connection or a handle
    // the object cannot be built (310).
    TQHandle* catalogue = datastore->connection();
    auto* catalogueDatastore = catalogue != nullptr ? static_cast<tqDatastore*>(catalogue->handle()) : nullptr;
    if (catalogueDatastore == nullptr) vloRaiseCore<TQException>(310, FUNCTION, "");
    // Allocated last, after every check: a constructor that throws does not run its destructor, so
    // an earlier allocation would not be freed.
    _sysAdmin = new tqSysAdminImpFed(catalogueDatastore);
}

TQDatastoreAdminFed::~TQDatastoreAdminFed() {
    delete _sysAdmin;
    delete _workFlowMgmt;
    // It holds the user and access-control managements: it goes first.
    delete _domainsMgmt;
    // Listings free their statement whether they succeed or fail; the
    // connection that owned it may be gone by now.
    delete _stmtHandle;
    delete _aclMgmt;
    delete _userMgmt;
}

tqAccessControl* TQDatastoreAdminFed::accessControl() {
    vloRaiseCore<TQDatastoreError>(341, "TQDatastoreAdminFed::accessControl", "TQDatastoreAdminFed.accessControl");
}

int TQDatastoreAdminFed::isServiceAvailable(int) {
    vloRaiseCore<TQDatastoreError>(341, "TQDatastoreAdminFed::isServiceAvailable", "TQDatastoreAdminFed.isServiceAvailable");
}

namespace {

// Made at the first call; a failure leaves as a plain TQException.
template <class T, class Slot>
Slot* madeOnce(Slot*& slot, tqDatastore* datastore) {
    // The slot is filled only once the constructor has succeeded, so after a failure it is still
    // null and the next call tries again. The copy thrown below drops a derived exception type;
    // callers can catch TQException alone.
    if (slot == nullptr) {
        try {
            slot = new T(datastore);
        } catch (const TQException& e) {
            throw TQException(e);
        }
    }
    return slot;
}

}  // namespace

tqWorkFlowMgmt* TQDatastoreAdminFed::workFlowManagement() {
    return madeOnce<TQWorkFlowMgmtFed>(_workFlowMgmt, getDatastore());
}

TQString TQDatastoreAdminFed::cliErrorText(void* henv, void* hdbc, void* hstmt, const char* label, const char* extra) {
    return PCliDiagnostic::errorText(henv, hdbc, hstmt, label, extra, _sqlCode, _sqlState);
}

TQUserMgmtFed* TQDatastoreAdminFed::userManagement() {
    // Made once like the others, but without madeOnce, so an exception from the constructor leaves
    // with its own type.
    if (_userMgmt == nullptr) _userMgmt = new TQUserMgmtFed(getDatastore());
    return _userMgmt;
}

// Building this management calls back into the datastore's administration for the user and
// access-control managements, so those getters must work while this slot is still null.
tqAdminDomainsMgmt* TQDatastoreAdminFed::adminDomainsMgmt() {
    return madeOnce<TQAdminDomainsMgmtFed>(_domainsMgmt, getDatastore());
}

TQString* TQDatastoreAdminFed::listServerNames(long& count) {
    // Set before the query, so that a failure leaves the caller with count 0. The array returned
    // is the caller's to free with delete[].
    count = 0;
    PCatalogSqlFed sql(getDatastore(), "TQDatastoreAdminFed::listServerNames");
    const std::vector<TQString> names = sql.texts("SELECT SERVERNAME FROM FASERVERS ORDER BY SERVERNAME");
    sql.commit();
    return nameArray(names, count);
}

tqCollection* TQDatastoreAdminFed::listServers() {
    long count = 0;
    // Owns the names while the definitions are read and frees them even if one of the reads
    // throws.
    std::unique_ptr<TQString[]> names(listServerNames(count));
    return definitions(names.get(), count);
}

tqCollection* TQDatastoreAdminFed::definitions(const TQString* names, long count) {
    // Reads each server by name through getServer, so a listed definition has the same content as
    // one fetched singly.
    return fedReadEach<TQServerMapDefFed>(names, count, [&](const char* name) { return getServer(name); });
}

TQServerMapDefFed* TQDatastoreAdminFed::getServer(const char* serverName) {
    static const char* const FUNCTION = "TQDatastoreAdminFed::getServer";
    // No name gives null without touching the catalogue. A name that no row carries also gives
    // null, because `server` is then never filled.
    if (serverName == nullptr || *serverName == '\0') return nullptr;
    PCatalogSqlFed::checkName(serverName, "server name", FUNCTION);
    PCatalogSqlFed sql(getDatastore(), FUNCTION);
    std::unique_ptr<TQServerMapDefFed> server;
    // Outer joins: a server of no catalogued type, or without its word,
    // still reads back. The word in the object's language comes first.
    sql.rows(TQString("SELECT s.SERVERID, s.SERVERNAME, s.TYPE, t.DATASTTYPE, s.REMOTEHOST, s.REMOTEPORT, s.JAVACLASS, "
                      "s.CPPCLASS, s.AXCLASS, s.INITSTRING, s.PARMSTRING, s.REFRESH, (SELECT w.NAME FROM FANLSWORD w "
                      "WHERE w.NLSID = s.DESCNLSID AND w.TYPE = 7 ORDER BY CASE WHEN w.LANGUAGECODE = ") +
                 PCatalogSqlFed::literal(_defLanguage) +
                 " THEN 0 ELSE 1 END, w.LANGUAGECODE) FROM FASERVERS s LEFT JOIN FASERVERTYPES t ON "
                 "t.SERVERTYPE = s.TYPE WHERE s.SERVERNAME = " +
                 PCatalogSqlFed::literal(serverName),
             [&](TQDDO& row) {
                 // Only the first row is used; later ones are ignored. The numbers passed to
                 // getData are positions in the select list, counted from 1, so a column added or
                 // moved there shifts the ones below: INITSTRING is 10, PARMSTRING, the connect
                 // string, is 11, and the description word is 13.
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
    // Ownership passes to the caller; until here the unique_ptr frees the definition if a setter
    // or the commit throws.
    return server.release();
}

TQString* TQDatastoreAdminFed::listAssocSearchServers(const char* serverName, long& count) {
    static const char* const FUNCTION = "TQDatastoreAdminFed::listAssocSearchServers";
    count = 0;
    if (serverName == nullptr) return nullptr;
    PCatalogSqlFed sql(getDatastore(), FUNCTION);
    // In FAASSOCSERV the column SERVERID holds the search server and ASSOCSRVID the server it
    // serves. With a row (5, 2), asking for the name of server 2 lists the name of server 5.
    const std::vector<TQString> names =
        sql.texts(TQString("SELECT a.SERVERNAME FROM FASERVERS a, FAASSOCSERV x, FASERVERS s WHERE a.SERVERID = "
                           "x.SERVERID AND x.ASSOCSRVID = s.SERVERID AND s.SERVERNAME = ") +
                  PCatalogSqlFed::literal(serverName) + " ORDER BY a.SERVERID");
    sql.commit();
    return nameArray(names, count);
}

tqCollection* TQDatastoreAdminFed::listAssocSearchServers(const char* serverName) {
    long count = 0;
    std::unique_ptr<TQString[]> names(listAssocSearchServers(serverName, count));
    return definitions(names.get(), count);
}

void TQDatastoreAdminFed::assocSearchServer(const char* serverName, const char* searchServerName) {
    static const char* const FUNCTION = "TQDatastoreAdminFed::assocSearchServer";
    adminOnly();
    if (serverName == nullptr || *serverName == '\0' || searchServerName == nullptr || *searchServerName == '\0')
        throwUsageError(303, FUNCTION);
    PCatalogSqlFed sql(getDatastore(), FUNCTION);
    sql.inTransaction({"FASERVERS", "FAASSOCSERV"}, [&] {
        long ids[2] = {0, 0};
        // The search server comes first because the row is inserted by position: ids[0] goes to
        // SERVERID and ids[1] to ASSOCSRVID, the roles that listAssocSearchServers and
        // disassocSearchServer read back.
        const char* names[2] = {searchServerName, serverName};
        for (int i = 0; i < 2; ++i) {
            // A name without a row yields 0, so 0 stands for an unknown server. Both names are
            // resolved before the insert, and the error text ends with the one that failed.
            ids[i] = sql.number(TQString("SELECT SERVERID FROM FASERVERS WHERE SERVERNAME = ") +
                                PCatalogSqlFed::literal(names[i]));
            // An association with no server behind it would point at id 0.
            if (ids[i] == 0)
                vloRaise<TQUsageError>(PClsEnvFed::gantryMsg(2434) + names[i], 2434,
                                       PThrowSite{FUNCTION});
        }
        sql.run(TQString("INSERT INTO FAASSOCSERV VALUES (") + TQString(ids[0]) + ", " + TQString(ids[1]) + ")");
    });
}

void TQDatastoreAdminFed::disassocSearchServer(const char* serverName, const char* searchServerName) {
    static const char* const FUNCTION = "TQDatastoreAdminFed::disassocSearchServer";
    adminOnly();
    const TQString server = serverName != nullptr ? serverName : "";
    const TQString search = searchServerName != nullptr ? searchServerName : "";
    PCatalogSqlFed sql(getDatastore(), FUNCTION);
    sql.inTransaction({"FAASSOCSERV"}, [&] {
        // An unknown name makes its subquery yield null, which equals nothing, so no row is
        // deleted and no error is raised. This differs from assocSearchServer, which refuses
        // unknown names with 2434.
        sql.run(TQString("DELETE FROM FAASSOCSERV WHERE SERVERID = (SELECT SERVERID FROM FASERVERS WHERE SERVERNAME = ") +
                PCatalogSqlFed::literal(search) +
                ") AND ASSOCSRVID = (SELECT SERVERID FROM FASERVERS WHERE SERVERNAME = " +
                PCatalogSqlFed::literal(server) + ")");
    });
}

void TQDatastoreAdminFed::addServer(TQServerMapDefFed* server) {
    static const char* const FUNCTION = "TQDatastoreAdminFed::addServer";
    adminOnly();
    if (server == nullptr || server->getName().length() == 0) throwUsageError(303, FUNCTION);
    // The three texts are checked before a statement is sent.
    for (const TQString& text : {server->getName(), server->getDescription(), server->getServerType()})
        PCatalogSqlFed::checkName(text, "server", FUNCTION);
    PCatalogSqlFed sql(getDatastore(), FUNCTION);
    // An empty description is stored as one blank. The caller's definition keeps its empty text
    // here, whereas updateServer writes the blank into it.
    const TQString description = server->getDescription().length() == 0 ? TQString(" ") : server->getDescription();
    try {
        // One unit of work: a refused server leaves no word behind.
        sql.inTransaction({"FANLSWORD", "FASERVERS"}, [&] {
            // The type arrives as text and is stored as its number from FASERVERTYPES. A text that
            // is not listed there gives 0 and is refused before the first insert.
            const long type = sql.number(TQString("SELECT SERVERTYPE FROM FASERVERTYPES WHERE DATASTTYPE = ") +
                                         PCatalogSqlFed::literal(server->getServerType()));
            if (type == 0)
                vloRaise<TQUsageError>(PClsEnvFed::gantryMsg(2434) + server->getName(), 2434,
                                       PThrowSite{FUNCTION});
            // New ids are one above the highest in use: with 41 as the maximum the word gets 42.
            // The lookup and the insert that uses it stay in one transaction, and the same is done
            // for SERVERID below.
            const long nlsId = sql.maxValue("NLSID", "FANLSWORD") + 1;
            // The word comes first, since the server row stores its nlsId as the link to the
            // description. Type 7 must match the filter in getServer and removeServer; another
            // value would leave the description unread there and undeleted.
            sql.run(TQString("INSERT INTO FANLSWORD VALUES (7, ") + TQString(nlsId) + ", " +
                    PCatalogSqlFed::literal(description) + ", '', " + PCatalogSqlFed::literal(_defLanguage) + ")");
            const long id = sql.maxValue("SERVERID", "FASERVERS") + 1;
            // There is no column list, so the values must follow the order of the table's columns.
            // Note that the connect string and the nlsId stand before the refresh time, and the
            // initialization string comes last.
            sql.run(TQString("INSERT INTO FASERVERS VALUES (") + TQString(id) + ", " +
                    PCatalogSqlFed::literal(server->getName()) + ", " + TQString(type) + ", " +
                    PCatalogSqlFed::literal(server->getRemoteHost()) + ", " +
                    TQString(static_cast<long>(server->getRemotePort())) + ", " +
                    PCatalogSqlFed::literal(server->getJavaClass()) + ", " +
                    PCatalogSqlFed::literal(server->getCppClass()) + ", " +
                    PCatalogSqlFed::literal(server->getAXClass()) + ", " +
                    PCatalogSqlFed::literal(server->getConnectString()) + ", " + TQString(nlsId) + ", " +
                    PCatalogSqlFed::literalOrNull(server->getRefreshTime()) + ", " +
                    PCatalogSqlFed::literal(server->getInitializationString()) + ")");
            // The caller's definition receives the id and the numeric type that the catalogue now
            // holds.
            server->setServerId(static_cast<int>(id));
            server->setIntServerType(static_cast<int>(type));
        });
    } catch (TQException& e) {
        std::printf("Error id %lu\n", e.errorId());
        std::fflush(stdout);
        // SQLSTATE 23505 is a unique-key violation, reported as "already exists" (2427). The 2434
        // raised inside the transaction also passes through this handler and goes on unchanged,
        // with its own type.
        if (TQString(e.errorState()) == TQString("23505"))
            vloRaise<TQAlreadyExistException>(PClsEnvFed::gantryMsg(2427), 2427,
                                              PThrowSite{FUNCTION});
        // Every other failure goes on: the server was not added.
        throw;
    }
}

void TQDatastoreAdminFed::updateServer(TQServerMapDefFed* server) {
    static const char* const FUNCTION = "TQDatastoreAdminFed::updateServer";
    adminOnly();
    if (server == nullptr) throwUsageError(303, FUNCTION);
    for (const TQString& text : {server->getName(), server->getDescription()})
        PCatalogSqlFed::checkName(text, "server", FUNCTION);
    if (server->getDescription().length() == 0) server->setDescription(" ");
    // The quoted name selects the row in both statements and is not among the columns set, so an
    // update cannot rename a server.
    const TQString name = PCatalogSqlFed::literal(server->getServerName());
    PCatalogSqlFed sql(getDatastore(), FUNCTION);
    // Both rows or neither: a failure rolls the word back too.
    sql.inTransaction({"FANLSWORD", "FASERVERS"}, [&] {
        // Only the word in _defLanguage is changed; descriptions in other languages keep their
        // text. The word is found through DESCNLSID of the server row.
        sql.run(TQString("UPDATE FANLSWORD SET NAME = ") + PCatalogSqlFed::literal(server->getDescription()) +
                " WHERE LANGUAGECODE = " + PCatalogSqlFed::literal(_defLanguage) +
                " AND NLSID = (SELECT DESCNLSID FROM FASERVERS WHERE SERVERNAME = " + name + ")");
        // The type number comes from _sysAdmin here, not from the FASERVERTYPES query that
        // addServer uses. It is looked up inside the transaction, so an exception from it undoes
        // the word's update as well.
        const int type = _sysAdmin->convertServerType(server->getServerType());
        sql.run(TQString("UPDATE FASERVERS SET TYPE = ") + TQString(static_cast<long>(type)) +
                ", REMOTEHOST = " + PCatalogSqlFed::literal(server->getRemoteHost()) +
                ", REMOTEPORT = " + TQString(static_cast<long>(server->getRemotePort())) +
                ", JAVACLASS = " + PCatalogSqlFed::literal(server->getJavaClass()) +
                ", CPPCLASS = " + PCatalogSqlFed::literal(server->getCppClass()) +
                ", AXCLASS = " + PCatalogSqlFed::literal(server->getAXClass()) +
                ", PARMSTRING = " + PCatalogSqlFed::literal(server->getConnectString()) +
                ", REFRESH = " + PCatalogSqlFed::literalOrNull(server->getRefreshTime()) +
                ", INITSTRING = " + PCatalogSqlFed::literal(server->getInitializationString()) +
                " WHERE SERVERNAME = " + name);
    });
}

void TQDatastoreAdminFed::removeServer(const char* serverName) {
    static const char* const FUNCTION = "TQDatastoreAdminFed::removeServer";
    adminOnly();
    if (serverName == nullptr || *serverName == '\0') throwUsageError(303, FUNCTION);
    PCatalogSqlFed sql(getDatastore(), FUNCTION);
    // A subquery used in place of a number: it is evaluated anew in each statement, so it finds
    // the id only while the server row is still there.
    const TQString id = TQString("(SELECT SERVERID FROM FASERVERS WHERE SERVERNAME = ") +
                        PCatalogSqlFed::literal(serverName) + ")";
    // The word and the associations (both roles) go with the row: the next
    // server takes the freed id and must inherit none of them.
    sql.inTransaction({"FANLSWORD", "FASERVERS", "FAASSOCSERV"}, [&] {
        // FASERVERS has to be the last of the three deletes. The associations and the word are
        // both found through the server's row; with that row gone first, these statements would
        // match nothing and leave their rows behind.
        sql.run(TQString("DELETE FROM FAASSOCSERV WHERE SERVERID IN ") + id + " OR ASSOCSRVID IN " + id);
        sql.run(TQString("DELETE FROM FANLSWORD WHERE TYPE = 7 AND NLSID IN (SELECT DESCNLSID FROM FASERVERS WHERE "
                         "SERVERNAME = ") +
                PCatalogSqlFed::literal(serverName) + ")");
        sql.run(TQString("DELETE FROM FASERVERS WHERE SERVERNAME = ") + PCatalogSqlFed::literal(serverName));
    });
}

namespace {

// The definitions below hand out the administration and its servers
// through what is installed here.
tqDatastoreAdmin* makeAdministration(tqDatastore* datastore) { return new TQDatastoreAdminFed(datastore); }
// The cast holds for administrations made by makeAdministration, which is registered together with
// this function. The definition returned is new and belongs to the caller, or is null when the
// server is not found.
tqServerDef* serverOf(tqDatastoreAdmin* administration, const char* serverName) {
    return static_cast<TQDatastoreAdminFed*>(administration)->getServer(serverName);
}
// The constant exists for its initializer: the comma expression registers both functions during
// static initialization and then yields true. A caller that asks for an administration before this
// has run finds nothing installed from here.
const bool administrationInstalled = (fedSetAdministration({&makeAdministration, &serverOf}), true);

}  // namespace
