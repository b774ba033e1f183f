// The event log in LS_EVENT: KYTWRITEEVENT appends a record with the
// writer and the time, KYTLISTEVENT reads records back. Codes 1 to 300 are
// the server's administration events, which name no item; codes from 301
// up are item events. Codes below 1000 are the system's, user-defined event
// types are keywords of class 16.
#include "LibraryServer.h"

namespace libserver {

namespace {

constexpr long kClassEventType = 16;
constexpr long kLastAdminEvent = 300;
constexpr long kFirstUserEvent = 1000;
constexpr long kNoEventType = 7123;   // a code no event type has

bool knownCode(Call& call, long code) {
    if (code >= 1 && code < kFirstUserEvent) return true;
    return code >= kFirstUserEvent &&
           !query(call, "SELECT 1 FROM NLSKEYWORD WHERE KWCLASS = ? AND CODE = ?", {num(kClassEventType), num(code)})
                .empty();
}

void writeEvent(Call& call) {
    const long code = static_cast<long>(call.param(10).integer());
    if (!allowed(call, code >= 1 && code <= kLastAdminEvent ? kPrivAdmin : kPrivItemWrite)) return;
    ensureDefinitionTables(database(call));
    if (!knownCode(call, code)) {
        answerCodes(call, kNoEventType);
        return;
    }
    std::vector<Value> values = {num(code), txt(sessionUser(call)),
                                 txt(code <= kLastAdminEvent ? std::string() : textParam(call, 11))};
    for (int p = 12; p <= 16; ++p) values.push_back(txt(textParam(call, p)));
    query(call, sql(call, Sql::insertEvent), values);
    answerCodes(call, kOk);
}

// -1: every record; 0: the records of the item in parameter 11 (all item
// records when it is empty); any other code: its records. Records of item
// events (0 and codes above 300) come with their item id.
void listEvents(Call& call) {
    if (!allowed(call, kPrivAdmin)) return;
    ensureDefinitionTables(database(call));
    const long code = static_cast<long>(call.param(10).integer());
    if (code < -1) {
        answerCodes(call, kBadRequest);
        return;
    }
    const bool withItem = code == 0 || code > kLastAdminEvent;
    const std::string item = textParam(call, 11);
    tabracli::ResultRows rows;
    rows.columns = {{"CODE", SQL_INTEGER, 10, 0, SQL_NO_NULLS},
                    {"CREATED", SQL_TYPE_TIMESTAMP, 26, 6, SQL_NULLABLE},
                    {"USERID", SQL_CHAR, 32, 0, SQL_NO_NULLS}};
    if (withItem) rows.columns.push_back({"ITEMID", SQL_CHAR, 26, 0, SQL_NULLABLE});
    for (int d = 1; d <= 5; ++d) rows.columns.push_back({"DATA" + std::to_string(d), SQL_VARCHAR, 254, 0, SQL_NULLABLE});
    const std::string columns = std::string("SELECT CODE, CREATED, USERID, ") + (withItem ? "ITEMID, " : "") +
                                "DATA1, DATA2, DATA3, DATA4, DATA5 FROM LS_EVENT ";
    if (code == -1) rows.rows = query(call, columns + "ORDER BY SEQ");
    else if (code == 0)
        rows.rows = query(call, columns + "WHERE CODE > ? AND (? = '' OR ITEMID = ?) ORDER BY SEQ",
                          {num(kLastAdminEvent), txt(item), txt(item)});
    else rows.rows = query(call, columns + "WHERE CODE = ? ORDER BY SEQ", {num(code)});
    answerCodes(call, kOk);
    call.addResultSet(rows);
}

}  // namespace

void addEvents() {
    serveWrite("KYTWRITEEVENT", writeEvent);
    serve("KYTLISTEVENT", listEvents);
}

}  // namespace libserver
