// The Base64 the library server reads and writes in the connector's files and
// parameters: padded on writing; on reading, padding may be left out, the
// text ends at its first "=" or NUL, and any other foreign character makes
// it no Base64 at all.

#include <gtest/gtest.h>

#include "LibraryServer.h"

TEST(LibraryServerBase64, WritesPaddedTextAndReadsWhatTheFilesHold) {
    const std::string binary("\0\xff\x10 x", 5);
    const struct {
        std::string bytes, text;
    } pairs[] = {{"", ""}, {"a", "YQ=="}, {"ab", "YWI="}, {"abc", "YWJj"}, {"conuser;pw1", "Y29udXNlcjtwdzE="},
                 {binary, "AP8QIHg="}};
    for (const auto& p : pairs) {
        EXPECT_EQ(libserver::encodeBase64(p.bytes), p.text);
        EXPECT_EQ(libserver::decodeBase64(p.text), p.bytes) << p.text;
    }
    const struct {
        std::string text, bytes;
    } read[] = {
        {"YQ", "a"},                            // padding left out
        {"YWI", "ab"},
        {"YWJjZA", "abcd"},
        {"YWJj=ignored", "abc"},                // ends at the first "="
        {std::string("YWJj\0YQ==", 9), "abc"},  // or NUL
        {"YWJjZ", "abc"},                       // a lone last character holds no byte
        {"YW!j", ""},                           // not Base64
        {"YW Jj", ""},
        {"YWJj\n", ""},
    };
    for (const auto& r : read) EXPECT_EQ(libserver::decodeBase64(r.text), r.bytes) << r.text;
}
