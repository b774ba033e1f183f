// The member-server account mappings of federated users and groups in the
// catalogue. Every value reaches the statements as a bound parameter; the
// member server is found by its name first, so that a write naming no
// server, or matching no mapping, is reported instead of passing silently.
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "PCliStatementFed.h"
#include "PBoundValueFed.h"
#include "PClsEnvFed.h"
#include "PConnectHandleFed.h"
#include "PThrow.h"
#include "PCatalogueSessionFed.h"
#include "PTabraClient.h"
#include "PUserMgmtImpFed.h"
#include "TQAny.h"
#include "TQException.h"
#include "TQGroupMapDataFed.h"
#include "TQHandle.h"
#include "TQSequentialCollection.h"
#include "TQUserMapDataFed.h"
#include "os/OsWipe.h"
#include "tqDatastore.h"
#include "tqIterator.h"

namespace {


void wipe(TQString& secret) { os::wipe(const_cast<char*>(static_cast<const char*>(secret)), secret.length()); }

// Rows changed by a write.
long runWrite(PConnectHandleFed* handle, const char* sql, std::vector<PBoundValueFed> values) {
    PCliStatementFed statement(handle->getHENV(), handle->getHDBC());
    statement.prepare(sql);
    fedBindAll(statement, values);
    // A searched update or delete that finds no row answers "no data".
    const SQLRETURN rc = PTabraClient::get().SQLExecute(statement.handle());
    if (rc == SQL_NO_DATA) return 0;
    statement.check(rc, "SQLExecute");
    SQLLEN changed = 0;
    statement.check(PTabraClient::get().SQLRowCount(statement.handle(), &changed), "SQLRowCount");
    return static_cast<long>(changed);
}

// Item 1 of the first row as a number; `found` tells whether a row came.
long runNumber(PConnectHandleFed* handle, const char* sql, std::vector<PBoundValueFed> values, bool& found) {
    PCliStatementFed statement(handle->getHENV(), handle->getHDBC());
    statement.prepare(sql);
    fedBindAll(statement, values);
    int32_t value = 0;
    long indicator = 0;
    statement.bindColumn(1, SQL_C_LONG, &value, 0, &indicator);
    statement.execute();
    found = statement.fetch();
    return found && indicator != SQL_NULL_DATA ? value : 0;
}

long count(PConnectHandleFed* handle, const char* sql, std::vector<PBoundValueFed> values) {
    bool found = false;
    return runNumber(handle, sql, std::move(values), found);
}

// One unit of work on the catalogue: committed at its end, rolled back on
// any failure, which leaves with the operation's location.
template <class F>
void unitOfWork(tqDatastore* catalogue, const char* function, F&& work) {
    fedUnitOfWork(catalogue, function, std::forward<F>(work));
}

template <class T>
void deleteRecords(tqCollection& list) {
    std::unique_ptr<tqIterator> it(list.createIterator());
    while (it->more() != 0) delete static_cast<T*>(it->next()->value());
    list.removeAllElements();
}

std::vector<PBoundValueFed> values(std::initializer_list<const char*> texts) {
    std::vector<PBoundValueFed> out;
    for (const char* t : texts) out.push_back(PBoundValueFed::ofText(t));
    return out;
}

}  // namespace

// --------------------------------------------------------------- listings

