#pragma once
// A federated datastore really connected to the catalogue stand-in (logon
// on the canned library server) with the routing-definition server of the
// library-server double registered over the catalogue's own data source.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "FedCatalog.h"
#include "FedLogonUser.h"
#include "PWFMgmtImpFed.h"
#include "TQHandle.h"
#include "RoutingDouble.h"
#include "TQDatastoreFed.h"
#include "TQException.h"
#include "TabraProcedures.h"
#include "RecordedCalls.h"

namespace routingtest {

class RoutingTest : public fedtest::FedCatalogTest {
protected:
    // Made once the configuration tree is in place.
    std::unique_ptr<TQDatastoreFed> owned;
    TQDatastoreFed* ds = nullptr;
    std::shared_ptr<lsdouble::RoutingServer> server;
    // The library server's user catalogue, which judges administrators.
    std::shared_ptr<lsdouble::AccessCatalogue> logonUser;

    // Seeds go in before the first call on the catalogue makes the tables.
    virtual lsdouble::RoutingServer seeds() {
        lsdouble::RoutingServer s;
        s.acls = {{1, "PUBLIC"}, {2, "PRIVATE"}};
        return s;
    }

    // The logged-on user's privileges as the logon answers them and as the
    // library server's privilege set holds them: 800 makes an administrator.
    virtual std::vector<long> privileges() { return {40, 800}; }

    void SetUp() override {
        FedCatalogTest::SetUp();
        writeServers(std::string("FEDSERVER=") + fedtest::DATA_SOURCE + ";FEDSCHEMA=" + fedtest::SCHEMA +
                     ";FEDDBAUTH=SERVER;FEDREMOTE=FALSE;FEDOSTYPE=LNX\n");
        tabracli::Procedures::add("KYTLOGON", [codes = privileges()](tabracli::ProcedureCall& call) {
            for (int i = 1; i <= 4; ++i) call.param(i).setInteger(0);
            call.param(8).setBytes("TOKEN-R1");
            tabracli::ResultRows privileges;
            privileges.columns = {{"CODE", SQL_INTEGER, 10, 0, SQL_NO_NULLS},
                                  {"NAME", SQL_CHAR, 32, 0, SQL_NO_NULLS},
                                  {"DESCRIPTION", SQL_VARCHAR, 254, 0, SQL_NULLABLE}};
            for (long code : codes)
                privileges.rows.push_back({tabracli::ResultValue::ofInteger(code), tabracli::ResultValue::ofText("P"),
                                           tabracli::ResultValue::ofText("")});
            call.addResultSet(privileges);
        });
        tabracli::Procedures::add("KYTLOGOFF", [](tabracli::ProcedureCall& call) {
            for (int i = 1; i <= 4; ++i) call.param(i).setInteger(0);
        });
        logonUser = fedtest::addLogonUser(privileges());
        server = lsdouble::addRouting(seeds());
        owned = std::make_unique<TQDatastoreFed>();
        ds = owned.get();
        try {
            ds->connect(fedtest::DATA_SOURCE, fedtest::USER, fedtest::PASSWORD, "");
        } catch (const TQExceptionBase& e) {
            FAIL() << e.errorId() << " " << e.text(0);
        }
        // The double makes its tables at the first call; commit them, so
        // that a rolled-back define leaves them in place.
        PWFMgmtImpFed(ds).getNLSKeywordId(PWFMgmtImpFed::ACL_CLASS, "");
        static_cast<tqDatastore*>(ds->connection()->handle())->commit();
        tabracli::Procedures::clearCalls();
    }
    void TearDown() override {
        if (ds != nullptr && ds->isConnected()) ds->disconnect();
        owned.reset();
        tabracli::Procedures::clear();
        FedCatalogTest::TearDown();
    }

    // The calls of one procedure since SetUp.
    static std::vector<tabracli::CallRecord> callsOf(const std::string& name) {
        std::vector<tabracli::CallRecord> out;
        for (auto& c : tabracli::Procedures::calls())
            if (c.name == name) out.push_back(c);
        return out;
    }
    static std::string input(const tabracli::CallRecord& c, int number) {
        const std::string& s = c.params.at(static_cast<size_t>(number - 1)).input;
        return s.substr(0, s.find('\0'));
    }
};

}  // namespace routingtest
