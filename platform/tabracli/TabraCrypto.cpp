#include "TabraCrypto.h"

// A keyed digest copies its hashed pads as plain states: through the EVP
// layer each copy would free and allocate the state again. The plain SHA-256
// calls are marked deprecated in OpenSSL 3 and are kept there as they are.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/sha.h>

#include <cstring>
#include <stdexcept>
#include <utility>

namespace tabracli::crypto {
namespace {

const unsigned char* bytesOf(const std::string& s) { return reinterpret_cast<const unsigned char*>(s.data()); }

}  // namespace

std::string hmacSha256(const std::string& key, const std::string& message) {
    return KeyedHmacSha256(key).digest(message);
}

// The states after the inner and the outer padded block.
struct KeyedHmacSha256::Pads {
    SHA256_CTX inner, outer;
};

KeyedHmacSha256::KeyedHmacSha256(const std::string& key) : _pads(new Pads) {
    constexpr size_t kBlock = 64;
    unsigned char block[kBlock] = {};
    unsigned char pad[kBlock];
    bool ok = true;
    // A key longer than a block is its digest.
    if (key.size() > kBlock) {
        unsigned int length = 0;
        ok = EVP_Digest(key.data(), key.size(), block, &length, EVP_sha256(), nullptr) == 1;
    } else {
        std::memcpy(block, key.data(), key.size());
    }
    for (auto [state, mask] : {std::pair<SHA256_CTX*, unsigned char>{&_pads->inner, 0x36}, {&_pads->outer, 0x5c}}) {
        for (size_t i = 0; i < kBlock; ++i) pad[i] = static_cast<unsigned char>(block[i] ^ mask);
        ok = ok && SHA256_Init(state) == 1 && SHA256_Update(state, pad, kBlock) == 1;
    }
    OPENSSL_cleanse(block, sizeof block);
    OPENSSL_cleanse(pad, sizeof pad);
    if (!ok) {
        OPENSSL_cleanse(_pads, sizeof *_pads);
        delete _pads;
        throw std::runtime_error("tabracli: HMAC-SHA-256 failed");
    }
}

KeyedHmacSha256::~KeyedHmacSha256() {
    OPENSSL_cleanse(_pads, sizeof *_pads);
    delete _pads;
}

std::string KeyedHmacSha256::digest(const std::string& message) const {
    std::string out(SHA256_DIGEST_LENGTH, '\0');
    digest(message.data(), message.size(), reinterpret_cast<unsigned char*>(out.data()));
    return out;
}

void KeyedHmacSha256::digest(const void* message, size_t size, unsigned char* out) const {
    unsigned char inner[SHA256_DIGEST_LENGTH];
    SHA256_CTX state = _pads->inner;
    bool ok = SHA256_Update(&state, message, size) == 1 && SHA256_Final(inner, &state) == 1;
    state = _pads->outer;
    ok = ok && SHA256_Update(&state, inner, sizeof inner) == 1 && SHA256_Final(out, &state) == 1;
    // The state ends holding only the digest it answered: the final step
    // clears the block it buffered, and the outer pad's copy took the place
    // of the inner digest's.
    OPENSSL_cleanse(inner, sizeof inner);
    if (!ok) throw std::runtime_error("tabracli: HMAC-SHA-256 failed");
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

bool equalConstantTime(const void* a, const void* b, size_t size) { return CRYPTO_memcmp(a, b, size) == 0; }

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
