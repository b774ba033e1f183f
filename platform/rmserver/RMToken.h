#pragma once
// Security tokens for content: what a library server hands a client with
// an item's content place, and what the resource manager accepts instead of
// its credentials on a retrieve. A token is
//
//   "V1." expiry "." access "." nonce "." seal
//
// with the expiry in seconds since 1970, the access ("R" read, "RW" read
// and write), a nonce of 16 random bytes and the seal: the first 16 bytes
// of HMAC-SHA-256 over library server, item, access, expiry and nonce,
// keyed with a key both sides derive from the manager's credentials (the
// Base64 of its "user:password", which the library server keeps in the
// manager's definition). Nonce and seal are written in hexadecimal. A
// token cannot be guessed, is good for one item only and ends.
//
// Header only: the manager (vlorm) and the library server's stand-in each
// compile it into themselves; the digests are libcrypto's (TabraCrypto.h).
#include <cstdint>
#include <string>

#include "TabraCrypto.h"

namespace vlotoken {

// HMAC-SHA-256 under one key, which the object keeps (as its hashed pads)
// until it goes: a library server seals every token with its manager's
// key, the manager checks every token with its own. Each digest is the
// HMAC of its message under the key.
class Keyed {
public:
    explicit Keyed(const std::string& key) : _hmac(key) {}
    Keyed(const Keyed&) = delete;
    Keyed& operator=(const Keyed&) = delete;

    std::string digest(const std::string& message) const { return _hmac.digest(message); }

private:
    tabracli::crypto::KeyedHmacSha256 _hmac;
};

inline std::string hmac(const std::string& key, const std::string& message) {
    return tabracli::crypto::hmacSha256(key, message);
}

inline std::string hex(const std::string& bytes) {
    static const char kHex[] = "0123456789abcdef";
    std::string out(2 * bytes.size(), '\0');
    for (size_t i = 0; i < bytes.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        out[2 * i] = kHex[c >> 4];
        out[2 * i + 1] = kHex[c & 15];
    }
    return out;
}

// The sealing key of a manager, from its credentials as the client sends
// them (Base64 of "user:password").
inline std::string keyOf(const std::string& credentials) { return hmac(credentials, "vlo content token key"); }

inline std::string seal(const Keyed& key, const std::string& libName, const std::string& itemId,
                        const std::string& access, const std::string& expiry, const std::string& nonce) {
    return hex(key.digest(libName + '\n' + itemId + '\n' + access + '\n' + expiry + '\n' + nonce).substr(0, 16));
}

inline std::string seal(const std::string& key, const std::string& libName, const std::string& itemId,
                        const std::string& access, const std::string& expiry, const std::string& nonce) {
    return seal(Keyed(key), libName, itemId, access, expiry, nonce);
}

// `nonceBytes`: 16 random bytes.
inline std::string make(const Keyed& key, const std::string& libName, const std::string& itemId,
                        const std::string& access, int64_t expiry, const std::string& nonceBytes) {
    const std::string expires = std::to_string(expiry), nonce = hex(nonceBytes);
    return "V1." + expires + "." + access + "." + nonce + "." + seal(key, libName, itemId, access, expires, nonce);
}

inline std::string make(const std::string& key, const std::string& libName, const std::string& itemId,
                        const std::string& access, int64_t expiry, const std::string& nonceBytes) {
    return make(Keyed(key), libName, itemId, access, expiry, nonceBytes);
}

enum class Check { Good, Malformed, Expired, Forged, NoRight };

// Judges `token` for reading (`access` 'R') or writing ('W') item `itemId`
// of library server `libName` at time `now`.
inline Check check(const Keyed& key, const std::string& token, const std::string& libName,
                   const std::string& itemId, char access, int64_t now) {
    std::string fields[5];
    size_t from = 0;
    for (int i = 0; i < 5; ++i) {
        const size_t dot = i < 4 ? token.find('.', from) : token.size();
        if (dot == std::string::npos) return Check::Malformed;
        fields[i] = token.substr(from, dot - from);
        from = dot + 1;
    }
    if (fields[0] != "V1" || fields[1].empty() || fields[1].size() > 18 || fields[3].size() != 32 ||
        fields[4].size() != 32 || (fields[2] != "R" && fields[2] != "RW"))
        return Check::Malformed;
    int64_t expiry = 0;
    for (char c : fields[1]) {
        if (c < '0' || c > '9') return Check::Malformed;
        expiry = expiry * 10 + (c - '0');
    }
    if (!tabracli::crypto::equalConstantTime(seal(key, libName, itemId, fields[2], fields[1], fields[3]), fields[4]))
        return Check::Forged;
    if (now >= expiry) return Check::Expired;
    if (fields[2].find(access) == std::string::npos) return Check::NoRight;
    return Check::Good;
}

inline Check check(const std::string& key, const std::string& token, const std::string& libName,
                   const std::string& itemId, char access, int64_t now) {
    return check(Keyed(key), token, libName, itemId, access, now);
}

}  // namespace vlotoken
