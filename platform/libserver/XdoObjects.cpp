// XDO classifications in LS_XDO, their compile options (system type,
// factory, option text) in LS_XDOOPTION. Ids below 1000 are the system's
// content classes, which a new server holds and nobody changes.
#include "LibraryServer.h"

namespace libserver {

namespace {

constexpr long kFirstUserXdo = 1000;
constexpr size_t kTextLimit = 254;
constexpr int16_t kSystemTypeElement = 123;
constexpr int16_t kFactoryElement = 124;
constexpr int16_t kOptionElement = 125;

struct Option {
    long systemType = 0, factory = 0;
    std::string text;
};

// The options of a define: 123, 124 and 125 in turn, one triple each.
bool sentOptions(Call& call, std::vector<Option>& options) {
    // The order of the elements makes the groups: 123 opens a new triple, 124 and 125 fill the one
    // opened last. So 123, 124, 125, 123 gives two options, the second with factory 0 and an empty
    // text.
    for (const Element& e : requestElements(call, 17)) {
        if (e.id == kSystemTypeElement) {
            options.emplace_back();
            options.back().systemType = e.asShort();
        } else if (options.empty()) {
            // Without a system type before it there is no triple to fill, and back() on an empty
            // vector is undefined.
            answerCodes(call, kBadRequest);
            return false;
        } else if (e.id == kFactoryElement) {
            options.back().factory = e.asShort();
        } else if (e.id == kOptionElement) {
            options.back().text = untilZero(e.value);
        }
    }
    // The caller's count must agree with the triples found; 0 with no elements passes and means no
    // options.
    if (static_cast<long>(options.size()) != static_cast<long>(call.param(16).integer())) {
        answerCodes(call, kBadRequest);
        return false;
    }
    return true;
}

// Action 1 creates, 2 changes and 3 deletes. Each refusal comes before the first change to LS_XDO
// or LS_XDOOPTION, so a refused call leaves both as they were; a new check belongs above those
// statements too.
void defineXdo(Call& call) {
    if (!allowed(call, kPrivAdmin)) return;
    ensureDefinitionTables(database(call));
    const long action = static_cast<long>(call.param(10).integer());
    long id = static_cast<long>(call.param(11).integer());
    const long group = static_cast<long>(call.param(12).integer());
    const std::string name = textParam(call, 13);
    const std::string description = textParam(call, 14);
    // A delete goes by id alone; the other two actions need a name of 1 to 254 bytes.
    if (action < 1 || action > 3 || (action != 3 && (name.empty() || name.size() > kTextLimit))) {
        answerCodes(call, kBadRequest);
        return;
    }
    const bool held = action != 1 && !query(call, "SELECT 1 FROM LS_XDO WHERE ID = ?", {num(id)}).empty();
    if (action != 1 && !held) {
        answerCodes(call, kNotFound);
        return;
    }
    // Comes after the lookup: id 500 answers kBadRequest when it is held, kNotFound when it isn't.
    if (action != 1 && id < kFirstUserXdo) {
        answerCodes(call, kBadRequest);
        return;
    }
    if (action == 3) {
        query(call, "DELETE FROM LS_XDOOPTION WHERE XDOID = ?", {num(id)});
        query(call, "DELETE FROM LS_XDO WHERE ID = ?", {num(id)});
        answerCodes(call, kOk);
        return;
    }
    // A change leaves its own row out, so it may keep its name; a create has no row yet and passes
    // -1.
    if (!query(call, "SELECT 1 FROM LS_XDO WHERE NAME = ? AND ID <> ?", {txt(name), num(action == 1 ? -1 : id)}).empty()) {
        answerCodes(call, kAlreadyExists);
        return;
    }
    std::string groupName;
    // The name is stored beside the id because the list falls back on it when the group's row is
    // gone. A group of 0 or less means none: 0 and an empty name are stored.
    if (group > 0) {
        auto found = query(call, "SELECT NAME FROM LS_ATTRGROUP WHERE ID = ?", {num(group)});
        if (found.empty()) {
            answerCodes(call, kNotFound);
            return;
        }
        groupName = found[0][0].s;
    }
    std::vector<Option> options;
    if (!sentOptions(call, options)) return;
    // Taken after the last refusal, so a refused create uses up no number. An id sent with a
    // create is ignored.
    if (action == 1) id = nextNumber(call, "XDO", kFirstUserXdo);
    query(call, formOnce(dialectOf(call), [](Dialect d) {
                  return insertReplacing(d, "INTO LS_XDO VALUES (?, ?, ?, ?, ?)", "ID", "ID, GROUPID, GROUPNAME, NAME, DESCRIPTION");
              }),
          {num(id), num(group > 0 ? group : 0), txt(groupName), txt(name), txt(description)});
    // Options are replaced as a whole, not merged: a change that sends none removes those held.
    // The new ones are numbered from 1 in the order sent, which the list's ORDER BY gives back.
    query(call, "DELETE FROM LS_XDOOPTION WHERE XDOID = ?", {num(id)});
    long sequence = 0;
    for (const Option& o : options)
        query(call, "INSERT INTO LS_XDOOPTION VALUES (?, ?, ?, ?, ?)",
              {num(id), num(++sequence), num(o.systemType), num(o.factory), txt(o.text)});
    call.param(11).setInteger(id);
    answerCodes(call, kOk);
}

// One row per compile option, the rows of a classification together; one
// without option (system type and factory 0) for a classification that has
// none.
void listXdos(Call& call) {
    ensureDefinitionTables(database(call));
    const long id = static_cast<long>(call.param(10).integer());
    tabracli::ResultRows rows;
    // Matched to the SELECT by position: a column added or moved here needs the same there.
    rows.columns = {{"ID", SQL_INTEGER, 10, 0, SQL_NO_NULLS},          {"GROUPID", SQL_INTEGER, 10, 0, SQL_NULLABLE},
                    {"GROUPNAME", SQL_VARCHAR, 254, 0, SQL_NULLABLE}, {"NAME", SQL_VARCHAR, 254, 0, SQL_NO_NULLS},
                    {"DESCRIPTION", SQL_VARCHAR, 254, 0, SQL_NULLABLE}, {"UNUSED", SQL_VARCHAR, 254, 0, SQL_NULLABLE},
                    {"SYSTEMTYPE", SQL_SMALLINT, 5, 0, SQL_NULLABLE},   {"FACTORY", SQL_SMALLINT, 5, 0, SQL_NULLABLE},
                    {"OPTION", SQL_VARCHAR, 254, 0, SQL_NULLABLE}};
    rows.rows = query(call,
                      // The group's name as it is now.
                      "SELECT x.ID, x.GROUPID, COALESCE(g.NAME, x.GROUPNAME), x.NAME, x.DESCRIPTION, '',"
                      " COALESCE(o.SYSTEMTYPE, 0), COALESCE(o.FACTORY, 0), COALESCE(o.OPTIONTEXT, '') FROM LS_XDO x"
                      " LEFT JOIN LS_ATTRGROUP g ON g.ID = x.GROUPID LEFT JOIN LS_XDOOPTION o ON o.XDOID = x.ID"
                      " WHERE ? <= 0 OR x.ID = ? ORDER BY x.ID, o.SEQ",
                      {num(id), num(id)});
    // An unknown id is no error here: it answers kOk with an empty set.
    answerCodes(call, kOk);
    call.addResultSet(rows);
}

}  // namespace

void addXdoObjects() {
    serveWrite("KYTDEFINEXDOOBJECT", defineXdo);
    serve("KYTLISTXDOOBJECT", listXdos);
}

}  // namespace libserver
