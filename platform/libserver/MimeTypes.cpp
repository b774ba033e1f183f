// MIME types in LS_MIMETYPE; a new server knows the common text, image and
// binary types.
#include "LibraryServer.h"

namespace libserver {

namespace {

// Strips spaces only, so tabs and other white space stay. The length is last - first + 1: "  gif
// jpg " has first 2 and last 8, which gives the seven characters "gif jpg". A text of spaces alone
// has no first position and comes back empty.
std::string trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Action 1 adds a type, 3 deletes one, and any other action rewrites the row held under the id.
void defineMimeType(Call& call) {
    if (!allowed(call, kPrivAdmin)) return;
    const long action = static_cast<long>(call.param(10).integer());
    long id = static_cast<long>(call.param(11).integer());
    // In the order of the table's columns after ID, FLAG to DISPLAY, because the insert below
    // fills them by position.
    const std::vector<Value> values = {num(call.param(12).integer()), txt(untilZero(call.param(13).bytes())),
                                       txt(untilZero(call.param(14).bytes())), txt(untilZero(call.param(15).bytes())),
                                       txt(untilZero(call.param(16).bytes())), txt(trimmed(untilZero(call.param(18).bytes()))),
                                       txt(trimmed(untilZero(call.param(19).bytes())))};
    const bool held = !query(call, "SELECT 1 FROM LS_MIMETYPE WHERE ID = ?", {num(id)}).empty();
    // An add passes whatever id was sent, since it is given a new number below.
    if (action != 1 && !held) {
        answerCodes(call, kNotFound);
        return;
    }
    if (action == 3) {
        query(call, "DELETE FROM LS_MIMETYPE WHERE ID = ?", {num(id)});
    } else {
        if (action == 1) id = nextNumber(call, "MIMETYPE", 1000);
        // The id goes first, then the seven values: eight for the eight places of the statement.
        std::vector<Value> args = {num(id)};
        args.insert(args.end(), values.begin(), values.end());
        query(call, formOnce(dialectOf(call), [](Dialect d) {
                  return insertReplacing(d, "INTO LS_MIMETYPE VALUES (?, ?, ?, ?, ?, ?, ?, ?)", "ID", "ID, FLAG, MIMETYPE, APPNAME, APPFLAGS, SUFFIXES, NAME, DISPLAY");
              }), args);
    }
    if (call.param(11).isOutput()) call.param(11).setInteger(id);
    answerCodes(call, kOk);
}

void listMimeTypes(Call& call) {
    tabracli::ResultRows out;
    out.columns = {{"ID", SQL_INTEGER, 10, 0, SQL_NO_NULLS},       {"FLAG", SQL_INTEGER, 10, 0, SQL_NO_NULLS},
                   {"MIMETYPE", SQL_VARCHAR, 512, 0, SQL_NULLABLE}, {"APPNAME", SQL_VARCHAR, 512, 0, SQL_NULLABLE},
                   {"APPFLAGS", SQL_VARCHAR, 512, 0, SQL_NULLABLE}, {"SUFFIXES", SQL_VARCHAR, 512, 0, SQL_NULLABLE},
                   {"NAME", SQL_CHAR, 32, 0, SQL_NULLABLE},         {"DISPLAY", SQL_VARCHAR, 254, 0, SQL_NULLABLE}};
    const long id = static_cast<long>(call.param(10).integer());
    // An id of -1 lists every type. The id is bound twice, once for each of its places.
    out.rows = query(call, "SELECT ID, FLAG, MIMETYPE, APPNAME, APPFLAGS, SUFFIXES, NAME, DISPLAY FROM LS_MIMETYPE"
                           " WHERE ? = -1 OR ID = ? ORDER BY ID",
                     {num(id), num(id)});
    answerCodes(call, kOk);
    call.addResultSet(out);
}

}  // namespace

void addMimeTypes() {
    serveWrite("KYTDEFMIMETYPE", defineMimeType);
    serve("KYTLISTMIMETYPE", listMimeTypes);
}

}  // namespace libserver
