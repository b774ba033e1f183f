#include "PCallbackThreadKYT.h"

#include "KYTGlobals.h"
#include "PThreadLocalStorage.h"

PCallbackThreadKYT::PCallbackThreadKYT() : _running(0), _allowDatastoreActions(0) {}

PCallbackThreadKYT::~PCallbackThreadKYT() {
    // A thread still running must not outlive the record it reads; a thread
    // that ends by deleting its own record lets itself go.
    if (!_thread.joinable()) return;
    if (_thread.get_id() == std::this_thread::get_id()) _thread.detach();
    else _thread.join();
}

PTxManagerKYT* PCallbackThreadKYT::getTxManagerForCurrentThread() {
    return callbackTxSlot != nullptr ? static_cast<PTxManagerKYT*>(callbackTxSlot->get()) : nullptr;
}

int PCallbackThreadKYT::isCurrentThread() {
    return _running != 0 && _threadId == std::this_thread::get_id() ? 1 : 0;
}

int PCallbackThreadKYT::getAllowDatastoreActions() { return _allowDatastoreActions; }

void PCallbackThreadKYT::setAllowDatastoreActions(int allow) { _allowDatastoreActions = allow; }

void PCallbackThreadKYT::waitForCompletion() {
    if (_running == 0) return;
    if (_thread.joinable() && _thread.get_id() != std::this_thread::get_id()) _thread.join();
    _running = 0;
}

void PCallbackThreadKYT::_startThread(std::function<void()> body) {
    std::lock_guard<std::mutex> started(_startMutex);
    _running = 1;
    _thread = std::thread([this, body = std::move(body)]() {
        { std::lock_guard<std::mutex> wait(_startMutex); }
        body();
    });
    _threadId = _thread.get_id();
}
