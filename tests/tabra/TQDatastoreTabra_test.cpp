// The relational datastore: connect and disconnect, options, transactions,
// extensions, mappings, queries and callbacks, on the SQL/CLI stand-in.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "TQResultSetCursorEmptyTabra.h"
#include "TabraStaffFixture.h"

using namespace tabratest;

// The row is added and queried on the same connection with no commit, so the query must see the
// uncommitted row. The apostrophe in O'Brien checks that a quote inside a value neither ends nor
// alters it.
TEST_F(StaffTest, RowsMadeAsDataObjectsComeBackThroughAQuery) {
    std::unique_ptr<TQDDO> ddo(ds->createDDO("STAFF", 0));
    // setData works by column id, so every name goes through dataId first. The salary is handed in
    // as text and compared as text, which keeps its trailing zero: "1234.50", not 1234.5.
    ddo->setData(ddo->dataId("ID"), TQAny(7L));
    ddo->setData(ddo->dataId("NAME"), TQAny(TQString("O'Brien")));
    ddo->setData(ddo->dataId("SALARY"), TQAny(TQString("1234.50")));
    ddo->setData(ddo->dataId("HIRED"), TQAny(TQDate(2004, 5, 6)));
    ddo->add();
    auto r = rows("SELECT ID, NAME, SALARY, HIRED FROM STAFF");
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(static_cast<long>(r[0]->getDataByName("ID")), 7);
    EXPECT_STREQ(static_cast<TQString>(r[0]->getDataByName("NAME")), "O'Brien");
    EXPECT_STREQ(static_cast<TQString>(r[0]->getDataByName("SALARY")), "1234.50");
    EXPECT_STREQ(r[0]->getDataByName("HIRED").toString(), "2004-05-06");
}

TEST_F(StaffTest, WrongPasswordIsALogonFailureThatNamesNoPassword) {
    TQDatastoreTabra other;
    try {
        other.connect("STAFFDB", "alice", "not-the-password", "");
        FAIL() << "connected";
    } catch (const TQLogonFailure& e) {
        // Message 394 carries the client's own SQLSTATE; 28000 is the standard state for a refused
        // authorization.
        EXPECT_EQ(e.errorId(), 394u);
        EXPECT_STREQ(e.errorState(), "28000");
        std::string text = textOf(e);
        EXPECT_NE(text.find("[SQLDriverConnect]"), std::string::npos) << text;
        EXPECT_NE(text.find("[SERVER=STAFFDB:USERID=alice]"), std::string::npos) << text;
        EXPECT_EQ(text.find("not-the-password"), std::string::npos) << text;
    }
    // A failed connect must leave the object as if it had never been tried: not connected and with
    // a null connection pointer.
    EXPECT_EQ(other.isConnected(), 0);
    EXPECT_EQ(other.connection(), nullptr);
}

TEST_F(StaffTest, ConnectValuesCannotAddKeywords) {
    // Values holding ";", "{" or "}" reach the client whole.
    tabracli::DataSources::create({"ODDDB", "odd.sqlite", {{"bob", "p;w{x}", false}, {"eve", "secret", false}}, true, "BOB"});
    // This password contains the separator and both braces of a connect text. It logs in only if
    // it arrives unchanged, so a wrong quoting rule shows up here as a logon failure.
    TQDatastoreTabra odd;
    odd.connect("ODDDB", "bob", "p;w{x}", "");
    EXPECT_EQ(odd.isConnected(), 1);
    odd.disconnect();
    // A user id that tries to name another login stays one (unknown) user.
    TQDatastoreTabra sneaky;
    // Pasted in unquoted, this user id would add UID=eve and PWD=secret, which is a valid login of
    // ODDDB, and the connect would succeed. Kept as one value it matches no user and fails.
    EXPECT_THROW(sneaky.connect("ODDDB", "nobody;UID=eve;PWD=secret", "x", ""), TQLogonFailure);
    // A connect text that does not fit the client's buffer is refused whole.
    std::string longPassword(300, 'p');
    // Cutting the text to fit would send a different password, so the length must be reported as
    // usage error 303 before any logon.
    try {
        sneaky.connect("ODDDB", "bob", longPassword.c_str(), "");
        FAIL() << "connected";
    } catch (const TQUsageError& e) {
        EXPECT_EQ(e.errorId(), 303u);
        // The error text may not quote the refused value; three letters in a row are enough to
        // show that part of the password got into it.
        EXPECT_EQ(textOf(e).find("ppp"), std::string::npos);
    }
    EXPECT_EQ(sneaky.isConnected(), 0);
}

