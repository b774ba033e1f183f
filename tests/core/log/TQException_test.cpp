/*
 * Covers the exception classes from construction to catch: how the first text is built from
 * message, inserts, state and code, how further texts and locations are stored and printed, and
 * which name and id each class reports. Later tests raise through the helper functions and inspect
 * what arrives in the handler. The last one deals with a thrown flag shared by the whole process,
 * which reading an exception resets.
 */
#include <gtest/gtest.h>

#include <thread>

#include "PClsEnv.h"
#include "PCoreStatics.h"
#include "PThrow.h"
#include "TQException.h"
#include "TQLogMessageInserts.h"

namespace {
const TQLogMessageInserts& none() { return PCoreStatics::emptyInserts(); }
}

TEST(TQException, FirstTextIsSubstitutedAndCarriesStateOrCode) {
    struct Case { const char* text; long code; const char* state; const char* want; int provided; };
    // A state or a non-zero code sets the provided flag and is added to the text. The state is
    // added after the trailing space, giving two spaces in "abc  (STATE)", while the code follows
    // "abc" directly. With neither, only the space is added, and a null text behaves like an empty
    // one.
    const Case cases[] = {
        {"abc", 0, "", "abc ", 0},
        {"abc", 0, "42S02", "abc  (STATE) : 42S02", 1},
        {"abc", -1, "", "abc (SERVER RC) : -1", 1},
        {"abc", 7, "42S02", "abc  (STATE) : 42S02", 1},  // the state wins the text, the code is kept
        {"", 0, "", " ", 0},
        {nullptr, 0, nullptr, " ", 0},
    };
    for (const Case& c : cases) {
        TQUsageError e(c.text, 341, TQExceptionBase::TQ_SEVERITY_DEFAULT, c.code, c.state, none());
        // Stops the test here if there is no text, since the next line reads the first one.
        ASSERT_EQ(e.textCount(), 1u) << c.want;
        EXPECT_STREQ(e.text(0), c.want);
        EXPECT_EQ(e.errorProvided(), c.provided) << c.want;
        EXPECT_EQ(e.errorCode(), c.code);
    }
}

TEST(TQException, ShortFormTakesStateBeforeCode) {
    // This constructor takes the state before the code, whereas the one with a severity takes the
    // code first; mind the order when changing from one to the other.
    TQDatastoreError e("x", 12, "08001", -30081, none());
    EXPECT_STREQ(e.errorState(), "08001");
    EXPECT_EQ(e.errorCode(), -30081);
    EXPECT_EQ(e.errorId(), 12u);
    EXPECT_EQ(e.errorMessageId(), 12);
    EXPECT_EQ(e.severity(), TQExceptionBase::TQ_SEVERITY_DEFAULT);
}

TEST(TQException, NamesAndIdsOfTheTree) {
    struct Case { TQException* e; const char* name; short id; };
    const char* t = "t";
    // The ids are not unique: the classes derived for usage problems report 4 just like
    // TQUsageError, so only the name or the C++ type tells them apart.
    const Case cases[] = {
        {new TQException(t, 1, "", 0, none()), "TQException", 1},
        {new TQDatastoreError(t, 1, "", 0, none()), "TQDatastoreError", 2},
        {new TQSystemError(t, 1, "", 0, none()), "TQSystemError", 3},
        {new TQUsageError(t, 1, "", 0, none()), "TQUsageError", 4},
        {new TQInvalidParameterException(t, 1, "", 0, none()), "TQInvalidParameterException", 4},
        {new TQNotExistException(t, 1, "", 0, none()), "TQNotExistException", 4},
        {new TQAlreadyExistException(t, 1, "", 0, none()), "TQAlreadyExistException", 4},
        {new TQXDOError(t, 1, "", 0, none()), "TQXDOError", 5},
        {new TQDatastoreAccessError(t, 1, "", 0, none()), "TQDatastoreAccessError", 6},
        {new TQXDOAccessError(t, 1, "", 0, none()), "TQXDOAccessError", 7},
        {new TQDataObjectNotFound(t, 1, "", 0, none()), "TQDataObjectNotFound", 8},
        {new TQDataObjectAlreadyExists(t, 1, "", 0, none()), "TQDataObjectAlreadyExists", 9},
        {new TQDataObjectNotUnique(t, 1, "", 0, none()), "TQDataObjectNotUnique", 10},
        {new TQLogonFailure(t, 1, "", 0, none()), "TQLogonFailure", 11},
        {new TQLogonPromptException(t, 1, "", 0, none()), "TQLogonPromptException", 12},
        {new TQServerNotAvailable(t, 1, "", 0, none()), "TQServerNotAvailable", 13},
        {new TQDatabaseLogonFailure(t, 1, "", 0, none()), "TQDatabaseLogonFailure", 16},
        {new TQPasswordExpiredException(t, 1, "", 0, none()), "TQPasswordExpiredException", 19},
        {new TQNotCheckedOutException(t, 1, "", 0, none()), "TQNotCheckedOutException", 4},
    };
    for (const Case& c : cases) {
        // The static type is the base class, so the right name and id depend on virtual dispatch.
        EXPECT_STREQ(c.e->name(), c.name);
        EXPECT_EQ(c.e->exceptionId(), c.id) << c.name;
        delete c.e;
    }
    // Callers that need the exact class catch by type.
    try {
        // Caught as its base class by reference, the object is not sliced and still reports 19,
        // not the 11 of a plain logon failure.
        throw TQPasswordExpiredException("x", 1, "", 0, none());
    } catch (const TQLogonFailure& e) {
        EXPECT_EQ(e.exceptionId(), 19);
    }
}

