#include "PUserMgmtImpFed.h"

#include <cstring>
#include <memory>
#include <string>

#include "PCatalogueSessionFed.h"
#include "PCliDiagnostic.h"
#include "PConnectHandleFed.h"
#include "PEnDeCrypt.h"
#include "PThrow.h"
#include "PTabraClient.h"
#include "TQException.h"
#include "TQHandle.h"
#include "TQLogAccessor.h"
#include "os/OsWipe.h"
#include "tqDatastore.h"
#include "tqResultSetCursor.h"

namespace {


[[noreturn]] void throwDatastoreError310() {
    vloRaiseCore<TQDatastoreError>(310, "PUserMgmtImpFed::PUserMgmtImpFed", "");
}

}  // namespace

// The catalogue connection and the connect handle belong to the session: a
// disconnect frees them and a new connect makes others, so they are taken
// from the datastore at each use (TQDatastoreError 310 when not connected).
tqDatastore* PUserMgmtImpFed::_catalogDatastore() const {
    return fedCatalogueOf(_datastore, "PUserMgmtImpFed::_catalogDatastore");
}

TQHandle* PUserMgmtImpFed::_dsfedHandle() const {
    return fedSessionHandleOf(_datastore, "PUserMgmtImpFed::_dsfedHandle");
}

PConnectHandleFed* PUserMgmtImpFed::_connectHandle() const { return static_cast<PConnectHandleFed*>(_dsfedHandle()->handle()); }

PUserMgmtImpFed::PUserMgmtImpFed(tqDatastore* datastore) : _datastore(datastore) {
    if (datastore == nullptr || datastore->isConnected() == 0)
        throwDatastoreError310();
    _logger = TQLogAccessor::getInstance("PUserMgmtImpFed");
    _userName = datastore->userName();
    _userName.strip();
    _userName.upperCase();
    _mapServerName = new char[255]();
    _mapPassword = new char[255]();
    _mapUserMapName = new char[1025]();
    _mapUserId = new char[33]();
}

PUserMgmtImpFed::~PUserMgmtImpFed() {
    os::wipe(_mapPassword, 255);
    delete[] _mapServerName;
    delete[] _mapPassword;
    delete[] _mapUserMapName;
    delete[] _mapUserId;
}

void PUserMgmtImpFed::freeHandle(void* hstmt) {
    const PTabraClient& cli = PTabraClient::get();
    cli.SQLFreeStmt(hstmt, SQL_UNBIND);
    cli.SQLFreeStmt(hstmt, SQL_RESET_PARAMS);
    cli.SQLFreeStmt(hstmt, SQL_CLOSE);
    if (cli.SQLFreeHandle(SQL_HANDLE_STMT, hstmt) != SQL_SUCCESS)
        throwUsageError(394, "PUserMgmtImpFed::freeHandle", "[SQLFreeHandle]");
}

void PUserMgmtImpFed::_updateDB(TQString statement) {
    std::unique_ptr<tqResultSetCursor> cursor;
    try {
        cursor.reset(_catalogDatastore()->execute(statement, 4, nullptr));
        _catalogDatastore()->commit();
    } catch (TQException& e) {
        _catalogDatastore()->rollback();
        TQExceptionBase::setThrown(1);
        e.addLocation(vloLocation("PUserMgmtImpFed::_updateDB"));
        throw;
    } catch (...) {
        _catalogDatastore()->rollback();
        vloRaiseCore<TQException>(562, "PUserMgmtImpFed::_updateDB", "");
    }
}

TQString PUserMgmtImpFed::getCLIErrorText(void* henv, void* hdbc, void* hstmt, const char* cliFunction,
                                          const char* procedure) {
    const PCliDiagnostic record = PCliDiagnostic::read(henv, hdbc, hdbc != nullptr ? hstmt : nullptr);
    if (record.status != SQL_SUCCESS)
        return PCoreStatics::coreMessage(394, "") + cliFunction + " [SQLCODE=" +
               TQString(static_cast<unsigned long>(static_cast<uint32_t>(record.status))) + ",SQLSTATE=0]";
    _lastSQLCode = record.nativeCode;
    _lastSQLState = record.state();
    TQString text = TQString(record.text()) + cliFunction + " [SQLCODE=" + TQString(static_cast<long>(record.nativeCode)) +
                    ",SQLSTATE=" + record.state() + "]";
    if (procedure != nullptr) text = text + procedure;
    return text;
}

TQString PUserMgmtImpFed::encryptPassword(const char* plain) {
    std::string copy = plain != nullptr ? plain : "";
    PEnDeCrypt cipher;
    TQString stored = cipher.encrypt(copy.data());
    os::wipe(copy);
    return stored;
}

TQString PUserMgmtImpFed::decryptPassword(const char* stored) {
    std::string scrambled = stored != nullptr ? stored : "";
    PEnDeCrypt cipher;
    TQString plain = cipher.decrypt(scrambled.data());
    os::wipe(scrambled);
    return plain;
}
