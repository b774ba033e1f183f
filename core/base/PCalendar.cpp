#include "PCalendar.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "os/OsProcess.h"

namespace PCalendar {

void splitYear(int year, int& calendarYear, int& offset) {
    if (year > kLastYear) {
        calendarYear = kLastYear;
        offset = year - kLastYear;
    } else if (year < kFirstYear) {
        calendarYear = kFirstYear;
        offset = year - kFirstYear;
    } else {
        calendarYear = year;
        offset = 0;
    }
}

namespace {

// mktime re-reads the zone (the TZ setting and, without one, the zone file's
// status) at every call, which cost a file-system call for every date a
// cursor fetched. The zone is now taken as it is when first used and again
// whenever the TZ setting changes; the conversions made under it are kept,
// per thread, by their parts, so a date seen again costs no conversion, and
// a plain time of day away from a change of offset is converted without
// mktime (see plainLocal).
struct PLocalConversion {
    int parts[7];
    unsigned long zone;  // 0: never filled
    time_t result;
};

// Enough for the dates of a large result to stay apart; made on the heap,
// and only for the threads that convert.
constexpr unsigned kConversions = 4096;
constexpr unsigned kWays = 4;

// Midnights of days, the conversion a date makes, kept apart from the
// general ones in a table small enough to stay in the cache: a date read
// for every row of a result found its general place missing from the cache
// as often as not. The key packs year, month and day; zone 0: never filled.
struct PDayConversion {
    uint32_t key;
    unsigned long zone;
    time_t result;
};
constexpr unsigned kDays = 1024;

// The TZ text of the zone in force and its number, 0 before the first use;
// each thread remembers the last pair it saw, so that the lock is taken only
// when the setting differs from it.
std::mutex zoneLock;
std::string zoneText;
bool zoneTextSet = false;
unsigned long zoneNumber = 0;

// What a thread keeps between conversions, in one thread-local block so
// that a conversion reaches it with one look-up: its conversions, and the
// last TZ text and zone number it saw.
struct PThreadZone {
    std::unique_ptr<PLocalConversion[]> conversions;
    std::unique_ptr<PDayConversion[]> days;
    // The place of the conversion found or made last: the dates of a result
    // come in runs of one day, which then cost no search.
    PLocalConversion* last = nullptr;
    // The midnight found or made last, with its key and zone (zone 0:
    // none): a column of dates repeats one day over runs of rows.
    PDayConversion lastDay{0, 0, 0};
    std::string seenText;
    bool seenSet = false;
    unsigned long seenZone = 0;
    // Where the TZ setting was found, so that an unchanged environment is
    // not searched again for every conversion.
    os::EnvironmentMark zoneMark;
    // The last two times broken down, each with the zone it was broken
    // down in (zone 0: none): a found document's time stamps are read as
    // text, and the documents of a result were mostly stored within the
    // same seconds, so the two stamps of each part and those of the next
    // document repeat. `newer` is the place filled last.
    struct PBrokenDown {
        time_t time;
        unsigned long zone;
        struct tm parts;
    };
    PBrokenDown broken[2]{};
    unsigned newer = 0;
};

// The calling thread's block, made at its first conversion. The pointer is
// in static TLS (one load off the thread pointer at every conversion, as
// the string heaps' stock); the block is freed when the thread ends.
constinit thread_local PThreadZone* t_zone __attribute__((tls_model("initial-exec"))) = nullptr;

struct PThreadZoneEnd {
    ~PThreadZoneEnd() {
        delete t_zone;
        t_zone = nullptr;
    }
};

[[gnu::noinline]] PThreadZone& makeThreadZone() {
    static thread_local PThreadZoneEnd end;
    (void)end;
    t_zone = new PThreadZone();
    return *t_zone;
}

PThreadZone& threadZone() {
    if (PThreadZone* zone = t_zone) return *zone;
    return makeThreadZone();
}

bool sameText(const char* text, bool set, const std::string& known) {
    return (text != nullptr) == set && (text == nullptr || known == text);
}

// The setting is read in place: only a change of it costs more than the
// comparison.
[[gnu::hot]] unsigned long currentZone(PThreadZone& seen) {
    const char* text = os::environmentText("TZ", seen.zoneMark);
    if (seen.seenZone != 0 && sameText(text, seen.seenSet, seen.seenText)) return seen.seenZone;
    std::lock_guard<std::mutex> hold(zoneLock);
    if (zoneNumber == 0 || !sameText(text, zoneTextSet, zoneText)) {
        tzset();
        zoneTextSet = text != nullptr;
        zoneText = text != nullptr ? text : "";
        ++zoneNumber;
    }
    seen.seenSet = zoneTextSet;
    seen.seenText = zoneText;
    seen.seenZone = zoneNumber;
    return seen.seenZone;
}

// The parts are taken two at a time and mixed by multiplications that do
// not wait on one another: a chain of seven, one per part, was most of the
// time a cursor spent on a date whose conversion was kept, for dates that
// change from row to row. The high bits of the sum of products depend on
// every part.
unsigned conversionSlot(const int (&parts)[7]) {
    auto pair = [&](int low, int high) {
        return static_cast<uint64_t>(static_cast<uint32_t>(parts[low])) |
               static_cast<uint64_t>(static_cast<uint32_t>(parts[high])) << 32;
    };
    const uint64_t h = (pair(0, 1) * 0x9E3779B97F4A7C15ULL) ^ (pair(2, 3) * 0xC2B2AE3D27D4EB4FULL) ^
                       (pair(4, 5) * 0x165667B19E3779F9ULL) ^
                       (static_cast<uint64_t>(static_cast<uint32_t>(parts[6])) * 0x27D4EB2F165667C5ULL);
    static_assert(kConversions == 1u << 12, "the place is the top twelve bits");
    return static_cast<unsigned>(h >> 52);
}

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar.
int64_t daysFromCivil(int64_t year, unsigned month, unsigned day) {
    year -= month <= 2;
    const int64_t era = (year >= 0 ? year : year - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(year - era * 400);
    const unsigned doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

bool leapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

long offsetAt(time_t time, struct tm& parts) {
    if (!localtime_r(&time, &parts)) return LONG_MIN;
    return parts.tm_gmtoff;
}

// mktime for a time of day that names one instant: fields in their ranges,
// daylight saving left to the zone, and the same offset from UTC a day
// before and a day after, which the instant found must show too. localtime_r
// reads the zone as loaded; mktime would look at the zone file again. False
// where the zone's rules must decide (a change of offset near the time).
bool plainLocal(const int (&key)[7], time_t& result) {
    const int year = key[0], month = key[1], day = key[2], hours = key[3], minutes = key[4], seconds = key[5];
    static const int monthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (key[6] != -1 || month < 1 || month > 12 || day < 1 || hours < 0 || hours > 23 || minutes < 0 ||
        minutes > 59 || seconds < 0 || seconds > 59)
        return false;
    if (day > monthDays[month - 1] + (month == 2 && leapYear(year) ? 1 : 0)) return false;
    const time_t asUtc = static_cast<time_t>(daysFromCivil(year, static_cast<unsigned>(month),
                                                            static_cast<unsigned>(day)) * 86400 +
                                             hours * 3600 + minutes * 60 + seconds);
    struct tm parts;
    const long before = offsetAt(asUtc - 86400, parts);
    const long after = offsetAt(asUtc + 86400, parts);
    if (before == LONG_MIN || before != after) return false;
    const time_t found = asUtc - before;
    if (offsetAt(found, parts) != before) return false;
    if (parts.tm_year != year - 1900 || parts.tm_mon != month - 1 || parts.tm_mday != day || parts.tm_hour != hours ||
        parts.tm_min != minutes || parts.tm_sec != seconds)
        return false;
    result = found;
    return true;
}

}  // namespace

namespace {

time_t keptLocal(PThreadZone& thread, unsigned long zone, int year, int month, int day, int hours, int minutes,
                 int seconds, int daylightSaving) {
    if (thread.conversions == nullptr) thread.conversions.reset(new PLocalConversion[kConversions]());
    const int key[7] = {year, month, day, hours, minutes, seconds, daylightSaving};
    if (PLocalConversion* last = thread.last)
        if (last->zone == zone && std::memcmp(last->parts, key, sizeof key) == 0) return last->result;
    // Four places per key, the newest conversion first: each one made
    // pushes the others down and the oldest out, so that the few keys of
    // one place among the dates of a result all stay. With two, the dates
    // that repeat through a large result left a few places holding three,
    // which then took turns being converted again.
    PLocalConversion* const places = &thread.conversions[conversionSlot(key) & ~(kWays - 1)];
    for (unsigned i = 0; i < kWays; ++i) {
        PLocalConversion& kept = places[i];
        if (kept.zone == zone && std::memcmp(kept.parts, key, sizeof key) == 0) {
            thread.last = &kept;
            return kept.result;
        }
    }
    PLocalConversion& slot = places[0];
    if (slot.zone != 0) std::memmove(places + 1, places, (kWays - 1) * sizeof *places);
    // The place about to change is filled below or left as it is on failure;
    // the pointer is only trusted after its parts and zone compare equal.
    thread.last = &slot;

    time_t plain = 0;
    if (plainLocal(key, plain)) {
        std::memcpy(slot.parts, key, sizeof key);
        slot.zone = zone;
        slot.result = plain;
        return plain;
    }

    struct tm parts;
    std::memset(&parts, 0, sizeof(parts));
    parts.tm_year = year - 1900;
    parts.tm_mon = month - 1;
    parts.tm_mday = day;
    parts.tm_hour = hours;
    parts.tm_min = minutes;
    parts.tm_sec = seconds;
    parts.tm_isdst = daylightSaving;
    errno = 0;
    const time_t result = mktime(&parts);
    if (result == static_cast<time_t>(-1) && errno != 0)
        throw std::invalid_argument("local time conversion failed");
    std::memcpy(slot.parts, key, sizeof key);
    slot.zone = zone;
    slot.result = result;
    return result;
}

}  // namespace

[[gnu::hot]] time_t makeLocal(int year, int month, int day, int hours, int minutes, int seconds,
                 int daylightSaving) {
    PThreadZone& thread = threadZone();
    const unsigned long zone = currentZone(thread);
    const bool midnight = (hours | minutes | seconds) == 0 && daylightSaving == -1 && year >= 0 && year < 65536 &&
                          month >= 0 && month < 256 && day >= 0 && day < 256;
    if (!midnight) return keptLocal(thread, zone, year, month, day, hours, minutes, seconds, daylightSaving);
    const uint32_t key = (static_cast<uint32_t>(year) << 16 | static_cast<uint32_t>(month) << 8 |
                          static_cast<uint32_t>(day));
    if (thread.lastDay.key == key && thread.lastDay.zone == zone) return thread.lastDay.result;
    if (thread.days == nullptr) thread.days.reset(new PDayConversion[kDays]());
    // Two places per key, the newer first: dates a result repeats in turns
    // that fall on one place then both stay.
    static_assert(kDays == 1u << 10, "512 pairs of places, chosen by the top nine bits");
    PDayConversion* const pair = &thread.days[((static_cast<uint64_t>(key) * 0x9E3779B97F4A7C15ULL) >> 55) << 1];
    if (pair[0].key == key && pair[0].zone == zone) return (thread.lastDay = pair[0]).result;
    if (pair[1].key == key && pair[1].zone == zone) return (thread.lastDay = pair[1]).result;
    const time_t result = keptLocal(thread, zone, year, month, day, 0, 0, 0, -1);
    pair[1] = pair[0];
    pair[0] = PDayConversion{key, zone, result};
    thread.lastDay = pair[0];
    return result;
}

// Under the zone in force, as makeLocal: a change of the TZ setting is
// applied (tzset) before the time is broken down, and a time broken down
// under another zone is not taken.
struct tm breakDown(time_t time) {
    PThreadZone& thread = threadZone();
    const unsigned long zone = currentZone(thread);
    for (const PThreadZone::PBrokenDown& kept : thread.broken)
        if (kept.zone == zone && kept.time == time) return kept.parts;
    struct tm parts;
    std::memset(&parts, 0, sizeof(parts));
    if (!localtime_r(&time, &parts)) throw std::invalid_argument("local time conversion failed");
    thread.newer ^= 1u;
    thread.broken[thread.newer] = PThreadZone::PBrokenDown{time, zone, parts};
    return parts;
}

TQString format(time_t time, int yearOffset, const char* format) {
    const struct tm local = breakDown(time);
    struct tm parts;
    std::memset(&parts, 0, sizeof(parts));
    parts.tm_sec = local.tm_sec;
    parts.tm_min = local.tm_min;
    parts.tm_hour = local.tm_hour;
    parts.tm_mday = local.tm_mday;
    parts.tm_mon = local.tm_mon;
    parts.tm_year = local.tm_year + yearOffset;
    parts.tm_wday = -1;
    parts.tm_yday = -1;
    parts.tm_isdst = -1;
    if (!format || !*format) return TQString();
    // strftime answers 0 both for no room and for an empty result; the room
    // grows until the text fits or no directive could need more.
    const size_t limit = 256 + 64 * std::strlen(format);
    for (size_t room = 64; room <= limit; room *= 2) {
        std::vector<char> buffer(room);
        const size_t length = strftime(buffer.data(), room, format, &parts);
        if (length > 0) return TQString(buffer.data(), static_cast<unsigned long>(length));
    }
    return TQString();
}

long findBeforeLast(const char* text, long length, char c, long from) {
    for (long i = from; i < length - 1; ++i)
        if (text[i] == c) return i;
    return -1;
}

bool threeFields(const char* text, char c, int& a, int& b, int& third) {
    const long length = static_cast<long>(std::strlen(text));
    const long first = findBeforeLast(text, length, c, 0);
    const long second = first < 0 ? -1 : findBeforeLast(text, length, c, first + 1);
    a = std::atoi(text);
    if (second < 0) return false;
    b = std::atoi(text + first + 1);
    third = std::atoi(text + second + 1);
    return true;
}

}  // namespace PCalendar
