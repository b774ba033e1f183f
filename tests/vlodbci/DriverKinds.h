#pragma once
// A data source reached through the call interface with either driver: one
// registry in a temporary folder serves both stand-in clients, and the same
// procedure handlers answer both. TestCatalog describes the test procedures
// for each database kind the way the main connector's registry does: a
// Tabra call returns its result sets itself, an Oracle call through cursor
// parameters after one output parameter that counts them.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>

#include "TabraDataSources.h"
#include "TabraFaults.h"
#include "TabraProcedures.h"
#include "TempConfigTree.h"
#include "vloludbci.h"

namespace kindtest {

class TestSpec : public KYT::StatementCallSpec {
public:
    TestSpec(std::string text, int params, int extra, int cursors, bool returns, const TestSpec* next)
        : _text(std::move(text)), _params(params), _extra(extra), _cursors(cursors), _returns(returns), _next(next) {}
    const char* getCallText() const override { return _text.c_str(); }
    int getParamCount() const override { return _params; }
    int hasExtraParam() const override { return _extra; }
    int getCursorParamCount() const override { return _cursors; }
    bool returnsResult() const override { return _returns; }
    const KYT::StatementCallSpec* getNextSpec() const override { return _next; }

private:
    std::string _text;
    int _params, _extra, _cursors;
    bool _returns;
    const TestSpec* _next;
};

inline std::string markers(KYT::DBType kind, int count) {
    std::string list;
    for (int i = 1; i <= count; ++i) {
        if (i > 1) list += ",";
        list += kind == KYT::DB_ORACLE ? ":" + std::to_string(i) : std::string("?");
    }
    return list;
}

class TestCatalog : public KYT::CallSpec {
public:
    // A procedure with `params` ordinary parameters that delivers up to
    // `results` result sets.
    void add(const std::string& name, int params, int results) {
        _specs[{KYT::DB_TABRA, name}] = std::make_unique<TestSpec>(
            "CALL " + name + "(" + markers(KYT::DB_TABRA, params) + ")", params, 0, 0, false, nullptr);
        int n = params + (results ? 1 + results : 0);
        _specs[{KYT::DB_ORACLE, name}] = std::make_unique<TestSpec>(
            "CALL KYTLSPKG." + name + "(" + markers(KYT::DB_ORACLE, n) + ")", params, results ? 1 : 0, results,
            results > 0, nullptr);
    }
    // An Oracle procedure that pages: its own cursors, then `follow` (base
    // parameters + first, count, last flag) delivers `pageSize` at a time.
    void addPaged(const std::string& name, int params, int cursors, const std::string& follow, int pageSize) {
        auto next = std::make_unique<TestSpec>(
            "CALL KYTLSPKG." + follow + "(" + markers(KYT::DB_ORACLE, params + 3 + pageSize) + ")", params + 3, 0,
            pageSize, true, nullptr);
        _specs[{KYT::DB_ORACLE, name}] = std::make_unique<TestSpec>(
            "CALL KYTLSPKG." + name + "(" + markers(KYT::DB_ORACLE, params + 1 + cursors) + ")", params, 1, cursors,
            true, next.get());
        _chained.push_back(std::move(next));
    }
    const KYT::StatementCallSpec* getStatementCallSpec(KYT::DBType kind, const char* name) const override {
        auto it = _specs.find({kind, name});
        return it == _specs.end() ? nullptr : it->second.get();
    }

private:
    std::map<std::pair<KYT::DBType, std::string>, std::unique_ptr<TestSpec>> _specs;
    std::vector<std::unique_ptr<TestSpec>> _chained;
};

// In an Oracle call the parameter after the ordinary ones says how many
// result sets the cursors carry.
inline void announceResults(tabracli::ProcedureCall& call, int params, int results) {
    if (call.kind == tabracli::DatabaseKind::oracle) call.param(params + 1).setInteger(results);
}

class KindFixture {
protected:
    vlotest::TempDir dir{"kinds"};
    std::unique_ptr<KYT::Connection> conn;
    TestCatalog catalog;

    void start(KYT::DBType kind) {
        tabracli::DataSources::setFolder(dir.path());
        tabracli::Procedures::clear();
        tabracli::Faults::clear();
        tabracli::DataSources::create(
            {"TESTDB", "test.sqlite", {{"alice", "secret1", false}, {"bob", "old", true}}, true, "ALICE"});
        conn = std::make_unique<KYT::Connection>(kind, "TESTDB", "");
        conn->setAccessMode(0);
        conn->open("alice", "secret1", nullptr);
    }
    void stop() {
        conn.reset();
        tabracli::Procedures::clear();
        tabracli::Faults::clear();
        tabracli::DataSources::setFolder("");
    }
    void exec(const char* sql) {
        KYT::Statement s(*conn, sql, nullptr);
        s.execute();
    }
};

}  // namespace kindtest
