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
// compile it into themselves.
#include <cstdint>
#include <cstring>
#include <string>

namespace vlotoken {

class Sha256 {
public:
    Sha256() { reset(); }
    void reset() {
        static const uint32_t kStart[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                           0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
        std::memcpy(_h, kStart, sizeof _h);
        _length = 0;
        _used = 0;
    }
    void add(const std::string& bytes) { add(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()); }
    // Whole runs at a time: a token is sealed and judged for every content
    // read, so the bytes are not taken one by one.
    void add(const unsigned char* bytes, size_t count) {
        _length += static_cast<uint64_t>(count) * 8;
        while (count > 0) {
            const size_t take = count < 64 - _used ? count : 64 - _used;
            std::memcpy(_block + _used, bytes, take);
            _used += take;
            bytes += take;
            count -= take;
            if (_used == 64) {
                _compress();
                _used = 0;
            }
        }
    }
    // The 32 bytes of the digest; the object starts again.
    std::string finish() {
        const uint64_t length = _length;
        _block[_used++] = 0x80;
        if (_used > 56) {
            std::memset(_block + _used, 0, 64 - _used);
            _compress();
            _used = 0;
        }
        std::memset(_block + _used, 0, 56 - _used);
        for (int i = 0; i < 8; ++i) _block[56 + i] = static_cast<unsigned char>(length >> (56 - 8 * i));
        _compress();
        std::string out(32, '\0');
        for (int i = 0; i < 8; ++i)
            for (int b = 0; b < 4; ++b) out[static_cast<size_t>(4 * i + b)] = static_cast<char>(_h[i] >> (24 - 8 * b));
        reset();
        return out;
    }

    // Zeroes what the object holds of the bytes it digested (a key's, for
    // a keyed digest), in stores the compiler keeps.
    void wipe() {
        clear(reinterpret_cast<unsigned char*>(_h), sizeof _h);
        clear(_block, sizeof _block);
        _used = 0;
        _length = 0;
    }
    static void clear(unsigned char* bytes, size_t count) {
        volatile unsigned char* p = bytes;
        for (size_t i = 0; i < count; ++i) p[i] = 0;
    }

private:
    static uint32_t _rotate(uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }
    void _compress() {
        static const uint32_t k[64] = {
            0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
            0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
            0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
            0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
            0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
            0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
            0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
            0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};
        uint32_t w[64];
        for (int i = 0; i < 16; ++i)
            w[i] = static_cast<uint32_t>(_block[4 * i]) << 24 | static_cast<uint32_t>(_block[4 * i + 1]) << 16 |
                   static_cast<uint32_t>(_block[4 * i + 2]) << 8 | _block[4 * i + 3];
        for (int i = 16; i < 64; ++i) {
            const uint32_t s0 = _rotate(w[i - 15], 7) ^ _rotate(w[i - 15], 18) ^ (w[i - 15] >> 3);
            const uint32_t s1 = _rotate(w[i - 2], 17) ^ _rotate(w[i - 2], 19) ^ (w[i - 2] >> 10);
            w[i] = w[i - 16] + s0 + w[i - 7] + s1;
        }
        uint32_t a = _h[0], b = _h[1], c = _h[2], d = _h[3], e = _h[4], f = _h[5], g = _h[6], h = _h[7];
        for (int i = 0; i < 64; ++i) {
            const uint32_t t1 = h + (_rotate(e, 6) ^ _rotate(e, 11) ^ _rotate(e, 25)) + ((e & f) ^ (~e & g)) + k[i] + w[i];
            const uint32_t t2 = (_rotate(a, 2) ^ _rotate(a, 13) ^ _rotate(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
            h = g;
            g = f;
            f = e;
            e = d + t1;
            d = c;
            c = b;
            b = a;
            a = t1 + t2;
        }
        const uint32_t add[8] = {a, b, c, d, e, f, g, h};
        for (int i = 0; i < 8; ++i) _h[i] += add[i];
    }

    uint32_t _h[8];
    unsigned char _block[64];
    size_t _used;
    uint64_t _length;
};

// HMAC-SHA-256 under one key, the key's two padded blocks digested once: a
// library server seals every token of a call with its manager's key. Each
// digest is the HMAC of its message under the key.
class Keyed {
public:
    explicit Keyed(const std::string& key) {
        std::string block = key;
        if (key.size() > 64) {
            Sha256 digest;
            digest.add(key);
            block = digest.finish();
        }
        block.resize(64, '\0');
        unsigned char inner[64], outer[64];
        for (size_t i = 0; i < 64; ++i) {
            inner[i] = static_cast<unsigned char>(block[i] ^ 0x36);
            outer[i] = static_cast<unsigned char>(block[i] ^ 0x5c);
        }
        _inner.add(inner, sizeof inner);
        _outer.add(outer, sizeof outer);
        Sha256::clear(inner, sizeof inner);
        Sha256::clear(outer, sizeof outer);
        Sha256::clear(reinterpret_cast<unsigned char*>(block.data()), block.size());
    }
    Keyed(const Keyed&) = delete;
    Keyed& operator=(const Keyed&) = delete;
    ~Keyed() {
        _inner.wipe();
        _outer.wipe();
    }

    std::string digest(const std::string& message) const {
        Sha256 inner = _inner;
        inner.add(message);
        const std::string first = inner.finish();
        Sha256 outer = _outer;
        outer.add(first);
        inner.wipe();
        return outer.finish();
    }

private:
    Sha256 _inner, _outer;
};

inline std::string hmac(const std::string& key, const std::string& message) { return Keyed(key).digest(message); }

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
    // Compared without stopping at the first difference.
    const std::string expected = seal(key, libName, itemId, fields[2], fields[1], fields[3]);
    unsigned char diff = 0;
    for (size_t i = 0; i < expected.size(); ++i) diff |= static_cast<unsigned char>(expected[i] ^ fields[4][i]);
    if (diff != 0) return Check::Forged;
    if (now >= expiry) return Check::Expired;
    if (fields[2].find(access) == std::string::npos) return Check::NoRight;
    return Check::Good;
}

inline Check check(const std::string& key, const std::string& token, const std::string& libName,
                   const std::string& itemId, char access, int64_t now) {
    return check(Keyed(key), token, libName, itemId, access, now);
}

}  // namespace vlotoken
