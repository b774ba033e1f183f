/*
 * Exercises the steps by which a settings file is replaced: open it unshared, create a new file
 * beside it, finish writing, then swap the two and keep the old one as backup. The original stays
 * open across the swap and is closed only afterwards. Reading by lines is tested separately.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "TempConfigTree.h"
#include "os/OsFileReplace.h"

using vlotest::TempDir;

TEST(OsFileReplace, UnsharedOpeningExcludesASecondOne) {
    TempDir dir;
    const std::string path = dir.file("settings");
    bool missing = false;
    EXPECT_EQ(os::openUnshared(path.c_str(), &missing), nullptr);
    EXPECT_TRUE(missing);

    vlotest::writeFile(path, "a=1\n");
    FILE* first = os::openUnshared(path.c_str(), &missing);
    ASSERT_NE(first, nullptr);
    // Both openings come from one process, so a POSIX record lock, which belongs to the process,
    // would not be enough. The flag is still true from the first call and must be reset, as it
    // tells an absent file from one in use.
    EXPECT_EQ(os::openUnshared(path.c_str(), &missing), nullptr);
    EXPECT_FALSE(missing);
    fclose(first);
    FILE* again = os::openUnshared(path.c_str(), nullptr);
    EXPECT_NE(again, nullptr);
    if (again) fclose(again);
}

TEST(OsFileReplace, ReplacementKeepsTheBackupAndTheMode) {
    TempDir dir;
    const std::string path = dir.file("settings");
    vlotest::writeFile(path, "old\n");
    // A mode unlike the usual 0644 shows whether the new file takes over the permissions of the
    // old one.
    chmod(path.c_str(), 0640);
    vlotest::writeFile(path + ".bak", "older\n");

    FILE* in = os::openUnshared(path.c_str(), nullptr);
    ASSERT_NE(in, nullptr);
    FILE* out = os::createExclusive((path + ".new").c_str(), in);
    ASSERT_NE(out, nullptr);
    // Nothing of an existing name is reused, a planted link included.
    EXPECT_EQ(os::createExclusive((path + ".new").c_str(), in), nullptr);
    ASSERT_EQ(symlink(path.c_str(), (path + ".link").c_str()), 0);
    EXPECT_EQ(os::createExclusive((path + ".link").c_str(), in), nullptr);

    fputs("new\n", out);
    // The result must be checked before the swap, or an incompletely written file could take the
    // place of the good one.
    EXPECT_TRUE(os::finishWriting(out));
    EXPECT_TRUE(os::replaceKeepingBackup(path.c_str(), (path + ".new").c_str(), (path + ".bak").c_str()));
    fclose(in);
    EXPECT_EQ(vlotest::readFile(path), "new\n");
    EXPECT_EQ(vlotest::readFile(path + ".bak"), "old\n");
    EXPECT_FALSE(vlotest::fileExists(path + ".new"));
    struct stat status {};
    ASSERT_EQ(stat(path.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0640u);
    EXPECT_TRUE(os::removeFile((path + ".link").c_str()));
    EXPECT_TRUE(os::removeFile((path + ".link").c_str()));   // already gone: no failure
}

TEST(OsFileReplace, LinesAreReadWhole) {
    TempDir dir;
    const std::string path = dir.file("lines");
    const std::string longLine(5000, 'x');
    vlotest::writeFile(path, longLine + "\nshort\r\nlast");
    FILE* in = os::openUnshared(path.c_str(), nullptr);
    ASSERT_NE(in, nullptr);
    std::string line;
    bool ended = false, failed = false;
    // The flag "ended" tells whether a line feed closed the line: true for the first two lines,
    // false for "last". Only the line feed is removed, so a carriage return stays.
    ASSERT_TRUE(os::readLine(in, line, &ended, &failed));
    EXPECT_EQ(line, longLine);
    EXPECT_TRUE(ended);
    ASSERT_TRUE(os::readLine(in, line, &ended, &failed));
    EXPECT_EQ(line, "short\r");
    ASSERT_TRUE(os::readLine(in, line, &ended, &failed));
    EXPECT_EQ(line, "last");
    EXPECT_FALSE(ended);
    // False with "failed" unset means the plain end of the file, not a read error.
    EXPECT_FALSE(os::readLine(in, line, &ended, &failed));
    EXPECT_FALSE(failed);
    fclose(in);
}