tqCollection* PUserMgmtImpFed::listMapUsers() {
    static constexpr const char* FUNCTION = "PUserMgmtImpFed::listMapUsers";
    auto result = std::make_unique<TQSequentialCollection>();
    try {
        TQString user = _userName;
        user.upperCase();
        std::memset(_mapUserId, 0, 33);
        std::strncpy(_mapUserId, user, 32);
        if (_mapConnection == nullptr) _mapConnection = _catalogDatastore()->connection()->handle();
        std::vector<std::pair<TQUserMapDataFed*, short>> typed;
        {
            PCliStatementFed statement(nullptr, _mapConnection);
            statement.prepare(
                "SELECT SERVERNAME,TYPE, SRVUSERNAME, SRVUSERPW from FASERVERS A, FAUSERMAP B "
                " where A.SERVERID in (Select SERVERID from FAUSERMAP where USERID = ?)"
                " and USERID = ? and B.SERVERID=A.SERVERID");
            statement.bindParameter(1, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_CHAR, 32, _mapUserId, 32, nullptr);
            statement.bindParameter(2, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_CHAR, 32, _mapUserId, 32, nullptr);
            statement.bindColumn(1, SQL_C_CHAR, _mapServerName, 255, &_mapServerNameLength);
            statement.bindColumn(2, SQL_C_SHORT, &_mapServerType, 0, &_mapServerTypeLength);
            statement.bindColumn(3, SQL_C_CHAR, _mapUserMapName, 1025, &_mapUserMapNameLength);
            statement.bindColumn(4, SQL_C_CHAR, _mapPassword, 255, &_mapPasswordLength);
            statement.execute();
            short type = 0;
            while (statement.fetch()) {
                auto* map = new TQUserMapDataFed();
                result->addElement(TQAny(static_cast<void*>(map)));
                if (_mapServerNameLength != SQL_NULL_DATA) map->setMapServerName(_mapServerName);
                if (_mapServerTypeLength != SQL_NULL_DATA) type = _mapServerType;
                if (_mapUserMapNameLength != SQL_NULL_DATA) map->setMapUserName(_mapUserMapName);
                if (_mapPasswordLength != SQL_NULL_DATA) {
                    TQString plain = decryptPassword(_mapPassword);
                    map->setMapPassword(plain);
                    wipe(plain);
                }
                os::wipe(_mapPassword, 255);
                typed.emplace_back(map, type);
            }
        }
        // The type names come once the listing's own statement is closed.
        std::map<short, TQString> names;
        for (auto& [map, type] : typed) {
            auto known = names.find(type);
            if (known == names.end()) known = names.emplace(type, _serverTypeName(type, FUNCTION)).first;
            map->setMapServerType(known->second);
        }
    } catch (TQException& e) {
        os::wipe(_mapPassword, 255);
        deleteRecords<TQUserMapDataFed>(*result);
        TQExceptionBase::setThrown(1);
        e.addLocation(vloLocation(FUNCTION));
        throw;
    }
    return result.release();
}

tqCollection* PUserMgmtImpFed::listMapUsers(const char* userName) {
    return _listByName("FAUSERMAP", "USERID", userName, false, "PUserMgmtImpFed::listMapUsers");
}

tqCollection* PUserMgmtImpFed::listGroupMapping(const char* groupName) {
    return _listByName("FAGROUPMAP", "UGROUPID", groupName, true, "PUserMgmtImpFed::listGroupMapping");
}

