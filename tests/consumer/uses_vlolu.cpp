// One class of each area of the core library, with its umbrella alone.
#include <vlolu.h>

#include <cstring>
#include <iostream>
#include <string>

int main() {
    TQDecimal price("12.50");                                   // base: value types
    TQNVPair limit("MAXRESULTS", TQAny(10L));
    TQTimestamp stamp(2024, 2, 29, 12, 30, 0, 0);
    try {                                                        // log: the throw sequence
        throwUsageError(303, "main", "");
    } catch (const TQUsageError& e) {
        std::cout << e.errorId() << "\n";
    }
    TQURL url("http", "localhost", 80, "/index.html");           // net: no connection is made
    TQPid pid;                                                   // data
    pid.setId("A1001");
    TQQTerm term("AGE > 18");                                    // datastore: query expressions
    tqUserDef user;                                              // admin
    user.setName("consumer");
    std::cout << price.toString() << " " << limit.getName() << " " << stamp.asString() << " "
              << pid.getId() << " " << user.getName() << "\n";
    // The headers' version is the library's, and its parts spell it.
    const std::string parts = std::to_string(VLO_VERSION_MAJOR) + "." + std::to_string(VLO_VERSION_MINOR) + "." +
                              std::to_string(VLO_VERSION_PATCH) + ".";
    if (std::strcmp(vloVersion(), VLO_VERSION_STRING) != 0) return 1;
    if ((std::string(VLO_VERSION_STRING) + ".").rfind(parts, 0) != 0) return 1;
    return 0;
}
