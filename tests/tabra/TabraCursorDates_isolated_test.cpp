// The dates of a relational cursor's rows when a column repeats its dates
// and when the time zone changes between two rows: each row's date is the
// one its parts make in the zone in force when the row is read. The zone is
// the process's, so these cases run in an executable of their own.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "TabraStaffFixture.h"

using namespace tabratest;

namespace {

struct DateOfRow {
    std::string text;  // as the date writes itself
    int year, month, day;
};

DateOfRow dateOf(TQDDO& row) {
    const TQAny value = row.getData(row.dataId("HIRED"));
    EXPECT_EQ(value.typeCode(), TQAny::tc_date);
    const TQDate& date = *static_cast<const TQDate*>(value.value());
    return {static_cast<const char*>(date.asString()), date.getYear(), date.getMonth(), date.getDay()};
}

class CursorDatesTest : public StaffTest {
protected:
    void TearDown() override {
        unsetenv("TZ");
        StaffTest::TearDown();
    }
};

}  // namespace

// Rows that repeat a date, change it and come back to it, read with the zone
// changed before some of them: every row reads as a cursor of that one row
// reads it in the same zone.
TEST_F(CursorDatesTest, RepeatedDatesFollowTheZoneOfEachRow) {
    const char* const hired[] = {"2020-01-02", "2020-01-02", "2020-01-02", "1999-12-31", "2020-01-02", "2020-01-02"};
    // The zone set before each row is read; null: unset.
    const char* const zones[] = {nullptr, nullptr, "XYZ+5", "XYZ+5", "XYZ+5", "ABC-9"};
    for (int i = 0; i < 6; ++i)
        run(("INSERT INTO STAFF(ID, NAME, HIRED) VALUES(" + std::to_string(i) + ", 'N', '" + hired[i] + "')").c_str());
    std::unique_ptr<tqResultSetCursor> cursor(ds->execute("SELECT ID, NAME, HIRED FROM STAFF ORDER BY ID", 4, nullptr));
    for (int i = 0; i < 6; ++i) {
        if (zones[i]) setenv("TZ", zones[i], 1);
        else unsetenv("TZ");
        std::unique_ptr<TQDDO> row(cursor->fetchNext());
        ASSERT_TRUE(row) << "row " << i;
        // Both are read once the second is made, in the zone that made it.
        auto alone = rows(("SELECT ID, NAME, HIRED FROM STAFF WHERE ID = " + std::to_string(i)).c_str());
        ASSERT_EQ(alone.size(), 1u);
        const DateOfRow got = dateOf(*row);
        const DateOfRow want = dateOf(*alone[0]);
        EXPECT_EQ(got.text, hired[i]) << "row " << i;
        EXPECT_EQ(got.text, want.text) << "row " << i;
        EXPECT_EQ(got.year * 10000 + got.month * 100 + got.day, want.year * 10000 + want.month * 100 + want.day)
            << "row " << i;
    }
    EXPECT_EQ(cursor->fetchNext(), nullptr);
}
