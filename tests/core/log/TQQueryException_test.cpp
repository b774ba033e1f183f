/*
 * Checks how a query exception is built from a catalogue number, from a caller's text with
 * inserts, and from another exception. Reads the result back through the getters, and after a
 * copy.
 */
#include <gtest/gtest.h>

#include "PCoreStatics.h"
#include "TQLogMessageInserts.h"
#include "TQQueryException.h"

TEST(TQQueryException, CatalogueFormsAndPositions) {
    TQQueryException e(392L);
    ASSERT_EQ(e.textCount(), 1u);
    EXPECT_STREQ(e.text(0), "PAV0392A: Index out of bounds : ");
    EXPECT_EQ(e.errorId(), 392u);
    EXPECT_EQ(e.leftPosition(), 0);
    EXPECT_EQ(e.rightPosition(), 0);
    EXPECT_EQ(e.reason(), 0);
    EXPECT_STREQ(e.queryString(), "");
    EXPECT_STREQ(e.name(), "TQQueryException");
    EXPECT_EQ(e.exceptionId(), 1);

    TQQueryException span(303L, 4L, 9L);
    EXPECT_EQ(span.leftPosition(), 4);
    EXPECT_EQ(span.rightPosition(), 9);
    // Two numbers mean error and reason, while three mean error, left and right position.
    TQQueryException why(303L, 17L);
    EXPECT_EQ(why.reason(), 17);

    TQLogMessageInserts inserts;
    inserts.insert("A");
    TQQueryException withText(7L, inserts, 1L, 2L, "bad %1 here");
    // Insert 1 replaces %1, and one blank is added at the end.
    EXPECT_STREQ(withText.text(0), "bad A here ");
    EXPECT_EQ(withText.errorId(), 7u);
}

TEST(TQQueryException, WrapsAnotherExceptionAndKeepsQueryString) {
    TQUsageError inner("inner", 303, "", 0, PCoreStatics::emptyInserts());
    inner.addLocation(TQExceptionLocation("a.cpp", "A::f", 3));
    TQQueryException wrapped(&inner, 5, 8);
    EXPECT_STREQ(wrapped.name(), "TQQueryException");
    EXPECT_EQ(wrapped.errorId(), 303u);
    // Wrapping takes over the inner number, text and locations, while the name becomes that of the
    // wrapper.
    EXPECT_STREQ(wrapped.text(0), "inner ");
    ASSERT_EQ(wrapped.locationCount(), 1u);
    EXPECT_EQ(wrapped.leftPosition(), 5);
    wrapped.setQueryString("/Doc[@x = 1]");
    TQQueryException copy(wrapped);
    EXPECT_STREQ(copy.queryString(), "/Doc[@x = 1]");
    EXPECT_EQ(copy.rightPosition(), 8);
}
