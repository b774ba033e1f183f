// The content holder's file work: loading, writing under the file options,
// copying by the content length, and starting the open handler.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "ErrorOf.h"
#include "PLobResourceKYT.h"
#include "TQByteArray.h"
#include "TempConfigTree.h"

#ifndef VLO_TEST_BIN_DIR
#define VLO_TEST_BIN_DIR ""
#endif

namespace {

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}
void writeAll(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }
bool exists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }
std::string contentOf(const PLobResourceKYT& lob) {
    return lob.getContent() ? std::string(lob.getContent()->getData(), lob.getContent()->length()) : "";
}

class HolderTest : public ::testing::Test {
protected:
    vlotest::TempDir dir{"vlolob"};
};

TEST_F(HolderTest, LoadingReadsTheWholeFileOrLeavesTheContent) {
    PLobResourceKYT lob("earlier");
    writeAll(dir.file("empty"), "");
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { lob.loadDataFromFile(dir.file("empty").c_str()); }), 5364u);
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { lob.loadDataFromFile(dir.file("missing").c_str()); }), 5364u);
    EXPECT_EQ(contentOf(lob), "earlier");

    // A leading ":" is part of the name on disk, not of the original name.
    const std::string colon = dir.file(":part");
    writeAll(colon, std::string("a\0b", 3));
    const std::string relative = ":part";
    char* here = ::getcwd(nullptr, 0);
    ASSERT_EQ(::chdir(dir.path().c_str()), 0);
    EXPECT_EQ(lob.loadDataFromFile(relative.c_str()), 1);
    EXPECT_EQ(::chdir(here), 0);
    ::free(here);
    EXPECT_EQ(contentOf(lob), std::string("a\0b", 3));
    EXPECT_EQ(lob.getContentLength(), 3.0);
    EXPECT_STREQ(static_cast<char*>(lob.getOrgFileName()), "part");
    EXPECT_EQ(lob.isContentChanged(), 1);
}

TEST_F(HolderTest, WritingFollowsTheFileOption) {
    PLobResourceKYT lob("abc");
    const std::string file = dir.file("out");
    EXPECT_EQ(lob.strToFile(file.c_str(), 1), 0);
    EXPECT_EQ(lob.strToFile(file.c_str(), 3), 0);
    EXPECT_EQ(readAll(file), "abcabc");
    EXPECT_EQ(lob.strToFile(file.c_str(), 1), 0);
    EXPECT_EQ(readAll(file), "abc");
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { lob.strToFile(file.c_str(), 2); }), 5362u);
    EXPECT_EQ(readAll(file), "abc");
    EXPECT_EQ(lob.strToFile(dir.file("new").c_str(), 2), 0);
    EXPECT_EQ(readAll(dir.file("new")), "abc");
    // Option 2 does not follow a planted link either.
    ASSERT_EQ(::symlink(dir.file("target").c_str(), dir.file("link").c_str()), 0);
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { lob.strToFile(dir.file("link").c_str(), 2); }), 5362u);
    EXPECT_FALSE(exists(dir.file("target")));
    try {
        lob.strToFile(file.c_str(), 4);
        FAIL() << "no exception";
    } catch (const TQUsageError& e) {
        EXPECT_EQ(e.errorId(), 5364u);
        // The exception closes a text of several lines with a blank.
        std::string text = e.text(0);
        while (!text.empty() && text.back() == ' ') text.pop_back();
        const std::string tail = "\n File name = " + file;
        ASSERT_GE(text.size(), tail.size());
        EXPECT_EQ(text.substr(text.size() - tail.size()), tail)  << "[" << text << "]";
    }
}

