/*
 * Checks a counted string class and the pooled heaps its texts live in. The string tests compare
 * the stored bytes by length, because some operations keep NUL bytes while others, such as joining
 * with + and writing to a stream, end at the first one. The pool tests then follow the storage: a
 * thread is bound to a heap when it builds its first string, a string stays with the heap it was
 * built from, and freed blocks go back to the heap that owns them, whichever thread frees them.
 * The last tests call a heap directly to check block sizes, reuse and placement.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <future>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "PStringHeap.h"
#include "PStringManager.h"
#include "PStringPool.h"
#include "TQString.h"

namespace {

std::string bytesOf(const TQString& s) {
    // Built from pointer and length, so bytes after a NUL take part in the comparison; a plain C
    // text would hide them.
    return std::string(s.GetString(), s.GetLength());
}

unsigned long managerIndexOf(const TQString& s) {
    // The index tells which of the pool's heaps serves this string, which is how the threading
    // tests observe the binding.
    return static_cast<PStringManager*>(s.GetManager())->index();
}

// Takes a plain C text so that calls with a string object exercise the implicit conversion.
unsigned long takesText(const char* text) {
    return strlen(text);
}

}  // namespace

TEST(TQStringTest, ConstructorsFormatNumbersAndCopyBytes) {
    // A null pointer gives the empty string, even together with a length of 5, while bytes given
    // with a length keep their inner NUL.
    struct Case { TQString made; std::string want; };
    char writable[] = "mutable";
    const char bytes[] = {'a', '\0', 'b'};
    const Case cases[] = {
        {TQString(), ""},
        {TQString("text"), "text"},
        {TQString(writable), "mutable"},
        {TQString(static_cast<const char*>(nullptr)), ""},
        {TQString(static_cast<char*>(nullptr)), ""},
        {TQString('z'), "z"},
        {TQString(bytes, 3), std::string(bytes, 3)},
        {TQString(nullptr, 5), ""},
        {TQString(-42), "-42"},
        {TQString(4294967295u), "4294967295"},
        {TQString(static_cast<short>(-5)), "-5"},
        {TQString(-9223372036854775807L - 1), "-9223372036854775808"},
        {TQString(static_cast<unsigned short>(65535)), "65535"},
        {TQString(18446744073709551615UL), "18446744073709551615"},
        {TQString(1.5), "1.500000"},
        {TQString(-0.25), "-0.250000"},
        {TQString(1e20), "100000000000000000000.000000"},
        {TQString(std::string(40, 'x').c_str()), std::string(40, 'x')},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(bytesOf(c.made), c.want);
        // A terminator follows the counted bytes, so the text can also be handed out as a C text.
        EXPECT_EQ(c.made.GetString()[c.made.GetLength()], '\0') << c.want;
        EXPECT_EQ(c.made.length(), c.want.size());
        EXPECT_EQ(c.made.size(), c.want.size());
    }
    // The largest double has 309 digits before the point; with the point and six decimals that
    // makes 316, more than a small fixed buffer would take.
    EXPECT_EQ(TQString(1.7976931348623157e308).length(), 316u);
}

TEST(TQStringTest, CopiesAreDeep) {
    TQString original(std::string(100, 'o').c_str());
    TQString copy(original);
    // Changing the copy in place would show in the original if the two shared a block.
    copy.upperCase();
    EXPECT_EQ(bytesOf(original), std::string(100, 'o'));
    EXPECT_EQ(bytesOf(copy), std::string(100, 'O'));
}

TEST(TQStringTest, AssignmentAndAppendingReturnCopies) {
    TQString s;
    TQString returned = (s = "abc");
    // Appending to the value obtained from the assignment must not reach `s`.
    returned += "zzz";
    EXPECT_EQ(bytesOf(s), "abc");
    EXPECT_EQ(bytesOf(s += "de"), "abcde");
    TQString appended = (s += 'f');
    appended += "ignored";
    EXPECT_EQ(bytesOf(s), "abcdef");

    const PBaseString base(TQString("base"));
    s = base;
    EXPECT_EQ(bytesOf(s), "base");
    s += base;
    EXPECT_EQ(bytesOf(s), "basebase");
    s = 'q';
    EXPECT_EQ(bytesOf(s), "q");
    // Null assigns the empty string, and appending null adds nothing.
    s = static_cast<const char*>(nullptr);
    EXPECT_EQ(bytesOf(s), "");
    s += static_cast<const char*>(nullptr);
    EXPECT_EQ(bytesOf(s), "");

    // Appending keeps NUL bytes: the string is counted, not a C text.
    s = "a";
    s += '\0';
    // The length is given because the literal holds a NUL. The result has five bytes: a, NUL, b,
    // NUL, c.
    s += TQString("b\0c", 3);
    EXPECT_EQ(bytesOf(s), std::string("a\0b\0c", 5));
}

TEST(TQStringTest, SelfAssignmentAndSelfAppendingSurviveGrowth) {
    TQString s("0123456789");
    s = s;
    EXPECT_EQ(bytesOf(s), "0123456789");
    // Six doublings take 10 characters to 640. The source is the very block being replaced, so its
    // bytes must be copied before that block is given up.
    for (int i = 0; i < 6; ++i) s += s;  // each round outgrows the block
    std::string want = "0123456789";
    for (int i = 0; i < 6; ++i) want += want;
    EXPECT_EQ(bytesOf(s), want);
    // The inserted text is the string itself, so moving the tail aside must not spoil the bytes
    // still to be read.
    s.insert(s, 3);
    EXPECT_EQ(bytesOf(s), want.substr(0, 3) + want + want.substr(3));
}

TEST(TQStringTest, LongStringsGrowThroughEverySizeClass) {
    TQString s;
    std::string want;
    for (int i = 0; i < 20000; ++i) {
        char c = static_cast<char>('a' + i % 26);
        s += c;
        want += c;
        // True when i + 1 is a power of two, so the full comparison runs at lengths 1, 2, 4 and so
        // on up to 16384, and not 20000 times.
        if ((i & (i + 1)) == 0) {
            ASSERT_EQ(bytesOf(s), want) << i;
        }
    }
    EXPECT_EQ(bytesOf(s), want);
    // A short text in a string that has held 20000 characters must replace all of the old one, and
    // the long text must fit again afterwards.
    s = "short again";
    EXPECT_EQ(bytesOf(s), "short again");
    s = want.c_str();
    EXPECT_EQ(bytesOf(s), want);
}

// Texts are copied into and out of blocks in pieces that depend on where
// each byte lands; every length around the piece sizes, from every place in
// a line, with the texts short and long and holding NUL bytes.
TEST(TQStringTest, GrowingAndCopyingKeepEveryByteWhereverThePiecesFall) {
    std::string source(700, '\0');
    // i * 7 alone repeats after 256 bytes. Adding i / 256 shifts each further run, so a piece
    // copied from 256 bytes away does not look right by accident.
    for (unsigned long i = 0; i < source.size(); ++i) source[i] = static_cast<char>(i * 7 + i / 256);
    // The largest offsets stay inside the source: 3 * 15 + 1 + 300 is 346 of its 700 bytes.
    for (unsigned long first : {16UL, 17UL, 31UL, 33UL, 47UL, 82UL, 250UL, 300UL}) {
        for (unsigned long from = 0; from < 16; ++from) {
            for (unsigned long extra : {0UL, 1UL, 2UL, 3UL, 5UL, 7UL, 8UL, 9UL, 15UL, 16UL, 17UL, 31UL, 39UL, 82UL,
                                        257UL, 300UL}) {
                TQString s(source.data() + from, first);
                // This text starts at a different offset from the first, so source and target are
                // seldom aligned alike.
                s += TQString(source.data() + 3 * from + 1, extra);
                const std::string want = source.substr(from, first) + source.substr(3 * from + 1, extra);
                ASSERT_EQ(bytesOf(s), want) << first << " from " << from << " and " << extra;
                // The terminator has to be written anew after each append, at the end of the
                // joined text.
                ASSERT_EQ(s.GetString()[want.size()], '\0');
                // A copy goes through its own path of allocating and copying, so it is checked for
                // the same lengths.
                const TQString copy(s);
                ASSERT_EQ(bytesOf(copy), want) << first << " from " << from << " and " << extra;
                ASSERT_EQ(copy.GetString()[want.size()], '\0');
            }
        }
    }
}

TEST(TQStringTest, ConcatenationReadsTheJoinedTextAsCText) {
    const TQString ab("ab");
    EXPECT_EQ(bytesOf(ab + TQString("cd")), "abcd");
    EXPECT_EQ(bytesOf(ab + "cd"), "abcd");
    EXPECT_EQ(bytesOf(ab + 'c'), "abc");
    EXPECT_EQ(bytesOf("x" + ab), "xab");
    // A null text on either side of + counts as empty.
    EXPECT_EQ(bytesOf(static_cast<const char*>(nullptr) + ab), "ab");
    EXPECT_EQ(bytesOf(ab + static_cast<const char*>(nullptr)), "ab");
    const PBaseString base(TQString("base"));
    EXPECT_EQ(bytesOf(ab + base), "abbase");
    EXPECT_EQ(bytesOf(base + ab), "baseab");
    EXPECT_EQ(bytesOf(ab), "ab");

    const TQString withNul("a\0b", 3);
    ASSERT_EQ(withNul.GetLength(), 3u);
    // The joined bytes are a, NUL, b, c, and the result is read from them as a C text, so it ends
    // after the a. Appending with += keeps such bytes instead.
    EXPECT_EQ(bytesOf(withNul + 'c'), "a");
    EXPECT_EQ(bytesOf(ab + withNul), "aba");
    EXPECT_EQ(bytesOf(ab + '\0'), "ab");

    // A NUL anywhere in the left side ends the result there, inline or not.
    for (unsigned long length : {1UL, 8UL, 9UL, 15UL, 40UL})
        for (unsigned long nul = 0; nul < length; ++nul) {
            // Each position of the NUL is tried for each length. With the NUL at position 3, three
            // letters must remain and the "z" must be lost.
            std::string bytes(length, 'k');
            bytes[nul] = '\0';
            EXPECT_EQ(bytesOf(TQString(bytes.data(), length) + "z"), std::string(nul, 'k'))
                << "length " << length << ", NUL at " << nul;
            // The same bytes on the right side: the left text stays whole and the right one ends
            // at its NUL.
            EXPECT_EQ(bytesOf(ab + TQString(bytes.data(), length)), "ab" + std::string(nul, 'k'));
        }

    std::string longText(300, 'L');
    EXPECT_EQ(bytesOf(TQString(longText.c_str()) + longText.c_str()), longText + longText);
}

TEST(TQStringTest, EqualityComparesCTexts) {
    const TQString abc("abc");
    char writable[] = "abc";
    EXPECT_TRUE(abc == "abc");
    EXPECT_TRUE("abc" == abc);
    EXPECT_TRUE(abc == writable);
    EXPECT_TRUE(abc == TQString("abc"));
    EXPECT_FALSE(abc != "abc");
    EXPECT_FALSE("abc" != abc);
    EXPECT_TRUE(abc != "abC");
    EXPECT_TRUE(abc != "ab");
    EXPECT_TRUE("abcd" != abc);
    EXPECT_TRUE(abc != TQString("abcd"));
    // Null compares like the empty text, so it equals an empty string and no other.
    EXPECT_FALSE(abc == static_cast<const char*>(nullptr));
    EXPECT_TRUE(TQString() == static_cast<const char*>(nullptr));
    // Texts end at their first NUL.
    EXPECT_TRUE(TQString("ab\0x", 4) == "ab");

    // A character equals a string of exactly that one character; neither a longer text that starts
    // with it nor the empty string will do.
    EXPECT_TRUE(TQString("a") == 'a');
    EXPECT_FALSE(TQString("ab") == 'a');
    EXPECT_FALSE(TQString() == 'a');
    EXPECT_TRUE(TQString("ab") != 'a');
    EXPECT_EQ(TQString("a") == 'a', 1);
}

TEST(TQStringTest, OrderingIsByUnsignedBytes) {
    // With signed characters \xe9 would be negative and sort before "z". The case holds only when
    // bytes are compared as unsigned, and the same goes for \x7f against \x80.
    struct Case { const char* left; const char* right; bool less; bool greater; };
    const Case cases[] = {
        {"abc", "abd", true, false},   {"abd", "abc", false, true},
        {"ab", "abc", true, false},    {"", "a", true, false},
        {"abc", "abc", false, false},  {"z", "\xe9", true, false},
        {"\x7f", "\x80", true, false}, {"B", "a", true, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TQString(c.left) < TQString(c.right), c.less) << c.left << " < " << c.right;
        EXPECT_EQ(TQString(c.left) > TQString(c.right), c.greater) << c.left << " > " << c.right;
    }
}

TEST(TQStringTest, SubStringTakesOneBasedPieces) {
    // Positions count from 1, and a start of 0 acts like 1. A count past the end is cut there,
    // including the largest unsigned value, so start plus count must not wrap around. A start
    // behind the last character gives the empty string.
    struct Case { const char* text; unsigned long start, count; const char* want; };
    const Case cases[] = {
        {"abc", 0, 2, "ab"}, {"abc", 1, 2, "ab"},  {"abc", 3, 10, "c"},
        {"abc", 4, 1, ""},   {"abc", 2, 0, ""},    {"abc", 1, static_cast<unsigned long>(-1), "abc"},
        {"", 0, 5, ""},      {"abc", 99, 1, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(bytesOf(TQString(c.text).subString(c.start, c.count)), c.want)
            << c.text << " from " << c.start << " count " << c.count;
}

TEST(TQStringTest, IndexOfAnswersPositionsInTheWholeString) {
    const TQString s("abcabc");
    // Answers count from 1 and refer to the whole string, not to the start of the search: "c"
    // sought from 4 in "abcabc" is found at 6. 0 means not found, and a start of 0 acts like 1.
    struct Case { unsigned long got, want; };
    const Case cases[] = {
        {s.indexOf(TQString("c"), 4), 6}, {s.indexOf('x'), 0},
        {s.indexOf('a', 0), 1},           {s.indexOf('a', 9), 0},
        {s.indexOf('a', 2), 4},           {s.indexOf('c'), 3},
        {s.indexOf('c', 6), 6},           {s.indexOf('c', 7), 0},
        {s.indexOf(TQString("bc"), 0), 2}, {s.indexOf(TQString("bc"), 3), 5},
        {s.indexOf(TQString("abcd"), 1), 0}, {s.indexOf(TQString("a"), 7), 0},
        {TQString("a\0b", 3).indexOf('b'), 3},
    };
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i)
        EXPECT_EQ(cases[i].got, cases[i].want) << "case " << i;
}

TEST(TQStringTest, RemoveDeletesOnlyWholeRanges) {
    // A range reaching past the end removes nothing, where subString would cut it: 3 characters
    // from position 4 would need a sixth. The largest count must also be refused and not wrap
    // around to a small sum.
    struct Case { unsigned long start, count; const char* want; };
    const Case cases[] = {
        {2, 2, "ade"},  {4, 3, "abcde"}, {0, 1, "bcde"}, {1, 5, ""},
        {0, 5, ""},     {0, 6, "abcde"}, {5, 1, "abcd"}, {6, 0, "abcde"},
        {7, 0, "abcde"}, {2, static_cast<unsigned long>(-1), "abcde"},
    };
    for (const Case& c : cases) {
        TQString s("abcde");
        TQString& returned = s.remove(c.start, c.count);
        // The method returns the string itself and not a copy, so calls can be chained.
        EXPECT_EQ(&returned, &s);
        EXPECT_EQ(bytesOf(s), c.want) << "remove(" << c.start << ", " << c.count << ")";
    }
}

TEST(TQStringTest, InsertAndLeftJustifyPadWithBlanks) {
    struct Case { unsigned long position; const char* want; };
    // The position is the number of characters that stay in front: 0 inserts before everything, 2
    // after "ab". Position 5 lies past the end, so three blanks fill the gap first.
    const Case inserts[] = {{5, "ab   X"}, {0, "Xab"}, {1, "aXb"}, {2, "abX"}};
    for (const Case& c : inserts) {
        TQString s("ab");
        EXPECT_EQ(&s.insert(TQString("X"), c.position), &s);
        EXPECT_EQ(bytesOf(s), c.want) << "at " << c.position;
    }
    // The number is the final width here: a larger one pads with blanks, a smaller one cuts the
    // text, and 0 leaves nothing.
    const Case justified[] = {{5, "ab   "}, {1, "a"}, {2, "ab"}, {0, ""}};
    for (const Case& c : justified) {
        TQString s("ab");
        EXPECT_EQ(&s.leftJustify(c.position), &s);
        EXPECT_EQ(bytesOf(s), c.want) << "width " << c.position;
    }
}

TEST(TQStringTest, IndexingIsOneBasedAndReadOnly) {
    TQString s("xyz");
    const TQString& constant = s;
    EXPECT_EQ(s[1], 'x');
    EXPECT_EQ(s[3], 'z');
    // Index 0 and the index just behind the last character lie outside the text and read as NUL.
    EXPECT_EQ(s[0], '\0');
    EXPECT_EQ(s[s.length() + 1], '\0');
    EXPECT_EQ(constant[2], 'y');
    EXPECT_EQ(constant[0], '\0');
    EXPECT_EQ(constant[4], '\0');
}

TEST(TQStringTest, StripRemovesSurroundingWhiteSpace) {
    struct Case { const char* text; const char* want; };
    // White space covers blank, tab, newline, vertical tab, form feed and carriage return. The
    // blank inside "a b" stays, and a text of nothing but blanks becomes empty.
    const Case cases[] = {
        {"  a b  ", "a b"}, {"\t\n\v\f\rx\r\f\v\n\t", "x"}, {"   ", ""},
        {"", ""},           {"x", "x"},                     {"x  ", "x"},
        {"  x", "x"},
    };
    for (const Case& c : cases) {
        TQString s(c.text);
        s.strip();
        EXPECT_EQ(bytesOf(s), c.want) << '"' << c.text << '"';
    }
}

TEST(TQStringTest, UpperCaseFoldsOnlyAsciiLetters) {
    // \x60 and \x7b are the neighbours of a and z in ASCII, so they catch a range check that is
    // off by one. \xe9 is a letter in some 8-bit character sets and must stay as it is.
    const char bytes[] = {'\x61', '\x5a', '\x7b', '\xe9', '\x60', 'z'};
    // The array has no terminator, so its size is passed.
    TQString s(bytes, sizeof(bytes));
    EXPECT_EQ(&s.upperCase(), &s);
    EXPECT_EQ(bytesOf(s), std::string("\x41\x5a\x7b\xe9\x60Z", 6));
}

TEST(TQStringTest, NumberReading) {
    struct Digits { const char* text; int want; };
    // The empty string counts as all digits, since it holds no character that is not one. A sign
    // or a blank makes the answer 0.
    const Digits digits[] = {{"", 1}, {"0123456789", 1}, {"12a", 0}, {" 1", 0}, {"-1", 0}};
    for (const Digits& c : digits) EXPECT_EQ(TQString(c.text).isDigits(), c.want) << c.text;
    // The literal is split so that the 2 is not read as part of the octal escape before it. All
    // three bytes are looked at, so the NUL counts as a non-digit instead of ending the text.
    EXPECT_EQ(TQString("1\0" "2", 3).isDigits(), 0);

    // asUnsigned gives the low 32 bits of the number: -17 becomes 4294967296 - 17 = 4294967279,
    // and 4294967296 itself becomes 0. Leading blanks are skipped, reading stops at the first
    // character that does not fit, and a text without a number gives 0.
    struct Number { const char* text; long asInt; unsigned long asUnsigned; };
    const Number numbers[] = {
        {"42", 42, 42},
        {"  -17xyz", -17, 4294967279UL},
        {"-1", -1, 4294967295UL},
        {"+8", 8, 8},
        {"4294967295", 4294967295L, 4294967295UL},
        {"4294967296", 4294967296L, 0},
        {"abc", 0, 0},
        {"", 0, 0},
    };
    for (const Number& c : numbers) {
        EXPECT_EQ(TQString(c.text).asInt(), c.asInt) << c.text;
        EXPECT_EQ(TQString(c.text).asUnsigned(), c.asUnsigned) << c.text;
    }
}

TEST(TQStringTest, PassesAsCTextWithoutCasts) {
    TQString s = "x";
    const TQString c = "const";
    char buffer[32];
    // Arguments after the format have no declared type to convert to, so here the casts are
    // needed. The function calls below convert without them.
    snprintf(buffer, sizeof(buffer), "%s-%s", (const char*)s, (const char*)c);
    EXPECT_STREQ(buffer, "x-const");
    EXPECT_EQ(takesText(s), 1u);
    EXPECT_EQ(takesText(c), 5u);
    // The conversion hands out the string's own text and not a copy, so the pointer is valid only
    // as long as that text stays in place.
    char* own = s;
    EXPECT_EQ(own, s.GetString());
    if (s == c) FAIL();
    EXPECT_EQ(bytesOf("a" + s + 'c'), "axc");
}

TEST(TQStringTest, WritingStopsAtTheFirstNul) {
    std::ostringstream out;
    // The first string holds five bytes, but the stream receives the two before the NUL. The empty
    // string writes nothing.
    out << TQString("ab\0cd", 5) << '|' << TQString();
    EXPECT_EQ(out.str(), "ab|");
}

TEST(TQStringTest, ReadingTakesOneWord) {
    struct Case {
        const char* input;
        bool skipWhite;
        // A width limits the word and includes room for a terminator: 4 takes three characters,
        // and 1 takes none and fails. 0 means no limit.
        int width;
        const char* word;
        const char* rest;  // what the stream still holds
        bool failed;
    };
    const Case cases[] = {
        {"  hello world", true, 0, "hello", " world", false},
        {"  hello", false, 0, "", "  hello", true},
        {"abcdef", true, 4, "abc", "def", false},
        {"abcdef", true, 1, "", "abcdef", true},
        {"word", true, 0, "word", "", false},
        {"tab\tnext", true, 0, "tab", "\tnext", false},
        {"", true, 0, "", "", true},
        {"   ", true, 0, "", "", true},
    };
    for (const Case& c : cases) {
        std::istringstream in(c.input);
        // Without skipping, a leading blank ends the word at once, so nothing is read and the
        // stream reports failure.
        if (!c.skipWhite) in >> std::noskipws;
        in.width(c.width);
        // The old content lets the failing cases show that a read without a word still empties the
        // string.
        TQString word("previous");
        in >> word;
        EXPECT_EQ(bytesOf(word), c.word) << '"' << c.input << '"';
        EXPECT_EQ(in.fail(), c.failed) << '"' << c.input << '"';
        // The width holds for one read and must be back at 0 afterwards, also when that read
        // failed.
        EXPECT_EQ(in.width(), 0);
        in.clear();
        // The extra parentheses around the first iterator keep this from being parsed as a
        // function declaration.
        std::string rest((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(rest, c.rest) << '"' << c.input << '"';
    }

    std::istringstream words("one two  three");
    std::vector<std::string> seen;
    // Reading "three" reaches the end of the input but still succeeds. The read after it finds no
    // word, fails and ends the loop.
    for (TQString w; words >> w;) seen.push_back(bytesOf(w));
    EXPECT_EQ(seen, (std::vector<std::string>{"one", "two", "three"}));
    EXPECT_TRUE(words.eof());
}

TEST(TQStringTest, DeletesThroughPointersAndArrays) {
    TQString* text = new TQString(std::string(64, 'b').c_str());
    delete text;  // the address sanitizer reports a leak if this misses the storage
    TQString* names = new TQString[3];
    // The std::string is gone at the end of this statement, so the element must hold its own copy
    // of the text.
    names[2] = std::string(50, 'n').c_str();
    EXPECT_EQ(names[2].length(), 50u);
    delete[] names;
}

// Threads are bound to heaps in the order in which they build their first
// string, round-robin over the pool; each thread keeps its heap.
TEST(TQStringPoolTest, ThreadsBindToHeapsInTurn) {
    // More threads than the pool has heaps, so the turn passes its end and comes back to the first
    // one.
    const int threadCount = 40;
    std::vector<unsigned long> bound(threadCount);
    std::vector<std::thread> threads;
    std::promise<void> finish;
    // Holds the threads alive until all of them are bound, so that none ends while others are
    // still taking their turn.
    std::shared_future<void> finished = finish.get_future().share();
    for (int i = 0; i < threadCount; ++i) {
        std::promise<void> ready;
        std::future<void> isReady = ready.get_future();
        // `i` is captured by value because the loop goes on changing it. The promise is moved in,
        // and setting it changes the lambda's own member, hence `mutable`.
        threads.emplace_back([&, i, ready = std::move(ready)]() mutable {
            TQString first("first");
            bound[i] = managerIndexOf(first);
            EXPECT_EQ(getStringManager()->index(), bound[i]);
            ready.set_value();
            finished.wait();
            // Built after the other threads have been bound, which must not have moved this thread
            // to another heap.
            TQString later(std::string(100, 'l').c_str());
            EXPECT_EQ(managerIndexOf(later), bound[i]);
        });
        isReady.wait();  // the next thread may only start once this one is bound
    }
    finish.set_value();
    for (std::thread& t : threads) t.join();

    for (int i = 0; i < threadCount; ++i)
        EXPECT_EQ(bound[i], (bound[0] + i) % PStringPool::HEAP_COUNT) << "thread " << i;
    EXPECT_EQ(bound[32], bound[0]);
    EXPECT_NE(bound[31], bound[0]);
}

// A string keeps the heap of the thread that built it: another thread may
// grow it (still from that heap) and free it.
TEST(TQStringPoolTest, StringsGrowAndDieOnOtherThreads) {
    TQString* made = nullptr;
    unsigned long makerIndex = 0;
    std::thread maker([&] {
        // Built on a thread that ends before the string is used again, so the string and its heap
        // must not depend on that thread living on.
        made = new TQString(std::string(100, 'm').c_str());
        makerIndex = getStringManager()->index();
    });
    maker.join();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(managerIndexOf(*made), makerIndex);
    PStringHeap* makerHeap = static_cast<PStringManager*>(made->GetManager())->heap();
    // The owner is found from the address of the text alone, which lets a block be freed without
    // knowing its heap.
    EXPECT_EQ(PStringHeap::owner(made->GetString()), makerHeap);

    std::thread user([&] {
        // Building a string first binds this thread to a heap, so the two heaps can be told apart.
        TQString local;
        EXPECT_NE(managerIndexOf(local), makerIndex);  // this thread has a heap of its own
        *made += std::string(1000, 'u').c_str();
        // 1100 characters cannot fit the first block, so a new one was taken, and it has to come
        // from the maker's heap even though this thread asked for it.
        EXPECT_EQ(PStringHeap::owner(made->GetString()), makerHeap);
        EXPECT_EQ(bytesOf(*made), std::string(100, 'm') + std::string(1000, 'u'));
        TQString copy(*made);
        // A copy is a new string and belongs to the heap of the thread that makes it, not to that
        // of its source.
        EXPECT_EQ(managerIndexOf(copy), getStringManager()->index());
        EXPECT_NE(PStringHeap::owner(copy.GetString()), makerHeap);
        // Frees a block of the maker's heap from a thread bound to another one.
        delete made;
    });
    user.join();
}

// Strings handed across threads while every thread allocates and frees: the
// heaps' locks must keep their free lists whole.
TEST(TQStringPoolTest, ConcurrentCrossThreadFreeing) {
    const int threadCount = 8, rounds = 2000;
    // Each thread appends to its own inner vector, so the vectors need no lock. The second phase
    // starts after all threads are joined and can read them freely.
    std::vector<std::vector<TQString*>> handed(threadCount);
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < rounds; ++i) {
                // Lengths vary from 20 to 619 and double with the append below, so the blocks
                // spread over many size classes and some strings move to a larger one.
                TQString* s = new TQString(std::string(20 + (i * 37) % 600, 'a' + t).c_str());
                *s += s->GetString();
                handed[t].push_back(s);
            }
        });
    for (std::thread& t : threads) t.join();
    threads.clear();
    // Each thread frees into its neighbour's heap while the neighbour takes
    // fresh blocks from it.
    for (int t = 0; t < threadCount; ++t)
        threads.emplace_back([&, t] {
            char expected = static_cast<char>('a' + (t + 1) % threadCount);
            for (TQString* s : handed[(t + 1) % threadCount]) {
                // A fresh string is taken from this thread's own heap while another thread may be
                // freeing into it, so allocating and freeing meet in one heap.
                TQString fresh(std::string(40 + s->length() % 300, 'f').c_str());
                // The first and last characters must still be the neighbour's letter; a block
                // handed out twice would probably have been overwritten.
                EXPECT_EQ((*s)[1], expected);
                EXPECT_EQ((*s)[s->length()], expected);
                delete s;
                // Checked after the delete, so a free that reached into this thread's fresh block
                // would show here.
                EXPECT_EQ(fresh[fresh.length()], 'f');
            }
        });
    for (std::thread& t : threads) t.join();
}

// Every request, whether the heap's lists serve it or the thread's stock
// does, gets the smallest class that holds it; a block given back serves the
// next request of its size.
TEST(TQStringPoolTest, EachRequestGetsTheSmallestClassThatHoldsIt) {
    // A thread of its own starts with no blocks left over from earlier tests in its stock.
    std::thread([] {
        PStringHeap heap;
        // Starting at 32 makes the first request check the smallest class: if one byte were
        // granted any other size, the comparison below would look for 32 in bytes - 1 = 0 and
        // fail.
        unsigned long previous = 32;
        for (unsigned long bytes = 1; bytes <= 4096; ++bytes) {
            unsigned long granted = 0;
            char* block = heap.allocate(bytes, &granted);
            if (granted != previous) {
                // The granted size may change only once the request has outgrown it. A change at
                // 33 is right when the class before was 32, while a change at 30 would mean that a
                // class still large enough was passed over.
                EXPECT_EQ(bytes - 1, previous) << bytes;
            }
            EXPECT_GE(granted, bytes);
            EXPECT_EQ(granted % 16, 0u);
            previous = granted;
            block[bytes - 1] = 'x';
            PStringHeap::release(block);
            unsigned long again = 0;
            // The block just released must come back for the same size. The next line compares the
            // addresses.
            char* reused = heap.allocate(bytes, &again);
            EXPECT_EQ(reused, block) << bytes;
            EXPECT_EQ(again, granted) << bytes;
            PStringHeap::release(reused);
        }
    }).join();
}

// Many blocks of one size freed together and taken again, more than the
// thread's stock holds, pass through the heap's lists and back to the stock:
// every block comes back once, none is handed out twice, and none is carved
// anew.
TEST(TQStringPoolTest, BlocksFreedPastTheStockComeBackOnceEach) {
    std::thread([] {
        PStringHeap heap;
        for (unsigned long bytes : {20UL, 90UL, 300UL}) {
            std::vector<char*> first;
            for (int i = 0; i < 500; ++i) {
                // All 500 blocks are held at once before any is freed, so the heap must carve that
                // many different ones.
                unsigned long granted = 0;
                first.push_back(heap.allocate(bytes, &granted));
            }
            for (char* block : first) PStringHeap::release(block);
            std::set<char*> freed(first.begin(), first.end());
            std::set<char*> again;
            // The second round takes blocks that have already been through one full cycle of
            // freeing and taking.
            for (int round = 0; round < 2; ++round) {
                std::vector<char*> taken;
                for (int i = 0; i < 500; ++i) {
                    unsigned long granted = 0;
                    char* block = heap.allocate(bytes, &granted);
                    // A block missing from the set of freed ones would have been carved anew
                    // although enough were waiting.
                    EXPECT_EQ(freed.count(block), 1u) << bytes << " block " << i;
                    // Inserting into the set reports false for an address it already holds, which
                    // is a block handed out twice.
                    EXPECT_TRUE(again.insert(block).second) << bytes << " handed out twice, block " << i;
                    // Each block is filled with a letter that differs from its neighbours in the
                    // order of taking. The check of the last byte below fails if a later block
                    // overlapped it.
                    std::memset(block, 'a' + i % 26, bytes);
                    taken.push_back(block);
                }
                for (int i = 0; i < 500; ++i) {
                    EXPECT_EQ(taken[i][bytes - 1], 'a' + i % 26) << bytes << " block " << i;
                    PStringHeap::release(taken[i]);
                }
                // The next round is expected to get the same addresses again, so the record has to
                // start empty.
                again.clear();
            }
        }
    }).join();
}

// Threads that share a heap (the 33rd thread shares the first one's) each
// reuse their own warm blocks. Carved side by side, one thread's block and
// the next thread's would share a cache line that both keep writing.
TEST(TQStringPoolTest, ThreadsSharingAHeapGetBlocksOnLinesOfTheirOwn) {
    PStringHeap heap;
    // The number of the 64-byte cache line that an address falls into.
    auto line = [](const char* p) { return reinterpret_cast<uintptr_t>(p) / 64; };
    struct Taken { char* block; unsigned long granted; };
    // Each block is taken on a new thread that is joined before the next starts, so the blocks are
    // carved strictly one after the other.
    auto take = [&](unsigned long bytes) {
        Taken t{nullptr, 0};
        std::thread([&] { t.block = heap.allocate(bytes, &t.granted); }).join();
        return t;
    };
    // Blocks of several sizes, each taken on a thread of its own, one after
    // the other from the same span.
    std::vector<Taken> taken;
    for (unsigned long bytes : {20UL, 90UL, 100UL, 170UL, 40UL, 300UL}) taken.push_back(take(bytes));
    for (size_t i = 1; i < taken.size(); ++i) {
        const char* previousEnd = taken[i - 1].block + taken[i - 1].granted - 1;
        // A 16-byte header lies directly before the block and is written too, so it counts as part
        // of the block when lines are compared.
        const char* header = taken[i].block - 16;
        // The header must start on a later line than the last byte of the block before it; being
        // on the same line would already mean sharing.
        EXPECT_LT(line(previousEnd), line(header)) << "block " << i;
    }
    // One thread's own blocks still lie side by side.
    unsigned long granted = 0;
    char* first = heap.allocate(20, &granted);
    char* second = heap.allocate(20, &granted);
    // 20 bytes are served from the 32-byte class, and with the 16-byte header the next block
    // follows 48 bytes later, without the gap kept between threads.
    EXPECT_EQ(second - first, 48);
    PStringHeap::release(first);
    PStringHeap::release(second);
    // These blocks are freed by the main thread, as the threads that took them have ended.
    for (const Taken& t : taken) PStringHeap::release(t.block);
}
