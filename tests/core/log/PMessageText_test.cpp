/*
 * Checks message lookup at two levels: PClsEnv, which serves the product's own catalogue, and
 * PMessageText, which takes a number, a message library and a fallback number. A missing number
 * leads to the fallback text with the requested id added, and a missing library or fallback leads
 * to a built-in text. One test switches the process-wide subsystem setting and has to put it back.
 */
#include <gtest/gtest.h>

#include "PClsEnv.h"
#include "PMessageText.h"
#include "TQEnvironment.h"

TEST(PClsEnv, ReturnsCatalogueTextWithoutLineEnd) {
    EXPECT_STREQ(PClsEnv::gantryMsg(341), "PAV0341A: Function not available :");
    EXPECT_STREQ(PClsEnv::gantryMsg(300), "PAV0300A: Message ID not found :");
    EXPECT_STREQ(PClsEnv::gantryMsg(825),
                 "PAV0825A: The system administrative %1 object,  %2,  already exists in the system.");
}

TEST(PClsEnv, NumbersOutsideTheBlocksFallBackToMessage300) {
    // 299 and 826 lie just outside 300 and 825, which both have texts; the others fall into gaps
    // between.
    for (int id : {299, 498, 500, 647, 826}) {
        TQString want = TQString("PAV0300A: Message ID not found : [ID = ") + TQString(id) + "]";
        EXPECT_STREQ(PClsEnv::gantryMsg(id), want) << id;
    }
}

TEST(PClsEnv, KeepsInsertsForTheExceptionToFillIn) {
    TQString text = PClsEnv::gantryMsg(519);
    // Positions count from 1, so 0 means that the insert mark was not found.
    EXPECT_NE(text.indexOf(TQString("%1"), 1), 0u) << (const char*)text;
    EXPECT_NE(text.indexOf(TQString("%2"), 1), 0u) << (const char*)text;
}

TEST(PMessageText, MissingCatalogueGivesLoadErrorWithModuleNotFound) {
    // 126 is the Windows code for a module that cannot be found.
    EXPECT_STREQ(PMessageText(341, "vlonosuchcatalogue.dll", 300).text(),
                 "Message file vlonosuchcatalogue.dll load error. [MessageNumber = 341, "
                 "Windows system error RC = 126]");
    // A null library name gives an empty name in the text and no system error code.
    EXPECT_STREQ(PMessageText(5, nullptr, 300).text(), "Message file  load error. [MessageNumber = 5]");
}

TEST(PMessageText, CatalogueWithoutNumberOrFallback) {
    // Neither 3 nor the fallback 300 is in this catalogue; 317 is the Windows code for a missing
    // message text.
    EXPECT_STREQ(PMessageText(3, "vlotestmsg.dll", 300).text(),
                 "Message text not found. [MessageNumber = 3, Windows system error RC = 317]");
    // The fallback may be any number of the catalogue.
    EXPECT_STREQ(PMessageText(3, "vlotestmsg.dll", 2).text(), "PAV0002A: Second [ID = 3]");
}

TEST(PMessageText, MessageLongerThanTheBufferCountsAsAbsent) {
    // The text of number 9 is too long, so the fallback 2 is shown, with 9 as the requested id.
    EXPECT_STREQ(PMessageText(9, "vlotestmsg.dll", 2).text(), "PAV0002A: Second [ID = 9]");
}

TEST(PMessageText, SubSystemOneConvertsToTheOemCodePage) {
    // The accented e is byte E9 in the Windows code page and 82 in the OEM one; only subsystem 1
    // converts.
    EXPECT_STREQ(PMessageText(7, "vlotestmsg.dll", 2).text(), "PAV0007A: Caf\xe9");
    TQEnvironment::setSubSystem(1);
    TQString oem = PMessageText(7, "vlotestmsg.dll", 2).text();
    TQEnvironment::setSubSystem(2);
    TQString other = PMessageText(7, "vlotestmsg.dll", 2).text();
    // The setting outlives this test, so it is reset before anything else can read it.
    TQEnvironment::setSubSystem(0);
    EXPECT_STREQ(oem, "PAV0007A: Caf\x82");
    EXPECT_STREQ(other, "PAV0007A: Caf\xe9");
}

TEST(PMessageText, CopiesKeepTheText) {
    PMessageText a(1, "vlotestmsg.dll", 2);
    PMessageText b(2, "vlotestmsg.dll", 2);
    b = a;
    // Self-assignment must not release the text before copying it.
    b = b;
    PMessageText c(b);
    EXPECT_STREQ(c, "PAV0001A: First test message %1");
}
