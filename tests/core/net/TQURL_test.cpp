/*
 * Checks how an address is split into parts, and how its content is checked for, read into memory
 * or written to a file, over http from a loopback server and from local files. The tests register
 * replies on the server, build a TQURL from the server's address, and examine the content or the
 * exception, and in some cases the requests that arrived. Replies that are not a success or have a
 * malformed header give error 370, while connection failures carry Winsock codes and names. Tests
 * that write files run in a directory of their own.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <string>

#include "LoopbackHttpServer.h"
#include "TQException.h"
#include "TQURL.h"
#include "TempConfigTree.h"
#include "pHTTPStream.h"

using vlotest::HttpReply;
using vlotest::LoopbackHttpServer;

namespace {

// Runs each test inside a fresh temporary directory, so that files the
// reader writes into the current directory stay there.
class TQURLFiles : public ::testing::Test {
protected:
    // The old directory is kept so that TearDown can return to it. _dir is destroyed only after
    // TearDown, when the process is no longer inside it.
    void SetUp() override {
        ASSERT_NE(getcwd(_previous, sizeof(_previous)), nullptr);
        ASSERT_EQ(chdir(_dir.path().c_str()), 0);
    }
    void TearDown() override { ASSERT_EQ(chdir(_previous), 0); }

    vlotest::TempDir _dir{"vlourl"};
    char _previous[PATH_MAX];
};

// Joins the remaining lines, each followed by a bar. getLine() keeps the line end and moves on to
// the next line, so a second call needs resetBuffer() first.
std::string readAllLines(TQURL& url) {
    std::string all;
    while (!url.isEOBuffer()) all += std::string(url.getLine()) + "|";
    return all;
}

// Only the start of the text; the tests compare it as a prefix because more may follow.
const char kBadResponse[] = "PAV0370A: The specified file does not exist:TQURL::initConnection():BadResponse";

}  // namespace

TEST(TQURL, ParsesAddressesIntoTheirParts) {
    struct Case {
        const char* address;
        const char* protocol;
        const char* host;
        int port;
        const char* ref;
        const char* file;
    };
    // The path is split after its last slash into ref and file. A missing port becomes 80 for http
    // and 21 for ftp. A file address has no host, port or ref: the whole path is the file, without
    // the two slashes after the colon and with backslashes turned into slashes.
    const Case cases[] = {
        {"http://cfgserver:8080/config/vlokytsrvs.ini", "http", "cfgserver", 8080, "/config/", "vlokytsrvs.ini"},
        {"http://cfgserver/vlods.ini", "http", "cfgserver", 80, "/", "vlods.ini"},
        {"ftp://host/x.ini", "ftp", "host", 21, "/", "x.ini"},
        {"file://C:/cfg/vlods.ini", "file", "", 0, "", "C:/cfg/vlods.ini"},
        {"file:C:\\cfg\\vlods.ini", "file", "", 0, "", "C:/cfg/vlods.ini"},
        {"file:///etc/vlo/vlods.ini", "file", "", 0, "", "/etc/vlo/vlods.ini"},
        // A ":" inside the path is no port.
        {"http://host/a:b/c.ini", "http", "host", 80, "/a:b/", "c.ini"},
        {"http://host:81", "http", "host", 81, "", ""},
        {"http://host", "http", "host", 80, "", ""},
    };
    for (const Case& c : cases) {
        TQURL url(c.address);
        EXPECT_STREQ(url.getProtocol(), c.protocol) << c.address;
        EXPECT_STREQ(url.getHost(), c.host) << c.address;
        EXPECT_EQ(url.getPort(), c.port) << c.address;
        EXPECT_STREQ(url.getRef(), c.ref) << c.address;
        EXPECT_STREQ(url.getFile(), c.file) << c.address;
    }
    EXPECT_STREQ(TQURL("http://cfgserver:8080/config/vlokytsrvs.ini").toExternalForm(),
                 "http://cfgserver:8080/config/vlokytsrvs.ini");
    EXPECT_STREQ(TQURL("file", "h", 7, "f.ini").toString(), "file://h:7f.ini");
}

// The scheme is compared with case, so "HTTP" is refused, and a drive letter such as "C" counts as
// an unknown scheme.
TEST(TQURL, TheSchemeIsTheTextBeforeTheFirstColon) {
    // "http" elsewhere in the text does not make an http address.
    for (const char* address : {"", "HTTP://host/x.ini", "gopher://http/x.ini", "C:/cfg/http.ini", "nocolon/http"}) {
        try {
            TQURL url(address);
            ADD_FAILURE() << address;
        } catch (const TQUsageError& e) {
            EXPECT_EQ(e.errorId(), 303u);
            EXPECT_STREQ(e.text(0), "PAV0303A: Invalid parameterTQURL::parseURL() ") << address;
            EXPECT_STREQ(e.locationAtIndex(0)->functionName(), "TQURL::parseURL");
        }
    }
}

TEST(TQURL, EqualsAndSameFile) {
    // a and b are equal in all parts, and other differs from them only in the ref.
    TQURL a("http://h:1/d/f.ini"), b("http://h:1/d/f.ini"), other("http://h:1/e/f.ini");
    EXPECT_EQ(a.equals(&b), 1);
    EXPECT_EQ(a.equals(&other), 0);
    EXPECT_EQ(a.sameFile(&other), 1);  // ref is not compared
    EXPECT_EQ(a.equals(nullptr), 0);
    EXPECT_EQ(a.sameFile(nullptr), 0);
    TQURL c("http://h:2/d/f.ini");
    // Unlike the ref, the port is compared.
    EXPECT_EQ(a.sameFile(&c), 0);
}

TEST(TQURL, ReadsAConfigurationFileLineByLine) {
    LoopbackHttpServer server;
    // The request puts a slash between ref and file although the ref already ends in one:
    // "/config/" and "vlokytsrvs.ini" give "/config//vlokytsrvs.ini". The other paths registered
    // in these tests have the doubled slash for the same reason.
    server.on("", "/config//vlokytsrvs.ini", HttpReply::ok("SERVER=a;PORT=1\r\nSERVER=b\nlast"));
    TQURL url(server.url("/config/vlokytsrvs.ini").c_str());
    ASSERT_EQ(url.isFileFound(), 1);
    ASSERT_NE(url.getContentToBuffer(), nullptr);
    // 17 bytes for the first line with its CR and LF, 9 for the second and 4 for the last, which
    // has no line end.
    EXPECT_EQ(url.getContentLength(), 30u);
    EXPECT_EQ(readAllLines(url), "SERVER=a;PORT=1\r\n|SERVER=b\n|last|");
    EXPECT_EQ(url.isEOBuffer(), 1);
    url.resetBuffer();
    EXPECT_STREQ(url.getLine(), "SERVER=a;PORT=1\r\n");
    // The hash is the first character of the content; the failure tests below rely on its being 0
    // when no content is held.
    EXPECT_EQ(url.hashCode(), 'S');

    auto requests = server.requests();
    // isFileFound() sends a HEAD request of its own, and getContentToBuffer() then sends a GET.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].method, "HEAD");
    // The request asks for no content coding and announces no body.
    const std::string host = "127.0.0.1:" + std::to_string(server.port());
    EXPECT_EQ(requests[1].raw, "GET /config//vlokytsrvs.ini HTTP/1.1\r\n"
                               "Accept: */*\r\n"
                               "Host: " + host + "\r\n"
                               "Accept-language: en-us\r\n"
                               "Connection: close\r\n"
                               "Accept-charset: utf-8\r\n"
                               "\r\n");
}

