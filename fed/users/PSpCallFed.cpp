#include "PSpCallFed.h"

#include <cstring>
#include <string>

#include "PClsEnvFed.h"
#include "PCliDiagnostic.h"
#include "PConnectHandleFed.h"
#include "PSpParmFed.h"
#include "PThrow.h"
#include "PTabraClient.h"
#include "TQException.h"
#include "tqDatastore.h"

PSpCallFed::PSpCallFed(PConnectHandleFed* handle, tqDatastore* catalogue, int32_t& lastCode, TQString& lastState,
                       const PThrowSite& site)
    : _handle(handle), _catalogue(catalogue), _lastCode(lastCode), _lastState(lastState), _file(site.file),
      _function(site.function) {}

PSpCallFed::~PSpCallFed() {
    _parm.reset();
    if (_hstmt != nullptr) PTabraClient::get().SQLFreeHandle(SQL_HANDLE_STMT, _hstmt);
}

TQString PSpCallFed::cliText(const char* function, const char* procedure) {
    const PCliDiagnostic record =
        PCliDiagnostic::read(_handle->getHENV(), _handle->getHDBC(), _hstmt);
    if (record.status != SQL_SUCCESS)
        return PCoreStatics::coreMessage(394, "") + function + " [SQLCODE=" +
               TQString(static_cast<unsigned long>(static_cast<uint32_t>(record.status))) + ",SQLSTATE=0]";
    _lastCode = record.nativeCode;
    _lastState = record.state();
    return TQString(record.text()) + function + " [SQLCODE=" + TQString(static_cast<long>(record.nativeCode)) +
           ",SQLSTATE=" + record.state() + "]" + procedure;
}

void PSpCallFed::check(long rc, unsigned long line) {
    if (rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO || rc == SQL_NO_DATA) return;
    vloRaise<TQDatastoreAccessError>(PCoreStatics::coreMessage(394, "") + "[CLI RC = " + TQString(rc) + "]", 394,
                                     {_file, _function, line}, PCoreStatics::emptyInserts(), 0, "");
}

void PSpCallFed::open(int usesBlocks) {
    SQLHSTMT stmt = nullptr;
    const SQLRETURN rc = PTabraClient::get().SQLAllocHandle(SQL_HANDLE_STMT, _handle->getHDBC(), &stmt);
    if (rc == SQL_SUCCESS_WITH_INFO || rc == SQL_NO_DATA) {
        if (stmt != nullptr) PTabraClient::get().SQLFreeHandle(SQL_HANDLE_STMT, stmt);
        const TQString text = cliText("SQLAllocHandle", "");
        vloRaise<TQDatastoreAccessError>(text, 394, {_file, _function, __LINE__}, PCoreStatics::emptyInserts(),
                                         _lastCode, _lastState);
    }
    if (rc != SQL_SUCCESS)
        vloRaise<TQDatastoreAccessError>(
            PCoreStatics::coreMessage(394, "") + "[CLI RC = " + TQString(static_cast<long>(rc)) + "]", 394,
            {_file, _function, __LINE__}, PCoreStatics::emptyInserts(), 0, "");
    _hstmt = stmt;
    _parm = std::make_unique<PSpParmFed>(_hstmt, _handle, usesBlocks, nullptr);
}

void PSpCallFed::bind(int number, short direction, short cType, short sqlType, long size, void* buffer,
                      long* indicator) {
    check(PSpParmFed::KYTBindParameter(_hstmt, number, direction, cType, sqlType, size, buffer, indicator), __LINE__);
}

long PSpCallFed::execute(const char* procedure, int count, TQString& state) {
    std::string text = std::string("CALL ") + procedure + "(";
    for (int i = 0; i < count; ++i) text += i == 0 ? "?" : ",?";
    text += ")";
    const SQLRETURN rc =
        PTabraClient::get().SQLExecDirect(_hstmt, reinterpret_cast<SQLCHAR*>(text.data()), SQL_NTS);
    if (rc != SQL_SUCCESS) {
        const TQString message = cliText("SQLExecDirect", procedure);
        vloRaise<TQDatastoreAccessError>(message, 394, {_file, _function, __LINE__}, PCoreStatics::emptyInserts(),
                                         _lastCode, _lastState);
    }
    const long returnCode = _parm->returnCode();
    state = _parm->getState();
    _parm.reset();
    return returnCode;
}

