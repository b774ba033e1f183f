#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "PByteRooms.h"
#include "TQByteArray.h"
#include "TQHandle.h"

TEST(TQByteArray, CopyModeCopiesAndTakeModeAdopts) {
    char buf[] = "abcde";
    TQByteArray copied(buf, 5, 0);
    buf[0] = 'X';
    EXPECT_EQ(copied.length(), 5);
    EXPECT_EQ(std::memcmp(copied.getData(), "abcde", 5), 0);

    char* owned = new char[5];
    std::memcpy(owned, "12345", 5);
    TQByteArray taken(owned, 5, 1);  // frees `owned` itself; ASan catches a mismatch
    EXPECT_EQ(taken.getData(), owned);
    EXPECT_EQ(taken.length(), 5);
}

// Copies of many megabytes are made in huge pages where the kernel allows:
// the copy and its own copies hold every byte, from an unaligned source,
// up to the last one, and stay apart from the source.
TEST(TQByteArray, LargeCopiesHoldEveryByte) {
    const long length = (12L << 20) + 5;
    std::string source(static_cast<size_t>(length) + 3, '\0');
    for (size_t i = 0; i < source.size(); ++i) source[i] = static_cast<char>(i * 131 + i / 4093);
    char* from = source.data() + 3;
    TQByteArray copied(from, length, 0);
    TQByteArray again(copied);
    TQByteArray set;
    set.setData(from, length);
    from[length - 1] ^= 1;
    from[0] ^= 1;
    for (const TQByteArray* bytes : {&copied, &again, &set}) {
        ASSERT_EQ(bytes->length(), length);
        EXPECT_NE(bytes->getData(), from);
        EXPECT_EQ(bytes->getData()[0], static_cast<char>(from[0] ^ 1));
        EXPECT_EQ(bytes->getData()[length - 1], static_cast<char>(from[length - 1] ^ 1));
        EXPECT_EQ(std::memcmp(bytes->getData() + 1, from + 1, static_cast<size_t>(length - 2)), 0);
    }
}

// The buffer of a large array freed serves a later large copy that fits
// it: each copy, larger, smaller or the same size as the array freed before
// it, made whole or set from its own bytes, holds exactly its own bytes,
// and arrays alive at once never share a buffer.
TEST(TQByteArray, LargeCopiesAfterFreedOnesHoldTheirOwnBytes) {
    const long MB = 1L << 20;
    std::string source(static_cast<size_t>(32 * MB), '\0');
    for (size_t i = 0; i < source.size(); ++i) source[i] = static_cast<char>(i * 131 + i / 4093);
    struct Case {
        long length;
        long from;  // where in the source the copy starts
    };
    const Case cases[] = {{12 * MB + 1, 0}, {12 * MB + 1, 7}, {9 * MB, 3}, {20 * MB, 1},
                          {8 * MB - 1, 5},  {24 * MB, 2},     {12 * MB, 11}};
    std::unique_ptr<TQByteArray> previous;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        auto made = std::make_unique<TQByteArray>(source.data() + c.from, c.length, 0);
        if (previous) {
            EXPECT_NE(made->getData(), previous->getData());
        }
        previous.reset();
        ASSERT_EQ(made->length(), c.length);
        EXPECT_EQ(std::memcmp(made->getData(), source.data() + c.from, static_cast<size_t>(c.length)), 0);
        previous = std::move(made);
    }
    // Set from its own bytes, one fewer: the copy is made before the old
    // buffer goes.
    previous->setData(previous->getData() + 1, previous->length() - 1);
    ASSERT_EQ(previous->length(), 12 * MB - 1);
    EXPECT_EQ(std::memcmp(previous->getData(), source.data() + 12, static_cast<size_t>(12 * MB - 1)), 0);
    // An adopted buffer, freed, serves a copy of its size.
    char* adopted = new char[static_cast<size_t>(10 * MB)];
    std::memset(adopted, 'a', static_cast<size_t>(10 * MB));
    previous.reset(new TQByteArray(adopted, 10 * MB, 1));
    previous.reset();
    TQByteArray after(source.data(), 10 * MB, 0);
    EXPECT_EQ(std::memcmp(after.getData(), source.data(), static_cast<size_t>(10 * MB)), 0);
}

