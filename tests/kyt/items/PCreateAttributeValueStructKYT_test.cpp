// One attribute value as the element group of a create or update request:
// the elements and SQL types per value kind, the NULL forms, the bounds and
// size checks, and the refusals of values that do not fit the attribute.
// The groups are read back with the double's own block reader from the call
// that carried them.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../session/DatastoreAccess.h"
#include "ErrorOf.h"
#include "KYTStatement.h"
#include "LSBlock.h"
#include "LibraryServerDouble.h"
#include "PConnectHandleKYT.h"
#include "PCreateAttributeValueStructKYT.h"
#include "PDBCallSpecKYT.h"
#include "PSpParmKYT.h"
#include "TQAny.h"
#include "TQAttrDefKYT.h"
#include "TQByteArray.h"
#include "TQDDO.h"
#include "TQDatastoreKYT.h"
#include "TQDate.h"
#include "TQDecimal.h"
#include "TQException.h"
#include "TQNVPair.h"

namespace {

using lsdouble::Element;

// Member id 41 and group id 7 are the same for every definition built here, and expectHead looks
// for exactly these two in the first two elements. A size, minimum and maximum all left at 0 mean
// that no bounds are tested, so a case names just the limits it is about.
TQAttrDefKYT attribute(const char* name, unsigned short type, long size = 0, long min = 0, long max = 0) {
    TQAttrDefKYT def;
    def.setName(name);
    def.setType(type);
    def.setSize(size);
    def.setMin(min);
    def.setMax(max);
    def.setGroupMemberId(41);
    def.setGroupId(7);
    return def;
}

// The fixture sends real element groups through a datastore and hands back what arrived at the
// library server double. sentFor writes a group through the struct, sent takes any writer, and
// both end in a call of the same procedure, so the tests compare what the server reads and not the
// writer's own state.
class AttributeElementsTest : public lsdouble::LibraryServerTest {
protected:
    std::unique_ptr<TQDatastoreKYT> ds;
    PConnectHandleKYT* handle = nullptr;

    void SetUp() override {
        LibraryServerTest::SetUp();
        ds = std::make_unique<TQDatastoreKYT>("KYTSERVERSFILE=(srv.ini);KYTENVFILE=(env.ini)");
        // The handle is made by hand and attached, so no logon runs here; setLogonInfo supplies
        // the values directly. The fixture keeps a plain pointer for use in sent and does not
        // delete the handle itself.
        handle = new PConnectHandleKYT(conn.get(), ds.get());
        handle->setLogonInfo("APPL=test;", "TOKEN-1", "ALICE", "ENU", 1, "set", 2, "grant", 3, "third", 4, "rm", 5,
                             "coll", nullptr, 0, 0, 1, 0);
        TQDatastoreKYTTestAccess::attach(*ds, handle);
    }
    void TearDown() override {
        // The datastore goes before the base fixture is torn down, because its handle was built on
        // the connection of that fixture.
        ds.reset();
        LibraryServerTest::TearDown();
    }

    // The elements that `write` put into a request, as the server reads them.
    std::vector<Element> sent(const std::function<void(PSpParmKYT*)>& write) {
        std::vector<Element> seen;
        // The text stands until the procedure runs and clears it, and readBlock gets the same
        // string for its own errors. One comparison with an empty text at the end therefore
        // catches both a call that did not arrive and a block that could not be read.
        std::string error = "not called";
        // The procedure holds references to seen and error, so it is good only for the callSP
        // further down in this same call. The 10 given to receivedBlock must match the 10 given to
        // setLobParameters, or the double looks for the block at the wrong parameter.
        tabracli::Procedures::add("KYTDEFCNTRLPARMS", [&](tabracli::ProcedureCall& call) {
            const lsdouble::Parts in = lsdouble::receivedBlock(call, 10);
            error.clear();
            lsdouble::readBlock(in.clob, in.blob, seen, error);
            lsdouble::answerCodes(call, 0);
        });
        KYT::Statement st(*conn, "KYTDEFCNTRLPARMS", PDBCallSpecKYT::getInstance());
        PSpParmKYT parms(&st, 1, handle, 1, 0);
        // The order matters: write gathers the elements in the parameter object, setLobParameters
        // then places what was gathered into the call, and callSP sends it.
        write(&parms);
        parms.setLobParameters(10);
        ds->callSP(&parms);
        EXPECT_EQ(error, "");
        return seen;
    }