tqCollection* PUserMgmtImpFed::_listByName(const char* table, const char* nameColumn, const char* name, bool group,
                                           const char* function) {
    auto result = std::make_unique<TQSequentialCollection>();
    try {
        const std::string sql = std::string("SELECT A.SERVERNAME, A.TYPE, B.SRVUSERNAME, B.SRVUSERPW FROM FASERVERS A, ") +
                                table + " B WHERE A.SERVERID = B.SERVERID AND B." + nameColumn +
                                " = ? AND B.SERVERID IN (SELECT SERVERID FROM " + table + " WHERE " + nameColumn +
                                " = ?)";
        std::vector<std::pair<void*, short>> typed;
        {
            PCliStatementFed statement(_connectHandle()->getHENV(), _connectHandle()->getHDBC());
            statement.prepare(sql.c_str());
            std::vector<PBoundValueFed> bound = values({name, name});
            fedBindAll(statement, bound);
            char server[255] = {};
            char user[1025] = {};
            short type = 0;
            long serverLength = 0, typeLength = 0, userLength = 0;
            statement.bindColumn(1, SQL_C_CHAR, server, sizeof server, &serverLength);
            statement.bindColumn(2, SQL_C_SHORT, &type, 0, &typeLength);
            statement.bindColumn(3, SQL_C_CHAR, user, sizeof user, &userLength);
            statement.execute();
            while (statement.fetch()) {
                const char* serverName = serverLength != SQL_NULL_DATA ? server : "";
                const char* userName = userLength != SQL_NULL_DATA ? user : "";
                if (group) {
                    auto* map = new TQGroupMapDataFed();
                    result->addElement(TQAny(static_cast<void*>(map)));
                    map->setGroupName(name);
                    map->setMapServerName(serverName);
                    map->setMapUserName(userName);
                    typed.emplace_back(map, type);
                } else {
                    auto* map = new TQUserMapDataFed();
                    result->addElement(TQAny(static_cast<void*>(map)));
                    map->setMapServerName(serverName);
                    map->setMapUserName(userName);
                    typed.emplace_back(map, type);
                }
            }
        }
        for (auto& [record, type] : typed) {
            TQString typeName = _serverTypeName(type, function);
            if (group) static_cast<TQGroupMapDataFed*>(record)->setMapServerType(typeName);
            else static_cast<TQUserMapDataFed*>(record)->setMapServerType(typeName);
        }
    } catch (TQException& e) {
        if (group) deleteRecords<TQGroupMapDataFed>(*result);
        else deleteRecords<TQUserMapDataFed>(*result);
        TQExceptionBase::setThrown(1);
        e.addLocation(vloLocation(function));
        throw;
    }
    return result.release();
}

// The DATASTTYPE of a server type; 394 for a type without a row.
TQString PUserMgmtImpFed::_serverTypeName(short type, const char* function) {
    PCliStatementFed statement(_connectHandle()->getHENV(), _connectHandle()->getHDBC());
    statement.prepare("SELECT DATASTTYPE FROM FASERVERTYPES WHERE SERVERTYPE = ?");
    int32_t number = type;
    statement.bindParameter(1, SQL_PARAM_INPUT, SQL_C_LONG, SQL_INTEGER, 0, &number, 0, nullptr);
    char name[10] = {};
    long length = 0;
    statement.bindColumn(1, SQL_C_CHAR, name, sizeof name, &length);
    statement.execute();
    if (!statement.fetch())
        vloRaise<TQDatastoreAccessError>(PClsEnvFed::gantryMsg(2406) + " [SERVERTYPE=" + TQString(static_cast<long>(number)) + "]", 394,
                                         PThrowSite{function});
    TQString text = length != SQL_NULL_DATA ? name : "";
    text.strip();
    return text;
}

long PUserMgmtImpFed::_serverId(const TQString& serverName, const char* function) {
    bool found = false;
    const long id = runNumber(_connectHandle(), "SELECT SERVERID FROM FASERVERS WHERE SERVERNAME = ?",
                              values({serverName}), found);
    if (!found) vloRaiseFed<TQNotExistException>(2406, {function, __LINE__});
    return id;
}

// ----------------------------------------------------------------- writes

namespace {

// The statements of a user's and of a group's mappings: whether one exists
// (owner and server bound), its insert (owner, server, account, password)
// and its update (account, password, owner, server).
struct MappingStatements {
    const char* exists;
    const char* insert;
    const char* update;
};
const MappingStatements userMappings{
    "SELECT COUNT(*) FROM FAUSERMAP WHERE USERID = ? AND SERVERID = ?",
    "INSERT INTO FAUSERMAP (USERID, SERVERID, SRVUSERNAME, SRVUSERPW) VALUES (?, ?, ?, ?)",
    "UPDATE FAUSERMAP SET SRVUSERNAME = ?, SRVUSERPW = ? WHERE USERID = ? AND SERVERID = ?"};
const MappingStatements groupMappings{
    "SELECT COUNT(*) FROM FAGROUPMAP WHERE UGROUPID = ? AND SERVERID = ?",
    "INSERT INTO FAGROUPMAP (UGROUPID, SERVERID, SRVUSERNAME, SRVUSERPW) VALUES (?, ?, ?, ?)",
    "UPDATE FAGROUPMAP SET SRVUSERNAME = ?, SRVUSERPW = ? WHERE UGROUPID = ? AND SERVERID = ?"};

}  // namespace

