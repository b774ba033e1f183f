// The parameter-block stream: its byte layout, refused elements, and reading
// answers that are malformed, of the other byte order or of another locale.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "KYTParm.h"
#include "LSBlock.h"

namespace {

std::string bytesOf(const char* p, long n) { return std::string(p, static_cast<size_t>(n)); }

std::string hex(const std::string& s) {
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : s) {
        out += digits[c >> 4];
        out += digits[c & 15];
        out += ' ';
    }
    return out;
}

struct Block {
    _KYTPARMLOB_STRUCT b{};
    Block() { KYTParmInitForBuildDefault(&b); }
    ~Block() { KYTParmFree(&b); }
    std::string clob() const { return bytesOf(b.clob, b.clobUsed); }
    std::string blob() const { return bytesOf(b.blob, b.blobUsed); }
};

// Parses parts that a test made, with their real sizes.
struct Reader {
    std::string clob, blob;
    _KYTPARMLOB_STRUCT b{};
    long init;
    explicit Reader(const lsdouble::Parts& p) : clob(p.clob), blob(p.blob) {
        init = KYTParmInitForParseBounded(&b, clob.data(), long(clob.size()), blob.data(), long(blob.size()), 0);
    }
};

const short kShortSeven = 7;

}  // namespace

TEST(KYTParm, EveryDataTypeIsLaidOutByteForByte) {
    Block k;
    const int16_t s = 0x1234;
    const int32_t l = -2;
    const int64_t big = 1;
    const double d = 1.5;
    const unsigned char raw[] = {0xDE, 0xAD};
    EXPECT_EQ(KYTParmBuild(&k.b, 5, 2, 2, &s), 0);
    EXPECT_EQ(KYTParmBuild(&k.b, 6, 3, 4, &l), 0);
    EXPECT_EQ(KYTParmBuild(&k.b, 7, 1, 2, "ab"), 0);
    EXPECT_EQ(KYTParmBuild(&k.b, 8, 503, -1, nullptr), 0);
    EXPECT_EQ(KYTParmBuild(&k.b, 9, 4, 2, raw), 0);
    EXPECT_EQ(KYTParmBuild(&k.b, 10, 6, 8, &big), 0);
    EXPECT_EQ(KYTParmBuild(&k.b, 11, 5, 8, &d), 0);
    KYTParmPrepForSend(&k.b);

    const unsigned char blob[] = {
        0xFE, 0xFF, 0x30, 0, 0, 0, 0x52, 0, 0, 0,           // marker, CLOB length 48, BLOB length 82
        5, 0, 2, 0, 2, 0, 0, 0, 0x34, 0x12,                 // short
        6, 0, 3, 0, 4, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF,     // long -2
        7, 0, 1, 0, 2, 0, 0, 0,                             // text: value in the CLOB part
        8, 0, 0xF7, 0x01, 0xFF, 0xFF, 0xFF, 0xFF,           // NULL of 503: the header alone
        9, 0, 4, 0, 2, 0, 0, 0, 0xDE, 0xAD,                 // bytes
        10, 0, 6, 0, 8, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0,    // 8-byte integer
        11, 0, 5, 0, 8, 0, 0, 0,                            // double: its text in the CLOB part
    };
    const std::string clob = std::string("ab") + std::string(4, '\0') + "1.50000000000000000000000000000000e+00" +
                             std::string(4, '\0');
    EXPECT_EQ(hex(k.blob()), hex(std::string(reinterpret_cast<const char*>(blob), sizeof blob)));
    EXPECT_EQ(hex(k.clob()), hex(clob));

    // The server's reader makes the same of it.
    std::vector<lsdouble::Element> e;
    std::string error;
    ASSERT_TRUE(lsdouble::readBlock(k.clob(), k.blob(), e, error)) << error;
    ASSERT_EQ(e.size(), 7u);
    EXPECT_TRUE(e[3].isNull);
    EXPECT_EQ(e[6].asDouble(), 1.5);
}

