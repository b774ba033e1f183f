// Where a federated datastore finds its configuration files, its options,
// and the two readers of vloluenv.properties and vlofedenv.ini. Runs alone:
// it sets ORVANELUROOT.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "ErrorOf.h"
#include "FedAccess.h"
#include "PBase64.h"
#include "TQAny.h"
#include "TQException.h"
#include "TempConfigTree.h"

namespace {

using Access = TQDatastoreFedAccess;

// Every test starts with a fresh temporary configuration tree. SetUp points the root variable at
// it and TearDown removes the variable again, so a test that wants a different environment changes
// it after SetUp has run.
class FedConfigTest : public ::testing::Test {
protected:
    vlotest::TempConfigTree tree;

    void SetUp() override { tree.exportRoot(); }
    void TearDown() override { unsetenv("ORVANELUROOT"); }

    // The first text of what `call` raised; the throw sequence ends it with
    // a blank.
    std::string message(const std::function<void()>& call) {
        try {
            call();
        } catch (const TQExceptionBase& e) {
            // The text is copied into the returned string here, while the exception that owns it
            // still exists.
            return static_cast<const char*>(e.text(0));
        }
        // This fixed text matches no expected message, so a call that raises nothing fails the
        // comparison instead of passing unnoticed.
        return "(nothing raised)";
    }
};

std::string base64(const std::string& clear) {
    PBase64 b;
    return static_cast<const char*>(b.encode(clear.c_str()));
}

TEST_F(FedConfigTest, LocationsFollowTheEnvironmentFile) {
    tree.writeEnvironmentFile("LUCFGDIR=/cfg/dir\n");
    TQDatastoreFed plain;
    // A slash and the fixed file name are appended to the LUCFGDIR value. Without LUCOMMON_URL in
    // the file, both addresses stay empty.
    EXPECT_EQ(Access::serversFile(plain), "/cfg/dir/vlods.ini");
    EXPECT_EQ(Access::envFile(plain), "/cfg/dir/vlofedenv.ini");
    EXPECT_EQ(Access::serversURL(plain), "");
    EXPECT_EQ(Access::envURL(plain), "");

    tree.writeEnvironmentFile("LUCFGDIR=/cfg/dir;LUCOMMON_URL=http://h/c\n");
    // One line may hold several settings divided by semicolons. The address does not replace the
    // directory: the URL and the file path are both filled in, which the last check of this test
    // confirms.
    TQDatastoreFed withUrl("");
    EXPECT_EQ(Access::serversURL(withUrl), "http://h/c/vlods.ini");
    EXPECT_EQ(Access::envURL(withUrl), "http://h/c/vlofedenv.ini");
    EXPECT_EQ(Access::serversFile(withUrl), "/cfg/dir/vlods.ini");
}

TEST_F(FedConfigTest, WithoutEnvironmentFileBothFilesLieInTheCurrentDirectory) {
    TQDatastoreFed ds;
    // The missing directory becomes "." here, not an empty string. Compare
    // ConfigurationStringKeys, where an unsettled directory gives "/vlods.ini".
    EXPECT_EQ(Access::serversFile(ds), "./vlods.ini");
    EXPECT_EQ(Access::envFile(ds), "./vlofedenv.ini");
}

TEST_F(FedConfigTest, CfgDirBackslashesAndLongLines) {
    struct Case { const char* value; const char* want; };
    // A doubled backslash becomes one, a single one before another character stays, and a single
    // one at the end is dropped. In the last case the file holds three: the first two make one,
    // and the third goes as a trailing one.
    const Case cases[] = {
        {"C:\\\\a\\\\b", "C:\\a\\b"}, {"C:\\a", "C:\\a"}, {"dir\\", "dir"}, {"\\\\\\", "\\"},
    };
    for (const Case& c : cases) {
        tree.writeEnvironmentFile(std::string("LUCFGDIR=") + c.value + "\n");
        TQDatastoreFed ds;
        EXPECT_EQ(Access::cfgDir(ds), c.want) << c.value;
    }
    // A line longer than any fixed buffer is still one line: the path is
    // not cut, and its tail is not taken for a line of its own.
    const std::string longDir = "/" + std::string(190, 'd');
    // The directory has 191 characters, so with the nine of "LUCFGDIR=" the line is 200 long.
    tree.writeEnvironmentFile("LUCFGDIR=" + longDir + "\n");
    TQDatastoreFed ds;
    EXPECT_EQ(Access::cfgDir(ds), longDir);
}

TEST_F(FedConfigTest, MissingRootAndMalformedFileValuesRaise303) {
    // This undoes what SetUp exported. The root is needed as soon as one of the two file locations
    // has to be derived, with or without a configuration string.
    unsetenv("ORVANELUROOT");
    EXPECT_EQ(message([] { TQDatastoreFed ds; }), "PAV0303A: Invalid parameter[ ORVANELUROOT ] ");
    EXPECT_EQ(message([] { TQDatastoreFed ds("DSNAME=X"); }), "PAV0303A: Invalid parameter[ ORVANELUROOT ] ");
    // Both files are named, so nothing is derived from the environment: the constructor succeeds
    // without the root, and the directory stays empty.
    TQDatastoreFed named("FEDSERVERSFILE=(/a/s.ini);FEDENVFILE=(/a/e.ini)");
    EXPECT_EQ(Access::serversFile(named), "/a/s.ini");
    EXPECT_EQ(Access::envFile(named), "/a/e.ini");
    EXPECT_EQ(Access::cfgDir(named), "");
    // A file value has to stand in parentheses. The refused value itself appears in the text, in
    // place of the variable's name above.
    EXPECT_EQ(message([] { TQDatastoreFed ds("FEDSERVERSFILE=/a/s.ini;FEDENVFILE=(/a/e.ini)"); }),
              "PAV0303A: Invalid parameter [/a/s.ini] ");
    // The parenthesis after FEDENVURL is not closed before the semicolon. Searching backwards from
    // position 0 finds the code only at the very start of the text, so this is a prefix check.
    EXPECT_EQ(message([] { TQDatastoreFed ds("FEDENVURL=(http://x;FEDSERVERSFILE=(/s)"); }).rfind("PAV0303A", 0),
              0u);
    // An empty entry between two semicolons is refused as well, even though the entries around it
    // are well formed.
    EXPECT_EQ(message([] { TQDatastoreFed ds("DSNAME=X;;FEDENVFILE=(/e)"); }).rfind("PAV0303A", 0), 0u);
}

TEST_F(FedConfigTest, ConfigurationStringKeys) {
    // The server list is given both as an address and as a file. The address is kept and the file
    // value is dropped, so "/ignored" turns up nowhere below.
    TQDatastoreFed ds("DSNAME=FEDDB;FEDSERVERSURL=(http://h/s.ini);FEDSERVERSFILE=(/ignored);DBAUTH=CLIENT");
    EXPECT_EQ(std::string(ds.datastoreName()), "FEDDB");
    EXPECT_EQ(Access::serversURL(ds), "http://h/s.ini");
    // The environment is read for the environment file only, after the
    // server-list path was settled without a directory.
    EXPECT_EQ(Access::serversFile(ds), "/vlods.ini");
    EXPECT_EQ(Access::envFile(ds), "./vlofedenv.ini");
    EXPECT_EQ(Access::serverAuthentication(ds), 0);
    EXPECT_EQ(Access::dbAuthFromConfig(ds), 1);
    // The value is compared with its case: "client" does not switch to client authentication, and
    // it does not count as a choice made by the configuration string.
    TQDatastoreFed lower("DBAUTH=client");
    EXPECT_EQ(Access::serverAuthentication(lower), 1);
    EXPECT_EQ(Access::dbAuthFromConfig(lower), 0);
    EXPECT_EQ(std::string(lower.datastoreType()), "Fed");
}

TEST_F(FedConfigTest, OptionsKeepTheirTypesAndRefuseOthers) {
    TQDatastoreFed ds;
    TQAny v;
    // The values before any change are 32 as an unsigned short for option 300, 61 for option 60
    // and 1 for option 71.
    ds.getOption(300, v);
    EXPECT_EQ(v.typeCode(), TQAny::tc_ushort);
    EXPECT_EQ(static_cast<unsigned short>(v), 32);
    ds.getOption(60, v);
    EXPECT_EQ(static_cast<long>(v), 61);
    ds.getOption(71, v);
    EXPECT_EQ(static_cast<long>(v), 1);

    struct Case { long option; TQAny value; unsigned long want; };
    // The codes tell the refusals apart: 312 for an option that cannot be set, 313 for a value of
    // the wrong type, 314 for a right type with a value out of choice. Option 300 refuses 16 as a
    // long but takes it as an unsigned short. A want of 0 means that no usage error was raised.
    const Case cases[] = {
        {300, TQAny(16L), 313}, {60, TQAny(60L), 314}, {59, TQAny(1L), 312}, {58, TQAny(static_cast<unsigned short>(1)), 313},
        {71, TQAny(2L), 314},   {300, TQAny(static_cast<unsigned short>(12)), 314},
        {300, TQAny(static_cast<unsigned short>(16)), 0}, {60, TQAny(62L), 0}, {69, TQAny(1L), 0},
    };
    for (const Case& c : cases) {
        // The table is const, so the call gets a copy that it may modify.
        TQAny value = c.value;
        EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { ds.setOption(c.option, value); }), c.want) << c.option;
    }
    // Reading option 59 raises 311, whereas setting it raised 312 above.
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { ds.getOption(59, v); }), 311u);
    EXPECT_EQ(message([&] { ds.getOption(59, v); }), "PAV0311A: Option not set ");
    ds.getOption(300, v);
    EXPECT_EQ(v.typeCode(), TQAny::tc_ushort);
    EXPECT_EQ(static_cast<unsigned short>(v), 16);

    TQAny off(0L);
    ds.setOption(71, off);
    EXPECT_EQ(Access::cacheEnabled(ds), 0);
    TQAny bad(2L);
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { ds.setOption(71, bad); }), 314u);
    // The refused 2 leaves the 0 that was set before it; a failed setOption changes nothing.
    EXPECT_EQ(Access::cacheEnabled(ds), 0);
}

