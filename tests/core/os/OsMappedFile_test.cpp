#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "TempConfigTree.h"
#include "os/OsMappedFile.h"

using vlotest::TempDir;

namespace {

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Views made present in the call carry the same bytes as views filled and
// read a fault at a time: a new file filled one view after another, the
// last one shorter than a page, and read back through views at offsets.
TEST(OsMappedFile, WholeViewsWriteAndReadEveryByte) {
    TempDir dir;
    const std::string path = dir.file("views.bin");
    const uint64_t view = 4 * static_cast<uint64_t>(os::allocationGranularity());
    const uint64_t length = 3 * view + 123;
    std::string expected(length, '\0');
    for (uint64_t i = 0; i < length; ++i) expected[i] = static_cast<char>('a' + (i * 7 + i / 4096) % 26);

    for (bool whole : {false, true}) {
        const int file = os::fileCreate(path.c_str());
        ASSERT_GE(file, 0);
        // The storage taken ahead or not, the new file reads as zeros
        // of exactly the length.
        ASSERT_TRUE(whole ? os::fileGrowForFilling(file, length) : os::fileSetLength(file, length));
        ASSERT_EQ(os::fileSize(file), static_cast<int64_t>(length));
        const void* blank = os::mapView(file, 0, view, false);
        ASSERT_NE(blank, nullptr);
        EXPECT_EQ(memcmp(blank, std::string(view, '\0').data(), view), 0);
        EXPECT_TRUE(os::unmapView(const_cast<void*>(blank), view));
        for (uint64_t offset = 0; offset < length; offset += view) {
            const uint64_t size = length - offset < view ? length - offset : view;
            void* at = os::mapView(file, offset, size, true, whole);
            ASSERT_NE(at, nullptr);
            memcpy(at, expected.data() + offset, size);
            EXPECT_TRUE(os::unmapView(at, size));
        }
        EXPECT_TRUE(os::fileClose(file));
        EXPECT_EQ(readAll(path), expected) << "whole " << whole;

        const int reading = os::fileOpenRead(path.c_str());
        ASSERT_GE(reading, 0);
        for (uint64_t offset = 0; offset < length; offset += view) {
            const uint64_t size = length - offset < view ? length - offset : view;
            const void* at = os::mapView(reading, offset, size, false, whole);
            ASSERT_NE(at, nullptr);
            EXPECT_EQ(memcmp(at, expected.data() + offset, size), 0) << "offset " << offset << " whole " << whole;
            EXPECT_TRUE(os::unmapView(const_cast<void*>(at), size));
        }
        EXPECT_TRUE(os::fileClose(reading));
    }
}

// A pass hands out views from mappings larger than a view: whatever the
// view size, one that divides the mappings, one that straddles their
// edges, one larger than a mapping, each view carries the bytes at its own
// offset, written and read back, up to a last view shorter than a page.
TEST(OsMappedFile, ViewsOfAPassCarryTheBytesAtTheirOffsets) {
    TempDir dir;
    const std::string path = dir.file("pass.bin");
    const uint64_t granularity = static_cast<uint64_t>(os::allocationGranularity());
    const uint64_t length = (uint64_t(9) << 20) + 123;
    std::string expected(length, '\0');
    for (uint64_t i = 0; i < length; ++i) expected[i] = static_cast<char>('a' + (i * 7 + i / 4096) % 26);

    for (uint64_t view : {16 * granularity, 48 * granularity, uint64_t(10) << 20}) {
        const int file = os::fileCreate(path.c_str());
        ASSERT_GE(file, 0);
        ASSERT_TRUE(os::fileGrowForFilling(file, length));
        {
            os::MappedViews filling(file, length, true);
            for (uint64_t offset = 0; offset < length; offset += view) {
                const uint64_t size = length - offset < view ? length - offset : view;
                void* at = filling.view(offset, size);
                ASSERT_NE(at, nullptr) << "view " << view << " offset " << offset;
                memcpy(at, expected.data() + offset, size);
            }
            EXPECT_TRUE(filling.release());
            EXPECT_TRUE(filling.release()) << "nothing left to unmap";
        }
        EXPECT_TRUE(os::fileClose(file));
        ASSERT_EQ(readAll(path), expected) << "view " << view;

        const int reading = os::fileOpenRead(path.c_str());
        ASSERT_GE(reading, 0);
        os::MappedViews views(reading, length, false);
        for (uint64_t offset = 0; offset < length; offset += view) {
            const uint64_t size = length - offset < view ? length - offset : view;
            const void* at = views.view(offset, size);
            ASSERT_NE(at, nullptr);
            EXPECT_EQ(memcmp(at, expected.data() + offset, size), 0) << "view " << view << " offset " << offset;
        }
        EXPECT_TRUE(views.release());
        EXPECT_TRUE(os::fileClose(reading));
    }
}

TEST(OsMappedFile, AViewOfAPassOverAClosedHandleFails) {
    os::MappedViews views(-1, 4096, true);
    EXPECT_EQ(views.view(0, 4096), nullptr);
    EXPECT_TRUE(views.release());
}

TEST(OsMappedFile, GrowingForFillingToNothingLeavesAnEmptyFile) {
    TempDir dir;
    const int file = os::fileCreate(dir.file("empty.bin").c_str());
    ASSERT_GE(file, 0);
    EXPECT_TRUE(os::fileGrowForFilling(file, 0));
    EXPECT_EQ(os::fileSize(file), 0);
    EXPECT_TRUE(os::fileClose(file));
    EXPECT_FALSE(os::fileGrowForFilling(-1, 4096));
}

TEST(OsMappedFile, AViewOfAClosedHandleFails) {
    EXPECT_EQ(os::mapView(-1, 0, 4096, true, true), nullptr);
    EXPECT_EQ(os::mapView(-1, 0, 4096, false, true), nullptr);
}

}  // namespace