TEST(KYTParm, AnEmptyBlockAndTheFirstGrowth) {
    Block empty;
    KYTParmPrepForSend(&empty.b);
    const unsigned char header[] = {0xFE, 0xFF, 1, 0, 0, 0, 10, 0, 0, 0};
    EXPECT_EQ(hex(empty.blob()), hex(std::string(reinterpret_cast<const char*>(header), 10)));
    EXPECT_EQ(empty.clob(), std::string(1, '\0'));

    Block big;
    std::string value(40000, 'x');
    ASSERT_EQ(KYTParmBuild(&big.b, 1, 4, 40000, value.data()), 0);
    EXPECT_EQ(big.b.blobSize, 74700);
    EXPECT_EQ(big.b.blobUsed, 10 + 8 + 40000);
    EXPECT_EQ(big.b.clobSize, 2000);
    std::string text(33000, 't');
    ASSERT_EQ(KYTParmBuild(&big.b, 2, 1, 33000, text.data()), 0);
    EXPECT_EQ(big.b.clobSize, 2000 + 33004 + 32700);
}

// A double whose text the character part has no room for left makes the
// part grow as a text does, and lands after what was there.
TEST(KYTParm, ADoubleWithoutRoomGrowsThePartAndFollowsWhatWasThere) {
    Block k;
    ASSERT_EQ(k.b.clobSize, 2000);
    const std::string text(1960, 't');
    ASSERT_EQ(KYTParmBuild(&k.b, 1, 1, 1960, text.data()), 0);
    const double d = 1.5;
    ASSERT_EQ(KYTParmBuild(&k.b, 2, 5, 8, &d), 0);
    EXPECT_EQ(k.b.clobSize, 2000 + 32700);
    EXPECT_EQ(k.clob(), text + std::string(4, '\0') + "1.50000000000000000000000000000000e+00" + std::string(4, '\0'));
    EXPECT_EQ(k.b.blobUsed, 10 + 8 + 8);
}

// Each refused element leaves the block exactly as it was: nothing half
// written can reach the server.
TEST(KYTParm, RefusedElementsWriteNothing) {
    struct Case {
        short id;
        unsigned short type;
        long length;
        bool withValue;
        long code;
    };
    const Case cases[] = {
        {0, 3, 4, true, 7050},  {1, 0, 4, true, 7048},   {1, 7, 4, true, 7048},    {1, 500, 4, true, 7048},
        {1, 507, 4, true, 7048}, {1, 3, -1, false, 7056}, {1, 1, -1, false, 7056}, {1, 3, 4, false, 7055},
        {1, 503, 4, false, 7055},
    };
    for (const Case& c : cases) {
        Block k;
        const int32_t v = 9;
        const std::string before = k.blob();
        EXPECT_EQ(KYTParmBuild(&k.b, c.id, c.type, c.length, c.withValue ? &v : nullptr), c.code)
            << c.id << "/" << c.type << "/" << c.length;
        EXPECT_EQ(k.blob(), before) << c.type;
        EXPECT_EQ(k.b.clobUsed, 0);
    }
    Block list;
    const int32_t v = 1;
    EXPECT_EQ(KYTParmBuildList(&list.b, 1, 3, 4L, &v, 2, 9, 4L, &v, 3, 3, 4L, &v, -1), 7048);
    EXPECT_EQ(list.b.blobUsed, 10 + 12);   // the first group only
}

