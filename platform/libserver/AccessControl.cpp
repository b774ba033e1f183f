// Privileges as the server checks them: each user holds one privilege set;
// a call that needs a privilege the set lacks answers 7215 with the
// privilege's code, which the connector names through KYTLISTPRIVILEGE.
#include "LibraryServer.h"

namespace libserver {

namespace {

void listPrivilege(Call& call) {
    tabracli::ResultRows rows;
    rows.columns = {{"CODE", SQL_INTEGER, 10, 0, SQL_NO_NULLS},
                    {"NAME", SQL_CHAR, 32, 0, SQL_NO_NULLS},
                    {"DESCRIPTION", SQL_VARCHAR, 254, 0, SQL_NULLABLE}};
    const long code = static_cast<long>(call.param(11).integer());
    rows.rows = query(call, "SELECT CODE, NAME, DESCRIPTION FROM LS_PRIVILEGE WHERE ? = -1 OR CODE = ? ORDER BY CODE",
                      {num(code), num(code)});
    answerCodes(call, kOk);
    call.addResultSet(rows);
}

}  // namespace

void addAccessControl() { serve("KYTLISTPRIVILEGE", listPrivilege); }

}  // namespace libserver
