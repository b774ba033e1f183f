// The scrambling key is read from the environment, so these tests set and
// unset it and run in an executable of their own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "PEnDeCrypt.h"

namespace {

// Sixteen hex digits give the eight key bytes. The tests below derive their changed and malformed
// keys from this value.
const char* const INSTALLATION_KEY = "0F1E2D3C4B5A6978";

// Null removes the setting, which selects the default key. Call this before the PEnDeCrypt object
// is built, as the tests do, so that the object sees the new value.
void useKey(const char* hex) {
    if (hex)
        setenv(PEnDeCrypt::KEY_SETTING, hex, 1);
    else
        unsetenv(PEnDeCrypt::KEY_SETTING);
}

// Builds a new object for each call, so the key set last by useKey() is the one in force. The
// operation gets a writable copy, and its result is copied into the returned string before the
// object goes away.
std::string scramble(const std::string& password) {
    PEnDeCrypt crypt;
    std::string copy = password;
    return static_cast<const char*>(crypt.encrypt(copy.data()));
}

std::string unscramble(const std::string& text) {
    PEnDeCrypt crypt;
    std::string copy = text;
    return static_cast<const char*>(crypt.decrypt(copy.data()));
}

// The upper 32 bits go first: 0x0123456789ABCDEF becomes 0x01234567 and 0x89ABCDEF. value() is the
// inverse.
PEnDeCrypt::IMMENSE block(uint64_t value) {
    return {static_cast<uint32_t>(value >> 32), static_cast<uint32_t>(value)};
}

uint64_t value(PEnDeCrypt::IMMENSE b) { return (static_cast<uint64_t>(b.l) << 32) | b.r; }

}  // namespace

// Published known-answer values of the standard: the key bytes are laid on
// the algorithm's bits in order, the same way as the data.
TEST(PEnDeCrypt, BlockOperationIsStandardDes) {
    struct Case {
        const char* key;
        uint64_t plain, cipher;
    };
    const Case cases[] = {
        {"133457799BBCDFF1", 0x0123456789ABCDEFULL, 0x85E813540F0AB405ULL},
        {"0123456789abcdef", 0x4E6F772069732074ULL, 0x3FA40E8A984D4815ULL},  // "Now is t"
        {"0101010101010101", 0x8000000000000000ULL, 0x95F8A5E5DD31D900ULL},
        {"0E329232EA6D0D73", 0x8787878787878787ULL, 0x0000000000000000ULL},
    };
    for (const Case& c : cases) {
        useKey(c.key);
        PEnDeCrypt crypt;
        PEnDeCrypt::IMMENSE out{};
        // The last argument selects the direction: 0 enciphers, 1 deciphers.
        crypt.des(block(c.plain), &out, 0);
        EXPECT_EQ(value(out), c.cipher) << c.key;
        PEnDeCrypt::IMMENSE back{};
        crypt.des(out, &back, 1);
        EXPECT_EQ(value(back), c.plain) << c.key;
    }
}

TEST(PEnDeCrypt, RoundTripsEveryLengthWithTheInstallationKey) {
    for (const char* key : {static_cast<const char*>(nullptr), INSTALLATION_KEY}) {
        useKey(key);
        for (size_t n = 0; n <= 100; ++n) {
            std::string password;
            // The bytes run from 1 to 255 and are never 0, because a zero would end the password
            // early. For n = 8 the last one is 1 + (7 * 37 + 8) % 255 = 13.
            for (size_t i = 0; i < n; ++i) password += static_cast<char>(1 + (i * 37 + n) % 255);
            std::string text = scramble(password);
            // Each started block of 8 bytes gives 12 characters: 0 bytes give 0, 8 give 12 and 9
            // give 24.
            EXPECT_EQ(text.size(), 12 * ((n + 7) / 8)) << n;
            for (unsigned char c : text) ASSERT_TRUE(c != 0 && c < 128) << n;
            EXPECT_EQ(unscramble(text), password) << n << (key ? " installation key" : " default key");
        }
    }
}

