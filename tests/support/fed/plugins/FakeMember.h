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
    // Each connect's "server|user|connect string" (the password is kept
    // nowhere).
    std::vector<std::string> connectArgs;
    // The names of the pairs registerMapping received, in order.
    std::vector<std::string> pairNames;
    // The object operations in order: the operation, the member's server,
    // the object or the group's elements in order, the group collection
    // (null for single forms) and the extra arguments of the form called
    // (0: none, 1: option, 2: options and count).
    struct Operation {
        std::string name;
        std::string server;
        std::vector<const void*> objects;
        const void* group = nullptr;
        int form = 0;
        long option = 0;
        const void* options = nullptr;
        long count = 0;
    };
    std::vector<Operation> operations;
};

__attribute__((visibility("default"))) State& state();
// Scripts: createObject answers null; connects of `server` fail logon.
__attribute__((visibility("default"))) void answerNull(bool on);
// Whether registerMapping logs the names it receives in `mappings` and
// `pairNames` (on by default; reset turns it on again). The member keeps its
// mappings either way; a benchmark that registers hundreds of thousands
// turns the log off rather than time the growth of a test's record.
__attribute__((visibility("default"))) void logRegistrations(bool on);
__attribute__((visibility("default"))) void failLogon(const std::string& server);
// The next "connect", "registerMapping" or named object operation
// ("addObjects", ...) of any FAKE member fails once; "stayDisconnected":
// the next connect returns but leaves the member unconnected.
__attribute__((visibility("default"))) void failOnce(const std::string& what);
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
