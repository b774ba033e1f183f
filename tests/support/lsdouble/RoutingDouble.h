#pragma once
// The routing-definition server of the federated library server for the
// federated connector's tests: work lists and the access-control lists that
// guard them, in tables of the catalogue's own data source, written inside
// the caller's transaction (a rollback of the catalogue undoes a define).
//
//   ACLs:        RTACL(CODE, NAME)
//   work lists:  RTWORKLIST(ID, NAME, ACLCODE, DESCRIPTION)
//   actions:     RTACTION(ID, NAME, DESCRIPTION, PREDEFINED, AUDIT, PROMPT,
//                SHORTCUT, UXFUNC, UXDLL, UXCLASS, COMMAND, URL, ICON)
//   action lists: RTACTIONLIST(ID, NAME, DESCRIPTION) and
//                RTLISTMEMBER(LISTID, ACTIONID, POS)
//   diagrams:    RTDIAGRAM (the 24 values, the time stamp as the catalogue
//                keeps it, and CHECKOUTUSER) and RTPROMPT(DIAGRAMID, NUM,
//                FLAG, PROMPT, NAME, VALUE)
//
// Diagrams: KYTDEFWFDIAGRAM answers 7027 for a name held, 3657 for an id
// not held; a check-out is held per diagram by the session's user: another
// user's check-out or unlock answers 7211, an unlock of a diagram nobody
// holds 7212. KYTDEFDIAGPROMPT reads elements 118 to 122 with the double's
// own block reader; a delete that finds no prompt answers 3657 with the
// extended return code 100. KYTLISTDIAGRAM answers the diagrams (26
// columns) and then their prompt variables.
//
// KYTLISTNLSKEYWRD answers class 13 from RTACL, 23 from RTWORKLIST, 24
// from RTACTION and 25 from RTACTIONLIST (code, name as stored). A define
// that adds a name already held answers 7027, an update or delete of an id
// not held 3657; new ids start at 5001 (work lists) and 6001 (actions). An
// action that a list holds is neither updated nor deleted: 3657 with the
// extended return code -532. KYTLISTACTION answers four result sets: the
// actions, then (id, text) rows of audit comments, prompts and shortcuts;
// KYTLSTACTNINACTN the same for the members of one list, in their order.
// KYTDEFACTIONLIST reads its members from the parameter block (elements
// 117), answers 7010 for a name already held and keeps the id it was sent
// for a list not held (new ids from 7001 on). Any procedure can be given a one-shot return code instead.
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace lsdouble {

// A one-shot answer: the next call of the procedure sets these codes and
// changes nothing.
struct OneShot {
    long returnCode = 0;
    long reasonCode = 0;
    long sqlCode = 0;
};

struct SeedACL {
    long code = 0;
    std::string name;
};

struct SeedWorkList {
    long id = 0;
    std::string name;   // as stored, trailing blanks and all
    long aclCode = 0;
};

struct RoutingServer {
    // Rows the tables start with, written when a data source's tables are
    // first made (at the first call on it).
    std::vector<SeedACL> acls;
    std::vector<SeedWorkList> workLists;
    std::map<std::string, OneShot> oneShot;   // procedure name -> answer, consumed by its next call
    // The member ids (elements 117) that the last KYTDEFACTIONLIST read with
    // the double's own block reader.
    std::vector<long> lastMembers;
    // KYTLISTDIAGRAM answers its diagrams without the prompt result set.
    bool omitPromptSet = false;
};

// Registers the routing procedures and KYTLISTNLSKEYWRD over
// `server`, and returns it.
std::shared_ptr<RoutingServer> addRouting(RoutingServer server = {});

}  // namespace lsdouble
