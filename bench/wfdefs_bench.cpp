// The federated diagram listing of 200 diagrams with 100 KB definition
// texts, each built into a diagram object with its prompt variables, beside
// the same procedure's rows fetched with plain SQL/CLI calls into strings
// (goal: under 2 times). The catalogue and the library server are the
// tests' stand-ins.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "FedCatalog.h"
#include "PConnectHandleFed.h"
#include "PWFMgmtImpFed.h"
#include "RatioReporter.h"
#include "RoutingDouble.h"
#include "TQDatastoreFed.h"
#include "TQHandle.h"
#include "TQTimestamp.h"
#include "TQWorkFlowActionListFed.h"
#include "TQWorkFlowDiagramFed.h"
#include "TabraProcedures.h"
#include "tabracli.h"
#include "tqCollection.h"
#include "tqIterator.h"

namespace {

constexpr int kDiagrams = 200;
// 102,400 bytes a text, so one listing carries 20,480,000 bytes of definitions.
constexpr size_t kTextBytes = 100 * 1024;

// The catalogue fixture's set-up outside a test run.
struct Catalogue : fedtest::FedCatalogTest {
    // No test runner is at work here, so the constructor calls SetUp itself.
    Catalogue() { SetUp(); }
    // Pure virtual in the test framework's base class; without a body the fixture could not be
    // constructed directly.
    void TestBody() override {}
    using FedCatalogTest::writeServers;
};

// The catalogue member comes first, so its set-up is complete before the constructor body writes
// the server entry and connects.
struct Session {
    Catalogue catalogue;
    std::unique_ptr<TQDatastoreFed> ds;

