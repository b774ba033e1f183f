// The driver core's error tables: the row that matches, by native code or
// by SQLSTATE, through the tables a kind hands on to, builds the exception.
#include <gtest/gtest.h>

#include <string>

#include "PClsEnv.h"
#include "PDriverErrors.h"
#include "TQException.h"

using namespace KYT;

namespace {

const PDriverError OWN_ROWS[] = {
    {-5, nullptr, &vloRaise<TQDataObjectNotFound>, 491, true, " own "},
    {0, "23505", &vloRaise<TQDataObjectNotUnique>, 306, false, "duplicate "},
    {2112, nullptr, &vloRaise<TQException>, 394, false, "shadowed "},
};
const PDriverErrorTable OWN = {OWN_ROWS, &SERVER_ERRORS};
const PDriverErrorTable ALONE = {OWN_ROWS, nullptr};

std::string catalogue(int id) { return static_cast<const char*>(PClsEnv::gantryMsg(id)); }

}  // namespace

TEST(PDriverErrors, TheFirstMatchingRowBuildsTheException) {
    struct Case {
        const PDriverErrorTable* table;
        long code;
        const char* state;
        const char* name;
        unsigned long id;
        std::string text;
    } cases[] = {
        {&OWN, -5, "02000", "TQDataObjectNotFound", 491, catalogue(491) + " own db"},
        {&OWN, 4711, "23505", "TQDataObjectNotUnique", 306, "duplicate db"},   // the state decides
        {&OWN, 2112, "21000", "TQException", 394, "shadowed db"},              // own rows come first
        {&OWN, 955, "42710", "TQDataObjectAlreadyExists", 378, catalogue(378) + "TABLE NAME" + "db"},
        {&OWN, 600, nullptr, "TQException", 543, " Request timed out db"},
        {&ALONE, 955, "42710", "TQDatastoreAccessError", 394, catalogue(394) + "db"},   // not handed on
        {&OWN, 4711, "", "TQDatastoreAccessError", 394, catalogue(394) + "db"},
    };
    for (const Case& c : cases) {
        try {
            raiseDriverError(*c.table, c.code, c.state, "db", PThrowSite{"PDriverErrors_test", "test", 1});
        } catch (const TQException& e) {
            EXPECT_STREQ(e.name(), c.name) << c.code;
            EXPECT_EQ(e.errorId(), c.id) << c.code;
            EXPECT_EQ(e.errorCode(), c.code);
            EXPECT_STREQ(e.errorState(), c.state ? c.state : "") << c.code;
            // text(0) adds the code or the state after a blank.
            EXPECT_EQ(std::string(e.text(0)).rfind(c.text + " ", 0), 0u) << e.text(0);
        }
    }
}
