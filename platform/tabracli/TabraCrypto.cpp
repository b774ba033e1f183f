#include "TabraCrypto.h"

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

KeyedHmacSha256::KeyedHmacSha256(const std::string& key) {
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
    _inner = EVP_MD_CTX_new();
    _outer = EVP_MD_CTX_new();
    ok = ok && _inner != nullptr && _outer != nullptr;
    for (auto [ctx, mask] : {std::pair<EVP_MD_CTX*, unsigned char>{_inner, 0x36}, {_outer, 0x5c}}) {
        for (size_t i = 0; i < kBlock; ++i) pad[i] = static_cast<unsigned char>(block[i] ^ mask);
        ok = ok && EVP_DigestInit_ex(ctx, EVP_sha256(), nullptr) == 1 && EVP_DigestUpdate(ctx, pad, kBlock) == 1;
    }
    OPENSSL_cleanse(block, sizeof block);
    OPENSSL_cleanse(pad, sizeof pad);
    if (!ok) {
        EVP_MD_CTX_free(_inner);
        EVP_MD_CTX_free(_outer);
        throw std::runtime_error("tabracli: HMAC-SHA-256 failed");
    }
}

KeyedHmacSha256::~KeyedHmacSha256() {
    // Freeing a digest's state wipes it.
    EVP_MD_CTX_free(_inner);
    EVP_MD_CTX_free(_outer);
}

namespace {

// The context each digest of a thread works in: made once a thread, not
// for every digest. After a digest it holds only the digest it answered
// (every digest starts by copying a hashed pad over it).
struct DigestScratch {
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    DigestScratch() = default;
    DigestScratch(const DigestScratch&) = delete;
    DigestScratch& operator=(const DigestScratch&) = delete;
    ~DigestScratch() { EVP_MD_CTX_free(ctx); }
};

}  // namespace

std::string KeyedHmacSha256::digest(const std::string& message) const {
    std::string out(SHA256_DIGEST_LENGTH, '\0');
    unsigned char inner[SHA256_DIGEST_LENGTH];
    unsigned int innerLength = 0, length = 0;
    thread_local DigestScratch scratch;
    EVP_MD_CTX* ctx = scratch.ctx;
    const bool ok = ctx != nullptr && EVP_MD_CTX_copy_ex(ctx, _inner) == 1 &&
                    EVP_DigestUpdate(ctx, message.data(), message.size()) == 1 &&
                    EVP_DigestFinal_ex(ctx, inner, &innerLength) == 1 && EVP_MD_CTX_copy_ex(ctx, _outer) == 1 &&
                    EVP_DigestUpdate(ctx, inner, innerLength) == 1 &&
                    EVP_DigestFinal_ex(ctx, reinterpret_cast<unsigned char*>(out.data()), &length) == 1;
    OPENSSL_cleanse(inner, sizeof inner);
    if (!ok || length != out.size()) throw std::runtime_error("tabracli: HMAC-SHA-256 failed");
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
