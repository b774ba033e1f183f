#pragma once
// The test-control entry of the FAKE member plug-in (libvlofakefac8171d.so,
// type FAKE): what the federated datastore did to its members, and what
// the next members answer. Tests link the plug-in and read its state here,
// never through the federated datastore.
#include <string>
#include <vector>

namespace fakemember {

struct State {
    std::vector<std::string> connects;      // "server/user"
    std::vector<std::string> mappings;      // names registered, in order
    std::vector<std::string> objectTypes;   // createDDO's object types
    std::vector<std::string> queries;       // mapping names of executed queries
    // Each executed query whole: "<type> <name>/<type>: " and its tree, an
    // inner node as "(left AND|OR right)", a leaf as "<type>@<name>/<type>"
    // with " assoc=<mapping>", " {options}" and per sub-expression
    // " [<mapping>:<mapping type> <term> {options}]".
    std::vector<std::string> described;
};

__attribute__((visibility("default"))) State& state();
// Scripts: createObject answers null; connects of `server` fail logon.
__attribute__((visibility("default"))) void answerNull(bool on);
__attribute__((visibility("default"))) void failLogon(const std::string& server);
__attribute__((visibility("default"))) void reset();

// What a member of `server` delivers to executeWithCallback, on a thread of
// its own: one block per entry of `blocks` (rows titled "<server>-<n>"),
// the last entry as its last block, each after `delayMs`; with
// `untilStopped` blocks of `blocks[0]` rows go on until it is answered 1.
// A server without a script delivers one empty last block.
struct CallbackScript {
    std::vector<int> blocks;
    int delayMs = 0;
    bool untilStopped = false;
    // executeWithCallback fails (TQDatastoreAccessError 394) and delivers nothing.
    bool refuse = false;
};
__attribute__((visibility("default"))) void scriptCallback(const std::string& server, const CallbackScript& script);
// Waits for every delivery thread the members started (reset does too).
__attribute__((visibility("default"))) void joinDeliveries();

}  // namespace fakemember
