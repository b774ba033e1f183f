#include "CliHash.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace tabracli::detail {
namespace {

const uint32_t K[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

uint32_t rotr(uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

void compress(uint32_t h[8], const unsigned char* block) {
    uint32_t w[64];
    for (int i = 0; i < 16; ++i)
        w[i] = (uint32_t(block[4 * i]) << 24) | (uint32_t(block[4 * i + 1]) << 16) |
               (uint32_t(block[4 * i + 2]) << 8) | uint32_t(block[4 * i + 3]);
    for (int i = 16; i < 64; ++i) {
        uint32_t s0 = rotr(w[i - 15], 7) ^ rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
        uint32_t s1 = rotr(w[i - 2], 17) ^ rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
        w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4], f = h[5], g = h[6], hh = h[7];
    for (int i = 0; i < 64; ++i) {
        uint32_t t1 = hh + (rotr(e, 6) ^ rotr(e, 11) ^ rotr(e, 25)) + ((e & f) ^ (~e & g)) + K[i] + w[i];
        uint32_t t2 = (rotr(a, 2) ^ rotr(a, 13) ^ rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
        hh = g; g = f; f = e; e = d + t1; d = c; c = b; b = a; a = t1 + t2;
    }
    h[0] += a; h[1] += b; h[2] += c; h[3] += d; h[4] += e; h[5] += f; h[6] += g; h[7] += hh;
}

std::string hmac(const std::string& key, const std::string& message) {
    std::string k = key.size() > 64 ? sha256(key) : key;
    k.resize(64, '\0');
    std::string inner(64, '\0'), outer(64, '\0');
    for (int i = 0; i < 64; ++i) {
        inner[i] = char(k[i] ^ 0x36);
        outer[i] = char(k[i] ^ 0x5c);
    }
    return sha256(outer + sha256(inner + message));
}

}  // namespace

std::string sha256(const std::string& data) {
    uint32_t h[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                     0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    std::string m = data;
    uint64_t bits = uint64_t(data.size()) * 8;
    m.push_back(char(0x80));
    while (m.size() % 64 != 56) m.push_back('\0');
    for (int i = 7; i >= 0; --i) m.push_back(char((bits >> (8 * i)) & 0xff));
    for (size_t i = 0; i < m.size(); i += 64)
        compress(h, reinterpret_cast<const unsigned char*>(m.data()) + i);
    std::string out(32, '\0');
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 4; ++j) out[4 * i + j] = char((h[i] >> (24 - 8 * j)) & 0xff);
    return out;
}

namespace {

// The last block of a message of one padded key block and 32 bytes: the
// bytes, the end mark and the length of 96 bytes in bits.
void digestBlock(unsigned char block[64], const uint32_t digest[8]) {
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 4; ++j) block[4 * i + j] = static_cast<unsigned char>(digest[i] >> (24 - 8 * j));
    std::memset(block + 32, 0, 32);
    block[32] = 0x80;
    block[62] = 0x03;  // 768 bits
}

}  // namespace

// One output block is enough: the derived key is as long as the digest.
// Every round after the first is the HMAC of the round before, a message
// of 32 bytes: its two padded key blocks are digested once, and each round
// is one block on each of the two states.
std::string pbkdf2Sha256(const std::string& password, const std::string& salt, uint32_t iterations) {
    const std::string first = hmac(password, salt + std::string("\0\0\0\1", 4));
    std::string result = first;
    if (iterations <= 1) return result;
    std::string k = password.size() > 64 ? sha256(password) : password;
    k.resize(64, '\0');
    unsigned char pad[64];
    uint32_t inner[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a, 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    uint32_t outer[8];
    std::memcpy(outer, inner, sizeof outer);
    for (int i = 0; i < 64; ++i) pad[i] = static_cast<unsigned char>(k[i] ^ 0x36);
    compress(inner, pad);
    for (int i = 0; i < 64; ++i) pad[i] = static_cast<unsigned char>(k[i] ^ 0x5c);
    compress(outer, pad);
    uint32_t u[8];
    for (int i = 0; i < 8; ++i)
        u[i] = (uint32_t(static_cast<unsigned char>(first[4 * i])) << 24) |
               (uint32_t(static_cast<unsigned char>(first[4 * i + 1])) << 16) |
               (uint32_t(static_cast<unsigned char>(first[4 * i + 2])) << 8) |
               uint32_t(static_cast<unsigned char>(first[4 * i + 3]));
    uint32_t sum[8];
    std::memcpy(sum, u, sizeof sum);
    unsigned char block[64];
    for (uint32_t round = 1; round < iterations; ++round) {
        uint32_t h[8];
        std::memcpy(h, inner, sizeof h);
        digestBlock(block, u);
        compress(h, block);
        digestBlock(block, h);
        std::memcpy(u, outer, sizeof u);
        compress(u, block);
        for (int i = 0; i < 8; ++i) sum[i] ^= u[i];
    }
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 4; ++j) result[4 * i + j] = char((sum[i] >> (24 - 8 * j)) & 0xff);
    std::memset(pad, 0, sizeof pad);
    std::fill(k.begin(), k.end(), '\0');
    return result;
}

bool equalConstantTime(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    unsigned char diff = 0;
    for (size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

}  // namespace tabracli::detail
