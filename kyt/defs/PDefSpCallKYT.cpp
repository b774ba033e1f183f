/*
 * Runs stored procedures inside an implicit transaction. runDefSpKYT checks the datastore and
 * hands over to runSpSequenceKYT, which starts the transaction, builds the statement, runs it and
 * commits. The bind, judge and read steps share one call record, through which codes, state text
 * and rows pass from step to step.
 */
#include "PDefSpCallKYT.h"

#include <cstring>

#include "PClsEnvKYT.h"
#include "PConnectHandleKYT.h"
#include "PDBCallSpecKYT.h"
#include "PSessionKYT.h"
#include "PTxManagerKYT.h"
#include "TQHandle.h"
#include "tqDatastore.h"

KYT::ResultSet& PDefSpCallKYT::resultSet(int index, int columns) {
    // A second call frees the set made before it, so a procedure's step calls this once.
    rows = std::make_unique<KYT::ResultSet>(columns);
    statement->bind(static_cast<unsigned>(index), *rows);
    return *rows;
}

TQDatastoreKYT* connectedKYT(tqDatastore* ds, const char* operation) {
    auto* kyt = datastoreKYTOf(ds);
    if (kyt == nullptr || !baseOfKYT(kyt)->isConnected()) vloRaiseCore<TQDatastoreError>(310, operation, "");
    return kyt;
}

PConnectHandleKYT* sessionOfKYT(tqDatastore* ds, const char* operation) {
    TQDatastoreKYT* kyt = connectedKYT(ds, operation);
    TQHandle* handle = baseOfKYT(kyt)->connection();
    auto* session = handle != nullptr ? static_cast<PConnectHandleKYT*>(handle->handle()) : nullptr;
    // The connection is tested too, because the statement's constructor dereferences it.
    if (session == nullptr || session->getConnection() == nullptr)
        vloRaiseCore<TQDatastoreError>(310, operation, "");
    return session;
}

void rollbackQuietlyKYT(PTxManagerKYT* tx) {
    if (tx == nullptr) return;
    try {
        tx->rollbackImplicitTx();
    } catch (TQException&) {
        // The failure that made the rollback is the one to report.
    }
}

PDefSpStatementKYT::PDefSpStatementKYT(PConnectHandleKYT* handle, const char* procedure, int useBlock)
    : _statement(*handle->getConnection(), procedure, PDBCallSpecKYT::getInstance()),
      _parms(&_statement, useBlock, handle, 1, 0) {
    // The record points into this same object, so the object must stay where it was built; a
    // copy's record would still point at the first one's members.
    _call.statement = &_statement;
    _call.parms = &_parms;
    _call.handle = handle;
}

void PDefSpStatementKYT::run(TQDatastoreKYT* kyt, const PDefSpStepKYT& bind, const PDefSpStepKYT& judge,
                             const PDefSpStepKYT& read, const PSpSiteKYT* callSite) {
    if (bind) bind(_call);
    try {
        _call.callReturnCode = sessionOfKYT(*kyt).callSP(&_parms);
    } catch (TQException& e) {
        if (callSite != nullptr) e.addLocation(vloLocation({callSite->file, callSite->method, __LINE__}));
        throw;
    }
    _call.returnCode = _parms.returnCode();
    _call.state = _parms.getState();
    // A driver code of -1 adds " [ODBC/CLI RC = -1]" to the state, so it is in the text before
    // judge builds its message.
    if (_call.callReturnCode != 0)
        _call.state += TQString(" [ODBC/CLI RC = ") + TQString(_call.callReturnCode) + "]";
    // Judged before anything is read, so a rejected code leaves the outputs untouched. A throw
    // skips the closes below; _call is declared last, so its row sets are then freed before the
    // statement.
    if (judge) judge(_call);
    if (read) read(_call);
    if (_call.rows) _call.rows->close();
    if (_call.moreRows) _call.moreRows->close();
    _statement.close();
}

void runDefSpKYT(tqDatastore* ds, const char* operation, const char* procedure, int useBlock,
                 const PDefSpStepKYT& bind, const PDefSpStepKYT& judge, const PDefSpStepKYT& read) {
    TQDatastoreKYT* kyt = connectedKYT(ds, operation);
    runSpSequenceKYT(kyt, [&] { return sessionOfKYT(ds, operation); }, operation, procedure, useBlock, bind, judge,
                     read);
}

void runSpSequenceKYT(TQDatastoreKYT* kyt, const std::function<PConnectHandleKYT*()>& session,
                      const PSpSiteKYT& site, const char* procedure, int useBlock, const PDefSpStepKYT& bind,
                      const PDefSpStepKYT& judge, const PDefSpStepKYT& read, const std::function<void()>& onFailure) {
    // Declared outside the try so that both handlers see it; still null if getting the manager
    // failed, and the rollback then does nothing.
    PTxManagerKYT* tx = nullptr;
    try {
        tx = sessionOfKYT(*kyt).txManager();
        tx->startImplicitTx();
        // Local to the try block: when a step throws, the statement is already destroyed by the
        // time a handler rolls back.
        PDefSpStatementKYT statement(session(), procedure, useBlock);
        statement.run(kyt, bind, judge, read, &site);
        tx->commitImplicitTx();
    } catch (TQException& e) {
        rollbackQuietlyKYT(tx);
        // Must not throw, or its exception would leave in place of the first failure.
        if (onFailure) onFailure();
        e.addLocation(vloLocation({site.file, site.method, __LINE__}));
        throw;
    } catch (...) {
        rollbackQuietlyKYT(tx);
        if (onFailure) onFailure();
        // Replaces whatever was thrown, so callers need to catch TQException alone.
        vloRaise<TQException>(PClsEnvKYT::gantryMsg(3854), 3854, PThrowSite{site.file, site.method, __LINE__});
    }
}

int messageForKYT(long returnCode, std::initializer_list<PReturnCodeMessageKYT> table, int otherwise) {
    // The first matching row wins, so a repeated code further down has no effect.
    for (const PReturnCodeMessageKYT& row : table)
        if (row.returnCode == returnCode) return row.message;
    return otherwise;
}

bool copyFitKYT(char* buffer, unsigned size, const char* text) {
    std::memset(buffer, 0, size);
    const size_t length = text != nullptr ? std::strlen(text) : 0;
    // One byte is kept for the closing NUL: with size 9, eight characters fit and nine do not.
    // Null text counts as empty and fits any size but 0.
    if (length >= size) return false;
    if (length > 0) std::memcpy(buffer, text, length);
    return true;
}
