/*
 * Checks the HTTP stream and the error type it throws, from the texts of single codes up to
 * exchanges with a local server. Request building and buffer sizing are tested without a
 * connection. An exchange needs a fixed order: host and port, request, Connect, SendHeader,
 * GetObjectInfo and, before the next one on the same stream, disconnect. Refusals arrive as
 * TQXDOError, whose code, state name and text the tests compare.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "LoopbackHttpServer.h"
#include "TQException.h"
#include "pError.h"
#include "pHTTPStream.h"

using vlotest::HttpReply;
using vlotest::LoopbackHttpServer;

TEST(pError, NamesTextsAndDetails) {
    struct Case {
        int code;
        const char* name;
        const char* text;
    };
    // A code with a name but no text of its own repeats the name, as 10068 does. 12345 yields
    // "Unknown" for both, while -1 has its own name, which the refused granularity factors below
    // carry too.
    const Case cases[] = {
        {2, "ERROR_FILE_NOT_FOUND", "The system cannot file the file specified."},
        {10061, "WSAECONNREFUSED", "Remote address forcefully rejected connection request."},
        {10068, "WSAEUSERS", "WSAEUSERS"},
        {11004, "WSANO_DATA", "Valid name no data record of the requested type."},
        {12345, "Unknown", "Unknown"},
        {-1, "unrecoverable", "Unknown"},
    };
    for (const Case& c : cases) {
        try {
            throw pError::failure(c.code);
            FAIL();
        } catch (const TQXDOError& e) {
            EXPECT_EQ(e.errorId(), 0u);
            EXPECT_EQ(e.errorCode(), c.code);
            EXPECT_STREQ(e.errorState(), c.name);
            // With start position 0, rfind can match only at the beginning, so this is a prefix
            // test and whatever follows the text is not compared.
            EXPECT_EQ(std::string(e.text(0)).rfind(c.text, 0), 0u) << e.text(0);
            EXPECT_EQ(std::string(e.text(0)).find("::"), std::string::npos);  // no items, no details
        }
    }
    // The variadic form: kinds 0 text, 1 signed, 2 unsigned, 3 pointer.
    try {
        // The 8 counts pairs of kind and value, so sixteen arguments follow it. The values stand
        // behind one " :: ", each with a space after it, and the pointer is padded to eight hex
        // digits.
        pError(10060, 8, 0, "[Host]", 0, "cfgserver", 1, -5L, 2, 7UL, 0, "[P]", 3,
               reinterpret_cast<const void*>(0x1234), 0, "//", 1, 0L);
        FAIL();
    } catch (const TQXDOError& e) {
        EXPECT_EQ(std::string(e.text(0)).rfind("Connection timed out or session dropped because of remote "
                                              "failure. :: [Host] cfgserver -5 7 [P] 0x00001234 // 0 ", 0),
                  0u)
            << e.text(0);
    }
}

TEST(pHTTPStream, BuildsFormDataAndRefusesLineBreaks) {
    pHTTPStream stream;
    // The leading 3 counts header lines. A "*" starts a line put together from pieces, and the
    // number after it counts arguments, so 4 means two pairs of kind and value. The piece of kind
    // 2 also serves as the boundary of the form parts. The last 2 counts pairs of name and value,
    // of which the final one becomes the file part.
    stream._buildHTTPHeader(3, "POST /upload HTTP/1.1", "*", 4, 0, "Content-Type: multipart/form-data; boundary=",
                            2, "XyZ", "*", 2, 1, 42, 2, "title", "T", "file", "notes.txt");
    EXPECT_STREQ(stream.getRequest(),
                 "POST /upload HTTP/1.1\r\n"
                 "Content-Type: multipart/form-data; boundary=XyZ\r\n"
                 "42\r\n"
                 "\r\n"
                 "XyZ\r\nContent-Disposition: form-data; name=\"title\"\r\n\r\nT\r\n"
                 "XyZ\r\nContent-Disposition: form-data; name=\"file\"; filename=\"notes.txt\"\r\n"
                 "Content-Type: text/plain\r\n\r\n");

    // A request far beyond 4095 bytes is kept whole.
    const std::string longLine = "X-Long: " + std::string(9000, 'a');
    stream._buildHTTPHeader(2, "GET / HTTP/1.1", longLine.c_str());
    // "GET / HTTP/1.1" and its line break make 16; the 9008 characters of the long line are
    // followed by its own break and the blank line, 4 more, 9028 in all. Nothing of the form
    // request remains, since a new build replaces the old one.
    EXPECT_EQ(std::string(stream.getRequest()).size(), 16 + longLine.size() + 4);

    auto refused = [&](auto build) {
        try {
            build();
            ADD_FAILURE() << "accepted";
        } catch (const TQXDOError& e) {
            EXPECT_EQ(e.errorCode(), -1);
            EXPECT_NE(std::string(e.text(0)).find("Line break in request header"), std::string::npos);
        }
    };
    refused([&] { stream._buildHTTPHeader(1, "X-Value: a\r\nX-Injected: b"); });
    // A lone LF here, and a lone CR in the last case, must be refused just like the full pair.
    refused([&] { stream._buildHTTPHeader(1, "*", 2, 0, "a\nb"); });
    refused([&] { stream._buildHTTPHeader(1, "*", 2, 2, "B", 2, "na\r\nme", "v", "f", "x.txt"); });
    refused([&] { stream._buildHTTPHeader(1, "*", 2, 2, "B", 1, "file", "x\r.txt"); });
}

TEST(pHTTPStream, GranularityFactorStaysWithinAnInt) {
    pHTTPStream stream;
    const int granularity = stream.getAllocationGranularity();
    ASSERT_GT(granularity, 0);
    EXPECT_EQ(stream.getBufferSize(), granularity);
    stream.setGranularityFactor(0);
    EXPECT_EQ(stream.getBufferSize(), 0);
    stream.setGranularityFactor(2);
    EXPECT_EQ(stream.getBufferSize(), 2 * granularity);
    // The first factor is the smallest whose product no longer fits: with a granularity of 4096 it
    // is 524288, and the product 2147483648 is one above INT_MAX.
    for (int factor : {INT_MAX / granularity + 1, INT_MAX, -1}) {
        try {
            stream.setGranularityFactor(factor);
            ADD_FAILURE() << factor;
        } catch (const TQXDOError& e) {
            EXPECT_STREQ(e.errorState(), "unrecoverable");
            EXPECT_NE(std::string(e.text(0)).find("Overflow (granularity factor set too high)"), std::string::npos);
        }
    }
    EXPECT_EQ(stream.getBufferSize(), 2 * granularity);  // unchanged by a refusal
    EXPECT_THROW(stream.setBufferSize(granularity), TQXDOError);
}

TEST(pHTTPStream, ReplyHeaderReading) {
    LoopbackHttpServer server;
    const std::string body(120, 'b');
    server.on("", "/ok", HttpReply::rawBytes("HTTP/1.1 200 OK\r\nContent-Length: 120\r\n\r\n" + body));
    // The length stands behind the line that ends the reading, so an announced length would show
    // that the reader went too far.
    server.on("", "/html", HttpReply::rawBytes("HTTP/1.1 200 OK\r\n<HTML>x</HTML>\r\nContent-Length: 9\r\n\r\n"));
    server.on("", "/gone", HttpReply::rawBytes("HTTP/1.1 404 Not Found\r\nContent-Length: 3\r\n\r\nabc"));

    pHTTPStream stream;
    stream.setHost("localhost");
    stream.setPort(server.port());
    auto exchange = [&](const char* line, bool stop) {
        stream._buildHTTPHeader(2, line, "Connection: close");
        stream.Connect();
        stream.SendHeader();
        stream.GetObjectInfo(stop);
    };

    exchange("GET /ok HTTP/1.1", true);
    EXPECT_TRUE(stream.isStatusOK());
    EXPECT_STREQ(stream.getStatusLine(), "HTTP/1.1 200 OK");
    EXPECT_EQ(stream.getContentLength(), 120u);
    char* buffer = new char[121];
    stream.RecvBuffer(&buffer);  // the body is still there to be read
    EXPECT_EQ(std::string(buffer, 120), body);
    delete[] buffer;
    stream.disconnect();

    exchange("HEAD /ok HTTP/1.1", false);  // reads on and drops the 120 bytes
    EXPECT_EQ(stream.getContentLength(), 120u);
    stream.disconnect();

    exchange("GET /html HTTP/1.1", false);  // a line with "</HTML>" ends the reading
    // This also shows that the 120 of the exchange before does not linger in the reused stream.
    EXPECT_FALSE(stream.isLengthAnnounced());
    stream.disconnect();

    exchange("GET /gone HTTP/1.1", false);  // the status line ends the reading
    EXPECT_FALSE(stream.isStatusOK());
    EXPECT_FALSE(stream.isLengthAnnounced());
    stream.disconnect();
}

TEST(pHTTPStream, ConnectFailuresAreTQXDOErrors) {
    vlotest::RefusingPort refusing;
    pHTTPStream stream;
    stream.setHost("127.0.0.1");
    stream.setPort(refusing.port());
    try {
        stream.Connect();
        FAIL();
    } catch (const TQXDOError& e) {
        EXPECT_EQ(e.errorCode(), 10061);
        EXPECT_STREQ(e.errorState(), "WSAECONNREFUSED");
    }
    try {
        // The name is looked up in setHost itself, so an unknown host fails before any Connect.
        stream.setHost("no-such-host.invalid");
        FAIL();
    } catch (const TQXDOError& e) {
        // Resolvers differ in how they report a failed lookup, hence a range and not one code.
        EXPECT_GE(e.errorCode(), 11001);
        EXPECT_LE(e.errorCode(), 11004);
        EXPECT_NE(std::string(e.text(0)).find(":: [Host] no-such-host.invalid "), std::string::npos);
    }
    EXPECT_THROW(stream.setHost("1.2.3.4.5"), TQXDOError);
}
