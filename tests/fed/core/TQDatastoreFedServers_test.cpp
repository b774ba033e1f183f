// The server list vlods.ini as the federated datastore lists it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ErrorOf.h"
#include "TQDatastoreFed.h"
#include "TQException.h"
#include "TQServerDefFed.h"
#include "TempConfigTree.h"
#include "tqCollection.h"
#include "tqIterator.h"

namespace {

// Owns its strings, so a row stays usable after the definition it was read from is deleted. The
// defaulted comparison covers every field, and rows are filled by position, so a new field must go
// in at the same place in each initialiser.
struct Entry {
    std::string name, schema, repType, host, remoteDb, node, os;
    int sso, serverAuth, remote;
    long port;
    bool operator==(const Entry&) const = default;
};

class FedServersTest : public ::testing::Test {
protected:
    vlotest::TempDir dir{"fedsrv"};
    std::string servers() const { return dir.file("vlods.ini"); }
    // The extra text is appended straight after the closing parenthesis of FEDENVFILE, so a caller
    // has to begin it with its own semicolon.
    std::string config(const std::string& extra = "") const {
        return "FEDSERVERSFILE=(" + servers() + ");FEDENVFILE=(" + dir.file("vlofedenv.ini") + ")" + extra;
    }

    // Drains one listing and frees all of it: each definition as it is visited, then the iterator,
    // then the collection. Deleting the collection is not relied on to delete its elements.
    static std::vector<Entry> read(TQDatastoreFed& ds) {
        std::vector<Entry> out;
        tqCollection* list = ds.listDataSources();
        tqIterator* it = list->createIterator();
        while (it->more()) {
            TQServerDefFed* d = static_cast<TQServerDefFed*>(it->next()->value());
            // The strings are copied here, before the delete below ends the life of the definition
            // they come from.
            out.push_back({std::string(d->getName()), std::string(d->getSchemaName()),
                           std::string(d->getRepositoryType()), std::string(d->getHostName()),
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

TEST_F(FedServersTest, EntriesInFileOrderWithTheirValues) {
    // Three entries are expected from four. NOOS has no FEDOSTYPE and is dropped, and the blank
    // lines add nothing. LOCAL shows that values are case sensitive: lower-case true leaves single
    // sign-on at 0 and lower-case client leaves server authentication at 1. Its FEDREMOTE=FALSE
    // also leaves the host and OS type empty although the line gives both. The empty FEDPORT of
    // NOPORT reads as 0 and is no error.
    vlotest::writeFile(servers(),
                       "FEDSERVER=FEDDB;FEDSCHEMA=FEDADMIN;FEDSERVERREPTYPE=TABRACON;FEDSSO=TRUE;FEDDBAUTH=CLIENT;"
                       "FEDREMOTE=TRUE;FEDHOSTNAME=h1;FEDPORT=50000;FEDREMOTEDB=RDB;FEDNODENAME=N1;FEDOSTYPE=LNX\n"
                       "\n  \r\n"
                       "FEDSERVER=NOOS;FEDSCHEMA=S\n"
                       "FEDSERVER=LOCAL;FEDSSO=true;FEDDBAUTH=client;FEDREMOTE=FALSE;FEDHOSTNAME=h2;FEDOSTYPE=LNX\r\n"
                       "FEDSERVER=NOPORT;FEDREMOTE=TRUE;FEDPORT=;FEDOSTYPE=QOR\n");
    const std::string c = config();
    TQDatastoreFed ds(c.c_str());
    const std::vector<Entry> want = {
        {"FEDDB", "FEDADMIN", "TABRACON", "h1", "RDB", "N1", "LNX", 1, 0, 1, 50000},
        // Every line starts empty: nothing of the first entry carries over.
        {"LOCAL", "", "", "", "", "", "", 0, 1, 0, 0},
        {"NOPORT", "", "", "", "", "", "QOR", 0, 1, 1, 0},
    };
    EXPECT_EQ(read(ds), want);
    // Starts at a value no listing returns, so the check proves that the call wrote the count.
    long count = -1;
    TQString* names = ds.listDataSourceNames(count);
    ASSERT_EQ(count, 3);
    EXPECT_STREQ(names[0], "FEDDB");
    EXPECT_STREQ(names[2], "NOPORT");
    // The caller owns the array of names and frees it with the array form.
    delete[] names;
}

// A copy is whole: one kept after the listing is deleted still names the
// remote server where it is, not the local default.
TEST_F(FedServersTest, ACopyOfAnEntryKeepsWhereTheServerIs) {
    vlotest::writeFile(servers(),
                       "FEDSERVER=FEDDB;FEDSCHEMA=FEDADMIN;FEDSERVERREPTYPE=TABRACON;FEDSSO=TRUE;FEDDBAUTH=CLIENT;"
                       "FEDREMOTE=TRUE;FEDHOSTNAME=h1;FEDPORT=50000;FEDREMOTEDB=RDB;FEDNODENAME=N1;FEDOSTYPE=LNX\n");
    const std::string c = config();
    TQDatastoreFed ds(c.c_str());
    tqCollection* list = ds.listDataSources();
    tqIterator* it = list->createIterator();
    ASSERT_TRUE(it->more());
    TQServerDefFed* entry = static_cast<TQServerDefFed*>(it->next()->value());
    // The copy is taken first and the entry, iterator and list are deleted before anything is read
    // from it, so a member still shared with the source would show up below.
    TQServerDefFed copy(*entry);
    delete entry;
    delete it;
    delete list;
    // The copy refers to the same datastore object as its source, so ds has to outlive it.
    EXPECT_EQ(copy.getDatastore(), &ds);
    const Entry seen{std::string(copy.getName()),       std::string(copy.getSchemaName()),
                     std::string(copy.getRepositoryType()), std::string(copy.getHostName()),
                     std::string(copy.getRemoteDatabase()), std::string(copy.getNodeName()),
                     std::string(copy.getOSType()),     copy.isSingleSignOn(),
                     copy.isServerAuthentication(),     copy.isRemote(),
                     copy.getPortNumber()};
    EXPECT_EQ(seen, (Entry{"FEDDB", "FEDADMIN", "TABRACON", "h1", "RDB", "N1", "LNX", 1, 0, 1, 50000}));
}

TEST_F(FedServersTest, LongLinesAreReadWhole) {
    // The host starts after 41 characters and the whole line is 235 long. Checking FEDOSTYPE as
    // well shows that the items behind the long value survive; if they were lost, the entry would
    // be dropped for want of an OS type.
    const std::string host(180, 'h');
    vlotest::writeFile(servers(), "FEDSERVER=FAR;FEDREMOTE=TRUE;FEDHOSTNAME=" + host + ";FEDOSTYPE=LNX\n");
    const std::string c = config();
    TQDatastoreFed ds(c.c_str());
    const std::vector<Entry> got = read(ds);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].host, host);
    EXPECT_EQ(got[0].os, "LNX");
}

TEST_F(FedServersTest, EmptyListMissingFileAndEmptyItems) {
    // Neither line has a FEDOSTYPE, so both are dropped. An empty result is a null array with a
    // count of 0, not an error.
    vlotest::writeFile(servers(), "FEDSERVER=A\nFEDSERVER=B\n");
    const std::string c = config();
    TQDatastoreFed ds(c.c_str());
    long count = -1;
    EXPECT_EQ(ds.listDataSourceNames(count), nullptr);
    EXPECT_EQ(count, 0);

    // The same datastore is used again, so this also shows that the file is read anew for each
    // listing. One empty item between two semicolons fails the whole call with 303, even though
    // the first line is good.
    vlotest::writeFile(servers(), "FEDSERVER=A;FEDOSTYPE=X\nFEDSERVER=B;;FEDOSTYPE=X\n");
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { delete ds.listDataSources(); }), 303u);

    vlotest::removeTree(servers());
    // Caught by hand because the text is compared as well as the id. It ends with the file's path
    // and one trailing space.
    try {
        ds.listDataSources();
        FAIL() << "nothing raised";
    } catch (const TQUsageError& e) {
        EXPECT_EQ(e.errorId(), 370u);
        EXPECT_EQ(std::string(e.text(0)), "PAV0370A: The specified file does not exist:" + servers() + " ");
    }
}

TEST_F(FedServersTest, AUrlThatIsNotFoundFallsBackToTheFile) {
    vlotest::writeFile(servers(), "FEDSERVER=FILEDB;FEDOSTYPE=X\n");
    vlotest::writeFile(dir.file("url/vlods.ini"), "FEDSERVER=URLDB;FEDOSTYPE=X\n");
    const std::string found = config(";FEDSERVERSURL=(file://" + dir.file("url/vlods.ini") + ")");
    TQDatastoreFed viaUrl(found.c_str());
    // Both files exist at this point, so getting URLDB proves that the URL is preferred.
    std::vector<Entry> got = read(viaUrl);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].name, "URLDB");

    // FEDSERVERSURL wins over FEDSERVERSFILE, so the fallback file is the
    // one the configuration string did not name: none here.
    const std::string missing = "FEDSERVERSURL=(file://" + dir.file("url/none.ini") + ");FEDENVFILE=(/e)";
    TQDatastoreFed fallback(missing.c_str());
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { read(fallback); }), 370u);
}

}  // namespace
