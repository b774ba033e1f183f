#pragma once
// Password hashing for the data-source registry: PBKDF2 with HMAC-SHA-256.
// Written here because the stand-in links nothing but SQLite.

#include <cstdint>
#include <string>

namespace tabracli::detail {

std::string sha256(const std::string& data);
std::string pbkdf2Sha256(const std::string& password, const std::string& salt, uint32_t iterations);
bool equalConstantTime(const std::string& a, const std::string& b);

}  // namespace tabracli::detail