    std::vector<Element> sentFor(TQAttrDefKYT def, TQAny value, short valueType, int minMax = 1) {
        // def is a parameter taken by value, so the pointer given to the struct stays valid until
        // sent returns. The bounds test is switched on or off before addAttributesToSPParms, since
        // that is the step that applies it.
        return sent([&](PSpParmKYT* parm) {
            PCreateAttributeValueStructKYT value1(&def, value, valueType);
            value1.setDoMinMaxCheck(minMax);
            value1.addAttributesToSPParms(parm);
        });
    }
};

// Elements 1 to 4 of every group: ids, data types and the values that do
// not depend on the kind of value.
void expectHead(const std::vector<Element>& e, long length, short sqlType, const std::string& label) {
    // ASSERT ends expectHead alone and not the test that called it; it keeps the indexing below
    // inside the vector. A caller that goes on to e[4] needs its own size check.
    ASSERT_GE(e.size(), 4u) << label;
    // Element 16 carries the member id, 36 the group id, 18 the length and 19 the SQL type. The
    // first three have data type 3 and are read with asLong, the last has data type 2 and is read
    // with asShort.
    const int16_t ids[] = {16, 36, 18, 19};
    const uint16_t types[] = {3, 3, 3, 2};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(e[i].id, ids[i]) << label << " element " << i;
        EXPECT_EQ(e[i].type, types[i]) << label << " element " << i;
    }
    EXPECT_EQ(e[0].asLong(), 41) << label;
    EXPECT_EQ(e[1].asLong(), 7) << label;
    EXPECT_EQ(e[2].asLong(), length) << label;
    EXPECT_EQ(e[3].asShort(), sqlType) << label;
}

