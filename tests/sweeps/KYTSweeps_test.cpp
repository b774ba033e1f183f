// Fault sweeps over the main connector: its logon and its stored-procedure
// call, against the library-server double.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ConnectFixture.h"
#include "DatastoreAccess.h"
#include "FaultSweep.h"
#include "KYTStatement.h"
#include "PDBCallSpecKYT.h"
#include "PSpParmKYT.h"
#include "TQException.h"

namespace {

using Access = TQDatastoreKYTTestAccess;

// The driver runs calls with SQLExecDirect and other statements with
// SQLPrepare and SQLExecute.
const char* const kStatementCalls[] = {"SQLExecute", "SQLExecDirect", "SQLFetch", "SQLEndTran"};

class KYTSweep : public kyttest::ConnectTest {
protected:
    std::unique_ptr<TQDatastoreKYT> ds;

    void TearDown() override {
        ds.reset();
        ConnectTest::TearDown();
    }

    void connect() {
        if (!ds) ds = std::make_unique<TQDatastoreKYT>();
        if (!ds->isConnected()) ds->connect("VLOLIB", "alice", "secret1", "");
    }

    // After a fault: the session commits, or there is none and a new logon
    // succeeds.
    void expectSound() {
        sweep::expectUsableOrDisconnected(*ds, [&] { ds->commit(); });
        connect();
        EXPECT_EQ(ds->isConnected(), 1);
    }

    // A stored-procedure call on the datastore's own connection.
    long call(const char* procedure) {
        PConnectHandleKYT* handle = Access::connectHandle(*ds);
        KYT::Statement st(*handle->getConnection(), procedure, PDBCallSpecKYT::getInstance());
        PSpParmKYT parms(&st, 0, handle, 1, 0);
        return ds->callSP(&parms);
    }
};

}  // namespace

TEST_F(KYTSweep, Logon) {
    sweep::Scenario s;
    s.name = "logon";
    s.prepare = [&] { ds = std::make_unique<TQDatastoreKYT>(); };
    s.run = [&] {
        ds->connect("VLOLIB", "alice", "secret1", "");
        ds->disconnect();
    };
    s.verify = [&] {
        expectSound();
        ds->disconnect();
    };
    s.cleanUp = [&] { ds.reset(); };
    for (const char* function : kStatementCalls) EXPECT_GT(sweep::run(s, {function}), 0) << function;
}

TEST_F(KYTSweep, StoredProcedureCall) {
    // A call the server refuses for a missing privilege: the connector looks
    // the privilege's name up with a further call and reads its row.
    lsdouble::addReturnCodes("KYTCOMPILEACL", 7215, 41, 0, 0);
    lsdouble::addPrivilegeList({{41, "ItemAdd"}});
    sweep::Scenario s;
    s.name = "storedProcedureCall";
    s.prepare = [&] { connect(); };
    s.run = [&] {
        call("KYTLOGOFF");
        try {
            call("KYTCOMPILEACL");
        } catch (const TQUsageError& e) {
            // The expected answer names the privilege; anything else is the
            // fault's exception.
            if (e.errorId() != 3688 || std::string(e.text(0)).find("ItemAdd") == std::string::npos) throw;
        }
        ds->commit();
    };
    s.verify = [&] { expectSound(); };
    for (const char* function : {"SQLExecDirect", "SQLFetch"}) EXPECT_GT(sweep::run(s, {function}), 0) << function;
    // Met only where the connector prepares a statement or ends a
    // transaction of the database: counted, not required.
    for (const char* function : {"SQLExecute", "SQLEndTran"}) sweep::run(s, {function});
}
