#include "PFreshRecordsKYT.h"

namespace {
// The scope open on this thread, or null.
thread_local PFreshRecordsKYT* open = nullptr;
}  // namespace

PFreshRecordsKYT::PFreshRecordsKYT() : _outer(open) { open = this; }

PFreshRecordsKYT::~PFreshRecordsKYT() { open = _outer; }

void PFreshRecordsKYT::completed(TQRMInfoKYT* record) {
    if (open == nullptr) return;
    for (int i = 0; i < open->_fewCount; ++i)
        if (open->_few[i] == record) return;
    if (open->_fewCount < kInPlace && open->_records.empty()) {
        open->_few[open->_fewCount++] = record;
        return;
    }
    open->_records.insert(record);
}

void PFreshRecordsKYT::forget(TQRMInfoKYT* record) { take(record); }

bool PFreshRecordsKYT::take(TQRMInfoKYT* record) {
    if (open == nullptr) return false;
    for (int i = 0; i < open->_fewCount; ++i) {
        if (open->_few[i] != record) continue;
        open->_few[i] = open->_few[--open->_fewCount];
        return true;
    }
    return !open->_records.empty() && open->_records.erase(record) != 0;
}
