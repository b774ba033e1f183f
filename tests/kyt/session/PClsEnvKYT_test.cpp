// Connector and library-server message lookup from the two catalogues.
#include <gtest/gtest.h>

#include <string>

#include "PClsEnvKYT.h"
#include "PMessageText.h"

// Checks how catalogue messages are looked up and joined. Expected texts are built directly with
// PMessageText from a message number, a catalogue name and the number of a fallback message, then
// compared with what PClsEnvKYT and PClsEnvLS return for the same numbers. The later tests use the
// "[ID = n]" tail of a fallback text to tell a missing message from a present one.
TEST(PClsEnvKYT, OverloadsJoinThePiecesInTheirOrder) {
    const std::string kyt3831 = PMessageText(3831, "vlomsgkyt8171d.dll", 3601).text();
    const std::string ls7005 = PMessageText(7005, "vlomsgls8171d.dll", 1).text();
    // rfind with position 0 can match at the very start alone, so this is a starts-with check. It
    // has to stop the test: if the message were missing, both sides below could hold the same
    // fallback text and still agree.
    ASSERT_EQ(kyt3831.rfind("PAV3831A: ", 0), 0u) << kyt3831;
    ASSERT_EQ(ls7005.rfind("LSM7005A: ", 0), 0u) << ls7005;
    EXPECT_EQ(std::string(PClsEnvKYT::gantryMsg(3831)), kyt3831);
    EXPECT_EQ(std::string(PClsEnvLS::gantryMsg(7005)), ls7005);
    EXPECT_EQ(std::string(PClsEnvKYT::gantryMsg(3831, 7005)), kyt3831 + ";  " + ls7005);
    EXPECT_EQ(std::string(PClsEnvKYT::gantryMsg(3831, 7005, "listNLSLanguage()")),
              kyt3831 + " [listNLSLanguage()];  " + ls7005);
    EXPECT_EQ(std::string(PClsEnvKYT::gantryMsg(3831, "listNLSLanguage()")), kyt3831 + " [listNLSLanguage()]");
    EXPECT_EQ(std::string(PClsEnvKYT::gantryMsg(3831, "")), kyt3831 + " []");
}

TEST(PClsEnvKYT, MissingMessagesFallBackToTheCataloguesFallbackText) {
    const std::string fallback = PMessageText(3601, "vlomsgkyt8171d.dll", 3601).text();
    EXPECT_EQ(std::string(PClsEnvKYT::gantryMsg(11)), fallback + " [ID = 11]");
    const std::string lsFallback = PMessageText(1, "vlomsgls8171d.dll", 1).text();
    EXPECT_EQ(std::string(PClsEnvLS::gantryMsg(424242)), lsFallback + " [ID = 424242]");
}

TEST(PClsEnvKYT, CatalogueHoldsTheMessagesTheConnectorRaisesHere) {
    for (int id : {303, 392, 3601, 3688, 3743, 5262, 5372, 7175}) {
        std::string text = PClsEnvKYT::gantryMsg(id).operator const char*();
        // A number the catalogue lacks comes back with "[ID = n]" appended, as the test above
        // shows for 11, so the absence of that mark means the message was found.
        EXPECT_EQ(text.find("[ID ="), std::string::npos) << id << ": " << text;
    }
}

// The failures of the definition and configuration calls: resource managers
// (3900, 3907), collections (3910, 3917), index listings (3981), event
// writing (4003), action-list readings (7214).
TEST(PClsEnvKYT, CatalogueHoldsTheMessagesOfTheDefinitionCalls) {
    for (int id : {3900, 3907, 3910, 3917, 3981, 4003, 7214}) {
        const std::string text = PClsEnvKYT::gantryMsg(id).operator const char*();
        // Stricter than the mark above: the text has to open with its own number, so 3900 must
        // give "PAV3900A: ".
        EXPECT_EQ(text.rfind("PAV" + std::to_string(id) + "A: ", 0), 0u) << id << ": " << text;
    }
}
