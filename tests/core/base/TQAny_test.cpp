/*
 * Checks TQAny, a value tagged with a type code and a sub-type, and TQNVPair, which joins a name
 * to such a value. Several tests put their inputs and expected results in a local table and loop
 * over it, while the others are sequences in which each expectation depends on the state left by
 * the statements before it. Failed conversions pass through one helper that turns the exception
 * into two strings, so they fit in a table as well. A recurring subject is ownership: which values
 * are copied, which pointers are taken over, and what a holder without an object does.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <thread>
#include <utility>
#include <vector>

#include "TQAny.h"
#include "TQByteArray.h"
#include "TQDate.h"
#include "TQDecimal.h"
#include "TQException.h"
#include "TQNVPair.h"
#include "TQTime.h"
#include "TQTimestamp.h"

namespace {

// The first text of the TQException 418 that `convert` raises and the
// function its first location names.
template <class F>
std::pair<std::string, std::string> conversionFailure(F convert) {
    try {
        convert();
    } catch (const TQException& e) {
        // This check does not stop the function, so an exception with another id is reported and
        // its texts are still returned for comparison.
        EXPECT_EQ(e.errorId(), 418u);
        // The result is built as std::string copies because the exception object ends with this
        // handler. A missing first location gives an empty function name, which makes the caller's
        // comparison fail instead of following a null pointer.
        return {e.text(0), e.locationAtIndex(0) ? e.locationAtIndex(0)->functionName() : ""};
    }
    // Reached only when `convert` did not throw. The word matches no expected message, so a
    // conversion that unexpectedly succeeds shows up as a failed row.
    return {"converted", ""};
}

}  // namespace

// The static type of the argument picks the code, which is why the rows carry casts and suffixes:
// 1L gives tc_long and 1UL tc_ulong, but a plain 1 gives tc_boolean, the same as true.
TEST(TQAny, ConstructorsSetTheTypeCode) {
    char text[] = "abc";
    int local = 0;
    struct Case { TQAny any; TQAny::TypeCode code; };
    const Case cases[] = {
        {TQAny(), TQAny::tc_null},
        {TQAny(static_cast<unsigned short>(1)), TQAny::tc_ushort},
        {TQAny(static_cast<short>(1)), TQAny::tc_short},
        {TQAny(1UL), TQAny::tc_ulong},
        {TQAny(1L), TQAny::tc_long},
        {TQAny(1.0), TQAny::tc_double},
        {TQAny(1.0f), TQAny::tc_float},
        {TQAny(1), TQAny::tc_boolean},
        {TQAny(true), TQAny::tc_boolean},
        {TQAny('x'), TQAny::tc_char},
        {TQAny(TQAny::tc_date), TQAny::tc_typecode},
        {TQAny(TQString("s")), TQAny::tc_string},
        {TQAny(TQDecimal("1.5")), TQAny::tc_decimal},
        {TQAny(TQNVPair("n")), TQAny::tc_nvpair},
        {TQAny(TQDate(2004, 2, 29)), TQAny::tc_date},
        {TQAny(TQTime(1, 2, 3)), TQAny::tc_time},
        {TQAny(TQTimestamp(2004, 2, 29, 1, 2, 3, 0)), TQAny::tc_timestamp},
        {TQAny(TQByteArray()), TQAny::tc_bytearray},
        {TQAny(static_cast<tqCollection*>(nullptr)), TQAny::tc_collection},
        {TQAny(static_cast<tqDataObjectBase*>(nullptr)), TQAny::tc_dobase},
        {TQAny(static_cast<void*>(&local)), TQAny::tc_voidptr},
        // A NUL-terminated text is held as an address, not copied.
        {TQAny(text), TQAny::tc_voidptr},
        {TQAny("literal"), TQAny::tc_voidptr},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.any.typeCode(), c.code) << c.code;
        EXPECT_EQ(c.any.getSubType(), 0) << c.code;
    }
    // Getting the array's own address back shows that no copy was made, so the text must outlive
    // any TQAny that refers to it.
    EXPECT_EQ(TQAny(text).value(), static_cast<void*>(text));
}

TEST(TQAny, NumberConversionsFollowTheirCodes) {
    const TQAny minusOne(static_cast<short>(-1));
    // The short -1 has the bits 0xffff, which read as unsigned give 65535.
    EXPECT_EQ(static_cast<unsigned short>(minusOne), 65535);
    EXPECT_EQ(static_cast<long>(minusOne), -1L);
    // The sign is extended to 32 bits only: the result is 0xffffffff, or 4294967295, even where
    // unsigned long has 64 bits and a plain cast of -1 would fill them all.
    EXPECT_EQ(static_cast<unsigned long>(minusOne), 4294967295UL);
    const TQAny max(static_cast<unsigned short>(65535));
    EXPECT_EQ(static_cast<short>(max), -1);
    // An unsigned short widens without a sign, so the same 16 bits that gave -1 as a short stay
    // 65535 here.
    EXPECT_EQ(static_cast<long>(max), 65535L);
    EXPECT_EQ(static_cast<unsigned long>(max), 65535UL);
    // Longs keep their native width in both directions.
    const TQAny big(0x123456789L);
    // This number needs 33 bits; cut to 32 it would come back as 0x23456789.
    EXPECT_EQ(static_cast<long>(big), 0x123456789L);
    // Unlike the short above, a negative long keeps its full width when read as unsigned long.
    EXPECT_EQ(static_cast<unsigned long>(TQAny(-2L)), static_cast<unsigned long>(-2L));
    EXPECT_EQ(static_cast<long>(TQAny(7UL)), 7L);
    EXPECT_EQ(static_cast<int>(TQAny(1)), 1);
    EXPECT_EQ(static_cast<double>(TQAny(2.5)), 2.5);
    EXPECT_EQ(static_cast<float>(TQAny(0.5f)), 0.5f);
    EXPECT_EQ(static_cast<TQAny::TypeCode>(TQAny(TQAny::tc_time)), TQAny::tc_time);
    // For a short, value() returns the 16 bits widened with zeros, so -1 appears as 0xffff and not
    // as a pointer with every bit set.
    EXPECT_EQ(TQAny(static_cast<short>(-1)).value(), reinterpret_cast<void*>(0xffff));
}

TEST(TQAny, WrongConversionsNameTheExpectedType) {
    // The failures are gathered while the table is initialised, so all conversions have run before
    // the loop compares anything. `want` starts with a space because the message has one on each
    // side of the type name.
    struct Case { std::pair<std::string, std::string> failure; const char* want; const char* function; };
    const TQAny one(1), f(1.5f), s(TQString("x")), nul;
    const Case cases[] = {
        {conversionFailure([&] { (void)static_cast<long>(one); }), " tc_long", "long"},
        {conversionFailure([&] { (void)static_cast<double>(f); }), " tc_double", "double"},
        {conversionFailure([&] { (void)static_cast<int>(f); }), " tc_boolean", "int"},
        {conversionFailure([&] { (void)static_cast<short>(one); }), " tc_short", "short"},
        {conversionFailure([&] { (void)static_cast<unsigned short>(one); }), " tc_ushort", "unsigned short"},
        {conversionFailure([&] { (void)static_cast<unsigned long>(f); }), " tc_ulong", "unsigned long"},
        {conversionFailure([&] { (void)static_cast<float>(TQAny(1.5)); }), " tc_float", "float"},
        {conversionFailure([&] { TQString x = nul; }), " tc_string", "TQString"},
        {conversionFailure([&] { TQDecimal x = s; }), " tc_decimal", "TQDecimal"},
        {conversionFailure([&] { TQDate x = s; }), " tc_date", "TQDate"},
        {conversionFailure([&] { TQByteArray x = s; }), " tc_bytearray", "TQByteArray"},
        {conversionFailure([&] { TQNVPair x = s; }), " tc_nvpair", "TQNVPair"},
        {conversionFailure([&] { tqCollection* x = s; (void)x; }), " tc_collection", "tqCollection*"},
        {conversionFailure([&] { tqDataObjectBase* x = s; (void)x; }), " tc_dobase", "tqDataObjectBase*"},
        {conversionFailure([&] { void* x = s; (void)x; }), " tc_voidptr", "void*"},
        {conversionFailure([&] { TQAny::TypeCode x = one; (void)x; }), " tc_typecode", "TypeCode"},
    };
    for (const Case& c : cases) {
        // For the first row this builds the ending "expected type : tc_long ", including the
        // trailing space. The int conversion names tc_boolean, since int values are held under
        // that code.
        EXPECT_EQ(c.failure.first, std::string("PAV0418A: Invalid type conversion, expected type :") + c.want + " ");
        EXPECT_EQ(c.failure.second, std::string("TQAny::operator ") + c.function);
    }
    EXPECT_EQ(static_cast<int>(one), 1);  // unchanged by the failures
}

TEST(TQAny, OwnedValuesAreIndependentCopies) {
    TQString original("first");
    TQAny source(original);
    original = "changed";
    // Copy construction and assignment are separate routes, so both are tried before the source's
    // string is changed in place through value(). A shared string would then read "source changed"
    // in the copies.
    TQAny copy(source);
    TQAny assigned;
    assigned = source;
    *static_cast<TQString*>(source.value()) = "source changed";
    EXPECT_STREQ(static_cast<TQString>(copy), "first");
    EXPECT_STREQ(static_cast<TQString>(assigned), "first");
    // Assigning a TQAny the object it holds itself.
    source = *static_cast<TQString*>(source.value());
    EXPECT_STREQ(static_cast<TQString>(source), "source changed");
    // Self-assignment must not free the held string before copying it, or the copy would read
    // freed memory.
    source = source;
    EXPECT_STREQ(static_cast<TQString>(source), "source changed");
    TQAny date(TQDate(2004, 2, 29));
    // Assignment also changes the kind held, here from a date to a decimal. The decimal keeps its
    // scale, so the text is "2.50" and not "2.5".
    date = TQAny(TQDecimal("2.50"));
    EXPECT_STREQ(static_cast<TQDecimal>(date).toString(), "2.50");
}

// setString stores what assigning TQString(bytes, length) stores: a new
// string of its own, whatever was held before, short or long.
TEST(TQAny, SetStringStoresAsAssigningAStringDoes) {
    const std::string longText(40, 'x');
    struct Case {
        TQAny before;
        const char* bytes;
        unsigned long length;
    };
    // The starting states cover no value, an existing string, another owned kind, a plain number,
    // and a string code without an object. The 40-character text covers the long case.
    Case cases[] = {{TQAny(), "abc", 3},
                    {TQAny(TQString("old")), "abc", 3},
                    {TQAny(TQDate(2004, 2, 29)), longText.c_str(), 40},
                    {TQAny(5L), "ab", 2},
                    {TQAny(TQAny::tc_string, nullptr, 0), "", 0}};
    for (Case& c : cases) {
        // A non-zero sub-type is set first so that the later comparison can tell whether setString
        // treats it as assignment does.
        c.before.setSubType(2);
        // The twin must be taken before setString runs, so that both start from the same value and
        // sub-type.
        TQAny assigned(c.before);
        assigned = TQString(c.bytes, c.length);
        const void* held = c.before.value();
        c.before.setString(c.bytes, c.length);
        EXPECT_TRUE(c.before == assigned) << c.bytes;
        EXPECT_EQ(c.before.typeCode(), TQAny::tc_string);
        EXPECT_EQ(c.before.getSubType(), assigned.getSubType());
        EXPECT_EQ(static_cast<TQString>(c.before).length(), c.length);
        // `held` is only compared, never followed, because its object may be gone by now. Rows
        // that began with a null value have no earlier address to differ from and pass at once.
        EXPECT_TRUE(held == nullptr || c.before.value() != held) << c.bytes;
    }
}

TEST(TQAny, NullAndSubType) {
    TQAny v(5L);
    v.setSubType(3);
    TQAny copy(v);
    // A copy keeps the sub-type, whereas setNull and assigning a plain value both reset it to 0.
    EXPECT_EQ(copy.getSubType(), 3);
    v.setNull();
    EXPECT_EQ(v.isNull(), 1);
    EXPECT_EQ(v.getSubType(), 0);
    EXPECT_EQ(v.value(), nullptr);
    copy = 7;  // an assignment clears the sub-type
    EXPECT_EQ(copy.getSubType(), 0);
}

// A data object's address travels whole through a copy, and storing one
// over a held string frees the string.
TEST(TQAny, DataObjectAddressesCopyAndReplaceHeldValues) {
    int object = 0;
    // The address really belongs to an int, so it may only be carried and compared; using it as a
    // data object would be undefined.
    auto* address = reinterpret_cast<tqDataObjectBase*>(&object);
    TQAny held(address);
    held.setSubType(2);
    const TQAny copy(held);
    EXPECT_EQ(copy.typeCode(), TQAny::tc_dobase);
    EXPECT_EQ(copy.getSubType(), 2);
    EXPECT_EQ(static_cast<tqDataObjectBase*>(copy), address);
    TQAny assigned(TQString("text"));
    assigned = address;
    EXPECT_EQ(assigned.typeCode(), TQAny::tc_dobase);
    EXPECT_EQ(assigned.getSubType(), 0);
    EXPECT_EQ(static_cast<tqDataObjectBase*>(assigned), address);
}

TEST(TQAny, ReplaceReadsNumbersThroughThePointer) {
    TQAny v(TQString("old"));
    long n = 42;
    // For number codes the pointer leads to the number, so `n` is read through it and 42 is
    // stored.
    v.replace(TQAny::tc_long, &n, 2);
    EXPECT_EQ(static_cast<long>(v), 42L);
    EXPECT_EQ(v.getSubType(), 2);
    // With a number code a null pointer stores 0, and the code stays tc_long.
    v.replace(TQAny::tc_long, nullptr, 2);
    EXPECT_EQ(static_cast<long>(v), 0L);
    double d = 2.5;
    v.replace(TQAny::tc_double, &d, 0);
    EXPECT_EQ(static_cast<double>(v), 2.5);
    short s = -3;
    v.replace(TQAny::tc_short, &s, 0);
    EXPECT_EQ(static_cast<short>(v), -3);
    // Owned kinds are taken over.
    v.replace(TQAny::tc_string, new TQString("adopted"), 1);
    EXPECT_STREQ(static_cast<TQString>(v), "adopted");
}

TEST(TQAny, RawFormsAndMissingObjects) {
    // The new decimal belongs to `adopted` from here on, so the test must not delete it.
    TQAny adopted(TQAny::tc_decimal, new TQDecimal("1.25"), 4);
    EXPECT_EQ(adopted.getSubType(), 4);
    EXPECT_STREQ(static_cast<TQDecimal>(adopted).toString(), "1.25");
    // Here the pointer's own bits are the number: 9 is never followed as an address. This is the
    // opposite of replace, which reads a number through its pointer.
    EXPECT_EQ(static_cast<long>(TQAny(TQAny::tc_long, reinterpret_cast<void*>(9), 0)), 9L);

    // A string code with a null object differs from a null value: its text form is "NULL", yet
    // converting it to TQString gives an empty string.
    const TQAny missing(TQAny::tc_string, nullptr, 0);
    EXPECT_STREQ(missing.toString(), "NULL");
    EXPECT_STREQ(static_cast<TQString>(missing), "");
    const TQAny copied(missing);  // the copy gets an empty string of its own
    EXPECT_NE(copied.value(), nullptr);
    TQAny assigned;
    assigned = missing;  // assignment copies the missing string as missing
    EXPECT_EQ(assigned.value(), nullptr);
    EXPECT_TRUE(assigned == missing);
    EXPECT_STREQ(static_cast<TQDecimal>(TQAny(TQAny::tc_decimal, nullptr, 0)).toString(), "0");

    // Two TQAny holding the very same object: assignment copies it without
    // destroying it under the other holder.
    TQString* shared = new TQString("shared");
    TQAny first(TQAny::tc_string, shared, 0);
    TQAny second(TQAny::tc_string, nullptr, 0);
    second.replace(TQAny::tc_string, shared, 0);
    // Until this line both holders own the same string, and destroying either would leave the
    // other with a freed object. Afterwards `second` has its own copy and `first` keeps the shared
    // one.
    second = first;
    EXPECT_NE(second.value(), static_cast<void*>(shared));
    EXPECT_STREQ(static_cast<TQString>(first), "shared");
    EXPECT_STREQ(static_cast<TQString>(second), "shared");
}

// Value objects freed on one thread are made again on another, and a
// thread's end frees what it kept; each value stays its own. A string of a
// derived class taken over through the raw form is destroyed as what it is.
TEST(TQAny, ValuesMadeAndFreedAcrossThreads) {
    // Static because a local class cannot use its enclosing function's automatic variables.
    static int derivedGone = 0;
    struct Derived : TQString {
        using TQString::TQString;
        // `override` compiles only if TQString's destructor is virtual, which is what lets a
        // delete through a TQString pointer reach this count.
        ~Derived() override { ++derivedGone; }
        // Makes the object larger than a plain TQString, so storage handled by the base class's
        // size would not match it.
        char padding[40] = {};
    };
    std::vector<TQAny*> made;
    std::thread maker([&] {
        for (int i = 0; i < 300; ++i) made.push_back(new TQAny(TQString(std::to_string(i).c_str())));
        // The day 1 + i % 28 runs from 1 to 28 and starts again, so it is valid in every month,
        // including the February used below.
        for (int i = 0; i < 300; ++i) made.push_back(new TQAny(TQDate(2020, 1, 1 + i % 28)));
    });
    // Joining before the next thread starts orders all access to `made`, which has no lock.
    maker.join();
    std::thread freer([&] {
        // Every object is deleted on a different thread from the one that made it. The pointers
        // left in `made` are dangling and must not be used again.
        for (TQAny* any : made) delete any;
        std::vector<TQAny> again;
        for (int i = 0; i < 300; ++i) again.emplace_back(TQString(std::to_string(i).c_str()));
        for (int i = 0; i < 300; ++i) EXPECT_STREQ(static_cast<TQString>(again[i]), std::to_string(i).c_str());
        for (int i = 0; i < 300; ++i) again.emplace_back(TQDate(2021, 2, 1 + i % 28));
        // The strings fill places 0 to 299, so the dates start at 300; for i = 28 the day is 1
        // again.
        for (int i = 0; i < 300; ++i) EXPECT_EQ(static_cast<TQDate>(again[300 + i]).getDay(), 1 + i % 28);
        { TQAny adopted(TQAny::tc_string, new Derived("derived"), 0); }
        // The inner block has ended, so its TQAny has already destroyed the derived string.
        EXPECT_EQ(derivedGone, 1);
        TQAny next(TQString("next"));
        EXPECT_STREQ(static_cast<TQString>(next), "next");
    });
    freer.join();
    // Made after the freeing thread has ended, to show that values can still be created once that
    // thread's own state is gone.
    TQAny after(TQString("after"));
    EXPECT_STREQ(static_cast<TQString>(after), "after");
}

// Equality needs the same code and the same content, not the same numeric value: 2.5f differs from
// 2.5, and the decimals 1.5 and 1.50 differ although they are numerically equal.
TEST(TQAny, Equality) {
    int object = 0;
    const TQNVPair pair("n", TQAny(1));
    const TQAny pairAny(pair);
    struct Case { TQAny a, b; int equal; };
    const Case cases[] = {
        {TQAny(), TQAny(), 1},
        {TQAny(5L), TQAny(5UL), 0},  // no widening
        {TQAny(5L), TQAny(5L), 1},
        {TQAny(0x100000005L), TQAny(5L), 0},  // the whole long counts
        {TQAny(static_cast<short>(-1)), TQAny(static_cast<short>(-1)), 1},
        {TQAny(2.5), TQAny(2.5), 1},
        {TQAny(2.5f), TQAny(2.5), 0},
        {TQAny('a'), TQAny('b'), 0},
        {TQAny(TQString("x")), TQAny(TQString("x")), 1},
        {TQAny(TQDate(2004, 2, 29)), TQAny(TQDate(2004, 2, 29)), 1},
        {TQAny(TQDecimal("1.5")), TQAny(TQDecimal("1.50")), 0},
        {TQAny(TQTimestamp(2004, 2, 29, 1, 2, 3, 0)), TQAny(TQTimestamp(2004, 2, 29, 1, 2, 3, 0)), 1},
        {TQAny(TQNVPair("n")), TQAny(TQNVPair("n")), 0},  // pairs by identity
        {pairAny, TQAny(pairAny), 0},
        {TQAny(static_cast<void*>(&object)), TQAny(static_cast<void*>(&object)), 1},
        {TQAny(TQAny::tc_string, nullptr, 0), TQAny(TQString("")), 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.a == c.b, c.equal) << c.a.toString() << " / " << c.b.toString();
        EXPECT_EQ(c.a != c.b, !c.equal) << c.a.toString() << " / " << c.b.toString();
    }
    // A pair equals only itself: this compares one TQAny with itself, while the table's copy of
    // `pairAny` holds a pair of its own and is unequal.
    EXPECT_TRUE(pairAny == pairAny);
}

TEST(TQAny, TextForms) {
    char bytes[] = {'a', 'b'};
    int object = 0;
    // The two text columns differ only for the double, which toString gives as 2.500000 and the
    // stream as 2.5.
    struct Case { TQAny any; std::string text; std::string streamed; };
    // Pointers are printed as decimal numbers after their type, so the expected text is built from
    // the address as a long.
    const long address = reinterpret_cast<long>(&object);
    const Case cases[] = {
        {TQAny(), "NULL", "NULL"},
        {TQAny(2.5), "2.500000", "2.5"},
        {TQAny(static_cast<unsigned short>(7)), "7", "7"},
        {TQAny(static_cast<short>(-7)), "-7", "-7"},
        {TQAny(4294967296UL), "4294967296", "4294967296"},
        {TQAny(-3L), "-3", "-3"},
        {TQAny(1), "1", "1"},
        {TQAny(TQAny::tc_date), "11", "11"},
        {TQAny('z'), "z", "z"},
        {TQAny(TQString("text")), "text", "text"},
        {TQAny(TQDecimal("-0.50")), "-0.50", "-0.50"},
        {TQAny(TQDate(2050, 6, 15)), "2050-06-15", "2050-06-15"},
        {TQAny(TQTime(10, 11, 12)), "10.11.12", "10.11.12"},
        {TQAny(TQTimestamp(2004, 2, 29, 10, 11, 12, 5000)), "2004-02-29-10.11.12.000005",
         "2004-02-29-10.11.12.000005"},
        {TQAny(TQByteArray(bytes, 2, 0)), "ab", "ab"},
        {TQAny(TQAny::tc_string, nullptr, 0), "NULL", "NULL"},
        {TQAny(static_cast<void*>(nullptr)), "NULL", "NULL"},
        {TQAny(static_cast<void*>(&object)), "(void*)" + std::to_string(address),
         "(void*)" + std::to_string(address)},
        {TQAny(reinterpret_cast<tqCollection*>(&object)), "(tqCollection*)" + std::to_string(address),
         "(tqCollection*)" + std::to_string(address)},
        {TQAny(reinterpret_cast<tqDataObjectBase*>(&object)),
         "(tqDataObjectBase*)" + std::to_string(address),
         "(tqDataObjectBase*)" + std::to_string(address)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(std::string(c.any.toString()), c.text);
        std::ostringstream out;
        out << c.any;
        EXPECT_EQ(out.str(), c.streamed);
    }
    // Kept out of the table because the expected text contains the address of the held pair, which
    // is known only once this object exists.
    const TQAny pair(TQNVPair("n"));
    EXPECT_EQ(std::string(pair.toString()),
              "(TQNVPair*)" + std::to_string(reinterpret_cast<long>(pair.value())));
}

TEST(TQNVPair, NamesValuesAndEndTerminatedLists) {
    TQNVPair pair("key", TQAny(TQString("value")));
    // Copied before `pair` is changed, so the old name and value must survive in `copy`.
    TQNVPair copy(pair);
    pair.set("other", TQAny(5L));
    EXPECT_STREQ(copy.getName(), "key");
    EXPECT_STREQ(static_cast<TQString>(copy.getValue()), "value");
    EXPECT_EQ(static_cast<long>(pair.getValue()), 5L);
    copy = pair;
    EXPECT_STREQ(copy.getName(), "other");
    EXPECT_EQ(TQNVPair().getValue().isNull(), 1);
    EXPECT_STREQ(TQNVPair(nullptr).getName(), "");
    TQNVPair* options = new TQNVPair[3];
    options[0].set("A", TQAny(1));
    options[1].set("B", TQAny(2));
    // The loop below has no other bound, so the last element must carry this name or the count
    // would run past the array. Elements 0 and 1 come before it, giving 2.
    options[2].setName("End");
    int count = 0;
    while (options[count].getName() != "End") ++count;
    EXPECT_EQ(count, 2);
    delete[] options;
    // A pair held in a TQAny keeps its own deep copy.
    TQAny held(copy);
    // `held` took its copy while the value was 5, so changing `copy` to 9 must not reach it.
    copy.setValue(TQAny(9L));
    EXPECT_EQ(static_cast<long>(static_cast<TQNVPair>(held).getValue()), 5L);
}