TEST_F(HolderTest, CopyingStopsAtTheContentLengthAndRaisesAShortSource) {
    PLobResourceKYT lob;
    writeAll(dir.file("src"), "0123456789");
    lob.setContentLength(4);
    lob.fileToFile(dir.file("src").c_str(), dir.file("dst").c_str());
    EXPECT_EQ(readAll(dir.file("dst")), "0123");
    lob.setContentLength(0);
    lob.fileToFile(dir.file("src").c_str(), dir.file("zero").c_str());
    EXPECT_TRUE(exists(dir.file("zero")));
    EXPECT_EQ(readAll(dir.file("zero")), "");
    lob.setContentLength(11);   // one byte more than the source holds: no endless loop
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { lob.fileToFile(dir.file("src").c_str(), dir.file("d2").c_str()); }),
              5378u);
    // The failed copy leaves its target empty, with no room on the disk
    // still held for it.
    struct stat failed {};
    ASSERT_EQ(::stat(dir.file("d2").c_str(), &failed), 0);
    EXPECT_EQ(failed.st_size, 0);
    EXPECT_EQ(failed.st_blocks, 0);
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { lob.fileToFile(dir.file("none").c_str(), dir.file("d3").c_str()); }),
              5374u);
}

// A copy onto the source itself, by its own name, another path or a hard
// link, leaves the file as it was; asked for more than it holds, it fails
// as a short source does, the file still whole.
TEST_F(HolderTest, ACopyOntoItsOwnSourceKeepsTheFile) {
    writeAll(dir.file("self"), "0123456789");
    ASSERT_EQ(::link(dir.file("self").c_str(), dir.file("alias").c_str()), 0);
    const std::string targets[] = {dir.file("self"), dir.path() + "/./self", dir.file("alias")};
    PLobResourceKYT lob;
    for (const std::string& target : targets) {
        lob.setContentLength(10);
        lob.fileToFile(dir.file("self").c_str(), target.c_str());
        EXPECT_EQ(readAll(dir.file("self")), "0123456789") << target;
        lob.setContentLength(11);
        EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { lob.fileToFile(dir.file("self").c_str(), target.c_str()); }),
                  5378u)
            << target;
        EXPECT_EQ(readAll(dir.file("self")), "0123456789") << target;
    }
}

// Copies across the buffer's boundaries keep every byte in place, from a
// file or from a pipe that hands them over in pieces.
TEST_F(HolderTest, CopiesEveryByteAcrossChunksFromAFileOrAPipe) {
    const long chunk = PLobResourceKYT::COPY_BUFFER_SIZE;
    for (long size : {1L, chunk - 1, chunk, chunk + 1, 2 * chunk + 7}) {
        std::string bytes(static_cast<size_t>(size), '\0');
        for (long i = 0; i < size; ++i) bytes[static_cast<size_t>(i)] = static_cast<char>(i * 131 + i / 7);
        writeAll(dir.file("big"), bytes);
        PLobResourceKYT lob;
        lob.setContentLength(static_cast<double>(size));
        lob.fileToFile(dir.file("big").c_str(), dir.file("bigcopy").c_str());
        EXPECT_TRUE(readAll(dir.file("bigcopy")) == bytes) << size;

        const std::string pipe = dir.file("pipe");
        ::unlink(pipe.c_str());
        ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
        std::thread writer([&] { writeAll(pipe, bytes); });
        lob.fileToFile(pipe.c_str(), dir.file("pipecopy").c_str());
        writer.join();
        EXPECT_TRUE(readAll(dir.file("pipecopy")) == bytes) << size;
    }
}

// The stand-in handler records its call next to itself.
const std::string kHandler = std::string(VLO_TEST_BIN_DIR) + "/vloopenhandler";
const std::string kRecord = kHandler + ".record";