TEST(TQURL, ANonSuccessReplyGivesMessage370) {
    LoopbackHttpServer server;
    server.on("", "//missing.ini", HttpReply::status("HTTP/1.1 404 Not Found", "<html>gone</html>"));
    HttpReply moved = HttpReply::status("HTTP/1.1 302 Found");
    // The target is named so that a reader that followed redirections would show up in the request
    // list checked at the end.
    moved.headers.push_back({"Location", "/elsewhere.ini"});
    server.on("", "//moved.ini", moved);
    // "OK" in the text is no success; the code decides.
    server.on("", "//odd.ini", HttpReply::status("HTTP/1.1 404 NOT OK"));
    server.on("", "//silentclose.ini", HttpReply::closeWithoutReply());
    for (const char* path : {"/missing.ini", "/moved.ini", "/odd.ini", "/silentclose.ini"}) {
        TQURL url(server.url(path).c_str());
        // For these replies the existence check answers 0, while reading the content raises.
        EXPECT_EQ(url.isFileFound(), 0) << path;
        try {
            url.getContentToBuffer();
            ADD_FAILURE() << path;
        } catch (const TQException& e) {
            EXPECT_EQ(e.errorId(), 370u) << path;
            EXPECT_EQ(std::string(e.text(0)).rfind(kBadResponse, 0), 0u) << e.text(0);
            EXPECT_STREQ(e.locationAtIndex(0)->functionName(), "TQURL::initConnection");
            // Location 0 is where the error was raised; the last one was added by the outermost
            // method it passed through.
            EXPECT_STREQ(e.locationAtIndex(e.locationCount() - 1)->functionName(), "TQURL::getContentToBuffer");
        }
    }
    // No redirection is followed.
    for (const auto& request : server.requests()) EXPECT_NE(request.target, "/elsewhere.ini");
}

