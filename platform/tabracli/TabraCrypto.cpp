#include "TabraCrypto.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/sha.h>

#include <stdexcept>

namespace tabracli::crypto {
namespace {

const unsigned char* bytesOf(const std::string& s) { return reinterpret_cast<const unsigned char*>(s.data()); }

}  // namespace

std::string hmacSha256(const std::string& key, const std::string& message) {
    std::string out(SHA256_DIGEST_LENGTH, '\0');
    unsigned int length = 0;
    if (!HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), bytesOf(message), message.size(),
              reinterpret_cast<unsigned char*>(out.data()), &length) ||
        length != out.size())
        throw std::runtime_error("tabracli: HMAC-SHA-256 failed");
    return out;
}

std::string pbkdf2Sha256(const std::string& password, const std::string& salt, uint32_t iterations) {
    std::string out(SHA256_DIGEST_LENGTH, '\0');
    if (iterations == 0 || iterations > 0x7fffffffu ||
        PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), bytesOf(salt),
                          static_cast<int>(salt.size()), static_cast<int>(iterations), EVP_sha256(),
                          static_cast<int>(out.size()), reinterpret_cast<unsigned char*>(out.data())) != 1)
        throw std::runtime_error("tabracli: PBKDF2 failed for an iteration count of " + std::to_string(iterations));
    return out;
}

bool equalConstantTime(const std::string& a, const std::string& b) {
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

std::string encodeBase64(const std::string& bytes) {
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), bytesOf(bytes),
                                        static_cast<int>(bytes.size()));
    out.resize(static_cast<size_t>(written));
    return out;
}

std::string decodeBase64(const std::string& text) {
    static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string body = text.substr(0, text.find_first_of(std::string("=\0", 2)));
    if (body.find_first_not_of(kAlphabet) != std::string::npos) return std::string();
    // A last lone character carries fewer than eight bits: no byte.
    if (body.size() % 4 == 1) body.pop_back();
    const size_t padding = (4 - body.size() % 4) % 4;
    body.append(padding, '=');
    std::string out(3 * (body.size() / 4) + 1, '\0');
    const int written = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()), bytesOf(body),
                                        static_cast<int>(body.size()));
    if (written < 0) return std::string();
    out.resize(static_cast<size_t>(written) - padding);
    return out;
}

void cleanse(std::string& secret) {
    OPENSSL_cleanse(secret.data(), secret.size());
    secret.clear();
}

}  // namespace tabracli::crypto
