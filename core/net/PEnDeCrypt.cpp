#include "PEnDeCrypt.h"

#include <atomic>
#include <cstring>
#include <string>

#include "TQLogAccessor.h"
#include "os/OsProcess.h"
#include "tqLog.h"

namespace {

// The tables of the Data Encryption Standard; entries are bit numbers of the
// input, counted from 1 at the highest bit.
const unsigned char INITIAL_PERMUTATION[64] = {
    58, 50, 42, 34, 26, 18, 10, 2, 60, 52, 44, 36, 28, 20, 12, 4,
    62, 54, 46, 38, 30, 22, 14, 6, 64, 56, 48, 40, 32, 24, 16, 8,
    57, 49, 41, 33, 25, 17, 9,  1, 59, 51, 43, 35, 27, 19, 11, 3,
    61, 53, 45, 37, 29, 21, 13, 5, 63, 55, 47, 39, 31, 23, 15, 7};

const unsigned char FINAL_PERMUTATION[64] = {
    40, 8, 48, 16, 56, 24, 64, 32, 39, 7, 47, 15, 55, 23, 63, 31,
    38, 6, 46, 14, 54, 22, 62, 30, 37, 5, 45, 13, 53, 21, 61, 29,
    36, 4, 44, 12, 52, 20, 60, 28, 35, 3, 43, 11, 51, 19, 59, 27,
    34, 2, 42, 10, 50, 18, 58, 26, 33, 1, 41, 9,  49, 17, 57, 25};

const unsigned char EXPANSION[48] = {
    32, 1,  2,  3,  4,  5,  4,  5,  6,  7,  8,  9,  8,  9,  10, 11,
    12, 13, 12, 13, 14, 15, 16, 17, 16, 17, 18, 19, 20, 21, 20, 21,
    22, 23, 24, 25, 24, 25, 26, 27, 28, 29, 28, 29, 30, 31, 32, 1};

const unsigned char PERMUTATION_P[32] = {
    16, 7, 20, 21, 29, 12, 28, 17, 1,  15, 23, 26, 5,  18, 31, 10,
    2,  8, 24, 14, 32, 27, 3,  9,  19, 13, 30, 6,  22, 11, 4,  25};

const unsigned char PERMUTED_CHOICE_1[56] = {
    57, 49, 41, 33, 25, 17, 9,  1,  58, 50, 42, 34, 26, 18,
    10, 2,  59, 51, 43, 35, 27, 19, 11, 3,  60, 52, 44, 36,
    63, 55, 47, 39, 31, 23, 15, 7,  62, 54, 46, 38, 30, 22,
    14, 6,  61, 53, 45, 37, 29, 21, 13, 5,  28, 20, 12, 4};

const unsigned char PERMUTED_CHOICE_2[48] = {
    14, 17, 11, 24, 1,  5,  3,  28, 15, 6,  21, 10,
    23, 19, 12, 4,  26, 8,  16, 7,  27, 20, 13, 2,
    41, 52, 31, 37, 47, 55, 30, 40, 51, 45, 33, 48,
    44, 49, 39, 56, 34, 53, 46, 42, 50, 36, 29, 32};

const unsigned char SHIFTS[16] = {1, 1, 2, 2, 2, 2, 2, 2, 1, 2, 2, 2, 2, 2, 2, 1};

const unsigned char SELECTION[8][64] = {
    {14, 4,  13, 1,  2,  15, 11, 8,  3,  10, 6,  12, 5,  9,  0,  7,
     0,  15, 7,  4,  14, 2,  13, 1,  10, 6,  12, 11, 9,  5,  3,  8,
     4,  1,  14, 8,  13, 6,  2,  11, 15, 12, 9,  7,  3,  10, 5,  0,
     15, 12, 8,  2,  4,  9,  1,  7,  5,  11, 3,  14, 10, 0,  6,  13},
    {15, 1,  8,  14, 6,  11, 3,  4,  9,  7,  2,  13, 12, 0,  5,  10,
     3,  13, 4,  7,  15, 2,  8,  14, 12, 0,  1,  10, 6,  9,  11, 5,
     0,  14, 7,  11, 10, 4,  13, 1,  5,  8,  12, 6,  9,  3,  2,  15,
     13, 8,  10, 1,  3,  15, 4,  2,  11, 6,  7,  12, 0,  5,  14, 9},
    {10, 0,  9,  14, 6,  3,  15, 5,  1,  13, 12, 7,  11, 4,  2,  8,
     13, 7,  0,  9,  3,  4,  6,  10, 2,  8,  5,  14, 12, 11, 15, 1,
     13, 6,  4,  9,  8,  15, 3,  0,  11, 1,  2,  12, 5,  10, 14, 7,
     1,  10, 13, 0,  6,  9,  8,  7,  4,  15, 14, 3,  11, 5,  2,  12},
    {7,  13, 14, 3,  0,  6,  9,  10, 1,  2,  8,  5,  11, 12, 4,  15,
     13, 8,  11, 5,  6,  15, 0,  3,  4,  7,  2,  12, 1,  10, 14, 9,
     10, 6,  9,  0,  12, 11, 7,  13, 15, 1,  3,  14, 5,  2,  8,  4,
     3,  15, 0,  6,  10, 1,  13, 8,  9,  4,  5,  11, 12, 7,  2,  14},
    {2,  12, 4,  1,  7,  10, 11, 6,  8,  5,  3,  15, 13, 0,  14, 9,
     14, 11, 2,  12, 4,  7,  13, 1,  5,  0,  15, 10, 3,  9,  8,  6,
     4,  2,  1,  11, 10, 13, 7,  8,  15, 9,  12, 5,  6,  3,  0,  14,
     11, 8,  12, 7,  1,  14, 2,  13, 6,  15, 0,  9,  10, 4,  5,  3},
    {12, 1,  10, 15, 9,  2,  6,  8,  0,  13, 3,  4,  14, 7,  5,  11,
     10, 15, 4,  2,  7,  12, 9,  5,  6,  1,  13, 14, 0,  11, 3,  8,
     9,  14, 15, 5,  2,  8,  12, 3,  7,  0,  4,  10, 1,  13, 11, 6,
     4,  3,  2,  12, 9,  5,  15, 10, 11, 14, 1,  7,  6,  0,  8,  13},
    {4,  11, 2,  14, 15, 0,  8,  13, 3,  12, 9,  7,  5,  10, 6,  1,
     13, 0,  11, 7,  4,  9,  1,  10, 14, 3,  5,  12, 2,  15, 8,  6,
     1,  4,  11, 13, 12, 3,  7,  14, 10, 15, 6,  8,  0,  5,  9,  2,
     6,  11, 13, 8,  1,  4,  10, 7,  9,  5,  0,  15, 14, 2,  3,  12},
    {13, 2,  8,  4,  6,  15, 11, 1,  10, 9,  3,  14, 5,  0,  12, 7,
     1,  15, 13, 8,  10, 3,  7,  4,  12, 5,  6,  11, 0,  14, 9,  2,
     7,  11, 4,  1,  9,  12, 14, 2,  0,  6,  10, 13, 15, 3,  5,  8,
     2,  1,  14, 7,  4,  10, 8,  13, 15, 12, 9,  0,  3,  5,  6,  11}};

// The key used when the installation names none.
const unsigned char DEFAULT_KEY[8] = {0x5B, 0xE1, 0x38, 0x9D, 0x0C, 0x72, 0xA6, 0x4F};

// Block form: the character written for a body byte that would be 0, the
// base of the flag characters and the marker bits of the two bytes of a
// pair. Flags run from '@' to 'O', so none is NUL or above 127.
const unsigned char SUBSTITUTE = '0';
const unsigned char FLAG_BASE = 0x40;
const unsigned char FIRST_ZERO = 0x01;
const unsigned char FIRST_HIGH = 0x02;
const unsigned char SECOND_ZERO = 0x04;
const unsigned char SECOND_HIGH = 0x08;

const long STRINGIFY_LIMIT = 250;

// Bits taken from a value of `width` bits (bit 1 the highest) in table
// order; the result holds them in its lowest bits.
uint64_t _permute(uint64_t value, int width, const unsigned char* table, int count) {
    uint64_t result = 0;
    for (int i = 0; i < count; ++i) result = (result << 1) | ((value >> (width - table[i])) & 1U);
    return result;
}

uint64_t _join(PEnDeCrypt::IMMENSE block) { return (static_cast<uint64_t>(block.l) << 32) | block.r; }

uint32_t _rotate28(uint32_t half, int count) {
    return ((half << count) | (half >> (28 - count))) & 0x0FFFFFFFU;
}

int _hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

PEnDeCrypt::IMMENSE _blockOf(const unsigned char* bytes) {
    PEnDeCrypt::IMMENSE block;
    block.l = (static_cast<uint32_t>(bytes[0]) << 24) | (static_cast<uint32_t>(bytes[1]) << 16) |
              (static_cast<uint32_t>(bytes[2]) << 8) | bytes[3];
    block.r = (static_cast<uint32_t>(bytes[4]) << 24) | (static_cast<uint32_t>(bytes[5]) << 16) |
              (static_cast<uint32_t>(bytes[6]) << 8) | bytes[7];
    return block;
}

void _bytesOf(PEnDeCrypt::IMMENSE block, unsigned char* bytes) {
    for (int i = 0; i < 4; ++i) {
        bytes[i] = static_cast<unsigned char>(block.l >> (24 - 8 * i));
        bytes[4 + i] = static_cast<unsigned char>(block.r >> (24 - 8 * i));
    }
}

}  // namespace

