#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TQException.h"
#include "TQPid.h"
#include "TQPidXDO.h"
#include "tqDataObject.h"

namespace {

TQPid makePid(const char* type, const char* name, const char* objectType, std::initializer_list<const char*> ids) {
    TQPid pid(static_cast<long>(ids.size()));
    pid.setDatastoreType(type);
    pid.setDatastoreName(name);
    pid.setObjectType(objectType);
    long i = 0;
    for (const char* id : ids) pid.setIdString(i++, id);
    return pid;
}

// The text of a usage error raised by `call`, or "" when it raised none.
std::string usageErrorText(const std::function<void()>& call, unsigned long wantId = 303) {
    try {
        call();
    } catch (const TQUsageError& e) {
        EXPECT_EQ(e.errorId(), wantId);
        return e.text(0);
    }
    return "";
}

}  // namespace

TEST(TQPid, DefaultIdentifier) {
    TQPid pid;
    EXPECT_EQ(pid.getIdStringCount(), 1);
    EXPECT_EQ(std::string(pid.getIdString()), std::string("0 "));
    EXPECT_STREQ(pid.getPrimaryId(), "");
    EXPECT_EQ(pid.isSet(), 0);
    EXPECT_EQ(std::string(pid.pidString()), std::string("10 0 0 0 2 0 "));
    EXPECT_STREQ(pid.pidType(), "TQPid");
}

TEST(TQPid, IdStringsThroughTheCountedForm) {
    // A count's id strings start empty, those past the ones held in place
    // too.
    EXPECT_STREQ(TQPid(6).getIdString(), "0 0 0 0 0 0 ");
    TQPid pid(3);
    pid.setPrimaryId("A1");
    EXPECT_EQ(pid.getIdStringCount(), 1);
    EXPECT_STREQ(pid.getIdString(), "2 A1");
    EXPECT_STREQ(pid.getId(), "A1");

    pid.setIdString("2 A13 B22");
    EXPECT_EQ(pid.getIdStringCount(), 2);
    EXPECT_STREQ(pid.getIdString(0L), "A1");
    EXPECT_STREQ(pid.getIdString(1L), "B22");
    EXPECT_STREQ(pid.getPrimaryId(), "A1");

    pid.setIdStringCount(2);
    EXPECT_STREQ(pid.getIdString(0L), "");
    EXPECT_EQ(std::string(pid.getIdString()), std::string("0 0 "));

    pid.setId("Z");
    EXPECT_STREQ(pid.getIdString(), "1 Z");
}

TEST(TQPid, BadIndexesAndMalformedTextsRaise303AndChangeNothing) {
    TQPid pid = makePid("XY", "LS", "Doc", {"A1", "B2"});
    const struct {
        std::function<void()> call;
        const char* wantText;
    } cases[] = {
        {[&] { pid.getIdString(2L); }, "PAV0303A: Invalid parameterTQPid::getIdString "},
        {[&] { pid.getIdString(5L); }, "PAV0303A: Invalid parameterTQPid::getIdString "},
        {[&] { pid.getIdString(-1L); }, "PAV0303A: Invalid parameterTQPid::getIdString "},
        {[&] { pid.setIdString(2L, "x"); }, "PAV0303A: Invalid parameterTQPid::setIdString "},
        {[&] { pid.setIdString(-1L, "x"); }, "PAV0303A: Invalid parameterTQPid::setIdString "},
        {[&] { pid.setIdString("3 ab"); }, "PAV0303A: Invalid parameter[3 ab] "},
    };
    for (const auto& c : cases) EXPECT_EQ(usageErrorText(c.call), c.wantText);
    EXPECT_EQ(std::string(pid.pidString()), "23 2 XY2 LS3 Doc8 2 A12 B2");
}

// Counts of every width, and an identifier too long for the usual room.
TEST(TQPid, TheTextFormCountsEveryLayer) {
    auto counted = [](const std::string& text) { return std::to_string(text.size()) + " " + text; };
    struct Case {
        std::string type, name, objectType;
        std::vector<std::string> ids;
    };
    const Case cases[] = {
        {"XY", "LS", "Doc", {std::string(9, 'a')}},
        {"XY", "LS", "Doc", {std::string(10, 'b'), std::string(99, 'c')}},
        {"KYT", std::string(100, 'n'), "Doc", {std::string(300, 'd'), "", "e", "f", "g"}},
        {"XY", std::string(999, 'h'), "Doc", {std::string(1000, 'i'), std::string(9999, 'j')}},
        {std::string(10000, 't'), "LS", std::string(99999, 'o'), {std::string(100000, 'k')}},
        {"", "", "", {}},
    };
    for (const Case& c : cases) {
        TQPid pid(static_cast<long>(c.ids.size()));
        pid.setDatastoreType(c.type.c_str());
        pid.setDatastoreName(c.name.c_str());
        pid.setObjectType(c.objectType.c_str());
        std::string ids;
        for (size_t i = 0; i < c.ids.size(); ++i) {
            pid.setIdString(static_cast<long>(i), c.ids[i].c_str());
            ids += counted(c.ids[i]);
        }
        const std::string want = counted(counted(c.type) + counted(c.name) + counted(c.objectType) + counted(ids));
        EXPECT_EQ(std::string(pid.pidString()), want);
        EXPECT_EQ(std::string(TQPid(want.c_str()).pidString()), want);
    }
}

