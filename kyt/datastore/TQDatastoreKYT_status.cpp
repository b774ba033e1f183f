// The small state queries of the datastore's session (connection state,
// server flags, platform, trace level, ids) and the registry of callback
// threads: what every area asks about the session and the connected library
// server.
#include <vector>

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

PCallbackThreadKYT* TQDatastoreKYT::getCallbackForCurrentThread(TQBoolean* allowDatastoreActions) {
    return inMethodFrameKYT(
        _log, "TQDatastoreKYT::getCallbackForCurrentThread(TQBoolean* allowDatastoreActions)",
        [&]() -> PCallbackThreadKYT* {
            PMutexWrapper lock(_callbackMutex, 1);
            if (_callbackThreads == nullptr || _callbackThreads->isEmpty() != 0) return nullptr;
            PKeyStringCollection::Cursor cursor(*_callbackThreads);
            for (cursor.setToFirst(); cursor.isValid(); cursor.setToNext()) {
                PCallbackThreadKYT* record = static_cast<PCallbackThreadKYT*>(cursor.element());
                if (record->isCurrentThread() == 0) continue;
                if (allowDatastoreActions != nullptr) *allowDatastoreActions = record->getAllowDatastoreActions();
                return record;
            }
            return nullptr;
        });
}

int TQDatastoreKYT::isCallbackThread(TQBoolean* allowDatastoreActions) {
    return inMethodFrameKYT(_log, "TQDatastoreKYT::isCallbackThread(TQBoolean* allowDatastoreActions)", [&] {
        return getCallbackForCurrentThread(allowDatastoreActions) != nullptr ? 1 : 0;
    });
}

TQString TQDatastoreKYT::addCallbackThread(void* iCallbackThread) {
    return inMethodFrameKYT(_log, "TQDatastoreKYT::addCallbackThread(void * iCallbackThread)", [&] {
        // A thread that has just delivered its last block is often still on
        // its way out: its record waits for a later registration or the
        // disconnect rather than holding up the new query on that thread's
        // end (a sleep and a wake-up, on a busy machine a wait for a turn).
        _reapEndedCallbacks(false);
        return _addKeyed(_callbackMutex, _callbackThreads, iCallbackThread, &TQDatastoreKYT::getCallbkCnt);
    });
}

TQString TQDatastoreKYT::_addKeyed(PMutex* mutex, PKeyStringCollection* list, void* element,
                                   long (TQDatastoreKYT::*counter)()) {
    PMutexWrapper lock(mutex, 1);
    TQString key((this->*counter)());
    list->add(element, key);
    return key;
}

// A callback thread that ends takes its record out of the list, with its
// cursor; the record itself is freed here unless a disconnect is waiting
// for the thread and frees it afterwards.
void TQDatastoreKYT::removeCallbackThread(void* iCallbackThread) {
    inMethodFrameKYT(_log, "TQDatastoreKYT::removeCallbackThread(void * iCallbackThread)", [&] {
        auto* record = static_cast<PCallbackThreadKYT*>(iCallbackThread);
        // The cursor ends its search first, outside the list's lock: its
        // commit takes the manager's lock, under which a starting
        // transaction asks this list whether its thread is a callback
        // thread. The record is still listed, so the thread still is one.
        record->releaseCursor();
        PMutexWrapper lock(_callbackMutex, 1);
        TQString key = record->getName();
        bool found = key.length() != 0 && _callbackThreads->elementWithKey(key) == record;
        if (!found) {
            // Registered by hand (tests): find it by address.
            PKeyStringCollection::Cursor cursor(*_callbackThreads);
            for (cursor.setToFirst(); cursor.isValid(); cursor.setToNext())
                if (cursor.element() == record) {
                    key = _callbackThreads->keyAt(cursor);
                    found = true;
                    break;
                }
        }
        if (_timing->closing != 0) return;  // disconnect waits for the thread and frees the record
        if (found) _callbackThreads->removeElementWithKey(key);
        _endedCallbacks.push_back(record);
    });
}

void TQDatastoreKYT::_reapEndedCallbacks(bool wait) {
    std::vector<PCallbackThreadKYT*> ended;
    {
        PMutexWrapper lock(_callbackMutex, 1);
        ended.swap(_endedCallbacks);
    }
    std::vector<PCallbackThreadKYT*> running;
    for (PCallbackThreadKYT* record : ended) {
        if (wait) record->waitForCompletion();
        else if (!record->tryCompletion()) {
            running.push_back(record);
            continue;
        }
        delete record;
    }
    if (running.empty()) return;
    PMutexWrapper lock(_callbackMutex, 1);
    _endedCallbacks.insert(_endedCallbacks.end(), running.begin(), running.end());
}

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
        PMutexWrapper lock(_connMutex, 1);
        if (_watchdogRunning != 0 && _dbconnected == 0) createDBConnection();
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

TQString TQDatastoreKYT::schemaName() { return _schemaName; }

long TQDatastoreKYT::getRSCCnt() {
    return inMethodFrameKYT(_log, "TQDatastoreKYT::getRSCCnt()", [&] { return nextSequence(_cursorMutex, _rscCount); });
}

long TQDatastoreKYT::getCallbkCnt() {
    return inMethodFrameKYT(_log, "TQDatastoreKYT::getCallbkCnt()",
                            [&] { return nextSequence(_callbackMutex, _callbackCount); });
}