PEnDeCrypt::IMMENSE PEnDeCrypt::_installationKey() {
    std::string setting = os::environment(KEY_SETTING);
    unsigned char key[8];
    memcpy(key, DEFAULT_KEY, sizeof key);
    if (setting.empty()) return _blockOf(key);
    bool valid = setting.size() == 16;
    for (size_t i = 0; valid && i < 8; ++i) {
        int high = _hexDigit(setting[2 * i]);
        int low = _hexDigit(setting[2 * i + 1]);
        if (high < 0 || low < 0)
            valid = false;
        else
            key[i] = static_cast<unsigned char>(high * 16 + low);
    }
    if (!valid) {
        // The value itself is a secret and is never shown.
        static std::atomic<bool> reported{false};
        if (!reported.exchange(true))
            TQLogAccessor::getInstance()->error(
                "PEnDeCrypt: the setting ORVANELUPWKEY is not 16 hexadecimal digits; the default key is used");
        memcpy(key, DEFAULT_KEY, sizeof key);
    }
    return _blockOf(key);
}

PEnDeCrypt::PEnDeCrypt() {
    IMMENSE key = _installationKey();
    for (int round = 1; round <= 16; ++round) ks(key, round, &_subkeys[round - 1]);
}

PEnDeCrypt::~PEnDeCrypt() = default;