TEST(TQURL, AnySuccessCodeCountsAndHeaderNamesMatchInAnyCase) {
    LoopbackHttpServer server;
    HttpReply created = HttpReply::rawBytes("HTTP/1.1 203 Non-Authoritative Information\r\n"
                                            "content-LENGTH:   5\r\n\r\nA=1\nB=2 and more than announced");
    server.on("", "//x.ini", created);
    TQURL url(server.url("/x.ini").c_str());
    // The announced 5 bytes end after the B of the second line; what the server sends beyond them
    // is left out.
    EXPECT_STREQ(url.getContentToBuffer(), "A=1\nB");
    EXPECT_EQ(url.getContentLength(), 5u);
}

// A length the library will not hold in memory (or that no unsigned long
// holds) is refused before anything is allocated or received: a buffer
// sized from it plus one would wrap to nothing and the body would overrun it.
TEST(TQURL, AnAnnouncedLengthBeyondTheContentLimitIsRefused) {
    LoopbackHttpServer server;
    const std::string limit = std::to_string(pHTTPStream::kMaxBodyLength);
    // Taken from the constant, so the test follows the limit when it is changed.
    const std::string overLimit = std::to_string(pHTTPStream::kMaxBodyLength + 1);
    // The first value is the largest 64-bit number, the second is one more, the third is far
    // beyond both, and the last is just over the library's own limit.
    for (const std::string& length : {std::string("18446744073709551615"), std::string("18446744073709551616"),
                                      std::string("99999999999999999999999999"), overLimit}) {
        server.setDefault(HttpReply::rawBytes("HTTP/1.1 200 OK\r\nContent-Length: " + length +
                                              "\r\n\r\n" + std::string(64, 'z')));
        TQURL url(server.url("/huge.ini").c_str());
        try {
            url.getContentToBuffer();
            ADD_FAILURE() << length;
        } catch (const TQException& e) {
            EXPECT_EQ(e.errorId(), 370u) << length;
            EXPECT_EQ(std::string(e.text(0)).rfind("PAV0370A: The specified file does not exist:"
                                                   "TQURL::getContentToBuffer():BadResponse", 0),
                      0u) << e.text(0);
            EXPECT_STREQ(e.locationAtIndex(e.locationCount() - 1)->functionName(), "TQURL::getContentToBuffer");
        }
        // A refused reply leaves no content behind.
        EXPECT_EQ(url.hashCode(), 0) << length;
    }
    // The limit itself is still a length, not a refusal: the short body is
    // then reported as cut off.
    server.setDefault(HttpReply::rawBytes("HTTP/1.1 200 OK\r\nContent-Length: " + limit + "\r\n\r\nabc"));
    TQURL url(server.url("/limit.ini").c_str());
    try {
        url.getContentToBuffer();
        FAIL();
    } catch (const TQException& e) {
        // The length was accepted and the connection closed after 3 bytes, so this is the error
        // for a lost connection and not the bad response of the loop above.
        EXPECT_STREQ(e.errorState(), "WSAEDISCON") << e.text(0);
    }
}

