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
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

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
    // The 32 bytes of the digest of `size` bytes at `message`, to `out`.
    void digest(const char* message, size_t size, unsigned char* out) const { _hmac.digest(message, size, out); }

private:
    tabracli::crypto::KeyedHmacSha256 _hmac;
};

inline std::string hmac(const std::string& key, const std::string& message) {
    return tabracli::crypto::hmacSha256(key, message);
}

// The hexadecimal of `size` bytes at `bytes`, written to the `2 * size`
// bytes at `to`.
inline void writeHex(char* to, const unsigned char* bytes, size_t size) {
    static const char kHex[] = "0123456789abcdef";
    for (size_t i = 0; i < size; ++i) {
        to[2 * i] = kHex[bytes[i] >> 4];
        to[2 * i + 1] = kHex[bytes[i] & 15];
    }
}

// Appends the hexadecimal of `size` bytes at `bytes` to `out`.
inline void appendHex(std::string& out, const char* bytes, size_t size) {
    const size_t at = out.size();
    out.resize(at + 2 * size);
    writeHex(out.data() + at, reinterpret_cast<const unsigned char*>(bytes), size);
}

inline std::string hex(const std::string& bytes) {
    std::string out;
    appendHex(out, bytes.data(), bytes.size());
    return out;
}

// The sealing key of a manager, from its credentials as the client sends
// them (Base64 of "user:password").
inline std::string keyOf(const std::string& credentials) { return hmac(credentials, "vlo content token key"); }

// The number of hexadecimal digits of a seal.
constexpr size_t kSealSize = 32;

// The seal of the token's fields, written to the kSealSize bytes at `to`
// (which none of the fields may share). Its message is put together on the
// stack when it is of a usual size: a library server seals a token for
// every part it hands out, the manager judges one on every token read.
inline void writeSeal(char* to, const Keyed& key, std::string_view libName, std::string_view itemId,
                      std::string_view access, std::string_view expiry, std::string_view nonce) {
    const size_t size = libName.size() + itemId.size() + access.size() + expiry.size() + nonce.size() + 4;
    char room[256];
    std::string large;
    if (size > sizeof room) large.resize(size);
    char* const message = size > sizeof room ? large.data() : room;
    char* at = message;
    for (std::string_view piece : {libName, itemId, access, expiry}) {
        piece.copy(at, piece.size());
        at += piece.size();
        *at++ = '\n';
    }
    nonce.copy(at, nonce.size());
    unsigned char digest[32];
    key.digest(message, size, digest);
    writeHex(to, digest, kSealSize / 2);
}

// Appends the seal of the token's fields to `out`.
inline void appendSeal(std::string& out, const Keyed& key, std::string_view libName, std::string_view itemId,
                       std::string_view access, std::string_view expiry, std::string_view nonce) {
    char sealed[kSealSize];
    writeSeal(sealed, key, libName, itemId, access, expiry, nonce);
    out.append(sealed, sizeof sealed);
}

inline std::string seal(const Keyed& key, const std::string& libName, const std::string& itemId,
                        const std::string& access, const std::string& expiry, const std::string& nonce) {
    std::string out;
    appendSeal(out, key, libName, itemId, access, expiry, nonce);
    return out;
}

inline std::string seal(const std::string& key, const std::string& libName, const std::string& itemId,
                        const std::string& access, const std::string& expiry, const std::string& nonce) {
    return seal(Keyed(key), libName, itemId, access, expiry, nonce);
}

// `nonceBytes`: 16 random bytes.
// Written in place into one string of its final size: the library server
// makes one for every part it hands out.
inline std::string make(const Keyed& key, std::string_view libName, std::string_view itemId,
                        std::string_view access, int64_t expiry, std::string_view nonceBytes) {
    char expires[24];
    const size_t expiresSize = static_cast<size_t>(std::to_chars(expires, expires + sizeof expires, expiry).ptr - expires);
    const size_t nonceSize = 2 * nonceBytes.size();
    std::string token(3 + expiresSize + 1 + access.size() + 1 + nonceSize + 1 + kSealSize, '\0');
    char* at = token.data();
    auto put = [&at](std::string_view piece) {
        piece.copy(at, piece.size());
        at += piece.size();
    };
    put("V1.");
    const std::string_view expiryText(at, expiresSize);
    put(std::string_view(expires, expiresSize));
    *at++ = '.';
    put(access);
    *at++ = '.';
    const std::string_view nonce(at, nonceSize);
    writeHex(at, reinterpret_cast<const unsigned char*>(nonceBytes.data()), nonceBytes.size());
    at += nonceSize;
    *at++ = '.';
    writeSeal(at, key, libName, itemId, access, expiryText, nonce);
    return token;
}

inline std::string make(const std::string& key, std::string_view libName, std::string_view itemId,
                        std::string_view access, int64_t expiry, std::string_view nonceBytes) {
    return make(Keyed(key), libName, itemId, access, expiry, nonceBytes);
}

enum class Check { Good, Malformed, Expired, Forged, NoRight };

// Judges `token` for reading (`access` 'R') or writing ('W') item `itemId`
// of library server `libName` at time `now`.
inline Check check(const Keyed& key, std::string_view token, std::string_view libName, std::string_view itemId,
                   char access, int64_t now) {
    // The fields are read where the token holds them: the manager judges
    // a token on every read.
    const std::string_view text(token);
    std::string_view fields[5];
    size_t from = 0;
    for (int i = 0; i < 5; ++i) {
        const size_t dot = i < 4 ? text.find('.', from) : text.size();
        if (dot == std::string_view::npos) return Check::Malformed;
        fields[i] = text.substr(from, dot - from);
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
    char sealed[kSealSize];
    writeSeal(sealed, key, libName, itemId, fields[2], fields[1], fields[3]);
    if (!tabracli::crypto::equalConstantTime(sealed, fields[4].data(), kSealSize)) return Check::Forged;
    if (now >= expiry) return Check::Expired;
    if (fields[2].find(access) == std::string_view::npos) return Check::NoRight;
    return Check::Good;
}

inline Check check(const std::string& key, const std::string& token, const std::string& libName,
                   const std::string& itemId, char access, int64_t now) {
    return check(Keyed(key), token, libName, itemId, access, now);
}

}  // namespace vlotoken
