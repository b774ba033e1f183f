#pragma once
#include <cstdint>

#include "TQString.h"
#include "vloexport.h"

// Scrambles passwords so that the pools and the federated user mappings can
// keep them in memory, in configuration files and in catalogue tables
// without holding them in clear. A password is cut into blocks of 8 bytes,
// each block is enciphered with DES (electronic-codebook fashion) and the 8
// cipher bytes are written as 12 characters that are never NUL and never
// above 127: 8 body characters with their high bit cleared, then 4 flag
// characters that record which body bytes were 0 and which had their high
// bit set.
//
// The key is a setting of the installation, the same for every library and
// every process that scrambles or unscrambles: the environment variable
// ORVANELUPWKEY, 16 hexadecimal digits (the 8 key bytes in order). When it
// is unset the built-in default key is used; a value that is not 16
// hexadecimal digits is reported in the log and the default is used too.
// Each object reads the setting once, when it is built, and keeps the
// subkeys read-only, so one object may serve any number of threads.
class VLO_EXPORT PEnDeCrypt {
public:
    // A 64-bit block as two 32-bit halves; bit 1 of the algorithm is the
    // highest bit of `l`, bit 64 the lowest bit of `r`.
    struct IMMENSE {
        uint32_t l;
        uint32_t r;
    };
    // A 48-bit round subkey, 16 bits in each part, highest bits in `l`.
    struct GREAT {
        uint16_t l;
        uint16_t c;
        uint16_t r;
    };

    // The name of the key setting.
    static constexpr const char* KEY_SETTING = "ORVANELUPWKEY";

    PEnDeCrypt();
    virtual ~PEnDeCrypt();

    // 12 characters for every started block of 8 password bytes; the empty
    // password (and a null one) gives the empty text.
    TQString encrypt(char* password);
    // The password back from the whole 12-character blocks of `scrambled`;
    // a shorter rest is ignored.
    TQString decrypt(char* scrambled);

    // One block. encrypt != 0: the first 8 bytes of `source` (a shorter text
    // is filled with zero bytes) are enciphered and their 12-character form
    // and a NUL are appended at the first NUL of `target`, which must have
    // room for them. encrypt == 0: the 12-character text at `source` is read
    // back, deciphered and the 8 bytes are written to `target`. -1 when
    // `source` or `target` is null, else 0.
    short CmnEncrypt(char* source, char* target, unsigned long encrypt);

    // 8 cipher bytes (block[0] the first four, block[1] the last four, each
    // as a 32-bit value) to 12 characters and a NUL at `target`.
    void intToStrE(char* target, long* block, int);
    // 12 characters back to 8 cipher bytes at `target`; a text that is not
    // exactly 12 characters long leaves `target` untouched.
    void strToIntD(char* target, char* text, int);

    // The block operation under this object's key: decipher 0 enciphers,
    // any other value deciphers (subkeys in reverse order).
    void des(IMMENSE input, IMMENSE* output, int decipher);
    // The subkey of round `round` (1 to 16) of `key`.
    void ks(IMMENSE key, int round, GREAT* subkey);
    // The round function: expansion of `half`, mixing with `subkey`, the
    // selection boxes and the permutation P.
    void cyfun(uint32_t half, GREAT subkey, uint32_t* result);
    // Bit `bit` (1 to 64) of `source`, as 0 or 1.
    int getbit(IMMENSE source, int bit);

    // Copies 8 bytes of `source` to `target` and ends them with a NUL.
    void ByteSwap(char* source, char* target);
    // Turns `length` bytes that may hold NULs into one NUL-terminated text:
    // the bytes are written one place further on, and the first byte and
    // every NUL byte are replaced by the distance to the next NUL. A final
    // NUL of the data ends the text; when the data does not end with one,
    // its end counts as the next NUL and a NUL is written after it, so
    // `target` needs room for length + 2 bytes. -1 for a null pointer or a
    // length of 0 or of 250 and more, else 0.
    long Stringify(char* source, char* target, long length);
    // Reverses Stringify in place. -1 for null, a text of 250 characters or
    // more, or a text whose distances do not lead to its end (the text is
    // then left unchanged), else 0.
    long UnStringify(char* text);

private:
    PEnDeCrypt(const PEnDeCrypt&) = delete;
    PEnDeCrypt& operator=(const PEnDeCrypt&) = delete;

    static IMMENSE _installationKey();

    GREAT _subkeys[16];
};
