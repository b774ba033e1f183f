/*
 * Tests large-object values for binary, character and double-byte columns against a small table
 * with two rows. A value is tied to one cell by table, column and key predicate; it then moves
 * data between that cell and memory, a client file or an external viewer program. Content is
 * fetched on demand, while a change in memory reaches the column only through add or update. Tests
 * that read a cell back with a second object make sure the data came from the database and not
 * from the first object's memory. System failures are injected through the port layer, so error
 * paths run without a full disk.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "PLobImpTabra.h"
#include "TQBlobTabra.h"
#include "TQClobTabra.h"
#include "TQDBClobTabra.h"
#include "TQDDO.h"
#include "TQException.h"
#include "TQPidXDOTabra.h"
#include "TabraDatastoreFixture.h"
#include "os/OsFault.h"

namespace {

using tabratest::TabraDatastoreTest;

// Binary mode keeps the bytes as they are. A file that cannot be opened gives an empty string, so
// a missing file shows up as a content mismatch.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// The length comes from the TQString and not from a terminator, so bytes after an embedded zero
// are compared too.
std::string bytesOf(const TQString& s) { return std::string(static_cast<const char*>(s), s.length()); }

class LobTest : public TabraDatastoreTest {
protected:
    // The explicit count keeps the zero bytes, at which a plain C string would stop. The literal
    // is split after \xff because the b of blob is a hex digit and would be read as part of the
    // escape.
    const std::string binary = std::string("\x00\x01\xff" "blob\x00tail", 11);

    void SetUp() override {
        // The base class comes first because the statements below need its open connection.
        TabraDatastoreTest::SetUp();
        sql("CREATE TABLE DOCS (ID INTEGER NOT NULL PRIMARY KEY, B BLOB(1M), C CLOB(1M), D DBCLOB(1M))");
        // Just the key is given, so B, C and D start as NULL in both rows; the tests for NULL and
        // for add depend on that.
        sql("INSERT INTO DOCS (ID) VALUES (1)");
        sql("INSERT INTO DOCS (ID) VALUES (2)");
    }

    // Ties a value to one cell, by default in row 1. The key is written as a quoted literal
    // although ID is an integer column.
    template <class V>
    void place(V& value, const char* column, const char* predicate = "ID = '1'") {
        value.setTable("DOCS");
        value.setColumn(column);
        value.setDataPredicate(predicate);
    }
};

TEST_F(LobTest, BlobRoundTripsThroughMemoryAndALocator) {
    TQBlobTabra written(ds.get(), TQString(binary.data(), binary.size()));
    place(written, "B");
    written.add();
    ds->commit();
    // Writing the column clears the changed flag, so a following update has nothing new to write.
    EXPECT_EQ(written.isContentChanged(), 0);

    TQBlobTabra read(ds.get());
    place(read, "B");
    // size is asked before any retrieve, so it cannot come from bytes in memory.
    EXPECT_EQ(read.size(), 11);  // the length, read by locator
    read.retrieve();            // the bytes, read by locator
    EXPECT_EQ(bytesOf(read.getContent()), binary);
    EXPECT_EQ(read.isSet(), 1);
    // compareData returns 1 for equal contents, unlike memcmp, where equality is 0.
    EXPECT_EQ(read.compareData(written), 1);

    // The value a query hands out for the column knows its row and reads
    // the bytes by locator.
    std::unique_ptr<tqResultSetCursor> cursor(ds->execute("SELECT ID, B FROM DOCS WHERE ID = 1", 4, nullptr));
    ASSERT_NE(cursor, nullptr);
    std::unique_ptr<TQDDO> row(cursor->fetchNext());
    ASSERT_NE(row, nullptr);
    // The row hands the value out as a base pointer; the dynamic_cast proves that the query made
    // the class that fits a BLOB column. The pointer is not used after the row is reset below.
    auto* fromQuery = dynamic_cast<TQBlobTabra*>(static_cast<tqDataObjectBase*>(row->getDataByName("B")));
    ASSERT_NE(fromQuery, nullptr);
    fromQuery->retrieve();
    EXPECT_EQ(bytesOf(fromQuery->getContent()), binary);
    row.reset();
    cursor.reset();

    // A column that holds a value is not added again.
    try {
        // The first add filled the cell, so the second is refused with 485; changing a filled cell
        // is the job of update.
        written.add();
        FAIL();
    } catch (const TQXDOError& e) {
        EXPECT_EQ(e.errorId(), 485u);
    }
}

TEST_F(LobTest, ClobRoundTripsAndUpdatesFollowOption59) {
    TQClobTabra clob(ds.get());
    place(clob, "C", "ID = '2'");
    // Retrieving a NULL column is not an error: it leaves an empty value for which isNull is 1.
    clob.retrieve();
    EXPECT_EQ(clob.isNull(), 1);  // NULL column: empty value
    clob.setContent("first text");
    clob.update();
    ds->commit();

    TQClobTabra other(ds.get());
    place(other, "C", "ID = '2'");
    // There is no retrieve before this; getContent loads the text from the column itself.
    EXPECT_STREQ(other.getContent(), "first text");
    other.update();  // unchanged, option 59 = 0: runs nothing
    other.setContent("second");
    other.update();
    ds->commit();
    // clob still holds "first text" in memory, so retrieve must replace what is there and not keep
    // it.
    clob.retrieve();
    EXPECT_STREQ(clob.getContent(), "second");

    clob.del();  // the column becomes NULL; the value in memory empties
    ds->commit();
    // other held "second" until now. After the retrieve both its length in memory and the size of
    // the NULL column are 0.
    other.retrieve();
    EXPECT_EQ(other.length(), 0);
    EXPECT_EQ(other.size(), 0);
}

TEST_F(LobTest, ValuesRoundTripThroughClientFiles) {
    const std::string in = dir.file("in.bin");
    const std::string out = dir.file("out.bin");
    writeFile(in, binary);

    TQBlobTabra blob(ds.get());
    place(blob, "B");
    blob.add(in.c_str());  // file straight into the column
    ds->commit();
    // The file went to the column without passing through memory, so the object itself still holds
    // no content.
    EXPECT_EQ(blob.isSet(), 0);
    blob.retrieve(out.c_str());  // column straight into a file
    EXPECT_EQ(readFile(out), binary);

    TQClobTabra clob(ds.get());
    place(clob, "C");
    writeFile(in, "line one\nline two\n");
    // Unlike add with a file name, this loads the file into memory and marks the value as changed.
    // The column stays as it was until update runs.
    clob.setContentFromClientFile(in.c_str());
    EXPECT_EQ(clob.isContentChanged(), 1);
    clob.update();
    ds->commit();
    TQClobTabra back(ds.get());
    place(back, "C");
    // The file still holds the binary bytes from above, so an exact match shows that option 1
    // replaces old content. Option 3 appends, which gives the two lines twice.
    back.getContentToClientFile(out.c_str(), 1);
    EXPECT_EQ(readFile(out), "line one\nline two\n");
    back.getContentToClientFile(out.c_str(), 3);
    EXPECT_EQ(readFile(out), "line one\nline two\nline one\nline two\n");

    struct Refusal {
        int option;
        unsigned long id;
    };
    // The output file exists at this point. Option 2 is then refused with 359 and option 4 with
    // 363, so the two refusals can be told apart.
    for (const Refusal& r : {Refusal{2, 359}, Refusal{4, 363}}) {
        try {
            back.getContentToClientFile(out.c_str(), r.option);
            FAIL() << r.option;
        } catch (const TQXDOError& e) {
            EXPECT_EQ(e.errorId(), r.id);
        }
    }
    try {
        back.setContentFromClientFile(dir.file("missing").c_str());
        FAIL();
    } catch (const TQXDOError& e) {
        // The message must name the path that could not be read.
        EXPECT_EQ(e.errorId(), 352u);
        EXPECT_NE(std::string(e.text(0)).find(" " + dir.file("missing")), std::string::npos);
    }
    back.setContentFromClientFile("");  // changes nothing
    // Covers both calls above: neither the failed load nor the empty name may mark the value as
    // changed.
    EXPECT_EQ(back.isContentChanged(), 0);
}

TEST_F(LobTest, DbclobKeepsItsDoubleByteData) {
    // Three characters of two bytes, the second of each being zero. The count of 6 is needed
    // because a C string would end after the h.
    const std::string utf16("h\0i\0!\0", 6);
    TQDBClobTabra value(ds.get(), TQString(utf16.data(), utf16.size()));
    place(value, "D");
    value.update();
    ds->commit();
    TQDBClobTabra back(ds.get());
    place(back, "D");
    EXPECT_EQ(bytesOf(back.getContent()), utf16);
    // size counts characters here, so 6 bytes give 3, while for a BLOB it counts bytes.
    EXPECT_EQ(back.size(), 3);  // characters
}

TEST_F(LobTest, OnlyTheConnectorsOwnKeyPredicateReachesTheDatabase) {
    // Both rows get the same text, so a write that reaches either of them by mistake can be
    // noticed.
    sql("UPDATE DOCS SET C = 'kept'");
    // These would select more than one row, test a column other than the key or append a second
    // statement. "ID >= '1'", for instance, matches both rows. All must be refused with 303 before
    // any SQL runs, for reading as well as for writing.
    const char* refused[] = {"ID = '1' OR 1 = 1", "ID >= '1'", "C IS NOT NULL", "1 = 1",
                             "ID = '1'; DELETE FROM DOCS", "ID = '1' AND C = 'kept'", "C = 'kept'"};
    for (const char* predicate : refused) {
        TQClobTabra value(ds.get(), "overwritten");
        place(value, "C", predicate);
        try {
            value.update();
            FAIL() << predicate;
        } catch (const TQUsageError& e) {
            EXPECT_EQ(e.errorId(), 303u) << predicate;
        }
        EXPECT_THROW(value.retrieve(), TQUsageError) << predicate;
    }
    // Spacing, case, a quoted column name and an unquoted number are accepted variations of the
    // same key test; all three name row 2.
    for (const char* predicate : {"ID = '2'", "\"ID\"='2'", "id = 2"}) {
        TQClobTabra value(ds.get(), "changed");
        place(value, "C", predicate);
        value.update();
    }
    ds->commit();
    TQClobTabra one(ds.get());
    place(one, "C", "ID = '1'");
    // Row 1 still has its text, so neither the refused predicates nor the accepted ones for row 2
    // changed it.
    EXPECT_STREQ(one.getContent(), "kept");

    // A key predicate that selects no row fails instead of writing nothing.
    TQClobTabra none(ds.get(), "x");
    // The predicate has the right form but there is no row 9. Without an error the caller would
    // take the lost write for a success.
    place(none, "C", "ID = '9'");
    try {
        none.update();
        FAIL();
    } catch (const TQDatastoreAccessError& e) {
        EXPECT_EQ(e.errorId(), 394u);
        // The tag is compared letter by letter, so this string and the connector's message have to
        // change together.
        EXPECT_NE(std::string(e.text(0)).find("[SQLExcute]"), std::string::npos) << e.text(0);
    }
    EXPECT_THROW(none.retrieve(), TQDatastoreAccessError);
}

TEST_F(LobTest, OpenWritesAPrivateTemporaryFileAndReportsAProgramThatCannotStart) {
    TQBlobTabra blob(ds.get(), TQString(binary.data(), binary.size()));
    place(blob, "B");
    // The program "true" ends at once with success, so no real viewer is needed. The second
    // argument 1 makes open wait for it, and 0 lets open return straight away.
    blob.setInstanceOpenHandler("true", 1);
    blob.open();  // waits for the program, then removes the file
    EXPECT_EQ(::access("B0000001.DAT", F_OK), -1);  // nothing in the working directory

    const std::string named = dir.file("named.bin");
    blob.setInstanceOpenHandler("true", 0);
    blob.open(named.c_str());  // does not wait; the file stays for the program
    // A file name chosen by the caller is written with the content and kept, whereas the temporary
    // file of a waited open is removed.
    EXPECT_EQ(readFile(named), binary);

    blob.setInstanceOpenHandler("no-such-viewer-program", 1);
    try {
        blob.open();
        FAIL();
    } catch (const TQSystemError& e) {
        EXPECT_EQ(e.errorId(), 1203u);
        EXPECT_NE(std::string(e.text(0)).find("no-such-viewer-program"), std::string::npos);
    }
    // No file of the failed open is left in the temporary directory.
    int left = 0;
    for (const char* letter : {"B"}) {
        // When ls finds nothing its message is discarded and wc prints 0, so the scan still reads
        // a number. named.bin does not match the pattern and is not counted.
        std::string probe = "ls " + dir.path() + "/" + letter + "*.DAT 2>/dev/null | wc -l";
        FILE* p = ::popen(probe.c_str(), "r");
        ASSERT_NE(p, nullptr);
        ASSERT_EQ(std::fscanf(p, "%d", &left), 1);
        ::pclose(p);
    }
    EXPECT_EQ(left, 0);
}

// Failures the system can only meet on a full disk or process table come
// from the port layer: each is a clean exception of the system's tree, no
// file is left behind, and the value opens again afterwards.
TEST_F(LobTest, OpenReportsAFailedTemporaryFileOrProgramStartCleanly) {
    TQBlobTabra blob(ds.get(), TQString(binary.data(), binary.size()));
    place(blob, "B");
    blob.setInstanceOpenHandler("true", 1);
    // Counts the temporary files by their .DAT extension; it runs again after the failures and
    // after the successful open.
    auto filesLeft = [&] {
        int n = 0;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
            n += entry.path().extension() == ".DAT" ? 1 : 0;
        return n;
    };

    // The next request for a temporary file fails with ENOSPC. It is reported as 360 in the
    // value's own exception class, because the content was never written out.
    os::failNext(os::Call::makeTempFile, ENOSPC);
    try {
        blob.open();
        FAIL();
    } catch (const TQXDOError& e) {
        EXPECT_EQ(e.errorId(), 360u);
    }
    // This failure comes one step later, when the file has already been written. Open must
    // therefore remove it before it raises, which the count of 0 below confirms.
    os::failNext(os::Call::startProgram, EAGAIN);
    try {
        blob.open();
        FAIL();
    } catch (const TQSystemError& e) {
        EXPECT_EQ(e.errorId(), 1203u);
        EXPECT_NE(std::string(e.text(0)).find(std::strerror(EAGAIN)), std::string::npos) << e.text(0);
    }
    EXPECT_EQ(filesLeft(), 0);
    // An injected failure applies to one call, so this open runs normally, and it leaves no file
    // because it waits.
    blob.open();
    EXPECT_EQ(filesLeft(), 0);
}

TEST_F(LobTest, AsynchronousOpenLeavesAUniqueFileInTheTemporaryDirectory) {
    // The text is never written to the column; open takes it from memory.
    TQClobTabra clob(ds.get(), "to view");
    place(clob, "C");
    clob.setInstanceOpenHandler("true", 0);
    clob.open();
    // Without waiting, open cannot know when the program is done with a file, so both files stay.
    // The second open must choose a new name and not overwrite the first.
    clob.open();
    FILE* p = ::popen(("ls " + dir.path() + "/C*.DAT").c_str(), "r");
    ASSERT_NE(p, nullptr);
    // The scan width of 511 leaves one byte of each buffer for the terminating zero.
    char first[512] = {0}, second[512] = {0};
    ASSERT_EQ(std::fscanf(p, "%511s %511s", first, second), 2);
    ::pclose(p);
    EXPECT_STRNE(first, second);
    EXPECT_EQ(readFile(first), "to view");
    struct stat st;
    ASSERT_EQ(::stat(first, &st), 0);
    // The mask 077 picks the permission bits of group and others. Mode 0600 gives 0, while 0644
    // would give 044 and fail.
    EXPECT_EQ(st.st_mode & 077, 0u);  // private to the user
}

TEST_F(LobTest, ValueClassesTestTheirDatastoreAndPersistentId) {
    // Made without a datastore: plain getters answer with defaults such as an empty table name and
    // rank -1, but retrieve needs a connection and raises 458.
    TQBlobTabra unbound;
    EXPECT_STREQ(unbound.getObjectType(), "TQBlobTabra");
    EXPECT_STREQ(unbound.getTable(), "");
    EXPECT_EQ(unbound.isSet(), 0);
    EXPECT_EQ(unbound.getRank(), -1);
    try {
        unbound.retrieve();
        FAIL();
    } catch (const TQXDOError& e) {
        EXPECT_EQ(e.errorId(), 458u);
    }
    EXPECT_THROW(unbound.setPidObject(nullptr), TQXDOError);
    TQAny any;
    EXPECT_THROW(unbound.getOption(1, any), TQUsageError);

    TQPidXDOTabra pid;
    pid.setDatastoreType("TABRA");
    pid.setDatastoreName("TESTDB");
    pid.setObjectType("SOMETHING");
    pid.setTable("DOCS");
    pid.setColumn("B");
    pid.setDataPredicate("ID = '1'");
    const TQPid* own = unbound.getPidObject();
    // The pid is copied into the object's own one, whose address stays the same, so the caller
    // keeps the local pid. Table and column are taken over, but the object type "SOMETHING" is
    // not: it stays that of the class.
    unbound.setPidObject(&pid);
    EXPECT_EQ(unbound.getPidObject(), own);
    EXPECT_STREQ(own->getObjectType(), "TQBlobTabra");
    EXPECT_STREQ(unbound.getColumn(), "B");

    // With a datastore set, the copied pid is enough to reach the cell, and isNull can read it.
    unbound.setDatastore(ds.get());
    EXPECT_EQ(unbound.isNull(), 1);  // NULL column

    TQBlobTabra blob(ds.get(), "x");
    TQClobTabra clob(ds.get(), "x");
    // The operator is called by name on a base reference, so the classes are compared at run time.
    // Equal content "x" does not help: a BLOB and a CLOB cannot be compared, and that raises.
    EXPECT_THROW((void)blob.operator==(static_cast<const tqDataObjectBase&>(clob)), TQXDOError);

    // Copies and assignments keep pids of their own.
    blob.setInstanceOpenHandler("viewer", 0);
    TQBlobTabra copy(blob);
    EXPECT_STREQ(copy.getOpenHandler(), "IEXPLORE");  // the class handler, not the instance one
    EXPECT_NE(copy.getPidObject(), blob.getPidObject());
    TQBlobTabra assigned(ds.get());
    place(blob, "B", "ID = '2'");
    // Assignment carries over the predicate for row 2, but as a copy: the later change of table in
    // blob does not reach assigned, which still names DOCS.
    assigned = blob;
    EXPECT_STREQ(assigned.getDataPredicate(), "ID = '2'");
    blob.setTable("ELSEWHERE");
    EXPECT_STREQ(assigned.getTable(), "DOCS");
    // A skeleton takes over where the value lives, here the changed table name, but none of its
    // content, so isSet is 0.
    std::unique_ptr<tqXDO> skeleton(blob.cloneSkeleton());
    EXPECT_STREQ(static_cast<TQBlobTabra*>(skeleton.get())->getTable(), "ELSEWHERE");
    EXPECT_EQ(skeleton->isSet(), 0);
    EXPECT_STREQ(blob.getMimeType(), "text/plain");
}

}  // namespace
