// The fault suites' program; run as "--child MODE ..." it is the client a
// test starts and kills.
#include <gtest/gtest.h>

#include <string>

#include "FaultFixture.h"

int main(int argc, char** argv) {
    if (argc >= 2 && std::string(argv[1]) == "--child") return e2e::childMain(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
