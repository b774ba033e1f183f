#pragma once
// The error id of the exception a call raised, for tables of refusals.
#include <gtest/gtest.h>

#include "TQException.h"

namespace vlotest {

// The error id of the E that `call` raised; 0 when it raised nothing, 1
// (and a test failure) when it raised another exception of the system.
template <class E, class F>
unsigned long errorOf(F&& call) {
    try {
        call();
    } catch (const E& e) {
        return e.errorId();
    } catch (const TQExceptionBase& other) {
        ADD_FAILURE() << "other exception: " << other.name() << " " << other.errorId() << " " << other.text(0);
        return 1;
    }
    return 0;
}

}  // namespace vlotest
