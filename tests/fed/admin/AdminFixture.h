#pragma once
// A federated datastore connected to the catalogue stand-in, its logon
// answered by a canned library server whose privileges the test picks, and
// the datastore's administration object.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "FedCatalog.h"
#include "FedLogonUser.h"
#include "TQDatastoreAdminFed.h"
#include "TQDatastoreDefFed.h"
#include "TQDatastoreFed.h"
#include "TQException.h"
#include "TQHandle.h"
#include "TabraProcedures.h"
#include "tqDatastore.h"

namespace admintest {

struct Raised {
    unsigned long id = 0;
    std::string text;
    std::string state;
    template <class F>
    explicit Raised(F&& call) {
        try {
            call();
        } catch (const TQException& e) {
            id = e.errorId();
            text = e.text(0);
            state = e.errorState();
        } catch (const TQExceptionBase& e) {
            id = e.errorId();
            text = e.text(0);
        }
    }
};

class AdminTest : public fedtest::FedCatalogTest {
protected:
    std::unique_ptr<TQDatastoreFed> ds;
    TQDatastoreAdminFed* admin = nullptr;
    // The library server's user catalogue, which judges administrators.
    std::shared_ptr<lsdouble::AccessCatalogue> users;

    // The logged-on user's privileges, as the logon answers them and as
    // the library server's privilege set holds them: 800 makes an
    // administrator.
    virtual std::vector<long> privileges() { return {40, 800}; }

    void SetUp() override {
        FedCatalogTest::SetUp();
        writeServers(std::string("FEDSERVER=") + fedtest::DATA_SOURCE + ";FEDSCHEMA=" + fedtest::SCHEMA +
                     ";FEDDBAUTH=SERVER;FEDREMOTE=FALSE;FEDOSTYPE=LNX\n");
        tabracli::Procedures::add("KYTLOGON", [codes = privileges()](tabracli::ProcedureCall& call) {
            for (int i = 1; i <= 4; ++i) call.param(i).setInteger(0);
            call.param(8).setBytes("TOKEN-A1");
            tabracli::ResultRows rows;
            rows.columns = {{"CODE", SQL_INTEGER, 10, 0, SQL_NO_NULLS},
                            {"NAME", SQL_CHAR, 32, 0, SQL_NO_NULLS},
                            {"DESCRIPTION", SQL_VARCHAR, 254, 0, SQL_NULLABLE}};
            for (long code : codes)
                rows.rows.push_back({tabracli::ResultValue::ofInteger(code), tabracli::ResultValue::ofText("P"),
                                     tabracli::ResultValue::ofText("")});
            call.addResultSet(rows);
        });
        tabracli::Procedures::add("KYTLOGOFF", [](tabracli::ProcedureCall& call) {
            for (int i = 1; i <= 4; ++i) call.param(i).setInteger(0);
        });
        users = fedtest::addLogonUser(privileges());
        registerProcedures();
        ds = std::make_unique<TQDatastoreFed>();
        try {
            ds->connect(fedtest::DATA_SOURCE, fedtest::USER, fedtest::PASSWORD, "");
        } catch (const TQExceptionBase& e) {
            FAIL() << e.errorId() << " " << e.text(0);
        }
        admin = static_cast<TQDatastoreAdminFed*>(ds->datastoreDef()->datastoreAdmin());
    }
    void TearDown() override {
        if (ds != nullptr && ds->isConnected()) ds->disconnect();
        ds.reset();
        tabracli::Procedures::clear();
        FedCatalogTest::TearDown();
    }
    // Further stored procedures, before the connect.
    virtual void registerProcedures() {}

    tqDatastore* catalogue() { return static_cast<tqDatastore*>(ds->connection()->handle()); }
};

class NonAdminTest : public AdminTest {
protected:
    std::vector<long> privileges() override { return {40, 799, 909}; }
};

}  // namespace admintest