template <class Map>
void PUserMgmtImpFed::_writeMapping(Map& map, const TQString& owner, bool group, bool add, const char* function) {
    const MappingStatements& sql = group ? groupMappings : userMappings;
    unitOfWork(_catalogDatastore(), function, [&] {
        TQString plain = map.getMapPassword();
        TQString stored = encryptPassword(plain);
        wipe(plain);
        map.setMapPassword(stored);
        const long server = _serverId(map.getMapServerName(), function);
        std::vector<PBoundValueFed> key = values({owner});
        key.push_back(PBoundValueFed::ofNumber(server));
        const bool exists = count(_connectHandle(), sql.exists, std::move(key)) > 0;
        if (add && exists) vloRaiseFed<TQAlreadyExistException>(2541, {function, __LINE__});
        if (!add && !exists) vloRaiseFed<TQNotExistException>(2542, {function, __LINE__});
        std::vector<PBoundValueFed> v = add ? values({owner}) : values({map.getMapUserName(), stored, owner});
        v.push_back(PBoundValueFed::ofNumber(server));
        if (add) {
            v.push_back(PBoundValueFed::ofText(map.getMapUserName()));
            v.push_back(PBoundValueFed::ofText(stored));
        }
        runWrite(_connectHandle(), add ? sql.insert : sql.update, std::move(v));
        wipe(stored);
    });
}

void PUserMgmtImpFed::addMapUser(TQUserMapDataFed& map) {
    TQString user = map.getFedUserName();
    _writeMapping(map, user.upperCase(), false, true, "PUserMgmtImpFed::addMapUser");
}

void PUserMgmtImpFed::addOwnMapUser(TQUserMapDataFed& map) {
    _writeMapping(map, _userName, false, true, "PUserMgmtImpFed::addOwnMapUser");
}

void PUserMgmtImpFed::updateMapUser(TQUserMapDataFed& map) {
    TQString user = map.getFedUserName();
    _writeMapping(map, user.upperCase(), false, false, "PUserMgmtImpFed::updateMapUser");
}

void PUserMgmtImpFed::updateOwnMapUser(TQUserMapDataFed& map) {
    _writeMapping(map, _userName, false, false, "PUserMgmtImpFed::updateOwnMapUser");
}

void PUserMgmtImpFed::_writeOnServer(const char* serverName, const char* statement, std::vector<PBoundValueFed> bound,
                                     const char* function) {
    unitOfWork(_catalogDatastore(), function, [&] {
        bound.push_back(PBoundValueFed::ofNumber(_serverId(serverName, function)));
        if (runWrite(_connectHandle(), statement, std::move(bound)) == 0)
            vloRaiseFed<TQNotExistException>(2542, {function, __LINE__});
    });
}

void PUserMgmtImpFed::removeMapUser(const char* mapUserName, const char* serverName) {
    _writeOnServer(serverName, "DELETE FROM FAUSERMAP WHERE SRVUSERNAME = ? AND SERVERID = ?", values({mapUserName}),
                   "PUserMgmtImpFed::removeMapUser");
}

void PUserMgmtImpFed::removeMapUser(const char* serverName) {
    _writeOnServer(serverName, "DELETE FROM FAUSERMAP WHERE USERID = ? AND SERVERID = ?", values({_userName}),
                   "PUserMgmtImpFed::removeMapUser");
}

