// Credentials, tokens and the outside password never reach a log line of
// an exchange, whatever the level. Its own executable: it installs a
// capturing log factory for the whole process.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ExchangeFixture.h"
#include "TQException.h"
#include "TQLogAccessor.h"
#include "CapturingLog.h"

namespace {

using vlotest::CapturingFactory;

CapturingFactory factory;

class SecretsTest : public rmtest::ExchangeTest {
protected:
    void SetUp() override {
        TQLogAccessor::setLogManagerFactory(&factory);
        ExchangeTest::SetUp();
    }
};

TEST_F(SecretsTest, NoCredentialTokenOrPasswordInAnyLogLine) {
    {
        auto s = exchange();
        s->setPassword("outside-pw-3");
        s->setTxToken("tx-token-44");
        store(*s, "abc", rmtest::Form::Memory);
        s->BuildStoreFrom();
        s->buildURL("retrieve", 1);
        s->BuildEndTrans(0);
        s->logReturnInfo();
        EXPECT_THROW(s->OpenFile(file("missing").c_str(), pHTTPStreamKYT::GENERIC_READ_ACCESS,
                                 pHTTPStreamKYT::OPEN_EXISTING_DISPOSITION, false),
                     TQException);
    }
    ASSERT_FALSE(factory.log.lines.empty());
    bool sawHeader = false;
    for (const std::string& line : factory.log.lines) {
        for (const char* secret : {"cm11c2VyOnJtcGFzcw==", "tok-secret-77", "outside-pw-3", "tx-token-44"})
            EXPECT_EQ(line.find(secret), std::string::npos) << secret << " in: " << line;
        if (line.find("authorization: Basic ********") != std::string::npos) sawHeader = true;
    }
    EXPECT_TRUE(sawHeader);  // the debug header was written, masked
}

// At debug level a builder logs its arguments and the header before and
// after each line it appends, masked like every logged header.
TEST_F(SecretsTest, BuildersLogTheirArgumentsAndTheHeaderAroundEachAppend) {
    factory.log.lines.clear();
    auto s = exchange();
    s->setPassword("outside-pw-3");
    s->BuildStoreFrom();
    s->BuildEndTrans(1);
    const std::vector<std::string>& lines = factory.log.lines;
    // Each line comes after the logger's own prefix.
    auto count = [&](const std::string& text) {
        size_t n = 0;
        for (const std::string& line : lines) n += line.find(text) != std::string::npos;
        return n;
    };
    EXPECT_EQ(count("method: POST\norder: store-from\nthirdParty: 1\nencodeContentLength: 1"), 1u);
    EXPECT_EQ(count("function: 1"), 1u);
    const size_t before = count("Header before append:\n"), after = count("Header after append:\n");
    EXPECT_GT(before, 20u);
    EXPECT_EQ(before, after);
    // The end-trans header's last line is its authorization, masked.
    std::string lastAfter;
    for (const std::string& line : lines)
        if (line.find("Header after append:\n") != std::string::npos) lastAfter = line;
    EXPECT_NE(lastAfter.find("\nauthorization: Basic ********\r\n"), std::string::npos) << lastAfter;
    // Logged line by line, a header holds the same lines as one built
    // unlogged, each appended once.
    factory.log.lines.clear();
    s->BuildEndTrans(0);
    EXPECT_EQ(rmtest::headerShape(s->getHeader()), rmtest::endTransShape()) << s->getHeader();
    EXPECT_EQ(count("Header after append:\n"), rmtest::endTransShape().size());
    factory.log.lines.clear();
    s->BuildStore();
    EXPECT_EQ(rmtest::headerShape(s->getHeader()), rmtest::storeShape()) << s->getHeader();
    EXPECT_EQ(count("Header after append:\n"), rmtest::storeShape().size());
    for (const std::string& line : lines)
        for (const char* secret : {"cm11c2VyOnJtcGFzcw==", "tok-secret-77", "outside-pw-3"})
            EXPECT_EQ(line.find(secret), std::string::npos) << secret << " in: " << line;
}

// A mapped transfer logs each view (the offset's high half and the view's
// size) and the offset's two halves after it.
TEST_F(SecretsTest, MappedTransfersLogEachViewAndTheOffsetAfterIt) {
    factory.log.lines.clear();
    auto s = exchange();
    const std::string bytes = rmtest::pattern(300000);
    store(*s, bytes, rmtest::Form::MappedFile);
    std::vector<unsigned long> sizes, offsets;
    // The number after a text, in a line that holds it after the logger's prefix.
    auto after = [](const std::string& line, const std::string& text, std::vector<unsigned long>& into) {
        const size_t at = line.find(text);
        if (at != std::string::npos) into.push_back(std::stoul(line.substr(at + text.size())));
    };
    for (const std::string& line : factory.log.lines) {
        after(line, "High: 0\nBuffer Size: ", sizes);
        after(line, "High offset: 0\nLow offset: ", offsets);
    }
    ASSERT_FALSE(sizes.empty());
    ASSERT_EQ(sizes.size(), offsets.size());
    unsigned long done = 0;
    for (size_t i = 0; i < sizes.size(); ++i) {
        done += sizes[i];
        EXPECT_EQ(offsets[i], done) << i;
    }
    EXPECT_EQ(done, bytes.size());
    EXPECT_EQ(rm.object("coll.one", "obj-1"), bytes);
}

// Entry and exit lines of a sound exchange go out at the entry-and-exit
// level, never as errors: a log that keeps only errors stays empty.
TEST_F(SecretsTest, EntryAndExitLinesAreNotErrors) {
    factory.log.clear();
    auto s = exchange();
    store(*s, "abc", rmtest::Form::Stream);
    ASSERT_TRUE(s->isStatusOK());
    const std::vector<std::string>& lines = factory.log.lines;
    size_t entries = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_NE(factory.log.levels[i], "error") << lines[i];
        if (lines[i].find(" + ::GetObjectInfo") != std::string::npos) {
            EXPECT_EQ(factory.log.levels[i], "trace_entry_exit");
            ++entries;
        }
    }
    EXPECT_EQ(entries, 1u);
}

}  // namespace