TEST_F(StaffTest, ConnectStringAndStateErrors) {
    // The schema name is expected in upper case, while the login below is written in lower case.
    EXPECT_STREQ(static_cast<TQDatastoreDefTabra*>(ds->datastoreDef())->getSchemaName(), "ALICE");
    try {
        // ds is already connected by the fixture, so a second connect is refused with 309 even
        // though its values are valid.
        ds->connect("STAFFDB", "alice", "secret1", "");
        FAIL();
    } catch (const TQDatastoreError& e) {
        EXPECT_EQ(e.errorId(), 309u);
    }
    EXPECT_EQ(ds->isConnected(), 1);  // the first connection is intact
    TQDatastoreTabra other;
    try {
        // The value of NATIVECONNECTSTRING is what gets refused, and the message quotes that value
        // without its keyword.
        other.connect("STAFFDB", "alice", "secret1", "NATIVECONNECTSTRING=x(abc)");
        FAIL();
    } catch (const TQUsageError& e) {
        EXPECT_EQ(e.errorId(), 303u);
        std::string text = textOf(e);
        EXPECT_NE(text.find("Invalid parameter [x(abc)]"), std::string::npos) << text;
        // The connector's locations name its files "tabra/<file>", without the suffix.
        EXPECT_STREQ(e.locationAtIndex(0)->fileName(), "tabra/TQDatastoreTabra");
    }
    // The refused connect left this object unconnected, so calls that need a connection must
    // raise. A plain disconnect counts as one of them, which the unwinding test further down
    // relies on.
    EXPECT_THROW(other.disconnect(), TQDatastoreError);
    EXPECT_THROW(other.commit(), TQDatastoreError);
    EXPECT_THROW(other.listEntities(), TQDatastoreError);
}

namespace {

// A mapping that counts how many of its kind are alive.
std::atomic<int> mappingsAlive{0};
// The count rises in the constructor and falls in the destructor, so the difference from an
// earlier reading shows how many mappings the datastore still holds. The destructor is virtual, so
// a delete through tqSchemaMapping is counted too.
class CountedMapping : public tqSchemaMapping {
public:
    explicit CountedMapping(const char* name) {
        setName(name);
        ++mappingsAlive;
    }
    ~CountedMapping() override { --mappingsAlive; }
};

// Disconnects while this thread unwinds another exception.
struct DisconnectOnUnwind {
    TQDatastoreTabra& ds;
    // A destructor is noexcept by default. If disconnect raised here, the program would end in
    // std::terminate instead of reporting a failed expectation.
    ~DisconnectOnUnwind() { ds.disconnect(); }
};

}  // namespace

TEST_F(StaffTest, SchemaMappingsAreOwnedAndReplacedByName) {
    // The tests compare with a starting value rather than with zero, so mappings left by another
    // test do not disturb the numbers.
    int before = mappingsAlive;
    // The mapping travels as a void pointer under the key SCHEMA. The datastore takes ownership,
    // so nothing in this test deletes one.
    auto reg = [&](tqSchemaMapping* m) {
        TQNVPair pair("SCHEMA", TQAny(static_cast<void*>(m)));
        return ds->registerMapping(&pair);
    };
    CountedMapping* a = new CountedMapping("A;X");
    reg(a);
    reg(new CountedMapping("B;X"));
    // Replacement by name has to compare addresses before it deletes. Deleting the old entry first
    // would destroy the very object being registered, and the count would fall to 1.
    reg(a);  // the same object again: kept once, alive
    EXPECT_EQ(mappingsAlive - before, 2);
    // One object is created and the earlier A;X is deleted, so the count goes 2, 3 and back to 2.
    reg(new CountedMapping("A;X"));  // another object of that name replaces it
    EXPECT_EQ(mappingsAlive - before, 2);
    long count = 0;
    std::unique_ptr<TQString[]> names(ds->listMappingNames(count));
    ASSERT_EQ(count, 2);
    // The replaced name moves to the end: A;X was registered first, but its new object now comes
    // after B;X.
    EXPECT_STREQ(names[0], "B;X");
    EXPECT_STREQ(names[1], "A;X");
    // The key is matched with its case, so "schema" is refused as a usage error.
    TQNVPair wrong("schema", TQAny(static_cast<void*>(a)));
    EXPECT_THROW(ds->registerMapping(&wrong), TQUsageError);
    // Removing a name that was never registered does nothing and raises nothing.
    ds->unRegisterMapping("never");
    ds->disconnect();
    // Disconnect deletes the two mappings that were left, and a later lookup by name gives null.
    EXPECT_EQ(mappingsAlive, before);
    EXPECT_EQ(ds->getMapping("B;X"), nullptr);
}