TEST(PEnDeCrypt, KeySettingDecidesWhoCanUnscramble) {
    useKey(nullptr);
    const std::string byDefault = scramble("s3cret-Passw0rd");
    useKey(INSTALLATION_KEY);
    const std::string byInstallation = scramble("s3cret-Passw0rd");
    EXPECT_NE(byDefault, byInstallation);
    // Another object (as another library would build) with the same key
    // reads the text back; a changed key does not.
    EXPECT_EQ(unscramble(byInstallation), "s3cret-Passw0rd");
    // 78 to 7A flips the second lowest bit of the last byte. 79 would flip only the lowest one, a
    // parity bit that DES ignores, and the text would still be readable.
    useKey("0F1E2D3C4B5A697A");   // one key bit changed (not a parity bit)
    EXPECT_NE(unscramble(byInstallation), "s3cret-Passw0rd");
    useKey("FFFFFFFFFFFFFFFF");
    EXPECT_NE(unscramble(byInstallation), "s3cret-Passw0rd");
    // A value that is no key falls back to the default rather than to a
    // key nobody else has.
    for (const char* bad : {"0F1E2D3C4B5A697", "0F1E2D3C4B5A69780", "0F1E2D3C4B5A69XY"}) {
        // One digit short, one digit too many, and the right length with two characters that are
        // not hex digits.
        useKey(bad);
        EXPECT_EQ(scramble("s3cret-Passw0rd"), byDefault) << bad;
    }
}

TEST(PEnDeCrypt, BlocksAreEncipheredOnTheirOwn) {
    useKey(INSTALLATION_KEY);
    EXPECT_EQ(scramble("12345678").size(), 12u);
    EXPECT_EQ(scramble("123456789").size(), 24u);
    // The two passwords share only their first 8 bytes, and so their first 12 characters of text.
    // No block depends on its neighbour or on its position.
    EXPECT_EQ(scramble("ABCDEFGHxyz").substr(0, 12), scramble("ABCDEFGH-other").substr(0, 12));
    EXPECT_EQ(scramble("ABCDEFGH"), scramble("ABCDEFGH"));
    EXPECT_EQ(scramble(""), "");
    EXPECT_EQ(unscramble(""), "");
    // Only whole blocks count: a cut-off rest is ignored.
    std::string text = scramble("ABCDEFGHijk");
    // 12 + 5 characters hold one whole block, so only the first 8 bytes come back.
    EXPECT_EQ(unscramble(text.substr(0, 12) + text.substr(12, 5)), "ABCDEFGH");
}