TEST_F(AttributeElementsTest, EachKindOfValueGoesOutWithItsSqlTypeAndDataType) {
    TQDecimal decimal("12.5");
    const TQDate date(2024, 3, 5);
    const std::string dateText = static_cast<const char*>(TQAny(date).toString());
    char raw[] = {'a', '\0', 'b'};
    const TQByteArray bytes(raw, 3, 0);

    // valueType follows the attribute, while the TQAny may hold another kind: the third case gives
    // the short 9 to a long attribute and expects data type 3, so the value is widened before it
    // goes out. Decimal and double share data type 5 and differ in the SQL type alone, 484 against
    // 480.
    struct NumberCase {
        const char* label;
        TQAttrDefKYT def;
        TQAny value;
        short valueType;
        short sqlType;
        uint16_t dataType;
    } numbers[] = {
        {"short", attribute("Rank", 3), TQAny(static_cast<short>(-7)), 3, 500, 2},
        {"long", attribute("Count", 4), TQAny(123456L), 4, 496, 3},
        {"long attribute holding a short", attribute("Count", 4), TQAny(static_cast<short>(9)), 4, 496, 3},
        {"decimal", attribute("Amount", 6), TQAny(decimal), 6, 484, 5},
        {"double", attribute("Ratio", 10), TQAny(0.25), 10, 480, 5},
    };
    for (NumberCase& c : numbers) {
        const std::vector<Element> e = sentFor(c.def, c.value, c.valueType);
        ASSERT_EQ(e.size(), 5u) << c.label;
        // A number has length 0 in its head. Its value is in the fifth element, and the reader for
        // it depends on the data type, which is why the values are checked one by one after the
        // loop.
        expectHead(e, 0, c.sqlType, c.label);
        EXPECT_EQ(e[4].id, 20) << c.label;
        EXPECT_EQ(e[4].type, c.dataType) << c.label;
    }
    EXPECT_EQ(sentFor(attribute("Rank", 3), TQAny(static_cast<short>(-7)), 3)[4].asShort(), -7);
    EXPECT_EQ(sentFor(attribute("Count", 4), TQAny(123456L), 4)[4].asLong(), 123456);
    EXPECT_DOUBLE_EQ(sentFor(attribute("Amount", 6), TQAny(decimal), 6)[4].asDouble(), 12.5);
    EXPECT_DOUBLE_EQ(sentFor(attribute("Ratio", 10), TQAny(0.25), 10)[4].asDouble(), 0.25);

    // Value type 1 is used with the definition types 1, 19 and 119, yet the SQL types are 448, 408
    // and 456, so the SQL type has to follow the definition and not the value type. The expected
    // length is that of the text sent, for example 7 for "Harbour" in an attribute of size 20.
    struct TextCase {
        const char* label;
        TQAttrDefKYT def;
        TQAny value;
        short valueType;
        short sqlType;
        std::string text;
    } texts[] = {
        {"variable-length text", attribute("Title", 1, 20), TQAny(TQString("Harbour")), 1, 448, "Harbour"},
        // fixed-length: sent as given, neither filled nor cut
        {"fixed-length text", attribute("Code", 2, 8), TQAny(TQString("ab")), 2, 452, "ab"},
        {"character large object", attribute("Body", 19, 100), TQAny(TQString("long body")), 1, 408, "long body"},
        {"long variable-length text", attribute("Notes", 119, 100), TQAny(TQString("n")), 1, 456, "n"},
        {"date", attribute("Due", 7), TQAny(date), 7, 384, dateText},
        // a date attribute takes any value's text form, unchecked
        {"date given as text", attribute("Due", 7), TQAny(TQString("someday")), 7, 384, "someday"},
        {"time", attribute("At", 8), TQAny(TQString("10.11.12")), 8, 388, "10.11.12"},
        {"time stamp", attribute("Stamp", 9), TQAny(TQString("2024-03-05-10.11.12.000000")), 9, 392,
         "2024-03-05-10.11.12.000000"},
        // the bounds test is off: an over-long text and a number's text go out unchanged
        {"unchecked over-long text", attribute("Title", 1, 3), TQAny(TQString("too long")), 1, 448, "too long"},
    };
    for (TextCase& c : texts) {
        // The first letter of the label switches the bounds test: a label that begins with 'u'
        // runs without it. Today that is the last case alone, so a new or renamed label must not
        // begin with 'u' unless its value is meant to go unchecked.
        const std::vector<Element> e = sentFor(c.def, c.value, c.valueType, c.label[0] == 'u' ? 0 : 1);
        ASSERT_EQ(e.size(), 5u) << c.label;
        expectHead(e, static_cast<long>(c.text.size()), c.sqlType, c.label);
        EXPECT_EQ(e[4].id, 20) << c.label;
        EXPECT_EQ(e[4].type, 1) << c.label;
        EXPECT_EQ(e[4].value, c.text) << c.label;
    }
    // With the bounds test off, the long 42 for a text attribute goes out as the text "42". With
    // the test on, the same value fails with 418, which the bounds test further down checks.
    EXPECT_EQ(sentFor(attribute("Title", 1, 10), TQAny(42L), 1, 0)[4].value, "42");
    // The date case compares with the library's own text of the date, which would agree with
    // itself in any format. This line fixes the format.
    EXPECT_EQ(dateText, "2024-03-05");

    // binary: the bytes as they are, NUL included; exactly the size is accepted
    const std::vector<Element> b = sentFor(attribute("Scan", 11, 3), TQAny(bytes), 11);
    ASSERT_EQ(b.size(), 5u);
    expectHead(b, 3, 404, "binary");
    EXPECT_EQ(b[4].type, 4);
    // The length is given because raw holds a NUL at index 1 and has no terminator. Built from the
    // pointer alone, the string would stop after 'a'.
    EXPECT_EQ(b[4].value, std::string(raw, 3));
}

TEST_F(AttributeElementsTest, NullValuesWriteTheHeadWithLengthMinusOneAndNoValue) {
    struct Case {
        TQAttrDefKYT def;
        short valueType;
        short sqlType;
    } cases[] = {{attribute("Count", 4), 4, 496},      {attribute("Rank", 3), 3, 500},
                 {attribute("Amount", 6), 6, 484},     {attribute("Due", 7), 7, 384},
                 {attribute("At", 8), 8, 388},         {attribute("Stamp", 9), 9, 392},
                 {attribute("Ratio", 10), 10, 480},    {attribute("Title", 1, 5), 1, 448},
                 {attribute("Code", 2, 5), 2, 452},    {attribute("Body", 19, 5), 1, 408},
                 {attribute("Notes", 119, 5), 1, 456}};
    for (Case& c : cases) {
        // sentFor leaves the bounds test on, so the cases with a size of 5 also show that a NULL
        // passes it. The SQL type still follows the definition, as it does for a value that is
        // present.
        const std::vector<Element> e = sentFor(c.def, TQAny(), c.valueType);
        EXPECT_EQ(e.size(), 4u) << c.valueType;
        expectHead(e, -1, c.sqlType, std::to_string(c.valueType));
    }
    // A NULL binary value is sent as zero bytes, not as NULL.
    const std::vector<Element> b = sentFor(attribute("Scan", 11, 3), TQAny(), 11);
    // Binary differs from the kinds above in its size as well: the fifth element is there, with
    // nothing in it, and the length is 0 where the others have -1.
    ASSERT_EQ(b.size(), 5u);
    expectHead(b, 0, 404, "null binary");
    EXPECT_EQ(b[4].value, "");
}

