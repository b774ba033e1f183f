#include "PACLMgmtImpFed.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "PCliDiagnostic.h"
#include "PClsEnvFed.h"
#include "PConnectHandleFed.h"
#include "PSpCallFed.h"
#include "PThrow.h"
#include "PTabraClient.h"
#include "TQException.h"
#include "TQHandle.h"
#include "TQLogAccessor.h"
#include "TQPrivilegeFed.h"
#include "TQSequentialCollection.h"
#include "tqDatastore.h"
#include "tqIterator.h"
#include "tqLog.h"

namespace {

constexpr const char* FILE_NAME = __FILE__;

// One row of a privilege listing. Names of 32 characters fit whole: a cut
// name would answer "data truncated" and could end a listing early.
struct PrivilegeRow {
    long code = 0;
    TQString name;
    TQString description;
};

TQString stripped(TQString text) {
    text.strip();
    return text;
}

void deletePrivileges(tqCollection* list) {
    if (list == nullptr) return;
    std::unique_ptr<tqIterator> it(list->createIterator());
    while (it->more() != 0) delete static_cast<TQPrivilegeFed*>(it->next()->value());
    delete list;
}

}  // namespace

PACLMgmtImpFed::PACLMgmtImpFed(tqDatastore* datastore) : _datastore(datastore) {
    if (datastore == nullptr || datastore->isConnected() == 0)
        vloRaiseCore<TQDatastoreError>(310, "PACLMgmtImpFed::PACLMgmtImpFed", FILE_NAME, __LINE__, "");
    _catalogDatastore = static_cast<tqDatastore*>(datastore->connection()->handle());
    _dsfedHandle = datastore->handle("DSFED");
    _connectHandle = static_cast<PConnectHandleFed*>(_dsfedHandle->handle());
    _logger = TQLogAccessor::getInstance("PACLMgmtImpFed");
}

PACLMgmtImpFed::~PACLMgmtImpFed() = default;

void PACLMgmtImpFed::freeHandle(void* hstmt, PConnectHandleFed*, TQHandle*) {
    const PTabraClient& cli = PTabraClient::get();
    cli.SQLFreeStmt(hstmt, SQL_UNBIND);
    cli.SQLFreeStmt(hstmt, SQL_RESET_PARAMS);
    cli.SQLFreeStmt(hstmt, SQL_CLOSE);
    if (cli.SQLFreeHandle(SQL_HANDLE_STMT, hstmt) != SQL_SUCCESS)
        throwUsageError(394, "PACLMgmtImpFed::freeHandle", FILE_NAME, __LINE__, "[SQLFreeHandle]");
}

