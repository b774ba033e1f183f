// The server list and the environment file as the datastore reads them, and
// the server-list entry.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "ConnectFixture.h"
#include "DatastoreAccess.h"
#include "TQAny.h"
#include "TQException.h"
#include "TQServerDefKYT.h"
#include "TempConfigTree.h"
#include "tqCollection.h"
#include "tqIterator.h"

namespace {

using Access = TQDatastoreKYTTestAccess;

struct Entry {
    std::string name, repType, schema, host, remoteDb, node, os;
    int sso, serverAuth, remote;
    long port;
};

class ConfigTest : public ::testing::Test {
protected:
    vlotest::TempDir dir{"kytcfg"};

    std::string servers() const { return dir.file("vlokytsrvs.ini"); }
    std::string env() const { return dir.file("vlokytenv.ini"); }

    std::string config() const { return "KYTSERVERSFILE=(" + servers() + ");KYTENVFILE=(" + env() + ")"; }

    // A datastore whose URLs point into <dir>/url and whose files lie in
    // <dir>, as the installation's properties file names them.
    std::unique_ptr<TQDatastoreKYT> withUrls() const {
        const std::string root = dir.file("root");
        vlotest::writeFile(root + "/lugmt/vloluenv.properties",
                           "LUCFGDIR=" + dir.path() + "\nLUCOMMON_URL=file://" + dir.file("url") + "\n");
        const char* saved = getenv("ORVANELUROOT");
        const std::string keep = saved != nullptr ? saved : "";
        setenv("ORVANELUROOT", root.c_str(), 1);
        auto ds = std::make_unique<TQDatastoreKYT>();
        if (saved != nullptr) setenv("ORVANELUROOT", keep.c_str(), 1);
        else unsetenv("ORVANELUROOT");
        return ds;
    }

    static std::vector<Entry> read(TQDatastoreKYT& ds) {
        std::vector<Entry> out;
        tqCollection* list = ds.listDataSources();
        tqIterator* it = list->createIterator();
        while (it->more()) {
            TQServerDefKYT* d = static_cast<TQServerDefKYT*>(it->next()->value());
            out.push_back({std::string(d->getName()), std::string(d->getRepositoryType()),
                           std::string(d->getSchemaName()), std::string(d->getHostName()),
                           std::string(d->getRemoteDatabase()), std::string(d->getNodeName()),
                           std::string(d->getOSType()), d->isSingleSignOn(), d->isServerAuthentication(),
                           d->isRemote(), d->getPortNumber()});
            delete d;
        }
        delete it;
        delete list;
        return out;
    }
};

TEST_F(ConfigTest, ServerListLines) {
    vlotest::writeFile(servers(),
                       "  KYTSERVER=A;KYTSCHEMA=S1;KYTSERVERREPTYPE=TABRA;KYTSSO=TRUE;KYTDBAUTH=CLIENT;KYTOSTYPE=X  \n"
                       "\n"
                       "KYTSERVER=B;KYTSSO=true;KYTDBAUTH=client\n"   // no KYTOSTYPE: no entry
                       "KYTSERVER=C;KYTSSO=true;KYTDBAUTH=client;KYTOSTYPE=Y;KYTHOSTNAME=h;KYTPORT=1\n"
                       "KYTSERVER=D;KYTREMOTE=TRUE;KYTHOSTNAME=h2;KYTPORT=50000x;KYTREMOTEDB=RDB;"
                       "KYTNODENAME=N1;KYTOSTYPE=QOR\n"
                       "KYTSERVER=E;KYTREMOTE=TRUE;KYTPORT=;KYTSERVER=ignored;KYTOSTYPE=Z\n");
    TQDatastoreKYT ds(config().c_str());
    const std::vector<Entry> got = read(ds);
    ASSERT_EQ(got.size(), 4u);
    // Values carry over from line to line; comparisons are case-sensitive;
    // a line that is not remote sets no remote fields.
    EXPECT_EQ(got[0].name, "A");
    EXPECT_EQ(got[0].schema, "S1");
    EXPECT_EQ(got[0].repType, "TABRA");
    EXPECT_EQ(got[0].sso, 1);
    EXPECT_EQ(got[0].serverAuth, 0);
    EXPECT_EQ(got[1].name, "C");
    EXPECT_EQ(got[1].schema, "S1");
    EXPECT_EQ(got[1].sso, 0);
    EXPECT_EQ(got[1].serverAuth, 1);
    EXPECT_EQ(got[1].remote, 0);
    EXPECT_EQ(got[1].host, "");
    EXPECT_EQ(got[1].port, 0);
    EXPECT_EQ(got[1].os, "");
    EXPECT_EQ(got[2].name, "D");
    EXPECT_EQ(got[2].remote, 1);
    EXPECT_EQ(got[2].host, "h2");
    EXPECT_EQ(got[2].port, 50000);
    EXPECT_EQ(got[2].remoteDb, "RDB");
    EXPECT_EQ(got[2].node, "N1");
    EXPECT_EQ(got[2].os, "QOR");
    EXPECT_EQ(got[3].name, "E");   // the first item of a key counts
    EXPECT_EQ(got[3].port, 0);     // an empty port keeps 0
    EXPECT_EQ(got[3].host, "h2");

    TQServerDefKYT* c = Access::getServerDef(ds, "c");   // any letter case
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->getName(), "C");
    delete c;
    EXPECT_EQ(Access::getServerDef(ds, "B"), nullptr);
}

