#include "PFreshRecordsKYT.h"

namespace {
// The scope open on this thread, or null.
thread_local PFreshRecordsKYT* open = nullptr;
}  // namespace

PFreshRecordsKYT::PFreshRecordsKYT() : _outer(open) { open = this; }

PFreshRecordsKYT::~PFreshRecordsKYT() { open = _outer; }

void PFreshRecordsKYT::completed(TQRMInfoKYT* record) {
    if (open != nullptr) open->_records.insert(record);
}

void PFreshRecordsKYT::forget(TQRMInfoKYT* record) {
    if (open != nullptr) open->_records.erase(record);
}

bool PFreshRecordsKYT::take(TQRMInfoKYT* record) { return open != nullptr && open->_records.erase(record) != 0; }