TEST_F(AttributeElementsTest, TheValueAndItsTypeComeFromTheDDOsDataItem) {
    TQDDO ddo;
    // This item stands first in the DDO with another name, type and value. A lookup that took the
    // first data item instead of matching the name Rank would not give the short 3 expected below.
    const unsigned short other = ddo.addData("Other", TQAny(1L));
    ddo.addDataProperty(other, "type", TQAny(static_cast<unsigned short>(4)));
    const unsigned short id = ddo.addData("Rank", TQAny(static_cast<short>(3)));
    ddo.addDataProperty(id, "type", TQAny(static_cast<unsigned short>(3)));
    TQAttrDefKYT def = attribute("Rank", 3);
    const std::vector<Element> e = sent([&](PSpParmKYT* parm) {
        PCreateAttributeValueStructKYT value(&def, &ddo, TQString(""));
        value.addAttributesToSPParms(parm);
    });
    ASSERT_EQ(e.size(), 5u);
    expectHead(e, 0, 500, "from the DDO");
    EXPECT_EQ(e[4].asShort(), 3);
}

// A definition only lent (the cache's own) goes out under the group the
// caller names, and the lender's copy keeps its group.
TEST_F(AttributeElementsTest, ALentDefinitionGoesOutUnderTheGivenGroupAndStaysAsItWas) {
    TQAttrDefKYT def = attribute("Rank", 3);
    const std::vector<Element> e = sent([&](PSpParmKYT* parm) {
        // This constructor takes the definition by reference and the group id beside it, 9 here,
        // where the pointer form sends the definition's own group 7. The last check of the test
        // guards against the 9 being written into def itself.
        PCreateAttributeValueStructKYT value(def, 9, TQAny(static_cast<short>(3)), 3);
        value.addAttributesToSPParms(parm);
    });
    ASSERT_EQ(e.size(), 5u);
    EXPECT_EQ(e[0].asLong(), 41);
    EXPECT_EQ(e[1].asLong(), 9);
    EXPECT_EQ(e[3].asShort(), 500);
    EXPECT_EQ(e[4].asShort(), 3);
    EXPECT_EQ(def.getGroupId(), 7);
}

// A value written where the caller holds it, with no struct made of it,
// goes out as the struct would write it, and is refused as the struct
// would refuse it.
TEST_F(AttributeElementsTest, AValueWrittenInPlaceIsTheGroupAStructWrites) {
    const TQDate date(2024, 3, 5);
    char raw[] = {'a', '\0', 'b'};
    struct Case {
        TQAttrDefKYT def;
        TQAny value;
        short valueType;
        bool check;
    } cases[] = {{attribute("Rank", 3), TQAny(static_cast<short>(-7)), 3, true},
                 {attribute("Count", 4), TQAny(static_cast<short>(9)), 4, true},
                 {attribute("Ratio", 10), TQAny(0.25), 10, true},
                 {attribute("Title", 1, 20), TQAny(TQString("Harbour")), 1, true},
                 {attribute("Title", 1, 3), TQAny(TQString("too long")), 1, false},
                 {attribute("Due", 7), TQAny(date), 7, true},
                 {attribute("Stamp", 9), TQAny(TQString("2024-03-05-10.11.12.000000")), 9, true},
                 {attribute("Scan", 11, 3), TQAny(TQByteArray(raw, 3, 0)), 11, true},
                 {attribute("Scan", 11, 3), TQAny(), 11, true},
                 {attribute("Notes", 119, 5), TQAny(), 1, true}};
    for (Case& c : cases) {
        // The expected group comes from the struct, so the test needs no second table of ids and
        // SQL types. The check flag must be the same on both sides: the text "too long" for a size
        // of 3 passes with it off and would be refused with it on.
        const std::vector<Element> want = sentFor(c.def, c.value, c.valueType, c.check ? 1 : 0);
        const std::vector<Element> got = sent([&](PSpParmKYT* parm) {
            PCreateAttributeValueStructKYT::writeValue(parm, &c.def, 9, c.value, c.valueType, c.check);
        });
        ASSERT_EQ(got.size(), want.size()) << static_cast<const char*>(c.def.getName());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].id, want[i].id) << static_cast<const char*>(c.def.getName()) << " element " << i;
            EXPECT_EQ(got[i].type, want[i].type) << static_cast<const char*>(c.def.getName()) << " element " << i;
            // the group id is the one given; the struct sends its definition's
            if (i != 1) {
                EXPECT_EQ(got[i].value, want[i].value) << static_cast<const char*>(c.def.getName()) << " element " << i;
            }
        }
        EXPECT_EQ(got[1].asLong(), 9) << static_cast<const char*>(c.def.getName());
    }
    // A value the attribute does not take: the same refusal, nothing sent.
    struct Refused {
        TQAttrDefKYT def;
        TQAny value;
        short valueType;
        unsigned long message;
    } refused[] = {{attribute("Rank", 3), TQAny(5L), 3, 5065},
                   {attribute("Rank", 3, 0, 1, 10), TQAny(static_cast<short>(11)), 3, 5387},
                   {attribute("Scan", 11, 2), TQAny(TQByteArray(raw, 3, 0)), 11, 5237},
                   {attribute("Title", 1), TQAny(1L), 5, 395}};
    for (Refused& r : refused) {
        // No statement and no handle are given, because the refusal comes before anything is sent.
        // errorOf gives the number of the error thrown, or 0 when nothing was thrown, so an
        // accepted value shows up as a mismatch with 0.
        PSpParmKYT parm(nullptr, 1, nullptr, 0, 0);
        EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] {
                      PCreateAttributeValueStructKYT::writeValue(&parm, &r.def, 7, r.value, r.valueType, true);
                  }),
                  r.message)
            << static_cast<const char*>(r.def.getName());
    }
}