TEST_F(ConfigTest, ServerListFailures) {
    {   // an empty list
        vlotest::writeFile(servers(), "\n");
        TQDatastoreKYT ds(config().c_str());
        EXPECT_TRUE(read(ds).empty());
    }
    {   // a malformed line: the file alone reports it
        vlotest::writeFile(servers(), "KYTSERVER=A;KYTOSTYPE=X\nKYTSERVER=B;;KYTOSTYPE=X\n");
        TQDatastoreKYT ds(config().c_str());
        EXPECT_THROW(read(ds), TQUsageError);
        // read through a URL that is not found, the fallback file ends
        // silently with what it read
        auto viaUrl = withUrls();
        const std::vector<Entry> got = read(*viaUrl);
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].name, "A");
        // a URL that is found is read instead of the file
        vlotest::writeFile(dir.file("url/vlokytsrvs.ini"), "KYTSERVER=U;KYTOSTYPE=X\n");
        const std::vector<Entry> fromUrl = read(*viaUrl);
        ASSERT_EQ(fromUrl.size(), 1u);
        EXPECT_EQ(fromUrl[0].name, "U");
    }
    vlotest::removeTree(servers());
    TQDatastoreKYT ds(config().c_str());
    try {
        read(ds);
        FAIL();
    } catch (const TQUsageError& e) {
        EXPECT_EQ(e.errorId(), 370u);
        EXPECT_NE(std::string(e.text(0)).find(servers()), std::string::npos);
    }
}

TEST_F(ConfigTest, EnvironmentFile) {
    using kyttest::base64;
    struct Case {
        const char* name;
        std::string content;
        const char* ds;
        const char* user;
        const char* password;
    };
    const Case cases[] = {
        {"case-insensitive name, quotes", "vlolib=\"" + base64("conuser;pw1") + "\"\n", "VLOLIB", "conuser", "pw1"},
        {"single quotes, padding", "LIB='" + base64("u;p") + "'\n", "lib", "u", "p"},
        {"parentheses, other lines", "OTHER=(" + base64("x;y") + ")\n  LIB=(" + base64("ab;cd") + ")  \n", "LIB",
         "ab", "cd"},
        {"the last of two lines", "LIB=(" + base64("a;1") + ")\nLIB=(" + base64("b;2") + ")\n", "LIB", "b", "2"},
        {"no password token", "LIB=(" + base64("onlyuser") + ")\n", "LIB", "", ""},
        {"not there", "OTHER=(" + base64("x;y") + ")\n", "LIB", "", ""},
    };
    for (const Case& c : cases) {
        vlotest::writeFile(env(), c.content);
        TQDatastoreKYT ds(config().c_str());
        EXPECT_EQ(Access::processKYTENV(ds, c.ds), c.password) << c.name;
        EXPECT_EQ(Access::connectUserID(ds), c.user) << c.name;
    }
    // A URL that is not found falls back to the file; with neither, the
    // result is empty and the connect user stays.
    vlotest::writeFile(env(), "LIB=(" + base64("fileuser;filepw") + ")\n");
    auto viaUrl = withUrls();
    EXPECT_EQ(Access::processKYTENV(*viaUrl, "LIB"), "filepw");
    vlotest::writeFile(dir.file("url/vlokytenv.ini"), "LIB=(" + base64("urluser;urlpw") + ")\n");
    EXPECT_EQ(Access::processKYTENV(*viaUrl, "LIB"), "urlpw");
    vlotest::removeTree(env());
    vlotest::removeTree(dir.file("url"));
    EXPECT_EQ(Access::processKYTENV(*viaUrl, "LIB"), "");
    EXPECT_EQ(Access::connectUserID(*viaUrl), "urluser");
    // A malformed line: reported when read from the file alone.
    vlotest::writeFile(env(), "LIB==x\n");
    TQDatastoreKYT ds(config().c_str());
    EXPECT_THROW(Access::processKYTENV(ds, "LIB"), TQUsageError);
    EXPECT_EQ(Access::processKYTENV(*viaUrl, "LIB"), "");   // through the URL's fallback: silently
}

TEST(ServerDefKYT, DefaultsAndCopies) {
    TQDatastoreKYT ds("KYTSERVERSFILE=(f);KYTENVFILE=(e)");
    TQServerDefKYT d(&ds);
    EXPECT_EQ(d.isServerAuthentication(), 1);
    EXPECT_EQ(d.isSingleSignOn(), 0);
    EXPECT_EQ(d.isRemote(), 0);
    EXPECT_EQ(d.getPortNumber(), 0);
    d.setName("S1");
    d.setHostName("h");
    d.setPortNumber(7);
    d.setRemote(1);
    d.setSingleSignOn(1);
    d.setServerAuthentication(0);
    d.setRepositoryType("TABRA");
    d.setSchemaName("SCH");
    d.setRemoteDatabase("RDB");
    d.setNodeName("N1");
    d.setOSType("LINUX");
    // The copy is whole: a listing's copies are what connect reads.
    TQServerDefKYT copy(d);
    EXPECT_EQ(copy.getName(), "S1");
    EXPECT_EQ(copy.getDatastore(), &ds);
    EXPECT_EQ(copy.getHostName(), "h");
    EXPECT_EQ(copy.getPortNumber(), 7);
    EXPECT_EQ(copy.isRemote(), 1);
    EXPECT_EQ(copy.isSingleSignOn(), 1);
    EXPECT_EQ(copy.isServerAuthentication(), 0);
    EXPECT_EQ(copy.getRepositoryType(), "TABRA");
    EXPECT_EQ(copy.getSchemaName(), "SCH");
    EXPECT_EQ(copy.getRemoteDatabase(), "RDB");
    EXPECT_EQ(copy.getNodeName(), "N1");
    EXPECT_EQ(copy.getOSType(), "LINUX");
}

}  // namespace