TEST(TQException, TextsReadNewestFirstAndToStringListsLocationsThenTexts) {
    TQUsageError e("abc", 341, TQExceptionBase::TQ_SEVERITY_DEFAULT, 0, "", none());
    e.setText("x");
    // A null text is ignored, so the count below is 2 and not 3.
    e.setText(nullptr);
    ASSERT_EQ(e.textCount(), 2u);
    EXPECT_STREQ(e.text(0), "x");
    EXPECT_STREQ(e.text(1), "abc ");
    // An index past the last text gives null instead of raising.
    EXPECT_EQ(e.text(2), nullptr);
    // Appending extends the newest text, here "x" to "xyz", and adds no entry.
    e.appendText("yz");
    EXPECT_STREQ(e.text(0), "xyz");
    e.addLocation(TQExceptionLocation("a.cpp", "A::f", 10));
    e.addLocation(TQExceptionLocation("b.cpp", "B::g", 20));
    // Locations print in the order they were added, but texts print newest first.
    EXPECT_STREQ(e.toString(),
                 "[LOC]: (a.cpp:A::f):10\n[LOC]: (b.cpp:B::g):20\n[MSG]: xyz\n[MSG]: abc \n");
}

TEST(TQException, AppendTextOnAnExceptionWithoutTexts) {
    TQException e("", 1, TQExceptionBase::TQ_SEVERITY_DEFAULT, 0, "", TQLogMessageInserts());
    // An insert list always holds insert 0, so even an empty text yields one.
    ASSERT_EQ(e.textCount(), 1u);
    // The existing text is a single space, which is why the result starts with one.
    e.appendText("more");
    EXPECT_STREQ(e.text(0), " more");
}

TEST(TQException, KeepsTheFirstFourLocationsAndTheNewest) {
    TQException e("t", 1, "", 0, none());
    for (unsigned long line = 1; line <= 6; ++line) e.addLocation(TQExceptionLocation("f", "C::m", line));
    ASSERT_EQ(e.locationCount(), 5u);
    const unsigned long want[] = {1, 2, 3, 4, 6};
    for (unsigned long i = 0; i < 5; ++i) EXPECT_EQ(e.locationAtIndex(i)->lineNumber(), want[i]);
    EXPECT_EQ(e.locationAtIndex(5), nullptr);
}

TEST(TQException, LocationKeepsNullNamesAsEmpty) {
    TQExceptionLocation loc(nullptr, nullptr, 7);
    EXPECT_STREQ(loc.fileName(), "");
    EXPECT_STREQ(loc.functionName(), "");
    EXPECT_EQ(loc.lineNumber(), 7u);
    TQExceptionLocation copy("f", "g", 1);
    // Copying a location made from null names must give empty strings again, replacing the old "f"
    // and "g".
    copy = loc;
    EXPECT_STREQ(copy.functionName(), "");
}

TEST(TQException, CaughtCopyIsComplete) {
    try {
        throwUsageError(341, {"common/tqDatastore", "tqDatastore::connect", 99});
    } catch (const TQUsageError& e) {
        EXPECT_EQ(e.errorId(), 341u);
        EXPECT_EQ(e.errorMessageId(), 341);
        ASSERT_EQ(e.textCount(), 1u);
        // The function name of the throwing site is appended to the catalogue text, followed by a
        // space.
        EXPECT_STREQ(e.text(0), "PAV0341A: Function not available :tqDatastore::connect ");
        ASSERT_EQ(e.locationCount(), 1u);
        EXPECT_STREQ(e.locationAtIndex(0)->fileName(), "common/tqDatastore");
        EXPECT_STREQ(e.locationAtIndex(0)->functionName(), "tqDatastore::connect");
        EXPECT_EQ(e.locationAtIndex(0)->lineNumber(), 99u);
    }
}

TEST(TQException, InsertsOfTheSiteReachTheText) {
    TQLogMessageInserts inserts;
    // This value takes the place of the insert mark in the message, between the square brackets.
    inserts.insert("key.ini");
    try {
        vloRaise<TQUsageError>(PClsEnv::gantryMsg(705), 705, PThrowSite{"f.cpp", "C::m", 1}, inserts);
    } catch (const TQUsageError& e) {
        EXPECT_STREQ(e.text(0), "PAV0705A: Configuration file [key.ini] does not exist. ");
    }
}

TEST(TQException, ThrownFlagIsClearedByAnyReaderOnAnyThread) {
    TQExceptionBase::setThrown(1);
    EXPECT_EQ(TQExceptionBase::isThrown(), 1);
    TQException other("t", 1, "", 0, none());
    // The reader is an unrelated exception on another thread, yet the flag drops to 0, so it
    // belongs neither to one thread nor to one exception.
    std::thread([&] { (void)other.textCount(); }).join();
    EXPECT_EQ(TQExceptionBase::isThrown(), 0);
    try {
        throwUsageError(303, "X::y");
    } catch (const TQUsageError& e) {
        // Raising through the helper set the flag again. It must be tested before any text is
        // read, because toString below clears it.
        EXPECT_EQ(TQExceptionBase::isThrown(), 1);
        (void)e.toString();
        EXPECT_EQ(TQExceptionBase::isThrown(), 0);
    }
}
