#include "PClsEnvTabra.h"

#include <gtest/gtest.h>

#include <string>

#include "PCliTabra.h"

TEST(PClsEnvTabra, ReadsTheConnectorCatalogueAndFallsBackToMessage1201) {
    std::string text = static_cast<const char*>(PClsEnvTabra::gantryMsg(1202));
    EXPECT_EQ(text.rfind("PAV1202A: ", 0), 0u) << text;
    std::string missing = static_cast<const char*>(PClsEnvTabra::gantryMsg(9876));
    EXPECT_EQ(missing.rfind("PAV1201A: ", 0), 0u) << missing;
    EXPECT_NE(missing.find(" [ID = 9876]"), std::string::npos) << missing;
}

TEST(PCliTabra, EscapesSearchPatternCharacters) {
    EXPECT_STREQ(PCliTabra::literalPattern("A_B%C\\D"), "A\\_B\\%C\\\\D");
    EXPECT_STREQ(PCliTabra::literalPattern("PLAIN"), "PLAIN");
}
