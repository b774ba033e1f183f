// Codes, names, catalogue texts and details of the resource-manager
// client's raised failures.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "PClsEnvKYT.h"
#include "TQException.h"
#include "pXDOErrorKYT.h"

namespace {

// The message text, without the state that the exception appends.
std::string textOf(const TQException& e) {
    const std::string text = e.text(0);
    return text.substr(0, text.find("  (STATE) : "));
}

TEST(pXDOErrorKYT, CodesGiveNameAndCatalogueMessage) {
    struct Case { int code; const char* name; int message; };
    const Case cases[] = {
        {10060, "WSAETIMEDOUT", 5332}, {10061, "WSAECONNREFUSED", 5326}, {10066, "WSAENOTEMPTY", 10066},
        {32, "ERROR_SHARING_VIOLATION", 5374}, {110, "ERROR_OPEN_FAILED", 5374}, {10004, "WSAEINTR", 5300},
        {10035, "WSAEWOULDBLOCK", 5306}, {10054, "WSAECONNRESET", 5325}, {10055, "WSAENOBUFS", 5327},
        {10056, "WSAEISCONN", 5328}, {10065, "WSAEHOSTUNREACH", 5336}, {10101, "WSAEDISCON", 5337},
        {11001, "WSAHOST_NOT_FOUND", 5338}, {11004, "WSANO_DATA", 5341}, {10091, "WSASYSNOTREADY", 5348},
        {10093, "WSANOTINITIALISED", 5350}, {2, "ERROR_FILE_NOT_FOUND", 5364}, {1920, "ERROR_CANT_ACCESS_FILE", 5358},
        {5, "ERROR_ACCESS_DENIED", 5351}, {183, "ERROR_ALREADY_EXISTS", 5352},
    };
    for (const Case& c : cases) {
        try {
            pXDOErrorKYT(c.code, 0);
            ADD_FAILURE() << c.code << " did not throw";
        } catch (const TQXDOError& e) {
            EXPECT_EQ(e.errorCode(), c.code);
            EXPECT_STREQ(e.errorState(), c.name) << c.code;
            EXPECT_EQ(textOf(e), std::string(PClsEnvKYT::gantryMsg(c.message))) << c.code;
            EXPECT_EQ(textOf(e).find(" :: "), std::string::npos) << "n = 0 adds no details";
        }
    }
}

TEST(pXDOErrorKYT, UnknownAndUnrecoverableCodesUseFixedTexts) {
    try {
        pXDOErrorKYT(-1, 1, 0, "Socks version is less than 1.1");
    } catch (const TQXDOError& e) {
        EXPECT_STREQ(e.errorState(), "unrecoverable");
        EXPECT_EQ(textOf(e), "Unknown :: Socks version is less than 1.1 ");
    }
    for (int code : {0, 12345, 10072}) {
        try {
            pXDOErrorKYT(code, 0);
        } catch (const TQXDOError& e) {
            EXPECT_STREQ(e.errorState(), "Unknown") << code;
            EXPECT_EQ(textOf(e), "Unknown") << code;
        }
    }
}

TEST(pXDOErrorKYT, ItemsOfEveryKind) {
    try {
        // An address is left out, a double goes without blank, an unknown
        // kind takes no value.
        pXDOErrorKYT(-1, 7, 0, "[A]", 1, -5, 2, 4000000000u, 3, reinterpret_cast<const void*>(0x123456789aULL),
                     4, 6442450944.0, 9, 0, "[B]");
        ADD_FAILURE() << "no throw";
    } catch (const TQXDOError& e) {
        EXPECT_EQ(textOf(e), "Unknown :: [A] -5 4000000000 6442450944[B] ");
    }
}

// No address reaches a text: neither a labelled one nor a bare one, from
// either form of the raise.
TEST(pXDOErrorKYT, NoAddressReachesTheText) {
    int local = 0;
    const void* address = &local;
    char hex[32];
    snprintf(hex, sizeof hex, "%p", address);
    try {
        throw pXDOErrorKYT::failure(10054, {"[Remote host name]", "127.0.0.1", "[Port]", 8080, "[pBuffer]", address,
                                            "[Bytes received]", 12.0});
        ADD_FAILURE() << "no throw";
    } catch (const TQXDOError& e) {
        const std::string text = textOf(e);
        EXPECT_EQ(text, std::string(PClsEnvKYT::gantryMsg(5325)) +
                            " :: [Remote host name] 127.0.0.1 [Port] 8080 [Bytes received] 12");
        EXPECT_EQ(text.find(hex), std::string::npos) << text;
        EXPECT_EQ(text.find("pBuffer"), std::string::npos) << text;
    }
    try {
        pXDOErrorKYT(10022, 4, 0, "[&Sock Addr]", 3, address, 0, "[Socket]", 1, 7);
        ADD_FAILURE() << "no throw";
    } catch (const TQXDOError& e) {
        EXPECT_EQ(textOf(e), std::string(PClsEnvKYT::gantryMsg(5304)) + " :: [Socket] 7 ");
    }
}

// The error id is the connector's message for the code, never 0: a broken
// connection, a refused or reset one each name their own; a code the
// connector has no message for takes the one of a failure without its own.
TEST(pXDOErrorKYT, TheErrorIdIsTheConnectorsMessage) {
    struct Case {
        int code;
        unsigned long id;
    } cases[] = {{10101, 5337}, {10061, 5326}, {10054, 5325}, {10060, 5332}, {2, 5364}, {-1, 3601}, {12345, 3601}};
    for (const Case& c : cases) {
        try {
            throw pXDOErrorKYT::failure(c.code);
            ADD_FAILURE() << c.code;
        } catch (const TQXDOError& e) {
            EXPECT_EQ(e.errorId(), c.id) << c.code;
            EXPECT_EQ(e.errorCode(), c.code);
        }
    }
}

}  // namespace
