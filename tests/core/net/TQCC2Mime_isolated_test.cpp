// The table's location comes from ORVANELUROOT, so these tests change the
// environment and run in an executable of their own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "TQCC2Mime.h"
#include "TQException.h"
#include "TempConfigTree.h"

using vlotest::TempConfigTree;

namespace {

// Two sections, DS1 and DS2, with one name in common, and a commented-out entry that must not be
// found.
const char kTable[] =
    "DS1.T.C=text/plain\n"
    "DS1.T.D=image/gif\n"
    "DS2.T.C=text/html\n"
    "#DS1.T.E=x/y\n";

// An unknown key gives an empty string and no exception, so the tests compare with "" for "not
// found".
std::string lookup(TQCC2Mime& table, const char* key) {
    return static_cast<const char*>(table.getProperty(key));
}

// The path named in the 303 that a lookup raises when the table is missing.
std::string missingTablePath(TQCC2Mime& table) {
    // The key does not matter here; any lookup that names a section makes the table read its file.
    try {
        table.getProperty("DS1.T.C");
    } catch (const TQUsageError& e) {
        EXPECT_EQ(e.errorId(), 303u);
        std::string text = e.text(0);
        EXPECT_EQ(text.rfind("PAV0303A: Invalid parameter", 0), 0u) << text;
        // The throw protocol ends the text with one blank.
        EXPECT_EQ(text.back(), ' ');
        // Takes the first opening and the last closing bracket, so a path that contains a closing
        // one is still returned whole.
        size_t open = text.find('[');
        size_t close = text.rfind(']');
        // The closing bracket must be the last character but one, before the final blank: in a
        // text of 50 characters it is at index 48. Any other shape returns a message that matches
        // no expected path and so shows up in the failing comparison.
        if (open == std::string::npos || close == std::string::npos || close + 2 != text.size())
            return "no path in: " + text;
        return text.substr(open + 1, close - open - 1);
    }
    return "no exception";
}

}  // namespace

TEST(TQCC2Mime, ReadsTheTableFromTheConfigurationTree) {
    TempConfigTree tree;
    const std::string configDir = tree.base().file("cfg");
    vlotest::writeFile(configDir + "/vlocc2mime.ini", kTable);
    tree.writeEnvironmentFile("LUCOMMON_URL=http://localhost/x;LUCFGDIR=" + configDir + "\n");
    tree.exportRoot();

    TQCC2Mime table;
    // This first lookup settles on section DS1, which is why the DS2 key at the end finds nothing.
    EXPECT_EQ(lookup(table, "DS1.T.D"), "image/gif");
    EXPECT_EQ(lookup(table, "DS1.T.C"), "text/plain");
    EXPECT_EQ(lookup(table, "DS1.T.E"), "");   // a comment line
    EXPECT_EQ(lookup(table, "DS2.T.C"), "");   // another section than the first key's
    // The environment outlives the test, so the variable is removed before the next one runs.
    unsetenv("ORVANELUROOT");
}

TEST(TQCC2Mime, FirstKeyChoosesTheSection) {
    vlotest::TempDir dir;
    vlotest::writeFile(dir.file("t.ini"), kTable);
    TQCC2Mime table(dir.file("t.ini").c_str());
    // A key without a dot belongs to no section and leaves the table unread.
    EXPECT_EQ(lookup(table, "NODOT"), "");
    // The first key with a section decides, even after a lookup that had none. From here on DS1 is
    // out of reach for this object.
    EXPECT_EQ(lookup(table, "DS2.T.C"), "text/html");
    EXPECT_EQ(lookup(table, "DS1.T.C"), "");
    EXPECT_EQ(lookup(table, "DS1.T.D"), "");
}