// A status number that does not fit an int is no status at all, not
// whatever it wraps to.
TEST(TQURL, AStatusCodeThatOverflowsIsNoSuccess) {
    LoopbackHttpServer server;
    // 4294967496 is 2^32 + 200 and -4294967096 is -2^32 + 200, so both would become 200, a
    // success, if cut to 32 bits.
    for (const char* status : {"4294967496", "-4294967096"}) {
        server.setDefault(HttpReply::rawBytes(std::string("HTTP/1.1 ") + status + " OK\r\nContent-Length: 1\r\n\r\nx"));
        TQURL url(server.url("/s.ini").c_str());
        EXPECT_EQ(url.isFileFound(), 0) << status;
        EXPECT_THROW(url.getContentToBuffer(), TQException) << status;
    }
}

// A reply header has a size limit, and its length must be one plain count:
// a hostile peer can neither make the reader keep an endless header nor
// choose between two ends of the body. Each refusal is a bad response.
TEST(TQURL, HeadersPastTheLimitAndLengthsThatAreNoCountAreRefused) {
    LoopbackHttpServer server;
    const std::string status = "HTTP/1.1 200 OK\r\n";
    const std::string ok = "Content-Length: 3\r\n\r\nabc";
    // Header bytes: status line + filler line + "Content-Length: 3\r\n\r\n".
    auto filled = [&](size_t headerBytes) {
        // The parts other than the filler take 17 + 10 + 21 = 48 bytes, so a header of 100 bytes
        // gets 52 filler letters. The body does not count. headerBytes must be at least 48, or the
        // subtraction wraps.
        const size_t fixed = status.size() + strlen("X-Fill: \r\n") + strlen("Content-Length: 3\r\n\r\n");
        return status + "X-Fill: " + std::string(headerBytes - fixed, 'f') + "\r\n" + ok;
    };
    // Each line has 8 + 100 + 2 = 110 bytes, so 700 lines make 77000. If the header limit is ever
    // raised above that, the case needs more lines.
    auto manyLines = [&](size_t lines) {
        std::string reply = status;
        for (size_t i = 0; i < lines; ++i) reply += "X-Line: " + std::string(100, 'l') + "\r\n";
        return reply + ok;
    };
    struct Case {
        std::string reply;
        // Whether both the read and the existence check must raise error 370 for this reply.
        bool refused;
        const char* what;
    };
    const Case cases[] = {
        {filled(pHTTPStream::kMaxHeaderBytes), false, "a header of exactly the limit"},
        {filled(pHTTPStream::kMaxHeaderBytes + 1), true, "one header byte too many"},
        {status + "X-Long: " + std::string(4u << 20, 'L'), true, "one endless line"},
        {manyLines(700), true, "many lines adding up past the limit"},
        {status + "Content-Length: -5\r\n\r\nabcdefgh", true, "a negative length"},
        {status + "Content-Length: +3\r\n\r\nabc", true, "a signed length"},
        {status + "Content-Length: 3x\r\n\r\nabc", true, "a length with a letter"},
        {status + "Content-Length: 3 4\r\n\r\nabc", true, "two numbers in one length"},
        {status + "Content-Length: \r\n\r\nabc", true, "an empty length"},
        {status + "Content-Length: 3\r\nContent-Length: 8\r\n\r\nabcdefgh", true, "two different lengths"},
        {status + "Content-Length: 3\r\ncontent-length:\t3 \r\n\r\nabc", false, "the same length twice"},
    };
    for (const Case& c : cases) {
        server.setDefault(HttpReply::rawBytes(c.reply));
        TQURL url(server.url("/h.ini").c_str());
        try {
            const std::string content = url.getContentToBuffer();
            // Reached only when nothing was raised, so a reply that should have been refused fails
            // here; the handler below catches the opposite mistake.
            EXPECT_FALSE(c.refused) << c.what;
            EXPECT_EQ(content, "abc") << c.what;
        } catch (const TQException& e) {
            EXPECT_TRUE(c.refused) << c.what << ": " << e.text(0);
            EXPECT_EQ(e.errorId(), 370u) << c.what;
        }
        // The existence check reads the same header and refuses it the same way.
        TQURL head(server.url("/h.ini").c_str());
        // A malformed header raises here too, instead of giving the 0 of a 404: the reply does not
        // tell whether the file exists.
        try {
            EXPECT_EQ(head.isFileFound(), 1) << c.what;
            EXPECT_FALSE(c.refused) << c.what;
        } catch (const TQException& e) {
            EXPECT_TRUE(c.refused) << c.what;
            EXPECT_EQ(e.errorId(), 370u) << c.what;
        }
    }
}