void PUserMgmtImpFed::changeMapPassword(const char* serverName, const char* oldPassword, const char* newPassword) {
    static constexpr const char* FUNCTION = "PUserMgmtImpFed::changeMapPassword";
    unitOfWork(_catalogDatastore(), FUNCTION, [&] {
        const long server = _serverId(serverName, FUNCTION);
        TQString storedNew = encryptPassword(newPassword);
        TQString storedOld = encryptPassword(oldPassword);
        std::vector<PBoundValueFed> v = values({storedNew, _userName, storedOld});
        v.push_back(PBoundValueFed::ofNumber(server));
        wipe(storedNew);
        wipe(storedOld);
        if (runWrite(_connectHandle(),
                     "UPDATE FAUSERMAP SET SRVUSERPW = ? WHERE USERID = ? AND SRVUSERPW = ? AND SERVERID = ?",
                     std::move(v)) != 0)
            return;
        std::vector<PBoundValueFed> key = values({_userName});
        key.push_back(PBoundValueFed::ofNumber(server));
        if (count(_connectHandle(), "SELECT COUNT(*) FROM FAUSERMAP WHERE USERID = ? AND SERVERID = ?", std::move(key)) > 0)
            vloRaiseFed<TQUsageError>(2405, {FUNCTION, __LINE__});
        vloRaiseFed<TQNotExistException>(2542, {FUNCTION, __LINE__});
    });
}

void PUserMgmtImpFed::changeMapPassword(const char* serverName, const char* newPassword) {
    TQString storedNew = encryptPassword(newPassword);
    std::vector<PBoundValueFed> v = values({storedNew, _userName});
    wipe(storedNew);
    _writeOnServer(serverName, "UPDATE FAUSERMAP SET SRVUSERPW = ? WHERE USERID = ? AND SERVERID = ?", std::move(v),
                   "PUserMgmtImpFed::changeMapPassword");
}

void PUserMgmtImpFed::addGroupMapping(TQGroupMapDataFed& map) {
    _writeMapping(map, map.getGroupName(), true, true, "PUserMgmtImpFed::addGroupMapping");
}

void PUserMgmtImpFed::updateGroupMapping(TQGroupMapDataFed& map) {
    _writeMapping(map, map.getGroupName(), true, false, "PUserMgmtImpFed::updateGroupMapping");
}

void PUserMgmtImpFed::removeGroupMapping(const char* groupName, const char* serverName) {
    _writeOnServer(serverName, "DELETE FROM FAGROUPMAP WHERE UGROUPID = ? AND SERVERID = ?", values({groupName}),
                   "PUserMgmtImpFed::removeGroupMapping");
}

// --------------------------------------------------------------- switches

long PUserMgmtImpFed::_control(const char* function) {
    bool found = false;
    const long control = runNumber(_connectHandle(), "SELECT CONTROL From FAOPTIONS", {}, found);
    if (!found) vloRaiseFed<TQUsageError>(2404, {function, __LINE__});
    return control;
}

int PUserMgmtImpFed::isUserMappingEnabled() {
    return (_control("PUserMgmtImpFed::isUserMappingEnabled") & 1) != 0 ? 1 : 0;
}

int PUserMgmtImpFed::isGroupMappingEnabled() {
    return (_control("PUserMgmtImpFed::isGroupMappingEnabled") & 8) != 0 ? 1 : 0;
}

void PUserMgmtImpFed::_setControlBit(long bit, int enabled, const char* function) {
    long control = _control(function);
    control = enabled == 1 ? (control | bit) : (control & ~bit);
    _updateDB(TQString("UPDATE FAOPTIONS set CONTROL = ") + TQString(control));
}

void PUserMgmtImpFed::setUserMappingEnabled(int enabled) {
    _setControlBit(1, enabled, "PUserMgmtImpFed::setUserMappingEnabled");
}

void PUserMgmtImpFed::setGroupMappingEnabled(int enabled) {
    _setControlBit(8, enabled, "PUserMgmtImpFed::setGroupMappingEnabled");
}