TEST(TQPid, PidStringRoundTrips) {
    const TQPid cases[] = {
        makePid("XY", "LS", "Doc", {"A1"}),
        makePid("XY", "LS", "Doc", {"A1", "B2"}),
        makePid("KYT", "VLOLIB", "Item Type 7", {"12 34", "", "8 x9 y", "VLO00000000000000000007070"}),
        makePid("", "", "", {}),
    };
    EXPECT_STREQ(TQPid(cases[0]).pidString(), "19 2 XY2 LS3 Doc4 2 A1");
    EXPECT_STREQ(TQPid(cases[1]).pidString(), "23 2 XY2 LS3 Doc8 2 A12 B2");
    for (const TQPid& original : cases) {
        TQPid source(original);
        TQPid parsed(source.pidString());
        EXPECT_STREQ(parsed.getDatastoreType(), source.getDatastoreType());
        EXPECT_STREQ(parsed.getDatastoreName(), source.getDatastoreName());
        EXPECT_STREQ(parsed.getObjectType(), source.getObjectType());
        ASSERT_EQ(parsed.getIdStringCount(), source.getIdStringCount());
        for (long i = 0; i < source.getIdStringCount(); ++i)
            EXPECT_STREQ(parsed.getIdString(i), source.getIdString(i)) << i;
        EXPECT_STREQ(parsed.pidString(), source.pidString());
    }
}

TEST(TQPid, MalformedPidStrings) {
    EXPECT_EQ(usageErrorText([] { TQPid("6 1 a1 b"); }), "PAV0303A: Invalid parameter ");
    EXPECT_EQ(usageErrorText([] { TQPid("1 a1 b"); }), "PAV0303A: Invalid parameter ");
    EXPECT_EQ(usageErrorText([] { TQPid("3 abc"); }), "PAV0303A: Invalid parameter[abc] ");
    EXPECT_EQ(usageErrorText([] { TQPid("x"); }), "PAV0303A: Invalid parameter[x] ");
    EXPECT_EQ(usageErrorText([] { TQPidXDO("1 a1 b"); }), "PAV0303A: Invalid parameter ");

    // Elements after the fourth are ignored; an empty fourth one gives no
    // id strings at all, and then the primary id cannot be read.
    TQPid extra("17 1 a1 b1 c3 1 d1 e");
    EXPECT_STREQ(extra.getPrimaryId(), "d");
    TQPid noIds("11 1 a1 b1 c0 ");
    EXPECT_EQ(noIds.getIdStringCount(), 0);
    EXPECT_EQ(usageErrorText([&] { noIds.isSet(); }), "PAV0303A: Invalid parameterTQPid::getIdString ");
}

TEST(TQPid, AssignmentCopiesAndIsSetNeedsAllFour) {
    TQPid a = makePid("XY", "LS", "Doc", {"A1", "B2"});
    EXPECT_EQ(a.isSet(), 1);
    TQPid b;
    b = a;
    b = b;
    EXPECT_STREQ(b.pidString(), a.pidString());
    b.setIdString(1L, "C3");
    EXPECT_STREQ(a.getIdString(1L), "B2");
    for (int field = 0; field < 4; ++field) {
        TQPid c(a);
        if (field == 0) c.setDatastoreType("");
        if (field == 1) c.setDatastoreName("");
        if (field == 2) c.setObjectType("");
        if (field == 3) c.setIdString(0L, "");
        EXPECT_EQ(c.isSet(), 0) << field;
    }
}

// The first id strings are held apart from the rest: every count on either
// side of that line survives copies, assignment, clones and the text form,
// and a list that grows or shrinks keeps what it holds.
TEST(TQPid, IdListsOfAnyLengthSurviveCopiesAndTheTextForm) {
    for (long count : {0L, 1L, 4L, 5L, 9L}) {
        TQPid pid(count);
        pid.setDatastoreType("XY");
        for (long i = 0; i < count; ++i) pid.setIdString(i, (std::string("id") + std::to_string(i)).c_str());
        TQPid copy(pid);
        TQPid assigned(2);
        assigned = pid;
        std::unique_ptr<TQPid> clone(pid.clone());
        TQPid parsed(pid.pidString());
        for (const TQPid* other : {&copy, &assigned, clone.get(), &parsed}) {
            TQPid& o = const_cast<TQPid&>(*other);
            ASSERT_EQ(o.getIdStringCount(), count);
            for (long i = 0; i < count; ++i) EXPECT_EQ(std::string(o.getIdString(i)), "id" + std::to_string(i)) << count;
            EXPECT_STREQ(o.pidString(), pid.pidString()) << count;
        }
        if (count == 0) continue;
        copy.setIdString(count - 1, "x");
        EXPECT_EQ(std::string(pid.getIdString(count - 1)), "id" + std::to_string(count - 1));
    }
    TQPid growing;
    growing.setIdString("1 a1 b1 c1 d1 e1 f");
    EXPECT_STREQ(growing.getIdString(5L), "f");
    growing.setIdString("1 g");
    EXPECT_EQ(growing.getIdStringCount(), 1);
    EXPECT_EQ(usageErrorText([&] { growing.getIdString(1L); }), "PAV0303A: Invalid parameterTQPid::getIdString ");
    growing.setIdString("1 h1 i1 j1 k1 l1 m1 n");
    EXPECT_STREQ(growing.getIdString(), "1 h1 i1 j1 k1 l1 m1 n");
}