TEST_F(HolderTest, TheOpenHandlerGetsOneArgumentAndAPrivateTemporaryFile) {
    PLobResourceKYT lob("shown bytes");
    EXPECT_EQ(vlotest::errorOf<TQXDOError>([&] { lob.open(""); }), 7178u);
    EXPECT_STREQ(static_cast<char*>(lob.getOpenFileName()), "");

    lob.setInstanceOpenHandler(kHandler.c_str(), true);
    ::unlink(kRecord.c_str());
    lob.open("");
    const std::string temporary = static_cast<char*>(lob.getOpenFileName());
    const std::string record = readAll(kRecord);
    EXPECT_EQ(record, "argc=1\narg=" + temporary + "\nmode=600\nbytes=shown bytes");
    EXPECT_FALSE(exists(temporary));
    EXPECT_FALSE(exists(temporary.substr(0, temporary.rfind('/'))));
    // The name keeps its form: prefix, the holder's address, the counter.
    const std::string base = temporary.substr(temporary.rfind('/') + 1);
    EXPECT_EQ(base.substr(0, 1), "D");
    // The refused call above already took counter 1.
    EXPECT_EQ(base.substr(base.size() - 5), "2.dat");
    lob.open("");
    const std::string second = static_cast<char*>(lob.getOpenFileName());
    EXPECT_EQ(second.substr(second.rfind('/') + 1), base.substr(0, base.size() - 5) + "3.dat");

    // A caller's name with blanks and shell characters arrives unchanged;
    // one beginning with "-" cannot pass for an option.
    const std::string odd = dir.file("a b;$(touch pwned)&|`x`.txt");
    writeAll(odd, "mine");
    lob.open(odd.c_str());
    EXPECT_EQ(readAll(kRecord), "argc=1\narg=" + odd + "\nmode=" + [&] {
        struct stat s;
        ::stat(odd.c_str(), &s);
        char mode[8];
        std::snprintf(mode, sizeof mode, "%o", s.st_mode & 07777);
        return std::string(mode);
    }() + "\nbytes=mine");
    EXPECT_TRUE(exists(odd));   // a caller's file is never deleted
    EXPECT_FALSE(exists(dir.file("pwned")));
    lob.open("-dash");
    EXPECT_EQ(readAll(kRecord), "argc=1\narg=./-dash\nmode=none\n");

    // A handler that cannot be started is raised, and its temporary file goes.
    lob.setInstanceOpenHandler("vlo-no-such-open-handler", true);
    try {
        lob.open("");
        ADD_FAILURE() << "no exception";
    } catch (const TQXDOError& e) {
        EXPECT_EQ(e.errorCode(), 2);
    }
    const std::string failed = static_cast<char*>(lob.getOpenFileName());
    EXPECT_FALSE(exists(failed));
    EXPECT_FALSE(exists(failed.substr(0, failed.rfind('/'))));

    // Asynchronous: open returns at once and the file stays for the handler.
    lob.setInstanceOpenHandler(kHandler.c_str(), false);
    ::unlink(kRecord.c_str());
    lob.open("");
    const std::string kept = static_cast<char*>(lob.getOpenFileName());
    for (int i = 0; i < 500 && readAll(kRecord).find("bytes=") == std::string::npos; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(readAll(kRecord), "argc=1\narg=" + kept + "\nmode=600\nbytes=shown bytes");
    EXPECT_TRUE(exists(kept));
    ::unlink(kept.c_str());
    ::rmdir(kept.substr(0, kept.rfind('/')).c_str());
}

TEST_F(HolderTest, ContentStateFollowsItsOperations) {
    PLobResourceKYT lob;
    EXPECT_TRUE(lob.isNull());
    char data[] = "xyz";
    lob.setData(data, 0, 0);
    EXPECT_TRUE(lob.isNull());
    EXPECT_EQ(lob.isContentSet(), 0);
    lob.copyData(nullptr);
    EXPECT_TRUE(lob.isNull());
    lob.setData(data, 3, 0);
    lob.appendData("!!");
    EXPECT_EQ(contentOf(lob), "xyz!!");
    EXPECT_EQ(lob.getContentLength(), 5.0);
    lob.setNull();
    EXPECT_FALSE(lob.isNull());
    PLobResourceKYT copy(lob);
    EXPECT_EQ(contentOf(copy), "xyz!!");
    EXPECT_EQ(copy.isContentChanged(), 1);
    EXPECT_FALSE(copy.sharesContent(&lob));
    EXPECT_TRUE(lob.isEqual(&lob));
}

}  // namespace
