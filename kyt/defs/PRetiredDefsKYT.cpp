#include "PRetiredDefsKYT.h"

#include <atomic>

namespace {
std::atomic<unsigned long> departed{0};
}  // namespace

unsigned long PRetiredDefsKYT::departures() noexcept { return departed.load(std::memory_order_acquire); }

void PRetiredDefsKYT::_departed() noexcept { departed.fetch_add(1, std::memory_order_acq_rel); }