TEST(KYTParm, ReadingTakesTheServersElementsInOrder) {
    lsdouble::BlockWriter w;
    w.shortValue(1, -7).longValue(2, 123456).text(3, "hello").null(4, 503).bytes(5, std::string("\0\1\2", 3))
        .bigInt(6, 0x0102030405060708LL).doubleValue(7, -0.25).text(8, "abcd");
    Reader r(w.parts());
    ASSERT_EQ(r.init, 0);
    short s = 0, indicator = 0;
    int32_t l = 0;
    int64_t big = 0;
    double d = 0;
    char text[6] = {};
    char bytes[3] = {};
    EXPECT_EQ(KYTParmExtract(&r.b, 1, 502, 2, &indicator, &s), 0);   // 502 accepts a plain 2
    EXPECT_EQ(s, -7);
    EXPECT_EQ(KYTParmExtractNotNull(&r.b, 2, 3, 4, &l), 0);
    EXPECT_EQ(l, 123456);
    EXPECT_EQ(KYTParmExtractNotNull(&r.b, 3, 1, 5, text), 0);   // exactly as long as the buffer
    EXPECT_EQ(std::string(text, 5), "hello");
    EXPECT_EQ(KYTParmExtract(&r.b, 4, 503, 4, &indicator, &l), 0);
    EXPECT_EQ(indicator, -1);
    EXPECT_EQ(KYTParmExtractNotNull(&r.b, 5, 4, 3, bytes), 0);
    EXPECT_EQ(std::string(bytes, 3), std::string("\0\1\2", 3));
    EXPECT_EQ(KYTParmExtractNotNull(&r.b, 6, 6, 8, &big), 0);
    EXPECT_EQ(big, 0x0102030405060708LL);
    EXPECT_EQ(KYTParmExtractNotNull(&r.b, 7, 5, 64, &d), 0);
    EXPECT_EQ(d, -0.25);
    EXPECT_EQ(KYTParmExtractNotNull(&r.b, 8, 1, 3, text), 7049);   // one character too many
}

// The in-place reader of a text takes only texts that end where they say
// and reads them as the general reader does; every other it leaves alone.
TEST(KYTParm, ATextReadInPlaceIsTheTextTheGeneralReaderReads) {
    const struct {
        std::string value;
        long buffer;
        int32_t statedLength;  // -1: as written
        bool inPlace;
    } cases[] = {
        {"hello", 16, -1, true},
        {"hello", 5, -1, true},   // exactly the buffer: no terminator
        {"", 4, -1, true},
        {"hello", 4, -1, false},  // too long for the buffer
        {std::string("a\0b", 3), 8, -1, false},
        {"abc", 8, 2, false},     // ends past its stated length
    };
    for (const auto& c : cases) {
        lsdouble::Parts parts = lsdouble::BlockWriter().text(1, c.value).parts();
        if (c.statedLength >= 0) std::memcpy(&parts.blob[KYTPARM_HEADER_SIZE + 4], &c.statedLength, 4);
        Reader fast(parts);
        Reader general(parts);
        char inPlace[32];
        char read[32];
        std::memset(inPlace, 'x', sizeof inPlace);
        std::memset(read, 'x', sizeof read);
        const long generalResult = KYTParmExtractNotNull(&general.b, 1, KYTPARM_CHAR, c.buffer, read);
        ASSERT_EQ(KYTParmExtractTextInPlace(&fast.b, 1, c.buffer, inPlace), c.inPlace) << c.value;
        if (c.inPlace) {
            EXPECT_EQ(generalResult, 0) << c.value;
            EXPECT_EQ(std::string(inPlace, sizeof inPlace), std::string(read, sizeof read)) << c.value;
            EXPECT_EQ(fast.b.clobUsed, general.b.clobUsed) << c.value;
            EXPECT_EQ(fast.b.blobUsed, general.b.blobUsed) << c.value;
        } else {
            EXPECT_EQ(fast.b.blobUsed, KYTPARM_HEADER_SIZE) << c.value;
            EXPECT_EQ(fast.b.clobUsed, 0) << c.value;
            EXPECT_EQ(std::string(inPlace, sizeof inPlace), std::string(sizeof inPlace, 'x')) << c.value;
        }
    }
}

