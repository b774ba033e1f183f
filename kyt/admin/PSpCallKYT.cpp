/*
 * Wraps the shared stored-procedure sequence for the administration's methods and settles how
 * failures leave them. runSpKYT covers a single call, compositeKYT joins several calls into one
 * transaction, and guardedKYT adds only the error handling. copyFieldKYT prepares fixed-size text
 * fields before such a call.
 */
#include "PSpCallKYT.h"

#include <cstring>

#include "PClsEnvKYT.h"
#include "PConnectHandleKYT.h"
#include "PDBCallSpecKYT.h"
#include "PRaiseKYT.h"
#include "PSessionKYT.h"
#include "PTxManagerKYT.h"

void runSpKYT(TQDatastoreKYT* ds, PConnectHandleKYT* handle, const PSpSiteKYT& site, const char* procedure,
              int useBlock, int message, const PSpStepKYT& bind, const PSpStepKYT& judge, const PSpStepKYT& read,
              const std::function<void()>& onFailure) {
    // What the method's judgement lets through is still a failure unless the
    // library server answered 0.
    const PSpStepKYT judgeThenPlain = [&](PSpCallKYT& call) {
        if (judge) judge(call);
        if (call.returnCode != 0) vloRaiseLSKYT<TQException>(message, site, call.returnCode, call.state);
    };
    runSpSequenceKYT(ds, [handle] { return handle; }, site, procedure, useBlock, bind, judgeThenPlain, read,
                     onFailure);
}

void guardedKYT(const PSpSiteKYT& site, const std::function<void()>& body) {
    try {
        body();
    } catch (TQException& e) {
        // Rethrowing with a bare throw keeps the derived type, so a TQNotExistException from
        // `body` arrives as one.
        e.addLocation(vloLocation({site.file, site.method, __LINE__}));
        throw;
    } catch (...) {
        vloRaise<TQException>(PClsEnvKYT::gantryMsg(3854), 3854, PThrowSite{site.file, site.method, __LINE__});
    }
}

void compositeKYT(TQDatastoreKYT* ds, const PSpSiteKYT& site, const std::function<void()>& body) {
    // Declared outside the try so that the handlers can reach it; it is still null if the session
    // lookup raises.
    PTxManagerKYT* tx = nullptr;
    try {
        tx = sessionOfKYT(*ds).txManager();
        tx->startImplicitTx();
        body();
        // Inside the try, so a failed commit is rolled back as well.
        tx->commitImplicitTx();
    } catch (TQException& e) {
        rollbackQuietlyKYT(tx);
        e.addLocation(vloLocation({site.file, site.method, __LINE__}));
        throw;
    } catch (...) {
        rollbackQuietlyKYT(tx);
        vloRaise<TQException>(PClsEnvKYT::gantryMsg(3854), 3854, PThrowSite{site.file, site.method, __LINE__});
    }
}

void copyFieldKYT(char* buffer, unsigned size, const char* text, const char* field, PFieldKYT kind,
                  const PSpSiteKYT& site) {
    std::memset(buffer, 0, size);
    const size_t length = text != nullptr ? std::strlen(text) : 0;
    // Equal length is refused too, as the terminating zero needs a byte: with size 33, 32 bytes
    // pass and 33 raise. A null text counts as empty and leaves the field all zero.
    if (length >= size) {
        if (kind == PFieldKYT::userId) throwUsageError(590, {site.file, site.method, __LINE__}, "");
        if (kind == PFieldKYT::groupName) throwUsageError(591, {site.file, site.method, __LINE__}, "");
        throwUsageError(303, {site.file, site.method, __LINE__}, (TQString(" [") + field + "]").operator const char*());
    }
    if (length > 0) std::memcpy(buffer, text, length);
}
