#pragma once
// The stand-ins' cryptography, from libcrypto: password hashes of the
// data-source registry, the seals of the resource managers' content tokens
// and the Base64 of credentials. Every stand-in reaches it through here;
// vlorm, which links no stand-in library, compiles this file into itself.

#include <cstdint>
#include <string>

#include "tabracli.h"

namespace tabracli::crypto {

// The 32 bytes of HMAC-SHA-256 of `message` under `key`.
TABRACLI_API std::string hmacSha256(const std::string& key, const std::string& message);

// A derived key of 32 bytes: PBKDF2 with HMAC-SHA-256.
TABRACLI_API std::string pbkdf2Sha256(const std::string& password, const std::string& salt, uint32_t iterations);

// Compares without stopping at the first difference.
TABRACLI_API bool equalConstantTime(const std::string& a, const std::string& b);

// The Base64 text of some bytes, padded.
TABRACLI_API std::string encodeBase64(const std::string& bytes);
// The bytes of a Base64 text, read up to its first "=" or NUL; padding may
// be left out. "" for a text that is not Base64.
TABRACLI_API std::string decodeBase64(const std::string& text);

// Zeroes the bytes of a secret in a way the compiler keeps.
TABRACLI_API void cleanse(std::string& secret);

}  // namespace tabracli::crypto
