// A user's compiled ACL for 2,000 ACLs of 5 privileges each, read by the
// access-control implementation into its keyed table of vectors, beside the
// same procedure's rows fetched through KYT::ResultSet into a
// std::map<long, std::vector<long>> (goal: under 2 times). And a warm,
// cached authorization check over 1,000 ACL names beside a std::map name
// lookup and a std::set probe of the same (ACL, privilege) pairs (goal:
// under 5 times).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "AccessControlDouble.h"
#include "KYTConnection.h"
#include "KYTResultSet.h"
#include "KYTStatement.h"
#include "LibraryServerDouble.h"
#include "NLSDouble.h"
#include "PACLMgmtImpKYT.h"
#include "PConnectHandleKYT.h"
#include "PDBCallSpecKYT.h"
#include "PKeyCollection.h"
#include "PSpParmKYT.h"
#include "PVector.h"
#include "RatioReporter.h"
#include "TQAuthorizationMgmtKYT.h"
#include "TQDatastoreKYT.h"
#include "TQHandle.h"
#include "TabraDataSources.h"
#include "TabraProcedures.h"
#include "TempConfigTree.h"
#include "support/BenchSession.h"

namespace {

// ACL codes run from 1000 to 2999, and each ACL grants the same five privileges, so a full
// compiled read covers 10,000 (ACL, privilege) pairs. Both listing benchmarks abort unless they
// see exactly this many ACLs.
constexpr int kACLs = 2000;
constexpr int kPrivileges = 5;

struct Session {
    vlotest::TempDir dir{"vloaclbench"};
    TQDatastoreKYT* ds = nullptr;

    Session() {
        bench::prepareLibraryServer(dir);
        bench::addSessionDoubles();
        lsdouble::addNLS();
        lsdouble::AccessCatalogue catalogue;
        for (long p = 1; p <= kPrivileges; ++p) catalogue.privileges.push_back({p, "Priv" + std::to_string(p), ""});
        // One set, 1001, holds every privilege code from 1 to 5, and each ACL below grants it to
        // both BOB and ALICE. Any ACL paired with privilege 3 therefore has to come out as
        // granted.
        lsdouble::DoublePrivilegeSet set{1001, "FIVE", "five privileges", {}, {1}};
        for (long p = 1; p <= kPrivileges; ++p) set.privileges.push_back(p);
        catalogue.sets.push_back(set);
        for (long code = 1000; code < 1000 + kACLs; ++code)
            catalogue.acls.push_back({code, "ACL" + std::to_string(code), "", 0, {{"BOB", 0, 1001}, {"ALICE", 0, 1001}}, {1}});
        lsdouble::keywordsFollow(lsdouble::addAccessControl(catalogue));
        ds = new TQDatastoreKYT("");
        ds->connect("VLOLIB", "alice", "secret1", "");
        // The calls are not kept: they would grow with every iteration.
        tabracli::Procedures::clearCalls();
    }