// A buffer of 1 to 16 KB that an array frees is kept by its thread and
// serves the thread's next one that fits it and needs at least half of it,
// holding the new bytes; no other thread sees it, and nothing is kept under
// AddressSanitizer.
TEST(TQByteArray, MiddlingBuffersServeTheThreadsNextOnesThatFit) {
#if defined(__SANITIZE_ADDRESS__)
    constexpr bool keeps = false;
#else
    constexpr bool keeps = true;
#endif
    struct Case {
        long freed;    // the freed array's length
        bool adopted;  // made by the caller and adopted, not copied
        size_t asked;  // the next buffer asked for
        bool kept, served;
    };
    const Case cases[] = {
        {4096, false, 4096, true, true},    {4096, false, 2048, true, true},  {4096, false, 2047, true, false},
        {4096, false, 4097, true, false},   {5000, true, 3000, true, true},   {16384, false, 9000, true, true},
        {16385, false, 16385, false, false}, {1000, false, 1000, false, false},
    };
    for (const Case& c : cases) {
        std::thread([&] {
            const std::string old(static_cast<size_t>(c.freed), 'o');
            const char* freed;
            {
                TQByteArray gone = c.adopted ? TQByteArray(new char[c.freed], c.freed, 1)
                                             : TQByteArray(const_cast<char*>(old.data()), c.freed, 0);
                freed = gone.getData();
            }
            EXPECT_EQ(PByteRooms::keptCount(), keeps && c.kept ? 1u : 0u) << c.freed;
            const std::string fresh(c.asked, 'n');
            TQByteArray next(const_cast<char*>(fresh.data()), static_cast<long>(c.asked), 0);
            if (keeps && c.kept) {
                EXPECT_EQ(next.getData() == freed, c.served) << c.freed << " then " << c.asked;
                EXPECT_EQ(PByteRooms::keptCount(), c.served ? 0u : 1u);
            }
            EXPECT_EQ(std::memcmp(next.getData(), fresh.data(), c.asked), 0);
            // The freed buffer, held by `next` or still kept, is this
            // thread's alone.
            const char* inOther = nullptr;
            std::thread([&] {
                std::unique_ptr<char[]> other(PByteRooms::take(c.freed));
                inOther = other.get();
            }).join();
            if (keeps && c.kept) {
                EXPECT_NE(inOther, freed);
            }
        }).join();
    }
    EXPECT_EQ(PByteRooms::keptCount(), 0u);
}

TEST(TQByteArray, NothingToStoreLeavesNoBuffer) {
    char buf[] = "abcde";
    const TQByteArray empties[] = {TQByteArray(), TQByteArray(buf, 5, 2), TQByteArray(nullptr, 5, 0),
                                   TQByteArray(buf, 0, 0), TQByteArray(buf, -3, 0)};
    for (const TQByteArray& e : empties) {
        EXPECT_EQ(e.length(), 0);
        EXPECT_EQ(e.getData(), nullptr);
        EXPECT_TRUE(e == TQByteArray());
        EXPECT_EQ(TQByteArray(e).getData(), nullptr);
    }
    // Assigning or setting 0 bytes stores an empty buffer.
    TQByteArray assigned(buf, 5, 0);
    assigned = TQByteArray();
    EXPECT_EQ(assigned.length(), 0);
    EXPECT_NE(assigned.getData(), nullptr);
    TQByteArray set;
    set.setData(nullptr, 4);
    EXPECT_EQ(set.length(), 0);
}

TEST(TQByteArray, EqualityComparesLengthAndEveryByte) {
    char a[] = "abcde", b[] = "abcde", c[] = "abXde";
    EXPECT_TRUE(TQByteArray(a, 5, 0) == TQByteArray(b, 5, 0));
    EXPECT_TRUE(TQByteArray(a, 5, 0) != TQByteArray(b, 4, 0));
    EXPECT_TRUE(TQByteArray(a, 5, 0) != TQByteArray(c, 5, 0));
    EXPECT_FALSE(TQByteArray(a, 5, 0) != TQByteArray(b, 5, 0));
}

TEST(TQByteArray, AppendAssignAndSelfUse) {
    char ab[] = "ab", cde[] = "cde";
    TQByteArray v(ab, 2, 0);
    v += TQByteArray(cde, 3, 0);
    EXPECT_EQ(v.length(), 5);
    EXPECT_EQ(std::memcmp(v.getData(), "abcde", 5), 0);
    v += v;
    EXPECT_EQ(v.length(), 10);
    EXPECT_EQ(std::memcmp(v.getData(), "abcdeabcde", 10), 0);
    v = v;
    EXPECT_EQ(v.length(), 10);
    TQByteArray copy(v);
    v.setData("zz", 2);
    EXPECT_EQ(copy.length(), 10);
    EXPECT_EQ(std::memcmp(v.getData(), "zz", 2), 0);
    TQByteArray empty;
    empty += copy;
    EXPECT_TRUE(empty == copy);
}

TEST(TQByteArray, TextFormsKeepOrStopAtNul) {
    char bytes[] = {'a', '\0', 'b'};
    TQByteArray v(bytes, 3, 0);
    TQString text = v.asString();
    EXPECT_EQ(text.length(), 3u);
    EXPECT_EQ(std::memcmp(static_cast<const char*>(text), bytes, 3), 0);
    std::ostringstream out;
    out << v << "|";
    EXPECT_EQ(out.str(), "a|");
}

TEST(TQHandle, CarriesTheHandleAndItsTypeName) {
    int native = 0;
    TQHandle h(&native, "DSKYT");
    EXPECT_STREQ(h.type(), "DSKYT");
    EXPECT_EQ(h.handle(), &native);
    TQHandle copy(h);
    TQHandle other(nullptr, nullptr);
    EXPECT_STREQ(other.type(), "");
    other = copy;
    EXPECT_EQ(other.handle(), &native);
    EXPECT_STREQ(other.type(), "DSKYT");
}
