// Attribute groups: a named, ordered set of attributes, in LS_ATTRGROUP and
// LS_ATTRGROUPMEMBER; the name is kept as a keyword of class 6, which is
// how the connector finds a group by name. Groups below 1000 are the
// system's.
#include <set>

#include "LibraryServer.h"

namespace libserver {

namespace {

constexpr long kClassAttrGroup = 6;
constexpr long kFirstUserGroup = 1000;
constexpr int16_t kMemberElement = 16;

bool held(Call& call, long id) { return !query(call, "SELECT 1 FROM LS_ATTRGROUP WHERE ID = ?", {num(id)}).empty(); }

// The members a define sends: element 16, one per attribute, in order.
// False, with the answer given, when they do not match the count, or name
// an attribute the server does not have, or one twice.
bool sentMembers(Call& call, std::vector<long>& members) {
    std::set<long> seen;
    for (const Element& e : requestElements(call, 16)) {
        if (e.id != kMemberElement) continue;
        const long attr = e.type % 500 == 2 ? e.asShort() : e.asLong();
        if (!seen.insert(attr).second ||
            query(call, "SELECT 1 FROM ATTRDEF WHERE ID = ?", {num(attr)}).empty()) {
            answerCodes(call, kBadRequest);
            return false;
        }
        members.push_back(attr);
    }
    if (static_cast<long>(members.size()) != static_cast<long>(call.param(15).integer())) {
        answerCodes(call, kBadRequest);
        return false;
    }
    return true;
}

void keepMembers(Call& call, long id, const std::vector<long>& members) {
    query(call, "DELETE FROM LS_ATTRGROUPMEMBER WHERE GROUPID = ?", {num(id)});
    long sequence = 0;
    for (long attr : members)
        query(call, "INSERT INTO LS_ATTRGROUPMEMBER VALUES (?, ?, ?)", {num(id), num(attr), num(++sequence)});
}

// A group whose attributes a component type or an XDO classification uses
// stays.
bool inUse(Call& call, long id) {
    if (!query(call, "SELECT 1 FROM LS_XDO WHERE GROUPID = ?", {num(id)}).empty()) return true;
    if (query(call, sql(call, Sql::objectExists), {txt("LS_ITSET")}).empty()) return false;
    return !query(call, "SELECT 1 FROM LS_ITSET WHERE SETNO = 2 AND C4 = ?", {num(id)}).empty();
}

void defineAttrGroup(Call& call) {
    if (!allowed(call, kPrivAdmin)) return;
    ensureDefinitionTables(database(call));
    const long action = static_cast<long>(call.param(10).integer());
    const std::string name = textParam(call, 12);
    const std::string description = textParam(call, 13);
    long id = static_cast<long>(call.param(14).integer());
    if (action < 1 || action > 3 || (action != 3 && (name.empty() || name.size() > kNameLimit))) {
        answerCodes(call, kBadRequest);
        return;
    }
    if (action != 1 && !held(call, id)) {
        answerCodes(call, kNotFound);
        return;
    }
    if (action != 1 && id < kFirstUserGroup) {
        answerCodes(call, kBadRequest);   // the system's groups are not changed
        return;
    }
    if (action != 3 &&
        !query(call, "SELECT 1 FROM LS_ATTRGROUP WHERE NAME = ? AND ID <> ?", {txt(name), num(action == 1 ? -1 : id)})
             .empty()) {
        answerCodes(call, kAlreadyExists);
        return;
    }
    if (action == 3) {
        if (inUse(call, id)) {
            answerCodes(call, kInUse);
            return;
        }
        query(call, "DELETE FROM LS_ATTRGROUPMEMBER WHERE GROUPID = ?", {num(id)});
        query(call, "DELETE FROM LS_ATTRGROUP WHERE ID = ?", {num(id)});
        dropName(call, kClassAttrGroup, id);
        answerCodes(call, kOk);
        return;
    }
    std::vector<long> members;
    if (!sentMembers(call, members)) return;
    // A group holds at least one attribute; an update that sends none keeps
    // the group's.
    if (members.empty() && action == 1) {
        answerCodes(call, kBadRequest);
        return;
    }
    if (action == 1) {
        id = nextNumber(call, "ATTRGROUP", kFirstUserGroup);
        query(call, "INSERT INTO LS_ATTRGROUP VALUES (?, ?, ?)", {num(id), txt(name), txt(description)});
    } else {
        query(call, "UPDATE LS_ATTRGROUP SET NAME = ?, DESCRIPTION = ? WHERE ID = ?",
              {txt(name), txt(description), num(id)});
    }
    if (!members.empty()) keepMembers(call, id, members);
    keepName(call, kClassAttrGroup, id, name);
    call.param(14).setInteger(id);
    answerCodes(call, kOk);
}

}  // namespace

void listAttrGroups(Call& call) {
    ensureDefinitionTables(database(call));
    const long group = static_cast<long>(call.param(12).integer());
    const std::string where = group > 0 ? " WHERE g.ID = ?" : "";
    const std::vector<Value> args = group > 0 ? std::vector<Value>{num(group)} : std::vector<Value>{};
    tabracli::ResultRows groups;
    groups.columns = {{"ID", SQL_INTEGER, 10, 0, SQL_NO_NULLS},
                      {"NAME", SQL_CHAR, 32, 0, SQL_NO_NULLS},
                      {"DESCRIPTION", SQL_VARCHAR, 254, 0, SQL_NULLABLE}};
    groups.rows = query(call, "SELECT g.ID, g.NAME, g.DESCRIPTION FROM LS_ATTRGROUP g" + where + " ORDER BY g.ID", args);
    tabracli::ResultRows members;
    members.columns = {{"GROUPID", SQL_INTEGER, 10, 0, SQL_NO_NULLS},
                       {"ATTRID", SQL_INTEGER, 10, 0, SQL_NO_NULLS},
                       {"SEQ", SQL_SMALLINT, 5, 0, SQL_NO_NULLS}};
    members.rows = query(call,
                         "SELECT m.GROUPID, m.ATTRID, m.SEQ FROM LS_ATTRGROUPMEMBER m JOIN LS_ATTRGROUP g"
                         " ON g.ID = m.GROUPID" + where + " ORDER BY m.GROUPID, m.SEQ",
                         args);
    answerCodes(call, kOk);
    call.addResultSet(groups);
    call.addResultSet(members);
}

void addAttrGroups() { serveWrite("KYTDEFATTRGROUP", defineAttrGroup); }

}  // namespace libserver
