// What the tokenizers hold of a connect string, an environment line or a
// server-list line goes wiped: no block freed while such a text is read
// holds the password. Its own executable: the probe replaces the global
// operator new and delete.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FreedSecretsProbe.h"
#include "PParseSeparatedString.h"
#include "PParseTokenString.h"
#include "os/OsWipe.h"

namespace {

// Reads `text` the way the connectors do: looks keys up by name (which reads
// every token before the one found), takes values and plain tokens.
void readAsConnectors(const std::string& text, char separator) {
    PParseSeparatedString tokens(text.c_str(), separator, 1);
    for (const char* key : {"NOSUCHKEY", "PWD", "SCHEMA"}) {
        const unsigned long i = tokens.tokenStringNumber(key);
        if (i == 0) continue;
        TQString value = tokens.tokenString(i).value();
        os::wipe(value);
    }
    for (unsigned long i = 1; i <= tokens.numberOfStrings(); ++i) {
        TQString token = tokens.string(i);
        os::wipe(token);
    }
}

TEST(ParseSecretsTest, TheTokenizersFreeNoCopyOfAPasswordUnwiped) {
    for (const std::string password : {"Horse-Battery-Staple-4711", "pw-4711x"}) {
        SCOPED_TRACE(password);
        const std::vector<std::string> secrets = {password};
        const struct {
            const char* what;
            std::string text;
            char separator;
        } cases[] = {
            {"a connect string", "UID=alice;PWD=" + password + ";SCHEMA=S1;NATIVECONNECTSTRING=(X=1)", ';'},
            {"a quoted password", "UID=alice;PWD='" + password + "'", ';'},
            {"an environment account", "alice;" + password, ';'},
            {"an environment line", "VLOLIB=(" + password + ")", '='},
            {"a server-list line", "SERVER=S1;PWD=" + password + ";OSTYPE=LNX", ';'},
        };
        for (const auto& c : cases) {
            probe::arm(secrets);
            readAsConnectors(c.text, c.separator);
            const int inStrings = probe::freedStringBlocksWithSecret();
            probe::disarm();
            EXPECT_EQ(probe::freedWithSecret(), 0) << c.what << ": blocks freed holding the password";
            EXPECT_EQ(inStrings, 0) << c.what << ": freed string storage holding the password";
        }
    }
}

}  // namespace