    Session() {
        catalogue.writeServers(std::string("FEDSERVER=") + fedtest::DATA_SOURCE + ";FEDSCHEMA=" + fedtest::SCHEMA +
                               ";FEDDBAUTH=SERVER;FEDREMOTE=FALSE;FEDOSTYPE=LNX\n");
        // Registered before the connect below. It sets parameters 1 to 4 to zero, returns the
        // token that the plain call also passes as its parameter 8, and adds a privilege result
        // set with three columns and no rows.
        tabracli::Procedures::add("KYTLOGON", [](tabracli::ProcedureCall& call) {
            for (int i = 1; i <= 4; ++i) call.param(i).setInteger(0);
            call.param(8).setBytes("TOKEN-B1");
            tabracli::ResultRows privileges;
            privileges.columns = {{"CODE", SQL_INTEGER, 10, 0, SQL_NO_NULLS},
                                  {"NAME", SQL_CHAR, 32, 0, SQL_NO_NULLS},
                                  {"DESCRIPTION", SQL_VARCHAR, 254, 0, SQL_NULLABLE}};
            call.addResultSet(privileges);
        });
        lsdouble::RoutingServer seeds;
        // The access list that every diagram below names.
        seeds.acls = {{1, "PUBLIC"}};
        lsdouble::addRouting(seeds);
        ds = std::make_unique<TQDatastoreFed>();
        ds->connect(fedtest::DATA_SOURCE, fedtest::USER, fedtest::PASSWORD, "");
        // The action list is stored before the diagrams that refer to it by name.
        TQWorkFlowActionListFed steps(ds.get(), "Steps", "");
        steps.add();
        const std::string text(kTextBytes, 'x');
        for (int i = 0; i < kDiagrams; ++i) {
            TQWorkFlowDiagramFed d(ds.get(), ("D" + std::to_string(i)).c_str(), "a diagram");
            d.setACLName("PUBLIC");
            d.setWorkFlowActionListName("Steps");
            d.setWorkFlowInternalTimeStamp(new TQTimestamp("2026-01-01-00.00.00.000000"));
            d.setWorkFlowVXL(text.c_str());
            // Each diagram gets one variable with a prompt, so the listing has prompt variables to
            // build as well as texts.
            d.setWorkFlowVariableName(1, "amount");
            d.setWorkFlowVariablePrompt(1, "Amount");
            d.add();
        }
        // Drops the calls recorded while the 200 diagrams were stored, so that the first measured
        // iteration does not start with them.
        tabracli::Procedures::clearCalls();
    }
};

// The first benchmark to run builds the session before its timed loop, and the other reuses it. It
// is never deleted, so nothing is torn down at exit.
Session& session() {
    static Session* made = new Session();
    return *made;
}

void BM_ListWorkFlowDiagrams(benchmark::State& state) {
    PWFMgmtImpFed impl(session().ds.get());
    for (auto _ : state) {
        tqCollection* all = impl.listWorkFlowDiagrams();
        long n = 0;
        tqIterator* it = all->createIterator();
        while (it->more()) {
            // The diagrams are the caller's to delete, so their destruction is part of the
            // measured time, as that of the rows is in the reference.
            delete static_cast<TQWorkFlowDiagramFed*>(it->next()->value());
            ++n;
        }
        delete it;
        delete all;
        tabracli::Procedures::clearCalls();
        if (n != kDiagrams) state.SkipWithError("not 200 diagrams");
    }
}

// The reference: the same call and both result sets, read by hand into
// strings and numbers.
void BM_PlainCliRows(benchmark::State& state) {
    auto* handle = static_cast<PConnectHandleFed*>(session().ds->handle("DSFED")->handle());
    // Eleven markers, one for each entry of the four parallel arrays below; a parameter added or
    // removed must change all five places.
    const char* call = "CALL KYTLISTDIAGRAM(?,?,?,?,?,?,?,?,?,?,?)";
    // Room for the 18 text columns of a row and for the first six of its eight numeric ones.
    struct Row {
        std::string texts[20];
        long numbers[6];
    };
    for (auto _ : state) {
        SQLHSTMT st = nullptr;
        SQLAllocHandle(SQL_HANDLE_STMT, handle->getHDBC(), &st);
        SQLINTEGER codes[4] = {-1, -1, -1, -1};
        SQLSMALLINT trace = 0;
        SQLINTEGER six = -1, nine = -1, id = -1;
        char info[255] = {}, token[33] = "TOKEN-B1", language[4] = "ENU";
        void* buffers[] = {&codes[0], &codes[1], &codes[2], &codes[3], &trace, &six, info, token, &nine, &id, language};
        const SQLSMALLINT ctypes[] = {SQL_C_LONG, SQL_C_LONG, SQL_C_LONG, SQL_C_LONG, SQL_C_SHORT, SQL_C_LONG,
                                      SQL_C_CHAR, SQL_C_CHAR, SQL_C_LONG, SQL_C_LONG, SQL_C_CHAR};
        const SQLSMALLINT stypes[] = {SQL_INTEGER, SQL_INTEGER, SQL_INTEGER, SQL_INTEGER, SQL_SMALLINT, SQL_INTEGER,
                                      SQL_VARCHAR, SQL_CHAR,    SQL_INTEGER, SQL_INTEGER, SQL_CHAR};
        const SQLULEN sizes[] = {0, 0, 0, 0, 0, 0, 254, 32, 0, 0, 3};
        // The buffer length is the column size plus the terminator: 254 gives the 255 bytes of
        // info, 32 the 33 of token and 3 the 4 of language. For the numbers the length is ignored.
        // With no indicator given, the text inputs are read up to their null character.
        for (SQLUSMALLINT p = 0; p < 11; ++p)
            SQLBindParameter(st, p + 1, SQL_PARAM_INPUT_OUTPUT, ctypes[p], stypes[p], sizes[p], 0, buffers[p],
                             static_cast<SQLLEN>(sizes[p] + 1), nullptr);
        SQLExecDirect(st, reinterpret_cast<SQLCHAR*>(const_cast<char*>(call)), SQL_NTS);
        std::vector<Row> rows;
        // Shared by columns 20 and 21 of every row. A definition of 102,400 characters fits with
        // its terminator, so one SQLGetData call reads it whole.
        std::vector<char> big(491521);
        char small[256];
        SQLINTEGER number = 0;
        SQLLEN length = 0;
        while (SQLFetch(st) == SQL_SUCCESS) {
            Row row;
            int t = 0, n = 0;
            // Columns are read in ascending order, which SQLGetData may require of its callers.
            // Columns 3 to 10 are numbers and the other 18 are text.
            for (SQLUSMALLINT c = 1; c <= 26; ++c) {
                const bool numeric = (c >= 3 && c <= 10);
                if (numeric) {
                    SQLGetData(st, c, SQL_C_LONG, &number, 0, &length);
                    // Columns 9 and 10 are still fetched, but their values are not kept.
                    if (n < 6) row.numbers[n++] = number;
                } else {
                    char* into = (c == 20 || c == 21) ? big.data() : small;
                    const SQLLEN size = (c == 20 || c == 21) ? static_cast<SQLLEN>(big.size()) : sizeof small;
                    SQLGetData(st, c, SQL_C_CHAR, into, size, &length);
                    // Texts are numbered without the numeric columns: column 2 goes to index 1,
                    // column 11 to index 2 and column 21 to index 12.
                    if (t < 20) row.texts[t++] = into;
                }
            }
            rows.push_back(std::move(row));
        }
        // The second result set is read and thrown away, so that its fetching is counted in the
        // reference too.
        if (SQLMoreResults(st) == SQL_SUCCESS) {
            while (SQLFetch(st) == SQL_SUCCESS) {
                for (SQLUSMALLINT c = 4; c <= 6; ++c) SQLGetData(st, c, SQL_C_CHAR, small, sizeof small, &length);
            }
        }
        // Frees the cursor and the parameter bindings together, before the bound variables go out
        // of scope.
        SQLFreeHandle(SQL_HANDLE_STMT, st);
        tabracli::Procedures::clearCalls();
        // The row count is tested first, so rows[0] is not touched when nothing was fetched. Index
        // 12 is column 21, the definition, whose full length shows that it was not cut short.
        if (rows.size() != static_cast<size_t>(kDiagrams) || rows[0].texts[12].size() != kTextBytes)
            state.SkipWithError("not 200 full rows");
    }
}

BENCHMARK(BM_ListWorkFlowDiagrams)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainCliRows)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // The listing is held to 2.0 times the plain rows. No default flags are passed here, unlike in
    // the benchmarks that ask for repetitions.
    return bench::runWithRatios(argc, argv, {{"BM_ListWorkFlowDiagrams", "BM_PlainCliRows", 2.0}});
}
