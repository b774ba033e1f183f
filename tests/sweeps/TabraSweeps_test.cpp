// Fault sweeps over the relational connector: its row operations, its
// cursor and its connection pool, each run with every call of a client
// function failing in turn.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "FaultSweep.h"
#include "TQConnectionTabra.h"
#include "TQException.h"
#include "TQHandle.h"
#include "TQPoolTabra.h"
#include "TabraStaffFixture.h"

using namespace tabratest;

namespace {

const char* const kStatementCalls[] = {"SQLExecute", "SQLFetch", "SQLEndTran"};

class TabraSweep : public StaffTest {
protected:
    void SetUp() override {
        StaffTest::SetUp();
        ds->commit();
    }

    // A sweep may leave the datastore disconnected; the next run starts
    // from a connected one.
    void reconnect() {
        if (!ds->isConnected()) ds->connect("STAFFDB", "alice", "secret1", "");
    }

    // After a fault: the datastore runs a query, or it is disconnected and
    // connects again.
    void expectSound() {
        sweep::expectUsableOrDisconnected(*ds, [&] {
            ds->rollback();
            count();
        });
        reconnect();
    }

    std::unique_ptr<TQDDO> staff(long id, const char* name) {
        std::unique_ptr<TQDDO> ddo(ds->createDDO("STAFF", 0));
        ddo->setData(ddo->dataId("ID"), TQAny(id));
        if (name) ddo->setData(ddo->dataId("NAME"), TQAny(TQString(name)));
        return ddo;
    }
};

}  // namespace

TEST_F(TabraSweep, AddRetrieveUpdateDelete) {
    sweep::Scenario s;
    s.name = "rowOperations";
    s.prepare = [&] {
        reconnect();
        run("DELETE FROM STAFF WHERE ID >= 0 OR ID < 0");
        ds->commit();
        insertStaff(1, 1);
        ds->commit();
    };
    s.run = [&] {
        staff(7, "Ada")->add();
        auto read = staff(7, nullptr);
        read->retrieve();
        read->setData(read->dataId("NAME"), TQAny(TQString("Grace")));
        read->update();
        staff(1, nullptr)->del();
        ds->commit();
    };
    s.verify = [&] { expectSound(); };
    for (const char* function : kStatementCalls) EXPECT_GT(sweep::run(s, {function}), 0) << function;
}

TEST_F(TabraSweep, CursorReadsAndChangesRows) {
    sweep::Scenario s;
    s.name = "cursor";
    s.prepare = [&] {
        reconnect();
        run("DELETE FROM STAFF WHERE ID >= 0 OR ID < 0");
        insertStaff(1, 3);
        ds->commit();
    };
    s.run = [&] {
        std::unique_ptr<tqResultSetCursor> cursor(ds->execute("SELECT ID, NAME FROM STAFF ORDER BY ID", 4, nullptr));
        int rows = 0;
        while (std::unique_ptr<TQDDO> row{cursor->fetchNext()}) {
            if (++rows == 2) cursor->deleteObject();
        }
        if (rows != 3) throw std::runtime_error("the cursor gave " + std::to_string(rows) + " rows of 3");
        // A second cursor left open for disconnect to close, on a datastore
        // the scenario leaves connected.
        cursor.reset(ds->execute("SELECT ID FROM STAFF", 4, nullptr));
        std::unique_ptr<TQDDO>(cursor->fetchNext());
        ds->commit();
    };
    s.verify = [&] { expectSound(); };
    for (const char* function : kStatementCalls) EXPECT_GT(sweep::run(s, {function}), 0) << function;
}

namespace {

// A connection handed out by the pool, given back when the scenario ends
// however it ends.
class Lease {
public:
    Lease(TQPoolTabra& pool) : _pool(pool), _handle(pool.getConnection("alice", "secret1")) {}
    ~Lease() {
        try {
            _pool.returnConnection(_handle);
        } catch (const TQException& e) {
            ADD_FAILURE() << "giving back: " << e.text(0);
        }
    }
    TQConnectionTabra* connection() const { return static_cast<TQConnectionTabra*>(_handle->handle()); }

private:
    TQPoolTabra& _pool;
    TQHandle* _handle;
};

}  // namespace

TEST_F(TabraSweep, PoolHandsOutAndTakesBack) {
    std::unique_ptr<TQPoolTabra> pool;
    sweep::Scenario s;
    s.name = "pool";
    // A new pool each run, so that every run opens its connections.
    s.prepare = [&] {
        pool = std::make_unique<TQPoolTabra>();
        pool->setServerName("STAFFDB");
    };
    s.run = [&] {
        {
            Lease first(*pool), second(*pool);
        }
        Lease again(*pool);
    };
    // Nothing stays handed out, and the pool still opens connections.
    s.verify = [&] {
        EXPECT_EQ(pool->getUsedConnections(), 0);
        Lease again(*pool);
        EXPECT_NE(again.connection()->connection(), nullptr);
    };
    s.cleanUp = [&] { pool.reset(); };
    // The pool only opens and configures connections: it runs no statement.
    for (const char* function : {"SQLAllocHandle", "SQLDriverConnect", "SQLSetConnectAttr"})
        EXPECT_GT(sweep::run(s, {function}), 0) << function;
    for (const char* function : kStatementCalls) EXPECT_EQ(sweep::run(s, {function}), 0) << function;
}
