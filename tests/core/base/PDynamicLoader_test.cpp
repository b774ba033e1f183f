/*
 * Checks how PDynamicLoader opens a library by its Windows-style name, looks up entry points and
 * reports failures as TQSystemError. The tests need a loadable vlotestplugin whose vloTestEntry
 * returns 42. A lookup succeeds only on a loader that has itself been opened; a copy or an
 * assignment carries over the name alone.
 */
#include <gtest/gtest.h>

#include "PDynamicLoader.h"
#include "TQException.h"

TEST(PDynamicLoader, OpensByWindowsNameAndResolvesEntries) {
    PDynamicLoader loader("vlotestplugin.dll");
    loader.open();
    // The lookup result is untyped, so the caller must cast it to the entry's real signature
    // before calling it.
    auto entry = reinterpret_cast<int (*)()>(loader.getProcAddress("vloTestEntry"));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry(), 42);
    loader.close();
    EXPECT_EQ(entry(), 42);  // still loaded after close
    EXPECT_STREQ(loader.library(), "vlotestplugin.dll");
}

TEST(PDynamicLoader, MissingLibraryRaises301) {
    PDynamicLoader loader("vlonosuchlibrary.dll");
    try {
        loader.open();
        FAIL() << "no exception";
    } catch (const TQSystemError& e) {
        EXPECT_EQ(e.errorId(), 301u);
        EXPECT_STREQ(e.text(0), "PAV0301A: Error while loading library [vlonosuchlibrary.dll] ");
        ASSERT_EQ(e.locationCount(), 1u);
        EXPECT_STREQ(e.locationAtIndex(0)->functionName(), "PDynamicLoader::open");
    }
    // Closing after a failed open must not raise.
    loader.close();
    // Without a loaded library every entry point is missing.
    EXPECT_THROW(loader.getProcAddress("vloTestEntry"), TQSystemError);
}

TEST(PDynamicLoader, MissingEntryRaises428) {
    PDynamicLoader loader("vlotestplugin.dll");
    loader.open();
    try {
        loader.getProcAddress("noSuchEntry");
        FAIL() << "no exception";
    } catch (const TQSystemError& e) {
        EXPECT_EQ(e.errorId(), 428u);
        // The text names both the entry and the library, in that order.
        EXPECT_STREQ(e.text(0),
                     "PAV0428A: Error while getting procedure address [noSuchEntry] [vlotestplugin.dll] ");
        EXPECT_STREQ(e.locationAtIndex(0)->functionName(), "PDynamicLoader::getProcAddress");
    }
}

TEST(PDynamicLoader, CopiesStartUnopened) {
    PDynamicLoader loaded("vlotestplugin.dll");
    loaded.open();
    // The source is open, yet the copy does not share its handle, so a lookup through the copy
    // raises.
    PDynamicLoader copy(loaded);
    EXPECT_THROW(copy.getProcAddress("vloTestEntry"), TQSystemError);
    PDynamicLoader other("vlonosuchlibrary.dll");
    other = copy;  // takes the name, keeps its own (null) handle
    EXPECT_STREQ(other.library(), "vlotestplugin.dll");
    EXPECT_THROW(other.getProcAddress("vloTestEntry"), TQSystemError);
}