TQString PACLMgmtImpFed::getCLIErrorText(void* henv, void* hdbc, void* hstmt, const char* cliFunction,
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

TQAny PACLMgmtImpFed::listOrRetrievePrivileges(const char* name, short action, long code, long domainCode) {
    static constexpr const char* FUNCTION = "PACLMgmtImpFed::listOrRetrievePrivileges";
    if (action == 8) throwUsageError(482, FUNCTION, FILE_NAME, __LINE__);
    const TQString wanted = stripped(name != nullptr ? name : "");
    const bool readsRows = action == 1 || action == 2 || action == 6 || action == 7 || action == 9 || action == 10;
    std::vector<PrivilegeRow> rows;
    PSpCallFed call(_connectHandle, _catalogDatastore, _lastSQLCode, _lastSQLState, FILE_NAME, FUNCTION);
    call.run([&] {
        call.open(0);
        // SQL_C_LONG buffers are 32 bits wide.
        int32_t domain = static_cast<int32_t>(domainCode);
        int32_t wantedCode = static_cast<int32_t>(code);
        char language[4] = {};
        std::strncpy(language, _connectHandle->getLanguageCode(), 3);
        call.bind(10, SQL_PARAM_INPUT, SQL_C_LONG, SQL_INTEGER, 0, &domain, nullptr);
        call.bind(11, SQL_PARAM_INPUT_OUTPUT, SQL_C_LONG, SQL_INTEGER, 0, &wantedCode, nullptr);
        call.bind(12, SQL_PARAM_INPUT_OUTPUT, SQL_C_CHAR, SQL_CHAR, 3, language, nullptr);
        TQString state;
        const long rc = call.execute("KYTLISTPRIVILEGE", 12, state);
        if (rc != 0)
            vloRaise<TQException>(PClsEnvFed::gantryMsg(2568, static_cast<int>(rc)), 2568,
                                  PThrowSite{FILE_NAME, FUNCTION, __LINE__}, PCoreStatics::emptyInserts(), rc, state);
        int32_t rowCode = 0;
        char rowName[33] = {};
        char rowDescription[255] = {};
        long codeIndicator = 0, nameIndicator = 0, descriptionIndicator = 0;
        call.bindColumn(1, SQL_C_LONG, &rowCode, 0, &codeIndicator);
        call.bindColumn(2, SQL_C_CHAR, rowName, sizeof rowName, &nameIndicator);
        call.bindColumn(3, SQL_C_CHAR, rowDescription, sizeof rowDescription, &descriptionIndicator);
        while (readsRows && call.fetch()) {
            PrivilegeRow row;
            row.code = codeIndicator != SQL_NULL_DATA ? rowCode : 0;
            row.name = nameIndicator != SQL_NULL_DATA ? rowName : "";
            row.description = descriptionIndicator != SQL_NULL_DATA ? rowDescription : "";
            const bool matches = stripped(row.name) == wanted;
            rows.push_back(row);
            if ((action == 6 || action == 9) && matches) break;
            if (action == 10) break;
        }
        call.release();
    });

    auto make = [&](const PrivilegeRow& row) {
        auto* privilege = new TQPrivilegeFed(_datastore);
        privilege->setName(stripped(row.name));
        privilege->setDescription(row.description);
        privilege->setID(row.code);
        return privilege;
    };
    switch (action) {
        case 1: {
            auto* list = new TQSequentialCollection();
            for (const PrivilegeRow& row : rows) {
                if (row.code == 0) continue;
                TQAny element(static_cast<void*>(make(row)));
                list->addElement(element);
            }
            return TQAny(static_cast<tqCollection*>(list));
        }
        case 2: {
            auto* list = new TQSequentialCollection();
            for (const PrivilegeRow& row : rows) {
                if (row.code == 0) continue;
                TQAny element(static_cast<void*>(new TQString(row.name)));
                list->addElement(element);
            }
            return TQAny(static_cast<tqCollection*>(list));
        }
        case 6:
            for (const PrivilegeRow& row : rows)
                if (stripped(row.name) == wanted) return TQAny(static_cast<void*>(make(row)));
            return TQAny(static_cast<void*>(nullptr));
        case 7:
            return TQAny(static_cast<void*>(rows.empty() ? nullptr : make(rows.back())));
        case 9:
            for (const PrivilegeRow& row : rows)
                if (stripped(row.name) == wanted) return TQAny(row.code);
            return TQAny(-1L);
        case 10:
            return rows.empty() ? TQAny() : TQAny(stripped(rows.front().name));
        default:
            if (_logger != nullptr && _logger->isEnabled_trace()) _logger->trace("- listOrRetrievePrivileges()");
            return TQAny();
    }
}

tqCollection* PACLMgmtImpFed::listPrivInSet(long setCode) {
    return _listPrivIn("KYTLISTPRIVINSET", setCode, true, "PACLMgmtImpFed::listPrivInSet");
}

tqCollection* PACLMgmtImpFed::listPrivInGroup(long groupCode) {
    return _listPrivIn("KYTLISTPRIVINGROUP", groupCode, false, "PACLMgmtImpFed::listPrivInGroup");
}

tqCollection* PACLMgmtImpFed::_listPrivIn(const char* procedure, long code, bool ofSet, const char* function) {
    const bool tracing = _logger != nullptr && _logger->isEnabled_trace();
    if (tracing) _logger->trace(ofSet ? "+ listPrivInSet()" : "+ listPrivInGroup()");
    std::vector<long> codes;
    PSpCallFed call(_connectHandle, _catalogDatastore, _lastSQLCode, _lastSQLState, FILE_NAME, function);
    call.run([&] {
        call.open(0);
        int32_t owner = static_cast<int32_t>(code);
        call.bind(10, SQL_PARAM_INPUT_OUTPUT, SQL_C_LONG, SQL_INTEGER, 0, &owner, nullptr);
        TQString state;
        const long rc = call.execute(procedure, 10, state);
        if (rc != 0) {
            if (ofSet)
                vloRaise<TQException>(PClsEnvFed::gantryMsg(2568), 2568, PThrowSite{FILE_NAME, function, __LINE__});
            vloRaise<TQException>(PClsEnvFed::gantryMsg(2568, static_cast<int>(rc)), 2568,
                                  PThrowSite{FILE_NAME, function, __LINE__}, PCoreStatics::emptyInserts(), rc, state);
        }
        int32_t privilege = -1;
        long indicator = 0;
        call.bindColumn(1, SQL_C_LONG, &privilege, 0, &indicator);
        while (call.fetch()) codes.push_back(privilege);
        call.release();
    });

    std::unique_ptr<tqCollection, void (*)(tqCollection*)> all(
        static_cast<tqCollection*>(listOrRetrievePrivileges("", 1, -1, 0).value()), deletePrivileges);
    auto result = std::make_unique<TQSequentialCollection>();
    for (long wanted : codes) {
        std::unique_ptr<tqIterator> it(all->createIterator());
        while (it->more() != 0) {
            auto* privilege = static_cast<TQPrivilegeFed*>(it->next()->value());
            if (privilege->getID() != wanted) continue;
            TQAny element(static_cast<void*>(new TQPrivilegeFed(*privilege)));
            result->addElement(element);
            break;
        }
    }
    if (tracing) _logger->trace(ofSet ? "- listPrivInSet()" : "- listPrivInGroup()");
    return result.release();
}