TEST_F(StaffTest, DisconnectWhileUnwindingRaisesNothingAndDropsMappings) {
    // With the connection already closed, the next disconnect would normally raise
    // TQDatastoreError. That makes the one in the guard a real test of staying silent while
    // another exception is in flight.
    ds->disconnect();
    int before = mappingsAlive;
    TQNVPair pair("SCHEMA", TQAny(static_cast<void*>(new CountedMapping("M;X"))));
    ds->registerMapping(&pair);
    try {
        DisconnectOnUnwind guard{*ds};
        // The throw destroys guard on its way to the handler, so disconnect runs while "first" is
        // still active. The mapping was registered without a connection and must be deleted all
        // the same.
        throw std::runtime_error("first");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(mappingsAlive, before);
}

TEST_F(StaffTest, OptionsAreCheckedByIdentifier) {
    struct Case {
        long id;
        TQAny value;
        unsigned long error;  // 0: accepted
    };
    // The table separates three refusals: 312 for an identifier that is not known, 313 for a value
    // of the wrong type (a short where a long is wanted) and 314 for a long that is not allowed.
    // Option 68 takes 512 but not 3.
    const Case cases[] = {{1002, TQAny(0L), 314},   {1002, TQAny(static_cast<short>(2)), 313},
                          {68, TQAny(512L), 0},     {68, TQAny(3L), 314},
                          {99, TQAny(1L), 312},     {60, TQAny(61L), 0},
                          {70, TQAny(TQString("anything")), 0}};
    for (const Case& c : cases) {
        TQAny value = c.value;
        try {
            ds->setOption(c.id, value);
            // Reaching this line means the value was accepted, so a case that expects an error
            // fails here. An accepted value must also read back equal.
            EXPECT_EQ(c.error, 0u) << c.id;
            TQAny back;
            ds->getOption(c.id, back);
            EXPECT_TRUE(back == c.value) << c.id;
        } catch (const TQUsageError& e) {
            EXPECT_EQ(e.errorId(), c.error) << c.id;
        }
    }
    TQAny value;
    EXPECT_THROW(ds->getOption(99, value), TQUsageError);
}

TEST_F(StaffTest, ReadOnlyAccessModeMakesCursorsNotUpdatable) {
    insertStaff(1, 2);
    // The commit makes the two rows independent of this connection, which is closed next.
    ds->commit();
    ds->disconnect();
    TQAny readOnly(61L);
    // The option is set between disconnect and connect, so the new connection starts with it.
    ds->setOption(60, readOnly);
    ds->connect("STAFFDB", "alice", "secret1", "");
    std::unique_ptr<tqResultSetCursor> cursor(ds->execute("SELECT ID FROM STAFF", 4, nullptr));
    // A row is fetched first so that the refused delete cannot be put down to a missing current
    // row; 340 is then about the cursor not being updatable.
    std::unique_ptr<TQDDO> row(cursor->fetchNext());
    EXPECT_EQ(cursor->isUpdatable(), 0);
    try {
        cursor->deleteObject();
        FAIL();
    } catch (const TQUsageError& e) {
        EXPECT_EQ(e.errorId(), 340u);
    }
}

TEST_F(StaffTest, ExtensionsAndDataSources) {
    // The name is listed below although asking for the extension gives null, so a caller has to
    // test the pointer even for a listed name.
    EXPECT_EQ(ds->getExtension("DATASTORE_EXTENSION"), nullptr);
    long count = 0;
    std::unique_ptr<TQString[]> names(ds->listExtensionNames(count));
    ASSERT_EQ(count, 1);
    EXPECT_STREQ(names[0], "DATASTORE_EXTENSION");
    std::unique_ptr<TQString[]> sources(ds->listDataSourceNames(count));
    bool found = false;
    // Other tests can register data sources of their own, such as ODDDB, so the list is searched
    // instead of compared as a whole.
    for (long i = 0; i < count; ++i) found = found || sources[i] == "STAFFDB";
    EXPECT_TRUE(found);
}

TEST_F(StaffTest, CommitKeepsAndRollbackUndoes) {
    insertStaff(1, 1);
    ds->commit();
    insertStaff(2, 2);
    ds->rollback();
    // Row 1 was committed before row 2 was inserted, so the rollback takes back row 2 alone and
    // one row is left.
    EXPECT_EQ(count(), 1);
}

TEST_F(StaffTest, QueriesByTextObjectAndExpression) {
    insertStaff(1, 3);
    // The second argument selects the query language: 3 is refused and 4 runs the same text.
    EXPECT_THROW(ds->execute("SELECT ID FROM STAFF", 3, nullptr), TQUsageError);
    // A statement without result columns runs at once and gives no cursor.
    EXPECT_EQ(ds->execute("UPDATE STAFF SET NAME = 'X' WHERE ID = 1", 4, nullptr), nullptr);
    // evaluate returns the whole result as a collection inside a TQAny, and the caller must delete
    // that collection.
    TQAny result = ds->evaluate("SELECT ID, NAME FROM STAFF ORDER BY ID", 4, nullptr);
    std::unique_ptr<tqCollection> all(static_cast<tqCollection*>(result));
    EXPECT_EQ(all->cardinality(), 3u);
    // For a statement without result columns evaluate gives an empty collection, where execute
    // gives a null cursor.
    std::unique_ptr<tqCollection> none(static_cast<tqCollection*>(ds->evaluate("DELETE FROM STAFF WHERE ID = 9", 4, nullptr)));
    EXPECT_EQ(none->cardinality(), 0u);
    std::unique_ptr<tqQuery> query(ds->createQuery("SELECT ID FROM STAFF", 4, nullptr));
    std::unique_ptr<tqResultSetCursor> cursor(ds->execute(query.get()));
    ASSERT_NE(cursor, nullptr);
    // The number of rows is known before any fetch.
    EXPECT_EQ(cursor->cardinality(), 3u);
    // A duplicate key in SQL text is a usage error carrying SQLSTATE 23505.
    try {
        ds->execute("INSERT INTO STAFF(ID) VALUES(1)", 4, nullptr);
        FAIL();
    } catch (const TQUsageError& e) {
        EXPECT_EQ(e.errorId(), 394u);
        EXPECT_STREQ(e.errorState(), "23505");
    }
    // Text that is not SQL: message 468, no state.
    try {
        ds->execute("SELEKT nothing", 4, nullptr);
        FAIL();
    } catch (const TQUsageError& e) {
        EXPECT_EQ(e.errorId(), 468u);
        EXPECT_STREQ(e.errorState(), "");
    }
}

namespace {

// Receives result blocks on the datastore's worker thread while the test thread polls done, hence
// the mutex around the counters. The threshold is the number of rows per block, and the delay
// slows every call down so that a test can disconnect in the middle.
class Collector : public tqCallback {
public:
    explicit Collector(long threshold, int delayMs = 0) : _threshold(threshold), _delayMs(delayMs) {}
    long getThreshold() override { return _threshold; }
    int dataCallback(tqCollection* block, int last) override {
        // The callback owns the block and the rows in it. The rows are deleted one by one through
        // the iterator, and the collection itself goes when this pointer leaves scope.
        std::unique_ptr<tqCollection> owned(block);
        std::unique_ptr<tqIterator> it(block->createIterator());
        while (it->more()) delete static_cast<tqDataObjectBase*>(*it->next());
        // The sleep comes before the lock is taken, so a slow callback does not hold up done.
        if (_delayMs) std::this_thread::sleep_for(std::chrono::milliseconds(_delayMs));
        std::lock_guard<std::mutex> lock(_mutex);
        // The rows are deleted but not taken out of the collection, so its cardinality is still
        // the size of the block.
        blocks.emplace_back(block->cardinality(), last);
        if (last) ++finals;
        return 0;
    }
    void reportException(TQException* e) override {
        std::lock_guard<std::mutex> lock(_mutex);
        ++exceptions;
        // The exception object is handed over as well and must be deleted here.
        delete e;
    }
    bool done() {
        std::lock_guard<std::mutex> lock(_mutex);
        return finals > 0;
    }
    // The tests read these fields without the lock, which is sound after disconnect has waited for
    // the worker to end.
    std::vector<std::pair<unsigned long, int>> blocks;
    int finals = 0;
    int exceptions = 0;

private:
    long _threshold;
    int _delayMs;
    std::mutex _mutex;
};

}  // namespace

TEST_F(StaffTest, CallbackGetsEveryRowInBlocksAndOneFinalCall) {
    insertStaff(1, 25);
    Collector callback(10);
    ds->executeWithCallback("SELECT ID, NAME FROM STAFF", 4, nullptr, &callback);
    while (!callback.done()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ds->disconnect();  // waits until the worker has freed itself
    // With 25 rows and a threshold of 10 the blocks hold 10, 10 and 5 rows, and the short one
    // carries the final flag.
    std::vector<std::pair<unsigned long, int>> expected{{10, 0}, {10, 0}, {5, 1}};
    EXPECT_EQ(callback.blocks, expected);
    EXPECT_EQ(callback.finals, 1);
    EXPECT_EQ(callback.exceptions, 0);
}

TEST_F(StaffTest, DisconnectDuringARunningCallbackWaitsForIt) {
    insertStaff(1, 30);
    // One row per block and 2 ms per call make 30 rows take at least 60 ms, so disconnect arrives
    // while the worker is still delivering.
    Collector callback(1, 2);
    ds->executeWithCallback("SELECT ID, NAME, HIRED FROM STAFF", 4, nullptr, &callback);
    ds->disconnect();
    EXPECT_EQ(ds->isConnected(), 0);
    // The 30 rows give 30 full blocks, and the end of the result then needs a call of its own with
    // an empty block: 30 + 1 = 31. Disconnect neither drops rows nor skips that last call.
    ASSERT_EQ(callback.blocks.size(), 31u);
    EXPECT_EQ(callback.finals, 1);
    EXPECT_EQ(callback.blocks.back(), (std::pair<unsigned long, int>{0, 1}));
}

TEST_F(StaffTest, StatementWithoutRowsStillEndsTheCallback) {
    Collector callback(5);
    ds->executeWithCallback("DELETE FROM STAFF", 4, nullptr, &callback);
    ds->disconnect();
    ASSERT_EQ(callback.blocks.size(), 1u);
    // A statement without a result still makes one call, empty and final, so a caller waiting for
    // the end is not left hanging.
    EXPECT_EQ(callback.blocks[0], (std::pair<unsigned long, int>{0, 1}));
}

TEST_F(StaffTest, CursorsStillOpenAtDisconnectAreDeletedByIt) {
    insertStaff(1, 2);
    // Neither cursor is put in a unique_ptr, because disconnect will delete them. The second is
    // built by hand, so a cursor must make itself known to the datastore it is given, not just one
    // that execute returns.
    tqResultSetCursor* kept = ds->execute("SELECT ID FROM STAFF", 4, nullptr);
    tqResultSetCursor* empty = new TQResultSetCursorEmptyTabra(ds.get(), nullptr);
    ASSERT_NE(kept, nullptr);
    ASSERT_NE(empty, nullptr);
    ds->disconnect();  // ASan reports a leak or a double free if this is wrong
}
