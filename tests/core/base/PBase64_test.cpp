#include <gtest/gtest.h>

#include <string>

#include "PBase64.h"

TEST(PBase64, EncodesGroupsWithFill) {
    struct Case { const char* in; const char* want; };
    const Case cases[] = {
        {"", ""}, {"M", "TQ=="}, {"Ma", "TWE="}, {"Man", "TWFu"},
        {"user:secret", "dXNlcjpzZWNyZXQ="}, {"\xff\xfe\x80", "//6A"},
    };
    PBase64 b;
    for (const Case& c : cases) EXPECT_STREQ(b.encode(c.in), c.want) << c.in;
    EXPECT_STREQ(b.encode(nullptr), "");
}

TEST(PBase64, RoundTripsEveryLengthPastTheOldBufferLimit) {
    PBase64 b;
    std::string text = "x";  // the empty text decodes as "-1", see below
    for (int n = 1; n <= 400; ++n) {
        TQString encoded = b.encode(text.c_str());
        EXPECT_EQ(encoded.length(), (text.size() + 2) / 3 * 4) << n;
        TQString decoded = b.decode(encoded);
        ASSERT_EQ(decoded.length(), text.size()) << n;
        EXPECT_EQ(std::string(decoded), text) << n;
        text += static_cast<char>(1 + (n * 37) % 255);
    }
}

TEST(PBase64, DecodeRejectsBadLengthsAndStopsAtFill) {
    PBase64 b;
    for (const char* bad : {"", "TWE", "TWFuT", "TWFuTWE"}) EXPECT_STREQ(b.decode(bad), "-1") << bad;
    EXPECT_STREQ(b.decode(nullptr), "-1");
    // Everything after a group that carries a fill character is ignored.
    EXPECT_STREQ(b.decode("TQ==TWFu"), "M");
    EXPECT_STREQ(b.decode("TWE=TWFu"), "Ma");
    // The result is a text: it ends at the first NUL byte decoded.
    EXPECT_STREQ(b.decode("TQBh"), "M");
}

TEST(PBase64, CharactersOutsideTheAlphabetCountAs128) {
    PBase64 b;
    // '*' and a high byte both take the value 128: only their low six bits
    // (all zero) survive, so they decode like 'A'.
    EXPECT_STREQ(b.decode("TW*u"), b.decode("TWAu"));
    EXPECT_STREQ(b.decode("TWFu\x80QQQ"), b.decode("TWFuAQQQ"));
}
