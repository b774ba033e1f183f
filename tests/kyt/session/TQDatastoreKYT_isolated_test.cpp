// Datastore construction from the environment, the properties file and the
// configuration string, and the options. Its own executable: it sets
// ORVANELUROOT.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "DatastoreAccess.h"
#include "TQAny.h"
#include "TQDatastoreKYT.h"
#include "TQException.h"
#include "TempConfigTree.h"

namespace {

using Access = TQDatastoreKYTTestAccess;

// Runs every test with ORVANELUROOT pointing at a temporary directory of its own, which holds no
// properties file until writeProperties puts one there. The variable belongs to the whole process,
// so a test may unset it early; TearDown unsetting it again does no harm.
class DatastoreTest : public ::testing::Test {
protected:
    vlotest::TempDir root{"kytroot"};

    // The last argument overwrites a value inherited from the caller's environment, which would
    // otherwise decide the locations.
    void SetUp() override { setenv("ORVANELUROOT", root.path().c_str(), 1); }
    void TearDown() override { unsetenv("ORVANELUROOT"); }

    // A second call replaces the whole content. The temporary stream closes at the end of its
    // statement, so the file is complete before the next datastore is constructed.
    void writeProperties(const std::string& content) {
        std::string dir = root.path() + "/lugmt";
        std::system(("mkdir -p '" + dir + "'").c_str());
        std::ofstream(dir + "/vloluenv.properties") << content;
    }