int PEnDeCrypt::getbit(IMMENSE source, int bit) {
    if (bit < 1 || bit > 64) return 0;
    return bit <= 32 ? static_cast<int>((source.l >> (32 - bit)) & 1U)
                     : static_cast<int>((source.r >> (64 - bit)) & 1U);
}

void PEnDeCrypt::ks(IMMENSE key, int round, GREAT* subkey) {
    if (!subkey) return;
    uint64_t chosen = _permute(_join(key), 64, PERMUTED_CHOICE_1, 56);
    uint32_t c = static_cast<uint32_t>(chosen >> 28) & 0x0FFFFFFFU;
    uint32_t d = static_cast<uint32_t>(chosen) & 0x0FFFFFFFU;
    for (int i = 0; i < round && i < 16; ++i) {
        c = _rotate28(c, SHIFTS[i]);
        d = _rotate28(d, SHIFTS[i]);
    }
    uint64_t bits = _permute((static_cast<uint64_t>(c) << 28) | d, 56, PERMUTED_CHOICE_2, 48);
    subkey->l = static_cast<uint16_t>(bits >> 32);
    subkey->c = static_cast<uint16_t>(bits >> 16);
    subkey->r = static_cast<uint16_t>(bits);
}

void PEnDeCrypt::cyfun(uint32_t half, GREAT subkey, uint32_t* result) {
    if (!result) return;
    uint64_t mixed = _permute(half, 32, EXPANSION, 48) ^
                     ((static_cast<uint64_t>(subkey.l) << 32) | (static_cast<uint64_t>(subkey.c) << 16) | subkey.r);
    uint32_t selected = 0;
    for (int box = 0; box < 8; ++box) {
        unsigned six = static_cast<unsigned>(mixed >> (42 - 6 * box)) & 0x3FU;
        unsigned row = ((six >> 4) & 2U) | (six & 1U);
        unsigned column = (six >> 1) & 0x0FU;
        selected = (selected << 4) | SELECTION[box][row * 16 + column];
    }
    *result = static_cast<uint32_t>(_permute(selected, 32, PERMUTATION_P, 32));
}

void PEnDeCrypt::des(IMMENSE input, IMMENSE* output, int decipher) {
    if (!output) return;
    uint64_t permuted = _permute(_join(input), 64, INITIAL_PERMUTATION, 64);
    uint32_t left = static_cast<uint32_t>(permuted >> 32);
    uint32_t right = static_cast<uint32_t>(permuted);
    for (int round = 0; round < 16; ++round) {
        uint32_t f = 0;
        cyfun(right, _subkeys[decipher ? 15 - round : round], &f);
        uint32_t next = left ^ f;
        left = right;
        right = next;
    }
    // The halves are swapped once more after the last round.
    uint64_t preoutput = (static_cast<uint64_t>(right) << 32) | left;
    uint64_t result = _permute(preoutput, 64, FINAL_PERMUTATION, 64);
    output->l = static_cast<uint32_t>(result >> 32);
    output->r = static_cast<uint32_t>(result);
}

