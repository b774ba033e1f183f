// Feeds arbitrary texts to the reading of a password expiration date. A
// text that is no date must raise the system's exception (397); anything
// else that leaves the reading stops the fuzzer, and so does a period that
// is neither 0, -1 nor a positive count of days, or a readable date whose
// period does not come back as a date of the same day.
#include <cstddef>
#include <cstdint>
#include <string>

#include "PPswdExpiry.h"
#include "TQException.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (text.find('\0') != std::string::npos) return 0;   // a C text ends at its first NUL
    static const TQDate today(2026, 12, 17);
    long days = 0;
    try {
        days = pexpiry::durationOf(TQString(text.c_str()), today, "fuzz");
    } catch (const TQException& e) {
        if (e.errorId() != 397) __builtin_trap();
        return 0;
    }
    if (days < -1) __builtin_trap();
    // A period inside the years the calendar keeps exactly makes a date that
    // reads back as the same period.
    if (days >= 1 && days < 3600) {
        const TQString again = pexpiry::dateOf(days, 0, today);
        if (pexpiry::durationOf(again, today, "fuzz") != days) __builtin_trap();
    }
    return 0;
}