// Refusals happen before the first element of the attribute is written.
struct Refusal {
    const char* label;
    TQAttrDefKYT def;
    TQAny value;
    short valueType;
    unsigned long message;
    // Pieces that must each occur somewhere in the message, such as the attribute's name, the
    // value or length found, and the limit it broke. An empty list leaves the error number as the
    // sole check.
    std::vector<std::string> inText;
};

TEST(AttributeElementRefusals, ValuesThatDoNotFitTheAttributeAreRefusedWithTheirMessage) {
    TQDecimal decimal("1.5");
    char raw[] = {'x', 'y', 'z', 'w'};
    // For a text, the size is the limit when the maximum is 0: 11 characters against size 10 give
    // 5389. A maximum that is set also counts inside the size: 5 characters against maximum 4 give
    // 5389 although the size is 10. Below a minimum of 3, two characters give 5390. Numbers have
    // their own pair, 5387 above and 5388 below.
    Refusal cases[] = {
        {"short holding a long", attribute("Rank", 3), TQAny(5L), 3, 5065, {"Rank", "typeLong", "cpp.short"}},
        {"decimal holding a double", attribute("Amount", 6), TQAny(1.5), 6, 5065, {"typeDouble", "cpp.TQDecimal"}},
        {"double holding a decimal", attribute("Ratio", 10), TQAny(decimal), 10, 5065, {"typeDecimal", "cpp.double"}},
        {"long holding a text", attribute("Count", 4), TQAny(TQString("1")), 4, 5065, {"typeString", "cpp.long"}},
        {"binary holding a text", attribute("Scan", 11, 9), TQAny(TQString("1")), 11, 5065, {"cpp.TQByteArray"}},
        {"binary one byte over", attribute("Scan", 11, 3), TQAny(TQByteArray(raw, 4, 0)), 11, 5237, {"Scan", "4", "3"}},
        {"short above its maximum", attribute("Rank", 3, 0, 1, 10), TQAny(static_cast<short>(11)), 3, 5387,
         {"Rank", "11", "10"}},
        {"long below its minimum", attribute("Count", 4, 0, 5, 10), TQAny(4L), 4, 5388, {"Count", "4", "5"}},
        // a size without a maximum: the maximum is 0, so every positive number is refused
        {"long with a size but no maximum", attribute("Count", 4, 4), TQAny(1L), 4, 5387, {"1", "0"}},
        {"text over its size", attribute("Title", 1, 10), TQAny(TQString("eleven char")), 1, 5389,
         {"Title", "11", "10"}},
        {"text below its minimum", attribute("Title", 1, 10, 3, 10), TQAny(TQString("ab")), 1, 5390,
         {"Title", "2", "3"}},
        {"text above its maximum", attribute("Title", 1, 10, 0, 4), TQAny(TQString("abcde")), 1, 5389, {"5", "4"}},
        {"text for a numeric attribute type", attribute("Title", 4, 10), TQAny(TQString("ab")), 1, 395, {}},
        {"value type 0", attribute("Title", 1), TQAny(1L), 0, 395, {}},
        {"value type 5", attribute("Title", 1), TQAny(1L), 5, 395, {}},
        {"value type 12", attribute("Title", 1), TQAny(1L), 12, 395, {}},
        {"negative value type", attribute("Title", 1), TQAny(1L), -1, 395, {}},
    };
    for (Refusal& c : cases) {
        PSpParmKYT parm(nullptr, 1, nullptr, 0, 0);
        try {
            // Construction and writing are both inside the try, so a case holds whichever of the
            // two refuses. An exception of another type is not caught here and fails the test
            // through the framework.
            PCreateAttributeValueStructKYT value(&c.def, c.value, c.valueType);
            value.addAttributesToSPParms(&parm);
            ADD_FAILURE() << c.label << ": accepted";
        } catch (const TQUsageError& e) {
            EXPECT_EQ(e.errorId(), c.message) << c.label;
            const std::string text = e.text(0);
            for (const std::string& part : c.inText)
                EXPECT_NE(text.find(part), std::string::npos) << c.label << ": " << text;
        }
    }
}