TEST_F(FedConfigTest, ConnectInfoFromTheEnvironmentFile) {
    const std::string env = tree.base().file("vlofedenv.ini");
    // Names match without regard to case, and the last match wins: "feddb" and "FedDb" both answer
    // to FEDDB, and the second account is returned. The blank first line is skipped.
    vlotest::writeFile(env, "\nfeddb=(" + base64("first;pw1") + ")\nOTHER=(" + base64("o;po") + ")\nFedDb=(" +
                                base64("second;pw2") + ")\n");
    const std::string config = "FEDSERVERSFILE=(/s);FEDENVFILE=(" + env + ")";
    TQDatastoreFed ds(config.c_str());
    EXPECT_EQ(Access::connectInfo(ds, "FEDDB"), "pw2");
    EXPECT_EQ(Access::connectInfoUserId(ds), "second");
    // An unknown name gives an empty password and no error. The user id of the previous lookup
    // stays, so it means something only after a lookup that found an entry.
    EXPECT_EQ(Access::connectInfo(ds, "NONE"), "");
    EXPECT_EQ(Access::connectInfoUserId(ds), "second");

    // A line far beyond any fixed buffer is read as one line.
    const std::string longUser(150, 'u');
    // The same datastore sees the new content, because the file is read again at each lookup.
    vlotest::writeFile(env, "FEDDB=(" + base64(longUser + ";pw") + ")\n");
    EXPECT_EQ(Access::connectInfo(ds, "FEDDB"), "pw");
    EXPECT_EQ(Access::connectInfoUserId(ds), longUser);

    // Malformed lines in a file are refused; neither token nor password
    // shows in the text.
    const std::string malformed[] = {"FEDDB\n", "FEDDB=(" + base64("onlyuser") + ")\n",
                                     "FEDDB=(" + base64("user;") + ")\n"};
    // The three lines lack, in turn, the value, the semicolon with the password, and the password
    // after the semicolon.
    for (const std::string& line : malformed) {
        vlotest::writeFile(env, line);
        EXPECT_EQ(message([&] { Access::connectInfo(ds, "FEDDB"); }), "PAV0303A: Invalid parameter ") << line;
    }
}

