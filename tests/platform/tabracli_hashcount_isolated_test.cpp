// The PBKDF2 count a login is stored with: the guideline's by default, the
// setting's when it holds a usable count, and a login keeps its count when
// the setting changes afterwards.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>

#include "TabraDataSources.h"
#include "TempConfigTree.h"

namespace {

long storedCount(const std::string& registry, const std::string& user) {
    sqlite3* db = nullptr;
    long count = -1;
    if (sqlite3_open_v2(registry.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT iterations FROM login WHERE user = ?1", -1, &st, nullptr) == SQLITE_OK) {
            sqlite3_bind_text(st, 1, user.c_str(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(st) == SQLITE_ROW) count = sqlite3_column_int64(st, 0);
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return count;
}

TEST(HashCount, ALoginIsStoredWithTheCountInForceAndVerifiesUnderItLater) {
    vlotest::TempDir dir{"hashcount"};
    tabracli::DataSources::setFolder(dir.path());
    struct Case {
        const char* setting;   // nullptr: unset
        long stored;
    } cases[] = {
        {nullptr, 600000}, {"", 600000}, {"1500", 1500}, {"many", 600000}, {"0", 600000}, {"-5", 600000},
        {"99999999999", 600000},
    };
    int n = 0;
    for (const Case& c : cases) {
        if (c.setting) setenv("TABRACLI_PBKDF2_ITERATIONS", c.setting, 1);
        else unsetenv("TABRACLI_PBKDF2_ITERATIONS");
        const std::string alias = "HASHDB" + std::to_string(++n);
        tabracli::DataSources::create({alias, alias + ".sqlite", {{"u" + std::to_string(n), "pw", false}}, true, ""});
        EXPECT_EQ(storedCount(dir.file("datasources.db"), "U" + std::to_string(n)), c.stored)
            << (c.setting ? c.setting : "unset");
    }
    // The first login, stored under the default, still admits its password
    // with the setting low, and refuses another.
    setenv("TABRACLI_PBKDF2_ITERATIONS", "1000", 1);
    std::string file, schema;
    EXPECT_EQ(tabracli::DataSources::logon("HASHDB1", "u1", "pw", "", file, schema), tabracli::DataSources::Logon::ok);
    EXPECT_EQ(tabracli::DataSources::logon("HASHDB1", "u1", "px", "", file, schema),
              tabracli::DataSources::Logon::badPassword);
    tabracli::DataSources::setFolder("");
}

}  // namespace