TEST(PEnDeCrypt, BlockFormKeepsZeroAndHighBytes) {
    useKey(INSTALLATION_KEY);
    PEnDeCrypt crypt;
    const unsigned char samples[][8] = {
        {0x00, 0x80, 0xFF, 0x7F, 0x01, 0x81, 0x00, 0x80},
        {0x80, 0x00, 0x80, 0x00, 0x80, 0x00, 0x80, 0x00},
        {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
        {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},
    };
    for (const auto& bytes : samples) {
        // The first byte becomes the highest: 00 80 FF 7F packs to 0x0080FF7F. Widening to
        // uint32_t before the shift keeps a byte of 0x80 or more out of the sign bit of an int.
        long halves[2] = {
            static_cast<long>((uint32_t{bytes[0]} << 24) | (uint32_t{bytes[1]} << 16) | (uint32_t{bytes[2]} << 8) |
                              bytes[3]),
            static_cast<long>((uint32_t{bytes[4]} << 24) | (uint32_t{bytes[5]} << 16) | (uint32_t{bytes[6]} << 8) |
                              bytes[7])};
        char form[13];
        crypt.intToStrE(form, halves, 0);
        ASSERT_EQ(strlen(form), 12u);
        for (int i = 0; i < 12; ++i) EXPECT_LT(static_cast<unsigned char>(form[i]), 128u);
        char back[8] = {};
        // The result is compared as raw bytes, since the samples contain zeros, and must have the
        // order in which the halves were packed.
        crypt.strToIntD(back, form, 0);
        EXPECT_EQ(memcmp(back, bytes, 8), 0) << form;
    }
    // A text that is not exactly 12 characters leaves the target alone.
    char untouched[8] = {'k', 'e', 'e', 'p', 'k', 'e', 'e', 'p'};
    // Eleven characters, one less than a block's text form.
    char shortText[] = "ABCDEFGHIJK";
    crypt.strToIntD(untouched, shortText, 0);
    EXPECT_EQ(memcmp(untouched, "keepkeep", 8), 0);
}

TEST(PEnDeCrypt, CmnEncryptAppendsAndRefusesNull) {
    useKey(INSTALLATION_KEY);
    PEnDeCrypt crypt;
    char source[] = "abc";
    char target[32] = "prefix";
    EXPECT_EQ(crypt.CmnEncrypt(source, target, 1), 0);
    EXPECT_EQ(strncmp(target, "prefix", 6), 0);
    // The 6 characters already in the target plus 12 for the one block. The target must have room
    // for both and the terminator.
    EXPECT_EQ(strlen(target), 18u);
    EXPECT_EQ(std::string(target + 6), scramble("abc"));
    // Deciphering writes the whole 8-byte block, filled up with zeros behind the password. The
    // array starts uninitialised, so the zeros compared below come from the call.
    char plain[8];
    EXPECT_EQ(crypt.CmnEncrypt(target + 6, plain, 0), 0);
    EXPECT_EQ(memcmp(plain, "abc\0\0\0\0\0", 8), 0);
    EXPECT_EQ(crypt.CmnEncrypt(nullptr, target, 1), -1);
    EXPECT_EQ(crypt.CmnEncrypt(source, nullptr, 0), -1);
}

TEST(PEnDeCrypt, StringifyCarriesNulsThroughText) {
    PEnDeCrypt crypt;
    const std::string samples[] = {
        std::string("ab\0c\0", 5), std::string("ab", 2), std::string("\0\0", 2),
        std::string("\0x\0\0yz", 6), std::string(249, 'q'),
    };
    for (const std::string& data : samples) {
        std::string source = data;
        char text[256];
        // With no zero left in the buffer, the length measured below depends on the terminator
        // that Stringify writes.
        memset(text, 'Z', sizeof text);
        ASSERT_EQ(crypt.Stringify(source.data(), text, static_cast<long>(data.size())), 0);
        const size_t textLength = strlen(text);
        EXPECT_GE(textLength, data.size());
        // The text can be longer than the data, and UnStringify takes at most 249 characters. The
        // largest sample may therefore go either way, depending on the length of its text.
        ASSERT_EQ(crypt.UnStringify(text), textLength < 250 ? 0 : -1);
        if (textLength < 250) {
            // Compared by length, because the restored data may contain zeros.
            EXPECT_EQ(std::string(text, data.size()), data);
        }
    }
    char any[16] = "x";
    EXPECT_EQ(crypt.Stringify(nullptr, any, 1), -1);
    EXPECT_EQ(crypt.Stringify(any, any, 0), -1);
    // Lengths from 1 to 249 are accepted; 249 is the longest sample above.
    EXPECT_EQ(crypt.Stringify(any, any, 250), -1);
    EXPECT_EQ(crypt.UnStringify(nullptr), -1);
    // A distance that jumps past the end is refused and changes nothing.
    char broken[] = "\x02" "a\x09" "b";
    // The 2 at index 0 leads to the 9 at index 2, which leads to index 11, past the 4 characters
    // of the text.
    EXPECT_EQ(crypt.UnStringify(broken), -1);
    EXPECT_STREQ(broken, "\x02" "a\x09" "b");
}
