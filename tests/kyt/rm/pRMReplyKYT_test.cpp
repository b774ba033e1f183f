// The reply reader: status judgement, lengths, reply documents and their
// variables, and the limits that keep a hostile reply harmless.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LoopbackResourceManager.h"
#include "RMBufferSource.h"
#include "TQException.h"
#include "pRMReplyKYT.h"

namespace {

using RM = vlotest::LoopbackResourceManager;

std::string reply(const std::string& status, const std::string& headers, const std::string& document) {
    return status + "\r\n" + headers + "Content-Length: " + std::to_string(document.size()) + "\r\n\r\n" + document;
}

// Reads one reply; the thrown message number, 0 when none.
long readReply(pRMReplyKYT& parser, const std::string& bytes, bool keepLength, double& length) {
    RMBufferSource source(bytes);
    try {
        parser.read(source, keepLength, length);
    } catch (const TQException& e) {
        return static_cast<long>(e.errorId());
    }
    return 0;
}

TEST(pRMReplyKYT, VariableNamesOfTheTestManagerHitTheSums) {
    ASSERT_EQ(RM::variableNames().size(), 30u);
    for (const auto& entry : RM::variableNames()) {
        int sum = 0;
        for (const char* p = entry.second; *p; ++p) sum += static_cast<signed char>(*p);
        EXPECT_EQ(sum, entry.first) << entry.second;
    }
}

// A name is known by the sum of its bytes as signed characters, whatever
// its length and bytes: pairs that add up to nothing (a byte above 0x7f
// beside its complement) leave the message's name its sum; a pair that
// adds one less does not.
TEST(pRMReplyKYT, NameSumsCountEveryByteAsSigned) {
    for (size_t pairs = 0; pairs < 16; ++pairs) {
        for (const bool cancels : {true, false}) {
            std::string name = "rm-msg-szz";
            for (size_t k = 0; k < pairs; ++k)
                name.insert((k * 7) % (name.size() + 1), k % 2 == 0 ? "\x81\x7f" : "\xff\x01");
            if (!cancels) name.insert(name.size() / 2, "\x80\x7f");
            pRMReplyKYT parser;
            const std::string text = "<" + name + ">v</" + name + ">\n";
            parser.parseDocument(text.c_str(), text.size());
            EXPECT_EQ(parser.rmMessage(), cancels ? "v" : "") << name.size() << " bytes";
        }
    }
}

TEST(pRMReplyKYT, StatusCodeIsTheThreeDigitsAfterTheVersion) {
    struct Case { const char* status; bool ok; };
    const Case cases[] = {
        {"HTTP/1.1 200 OK", true}, {"HTTP/1.0 201 Created", true}, {"HTTP/1.1 404 Not Found 200", false},
        {"HTTP/1.1 500 Error 201", false}, {"HTTP/1.1 2001 OK", false}, {"HTTP/1.1 100200", false},
        {"HTTP/1.1  200 OK", false}, {"HTTP/1.1 302 Found at /200", false},
    };
    for (const Case& c : cases) {
        pRMReplyKYT parser;
        double length = 0;
        EXPECT_EQ(readReply(parser, reply(c.status, "", RM::document({{1083, "0"}})), false, length), 0) << c.status;
        EXPECT_EQ(parser.isStatusOK(), c.ok) << c.status;
    }
}

TEST(pRMReplyKYT, ContinueThenFinalResponse) {
    pRMReplyKYT parser;
    double length = 0;
    const std::string bytes = "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\n0123456789";
    RMBufferSource source(bytes);
    // The header comes back as received, the interim reply's included.
    EXPECT_EQ(parser.read(source, true, length), bytes.substr(0, bytes.size() - 10));
    EXPECT_EQ(length, 10);
    EXPECT_TRUE(parser.isStatusOK());
    EXPECT_EQ(parser.statusLine(), "HTTP/1.1 200 OK\r\n");
    EXPECT_EQ(source.left(), 10u);  // the content stays for the receiver

    // The next reply read by the same reader comes back with its own header
    // only, a shorter one too.
    const std::string next = "HTTP/1.1 201 Created\r\nContent-Length: 2\r\n\r\nab";
    RMBufferSource again(next);
    EXPECT_EQ(parser.read(again, true, length), next.substr(0, next.size() - 2));
    EXPECT_EQ(length, 2);
}

TEST(pRMReplyKYT, LengthsThatAreNotPlainCountsFail) {
    for (const char* value : {"-1", "+5", "abc", "12x", "", "99999999999999999999", " 7", "1e3"}) {
        pRMReplyKYT parser;
        double length = 0;
        const std::string bytes = std::string("HTTP/1.1 200 OK\r\nContent-Length: ") + value + "\r\n\r\n";
        EXPECT_EQ(readReply(parser, bytes, true, length), 3854) << value;
    }
    pRMReplyKYT parser;
    double length = 0;
    // Lengths beyond 4 GB are exact.
    EXPECT_EQ(readReply(parser, "HTTP/1.1 200 OK\r\nContent-Length: 5368709120\r\n\r\n", true, length), 0);
    EXPECT_EQ(length, 5368709120.0);
}

TEST(pRMReplyKYT, DocumentsAboveOneMegabyteAreRefused) {
    pRMReplyKYT parser;
    double length = 0;
    EXPECT_EQ(readReply(parser, "HTTP/1.1 200 OK\r\nContent-Length: 1048577\r\n\r\n", false, length), 3854);
}

// A document is read whole at every size up to the limit, the few hundred
// bytes a manager usually sends as well as a larger one; one that ends
// early keeps the lines that came whole.
TEST(pRMReplyKYT, DocumentsOfEverySizeAreReadWholeAndAnEarlyEndKeepsTheWholeLines) {
    const size_t overhead = RM::document({{999, "ok"}, {1458, ""}}).size();
    for (size_t size : {size_t{300}, size_t{4095}, size_t{4096}, size_t{4097}, size_t{70000}, size_t{1048576}}) {
        const std::string name(size - overhead, 'n');
        pRMReplyKYT parser;
        double length = 0;
        const std::string text = RM::document({{999, "ok"}, {1458, name}});
        ASSERT_EQ(text.size(), size);
        EXPECT_EQ(readReply(parser, reply("HTTP/1.1 200 OK", "", text), false, length), 0) << size;
        EXPECT_EQ(parser.rmMessage(), "ok") << size;
        EXPECT_EQ(parser.text(pRMReplyKYT::RESOURCE_NAME), name) << size;
    }
    for (size_t cut : {size_t{100}, size_t{5000}}) {
        pRMReplyKYT parser;
        double length = 0;
        const std::string text = RM::document({{999, "ok"}, {1458, std::string(6000, 'n')}});
        const std::string bytes = reply("HTTP/1.1 200 OK", "", text);
        EXPECT_EQ(readReply(parser, bytes.substr(0, bytes.size() - text.size() + cut), false, length), 0) << cut;
        EXPECT_EQ(parser.rmMessage(), "ok") << cut;
        EXPECT_EQ(parser.text(pRMReplyKYT::RESOURCE_NAME), "") << cut;
    }
}

TEST(pRMReplyKYT, HeaderLinesOfMoreThan511BytesFail) {
    for (size_t size : {511u, 512u}) {
        pRMReplyKYT parser;
        double length = 0;
        const std::string filler = "X-Filler: " + std::string(size - 12, 'x') + "\r\n";
        ASSERT_EQ(filler.size(), size);
        EXPECT_EQ(readReply(parser, reply("HTTP/1.1 200 OK", filler, ""), false, length), size == 512 ? 3854 : 0);
    }
}

// A hostile peer can neither make the reader keep an endless header (many
// short lines, or interim replies without end) nor choose between two ends
// of the body.
TEST(pRMReplyKYT, HeaderSizeInterimRepliesAndConflictingLengthsAreLimited) {
    const std::string final = "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\n0123456789";
    const std::string interim = "HTTP/1.1 100 Continue\r\n\r\n";
    auto interims = [&](size_t n) {
        std::string all;
        for (size_t i = 0; i < n; ++i) all += interim;
        return all;
    };
    // Header bytes: the status line, filler lines of 100 bytes each and the
    // length line with the empty line.
    auto filled = [&](size_t headerBytes) {
        const std::string status = "HTTP/1.1 200 OK\r\n", tail = "Content-Length: 10\r\n\r\n";
        std::string header = status;
        size_t room = headerBytes - status.size() - tail.size();
        for (; room >= 100; room -= 100) header += "X-Fill: " + std::string(90, 'f') + "\r\n";
        if (room > 0) header += std::string(room - 2, 'g') + "\r\n";
        return header + tail + "0123456789";
    };
    struct Case {
        std::string bytes;
        long error;
        const char* what;
    };
    const Case cases[] = {
        {interims(pRMReplyKYT::MAX_INTERIM_REPLIES) + final, 0, "as many interim replies as allowed"},
        {interims(pRMReplyKYT::MAX_INTERIM_REPLIES + 1) + final, 3854, "one interim reply too many"},
        {interims(100000), 3854, "interim replies without end"},
        {filled(pRMReplyKYT::MAX_HEADER), 0, "a header of exactly the limit"},
        {filled(pRMReplyKYT::MAX_HEADER + 1), 3854, "one header byte too many"},
        {interims(3) + filled(pRMReplyKYT::MAX_HEADER - 3 * interim.size() + 1), 3854,
         "interim replies count towards the limit"},
        {"HTTP/1.1 200 OK\r\nContent-Length: 10\r\nContent-Length: 18\r\n\r\n0123456789abcdefgh", 3854,
         "two different lengths"},
        {"HTTP/1.1 200 OK\r\nContent-Length: 10\r\nContent-Length: 10\r\n\r\n0123456789", 0,
         "the same length twice"},
        {"HTTP/1.1 100 Continue\r\nContent-Length: 4\r\n\r\n" + final, 0,
         "a length in an interim reply is that reply's own"},
    };
    for (const Case& c : cases) {
        pRMReplyKYT parser;
        double length = 0;
        EXPECT_EQ(readReply(parser, c.bytes, true, length), c.error) << c.what;
        if (c.error == 0) {
            EXPECT_EQ(length, 10) << c.what;
        }
    }
}

TEST(pRMReplyKYT, ContentCodingOtherThanIdentityFails) {
    for (const char* coding : {"gzip", "deflate", "br"}) {
        pRMReplyKYT parser;
        double length = 0;
        EXPECT_EQ(readReply(parser, reply("HTTP/1.1 200 OK", std::string("Content-Encoding: ") + coding + "\r\n", ""),
                            true, length),
                  3854)
            << coding;
    }
    pRMReplyKYT parser;
    double length = 0;
    EXPECT_EQ(readReply(parser, reply("HTTP/1.1 200 OK", "content-encoding: identity\r\n", ""), true, length), 0);
}

TEST(pRMReplyKYT, ReturnCodeThatCannotBeReadIsAFailure) {
    struct Case { const char* value; long code; bool ok; };
    const Case cases[] = {{"0", 0, true}, {"5", 5, false}, {"", -1, false}, {"zero", -1, false},
                          {"0x", -1, false}, {"99999999999", -1, false}, {"-3", -3, false},
                          {"+5", -1, false}, {" 5", -1, false}, {"5 ", -1, false}, {"-", -1, false},
                          {"\t+7", 7, false}, {"2147483647", 2147483647, false}, {"2147483648", -1, false},
                          {"-2147483648", -2147483648L, false}, {"99999999999999999999999", -1, false}};
    for (const Case& c : cases) {
        pRMReplyKYT parser;
        parser.parseDocument(RM::document({{1083, c.value}}).c_str(), RM::document({{1083, c.value}}).size());
        EXPECT_EQ(parser.rmReturnCode(), c.code) << c.value;
    }
}

TEST(pRMReplyKYT, DocumentVariablesFillTheFieldsOfTheirSums) {
    pRMReplyKYT parser;
    const std::string text = RM::document({{999, "stored fine"}, {1458, std::string(300, 'n')},
                                           {1767, "2024-05-06 07:08:09.1"}, {853, "1234"}, {1184, "70000"},
                                           {4242, "ignored"}});
    parser.parseDocument(text.c_str(), text.size());
    EXPECT_EQ(parser.rmMessage(), "stored fine");
    EXPECT_EQ(parser.text(pRMReplyKYT::RESOURCE_NAME), std::string(300, 'n'));  // whole, not cut
    EXPECT_EQ(parser.text(pRMReplyKYT::RM_TIMESTAMP), "2024-05-06-07.08.09.100000");
    EXPECT_EQ(parser.number(pRMReplyKYT::CONTENT_LENGTH), 1234);
    EXPECT_EQ(parser.number(1184), 0);  // out of 16-bit range
}

// A clear empties every field, whichever way it was set and however often
// the reply was filled and cleared before.
TEST(pRMReplyKYT, ClearEmptiesEveryFieldHoweverItWasSet) {
    pRMReplyKYT parser;
    for (int round = 0; round < 3; ++round) {
        std::vector<std::pair<int, std::string>> variables;
        for (const auto& [sum, name] : RM::variableNames())
            if ((sum + round) % 3 != 0) variables.push_back({sum, "9" + std::to_string(round)});
        const std::string text = RM::document(variables);
        parser.parseDocument(text.c_str(), text.size());
        double length = 0;
        ASSERT_EQ(readReply(parser, reply("HTTP/1.1 200 OK", "filename: f" + std::to_string(round) + "\r\n", ""),
                            true, length),
                  0);
        if (round == 0) parser.setText(pRMReplyKYT::MIME_TYPE, "text/plain");  // no variable sets it this round
        for (const auto& [sum, value] : variables)
            ASSERT_TRUE(!parser.text(sum).empty() || parser.number(sum) != 0) << sum;
        parser.clear();
        for (const auto& [sum, name] : RM::variableNames()) {
            EXPECT_EQ(parser.text(sum), "") << sum << " round " << round;
            EXPECT_EQ(parser.number(sum), 0) << sum << " round " << round;
        }
        EXPECT_EQ(parser.statusCode(), 0);
    }
}

// A line is judged by its first '<', its first '>' and the first "</"
// behind that '>'; a line that holds the document's end ends the reading
// there, with a variable in front of the end on it.
TEST(pRMReplyKYT, DocumentLinesAreJudgedByTheirFirstMarks) {
    struct Case { const char* line; const char* message; bool readOn; };
    const Case cases[] = {
        {"<rm-msg-szz>v</rm-msg-szz>", "v", true},      {"<rm-msg-szz>a>b</rm-msg-szz>", "a>b", true},
        {"<rm-msg-szz>a</b>c</rm-msg-szz>", "a", true}, {"<rm-msg-szz></rm-msg-szz>\r", "", true},
        {"<rm-msg-szz>v</", "v", true},                 {"x>y<rm-msg-szz>v</rm-msg-szz>", "", true},
        {"</x><rm-msg-szz>v</rm-msg-szz>", "", true},   {"<rm-msg-szz>v<", "", true},
        {"<a</rm-msg-szz>", "", true},                  {"<rm-msg-szz>v</kytrm>", "", false},
        {"<rm-msg-szz>v</rm-msg-szz></kytrm>", "", false}, {"</kytrm><rm-msg-szz>v</rm-msg-szz>", "", false},
        {"<rm-msg-szz>v</kytrm", "v", true},           {"<rm-msg-szz>v</rm-msg-szz><</kytrm>", "", false},
    };
    for (const Case& c : cases) {
        pRMReplyKYT parser;
        const std::string text = std::string(c.line) + "\n<status-vzz>7</status-vzz>\n";
        parser.parseDocument(text.c_str(), text.size());
        EXPECT_EQ(parser.rmMessage(), std::string(c.message)) << c.line;
        EXPECT_EQ(parser.rmReturnCode(), c.readOn ? 7 : 0) << c.line;
    }
}

TEST(pRMReplyKYT, LastLineWithoutLineFeedIsLost) {
    pRMReplyKYT parser;
    const std::string text = RM::document({{999, "kept"}, {1284, "text/plain"}}, false);
    parser.parseDocument(text.c_str(), text.size());
    EXPECT_EQ(parser.rmMessage(), "kept");
    EXPECT_EQ(parser.text(pRMReplyKYT::MIME_TYPE), "");
}

TEST(pRMReplyKYT, NotFoundReplyReadsTheDocumentEvenWhenContentWasWanted) {
    pRMReplyKYT parser;
    double length = 0;
    EXPECT_EQ(readReply(parser, reply("HTTP/1.1 404 Not Found", "", RM::document({{1083, "16"}, {999, "gone"}})),
                        true, length),
              0);
    EXPECT_EQ(parser.rmReturnCode(), 16);
    EXPECT_EQ(parser.rmMessage(), "gone");
    EXPECT_EQ(length, 0);
}

TEST(pRMReplyKYT, DeclaredUTF8IsChecked) {
    pRMReplyKYT parser;
    double length = 0;
    const std::string good = RM::document({{999, "caf\xc3\xa9"}});
    EXPECT_EQ(readReply(parser, reply("HTTP/1.1 200 OK", "Content-Type: text/xml; charset=UTF-8\r\n", good), false, length), 0);
    EXPECT_EQ(parser.rmMessage(), "caf\xc3\xa9");
    // Each fault after every count of plain bytes up to the thirty-two the
    // check reads at once, and one more, so that it falls at each place of
    // a block and of a word.
    for (size_t plain = 0; plain <= 33; ++plain) {
        const std::string before(plain, 'a');
        for (const char* bad : {"\xff", "\xc0\xaf", "\xed\xa0\x80", "\xe9t\xe9", "\xc3"}) {
            const std::string text = RM::document({{999, before + bad}});
            EXPECT_EQ(readReply(parser, reply("HTTP/1.1 200 OK", "Content-Type: text/xml; charset=UTF-8\r\n", text),
                                false, length),
                      3854)
                << plain << " plain bytes before the fault";
        }
        const std::string fine = RM::document({{999, before + "\xe2\x82\xac"}});
        EXPECT_EQ(readReply(parser, reply("HTTP/1.1 200 OK", "Content-Type: text/xml; charset=UTF-8\r\n", fine), false,
                            length),
                  0)
            << plain;
        EXPECT_EQ(parser.rmMessage(), before + "\xe2\x82\xac");
    }
}

}  // namespace