TEST(TQCC2Mime, LinesAreTakenWholeAndAsWritten) {
    vlotest::TempDir dir;
    const std::string longValue(1000, 'v');
    const std::string longName = "DS1." + std::string(450, 'n');
    vlotest::writeFile(dir.file("t.ini"),
                       "DS1.A=first\n"
                       "DS1.A=second\n"
                       "DS1.X=a = b\n"
                       "DS1.CR=text/crlf\r\n"
                       "DS1.LONG=" + longValue + "\n" +
                       longName + "=image/long\n"
                       "DS1.SPLIT=" + std::string(389, 'v') + "DS1.TAIL=x\n"
                       "NOSECTION=x\n"
                       "DS1.NOEQUALS\n"
                       "DS1.LAST= padded \n");
    TQCC2Mime table(dir.file("t.ini").c_str());
    // The first of two equal names wins.
    EXPECT_EQ(lookup(table, "DS1.A"), "first");
    // The name ends at the first equals sign; later ones belong to the value.
    EXPECT_EQ(lookup(table, "DS1.X"), "a = b");
    EXPECT_EQ(lookup(table, "DS1.CR"), "text/crlf");
    EXPECT_EQ(lookup(table, "DS1.LONG"), longValue);
    EXPECT_EQ(lookup(table, longName.c_str()), "image/long");
    // The tail of a long line is not a line of its own.
    EXPECT_EQ(lookup(table, "DS1.TAIL"), "");
    // "DS1.SPLIT=" and 389 letters make 399 characters, so a reader that takes lines in pieces of
    // 399 would see "DS1.TAIL=x" as a new line.
    EXPECT_EQ(lookup(table, "DS1.SPLIT"), std::string(389, 'v') + "DS1.TAIL=x");
    EXPECT_EQ(lookup(table, "DS1.NOEQUALS"), "");
    // Blanks around a value are kept.
    EXPECT_EQ(lookup(table, "DS1.LAST"), " padded ");
}

TEST(TQCC2Mime, MissingTableRaisesAndIsRetried) {
    vlotest::TempDir dir;
    const std::string path = dir.file("later.ini");
    TQCC2Mime table(path.c_str());
    // A failed read is not remembered: the same object finds the table once the file exists.
    EXPECT_EQ(missingTablePath(table), path);
    vlotest::writeFile(path, kTable);
    EXPECT_EQ(lookup(table, "DS1.T.C"), "text/plain");
}

TEST(TQCC2Mime, WhereTheDefaultConstructorLooks) {
    struct Case {
        const char* environmentFile;   // null: no file
        const char* want;
    };
    // Without an environment file the bare name is used, and a file without LUCFGDIR gives the
    // current directory. A doubled backslash stands for one, the last of two settings wins, and a
    // single backslash at the end of the line is dropped.
    const Case cases[] = {
        {nullptr, "vlocc2mime.ini"},
        {"OTHER=1\n", "./vlocc2mime.ini"},
        {"LUCFGDIR=C:\\\\cfg\\\\mime\n", "C:\\cfg\\mime/vlocc2mime.ini"},
        {"LUCFGDIR=/etc/one/\nLUCFGDIR=/etc/two\n", "/etc/two/vlocc2mime.ini"},
        {"LUCFGDIR=/d\\\n", "/d/vlocc2mime.ini"},
    };
    for (const Case& c : cases) {
        TempConfigTree tree;
        if (c.environmentFile) tree.writeEnvironmentFile(c.environmentFile);
        tree.exportRoot();
        TQCC2Mime table;
        EXPECT_EQ(missingTablePath(table), c.want) << (c.environmentFile ? c.environmentFile : "(none)");
    }
    // A long line holding the directory after other settings is read whole.
    TempConfigTree tree;
    // The directory starts more than 300 characters into the line, behind another setting.
    tree.writeEnvironmentFile("LUSERVERS_URL=http://" + std::string(300, 'h') + "/x;LUCFGDIR=/far/dir\n");
    tree.exportRoot();
    TQCC2Mime table;
    EXPECT_EQ(missingTablePath(table), "/far/dir/vlocc2mime.ini");

    // Without the variable the result is the same as with a tree that has no environment file.
    unsetenv("ORVANELUROOT");
    TQCC2Mime plain;
    EXPECT_EQ(missingTablePath(plain), "vlocc2mime.ini");
}

TEST(TQCC2Mime, MalformedEnvironmentFileRaises) {
    TempConfigTree tree;
    tree.writeEnvironmentFile("A=1;;LUCFGDIR=/x\n");
    tree.exportRoot();
    // No lookup is needed for this error: the environment file is read during construction, while
    // a missing table is reported only by the first lookup.
    EXPECT_THROW(TQCC2Mime table, TQUsageError);
    unsetenv("ORVANELUROOT");
}
