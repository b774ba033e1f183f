// Feeds arbitrary text to the manager's reader of security tokens, as the
// "token" of a request. The first byte chooses the access asked for and
// whether the seal is made right for the text's other fields, so that the
// reading of the expiry and the access is reached as well as the seal's
// check. A token is good only when all of it reads, its seal is the one
// the key makes, its time has not run out and it grants the access asked.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "RMToken.h"

namespace {

constexpr char kLibrary[] = "FUZZLIB";
constexpr char kItem[] = "A1001001A26B01C12345F00001";
constexpr int64_t kNow = 1700000000;

const vlotoken::Keyed& key() {
    static const vlotoken::Keyed k(vlotoken::keyOf("ZnV6emtlZXBlcjpub3QtYS1yZWFsLW9uZQ=="));
    return k;
}

// The seal of `token`'s first four fields where it has them; the token as
// it is otherwise.
std::string resealed(const std::string& token) {
    size_t dots[4];
    size_t from = 0;
    for (size_t& dot : dots) {
        dot = token.find('.', from);
        if (dot == std::string::npos) return token;
        from = dot + 1;
    }
    const std::string expiry = token.substr(dots[0] + 1, dots[1] - dots[0] - 1);
    const std::string access = token.substr(dots[1] + 1, dots[2] - dots[1] - 1);
    const std::string nonce = token.substr(dots[2] + 1, dots[3] - dots[2] - 1);
    return token.substr(0, dots[3] + 1) + vlotoken::seal(key(), kLibrary, kItem, access, expiry, nonce);
}

bool digits(const std::string& text) {
    if (text.empty()) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const char access = (data[0] & 1) ? 'W' : 'R';
    std::string token(reinterpret_cast<const char*>(data + 1), size - 1);
    if (data[0] & 2) token = resealed(token);
    const vlotoken::Check got = vlotoken::check(key(), token, kLibrary, kItem, access, kNow);
    if (got != vlotoken::Check::Good) return 0;
    // Good: the token is exactly the five fields of a sealed one.
    const std::string version = token.substr(0, 3);
    const size_t a = token.find('.', 3), b = a == std::string::npos ? a : token.find('.', a + 1);
    const size_t c = b == std::string::npos ? b : token.find('.', b + 1);
    if (version != "V1." || c == std::string::npos || token.find('.', c + 1) != std::string::npos) std::abort();
    const std::string expiry = token.substr(3, a - 3), rights = token.substr(a + 1, b - a - 1);
    if (!digits(expiry) || expiry.size() > 18 || std::stoll(expiry) <= kNow) std::abort();
    if (rights != "R" && rights != "RW") std::abort();
    if (access == 'W' && rights != "RW") std::abort();
    if (token != resealed(token)) std::abort();
    // A token for another item or library is never good.
    if (vlotoken::check(key(), token, kLibrary, "A1001001A26B01C12345F00002", access, kNow) == vlotoken::Check::Good ||
        vlotoken::check(key(), token, "OTHERLIB", kItem, access, kNow) == vlotoken::Check::Good)
        std::abort();
    return 0;
}
