#include "TQEnvironment.h"

#include <atomic>

namespace {
std::atomic<long> gSubSystem{0};
}

TQEnvironment::TQEnvironment() = default;
TQEnvironment::~TQEnvironment() = default;

void TQEnvironment::setSubSystem(long code) { gSubSystem.store(code); }
long TQEnvironment::getSubSystem() { return gSubSystem.load(); }

void TQEnvironment::setLocale() {}
void TQEnvironment::lockLocale() {}
void TQEnvironment::unlockLocale() {}
void TQEnvironment::lockDBCS() {}
void TQEnvironment::unlockDBCS() {}
void TQEnvironment::lockString() {}
void TQEnvironment::unlockString() {}
