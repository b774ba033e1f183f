#pragma once
// The library server's data-model procedures for the main connector's
// tests, over tables of the session's own database (made on first use):
//
//   attribute groups  ATTRGROUP(ID, NAME, DESCRIPTION),
//                     ATTRGROUPMEMBER(GROUPID, ATTRID, SEQ)
//     KYTGETATTRTYPE with attribute id 0 answers the group rows (id -1: all,
//     by id) and then the member rows in group and sequence order; with
//     `seed` members the member rows come as given, in that order.
//     KYTDEFATTRGROUP keeps the block's member ids; a new group gets the
//     next id from 1000 on, a name that exists answers 7010.
//   events            EVENTLOG(CODE, CREATED, USERID, ITEMID, D1..D5)
//     KYTLISTEVENT answers 8 columns for a code below 0 or from 1 to 300,
//     else 9 (with the item id); KYTWRITEEVENT appends a row stamped with
//     the session's user and no time.
//   indexes           CTINDEX(COMPTYPE, NAME, SCHEMA, RULE, POS, COL, ORD)
//     KYTLISTINDEXONCOMP answers one row per index column; KYTDEFINDEXONCOMP
//     keeps the block's (member, group, order) triples as ATTRggggg mmmmm.
//   XDO classes       XDOCLASS(ID, GROUPID, GROUPNAME, NAME, DESCRIPTION),
//                     XDOOPTION(ID, SYSTYPE, FACTORY, TEXT)
//     KYTLISTXDOOBJECT answers one row per option (one row without any);
//     KYTDEFINEXDOOBJECT keeps the block's options; a new class gets the
//     next id from 1000 on.
//
// Every procedure takes scripted return codes (scriptReturnCode) and is
// recorded by the stand-in (lastCall, callCount).
#include <string>
#include <vector>

#include "TabraProcedures.h"

namespace lsdouble {

struct GroupRow {
    long id = 0;
    std::string name;
    std::string description;
};
struct MemberRow {
    long groupId = 0;
    long attrId = 0;
    short sequence = 0;
};
void addAttrGroups(const std::vector<GroupRow>& groups = {}, const std::vector<MemberRow>& members = {});

struct EventRow {
    long code = 0;
    std::string created;   // "" for NULL
    std::string user;
    std::string itemId;
    std::vector<std::string> data;
};
void addEvents(const std::vector<EventRow>& seed = {});

struct IndexColumnRow {
    long compType = 0;
    std::string name;
    std::string schema;
    std::string rule;
    short columns = 0;
    std::string column;
    short position = 0;
    std::string order;
};
void addIndexes(const std::vector<IndexColumnRow>& seed = {});

struct XDORow {
    long id = 0;
    long groupId = 0;
    std::string groupName;
    std::string name;
    std::string description;   // "" for NULL
    short systemType = 0;
    short factory = 0;
    std::string option;
};
void addXDOClasses(const std::vector<XDORow>& seed = {});

// The elements of a recorded call's block at `clobParam` and the next one.
struct SentElement {
    int id;
    long number;
    std::string text;
};
std::vector<SentElement> sentBlock(const tabracli::CallRecord& call, int clobParam);

}  // namespace lsdouble