TEST_F(FedConfigTest, ConnectInfoByUrlDropsMalformedLinesAndFallsBackToTheFile) {
    const std::string urlDir = tree.base().file("url");
    const std::string file = tree.base().file("vlofedenv.ini");
    // The bare second line would raise 303 if it were read from a file. Read by address it is
    // dropped, and the good entry before it still counts.
    vlotest::writeFile(urlDir + "/vlofedenv.ini", "FEDDB=(" + base64("urluser;urlpw") + ")\nFEDDB\n");
    vlotest::writeFile(file, "FEDDB=(" + base64("fileuser;filepw") + ")\n");
    const std::string urlConfig =
        "FEDSERVERSFILE=(/s);FEDENVURL=(file://" + urlDir + "/vlofedenv.ini);FEDENVFILE=(" + file + ")";
    TQDatastoreFed byUrl(urlConfig.c_str());
    // An address that can be read goes before the file: the answer is the URL's password although
    // FEDENVFILE names a valid entry too.
    EXPECT_EQ(Access::connectInfo(byUrl, "FEDDB"), "urlpw");
    const std::string missingConfig = "FEDSERVERSFILE=(/s);FEDENVURL=(file://" + urlDir + "/missing.ini)";
    TQDatastoreFed fallback(missingConfig.c_str());
    // The URL is not found; the file derived from the environment is absent too.
    EXPECT_EQ(Access::connectInfo(fallback, "FEDDB"), "");
}

}  // namespace