void PEnDeCrypt::intToStrE(char* target, long* block, int) {
    if (!target || !block) return;
    IMMENSE halves{static_cast<uint32_t>(block[0]), static_cast<uint32_t>(block[1])};
    unsigned char bytes[8];
    _bytesOf(halves, bytes);
    unsigned char flags[4] = {FLAG_BASE, FLAG_BASE, FLAG_BASE, FLAG_BASE};
    for (int i = 0; i < 8; ++i) {
        const bool second = (i % 2) == 1;
        unsigned char body = bytes[i];
        if (body & 0x80U) {
            body &= 0x7FU;
            flags[i / 2] |= second ? SECOND_HIGH : FIRST_HIGH;
        }
        if (body == 0) {
            body = SUBSTITUTE;
            flags[i / 2] |= second ? SECOND_ZERO : FIRST_ZERO;
        }
        target[i] = static_cast<char>(body);
    }
    for (int k = 0; k < 4; ++k) target[8 + k] = static_cast<char>(flags[k]);
    target[12] = '\0';
}

void PEnDeCrypt::strToIntD(char* target, char* text, int) {
    if (!target || !text || strlen(text) != 12) return;
    for (int i = 0; i < 8; ++i) {
        const bool second = (i % 2) == 1;
        unsigned char flags = static_cast<unsigned char>(text[8 + i / 2]);
        unsigned char byte = static_cast<unsigned char>(text[i]);
        if (flags & (second ? SECOND_ZERO : FIRST_ZERO)) byte = 0;
        if (flags & (second ? SECOND_HIGH : FIRST_HIGH)) byte |= 0x80U;
        target[i] = static_cast<char>(byte);
    }
}

short PEnDeCrypt::CmnEncrypt(char* source, char* target, unsigned long encrypt) {
    if (!source || !target) return -1;
    if (encrypt) {
        unsigned char plain[8] = {};
        for (int i = 0; i < 8 && source[i]; ++i) plain[i] = static_cast<unsigned char>(source[i]);
        IMMENSE cipher;
        des(_blockOf(plain), &cipher, 0);
        long block[2] = {static_cast<long>(cipher.l), static_cast<long>(cipher.r)};
        char form[13];
        intToStrE(form, block, 0);
        memcpy(target + strlen(target), form, sizeof form);
    } else {
        char cipherBytes[8] = {};
        strToIntD(cipherBytes, source, 0);
        IMMENSE plain;
        des(_blockOf(reinterpret_cast<unsigned char*>(cipherBytes)), &plain, 1);
        _bytesOf(plain, reinterpret_cast<unsigned char*>(target));
    }
    return 0;
}

TQString PEnDeCrypt::encrypt(char* password) {
    TQString result;
    if (!password) return result;
    const size_t length = strlen(password);
    for (size_t at = 0; at < length; at += 8) {
        char block[9] = {};
        memcpy(block, password + at, length - at < 8 ? length - at : 8);
        char form[13] = {};
        CmnEncrypt(block, form, 1);
        result += form;
    }
    return result;
}

TQString PEnDeCrypt::decrypt(char* scrambled) {
    TQString result;
    if (!scrambled) return result;
    const size_t length = strlen(scrambled);
    for (size_t at = 0; at + 12 <= length; at += 12) {
        char form[13];
        memcpy(form, scrambled + at, 12);
        form[12] = '\0';
        char plain[8];
        CmnEncrypt(form, plain, 0);
        size_t used = 0;
        while (used < 8 && plain[used]) ++used;
        result += TQString(plain, used);
    }
    return result;
}

void PEnDeCrypt::ByteSwap(char* source, char* target) {
    if (!source || !target) return;
    memcpy(target, source, 8);
    target[8] = '\0';
}

long PEnDeCrypt::Stringify(char* source, char* target, long length) {
    if (!source || !target || length <= 0 || length >= STRINGIFY_LIMIT) return -1;
    // Walk backwards so each NUL knows where the next one stands; the end
    // of the data counts as a NUL when the data does not end with one.
    long next = source[length - 1] == '\0' ? length - 1 : length;
    if (next == length) target[length + 1] = '\0';
    target[length] = '\0';
    for (long i = length - 1; i >= 0; --i) {
        if (source[i] != '\0') {
            target[i + 1] = source[i];
        } else if (i != next) {
            target[i + 1] = static_cast<char>(next - i);
            next = i;
        }
    }
    target[0] = static_cast<char>(next + 1);
    return 0;
}

long PEnDeCrypt::UnStringify(char* text) {
    if (!text) return -1;
    const size_t length = strlen(text);
    if (length == 0 || length >= static_cast<size_t>(STRINGIFY_LIMIT)) return -1;
    // Check that the chain of distances ends exactly at the text's NUL
    // before anything is changed.
    size_t at = 0;
    while (at < length) {
        at += static_cast<unsigned char>(text[at]);
        if (at > length) return -1;
    }
    at = static_cast<unsigned char>(text[0]);
    while (at < length) {
        size_t step = static_cast<unsigned char>(text[at]);
        text[at] = '\0';
        at += step;
    }
    memmove(text, text + 1, length);
    return 0;
}
