/*
 * Looks up message texts by number and compares them with the complete strings expected, first for
 * bare ids, then for the overloads that add a server name, a library server code or a bracketed
 * detail. Both tests pass results through str, so a mismatch prints as readable text.
 */
#include "PClsEnvFed.h"

#include <gtest/gtest.h>

#include <string>

namespace {
std::string str(const TQString& t) { return static_cast<const char*>(t); }
}  // namespace

TEST(PClsEnvFed, ReadsTheFederatedCatalogueAsStored) {
    struct Case { int id; const char* want; };
    // Ids 2607, 2615 and 2704 come back as the text of 2401 with the requested id appended; 2401
    // itself gets no suffix.
    const Case cases[] = {
        {2401, "PAV2401A: Message ID not found"},
        {2406, "PAV2406A: Server name does not exist"},
        {2607, "PAV2401A: Message ID not found [ID = 2607]"},
        {2615, "PAV2401A: Message ID not found [ID = 2615]"},
        {2666, "PAV2666A: Object type %1 should have a three-part name that is ';' delimited"},
        {2534, "PAV2534A: This federated attribute cannot be deleted because it is used by one or more search "
               "templates.  Attribute name="},
        {2703, "PAV2703A: Fail to retrieve user access control list."},
        {2704, "PAV2401A: Message ID not found [ID = 2704]"},
    };
    for (const Case& c : cases) EXPECT_EQ(str(PClsEnvFed::gantryMsg(c.id)), c.want) << c.id;
}

TEST(PClsEnvFed, ComposesDetailAndLibraryServerTexts) {
    EXPECT_EQ(str(PClsEnvFed::gantryMsg(2434, "S1")), "PAV2434A: Server type unknown, server name : [S1]");
    EXPECT_EQ(str(PClsEnvFed::gantryMsg(2434, "")), "PAV2434A: Server type unknown, server name : []");
    const std::string ls = str(PClsEnvFed::lsMsg(98765));
    EXPECT_NE(ls.find("[ID = 98765]"), std::string::npos) << ls;
    // The library server text comes from lsMsg, so only the way it is joined on is fixed here.
    EXPECT_EQ(str(PClsEnvFed::gantryMsg(2407, 98765)), "PAV2407A: Invalid user ID or password;  " + ls);
    EXPECT_EQ(str(PClsEnvFed::gantryMsg(2407, 98765, "D")), "PAV2407A: Invalid user ID or password [D];  " + ls);
}
