// Resource-manager exchanges against the loopback resource manager: content
// in every form, the request format as the manager reads it, reply edge
// cases, socket failures and the requests that are refused before sending.
#include <gtest/gtest.h>

#include <functional>
#include <dirent.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ExchangeFixture.h"
#include "PClsEnvKYT.h"
#include "PLanguageKYT.h"
#include "TQException.h"
#include "TQString.h"
#include "pSocketKYT.h"

namespace {

using namespace rmtest;
using vlotest::RMScript;

// The message text, without the state that the exception appends.
std::string textOf(const TQException& e) {
    const std::string text = e.text(0);
    return text.substr(0, text.find("  (STATE) : "));
}

// Connects `s`, set for a delete, to a port that refuses, and hands the
// error the connect raises to `check`; a connect that succeeds fails the test.
template <class Check>
void connectRefused(pHTTPStreamKYT& s, Check check) {
    vlotest::RefusingPort refusing;
    s.setPort(refusing.port());
    s.BuildDelete();
    try {
        s.Connect();
        ADD_FAILURE() << "the connect to a refusing port succeeded";
    } catch (const TQXDOError& e) {
        check(e, refusing.port());
    }
}

TEST_F(ExchangeTest, StoreAndRetrieveEveryFormGiveTheSameBytes) {
    const Form forms[] = {Form::Memory, Form::Stream, Form::MappedFile};
    for (size_t length : {size_t(1) << 20, (size_t(1) << 20) + 12345}) {
        const std::string bytes = pattern(length);
        for (Form from : forms) {
            auto s = exchange();
            store(*s, bytes, from);
            ASSERT_TRUE(s->isStatusOK()) << s->getRMMessage();
            EXPECT_EQ(rm.object("coll.one", "obj-1"), bytes);
            for (Form into : forms) {
                auto r = exchange();
                EXPECT_EQ(retrieve(*r, into), bytes) << int(from) << "->" << int(into) << " " << length;
            }
        }
    }
    for (const vlotest::RMRequest& request : rm.requests()) {
        const auto problems = request.checkProtocol();
        EXPECT_TRUE(problems.empty()) << request.raw << "\n" << (problems.empty() ? "" : problems[0]);
    }
    const vlotest::RMRequest first = rm.requests()[0];
    EXPECT_EQ(first.lines[0], std::string("POST ") + RM::servlet() + " HTTP/1.1");
    EXPECT_EQ(first.bodyLength, size_t(1) << 20);
    EXPECT_EQ(first.bodyChecksum, RM::checksum(pattern(size_t(1) << 20).data(), size_t(1) << 20));
    EXPECT_EQ(first.field("txid"), "0000-00-00-00.00.00.000000");
    EXPECT_EQ(first.field("log-id"), "?");
}

TEST_F(ExchangeTest, EveryOrderWritesTheRequestFormat) {
    auto s = exchange();
    s->setRCList("rm2.coll.two");
    s->setFileList("a.txt");
    s->setHostName("far.example");
    s->setPassword("outside-pw");
    s->setProtocol("FTP");
    s->setTargetCollection("coll.two");
    s->setRMName("rm2");
    s->setContentRange("bytes 0-9/10");
    using Build = void (pHTTPStreamKYT::*)();
    const Build builds[] = {
        &pHTTPStreamKYT::BuildStoreFrom,     &pHTTPStreamKYT::BuildStoreFromAsync, &pHTTPStreamKYT::BuildReplaceFrom,
        &pHTTPStreamKYT::BuildReplaceFromAsync, &pHTTPStreamKYT::BuildRetrieveTo, &pHTTPStreamKYT::BuildRetrieveToAsync,
        &pHTTPStreamKYT::BuildCacheRetrieve, &pHTTPStreamKYT::BuildCatalog,        &pHTTPStreamKYT::BuildChangeSMS,
        &pHTTPStreamKYT::BuildPlay,          &pHTTPStreamKYT::BuildDelete,
    };
    for (Build build : builds) {
        (s.get()->*build)();
        s->Connect();
        s->SendHeader();
        s->GetObjectInfo(false);
        s->disconnect();
    }
    s->setTxToken("tx-token-9");
    s->setTxId("2024-01-02-03.04.05.000006");
    s->BuildEndTrans(1);
    s->Connect();
    s->SendHeader();
    s->GetObjectInfo(false);
    const auto requests = rm.requests();
    ASSERT_EQ(requests.size(), 12u);
    for (const vlotest::RMRequest& request : requests) {
        const auto problems = request.checkProtocol();
        EXPECT_TRUE(problems.empty()) << request.raw << "\n" << (problems.empty() ? "" : problems[0]);
    }
    EXPECT_EQ(requests[0].field("protocol"), "ftp");
    EXPECT_EQ(requests[11].field("function"), "rollback");
    EXPECT_EQ(requests[11].field("token"), "tx-token-9");
}

TEST_F(ExchangeTest, EmptyStoreSendsLengthZeroAndNoBody) {
    auto s = exchange();
    store(*s, "", Form::Memory);
    EXPECT_TRUE(s->isStatusOK());
    const vlotest::RMRequest request = rm.requests()[0];
    EXPECT_EQ(request.field("content-length"), "0");
    EXPECT_EQ(request.bodyLength, 0u);
    // An empty file needs no mapping either way.
    auto m = exchange("empty");
    store(*m, "", Form::MappedFile);
    EXPECT_TRUE(m->isStatusOK());
    auto r = exchange("empty");
    EXPECT_EQ(retrieve(*r, Form::MappedFile), "");
    struct stat status;
    ASSERT_EQ(stat(file("in.bin").c_str(), &status), 0);
    EXPECT_EQ(status.st_size, 0);
}

TEST_F(ExchangeTest, RangeLengthIsWrittenOnce) {
    auto s = exchange();
    s->setContentLength(100);
    s->setRangeLength(10);
    s->setUseRangeLength(true);
    s->BuildRetrieve();
    EXPECT_EQ(s->getHeader().find("?content-length=10 HTTP/1.1"), 4 + strlen(RM::servlet()));
    EXPECT_FALSE(s->getUseRangeLength());
    s->BuildRetrieve();
    EXPECT_NE(s->getHeader().find("?content-length=100 HTTP/1.1"), std::string::npos);
}

TEST_F(ExchangeTest, ReplyEdgeCases) {
    rm.putObject("coll.one", "obj-1", "0123456789");
    {
        rm.script(RMScript::Continue100);
        auto s = exchange();
        EXPECT_EQ(retrieve(*s, Form::Memory), "0123456789");
        EXPECT_EQ(s->getContentLength(), 10);
        EXPECT_EQ(std::string(s->getRMReturnCode()), "HTTP/1.1 200 OK\r\n");
    }
    {
        rm.script(RMScript::ReturnCode5);
        auto s = exchange();
        store(*s, "abc", Form::Memory);
        EXPECT_FALSE(s->isStatusOK());
        EXPECT_EQ(s->getStatus(), 5);
    }
    {
        rm.script(RMScript::NotFound404);
        auto s = exchange();
        EXPECT_EQ(retrieve(*s, Form::Memory), "");
        EXPECT_EQ(s->getStatus(), 16);
        EXPECT_STREQ(s->getRMMessage(), "object not found");
    }
    {
        rm.script(RMScript::LowerCaseLength);
        auto s = exchange();
        store(*s, "abc", Form::Memory);
        EXPECT_EQ(s->reply().replyLength(), 0);  // ignored: no document read
        EXPECT_STREQ(s->getRMMessage(), "");
    }
    {
        rm.script(RMScript::LastLineNoLF);
        auto s = exchange();
        store(*s, "abc", Form::Memory);
        EXPECT_EQ(s->reply().text(pRMReplyKYT::RM_TIMESTAMP), "");  // the last variable is lost
        EXPECT_EQ(s->reply().text(pRMReplyKYT::UPDATED), "2024-05-06 07:08:09.1");
    }
    for (RMScript script : {RMScript::BadUTF8, RMScript::LongLine512, RMScript::GzipEncoded, RMScript::ManyContinues,
                            RMScript::HeaderFlood, RMScript::TwoLengths}) {
        rm.script(script);
        auto s = exchange();
        try {
            store(*s, "abc", Form::Memory);
            ADD_FAILURE() << int(script);
        } catch (const TQException& e) {
            EXPECT_EQ(e.errorId(), 3854u) << int(script);
        }
    }
}

TEST_F(ExchangeTest, ReplyFieldsDoNotOutliveTheirExchange) {
    auto s = exchange();
    store(*s, "abc", Form::Memory);
    EXPECT_EQ(s->reply().text(pRMReplyKYT::RESOURCE_NAME), "obj-1");
    s->BuildDelete();
    s->setObjName("missing");
    rm.script(RMScript::NotFound404);
    s->Connect();
    s->SendHeader();
    s->GetObjectInfo(false);
    EXPECT_EQ(s->reply().text(pRMReplyKYT::RESOURCE_NAME), "");
    EXPECT_EQ(s->reply().text(pRMReplyKYT::CREATED), "");
}

// Streams made after others were freed on the thread start as empty as the
// first, whatever their request and reply texts held.
TEST_F(ExchangeTest, AStreamStartsEmptyAfterOthersWereFreed) {
    const std::string name(40, 'n'), tuple(300, 't'), token(90, 'k'), list(50, 'r');
    for (int round = 0; round < 2; ++round) {
        std::vector<std::unique_ptr<pHTTPStreamKYT>> made;
        for (int i = 0; i < 6; ++i) {
            auto s = exchange(name.c_str());
            s->setLibName(tuple.c_str());
            s->setToken(token.c_str());
            s->setTxId("2027-01-03-00.00.00.123456");
            s->setRCList(list.c_str());
            s->setRMName(list.c_str());
            s->setOrgFileName(name.c_str());
            store(*s, "abc", Form::Memory);
            ASSERT_TRUE(s->isStatusOK()) << s->getRMMessage();
            ASSERT_EQ(s->reply().text(pRMReplyKYT::RESOURCE_NAME), name);
            made.push_back(std::move(s));
        }
    }
    std::vector<std::unique_ptr<pHTTPStreamKYT>> fresh;
    fresh.push_back(std::make_unique<pHTTPStreamKYT>());
    fresh.push_back(std::make_unique<pHTTPStreamKYT>(*exchange()));
    for (auto& made : fresh) {
        pHTTPStreamKYT* const s = made.get();
        for (int sum : {pRMReplyKYT::RESOURCE_NAME, pRMReplyKYT::CREATED, pRMReplyKYT::RM_TIMESTAMP,
                        pRMReplyKYT::ORG_FILE_NAME, pRMReplyKYT::RM_MESSAGE})
            EXPECT_EQ(s->reply().text(sum), "") << sum;
        EXPECT_EQ(s->reply().statusLine(), "");
        EXPECT_EQ(s->getRCList(), "");
        EXPECT_EQ(s->getRMName(), "");
        s->BuildStore();
        const std::string& header = s->getHeader();
        for (const std::string& old : {tuple, token, list, std::string("2027-01-03")})
            EXPECT_EQ(header.find(old), std::string::npos) << header;
        EXPECT_NE(header.find("\r\ntxid: 0000-00-00-00.00.00.000000\r\n"), std::string::npos) << header;
    }
}

// Whether the process holds `path` open.
bool isOpen(const std::string& path) {
    bool found = false;
    if (DIR* dir = opendir("/proc/self/fd")) {
        while (dirent* entry = readdir(dir)) {
            char target[4096];
            const std::string link = std::string("/proc/self/fd/") + entry->d_name;
            const ssize_t n = readlink(link.c_str(), target, sizeof target - 1);
            if (n > 0 && std::string(target, static_cast<size_t>(n)) == path) found = true;
        }
        closedir(dir);
    }
    return found;
}

// A stream a content object gave back comes to the thread's next one as a
// new stream would: texts, reply, options, time-outs, buffer size and file
// as made, and its exchanges as any other's.
TEST_F(ExchangeTest, AKeptStreamComesBackAsANewOne) {
    const std::string name(40, 'n'), tuple(3000, 't'), list(50, 'r');
    [[maybe_unused]] pHTTPStreamKYT* given = nullptr;  // compared where streams are kept
    {
        std::unique_ptr<pHTTPStreamKYT> s = PKeptStreamsKYT::make(nullptr);
        s->setHost("127.0.0.1");
        s->setPort(rm.port());
        s->setServlet(RM::servlet());
        s->setCollection("coll.one");
        s->setObjName(name.c_str());
        s->setLibName(tuple.c_str());
        s->setAuthorization("cm11c2VyOnJtcGFzcw==");
        s->setTimeOut(10, 0);
        s->setConnectTimeOut(5);
        s->setBufferSize(262144);
        s->setTxId("2027-01-03-00.00.00.123456");
        s->setOrgFileName(name.c_str());
        store(*s, "abc", Form::Memory);
        ASSERT_TRUE(s->isStatusOK()) << s->getRMMessage();
        ASSERT_EQ(s->reply().text(pRMReplyKYT::RESOURCE_NAME), name);
        s->setRCList(list.c_str());
        s->setRMName(list.c_str());
        s->setRangeLength(7);
        s->setUseRangeLength(true);
        s->OpenFile(file("kept.bin").c_str(), pHTTPStreamKYT::GENERIC_WRITE_ACCESS,
                    pHTTPStreamKYT::CREATE_ALWAYS_DISPOSITION, true);
        ASSERT_TRUE(isOpen(file("kept.bin")));
        given = s.get();
        PKeptStreamsKYT::keep(std::move(s));
    }
    EXPECT_FALSE(isOpen(file("kept.bin")));
    std::unique_ptr<pHTTPStreamKYT> again = PKeptStreamsKYT::make(nullptr);
#if !defined(__SANITIZE_ADDRESS__)
    EXPECT_EQ(again.get(), given);
#endif
    pHTTPStreamKYT fresh;
    for (pHTTPStreamKYT* s : {again.get(), &fresh}) {
        for (int sum : {pRMReplyKYT::RESOURCE_NAME, pRMReplyKYT::CREATED, pRMReplyKYT::ORG_FILE_NAME})
            EXPECT_EQ(s->reply().text(sum), "") << sum;
        EXPECT_EQ(s->reply().statusCode(), 0);
        EXPECT_EQ(s->getRCList(), "");
        EXPECT_EQ(s->getRMName(), "");
        EXPECT_FALSE(s->getUseRangeLength());
        EXPECT_EQ(s->getRangeLength(), 0.0);
        EXPECT_EQ(s->getBufferSize(), fresh.getBufferSize());
        long seconds = 0, microseconds = 0;
        s->getTimeOut(seconds, microseconds);
        EXPECT_EQ(seconds, -1);
        EXPECT_EQ(microseconds, -1);
        s->BuildRetrieve();
    }
    EXPECT_EQ(again->getHeader(), fresh.getHeader());
    for (const std::string& old : {tuple, list, name, std::string("2027-01-03")})
        EXPECT_EQ(again->getHeader().find(old), std::string::npos) << again->getHeader();
    // And it exchanges as a stream made new does.
    again->setHost("127.0.0.1");
    again->setPort(rm.port());
    again->setServlet(RM::servlet());
    again->setCollection("coll.one");
    again->setObjName("obj-2");
    again->setTimeOut(10, 0);
    store(*again, "defg", Form::Memory);
    ASSERT_TRUE(again->isStatusOK()) << again->getRMMessage();
    EXPECT_EQ(rm.object("coll.one", "obj-2"), "defg");
    PKeptStreamsKYT::keep(std::move(again));
}

// The lines of a store and of an end-trans go out in their order, the
// fixed ones whole, and the header ends with one blank line.
TEST_F(ExchangeTest, StoreAndEndTransHeadersKeepTheirLinesInOrder) {
    auto s = exchange();
    s->BuildStore();
    EXPECT_EQ(headerShape(s->getHeader()), storeShape()) << s->getHeader();
    s->BuildEndTrans(0);
    const std::string& header = s->getHeader();
    EXPECT_EQ(headerShape(header), endTransShape()) << header;
    ASSERT_GE(header.size(), 4u);
    EXPECT_EQ(header.substr(header.size() - 4), "\r\n\r\n");
    EXPECT_EQ(header.find("\r\n\r\n"), header.size() - 4);
}

// A stream that builds one request after another writes each as a new
// stream given the same values would, whichever value changed between
// them (the first lines of the last one are reused only when they hold
// the same), across store, end-trans commit and rollback and replace.
TEST_F(ExchangeTest, EachRequestIsWrittenAsANewStreamWouldWriteIt) {
    struct Values { const char *servlet, *endTransPath, *authorization, *host; int port; };
    const Values values[] = {
        {"/vlorm/store", "", "dXNlcjpwdw==", "127.0.0.1", 8080}, {"/vlorm/store", "", "dXNlcjpwdw==", "127.0.0.1", 8080},
        {"/vlorm/other", "", "dXNlcjpwdw==", "127.0.0.1", 8080}, {"/vlorm/other", "/end", "dXNlcjpwdw==", "127.0.0.1", 8080},
        {"/vlorm/other", "/end", "b3RoZXI6cHc=", "127.0.0.1", 8080}, {"/vlorm/other", "/end", "b3RoZXI6cHc=", "127.0.0.2", 8080},
        {"/vlorm/other", "/end", "b3RoZXI6cHc=", "127.0.0.2", 8081}, {"/vlorm/othe", "r/end", "b3RoZXI6cHc=", "127.0.0.2", 8081},
    };
    const std::function<void(pHTTPStreamKYT&)> builds[] = {
        [](pHTTPStreamKYT& s) { s.BuildStore(); },       [](pHTTPStreamKYT& s) { s.BuildEndTrans(0); },
        [](pHTTPStreamKYT& s) { s.BuildEndTrans(1); },   [](pHTTPStreamKYT& s) { s.BuildReplace(); },
    };
    pHTTPStreamKYT kept;
    const auto set = [](pHTTPStreamKYT& s, const Values& v) {
        s.setServlet(v.servlet);
        s.setEndTransPath(v.endTransPath);
        s.setAuthorization(v.authorization);
        s.setHost(v.host);
        s.setPort(v.port);
    };
    // Each kind of request again and again as one value after another
    // changes, then each kind after each other one.
    for (const auto& build : builds) {
        for (const Values& v : values) {
            pHTTPStreamKYT fresh;
            set(kept, v);
            set(fresh, v);
            build(kept);
            build(fresh);
            ASSERT_EQ(kept.getHeader(), fresh.getHeader()) << v.servlet << v.endTransPath << " " << v.host << ":" << v.port;
        }
    }
    for (const auto& before : builds) {
        for (const auto& build : builds) {
            pHTTPStreamKYT fresh;
            set(fresh, values[0]);
            set(kept, values[0]);
            before(kept);
            build(kept);
            build(fresh);
            ASSERT_EQ(kept.getHeader(), fresh.getHeader());
        }
    }
}

TEST_F(ExchangeTest, LongFieldsGoOutWhole) {
    const std::string name(300, 'n');
    const std::string tuple(2000, 't');
    auto s = exchange(name.c_str());
    s->setLibName(tuple.c_str());
    s->setRCList(std::string(5000, 'r').c_str());
    store(*s, "abc", Form::Memory);
    EXPECT_TRUE(s->isStatusOK());
    const vlotest::RMRequest request = rm.requests()[0];
    EXPECT_EQ(request.field("objname"), name);
    EXPECT_EQ(request.field("libname"), tuple);
    EXPECT_EQ(s->reply().text(pRMReplyKYT::RESOURCE_NAME), name);
}

// A value holding a control byte, given through one of the exchange's
// setters.
struct ControlCase {
    const char* what;
    void (pHTTPStreamKYT::*set)(const char*);
    const char* value;
};

// Gives the case's value to the exchange and expects `build` to refuse the
// order with error code -1.
template <class Build>
void expectRefused(pHTTPStreamKYT& s, const ControlCase& c, Build build) {
    (s.*c.set)(c.value);
    try {
        build(s);
        ADD_FAILURE() << c.what;
    } catch (const TQXDOError& e) {
        EXPECT_EQ(e.errorCode(), -1) << c.what;
    }
    // The header holds the whole lines in front of the refused one, and
    // nothing of it.
    const std::string& header = s.getHeader();
    EXPECT_EQ(header.find('\0'), std::string::npos) << c.what;
    EXPECT_EQ(header.find(c.value), std::string::npos) << c.what;
    EXPECT_TRUE(header.empty() || header.substr(header.size() - 2) == "\r\n") << c.what;
}

TEST_F(ExchangeTest, ControlBytesAreRefusedBeforeSending) {
    const ControlCase cases[] = {
        {"objname", &pHTTPStreamKYT::setObjName, "a\r\nx-injected: 1"},
        {"collection", &pHTTPStreamKYT::setCollection, "c\n"},
        {"servlet", &pHTTPStreamKYT::setServlet, "/p HTTP/1.1\r\nx: y\r\n\r\nGET /"},
        {"token", &pHTTPStreamKYT::setToken, "t\x01"},
        {"user", &pHTTPStreamKYT::setUser, "u\x7f"},
        {"content type", &pHTTPStreamKYT::setContentType, "text/plain\tx"},
    };
    for (const ControlCase& c : cases) {
        auto s = exchange();
        expectRefused(*s, c, [](pHTTPStreamKYT& order) { order.BuildStore(); });
    }
    EXPECT_EQ(rm.requests().size(), 0u);
}

// A value is looked at eight or sixteen bytes at once: a control byte is
// found at every place of a value of one word and a tail, or of sixteen
// bytes and more with a tail, word edges and the tail alike, and the bytes
// just beside the control ones (a blank, "~", 0x80, 0xff) pass wherever
// they stand.
TEST_F(ExchangeTest, AControlByteIsFoundAtEveryPlaceOfALongValue) {
    for (const size_t length : {size_t{11}, size_t{19}, size_t{37}}) {
        for (const char bad : {'\x01', '\t', '\n', '\r', '\x1f', '\x7f'}) {
            for (size_t at = 0; at < length; ++at) {
                std::string value(length, 'v');
                value[at] = bad;
                const std::string what = "byte " + std::to_string(static_cast<int>(bad)) + " at " + std::to_string(at) +
                                         " of " + std::to_string(length);
                auto s = exchange();
                expectRefused(*s, {what.c_str(), &pHTTPStreamKYT::setObjName, value.c_str()},
                              [](pHTTPStreamKYT& order) { order.BuildStore(); });
            }
        }
        for (const char good : {' ', '~', '\x80', '\xff'}) {
            for (size_t at = 0; at < length; ++at) {
                std::string value(length, 'v');
                value[at] = good;
                auto s = exchange();
                s->setObjName(value.c_str());
                s->BuildStore();
                EXPECT_NE(s->getHeader().find("objname: " + value + "\r\n"), std::string::npos) << at << " of " << length;
            }
        }
    }
    EXPECT_EQ(rm.requests().size(), 0u);
}

// The end-trans builder writes a line of several values at once: a control
// byte anywhere in one of them refuses the order, and the header keeps none
// of that line.
TEST_F(ExchangeTest, EndTransRefusesControlBytesInAnyValue) {
    const ControlCase cases[] = {
        {"servlet", &pHTTPStreamKYT::setServlet, "/p\r\nx: y"},
        {"end-trans path", &pHTTPStreamKYT::setEndTransPath, "/e\x01"},
        {"user", &pHTTPStreamKYT::setUser, "\x7fu"},
        {"transaction token", &pHTTPStreamKYT::setTxToken, "tok\nx-injected: 1"},
        {"library", &pHTTPStreamKYT::setLibName, "lib\t"},
        {"transaction id", &pHTTPStreamKYT::setTxId, "\x1f"},
        {"authorization", &pHTTPStreamKYT::setAuthorization, "cred\r"},
    };
    for (const ControlCase& c : cases) {
        auto s = exchange();
        expectRefused(*s, c, [](pHTTPStreamKYT& order) { order.BuildEndTrans(0); });
        const std::string& header = s->getHeader();
        EXPECT_EQ(header.find(c.value), std::string::npos) << c.what;
        EXPECT_TRUE(header.empty() || header.compare(header.size() - 2, 2, "\r\n") == 0) << c.what;
    }
    auto clean = exchange();
    clean->setTxToken("tok~\x80\xff");
    clean->BuildEndTrans(0);
    EXPECT_NE(clean->getHeader().find("token: tok~\x80\xff\r\n"), std::string::npos);
    EXPECT_EQ(rm.requests().size(), 0u);
}

TEST(URLEncode, EncodesEveryByteButTheSafeOnes) {
    EXPECT_STREQ(pHTTPStreamKYT::URLEncode("a b&c=d#\xe9\n-_.*~Z9"), "a+b%26c%3dd%23%e9%0a-_.*%7eZ9");
}

TEST_F(ExchangeTest, ContentURLEncodesEveryValue) {
    auto s = exchange("obj 1&x");
    s->setLibName("lib&version=9");
    s->setOrgFileName("my file#1.txt");
    s->setRMName("rm two");
    s->setContentLength(10);
    const std::string url = s->buildURL("retrieve", 0);
    const std::string base = "http://127.0.0.1:" + std::to_string(rm.port()) + RM::servlet();
    EXPECT_EQ(url, base + "?order=retrieve&libname=lib%26version%3d9&token=tok-secret-77&objname=obj+1%26x"
                          "&item-id=A1001&version=0&collection=coll.one&content-length=10&content-range="
                          "&update-date=&org-filename=my+file%231.txt&log-id=%3f&rm-name=+rm+two");
    s->setOrgFileName("#");
    EXPECT_EQ(std::string(s->buildURL("retrieve", 0)).find("org-filename"), std::string::npos);
    EXPECT_STREQ(s->buildURL("store", 0), "");
    const std::string withAuthorization = s->buildURL("retrieve", 1);
    EXPECT_EQ(withAuthorization.substr(withAuthorization.find("\r\n")),
              "\r\nAuthorization: Basic cm11c2VyOnJtcGFzcw==\r\n\r\n");
}

// A host given by name: its address is remembered between exchanges, and a
// connect that fails (here a port that refuses) neither keeps a wrong address
// nor spoils the exchanges that follow.
TEST_F(ExchangeTest, AHostNameReachesTheManagerAcrossExchangesAndAfterAFailedConnect) {
    rm.putObject("coll.one", "obj-1", "0123456789");
    auto byName = [&] {
        auto s = exchange();
        s->setHost("localhost");
        s->setPort(rm.port());
        return s;
    };
    for (int round = 0; round < 2; ++round) {
        auto s = byName();
        EXPECT_EQ(retrieve(*s, Form::Memory), "0123456789") << round;
    }
    connectRefused(*byName(), [](const TQXDOError& e, int port) {
        EXPECT_EQ(e.errorCode(), 10061);
        EXPECT_NE(textOf(e).find("[Remote host name] localhost [Port] " + std::to_string(port)), std::string::npos)
            << textOf(e);
    });
    auto s = byName();
    EXPECT_EQ(retrieve(*s, Form::Memory), "0123456789");
}

// A stream named the same dotted address again reaches it again, and one
// named another reaches that one (the manager listens on 127.0.0.1 only).
TEST_F(ExchangeTest, ADottedHostNamedAgainOrAnewIsTheOneReached) {
    rm.putObject("coll.one", "obj-1", "0123456789");
    auto s = exchange();
    for (std::string host : {"127.0.0.1", "127.0.0.1", "127.0.0.2", "127.0.0.1"}) {
        s->setHost(host.c_str());
        if (host == "127.0.0.2") {
            s->BuildDelete();
            try {
                s->Connect();
                ADD_FAILURE() << "a connect to " << host << " succeeded";
            } catch (const TQXDOError& e) {
                EXPECT_EQ(e.errorCode(), 10061);
            }
        } else {
            EXPECT_EQ(retrieve(*s, Form::Memory), "0123456789") << host;
        }
    }
}

TEST_F(ExchangeTest, SocketFailuresCarryCodeStateAndText) {
    connectRefused(*exchange(), [](const TQXDOError& e, int) {
        EXPECT_EQ(e.errorCode(), 10061);
        EXPECT_EQ(e.errorId(), 5326u);   // the connector's message, never 0
        EXPECT_STREQ(e.errorState(), "WSAECONNREFUSED");
        EXPECT_EQ(textOf(e).find(std::string(PClsEnvKYT::gantryMsg(5326))), 0u);
    });
    {
        rm.script(RMScript::Silent);
        auto s = exchange();
        s->setTimeOut(1, 0);
        s->BuildDelete();
        s->Connect();
        s->SendHeader();
        const auto start = std::chrono::steady_clock::now();
        try {
            s->GetObjectInfo(false);
            ADD_FAILURE();
        } catch (const TQXDOError& e) {
            EXPECT_EQ(e.errorCode(), 10060);
            EXPECT_STREQ(e.errorState(), "WSAETIMEDOUT");
            const std::string text = textOf(e);
            EXPECT_EQ(text.find(std::string(PClsEnvKYT::gantryMsg(5332)) + " :: [Remote host name] 127.0.0.1 [Port] " +
                                std::to_string(rm.port()) + " [Socket] "),
                      0u)
                << text;
            EXPECT_NE(text.find("[Time out] 1 // 0 "), std::string::npos) << text;
        }
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    }
    {
        auto s = exchange();
        try {
            s->setHost("no-such-host.invalid");
            ADD_FAILURE();
        } catch (const TQXDOError& e) {
            EXPECT_EQ(e.errorCode(), 11001);
            EXPECT_STREQ(e.errorState(), "WSAHOST_NOT_FOUND");
            EXPECT_NE(textOf(e).find("[Host] no-such-host.invalid "), std::string::npos);
        }
    }
}

// One exchange object serves one exchange after another, each on a socket of
// its own, and a connection that fails names the socket it failed on.
TEST_F(ExchangeTest, ExchangesInTurnOnOneObject) {
    auto s = exchange();
    for (const char* bytes : {"first", "second"}) {
        store(*s, bytes, Form::Memory);
        EXPECT_TRUE(s->isStatusOK()) << bytes;
        EXPECT_EQ(retrieve(*s, Form::Memory), bytes);
    }
    rm.script(RMScript::CloseInHeader);
    s->BuildDelete();
    s->Connect();
    const int handle = s->socket()->getSocket();
    ASSERT_GE(handle, 0);
    s->SendHeader();
    try {
        s->GetObjectInfo(false);
        ADD_FAILURE();
    } catch (const TQXDOError& e) {
        EXPECT_EQ(e.errorCode(), 10101);
        EXPECT_NE(textOf(e).find("[Socket] " + std::to_string(handle) + " "), std::string::npos) << textOf(e);
    }
    EXPECT_EQ(retrieve(*s, Form::Memory), "second");  // and serves the next exchange
}

// The socket an exchange makes while it waits for its reply serves its
// thread's next exchange: it goes when the thread ends, and a child
// process, which shares the one its parent made, makes its own.
TEST_F(ExchangeTest, ASocketMadeAheadStaysWithItsThreadAndProcess) {
    auto sockets = [] {
        int count = 0;
        if (DIR* dir = opendir("/proc/self/fd")) {
            while (dirent* entry = readdir(dir)) {
                char target[256];
                const std::string link = std::string("/proc/self/fd/") + entry->d_name;
                const ssize_t n = readlink(link.c_str(), target, sizeof target - 1);
                if (n > 7 && std::string(target, 7) == "socket:") ++count;
            }
            closedir(dir);
        }
        return count;
    };
    // The manager closes its end in a thread of its own, soon after.
    auto settled = [&](int expected) {
        for (int i = 0; i < 500 && sockets() != expected; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return sockets();
    };
    auto storeOnce = [this](const char* name) {
        std::unique_ptr<pHTTPStreamKYT> s = exchange(name);
        store(*s, name, Form::Memory);
        return s->isStatusOK();
    };
    const int before = sockets();
    std::thread([&] {
        EXPECT_TRUE(storeOnce("obj-a"));
        EXPECT_TRUE(storeOnce("obj-b"));
    }).join();
    EXPECT_EQ(settled(before), before);
    ASSERT_TRUE(storeOnce("obj-c"));
    const pid_t child = fork();
    if (child == 0) {
        bool stored = false;
        try {
            stored = storeOnce("obj-d") && storeOnce("obj-e");
        } catch (...) {
        }
        _exit(stored ? 0 : 1);
    }
    ASSERT_GT(child, 0);
    EXPECT_TRUE(storeOnce("obj-f"));
    EXPECT_TRUE(storeOnce("obj-g"));
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// Content that comes in with the reply header, wholly or in part, is read
// before the rest from the socket, in every form; none of it is left to the
// next exchange of the same object, whatever ended the one before.
TEST_F(ExchangeTest, ContentBehindTheHeaderComesFirstAndStaysWithItsExchange) {
    const size_t lengths[] = {1, 10, 4000, 4096, 16000, 16384, 16500, 70000};
    const Form forms[] = {Form::Memory, Form::Stream, Form::MappedFile, Form::NewBuffer};
    auto s = exchange();
    for (size_t length : lengths) {
        std::string bytes = pattern(length);
        bytes[0] = static_cast<char>('a' + length % 26);  // no two objects alike
        rm.putObject("coll.one", "obj-1", bytes);
        for (Form form : forms) {
            EXPECT_EQ(retrieve(*s, form), bytes) << length << " " << int(form);
            rm.script(RMScript::NotFound404);
            EXPECT_EQ(retrieve(*s, form), "") << length << " " << int(form);
            // Header and content read, the content not taken.
            s->BuildRetrieve();
            s->Connect();
            s->SendHeader();
            s->GetObjectInfo(true);
            ASSERT_TRUE(s->isStatusOK());
            s->disconnect();
            EXPECT_EQ(retrieve(*s, form), bytes) << length << " " << int(form) << " after one not taken";
        }
    }
}

TEST_F(ExchangeTest, EarlyCloseRaisesAtOnce) {
    rm.putObject("coll.one", "obj-1", pattern(200000));
    for (RMScript script : {RMScript::CloseInHeader, RMScript::CloseInContent}) {
        for (Form form : {Form::Memory, Form::Stream, Form::MappedFile}) {
            if (script == RMScript::CloseInHeader && form != Form::Memory) continue;
            rm.script(script);
            auto s = exchange();
            s->setTimeOut(-1, -1);  // no limit: only the close can end the wait
            const auto start = std::chrono::steady_clock::now();
            try {
                retrieve(*s, form);
                ADD_FAILURE() << int(script) << " " << int(form);
            } catch (const TQXDOError& e) {
                EXPECT_EQ(e.errorCode(), 10101) << int(script);
                EXPECT_EQ(e.errorId(), 5337u) << int(script);
                // Host, port, socket and counts; no address of a buffer.
                const std::string text = textOf(e);
                EXPECT_EQ(text.find("0x"), std::string::npos) << text;
                EXPECT_EQ(text.find("[pBuffer]"), std::string::npos) << text;
            }
            EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
            if (form == Form::MappedFile) {
                EXPECT_NE(access(file("in.bin").c_str(), F_OK), 0) << "partial file kept";
            }
        }
    }
}

TEST_F(ExchangeTest, OpenFileUsesOnlyTheCallersNameAndNoLinks) {
    auto s = exchange();
    s->setOrgFileName(file("victim").c_str());
    write(file("victim"), "keep me");
    for (const char* name : {"", static_cast<const char*>(nullptr)}) {
        try {
            s->OpenFile(name, pHTTPStreamKYT::GENERIC_WRITE_ACCESS, pHTTPStreamKYT::CREATE_ALWAYS_DISPOSITION, false);
            ADD_FAILURE();
        } catch (const TQException& e) {
            EXPECT_EQ(e.errorCode(), 2);
        }
    }
    EXPECT_EQ(read(file("victim")), "keep me");
    ASSERT_EQ(symlink(file("victim").c_str(), file("link").c_str()), 0);
    for (uint32_t disposition : {pHTTPStreamKYT::CREATE_ALWAYS_DISPOSITION, pHTTPStreamKYT::OPEN_EXISTING_DISPOSITION}) {
        try {
            s->OpenFile(file("link").c_str(), pHTTPStreamKYT::GENERIC_READ_ACCESS, disposition, true);
            ADD_FAILURE() << disposition;
        } catch (const TQException& e) {
            EXPECT_EQ(e.errorCode(), 5) << disposition;
            EXPECT_STREQ(e.errorState(), "ERROR_ACCESS_DENIED");
        }
    }
    EXPECT_EQ(read(file("victim")), "keep me");
    // A name given with `record` becomes the request's file name and, for
    // an existing file, its size the content length.
    write(file("seven"), "1234567");
    s->OpenFile(file("seven").c_str(), pHTTPStreamKYT::GENERIC_READ_ACCESS, pHTTPStreamKYT::OPEN_EXISTING_DISPOSITION,
                true);
    EXPECT_EQ(s->getContentLength(), 7);
    s->BuildStore();
    EXPECT_NE(s->getHeader().find("\r\nfilename: " + file("seven") + "\r\n"), std::string::npos);
}

TEST(pHTTPStreamKYTBuffers, GranularityFactorAndBufferSize) {
    pHTTPStreamKYT s;
    EXPECT_EQ(s.getBufferSize(), 65536);
    s.setGranularityFactor(2);
    EXPECT_EQ(s.getBufferSize(), 131072);
    for (int factor : {0, -1, 65536}) {
        try {
            s.setGranularityFactor(factor);
            ADD_FAILURE() << factor;
        } catch (const TQXDOError& e) {
            EXPECT_NE(textOf(e).find("Overflow (granularity factor set too high)"), std::string::npos);
        }
    }
    try {
        s.setBufferSize(65536);
        ADD_FAILURE();
    } catch (const TQXDOError& e) {
        EXPECT_NE(textOf(e).find("Buffer size must be larger than granularity setting"), std::string::npos);
    }
    s.setBufferSize(262144);
    EXPECT_EQ(s.getBufferSize(), 262144);
}

TEST(PLanguageKYT, LocaleToLanguageIdAndTag) {
    struct Case { const char* locale; int id; const char* tag; };
    const Case cases[] = {
        {"de_DE.UTF-8", 1031, "de"}, {"de_CH", 2055, "de"}, {"C", 1033, "en-US"}, {"POSIX", 1033, "en-US"},
        {"ja_JP.UTF-8", 1041, "ja, ja-JP"}, {"pt_BR", 1046, "pt_BR"}, {"pt_PT", 2070, "pt"},
        {"zh_TW.UTF-8", 1028, "zh-TW"}, {"zh_CN", 2052, "zh"}, {"dem_XX", 1033, "en-US"}, {nullptr, 1033, "en-US"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PLanguageKYT::languageId(c.locale), c.id) << (c.locale ? c.locale : "null");
        EXPECT_STREQ(PLanguageKYT::languageTag(c.id), c.tag);
    }
    EXPECT_EQ(PLanguageKYT::acceptLanguage(), "en-US, en-US");  // the test runs in the C locale
}

TEST(pSocketKYT, CloseOfAClosedSocketDoesNothing) {
    pSocketKYT socket;
    EXPECT_GE(socket.getSocket(), 0);
    socket.closeSocket();
    EXPECT_EQ(socket.getSocket(), -1);
    socket.closeSocket();
    socket.resetSocket();
    EXPECT_GE(socket.getSocket(), 0);
    socket.setSocket(123456);
    EXPECT_THROW(socket.closeSocket(), TQXDOError);
    EXPECT_EQ(socket.getSocket(), 123456);  // a failed close keeps the handle
    socket.setSocket(-1);
}

}  // namespace

namespace {

using namespace rmtest;

// Content beyond 4 GB through mapped files, views crossing the 4 GB offset.
// Opt-in (VLO_RM_5GB=1): it needs 5 GB of disk and minutes, not CI time.
TEST_F(ExchangeTest, FiveGigabytesThroughMappedFiles) {
    if (getenv("VLO_RM_5GB") == nullptr) GTEST_SKIP() << "set VLO_RM_5GB=1 to run";
    const uint64_t length = 5ull << 30;
    rm.setKeepLimit(0);
    rm.putGenerated("coll.one", "big", length);
    auto r = exchange("big");
    r->setTimeOut(60, 0);
    r->BuildRetrieve();
    r->Connect();
    r->SendHeader();
    r->GetObjectInfo(true);
    ASSERT_EQ(r->getContentLength(), static_cast<double>(length));
    r->OpenFile(file("big.bin").c_str(), pHTTPStreamKYT::GENERIC_READ_ACCESS | pHTTPStreamKYT::GENERIC_WRITE_ACCESS,
                pHTTPStreamKYT::CREATE_ALWAYS_DISPOSITION, false);
    r->CreateFileMap(pHTTPStreamKYT::PAGE_READWRITE_PROTECT);
    r->RecvMap();
    r->disconnect();
    struct stat status;
    ASSERT_EQ(stat(file("big.bin").c_str(), &status), 0);
    EXPECT_EQ(static_cast<uint64_t>(status.st_size), length);

    auto s = exchange("big-back");
    s->setTimeOut(60, 0);
    s->OpenFile(file("big.bin").c_str(), pHTTPStreamKYT::GENERIC_READ_ACCESS, pHTTPStreamKYT::OPEN_EXISTING_DISPOSITION,
                true);
    s->BuildStore();
    s->CreateFileMap(pHTTPStreamKYT::PAGE_READONLY_PROTECT);
    s->Connect();
    s->SendHeader();
    s->SendMap();
    s->GetObjectInfo(false);
    EXPECT_TRUE(s->isStatusOK());
    const vlotest::RMRequest stored = rm.requests().back();
    EXPECT_EQ(stored.field("content-length"), std::to_string(length));
    EXPECT_EQ(stored.bodyLength, length);
    uint64_t expected = RM::checksum(nullptr, 0);
    std::vector<char> piece(1 << 20);
    for (uint64_t offset = 0; offset < length; offset += piece.size()) {
        for (size_t i = 0; i < piece.size(); ++i) piece[i] = RM::patternByte(offset + i);
        expected = RM::checksum(piece.data(), piece.size(), expected);
    }
    EXPECT_EQ(stored.bodyChecksum, expected);
}

}  // namespace
