#include "PCallbackThreadFed.h"

#include <utility>

#include "TQDatastoreFed.h"

PCallbackThreadFed::PCallbackThreadFed(TQDatastoreFed* datastore) : _datastore(datastore) {
    if (_datastore != nullptr) _callbackId = _datastore->_addCallback(this);
}

PCallbackThreadFed::~PCallbackThreadFed() {
    waitForThread();
    if (_datastore != nullptr) _datastore->_removeCallback(_callbackId);
}

void PCallbackThreadFed::startThread(std::function<void()> work) {
    waitForThread();
    _started = 1;
    _thread = std::thread(std::move(work));
}

int PCallbackThreadFed::isThreadStarted() const { return _started; }

void PCallbackThreadFed::waitForThread() {
    if (_started == 0) return;
    if (_thread.joinable()) _thread.join();
    _started = 0;
}

TQString PCallbackThreadFed::getCallbackId() { return _callbackId; }
