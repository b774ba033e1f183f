#include "PFreshRecordsKYT.h"

#include <atomic>

#include "TQRMInfoKYT.h"

namespace {
// The scope open on this thread, or null.
thread_local PFreshRecordsKYT* open = nullptr;
// The last number a scope took.
std::atomic<unsigned long long> lastSerial{0};
}  // namespace

PFreshRecordsKYT::PFreshRecordsKYT()
    : _serial(lastSerial.fetch_add(1, std::memory_order_relaxed) + 1), _outer(open) {
    open = this;
}

PFreshRecordsKYT::~PFreshRecordsKYT() { open = _outer; }

void PFreshRecordsKYT::completed(TQRMInfoKYT* record) {
    if (open == nullptr || record == nullptr) return;
    record->_freshIn = open->_serial;
}

void PFreshRecordsKYT::forget(TQRMInfoKYT* record) {
    if (record != nullptr) record->_freshIn = 0;
}

bool PFreshRecordsKYT::take(TQRMInfoKYT* record) {
    if (open == nullptr || record == nullptr || record->_freshIn != open->_serial) return false;
    record->_freshIn = 0;
    return true;
}