TEST(TQURL, AReplyWithoutALengthIsReadToTheClose) {
    LoopbackHttpServer server;
    HttpReply reply = HttpReply::ok(std::string(5000, 'x') + "\nend");
    // Leaves out the length header, so only the closing of the connection marks the end of the
    // body.
    reply.contentLength = false;
    reply.bodyDelayMs = 50;
    server.on("", "//big.ini", reply);
    TQURL url(server.url("/big.ini").c_str());
    std::string content = url.getContentToBuffer();
    // 5000 letters, a line feed and "end".
    EXPECT_EQ(content.size(), 5004u);
    EXPECT_EQ(url.getContentLength(), 5004u);
    // A line longer than any fixed buffer comes back whole.
    EXPECT_EQ(std::string(url.getLine()).size(), 5001u);
    EXPECT_STREQ(url.getLine(), "end");

    TQURL variable(server.url("/big.ini").c_str());
    // Asking for variable length must not change what is read from the same reply.
    variable.setVariableLength(1);
    EXPECT_EQ(std::string(variable.getContentToBuffer()).size(), 5004u);
}

TEST(TQURL, ABodyCutShortRaisesInsteadOfPassingAsComplete) {
    LoopbackHttpServer server;
    HttpReply reply = HttpReply::ok(std::string(100, 'y'));
    // The header announces 100 bytes but only 40 are sent, which gives the 40 received and 60
    // remaining in the message.
    reply.bodyBytesToSend = 40;
    server.on("", "//short.ini", reply);
    TQURL url(server.url("/short.ini").c_str());
    try {
        url.getContentToBuffer();
        FAIL();
    } catch (const TQException& e) {
        EXPECT_EQ(e.errorCode(), 10101);
        EXPECT_STREQ(e.errorState(), "WSAEDISCON");
        EXPECT_NE(std::string(e.text(0)).find("[Bytes received] 40 [Bytes remaining for chunk] 60"), std::string::npos)
            << e.text(0);
    }
    EXPECT_EQ(url.hashCode(), 0);  // no content is held after a failure
}