TEST(KYTParm, ReadingRefusesWhatWasNotAskedFor) {
    lsdouble::BlockWriter w;
    w.longValue(1, 5, 503).null(2, 503);
    const lsdouble::Parts parts = w.parts();
    int32_t l = 0;
    short indicator = 0;
    struct Case {
        short id;
        unsigned short type;
        long bufferLength;
        bool destination;
        long code;
    };
    const Case firstElement[] = {
        {1, 3, 4, true, 7047},     // a plain type does not take a 5xx element
        {9, 503, 4, true, 7046},   // another id
        {1, 503, 2, true, 7049},   // value longer than the buffer
        {1, 503, 4, false, 7055},  // no destination
    };
    for (const Case& c : firstElement) {
        Reader r(parts);
        EXPECT_EQ(KYTParmExtract(&r.b, c.id, c.type, c.bufferLength, &indicator, c.destination ? &l : nullptr), c.code)
            << c.id << "/" << c.type;
    }
    Reader nulls(parts);
    EXPECT_EQ(KYTParmExtract(&nulls.b, 1, 503, 4, &indicator, &l), 0);
    EXPECT_EQ(KYTParmExtractNotNull(&nulls.b, 2, 503, 4, &l), 7047);
    Reader plain(parts);
    EXPECT_EQ(KYTParmExtract(&plain.b, 1, 503, 4, &indicator, &l), 0);
    EXPECT_EQ(KYTParmExtract(&plain.b, 2, 3 + 500, 4, &indicator, &l), 0);
    lsdouble::BlockWriter n;
    n.null(1, 3);
    Reader nullForPlain(n.parts());
    EXPECT_EQ(KYTParmExtract(&nullForPlain.b, 1, 3, 4, &indicator, &l), 7056);
}

TEST(KYTParm, ByteSwappedAnswersAreTurnedAround) {
    lsdouble::BlockWriter w(true);
    w.shortValue(1, 0x0102).longValue(2, 0x01020304).bigInt(3, 0x0102030405060708LL).bytes(4, "\x01\x02").text(5, "xy");
    Reader r(w.parts());
    ASSERT_EQ(r.init, 0);
    EXPECT_NE(r.b.marker, -2);
    short s = 0;
    int32_t l = 0;
    int64_t big = 0;
    char bytes[2] = {};
    char text[3] = {};
    EXPECT_EQ(KYTParmExtractNotNull(&r.b, 1, 2, 2, &s), 0);
    EXPECT_EQ(KYTParmExtractNotNull(&r.b, 2, 3, 4, &l), 0);
    EXPECT_EQ(KYTParmExtractNotNull(&r.b, 3, 6, 8, &big), 0);
    EXPECT_EQ(KYTParmExtractNotNull(&r.b, 4, 4, 2, bytes), 0);
    EXPECT_EQ(KYTParmExtractNotNull(&r.b, 5, 1, 3, text), 0);
    EXPECT_EQ(s, 0x0102);
    EXPECT_EQ(l, 0x01020304);
    EXPECT_EQ(big, 0x0102030405060708LL);
    EXPECT_EQ(std::string(bytes, 2), "\x01\x02");   // bytes and texts as they stand
    EXPECT_STREQ(text, "xy");
}

// A reply whose lengths do not hold together is refused, never read past.
TEST(KYTParm, MalformedAnswersStayInsideTheirParts) {
    auto patch32 = [](std::string& s, size_t at, int32_t v) { std::memcpy(&s[at], &v, 4); };
    lsdouble::BlockWriter w;
    w.longValue(1, 7).text(2, "abc").bytes(3, "0123456789");
    const lsdouble::Parts good = w.parts();
    int32_t l = 0;
    char buffer[64] = {};

    {   // header claims more than the buffer holds
        lsdouble::Parts p = good;
        patch32(p.blob, 6, int32_t(p.blob.size() + 100));
        Reader r(p);
        EXPECT_EQ(r.init, 7049);
        EXPECT_EQ(r.b.blobSize, long(p.blob.size()));
    }
    {   // BLOB shorter than its header
        lsdouble::Parts p = good;
        p.blob.resize(6);
        Reader r(p);
        EXPECT_EQ(r.init, 7049);
        EXPECT_EQ(KYTParmExtractNotNull(&r.b, 1, 3, 4, &l), 7046);
    }
    {   // a binary value that would run past the part
        lsdouble::Parts p = good;
        patch32(p.blob, 10 + 12 + 8 + 4, 1000);   // length of element 3
        Reader r(p);
        EXPECT_EQ(KYTParmExtractNotNull(&r.b, 1, 3, 4, &l), 0);
        EXPECT_EQ(KYTParmExtractNotNull(&r.b, 2, 1, 64, buffer), 0);
        EXPECT_EQ(KYTParmExtractNotNull(&r.b, 3, 4, 2000, buffer), 7049);
    }
    {   // a text without its four zero bytes inside the CLOB length
        lsdouble::Parts p = good;
        patch32(p.blob, 2, 4);
        Reader r(p);
        EXPECT_EQ(KYTParmExtractNotNull(&r.b, 1, 3, 4, &l), 0);
        EXPECT_EQ(KYTParmExtractNotNull(&r.b, 2, 1, 64, buffer), 7049);
    }
    {   // an element header cut off at the end of the part
        lsdouble::Parts p = good;
        patch32(p.blob, 6, 10 + 12 + 4);
        Reader r(p);
        EXPECT_EQ(KYTParmExtractNotNull(&r.b, 1, 3, 4, &l), 0);
        EXPECT_EQ(KYTParmExtractNotNull(&r.b, 2, 1, 64, buffer), 7046);
    }
    {   // negative CLOB length
        lsdouble::Parts p = good;
        patch32(p.blob, 2, -5);
        Reader r(p);
        EXPECT_EQ(r.init, 7049);
        EXPECT_EQ(r.b.clobSize, 0);
    }
}

