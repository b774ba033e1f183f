// Links between items, folder membership among them: KYTLINKITEMS adds and
// removes rows of LS_LINK in the session's transaction, KYTGETLINKEDITEMS
// answers the links of one item in one direction with what the server
// knows of the item at their other end, leaving out the links to items the
// user may not read.
#include <set>

#include "AccessControl.h"
#include "Items.h"

namespace libserver {

namespace {

struct LinkChange {
    short action = 0;   // 1 add, 2 remove
    std::string source, target, linkItem;
    long code = 0;
};

// Five elements an entry: 15 action, 97 target, 95 source, 61 link item, 63 link type.
std::vector<LinkChange> decodeLinks(Call& call) {
    const std::vector<Element> elements = requestElements(call, 10);
    static const int16_t ids[] = {15, 97, 95, 61, 63};
    if (elements.size() % 5 != 0) throw tabracli::ProcedureError{-99999, "22000", "bad link request: element count"};
    std::vector<LinkChange> out;
    for (size_t i = 0; i < elements.size(); i += 5) {
        for (size_t k = 0; k < 5; ++k)
            if (elements[i + k].id != ids[k])
                throw tabracli::ProcedureError{-99999, "22000", "bad link request: element " + std::to_string(i + k)};
        LinkChange c;
        c.action = elements[i].asShort();
        c.target = untilZero(elements[i + 1].value);
        c.source = untilZero(elements[i + 2].value);
        c.linkItem = untilZero(elements[i + 3].value);
        c.code = elements[i + 4].asLong();
        out.push_back(c);
    }
    return out;
}

void linkItems(Call& call) {
    if (!allowed(call, kPrivItemWrite)) return;
    const std::vector<LinkChange> changes = decodeLinks(call);
    if (call.param(12).integer() != static_cast<long long>(changes.size()))
        throw tabracli::ProcedureError{-99999, "22000", "parameter 12 does not count the links"};
    // Every end is held before it is looked for, so that a deletion of one
    // committed meanwhile answers as a missing end does and leaves no link
    // to it behind; in ascending order, so that two linkers holding ends of
    // each other's links do not wait for each other.
    std::set<std::string> ends;
    for (const LinkChange& c : changes) ends.insert({c.source, c.target});
    for (const std::string& end : ends)
        if (!holdItem(call, end).found) {
            answerCodes(call, kNotFound);
            return;
        }
    // A link changes its source; its target must be one the user may read.
    for (const LinkChange& c : changes)
        if (!itemAllowed(call, c.source, kPrivItemWrite) || !itemAllowed(call, c.target, kPrivItemRead)) return;
    for (const LinkChange& c : changes) {
        if (c.action == 1)
            query(call, formOnce(dialectOf(call), [](Dialect d) {
                  return insertReplacing(d, "INTO LS_LINK VALUES (?, ?, ?, ?)", "SOURCEITEMID, TARGETITEMID, LINKTYPE", "SOURCEITEMID, TARGETITEMID, LINKTYPE, LINKITEMID");
              }),
                  {txt(c.source), txt(c.target), num(c.code), c.linkItem.empty() ? nul() : txt(c.linkItem)});
        else
            query(call, "DELETE FROM LS_LINK WHERE SOURCEITEMID = ? AND TARGETITEMID = ? AND LINKTYPE = ?",
                  {txt(c.source), txt(c.target), num(c.code)});
    }
    answerCodes(call, kOk);
}

void getLinkedItems(Call& call) {
    if (!allowed(call, kPrivItemRead)) return;
    const std::string id = textParam(call, 10);
    if (!itemAllowed(call, id, kPrivItemRead)) return;
    const long code = static_cast<long>(call.param(11).integer());
    const long sense = static_cast<long>(call.param(12).integer());   // 0: links to the item, else from it
    const long choice = static_cast<long>(call.param(13).integer());
    const std::string other = sense == 0 ? "L.SOURCEITEMID" : "L.TARGETITEMID";
    const std::string mine = sense == 0 ? "L.TARGETITEMID" : "L.SOURCEITEMID";
    auto links = query(call,
                       "SELECT " + other + ", I.ITEMTYPEID, I.CREATETS, L.LINKTYPE, L.LINKITEMID, I.COMPTYPEID,"
                       " I.VERSIONID, I.COMPONENTID FROM LS_LINK L JOIN LS_ITEM I ON I.ITEMID = " + other +
                       " WHERE " + mine + " = ? AND (? = -1 OR L.LINKTYPE = ?) AND " +
                           readCondition(call, "I", "ITEMID") + " ORDER BY " +
                           // In the order written on SQLite; by the other item where rows have
                           // no number of their own.
                           (dialectOf(call) == Dialect::sqlite ? "L.ROWID" : other + ", L.LINKTYPE"),
                       {txt(id), num(code), num(code)});
    tabracli::ResultRows rows;
    const tabracli::ResultColumn itemId{"ITEMID", SQL_CHAR, 26, 0, SQL_NO_NULLS};
    const tabracli::ResultColumn linkItem{"LINKITEMID", SQL_CHAR, 26, 0, SQL_NULLABLE};
    const tabracli::ResultColumn compId{"COMPID", SQL_CHAR, 18, 0, SQL_NO_NULLS};
    const tabracli::ResultColumn stamp{"CHANGED", SQL_TYPE_TIMESTAMP, 26, 6, SQL_NO_NULLS};
    auto integer = [](const char* name) { return tabracli::ResultColumn{name, SQL_INTEGER, 10, 0, SQL_NO_NULLS}; };
    const tabracli::ResultColumn version{"VERSIONID", SQL_SMALLINT, 5, 0, SQL_NO_NULLS};
    if (choice == 0)
        rows.columns = {itemId, integer("ITEMTYPEID"), stamp, integer("LINKTYPECODE"), linkItem, integer("COMPTYPEID"),
                        version, compId};
    else
        rows.columns = {integer("LINKTYPECODE"), integer("OPTIONS"), itemId, integer("ITEMTYPEID"), compId,
                        integer("COMPTYPEID"), version, stamp, integer("SUBLINKS"), linkItem};
    for (auto& l : links) {
        // Timestamps as the database shows them.
        std::string when = l[2].s;
        if (when.size() >= 19) {
            when[10] = ' ';
            when[13] = ':';
            when[16] = ':';
        }
        const Value stampValue = txt(when);
        if (choice == 0)
            rows.rows.push_back({l[0], l[1], stampValue, l[3], l[4], l[5], l[6], l[7]});
        else
            rows.rows.push_back({l[3], num(0), l[0], l[1], l[7], l[5], l[6], stampValue, num(0), l[4]});
    }
    answerCodes(call, kOk);
    call.addResultSet(rows);
}

}  // namespace

void addLinks() {
    serveWrite("KYTLINKITEMS", linkItems);
    serve("KYTGETLINKEDITEMS", getLinkedItems);
}

}  // namespace libserver
