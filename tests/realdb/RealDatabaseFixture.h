#pragma once
// A relational datastore connected as bob to the data source of the run:
// the stand-in's VLOLIB by default, or the one VLO_TEST_DSN names on the
// client that VLO_SQLCLI_LIBRARY names (a driver manager, with ODBCINI).
// Only what a database itself lacks is a setting of the run: logons, for
// SQLite (VLO_TEST_LOGONS=0).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "ErrorOf.h"
#include "TQDDO.h"
#include "TQDatastoreTabra.h"
#include "TQException.h"
#include "TabraDataSources.h"
#include "os/OsProcess.h"
#include "tqResultSetCursor.h"

namespace realdbtest {

using vlotest::errorOf;

inline std::string setting(const char* name, const char* otherwise) {
    std::string value = os::environment(name);
    return value.empty() ? otherwise : value;
}

// A failure of the system's tree fails the case with its text.
template <class F>
void guarded(F&& body) {
    try {
        body();
    } catch (const TQException& e) {
        ADD_FAILURE() << e.text(0);
    }
}

// Bytes of every value, zero bytes and the top bit included, that do not
// repeat within a short span: a piece read twice or skipped shows.
inline std::string pattern(size_t size) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xff);
    return bytes;
}

// Letters in the same way.
inline std::string text(size_t size) {
    std::string t(size, 'a');
    for (size_t i = 0; i < size; ++i) t[i] = static_cast<char>('a' + (i * 7 + i / 23) % 26);
    return t;
}

inline std::string bytesOf(const TQString& s) { return std::string(static_cast<const char*>(s), s.length()); }

class RealDatabaseTest : public ::testing::Test {
protected:
    const std::string dsn = setting("VLO_TEST_DSN", "VLOLIB");
    // SQLite has no logons: any password connects.
    const bool checksLogons = setting("VLO_TEST_LOGONS", "1") == "1";
    std::filesystem::path folder;
    std::unique_ptr<TQDatastoreTabra> ds;

    void SetUp() override {
        char name[] = "/tmp/vlo-realdb-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        folder = name;
        // The stand-in's data source; a driver manager reads its own.
        tabracli::DataSources::setFolder(name);
        tabracli::DataSources::create({"VLOLIB", "lib.sqlite", {{"bob", "bobpw", false}}, true, "BOB"});
        ds = std::make_unique<TQDatastoreTabra>();
        ds->connect(dsn.c_str(), "bob", "bobpw", "");
    }
    void TearDown() override {
        if (ds && ds->isConnected()) ds->disconnect();
        ds.reset();
        std::filesystem::remove_all(folder);
    }
    void sql(const std::string& text) {
        delete ds->execute(text.c_str(), 4, nullptr);
        ds->commit();
    }
    void dropAndCreate(const std::string& table, const std::string& columns) {
        sql("DROP TABLE IF EXISTS " + table);
        sql("CREATE TABLE " + table + "(" + columns + ")");
    }
    std::string file(const char* name) const { return (folder / name).string(); }
};

}  // namespace realdbtest
