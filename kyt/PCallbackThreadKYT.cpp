/*
 * Finds the calling thread's transaction manager through the slot callbackTxSlot, giving null
 * while that slot is not set.
 */
#include "PCallbackThreadKYT.h"

#include "KYTGlobals.h"
#include "PThreadLocalStorage.h"

PCallbackThreadKYT::PCallbackThreadKYT() = default;
PCallbackThreadKYT::~PCallbackThreadKYT() = default;

PTxManagerKYT* PCallbackThreadKYT::getTxManagerForCurrentThread() {
    return callbackTxSlot != nullptr ? static_cast<PTxManagerKYT*>(callbackTxSlot->get()) : nullptr;
}
