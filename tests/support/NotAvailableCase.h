#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "TQException.h"

// One operation whose base body reports that it is not available: the call,
// the text appended to message 341 and the function its location names.
struct NotAvailableCase {
    std::function<void()> call;
    const char* appended;
    const char* function;
};

// Checks that every case raises TQUsageError 341 whose text is the
// catalogue text followed directly by `appended` (and the blank of the
// insert substitution), with one location in `file`.
template <size_t N>
void expectNotAvailable(const NotAvailableCase (&cases)[N], const char* file) {
    for (const NotAvailableCase& c : cases) {
        try {
            c.call();
            ADD_FAILURE() << c.appended << " did not raise";
        } catch (const TQUsageError& e) {
            EXPECT_EQ(e.errorId(), 341u) << c.appended;
            EXPECT_EQ(std::string(e.text(0)), std::string("PAV0341A: Function not available :") + c.appended + " ");
            ASSERT_EQ(e.locationCount(), 1u) << c.appended;
            EXPECT_STREQ(e.locationAtIndex(0)->functionName(), c.function) << c.appended;
            EXPECT_STREQ(e.locationAtIndex(0)->fileName(), file) << c.appended;
        }
    }
}
