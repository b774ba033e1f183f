/*
 * Default hooks that ignore the pairs they receive and report a null list with count 0.
 */
#include "tqUserExit.h"

tqUserExit::tqUserExit() = default;

tqUserExit::~tqUserExit() = default;

TQNVPair* tqUserExit::preCondition(TQNVPair*, long, long& resultCount) {
    resultCount = 0;
    return nullptr;
}

TQNVPair* tqUserExit::postCondition(TQNVPair*, long, long& resultCount) {
    resultCount = 0;
    return nullptr;
}