TEST(TQURL, ARefusedPortGivesWSAECONNREFUSED) {
    // Supplies a port on which connections are refused.
    vlotest::RefusingPort refusing;
    const std::string address = "http://127.0.0.1:" + std::to_string(refusing.port()) + "/x.ini";
    TQURL url(address.c_str());
    try {
        url.getContentToBuffer();
        FAIL();
    } catch (const TQException& e) {
        // Reading operations hand failures on as plain TQException.
        EXPECT_STREQ(e.name(), "TQException");
        // The failure comes from the connection and not from the message catalogue, so it has an
        // error code and state but no catalogue number.
        EXPECT_EQ(e.errorId(), 0u);
        EXPECT_EQ(e.errorCode(), 10061);
        EXPECT_STREQ(e.errorState(), "WSAECONNREFUSED");
        const std::string want = "Remote address forcefully rejected connection request. :: [Remote host name] "
                                 "127.0.0.1 [Port] " + std::to_string(refusing.port()) + " [Socket] ";
        EXPECT_EQ(std::string(e.text(0)).rfind(want, 0), 0u) << e.text(0);
        EXPECT_NE(std::string(e.text(0)).find("[Addr] 0x"), std::string::npos);
        EXPECT_STREQ(e.locationAtIndex(0)->functionName(), "pError::pError");
    }
    // Without a connection the existence check raises as well, rather than reporting the file as
    // missing.
    EXPECT_THROW(url.isFileFound(), TQException);
}

TEST(TQURL, ASilentServerTimesOut) {
    LoopbackHttpServer server;
    server.setDefault(HttpReply::silent());
    TQURL url(server.url("/quiet.ini").c_str());
    int seconds = -1, microseconds = -1;
    url.getTimeOut(&seconds, &microseconds);
    // Ten seconds is the default time limit.
    EXPECT_EQ(seconds, 10);
    EXPECT_EQ(microseconds, 0);
    // 0.2 seconds keeps the test short, and the message must show both parts as "0 // 200000".
    url.setTimeOut(0, 200000);
    try {
        url.getContentToBuffer();
        FAIL();
    } catch (const TQException& e) {
        EXPECT_EQ(e.errorCode(), 10060);
        EXPECT_STREQ(e.errorState(), "WSAETIMEDOUT");
        const std::string text = e.text(0);
        EXPECT_EQ(text.rfind("Connection timed out or session dropped because of remote failure. :: "
                             "[Remote host name] 127.0.0.1 [Port] " + std::to_string(server.port()) + " [Socket] ", 0),
                  0u) << text;
        EXPECT_NE(text.find(" [Time out] 0 // 200000 "), std::string::npos) << text;
    }
}

