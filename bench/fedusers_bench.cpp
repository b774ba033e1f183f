// Listing 2,000 federated users as definitions (KYTLISTUSER mode 1, with
// the privilege-set and domain lookups that name them) beside fetching the
// same procedure's rows with plain SQL/CLI calls into a std::vector. The
// listing should stay within 3 times the plain fetch.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "AccessControlDouble.h"
#include "FedMappingCatalog.h"
#include "PConnectHandleFed.h"
#include "PUserMgmtImpFed.h"
#include "RatioReporter.h"
#include "TQAny.h"
#include "TQUserDataFed.h"
#include "TabraProcedures.h"
#include "tabracli.h"
#include "tqCollection.h"
#include "tqIterator.h"

namespace {

constexpr int kUsers = 2000;

// The catalogue fixture of the federated tests, set up once for the run.
struct Session : fedtest::FedMappingTest {
    // GoogleTest leaves TestBody pure virtual in a fixture; the empty override lets a Session be
    // made outside the test runner.
    void TestBody() override {}
    std::unique_ptr<PUserMgmtImpFed> users;

    // Calls SetUp by hand, since no test runner does it here, then registers the catalogue and
    // makes the worker on the datastore. The calls recorded so far are dropped last, so the first
    // timed pass starts without them.
    Session() {
        SetUp();
        lsdouble::AccessCatalogue c;
        c.domains = {{1, "PublicDomain", ""}, {2, "DefaultDomain", ""}};
        c.sets = {{6, "UserSet", "", {}, {2}}};
        for (int i = 0; i < kUsers; ++i) {
            lsdouble::DoubleUser u;
            u.id = "USER" + std::to_string(i);
            u.description = "bench user";
            // Every user points at domain 2 and privilege set 6, the IDs of DefaultDomain and
            // UserSet above, so both name lookups have a match.
            u.domain = 2;
            u.privilegeSet = 6;
            u.expiry = "2099-12-31";
            u.dn = "cn=user" + std::to_string(i);
            c.users.push_back(u);
        }
        lsdouble::addAccessControl(c);
        users = std::make_unique<PUserMgmtImpFed>(ds.get());
        tabracli::Procedures::clearCalls();
    }
    PConnectHandleFed* handle() { return static_cast<PConnectHandleFed*>(ds->handle("DSFED")->handle()); }
};

Session& session() {
    // Built on the first call and never destroyed. Both benchmarks call this before their timing
    // loop, so the setup is not part of the measured time.
    static Session* made = new Session();
    return *made;
}

void BM_ListRetrieveUsers(benchmark::State& state) {
    PUserMgmtImpFed& users = *session().users;
    for (auto _ : state) {
        // The returned value carries a bare pointer that this code takes over. The list, its
        // iterator and each user definition are freed inside the timed loop, so releasing them
        // counts towards the listing's time.
        std::unique_ptr<tqCollection> list(static_cast<tqCollection*>(users.listRetrieveUsers("", "", -1, 1).value()));
        if (list->cardinality() != kUsers) std::abort();
        std::unique_ptr<tqIterator> it(list->createIterator());
        while (it->more() != 0) delete static_cast<TQUserDataFed*>(it->next()->value());
        // Drops the recorded calls on each pass so that they don't pile up; BM_RawUserRows does
        // the same, so the cost falls on both sides.
        tabracli::Procedures::clearCalls();
    }
}

// The push_back in BM_RawUserRows fills this by position, so the four strings must stay first, in
// this order, with the two numbers after them.
struct RawUser {
    std::string name, description, expiry, dn;
    int32_t domain = 0, privilegeSet = 0;
};

void BM_RawUserRows(benchmark::State& state) {
    PConnectHandleFed* handle = session().handle();
    for (auto _ : state) {
        std::vector<RawUser> rows;
        SQLHSTMT stmt = nullptr;
        SQLAllocHandle(SQL_HANDLE_STMT, handle->getHDBC(), &stmt);
        int32_t codes[4] = {}, six = -1, nine = -1, domain = -1;
        short trace = 0, active = 0;
        char info[255] = {}, token[33] = {};
        // Serves as the indicator of parameters 12 and 13, which makes them NULL; info is then
        // only a placeholder address for them.
        SQLLEN nullText = SQL_NULL_DATA;
        for (int i = 0; i < 4; ++i)
            SQLBindParameter(stmt, i + 1, SQL_PARAM_OUTPUT, SQL_C_LONG, SQL_INTEGER, 0, 0, &codes[i], 0, nullptr);
        SQLBindParameter(stmt, 5, SQL_PARAM_INPUT, SQL_C_SHORT, SQL_SMALLINT, 0, 0, &trace, 0, nullptr);
        SQLBindParameter(stmt, 6, SQL_PARAM_INPUT, SQL_C_LONG, SQL_INTEGER, 0, 0, &six, 0, nullptr);
        // The column size leaves out the terminator and the buffer length counts it: 254 and 255
        // here, 32 and 33 for the token. With no indicator, the input is read as a zero-terminated
        // string, so the zeroed buffers send empty text.
        SQLBindParameter(stmt, 7, SQL_PARAM_INPUT_OUTPUT, SQL_C_CHAR, SQL_VARCHAR, 254, 0, info, 255, nullptr);
        SQLBindParameter(stmt, 8, SQL_PARAM_INPUT_OUTPUT, SQL_C_CHAR, SQL_CHAR, 32, 0, token, 33, nullptr);
        SQLBindParameter(stmt, 9, SQL_PARAM_INPUT_OUTPUT, SQL_C_LONG, SQL_INTEGER, 0, 0, &nine, 0, nullptr);
        SQLBindParameter(stmt, 10, SQL_PARAM_INPUT, SQL_C_LONG, SQL_INTEGER, 0, 0, &domain, 0, nullptr);
        SQLBindParameter(stmt, 11, SQL_PARAM_INPUT, SQL_C_SHORT, SQL_SMALLINT, 0, 0, &active, 0, nullptr);
        SQLBindParameter(stmt, 12, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 32, 0, info, 33, &nullText);
        SQLBindParameter(stmt, 13, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 128, 0, info, 129, &nullText);
        char text[] = "CALL KYTLISTUSER(?,?,?,?,?,?,?,?,?,?,?,?,?)";
        if (SQLExecDirect(stmt, reinterpret_cast<SQLCHAR*>(text), SQL_NTS) != SQL_SUCCESS) std::abort();
        char name[33] = {}, description[129] = {}, expiry[13] = {}, dn[1026] = {};
        int32_t rowDomain = 0, rowSet = 0;
        SQLLEN lengths[4] = {};
        // Only the columns kept in RawUser are bound; 5 to 8 and 10 stay unbound, so a fetch does
        // not copy them.
        SQLBindCol(stmt, 1, SQL_C_CHAR, name, sizeof name, &lengths[0]);
        SQLBindCol(stmt, 2, SQL_C_CHAR, description, sizeof description, &lengths[1]);
        SQLBindCol(stmt, 3, SQL_C_LONG, &rowDomain, 0, nullptr);
        SQLBindCol(stmt, 4, SQL_C_LONG, &rowSet, 0, nullptr);
        SQLBindCol(stmt, 9, SQL_C_CHAR, expiry, sizeof expiry, &lengths[2]);
        SQLBindCol(stmt, 11, SQL_C_CHAR, dn, sizeof dn, &lengths[3]);
        SQLRETURN rc;
        // SQL_SUCCESS_WITH_INFO still delivers a row. Any other code ends the loop, an error
        // included, which then shows as a wrong row count below.
        while ((rc = SQLFetch(stmt)) == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO)
            rows.push_back({name, description, lengths[2] != SQL_NULL_DATA ? expiry : "",
                            lengths[3] != SQL_NULL_DATA ? dn : "", rowDomain, rowSet});
        SQLFreeHandle(SQL_HANDLE_STMT, stmt);
        if (rows.size() != kUsers) std::abort();
        tabracli::Procedures::clearCalls();
    }
}

BENCHMARK(BM_ListRetrieveUsers)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RawUserRows)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

// Eleven rounds, each in random order: the two are compared by real time,
// which a shared machine's load falls on unevenly.
int main(int argc, char** argv) {
    return bench::runWithRatios(argc, argv, {{"BM_ListRetrieveUsers", "BM_RawUserRows", 3.0}},
                                {"--benchmark_repetitions=11", "--benchmark_enable_random_interleaving=true"});
}