// Id strings come and go with the count, on both sides of the ones held in
// place: each step reads every id string in use, and a copy taken on the way
// must keep its own.
TEST(TQPid, IdStringsFollowTheCountUpAndDown) {
    TQPid pid(6L);
    for (long i = 0; i < 6; ++i) pid.setIdString(i, std::string(1, static_cast<char>('a' + i)).c_str());
    TQPid six(pid);
    pid.setIdStringCount(2);
    pid.setIdString(1L, "y");
    EXPECT_STREQ(pid.getIdString(), "0 1 y");
    pid.setPrimaryId("p");
    EXPECT_STREQ(pid.getIdString(), "1 p");
    pid.setIdStringCount(5);
    pid.setIdString(4L, "e");
    EXPECT_STREQ(pid.getIdString(), "0 0 0 0 1 e");
    TQPid none(0L);
    pid = none;
    EXPECT_EQ(pid.getIdStringCount(), 0);
    EXPECT_EQ(usageErrorText([&] { pid.getIdString(0L); }), "PAV0303A: Invalid parameterTQPid::getIdString ");
    pid = six;
    EXPECT_STREQ(pid.getIdString(), "1 a1 b1 c1 d1 e1 f");
    EXPECT_STREQ(six.getIdString(), "1 a1 b1 c1 d1 e1 f");
}

TEST(TQPidXDO, KeepsItsClassThroughClones) {
    TQPidXDO x;
    EXPECT_STREQ(x.pidType(), "TQPidXDO");
    EXPECT_EQ(x.isSet(), TQPid().isSet());
    x.setDatastoreType("XY");
    x.setObjectType("Part");
    x.setPrimaryId("P1");
    TQPidXDO parsed(x.pidString());
    EXPECT_STREQ(parsed.getPrimaryId(), "P1");
    TQPid* copy = x.clone();
    EXPECT_NE(dynamic_cast<TQPidXDO*>(copy), nullptr);
    EXPECT_STREQ(copy->pidString(), x.pidString());
    delete copy;
    EXPECT_STREQ(x.getObjectType(), "Part");
}

TEST(tqDataObject, HoldsAClonedIdentifierOfItsOwn) {
    tqDataObjectBase base;
    EXPECT_EQ(base.protocol(), 0);
    EXPECT_STREQ(base.getObjectType(), "");
    EXPECT_EQ(base.getParent(), nullptr);
    base.setParent(&base);
    base.setRootObject(&base);
    EXPECT_EQ(base.getParent(), &base);
    EXPECT_EQ(base.getRootObject(), &base);

    tqDataObject o;
    EXPECT_EQ(const_cast<TQPid&>(o.getPid()).getIdStringCount(), 1);
    const TQPid* held = o.getPidObject();
    o.setPid(o.getPid());
    o.setPidObject(held);
    EXPECT_EQ(o.getPidObject(), held);

    TQPidXDO mine;
    mine.setPrimaryId("A1");
    o.setPid(mine);
    EXPECT_NE(o.getPidObject(), &mine);
    EXPECT_NE(dynamic_cast<const TQPidXDO*>(o.getPidObject()), nullptr);
    mine.setPrimaryId("changed");
    EXPECT_STREQ(const_cast<TQPid&>(o.getPid()).getPrimaryId(), "A1");
    // Identifiers held in turn in the object's own room and on the heap:
    // each a copy of its own, of its class.
    TQPid plain;
    plain.setPrimaryId("B2");
    o.setPidObject(&plain);
    plain.setPrimaryId("later");
    EXPECT_STREQ(o.getPidObject()->pidType(), "TQPid");
    EXPECT_STREQ(const_cast<TQPid&>(o.getPid()).getPrimaryId(), "B2");
    o.setPid(mine);
    EXPECT_STREQ(o.getPidObject()->pidType(), "TQPidXDO");
    EXPECT_STREQ(const_cast<TQPid&>(o.getPid()).getPrimaryId(), "changed");
    o.setPid(plain);
    EXPECT_STREQ(const_cast<TQPid&>(o.getPid()).getPrimaryId(), "later");

    tqDataObject fromPid(mine);
    EXPECT_STREQ(const_cast<TQPid*>(fromPid.getPidObject())->getPrimaryId(), "changed");
    EXPECT_STREQ(fromPid.getPidObject()->pidType(), "TQPidXDO");
}
