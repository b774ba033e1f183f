/*
 * Turns password periods into expiry date texts and back, with 2099-12-31 standing for no expiry
 * in both directions. The reverse path splits the text, refuses impossible parts, then counts days
 * from year numbers and days of the year. Neither function keeps state; the caller supplies today.
 */
#include "PPswdExpiry.h"

#include "PThrow.h"

namespace pexpiry {

TQString dateOf(long days, short systemDuration, const TQDate& today) {
    if (days == 0 || (days == -2 && systemDuration == 0)) return TQString("2099-12-31");
    TQDate when(today);
    when.addDaysToCurrentDate(static_cast<int>(days == -2 ? systemDuration : days));
    return TQString(when.getYear()) + "-" + TQString(when.getMonth()) + "-" + TQString(when.getDay());
}

long durationOf(TQString date, const TQDate& today, const PThrowSite& site) {
    date.strip();
    // indexOf counts from 1 and gives 0 for not found, so a text without a slash is split at
    // dashes.
    const char separator = date.indexOf('/') != 0 ? '/' : '-';
    const unsigned long first = date.indexOf(separator);
    const unsigned long second = first != 0 ? date.indexOf(separator, first + 1) : 0;
    TQString yearText = first != 0 ? date.subString(1, first - 1) : date;
    TQString monthText = first != 0 ? date.subString(first + 1, second != 0 ? second - first - 1 : date.length())
                                    : TQString("");
    TQString dayText = second != 0 ? date.subString(second + 1, 4) : TQString("");
    const long year = yearText.asInt();
    const long month = monthText.asInt();
    const long day = dayText.asInt();
    // Must return before the count, which would otherwise make this date an ordinary number of
    // days.
    if (year == 2099 && month == 12 && day == 31) return 0;
    // A part the calendar cannot hold is refused as an invalid date, not
    // carried into a year or a count that overflows.
    if (month < 1 || month > 12 || day < 1 || day > 31 || year < 1 || year > 9999)
        vloRaise<TQException>(PCoreStatics::coreMessage(397, ""), 397, site);
    const TQDate expiry(static_cast<int>(year), static_cast<int>(month), static_cast<int>(day));
    const long expiryYear = expiry.getYear();
    const long expiryDay = expiry.getDayOfYear();
    const long thisYear = today.getYear();
    const long thisDay = today.getDayOfYear();
    if (expiryYear < thisYear) return -1;
    auto leapYearsBefore = [](long y) { return y > 0 ? (y - 1) / 4 : 0; };  // multiples of 4 in [1, y)
    long count = 0;
    if (expiryYear > thisYear + 1) {
        const long between = expiryYear - thisYear - 1;
        // Full years strictly between the two: from 2023 to 2029 that is 5 years with 2 leap days,
        // 1827 days.
        const long leaps = leapYearsBefore(expiryYear) - leapYearsBefore(thisYear + 1);
        count += between * 365 + leaps;
    }
    // 2100 is a multiple of 4 but no leap year, so the day counted for it is taken back.
    if (expiryYear > 2100) count -= 1;
    count += expiryDay;
    if (expiryYear > thisYear) count += (thisYear % 4 == 0 ? 366 : 365) - thisDay;
    else count -= thisDay;
    // An expiry of today counts 0 and becomes -1, because 0 already means no expiry.
    return count >= 1 ? count : -1;
}

}  // namespace pexpiry