// A double goes as its text with 32 digits after the point, every digit of
// its exact value rounded at the last, and the exponent's sign and at least
// two digits; one that is not finite goes as its name.
TEST(KYTParm, DoublesAreWrittenWithThirtyTwoDigitsOfTheirExactValue) {
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {0.0, "0.00000000000000000000000000000000e+00"},
        {-0.25, "-2.50000000000000000000000000000000e-01"},
        {0.1, "1.00000000000000005551115123125783e-01"},
        {1e300, "1.00000000000000005250476025520442e+300"},
        {5e-324, "4.94065645841246544176568792868221e-324"},
        {123456789.125, "1.23456789125000000000000000000000e+08"},
        {-1.7976931348623157e308, "-1.79769313486231570814527423731704e+308"},
        // Whole numbers, as sizes are, up to where every one is a double and
        // just past it.
        {-0.0, "-0.00000000000000000000000000000000e+00"},
        {7.0, "7.00000000000000000000000000000000e+00"},
        {10.0, "1.00000000000000000000000000000000e+01"},
        {1234.0, "1.23400000000000000000000000000000e+03"},
        {-987654321.0, "-9.87654321000000000000000000000000e+08"},
        {1e15, "1.00000000000000000000000000000000e+15"},
        {9007199254740992.0, "9.00719925474099200000000000000000e+15"},
        {9007199254740994.0, "9.00719925474099400000000000000000e+15"},
        {HUGE_VAL, "inf"},
        {-HUGE_VAL, "-inf"},
    };
    for (const auto& c : cases) {
        Block k;
        ASSERT_EQ(KYTParmBuild(&k.b, 1, 5, 8, &c.value), 0) << c.text;
        EXPECT_EQ(k.clob(), std::string(c.text) + std::string(4, '\0')) << c.text;
    }
}

