#pragma once
// The library server's run-time document routing for the main connector's
// tests: processes with their route steps, work lists over work nodes, and
// work packages with their resume lists and container data, in tables of
// the session's own database, written inside the caller's transaction (a
// rollback undoes a start, a move or an update). Every statement binds its
// values.
//
//   route steps:    DRSTEP(PROCESS, FROMNODE, TONODE, SELECTION)
//   work lists:     DRWORKLIST(NAME, NODE, POS)
//   work packages:  DRPACKAGE(ITEMID, COMPID, VERSION, PRIORITY, OWNER, USERMOVED, LASTMOVED,
//                   NOTIFYSTATE, NOTIFYTIME, SUSPENDSTATE, RESUMETIME, PROCESS, NODE,
//                   ROUTEDITEM, ROUTEDCOMP, ROUTEDTYPE, ROUTEDVERSION, CHECKEDOUT, SEQ)
//   resume lists:   DRRESUME(COMPID, TYPEID, QUANTITY, POS)
//   container data: DRCONTAINER(COMPID, NAME, VALUE, POS)
//
// KYTSTARTPROCESS puts the item at the node that the process's START step
// leads to; KYTITEMROUTE follows the step of the selection from the
// package's node (to END: the package ends, component id "-1"); at level 2
// a move gives the package a new component id, answered in parameter 10.
// KYTGETWORK finds by component id (type 0) or takes the next work of a
// work list (type 2): not suspended, owned by the asking user or by nobody,
// highest priority first, then oldest; it always answers its three result
// sets. KYTGETWORKLIST counts and lists the packages at the list's nodes
// that are not suspended, KYTGETITEMROUTING the packages that route an
// item. Rows carry the declared types of the 23-column work-package row.
//
// Refusal codes of the double:
//   KYTSTARTPROCESS   7500 no such process, 7502 an item the item double does not hold
//   KYTITEMROUTE      7502 no such work package, 7508 no step of that selection, 7524 suspended
//   KYTENDPROCESS     7503 no such work package
//   KYTGETWORK        7503 no such work package (type 0), 7511 no such work list (type 2)
//   KYTUPDATEWORKPKG  7503 no such work package, 7506 suspended already, 7509 resumed while not suspended
//   KYTGETWORKLIST    7511 no such work list
// Any procedure can be given a one-shot return code instead, which changes
// nothing.
//
// Workflow actions and action lists (codes from 1000 up, each name also an
// NLS keyword of class 33 or 34 in the session's language):
//   actions:        DRACTION(CODE, NAME, DESCRIPTION, PREDEFINED, FUNC, DLL, CLS, CMD, URL, ICON)
//   action texts:   DRACTIONTEXT(CODE, KIND, TEXT)   KIND 0 audit comment, 1 prompt, 2 shortcut
//   action lists:   DRACTIONLIST(CODE, NAME, DESCRIPTION)
//   list members:   DRLISTMEMBER(LISTCODE, ACTIONCODE, POS)
//   KYTDEFINEACTIONLU    7027 a name taken (add), 7001 no such code; deleting an action a list
//                        holds answers 7030 with SQL return code -532
//   KYTDEFACTIONLISTLU   7010 a name taken (add), 7001 no such code, 7002 a member code unknown
//   KYTLISTACTIONLU, KYTLSTACTNINACTNLU, KYTLISTACTNLISTLU  read by code (-1: all)
//   KYTVALIDATESQL       prepares (never runs) a SELECT with the expression as its condition:
//                        7400 and SQLite's message in parameter 10 when that fails
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "LSBlock.h"
#include "RoutingDouble.h"

namespace lsdouble {

struct RoutedItem {
    long componentType = 0;
    short version = 1;
};

struct DocRoutingServer {
    int level = 1;
    std::map<std::string, OneShot> oneShot;   // procedure name -> answer, consumed by its next call
    // The item double: component type and version of each item id.
    std::map<std::string, RoutedItem> items;
    // Names answered for the item-type ids of resume lists.
    std::map<long, std::string> itemTypeNames;
    // What the calls sent, read with the double's own block reader: by
    // "PROCEDURE:parameter" of the block's character part.
    std::map<std::string, std::vector<Element>> received;
    std::map<std::string, long> counts;   // "PROCEDURE:parameter" of a count
    // Seeds not yet written into a data source's tables.
    struct Step {
        std::string from, to, selection;
    };
    std::vector<std::pair<std::string, std::vector<Step>>> pendingProcesses;
    std::vector<std::pair<std::string, std::vector<std::string>>> pendingWorkLists;

    void defineProcess(const std::string& name, std::vector<Step> steps) {
        pendingProcesses.emplace_back(name, std::move(steps));
    }
    void defineWorkList(const std::string& name, std::vector<std::string> nodes) {
        pendingWorkLists.emplace_back(name, std::move(nodes));
    }
};

// Registers the routing and action procedures over `server` and returns it.
std::shared_ptr<DocRoutingServer> addDocRouting(DocRoutingServer server = {});

}  // namespace lsdouble