void PSpCallFed::executeOrRaise(const char* procedure, int count, int message, PSourceLocation at) {
    TQString state;
    const long rc = execute(procedure, count, state);
    if (rc != 0)
        vloRaise<TQException>(PClsEnvFed::gantryMsg(message, static_cast<int>(rc)), message,
                              PThrowSite{_file, _function, at.line()}, PCoreStatics::emptyInserts(), rc, state);
}

void PSpCallFed::bindLanguage(int number, short direction) {
    std::memset(_language, 0, sizeof _language);
    std::strncpy(_language, _handle->getLanguageCode(), 3);
    bind(number, direction, SQL_C_CHAR, SQL_CHAR, 3, _language, nullptr);
}

void PSpCallFed::listAll(const char* procedure, short direction, int message, PSourceLocation at) {
    open(0);
    int32_t all = -1;   // SQL_C_LONG is 32 bits wide
    bind(10, direction, SQL_C_LONG, SQL_INTEGER, 0, &all, nullptr);
    bindLanguage(11, direction);
    executeOrRaise(procedure, 11, message, at);
}

void PSpCallFed::bindBlock(int number, PSourceLocation at) {
    const long bound = _parm->bindBlock(number);
    if (bound != SQL_SUCCESS && bound != SQL_SUCCESS_WITH_INFO)
        vloRaise<TQDatastoreAccessError>(PCoreStatics::coreMessage(394, "") + "[CLI RC = " + TQString(bound) + "]", 394,
                                         {_file, _function, at.line()}, PCoreStatics::emptyInserts(), 0, "");
}

void PSpCallFed::bindColumn(int column, short cType, void* buffer, long length, long* indicator) {
    check(PTabraClient::get().SQLBindCol(_hstmt, static_cast<SQLUSMALLINT>(column), cType, buffer, length, indicator),
          __LINE__);
}

bool PSpCallFed::fetch() {
    const SQLRETURN rc = PTabraClient::get().SQLFetch(_hstmt);
    if (rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO) return true;
    if (rc == SQL_NO_DATA) return false;
    const TQString text = cliText("SQLFetch", "");
    vloRaise<TQDatastoreAccessError>(text, 394, {_file, _function, __LINE__}, PCoreStatics::emptyInserts(), _lastCode,
                                     _lastState);
}

void PSpCallFed::release() {
    const PTabraClient& cli = PTabraClient::get();
    void* stmt = _hstmt;
    _hstmt = nullptr;
    cli.SQLFreeStmt(stmt, SQL_UNBIND);
    cli.SQLFreeStmt(stmt, SQL_RESET_PARAMS);
    cli.SQLFreeStmt(stmt, SQL_CLOSE);
    if (cli.SQLFreeHandle(SQL_HANDLE_STMT, stmt) != SQL_SUCCESS)
        vloRaiseCore<TQUsageError>(394, {_file, _function, __LINE__}, "[SQLFreeHandle]");
}

void PSpCallFed::run(const std::function<void()>& call) {
    try {
        call();
    } catch (TQException& e) {
        _parm.reset();
        if (_hstmt != nullptr) {
            PTabraClient::get().SQLFreeHandle(SQL_HANDLE_STMT, _hstmt);
            _hstmt = nullptr;
        }
        _catalogue->rollback();
        TQExceptionBase::setThrown(1);
        e.addLocation(vloLocation({_file, _function, __LINE__}));
        throw;
    } catch (...) {
        _parm.reset();
        if (_hstmt != nullptr) {
            PTabraClient::get().SQLFreeHandle(SQL_HANDLE_STMT, _hstmt);
            _hstmt = nullptr;
        }
        _catalogue->rollback();
        vloRaiseCore<TQException>(562, {_file, _function, __LINE__}, "");
    }
}
