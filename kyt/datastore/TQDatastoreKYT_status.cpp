// The small state queries of the datastore's session (connection state,
// server flags, platform, trace level, ids) and the registry of callback
// threads: what every area asks about the session and the connected library
// server.

#include "PCallbackThreadKYT.h"
#include "PConnectHandleKYT.h"
#include "PKeyCollection.h"
#include "PLogManagerKYT.h"
#include "PMethodFrameKYT.h"
#include "PMutex.h"
#include "PMutexWrapper.h"
#include "PThrow.h"
#include "PSessionKYT.h"
#include "PTraceScopeKYT.h"
#include "TQDatastoreKYT.h"
#include "TQHandle.h"

namespace {

// The sequence numbers that name cursors and callbacks stay within a
// signed 32-bit range and are never 0 once handed out.
long nextSequence(PMutex* mutex, long& counter) {
    PMutexWrapper lock(mutex, 1);
    ++counter;
    if (counter > 90000000) counter = 1;
    return counter;
}

}  // namespace

// The callback threads' registry is the session's.
PCallbackThreadKYT* TQDatastoreKYT::getCallbackForCurrentThread(TQBoolean* allowDatastoreActions) {
    return _session->getCallbackForCurrentThread(allowDatastoreActions);
}

int TQDatastoreKYT::isCallbackThread(TQBoolean* allowDatastoreActions) {
    return _session->isCallbackThread(allowDatastoreActions);
}

TQString TQDatastoreKYT::addCallbackThread(void* iCallbackThread) { return _session->addCallbackThread(iCallbackThread); }

TQString TQDatastoreKYT::_addKeyed(PMutex* mutex, PKeyStringCollection* list, void* element,
                                   long (TQDatastoreKYT::*counter)()) {
    PMutexWrapper lock(mutex, 1);
    TQString key((this->*counter)());
    list->add(element, key);
    return key;
}

void TQDatastoreKYT::removeCallbackThread(void* iCallbackThread) { _session->removeCallbackThread(iCallbackThread); }

TQString TQDatastoreKYT::_packageErrorStateKYT(const int returnCode, const int reasonCode, const int sqlReturnCode,
                                               const int sqlReasonCode) {
    return inMethodFrameKYT(_log,
                            "TQDatastoreKYT::_packageErrorStateKYT(const int returnCode,const int reasonCode,const "
                            "int sqlReturnCode,const int sqlReasonCode)",
                            [&] {
                                if (returnCode == 0 && sqlReturnCode == 0) return TQString();
                                TQString text = TQString("[LS RC = ") + TQString(returnCode);
                                if (reasonCode != 0) text += TQString(", LS reasonCode = ") + TQString(reasonCode);
                                if (sqlReturnCode != 0) text += TQString(", SQL RC = ") + TQString(sqlReturnCode);
                                if (sqlReasonCode != 0) text += TQString(", SQL state = ") + TQString(sqlReasonCode);
                                text += "]";
                                return text;
                            });
}

int TQDatastoreKYT::setLocaleAndCodePage(char*, char*) {
    PTraceScopeKYT scope(_log, "TQDatastoreKYT::setLocaleAndCodePage(char * locale, char * codePage)");
    return 0;
}

void TQDatastoreKYT::getLocaleAndCodePage(TQString&, TQString&) {
    PTraceScopeKYT scope(_log, "TQDatastoreKYT::getLocaleAndCodePage(TQString & locale, TQString & codePage)");
}


int TQDatastoreKYT::isConnected() { return _connected; }

TQHandle* TQDatastoreKYT::connection() {
    return inMethodFrameKYT(_log, "TQDatastoreKYT::connection()", [&] {
        PMutexWrapper lock(_session->_connMutex, 1);
        if (_session->_watchdogRunning != 0 && _session->_dbconnected == 0) createDBConnection();
        return _dsHandle;
    });
}

// Before connect there is no connect handle to answer from.
void TQDatastoreKYT::_requireConnectHandle(const char* function, unsigned long line) {
    if (_connectHandle == nullptr) vloRaiseCore<TQDatastoreError>(310, {function, line}, "");
}

int TQDatastoreKYT::informationMiningEnabled() {
    return inMethodFrameKYT(_log, "TQDatastoreKYT::informationMiningEnabled()", [&] {
        _requireConnectHandle("TQDatastoreKYT::informationMiningEnabled", __LINE__);
        return _connectHandle->informationMiningEnabled();
    });
}

int TQDatastoreKYT::LDAPEnabled() {
    return inMethodFrameKYT(_log, "TQDatastoreKYT::LDAPEnabled()", [&] {
        _requireConnectHandle("TQDatastoreKYT::LDAPEnabled", __LINE__);
        return _connectHandle->LDAPEnabled();
    });
}

int TQDatastoreKYT::adminDomainEnabled() {
    return inMethodFrameKYT(_log, "TQDatastoreKYT::adminDomainEnabled()", [&] {
        _requireConnectHandle("TQDatastoreKYT::adminDomainEnabled", __LINE__);
        return _connectHandle->adminDomainEnabled();
    });
}

int TQDatastoreKYT::textSearchEnabled() {
    return inMethodFrameKYT(_log, "TQDatastoreKYT::textSearchEnabled()", [&] {
        _requireConnectHandle("TQDatastoreKYT::textSearchEnabled", __LINE__);
        return _connectHandle->textSearchEnabled();
    });
}

short TQDatastoreKYT::platform() {
    return inMethodFrameKYT(_log, "TQDatastoreKYT::platform()", [&] {
        _requireConnectHandle("TQDatastoreKYT::platform", __LINE__);
        return _connectHandle->platform();
    });
}

// Asked of the session, which the areas below the facade ask directly.
short TQDatastoreKYT::getDBType() { return _session->dbType(); }

short TQDatastoreKYT::getUserTraceLevel() const { return _session->userTraceLevel(); }

TQString TQDatastoreKYT::getSessionID() const { return _session->sessionId(); }

TQString TQDatastoreKYT::getLSVersion() {
    if (isConnected() != 1) return TQString("");
    TQHandle* session = handle("DSKYT");
    if (session == nullptr) return TQString("");
    return static_cast<PConnectHandleKYT*>(session->handle())->getLSVersion();
}

TQString TQDatastoreKYT::schemaName() { return _session->schemaName(); }

long TQDatastoreKYT::getRSCCnt() {
    return inMethodFrameKYT(_log, "TQDatastoreKYT::getRSCCnt()", [&] { return nextSequence(_cursorMutex, _rscCount); });
}

long TQDatastoreKYT::getCallbkCnt() { return _session->getCallbkCnt(); }
