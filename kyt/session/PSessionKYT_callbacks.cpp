// The registry of the datastore's callback threads: a query delivered on a
// thread of its own signs its record in and out here, and the transaction
// managers and cursors ask whether the calling thread is one.
#include <vector>

#include "PCallbackThreadKYT.h"
#include "PKeyCollection.h"
#include "PLogHolderKYT.h"
#include "PLogManagerKYT.h"
#include "PMethodFrameKYT.h"
#include "PMutex.h"
#include "PMutexWrapper.h"
#include "PSessionKYT.h"
#include "TQException.h"
#include "TQExceptionLocation.h"
#include "TQLogAccessor.h"
#include "PTimingRecordKYT.h"

PCallbackThreadKYT* PSessionKYT::getCallbackForCurrentThread(TQBoolean* allowDatastoreActions) {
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

int PSessionKYT::isCallbackThread(TQBoolean* allowDatastoreActions) {
    return inMethodFrameKYT(_log, "TQDatastoreKYT::isCallbackThread(TQBoolean* allowDatastoreActions)", [&] {
        return getCallbackForCurrentThread(allowDatastoreActions) != nullptr ? 1 : 0;
    });
}

long PSessionKYT::getCallbkCnt() {
    return inMethodFrameKYT(_log, "TQDatastoreKYT::getCallbkCnt()", [&] {
        // The numbers stay within a signed 32-bit range and are never 0
        // once handed out.
        PMutexWrapper lock(_callbackMutex, 1);
        ++_callbackCount;
        if (_callbackCount > 90000000) _callbackCount = 1;
        return _callbackCount;
    });
}

TQString PSessionKYT::addCallbackThread(void* callbackThread) {
    return inMethodFrameKYT(_log, "TQDatastoreKYT::addCallbackThread(void * iCallbackThread)", [&] {
        // A thread that has just delivered its last block is often still on
        // its way out: its record waits for a later registration or the
        // disconnect rather than holding up the new query on that thread's
        // end (a sleep and a wake-up, on a busy machine a wait for a turn).
        _reapEndedCallbacks(false);
        PMutexWrapper lock(_callbackMutex, 1);
        TQString key(getCallbkCnt());
        _callbackThreads->add(callbackThread, key);
        return key;
    });
}

// A callback thread that ends takes its record out of the list, with its
// cursor; the record itself is freed here unless a disconnect is waiting
// for the thread and frees it afterwards.
void PSessionKYT::removeCallbackThread(void* callbackThread) {
    inMethodFrameKYT(_log, "TQDatastoreKYT::removeCallbackThread(void * iCallbackThread)", [&] {
        auto* record = static_cast<PCallbackThreadKYT*>(callbackThread);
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

void PSessionKYT::_reapEndedCallbacks(bool wait) {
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

void PSessionKYT::_removeAllCallbacks() {
    _callbackMutex->lock();
    try {
        for (;;) {
            PCallbackThreadKYT* record = nullptr;
            TQString key;
            {
                PKeyStringCollection::Cursor cursor(*_callbackThreads);
                if (cursor.setToFirst() == 0 || cursor.isValid() == 0) break;
                record = static_cast<PCallbackThreadKYT*>(cursor.element());
                key = _callbackThreads->keyAt(cursor);
            }
            // The record stays listed while its thread ends (the thread
            // still finds itself as a callback thread), then leaves the list
            // before it is deleted: nothing can find a deleted record, and a
            // record whose thread never ran is dropped as well.
            _callbackMutex->unlock();
            record->waitForCompletion();
            _callbackMutex->lock();
            if (_callbackThreads->elementWithKey(key) == record) _callbackThreads->removeElementWithKey(key);
            delete record;
        }
    } catch (TQException& e) {
        TQException copy(e);
        _callbackMutex->unlock();
        copy.addLocation(vloLocation("TQDatastoreKYT::removeAllFromCallbackList"));
        TQLogAccessor::getInstance()->error(copy);
        throw copy;
    }
    _callbackMutex->unlock();
}
