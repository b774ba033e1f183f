#include "PSpCallKYT.h"

#include <cstring>

#include "PClsEnvKYT.h"
#include "PConnectHandleKYT.h"
#include "PDBCallSpecKYT.h"
#include "PTxManagerKYT.h"
#include "TQDatastoreKYT.h"

KYT::ResultSet& PSpCallKYT::resultSet(int index, int columns) {
    rows = std::make_unique<KYT::ResultSet>(columns);
    statement->bind(static_cast<unsigned>(index), *rows);
    return *rows;
}

namespace {

void rollback(PTxManagerKYT* tx) {
    if (tx == nullptr) return;
    try {
        tx->rollbackImplicitTx();
    } catch (TQException&) {
        // The failure that made the rollback is the one to report.
    }
}

}  // namespace

void runSpKYT(TQDatastoreKYT* ds, PConnectHandleKYT* handle, const PSpSiteKYT& site, const char* procedure,
              int useBlock, int message, const PSpStepKYT& bind, const PSpStepKYT& judge, const PSpStepKYT& read,
              const std::function<void()>& onFailure) {
    PTxManagerKYT* tx = nullptr;
    try {
        tx = ds->getTxManagerKYT();
        tx->startImplicitTx();
        KYT::Statement statement(*handle->getConnection(), procedure, PDBCallSpecKYT::getInstance());
        PSpParmKYT parms(&statement, useBlock, handle, 1, 0);
        PSpCallKYT call;
        call.statement = &statement;
        call.parms = &parms;
        if (bind) bind(call);
        try {
            call.callReturnCode = ds->callSP(&parms);
        } catch (TQException& e) {
            e.addLocation(vloLocation({site.file, site.method, __LINE__}));
            throw;
        }
        call.returnCode = parms.returnCode();
        call.state = parms.getState();
        if (call.callReturnCode != 0)
            call.state += TQString(" [ODBC/CLI RC = ") + TQString(call.callReturnCode) + "]";
        if (judge) judge(call);
        if (call.returnCode != 0) raiseLSKYT(site, message, call);
        if (read) read(call);
        if (call.rows) call.rows->close();
        statement.close();
        tx->commitImplicitTx();
    } catch (TQException& e) {
        rollback(tx);
        if (onFailure) onFailure();
        e.addLocation(vloLocation({site.file, site.method, __LINE__}));
        throw;
    } catch (...) {
        rollback(tx);
        if (onFailure) onFailure();
        vloRaise<TQException>(PClsEnvKYT::gantryMsg(3854), 3854, PThrowSite{site.file, site.method, __LINE__});
    }
}

template <class E>
void raiseLSKYT(const PSpSiteKYT& site, int message, const PSpCallKYT& call, const char* insert) {
    const TQString text = insert != nullptr
                              ? PClsEnvKYT::gantryMsg(message, static_cast<int>(call.returnCode), insert)
                              : PClsEnvKYT::gantryMsg(message, static_cast<int>(call.returnCode));
    TQString state = call.state;
    vloRaise<E>(text, static_cast<unsigned long>(message), PThrowSite{site.file, site.method, __LINE__},
                PCoreStatics::emptyInserts(), call.returnCode, state);
}

template <class E>
void raiseKYT(const PSpSiteKYT& site, int message, const char* insert) {
    const TQString text = insert != nullptr ? PClsEnvKYT::gantryMsg(message, insert) : PClsEnvKYT::gantryMsg(message);
    vloRaise<E>(text, static_cast<unsigned long>(message), PThrowSite{site.file, site.method, __LINE__});
}

template void raiseLSKYT<TQException>(const PSpSiteKYT&, int, const PSpCallKYT&, const char*);
template void raiseLSKYT<TQAlreadyExistException>(const PSpSiteKYT&, int, const PSpCallKYT&, const char*);
template void raiseLSKYT<TQUsageError>(const PSpSiteKYT&, int, const PSpCallKYT&, const char*);
template void raiseKYT<TQException>(const PSpSiteKYT&, int, const char*);
template void raiseKYT<TQUsageError>(const PSpSiteKYT&, int, const char*);
template void raiseKYT<TQNotExistException>(const PSpSiteKYT&, int, const char*);

void guardedKYT(const PSpSiteKYT& site, const std::function<void()>& body) {
    try {
        body();
    } catch (TQException& e) {
        e.addLocation(vloLocation({site.file, site.method, __LINE__}));
        throw;
    } catch (...) {
        vloRaise<TQException>(PClsEnvKYT::gantryMsg(3854), 3854, PThrowSite{site.file, site.method, __LINE__});
    }
}

void compositeKYT(TQDatastoreKYT* ds, const PSpSiteKYT& site, const std::function<void()>& body) {
    PTxManagerKYT* tx = nullptr;
    try {
        tx = ds->getTxManagerKYT();
        tx->startImplicitTx();
        body();
        tx->commitImplicitTx();
    } catch (TQException& e) {
        rollback(tx);
        e.addLocation(vloLocation({site.file, site.method, __LINE__}));
        throw;
    } catch (...) {
        rollback(tx);
        vloRaise<TQException>(PClsEnvKYT::gantryMsg(3854), 3854, PThrowSite{site.file, site.method, __LINE__});
    }
}

void copyFieldKYT(char* buffer, unsigned size, const char* text, const char* field, PFieldKYT kind,
                  const PSpSiteKYT& site) {
    std::memset(buffer, 0, size);
    const size_t length = text != nullptr ? std::strlen(text) : 0;
    if (length >= size) {
        if (kind == PFieldKYT::userId) throwUsageError(590, {site.file, site.method, __LINE__}, "");
        if (kind == PFieldKYT::groupName) throwUsageError(591, {site.file, site.method, __LINE__}, "");
        throwUsageError(303, {site.file, site.method, __LINE__}, (TQString(" [") + field + "]").operator const char*());
    }
    if (length > 0) std::memcpy(buffer, text, length);
}