    PConnectHandleKYT* handle() { return static_cast<PConnectHandleKYT*>(ds->handle("DSKYT")->handle()); }
};

// Built on the first call and never deleted. The library may enter a benchmark function several
// times, in every round, and they all share this one connection. Callers fetch it before their
// timed loop, which keeps the setup out of the figures.
Session& session() {
    static Session* made = new Session();
    return *made;
}

void BM_ListCompiledACL(benchmark::State& state) {
    auto* acl = static_cast<PACLMgmtImpKYT*>(session().ds->getExtension("PACLMgmtKYT"));
    for (auto _ : state) {
        PKeyLongCollection* table = acl->listCompiledACL("BOB");
        if (table == nullptr || table->numberOfElements() != kACLs) std::abort();
        {
            // The vectors are deleted one by one through the cursor, and the cursor's scope ends
            // before the table itself goes. This stays inside the timed loop because the reference
            // also pays for destroying its map in each iteration.
            PKeyLongCollection::Cursor at(*table);
            for (at.setToFirst(); at.isValid(); at.setToNext()) delete static_cast<PVector*>(at.element());
        }
        delete table;
        tabracli::Procedures::clearCalls();
    }
}

// Makes the call by hand for the same user, BOB. The bound variables are declared ahead of
// callSP() and stay in scope until the rows are read.
void BM_RawCompiledRows(benchmark::State& state) {
    PConnectHandleKYT* handle = session().handle();
    for (auto _ : state) {
        std::map<long, std::vector<long>> table;
        KYT::Statement statement(*handle->getConnection(), "KYTLISTCOMPILEDACL", PDBCallSpecKYT::getInstance());
        PSpParmKYT parms(&statement, 1, handle, 1, 0);
        char user[33] = "BOB";
        short one = 1;
        parms.store(static_cast<short>(136), -1L);
        statement.bindChar(10, user, sizeof user, KYT::PARAM_IN, nullptr);
        statement.bind(11, one, KYT::PARAM_IN, nullptr);
        parms.bind(12, KYT::PARAM_IN);
        KYT::ResultSet rows(3);
        statement.bind(14, rows);
        parms.callSP();
        int32_t acl = 0;
        int32_t privilege = 0;
        // Each next() refills these two variables, so the loop groups rows by ACL code: five rows
        // for code 1000 become one key with five entries.
        rows.bind(2, acl);
        rows.bind(3, privilege);
        while (rows.next()) table[acl].push_back(privilege);
        rows.close();
        if (table.size() != kACLs) std::abort();
        benchmark::DoNotOptimize(table);
        tabracli::Procedures::clearCalls();
    }
}

// Must not exceed kACLs: the reference looks names up with at(), which throws for a name that was
// never inserted.
constexpr int kChecked = 1000;

std::vector<std::string>& checkedNames() {
    static std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (long code = 1000; code < 1000 + kChecked; ++code) out.push_back("ACL" + std::to_string(code));
        return out;
    }();
    return names;
}

void BM_IsAuthorizedWarm(benchmark::State& state) {
    // Static, so that the caches filled by the untimed call below survive when the library enters
    // this function again.
    static TQAuthorizationMgmtKYT* mgmt = new TQAuthorizationMgmtKYT(session().ds);
    std::vector<char*> names;
    // These pointers lead into the strings of checkedNames(), so that vector must not be changed
    // while they are in use.
    for (auto& n : checkedNames()) names.push_back(n.data());
    char privilege[] = "Priv3";
    delete[] mgmt->isAuthorized(names.data(), kChecked, privilege);   // fills the caches
    tabracli::Procedures::clearCalls();
    for (auto _ : state) {
        int* answer = mgmt->isAuthorized(names.data(), kChecked, privilege);
        // The last name is ACL1999, whose set includes Priv3, so the answer must be 1. The array
        // belongs to the caller and is released with delete[].
        if (answer[kChecked - 1] != 1) std::abort();
        delete[] answer;
    }
}

void BM_MapAndSetProbe(benchmark::State& state) {
    std::map<std::string, long> codes;
    std::set<std::pair<long, long>> pairs;
    for (long code = 1000; code < 1000 + kACLs; ++code) {
        codes["ACL" + std::to_string(code)] = code;
        for (long p = 1; p <= kPrivileges; ++p) pairs.insert({code, p});
    }
    const std::vector<std::string>& names = checkedNames();
    for (auto _ : state) {
        int* answer = new int[kChecked];
        for (int k = 0; k < kChecked; ++k) {
            std::string name = names[k];
            // The literal 3 is the code the session gives to "Priv3"; the two must change
            // together. For the last k, at("ACL1999") gives 1999 and the pair {1999, 3} is found,
            // which gives 1.
            answer[k] = pairs.count({codes.at(name), 3L}) != 0 ? 1 : 0;
        }
        if (answer[kChecked - 1] != 1) std::abort();
        delete[] answer;
    }
}

// Both sides of a pair need the same unit, since the ratio divides the reported figures as they
// stand. They also need the same UseRealTime() setting: it adds "/real_time" to the run name, and
// a reference without that suffix would not be found, dropping the row from the table.
BENCHMARK(BM_IsAuthorizedWarm)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MapAndSetProbe)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ListCompiledACL)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RawCompiledRows)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    // With no defaults passed, the program runs five interleaved rounds unless the command line
    // says otherwise. Only the authorization pair is compared by processor time.
    return bench::runWithRatios(argc, argv, {{"BM_ListCompiledACL", "BM_RawCompiledRows", 2.0},
                                            {"BM_IsAuthorizedWarm", "BM_MapAndSetProbe", 5.0, true}});
}
