#include "PUIDKYT.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>

#include "os/OsProcess.h"

namespace {

// The wall clock as 100-ns units since 1601, the form the id was defined on,
// then seconds since 1970 by the same arithmetic.
double secondsSince1970() {
    using namespace std::chrono;
    const uint64_t unitsSince1970 =
        static_cast<uint64_t>(duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count() / 100);
    const uint64_t fileTime = unitsSince1970 + 116444736000000000ULL;
    const uint32_t high = static_cast<uint32_t>(fileTime >> 32);
    const uint32_t low = static_cast<uint32_t>(fileTime);
    return high * 429.4967296 - 11644473600.0 + low * 1e-7;
}

// The host's address, looked up once per process: a look-up reads the
// resolver's files, and every transaction makes an id.
uint32_t hostAddressNumber() {
    static const uint32_t number = [] {
        std::string host;
        std::string dotted;
        const std::string address =
            os::hostName(host) && os::hostAddress(host, dotted) ? dotted : std::string("127.0.0.1");
        return PUIDKYT::addressNumber(address.c_str());
    }();
    return number;
}

}  // namespace

uint32_t PUIDKYT::addressNumber(const char* dotted) {
    unsigned a = 0, b = 0, c = 0, d = 0;
    char tail = 0;
    if (dotted == nullptr || std::sscanf(dotted, "%u.%u.%u.%u%c", &a, &b, &c, &d, &tail) != 4 || a > 255 || b > 255 ||
        c > 255 || d > 255)
        return 0xFFFFFFFFu;   // what the address parser answers for a text it cannot read
    return static_cast<uint32_t>(a | (b << 8) | (c << 16) | (d << 24));
}

namespace {

// The numbers' decimal digits, one after the other, from `out` on (room
// for ten digits each); where they end.
char* putDigits(char* out, std::initializer_list<uint32_t> numbers) {
    for (uint32_t number : numbers) out = std::to_chars(out, out + 10, number).ptr;
    return out;
}

// The digits of `length` bytes at `text`, cut to the id's length.
void putCut(char* out, const char* text, size_t length) {
    length = std::min<size_t>(length, PUIDKYT::MAX_LENGTH);
    std::memcpy(out, text, length);
    out[length] = '\0';
}

// The digits of the address, thread and process numbers, the same for
// every id a thread makes: written again only when one of the numbers is
// another (a forked child's thread starts with its parent's). Behind a
// time of at least one digit, no more than MAX_LENGTH - 1 of them are ever
// part of an id.
struct KeptTail {
    uint32_t address, thread, process;
    unsigned char length;   // 0 while none is kept
    char digits[PUIDKYT::MAX_LENGTH - 1];
};
constinit thread_local KeptTail tKeptTail __attribute__((tls_model("initial-exec"))) = {};

}  // namespace

// The four numbers in decimal, one after the other, cut to MAX_LENGTH.
// Written by the standard conversion: every transaction makes an id, and
// a formatted print costs more than the rest of the id together.
void PUIDKYT::format(char* out, uint32_t time, uint32_t address, uint32_t thread, uint32_t process) {
    char text[40];  // four numbers of at most 10 digits
    putCut(out, text, static_cast<size_t>(putDigits(text, {time, address, thread, process}) - text));
}

PUIDKYT::PUIDKYT() {
    const double now = secondsSince1970();
    const uint32_t seconds = static_cast<uint32_t>(static_cast<int64_t>(now));
    const uint32_t micros = static_cast<uint32_t>((now - static_cast<double>(static_cast<int64_t>(now))) * 1000000.0);
    const uint32_t value = seconds * 1000000u + micros;   // wraps modulo 2^32 by design

    // As format writes it, the three numbers behind the time from the
    // thread's kept digits: every transaction makes an id.
    const uint32_t address = hostAddressNumber(), thread = os::currentThreadId(), process = os::currentProcessId();
    KeptTail& tail = tKeptTail;
    if (tail.length == 0 || tail.address != address || tail.thread != thread || tail.process != process) {
        char digits[30];
        const size_t length = std::min(static_cast<size_t>(putDigits(digits, {address, thread, process}) - digits),
                                       sizeof tail.digits);
        std::memcpy(tail.digits, digits, length);
        tail.length = static_cast<unsigned char>(length);
        tail.address = address, tail.thread = thread, tail.process = process;
    }
    char text[40];
    char* const end = putDigits(text, {value});
    std::memcpy(end, tail.digits, tail.length);
    putCut(_uid, text, static_cast<size_t>(end - text) + tail.length);
}

PUIDKYT::~PUIDKYT() = default;

TQString PUIDKYT::getUID() { return TQString(_uid); }
