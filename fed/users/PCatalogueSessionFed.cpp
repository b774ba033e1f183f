#include "PCatalogueSessionFed.h"

#include "PClsEnv.h"
#include "PCliDiagnostic.h"
#include "PClsEnvFed.h"
#include "PConnectHandleFed.h"
#include "PTabraClient.h"
#include "TQHandle.h"

tqDatastore* fedCatalogueOf(tqDatastore* datastore, const PThrowSite& site) {
    TQHandle* connection = datastore != nullptr && datastore->isConnected() != 0 ? datastore->connection() : nullptr;
    auto* catalogue = connection != nullptr ? static_cast<tqDatastore*>(connection->handle()) : nullptr;
    if (catalogue == nullptr) vloRaiseCore<TQDatastoreError>(310, site, "");
    return catalogue;
}

TQHandle* fedSessionHandleOf(tqDatastore* datastore, const PThrowSite& site) {
    TQHandle* fed = datastore != nullptr && datastore->isConnected() != 0 ? datastore->handle("DSFED") : nullptr;
    if (fed == nullptr || fed->handle() == nullptr) vloRaiseCore<TQDatastoreError>(310, site, "");
    return fed;
}

PCatalogueSessionFed::PCatalogueSessionFed(tqDatastore* datastore, const char* catalogueFunction,
                                           const char* handleFunction, PSourceLocation at)
    : _datastore(datastore), _file(at.file_name()), _line(at.line()), _catalogueFunction(catalogueFunction),
      _handleFunction(handleFunction) {}

tqDatastore* PCatalogueSessionFed::_catalogDatastore() const {
    return fedCatalogueOf(_datastore, PThrowSite{_file, _catalogueFunction, _line});
}

TQHandle* PCatalogueSessionFed::_dsfedHandle() const {
    return fedSessionHandleOf(_datastore, PThrowSite{_file, _handleFunction, _line});
}

PConnectHandleFed* PCatalogueSessionFed::_connectHandle() const {
    return static_cast<PConnectHandleFed*>(_dsfedHandle()->handle());
}

void PCatalogueSessionFed::_releaseStatement(void* hstmt, const PThrowSite& site) {
    const PTabraClient& cli = PTabraClient::get();
    cli.SQLFreeStmt(hstmt, SQL_UNBIND);
    cli.SQLFreeStmt(hstmt, SQL_RESET_PARAMS);
    cli.SQLFreeStmt(hstmt, SQL_CLOSE);
    if (cli.SQLFreeHandle(SQL_HANDLE_STMT, hstmt) != SQL_SUCCESS) throwUsageError(394, site, "[SQLFreeHandle]");
}

TQString PCatalogueSessionFed::getCLIErrorText(void* henv, void* hdbc, void* hstmt, const char* cliFunction,
                                               const char* procedure) {
    const PCliDiagnostic record = PCliDiagnostic::read(henv, hdbc, hdbc != nullptr ? hstmt : nullptr);
    if (record.status != SQL_SUCCESS)
        return PCoreStatics::coreMessage(394, "") + cliFunction + " [SQLCODE=" +
               TQString(static_cast<unsigned long>(static_cast<uint32_t>(record.status))) + ",SQLSTATE=0]";
    _lastSQLCode = record.nativeCode;
    _lastSQLState = record.state();
    TQString text = TQString(record.text()) + cliFunction + " [SQLCODE=" +
                    TQString(static_cast<long>(record.nativeCode)) + ",SQLSTATE=" + record.state() + "]";
    if (procedure != nullptr) text = text + procedure;
    return text;
}

void fedCheckCli(long result, const PThrowSite& site) {
    if (result == SQL_SUCCESS || result == SQL_SUCCESS_WITH_INFO || result == SQL_NO_DATA) return;
    TQString text = PClsEnv::gantryMsg(394);
    text += "[CLI RC = ";
    text += TQString(result);
    text += "]";
    vloRaise<TQDatastoreAccessError>(text, 394, site);
}

long PCatalogueSessionFed::_knownDomain(long code, const TQString& name, const PThrowSite& site) {
    if (code == -1)
        vloRaise<TQNotExistException>(PClsEnvFed::gantryMsg(2655, static_cast<const char*>(name)), 2655, site);
    return code;
}