TEST(AttributeElementRefusals, BoundsAreInclusiveAndATextCheckOfANumberFailsInTheConversion) {
    // The first four values sit on a limit: "ten chars!" has 10 characters for a size of 10, "ab"
    // has 2 for a minimum of 2, and -5 and 5 are the two ends of their range.
    struct Accepted {
        TQAttrDefKYT def;
        TQAny value;
        short valueType;
    } edges[] = {{attribute("Title", 1, 10), TQAny(TQString("ten chars!")), 1},
                 {attribute("Title", 1, 10, 2, 4), TQAny(TQString("ab")), 1},
                 {attribute("Rank", 3, 0, -5, 5), TQAny(static_cast<short>(-5)), 3},
                 {attribute("Rank", 3, 0, -5, 5), TQAny(static_cast<short>(5)), 3},
                 // no bounds at all: nothing is tested
                 {attribute("Count", 4), TQAny(-99999L), 4},
                 {attribute("Title", 1), TQAny(TQString("anything long")), 1}};
    for (Accepted& c : edges) {
        PSpParmKYT parm(nullptr, 1, nullptr, 0, 0);
        PCreateAttributeValueStructKYT value(&c.def, c.value, c.valueType);
        EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { value.addAttributesToSPParms(&parm); }), 0u)
            << static_cast<const char*>(c.def.getName());
    }
    // Only a text has a length to check: a number for a text attribute fails
    // in the conversion itself, not as a type mismatch.
    TQAttrDefKYT def = attribute("Title", 1, 10);
    PSpParmKYT parm(nullptr, 1, nullptr, 0, 0);
    PCreateAttributeValueStructKYT value(&def, TQAny(42L), 1);
    EXPECT_EQ(vlotest::errorOf<TQException>([&] { value.addAttributesToSPParms(&parm); }), 418u);
}

TEST(AttributeElementRefusals, TypeCodeNamesTheValueKind) {
    // TQAny takes a plain int as a boolean, so TQAny(1) gives "typeBoolean"; numeric values in
    // these tests therefore carry an L, a cast or a decimal point. A name-value pair and a type
    // code have no name of their own and give "unknown".
    struct Case {
        TQAny value;
        const char* name;
    } cases[] = {{TQAny(), "typeNull"},
                 {TQAny(static_cast<unsigned short>(1)), "typeUShort"},
                 {TQAny(static_cast<short>(1)), "typeShort"},
                 {TQAny(1UL), "typeULong"},
                 {TQAny(1L), "typeLong"},
                 {TQAny(1.0), "typeDouble"},
                 {TQAny(1), "typeBoolean"},
                 {TQAny('c'), "typeChar"},
                 {TQAny(TQString("t")), "typeString"},
                 {TQAny(TQNVPair("n", TQAny(1L))), "unknown"},
                 {TQAny(TQByteArray()), "typeByteArray"},
                 {TQAny(1.0f), "typeFloat"},
                 {TQAny(TQAny::tc_typecode), "unknown"}};
    for (Case& c : cases) EXPECT_EQ(PCreateAttributeValueStructKYT::getTypeCode(c.value), TQString(c.name)) << c.name;
}

}  // namespace
