#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "os/OsLargeBlock.h"

namespace {

// Blocks from one byte to several huge pages are zero-filled and writable
// to their last byte; those of a huge page or more start on one.
TEST(OsLargeBlock, BlocksAreZeroedWritableAndHugeOnesAligned) {
    const size_t huge = os::HUGE_PAGE_BYTES;
    for (size_t bytes : {size_t(1), size_t(4096), size_t(70000), huge - 1, huge, huge + 1, 5 * huge / 2}) {
        unsigned char* block = static_cast<unsigned char*>(os::allocateLargeBlock(bytes));
        ASSERT_NE(block, nullptr) << bytes;
        EXPECT_EQ(block[0], 0) << bytes;
        EXPECT_EQ(block[bytes / 2], 0) << bytes;
        EXPECT_EQ(block[bytes - 1], 0) << bytes;
        std::memset(block, 0xA5, bytes);
        EXPECT_EQ(block[bytes - 1], 0xA5) << bytes;
        if (bytes >= huge) {
            EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % huge, 0u) << bytes;
        }
        os::releaseLargeBlock(block, bytes);
    }
}

}  // namespace