    // Returns the first text of the usage error that construction must raise. If the configuration
    // is accepted, the test is marked failed and an empty string comes back; ADD_FAILURE is used
    // because FAIL returns without a value and cannot stand in a function that returns a string.
    static std::string usageText(const char* config) {
        try {
            TQDatastoreKYT ds(config);
        } catch (const TQUsageError& e) {
            EXPECT_EQ(e.errorId(), 303u) << config;
            return e.text(0);
        }
        ADD_FAILURE() << "accepted: " << (config ? config : "(null)");
        return "";
    }
};

bool endsWith(const std::string& s, const std::string& tail) {
    // The size test must come first: with a shorter s the unsigned subtraction would wrap and
    // compare would throw std::out_of_range.
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

TEST_F(DatastoreTest, LocationsFromThePropertiesFile) {
    {   // no properties file: the current directory
        TQDatastoreKYT ds;
        EXPECT_EQ(Access::serversFile(ds), "./vlokytsrvs.ini");
        EXPECT_EQ(Access::envFile(ds), "./vlokytenv.ini");
        EXPECT_EQ(Access::serversURL(ds), "");
        EXPECT_EQ(Access::envURL(ds), "");
    }
    // After C++ unescaping the file holds C:\\cfg\\dir\x, and C:\cfg\dir\x is expected: a doubled
    // backslash becomes one, a single one stays. The line also covers blanks around entries, two
    // entries split by a semicolon, an empty line and an unknown key.
    writeProperties("  LUCFGDIR=C:\\\\cfg\\\\dir\\x ; LUCOMMON_URL=http://h/c  \n\nOTHER=1\n");
    // Neither string names a file or URL, so both must take their locations from the properties
    // file.
    for (const char* config : {"", "DSNAME=VLOLIB"}) {
        TQDatastoreKYT ds(config);
        EXPECT_EQ(Access::cfgDir(ds), "C:\\cfg\\dir\\x") << config;
        EXPECT_EQ(Access::serversFile(ds), "C:\\cfg\\dir\\x/vlokytsrvs.ini") << config;
        EXPECT_EQ(Access::envFile(ds), "C:\\cfg\\dir\\x/vlokytenv.ini") << config;
        EXPECT_EQ(Access::serversURL(ds), "http://h/c/vlokytsrvs.ini") << config;
        EXPECT_EQ(Access::envURL(ds), "http://h/c/vlokytenv.ini") << config;
    }
    // The new content has no LUCOMMON_URL, so a datastore made now must have empty URLs, with
    // nothing carried over from the one before.
    writeProperties("LUCFGDIR=/etc/vlo\n");
    TQDatastoreKYT ds("");
    EXPECT_EQ(Access::serversURL(ds), "");
    EXPECT_EQ(Access::serversFile(ds), "/etc/vlo/vlokytsrvs.ini");
}

TEST_F(DatastoreTest, ConfigurationStringKeys) {
    unsetenv("ORVANELUROOT");   // explicit files need neither the root nor the properties file
    TQDatastoreKYT files("KYTSERVERSFILE=(/a/srv.ini);KYTENVFILE=(/a/env.ini);DSNAME=LIB1;DBAUTH=CLIENT;LANCACHE=YES");
    EXPECT_EQ(Access::serversFile(files), "/a/srv.ini");
    EXPECT_EQ(Access::envFile(files), "/a/env.ini");
    EXPECT_EQ(Access::serversURL(files), "");
    EXPECT_EQ(files.datastoreName(), "LIB1");
    EXPECT_EQ(Access::serverAuth(files), 0);
    EXPECT_EQ(Access::serverAuthGiven(files), 1);

    TQDatastoreKYT urls("KYTSERVERSURL=(http://x/s.ini);KYTENVURL=(http://x/e.ini);DBAUTH=client");
    EXPECT_EQ(Access::serversURL(urls), "http://x/s.ini");
    EXPECT_EQ(Access::serversFile(urls), "/vlokytsrvs.ini");   // no root read: the URL counts
    EXPECT_EQ(Access::envURL(urls), "http://x/e.ini");
    // The value is case-sensitive: lower-case client is not refused but counts as not given, so
    // the setting stays 1, where CLIENT above made it 0.
    EXPECT_EQ(Access::serverAuth(urls), 1);
    EXPECT_EQ(Access::serverAuthGiven(urls), 0);

    // An empty URL falls back to the file.
    TQDatastoreKYT fallback("KYTSERVERSURL=;KYTSERVERSFILE=(f.ini);KYTENVFILE=(e.ini)");
    EXPECT_EQ(Access::serversURL(fallback), "");
    EXPECT_EQ(Access::serversFile(fallback), "f.ini");
}

TEST_F(DatastoreTest, ConstructionErrors) {
    EXPECT_TRUE(endsWith(usageText("KYTSERVERSURL=http://x"), " [http://x] "));
    // The brackets must enclose the whole value; a character before the opening one is enough for
    // an error that quotes the value.
    const std::string unbracketed = usageText("KYTSERVERSFILE=(f);KYTENVFILE=x(e.ini)");
    EXPECT_TRUE(endsWith(unbracketed, " [x(e.ini)] ")) << unbracketed;
    // A bad LANCACHE value is refused too, but its text quotes nothing in brackets.
    EXPECT_TRUE(usageText("KYTSERVERSFILE=(f);KYTENVFILE=(e);LANCACHE=MAYBE").find("[") == std::string::npos);
    usageText("KYTSERVERSFILE=(f);;KYTENVFILE=(e)");
    unsetenv("ORVANELUROOT");
    const std::string text = usageText("");
    EXPECT_TRUE(endsWith(text, "[ ORVANELUROOT ] ")) << text;
    try {
        TQDatastoreKYT ds;
        FAIL();
    } catch (const TQUsageError& e) {
        EXPECT_EQ(e.errorId(), 303u);
    }
}

TEST_F(DatastoreTest, OptionsWithTheirDefaultsAndChecks) {
    TQDatastoreKYT ds("KYTSERVERSFILE=(f);KYTENVFILE=(e)");
    const long defaults[][2] = {{60, 62}, {58, 1}, {65, 67}, {68, 512}, {69, 0},
                                {1002, 5}, {59, 0}, {71, 1}, {1008, 1}, {1009, 0}};
    for (const auto& d : defaults) {
        // A fresh value for each option, so that a result left from the previous round cannot pass
        // the checks.
        TQAny value;
        ds.getOption(d[0], value);
        EXPECT_EQ(value.typeCode(), TQAny::tc_long) << d[0];
        EXPECT_EQ(static_cast<long>(value), d[1]) << d[0];
    }
    auto errorOf = [&](long option, TQAny value) -> unsigned long {
        try {
            ds.setOption(option, value);
            return 0;
        } catch (const TQUsageError& e) {
            return e.errorId();
        }
    };
    struct Case {
        long option;
        TQAny value;
        unsigned long error;
    };
    // 313 stands for a wrong type, even where the number would fit, as with short 62 for option
    // 60; 314 for a long outside the permitted values; 312 for an option that cannot be set. The
    // rows share one datastore, so their order matters: 61 is stored before the two refused values
    // for option 60.
    const Case cases[] = {
        {60, TQAny(61L), 0},          {60, TQAny(63L), 314},        {60, TQAny(short(62)), 313},
        {61, TQAny(1L), 312},         {1003, TQAny(1L), 312},       {1002, TQAny(0L), 314},
        {1002, TQAny(5L), 0},         {102, TQAny(1L), 313},        {102, TQAny(1), 0},
        {68, TQAny(512L), 0},         {68, TQAny(3L), 314},         {71, TQAny(2L), 314},
        {100, TQAny(7L), 0},          {150, TQAny(-4L), 0},         {101, TQAny(1.0), 313},
    };
    for (const Case& c : cases) EXPECT_EQ(errorOf(c.option, c.value), c.error) << c.option;

    TQAny value;
    ds.getOption(60, value);
    EXPECT_EQ(static_cast<long>(value), 61);   // the failed 63 changed nothing
    ds.getOption(100, value);
    EXPECT_EQ(static_cast<long>(value), 7);
    // Setting an option again replaces its value.
    EXPECT_EQ(errorOf(100, TQAny(8L)), 0u);
    ds.getOption(100, value);
    EXPECT_EQ(static_cast<long>(value), 8);
    // Option 101 was only offered a refused value above, so like 9999 it has nothing to return.
    for (long missing : {101L, 9999L}) {
        try {
            ds.getOption(missing, value);
            FAIL() << missing;
        } catch (const TQUsageError& e) {
            EXPECT_EQ(e.errorId(), 311u);
            // The connector's locations name its files "kyt/<file>", without the suffix.
            EXPECT_STREQ(e.locationAtIndex(0)->fileName(), "kyt/TQDatastoreKYT");
        }
    }
    TQDatastoreKYT lanCacheNo("KYTSERVERSFILE=(f);KYTENVFILE=(e);LANCACHE=NO");
    lanCacheNo.getOption(1008, value);
    EXPECT_EQ(static_cast<long>(value), 1);
}

TEST_F(DatastoreTest, StateBeforeConnect) {
    TQDatastoreKYT ds("KYTSERVERSFILE=(f);KYTENVFILE=(e)");
    EXPECT_EQ(ds.getUserTraceLevel(), 0);
    EXPECT_EQ(ds.getSessionID(), "");
    EXPECT_EQ(ds.getLogID(), "?");
    // A known handle type without a handle yields null, while an unknown one, here the same name
    // in lower case, throws.
    EXPECT_EQ(ds.handle("DSKYT"), nullptr);
    EXPECT_NE(ds.handle("PTXTMGR"), nullptr);
    EXPECT_THROW(ds.handle("dskyt"), TQUsageError);
    EXPECT_EQ(Access::threshold(ds), 100);
}

}  // namespace