TEST(TQURL, LineBreaksInTheAddressCannotSplitTheRequest) {
    LoopbackHttpServer server;
    // The address holds a CR and LF followed by what would be a header line of its own if it were
    // copied into the request.
    const std::string address = server.url("/a.ini\r\nX-Injected: 1");
    TQURL url(address.c_str());
    try {
        url.getContentToBuffer();
        FAIL();
    } catch (const TQException& e) {
        EXPECT_EQ(e.errorCode(), -1);
        EXPECT_STREQ(e.errorState(), "unrecoverable");
    }
    // The refusal comes before anything is sent.
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(TQURLFiles, GetContentWritesAPlainFileAndNeverThroughALink) {
    LoopbackHttpServer server;
    // The length is passed because the data contains a zero, at which a plain literal would end.
    server.on("", "/d//data.bin", HttpReply::ok(std::string("bin\0ary", 7)));
    HttpReply unsized = HttpReply::ok("no length");
    unsized.contentLength = false;
    server.on("", "/d//unsized.txt", unsized);
    server.on("", "/d//empty.txt", HttpReply::ok(""));

    TQURL url(server.url("/d/data.bin").c_str());
    EXPECT_STREQ(url.getContent(), "data.bin");
    EXPECT_EQ(vlotest::readFile("data.bin"), std::string("bin\0ary", 7));
    EXPECT_STREQ(TQURL(server.url("/d/unsized.txt").c_str()).getContent(), "unsized.txt");
    EXPECT_EQ(vlotest::readFile("unsized.txt"), "no length");
    EXPECT_STREQ(TQURL(server.url("/d/empty.txt").c_str()).getContent(), "empty.txt");
    // An empty body still creates the file, so an empty result can be told from a failed one.
    EXPECT_TRUE(vlotest::fileExists("empty.txt"));
    EXPECT_EQ(vlotest::readFile("empty.txt"), "");

    // A planted link is not followed: the file it points to stays as it was.
    vlotest::writeFile(_dir.file("target"), "keep");
    // The link has the name under which the content would be stored in the current directory.
    ASSERT_EQ(symlink(_dir.file("target").c_str(), "data.bin.lnk"), 0);
    server.on("", "/d//data.bin.lnk", HttpReply::ok("overwrite"));
    EXPECT_THROW(TQURL(server.url("/d/data.bin.lnk").c_str()).getContent(), TQException);
    EXPECT_EQ(vlotest::readFile(_dir.file("target")), "keep");

    // Names that are not plain file names are refused before any request.
    const size_t before = server.requestCount();
    for (const char* file : {"..", ".", ""}) {
        TQURL named("http", "127.0.0.1", server.port(), file);
        EXPECT_THROW(named.getContent(), TQException) << file;
    }
    // The file part holds a slash and so would lead out of the current directory into another one.
    TQURL nested("http", "127.0.0.1", server.port(), "sub/x.txt");
    EXPECT_THROW(nested.saveContentToFile(const_cast<char*>("x")), TQUsageError);
    EXPECT_EQ(server.requestCount(), before);
}

TEST_F(TQURLFiles, FileAddressesReadAndCopyLocalFiles) {
    vlotest::writeFile(_dir.file("src/servers.ini"), "A=1\nB=2\n");
    vlotest::writeFile(_dir.file("src/empty.ini"), "");
    const std::string address = "file:" + _dir.file("src/servers.ini");
    TQURL url(address.c_str());
    EXPECT_EQ(url.isFileFound(), 1);
    EXPECT_STREQ(url.getContentToBuffer(), "A=1\nB=2\n");
    EXPECT_EQ(readAllLines(url), "A=1\n|B=2\n|");

    TQURL missing(("file:" + _dir.file("src/none.ini")).c_str());
    EXPECT_EQ(missing.isFileFound(), 0);
    try {
        missing.getContentToBuffer();
        FAIL();
    } catch (const TQException& e) {
        // A missing local file raises with the Windows code 2 and its name, not with error 370 as
        // over http.
        EXPECT_EQ(e.errorCode(), 2);
        EXPECT_STREQ(e.errorState(), "ERROR_FILE_NOT_FOUND");
    }

    TQURL empty(("file:" + _dir.file("src/empty.ini")).c_str());
    // An empty file gives an empty string and not null, and the end of the buffer is reached at
    // once.
    EXPECT_STREQ(empty.getContentToBuffer(), "");
    EXPECT_EQ(empty.isEOBuffer(), 1);

    // getContent copies into the current directory under the last component.
    EXPECT_STREQ(url.getContent(), _dir.file("src/servers.ini").c_str());
    EXPECT_EQ(vlotest::readFile("servers.ini"), "A=1\nB=2\n");
    vlotest::writeFile("report.txt", "own");
    // The text stays "own" and is not replaced by the content of the file in the address.
    EXPECT_STREQ(url.getToFile("report.txt"), "report.txt");  // onto itself: kept
    EXPECT_EQ(vlotest::readFile("report.txt"), "own");

    TQURL saver("http", "h", "saved.txt");
    EXPECT_THROW(saver.saveContentToFile(nullptr), TQUsageError);
    // The content length set here decides how much is written: 3 of the 6 characters. No server is
    // needed, since the content is handed in.
    saver.setContentLength(3);
    EXPECT_STREQ(saver.saveContentToFile(const_cast<char*>("abcdef")), "saved.txt");
    EXPECT_EQ(vlotest::readFile("saved.txt"), "abc");
}
