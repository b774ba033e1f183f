/*
 * Gives the lock and unlock calls empty bodies, so they exclude no other thread.
 */
#include "TQLocale.h"

TQLocale::TQLocale() = default;
TQLocale::~TQLocale() = default;
void TQLocale::lockLocale() {}
void TQLocale::unlockLocale() {}
void TQLocale::lockDBCS() {}
void TQLocale::unlockDBCS() {}
void TQLocale::lockString() {}
void TQLocale::unlockString() {}
