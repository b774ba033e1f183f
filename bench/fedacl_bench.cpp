// A warm cached compiled authorization check of the federated access
// control over 1,000 ACL names (the ACL list, its name index and the
// logged-on user's compiled ACLs already in memory) beside looking the same
// names up in a std::map and probing a std::set of (ACL, privilege) pairs.
// The check should stay within 5 times the plain lookups.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "AccessControlDouble.h"
#include "FedMappingCatalog.h"
#include "NLSDouble.h"
#include "RatioReporter.h"
#include "TQACLMgmtFed.h"
#include "TabraProcedures.h"

namespace {

constexpr int kACLs = 1000;

// The catalogue fixture of the federated tests, set up once for the run:
// the logged-on user holds ItemRead through every other ACL.
struct Session : fedtest::FedMappingTest {
    void TestBody() override {}
    std::unique_ptr<TQACLMgmtFed> facade;
    std::vector<std::string> names;
    std::vector<char*> arguments;
    char privilege[9] = "ItemRead";

    Session() {
        SetUp();
        lsdouble::addNLS();
        lsdouble::AccessCatalogue c;
        c.privileges = {{1, "ItemRead", ""}, {5, "ItemWrite", ""}};
        c.sets = {{10, "Readers", "", {1}, {}}, {11, "Writers", "", {5}, {}}};
        for (int i = 0; i < kACLs; ++i) {
            lsdouble::DoubleACL acl;
            acl.code = 1000 + i;
            acl.name = "ACL" + std::to_string(i);
            acl.rules = {{"FEDADM", 0, i % 2 == 0 ? 10L : 11L}};
            c.acls.push_back(acl);
            names.push_back(" " + acl.name + " ");
        }
        lsdouble::keywordsFollow(lsdouble::addAccessControl(c));
        facade = std::make_unique<TQACLMgmtFed>(ds.get());
        for (std::string& n : names) arguments.push_back(n.data());
        delete[] facade->isAuthorized(arguments.data(), kACLs, privilege);   // warms every cache
        tabracli::Procedures::clearCalls();
    }
};

Session& session() {
    static Session* made = new Session();
    return *made;
}

void BM_CachedIsAuthorized(benchmark::State& state) {
    Session& s = session();
    for (auto _ : state) {
        std::unique_ptr<int[]> answer(s.facade->isAuthorized(s.arguments.data(), kACLs, s.privilege));
        if (answer[0] != 1 || answer[1] != 0) std::abort();
        benchmark::DoNotOptimize(answer.get());
    }
}

void BM_MapAndSetLookups(benchmark::State& state) {
    Session& s = session();
    std::map<std::string, long> codes;
    std::set<std::pair<long, long>> granted;
    for (int i = 0; i < kACLs; ++i) {
        codes["ACL" + std::to_string(i)] = 1000 + i;
        if (i % 2 == 0) granted.insert({1000 + i, 1});
    }
    for (auto _ : state) {
        std::vector<int> answer(kACLs, 0);
        for (int i = 0; i < kACLs; ++i) {
            std::string name = s.names[static_cast<size_t>(i)];
            name = name.substr(1, name.size() - 2);
            auto found = codes.find(name);
            if (found != codes.end()) answer[static_cast<size_t>(i)] = granted.count({found->second, 1}) != 0 ? 1 : 0;
        }
        if (answer[0] != 1 || answer[1] != 0) std::abort();
        benchmark::DoNotOptimize(answer.data());
    }
}

BENCHMARK(BM_CachedIsAuthorized)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MapAndSetLookups)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return bench::runWithRatios(argc, argv, {{"BM_CachedIsAuthorized", "BM_MapAndSetLookups", 5.0, true}});
}
