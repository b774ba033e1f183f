#pragma once
// The end-to-end tests that do not run on a library server inside
// PostgreSQL (VLO_E2E_KIND=postgres), each with the reason it is skipped
// there. A test leaves this table once it runs on that kind.
#include <cstring>
#include <vector>

namespace e2e {

struct PostgresGap {
    const char* suite;   // the fixture's name (a parameterised suite's without its prefix)
    const char* test;    // nullptr: every test of the suite
    const char* reason;
};

// Empty today: every test runs there.
inline const std::vector<PostgresGap> kPostgresGaps = {
};

// The reason `suite`.`test` is skipped on the PostgreSQL kind; nullptr when
// it runs there.
inline const char* postgresGap(const char* suite, const char* test) {
    const char* slash = std::strrchr(suite, '/');
    const char* name = slash != nullptr ? slash + 1 : suite;
    for (const PostgresGap& gap : kPostgresGaps)
        if (std::strcmp(gap.suite, name) == 0 && (gap.test == nullptr || std::strcmp(gap.test, test) == 0))
            return gap.reason;
    return nullptr;
}

}  // namespace e2e
