#pragma once
// The stand-ins' cryptography, from libcrypto: password hashes of the
// data-source registry, the seals of the resource managers' content tokens
// and the Base64 of credentials. Every stand-in reaches it through here;
// vlorm, which links no stand-in library, compiles this file into itself.

#include <cstddef>
#include <cstdint>
#include <string>

#include "tabracli.h"

namespace tabracli::crypto {

// The 32 bytes of HMAC-SHA-256 of `message` under `key`.
TABRACLI_API std::string hmacSha256(const std::string& key, const std::string& message);

// HMAC-SHA-256 under one key, whose two padded blocks are hashed once when
// it is made: each digest then hashes its message and the inner digest,
// with no look-up of the algorithm and no set-up of the key (a one-shot
// HMAC costs several times a short message's hashing). A digest starts
// from a plain copy of a hashed pad, with nothing allocated: a seal's
// digest is made for every part a library server hands out and judged on
// every token read. Digests may be taken from several threads at once; the
// hashed pads are wiped with it.
class TABRACLI_API KeyedHmacSha256 {
public:
    explicit KeyedHmacSha256(const std::string& key);
    KeyedHmacSha256(const KeyedHmacSha256&) = delete;
    KeyedHmacSha256& operator=(const KeyedHmacSha256&) = delete;
    ~KeyedHmacSha256();

    // The 32 bytes of HMAC-SHA-256 of `message` under the key.
    std::string digest(const std::string& message) const;
    // The same of the `size` bytes at `message`, written to the 32 bytes at
    // `out`.
    void digest(const void* message, size_t size, unsigned char* out) const;

private:
    struct Pads;
    Pads* _pads = nullptr;
};

// A derived key of 32 bytes: PBKDF2 with HMAC-SHA-256.
TABRACLI_API std::string pbkdf2Sha256(const std::string& password, const std::string& salt, uint32_t iterations);

// Compares without stopping at the first difference.
TABRACLI_API bool equalConstantTime(const std::string& a, const std::string& b);
// The same over `size` bytes at `a` and at `b`.
TABRACLI_API bool equalConstantTime(const void* a, const void* b, size_t size);

// The Base64 text of some bytes, padded.
TABRACLI_API std::string encodeBase64(const std::string& bytes);
// The bytes of a Base64 text, read up to its first "=" or NUL; padding may
// be left out. "" for a text that is not Base64.
TABRACLI_API std::string decodeBase64(const std::string& text);

// Zeroes the bytes of a secret in a way the compiler keeps.
TABRACLI_API void cleanse(std::string& secret);

}  // namespace tabracli::crypto