// A thread keeps the parts of default-size blocks it frees for its next
// block, told their sizes after the block was read; a block in kept parts
// is written and grows as a new one does.
TEST(KYTParm, PartsOfTheDefaultSizeAreKeptForTheThreadsNextBlock) {
    _KYTPARMLOB_STRUCT first{};
    ASSERT_EQ(KYTParmInitForBuildDefault(&first), 0);
    ASSERT_EQ(KYTParmBuild(&first, 1, 1, 3, "abc"), 0);
    const char* clob = first.clob;
    const char* blob = first.blob;
    const long clobSize = first.clobSize;
    const long blobSize = first.blobSize;
    // As after a call: the block now holds the answer's lengths.
    ASSERT_EQ(KYTParmPrepForSend(&first), 0);
    ASSERT_EQ(KYTParmInitForParseBounded(&first, first.clob, clobSize, first.blob, blobSize, 0), 0);
    KYTParmFreeBuilt(&first, clobSize, blobSize);

    Block again;
#if !defined(__SANITIZE_ADDRESS__)
    EXPECT_EQ(again.b.clob, clob);
    EXPECT_EQ(again.b.blob, blob);
#else
    (void)clob;
    (void)blob;
#endif
    EXPECT_EQ(again.b.clobSize, KYTPARM_DEFAULT_SIZE);
    EXPECT_EQ(again.b.blobSize, KYTPARM_DEFAULT_SIZE);
    const std::string longText(3000, 'x');
    ASSERT_EQ(KYTParmBuild(&again.b, 2, 1, long(longText.size()), longText.data()), 0);
    ASSERT_EQ(KYTParmBuild(&again.b, 3, 2, 2, &kShortSeven), 0);
    Block fresh;
    ASSERT_EQ(KYTParmBuild(&fresh.b, 2, 1, long(longText.size()), longText.data()), 0);
    ASSERT_EQ(KYTParmBuild(&fresh.b, 3, 2, 2, &kShortSeven), 0);
    EXPECT_EQ(again.b.clobSize, fresh.b.clobSize);
    EXPECT_EQ(hex(again.clob()), hex(fresh.clob()));
    EXPECT_EQ(hex(again.blob()), hex(fresh.blob()));
}

TEST(KYTParm, DoublesTravelWithAPointWhateverTheLocale) {
    const char* comma = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    if (comma == nullptr) comma = std::setlocale(LC_NUMERIC, "fr_FR.UTF-8");
    if (comma == nullptr) GTEST_SKIP() << "no locale with a decimal comma installed";
    Block k;
    const double d = 2.5;
    ASSERT_EQ(KYTParmBuild(&k.b, 1, 5, 8, &d), 0);
    EXPECT_NE(k.clob().find("2.5"), std::string::npos);
    KYTParmPrepForSend(&k.b);
    Reader r(lsdouble::Parts{k.clob(), k.blob()});
    double back = 0;
    EXPECT_EQ(KYTParmExtractNotNull(&r.b, 1, 5, 64, &back), 0);
    std::setlocale(LC_NUMERIC, "C");
    EXPECT_EQ(back, 2.5);
}

// A double's text is read to the value strtod gives it in the C locale
// (with either mark as the point): the writer's own texts across the range,
// and texts of other writers that a quick reading could take otherwise.
TEST(KYTParm, DoubleTextsReadToTheValueStrtodGives) {
    std::vector<std::string> texts;
    for (double value : {0.0, -0.0, -0.25, 0.1, 1e300, 5e-324, 2.2250738585072014e-308, 123456789.125,
                         -1.7976931348623157e308, 3.0}) {
        Block k;
        ASSERT_EQ(KYTParmBuild(&k.b, 1, 5, 8, &value), 0);
        texts.push_back(k.clob().substr(0, k.clob().size() - 4));
    }
    for (const char* text : {"1,5", " 2.5", "+3", "0x10", "inf", "-inf", "nan", "1e400", "-1e-400", "2.5abc", "7",
                             "-0", ".5", "5.", "1e5", "-", "1e", "12345678901234567890123456789012345678901234"})
        texts.push_back(text);
    for (const std::string& text : texts) {
        lsdouble::Parts parts = lsdouble::BlockWriter().doubleValue(1, 0.0).parts();
        parts.clob = text + std::string(4, '\0');
        const int32_t clobLength = static_cast<int32_t>(parts.clob.size());
        std::memcpy(parts.blob.data() + 2, &clobLength, sizeof clobLength);
        Reader r(parts);
        ASSERT_EQ(r.init, 0) << text;
        double read = -1;
        ASSERT_EQ(KYTParmExtractNotNull(&r.b, 1, 5, 64, &read), 0) << text;
        std::string pointed = text;
        for (char& c : pointed)
            if (c == ',') c = '.';
        const double expected = std::strtod(pointed.c_str(), nullptr);
        if (std::isnan(expected)) {
            EXPECT_TRUE(std::isnan(read)) << text;
        } else {
            EXPECT_EQ(std::memcmp(&read, &expected, sizeof read), 0) << text << ": " << read << " against " << expected;
        }
    }
}
