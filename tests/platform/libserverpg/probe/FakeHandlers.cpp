// The handlers of the tests' copy of the module (libvlolspgfake.so): the
// module's entry, bridge and SPI wrappers over handlers of the tests' own,
// so that the path from the connector's binding through the ODBC driver to
// a handler and back runs whatever the library server's handlers can do.
#include <string>

#include "TabraProcedures.h"

using tabracli::ProcedureCall;
using tabracli::ResultValue;

extern "C" __attribute__((visibility("default"))) void tabracliRegisterProcedures() {
    // In/out values and one result set: parameter 10 (a bigint) comes back
    // doubled, 11 (four characters) as the first three of the token.
    tabracli::Procedures::add("KYTLISTMIMETYPE", [](ProcedureCall& call) {
        const long long sent = call.param(10).integer();
        call.param(1).setInteger(0);
        call.param(2).setInteger(sent + 1);
        call.param(9).setInteger(static_cast<long long>(call.param(7).bytes().size()));
        call.param(10).setInteger(sent * 2);
        call.param(11).setBytes(call.param(8).bytes().substr(0, 3));
        tabracli::ResultRows rows;
        rows.columns = {{"ID", SQL_INTEGER}, {"MIMETYPE", SQL_VARCHAR}, {"DATA", SQL_BLOB}};
        rows.rows.push_back({ResultValue::ofInteger(1), ResultValue::ofText("text/plain"),
                             ResultValue::ofBytes(std::string("\0\xff", 2))});
        rows.rows.push_back({ResultValue::ofInteger(2), ResultValue::ofText("image/png"), ResultValue{}});
        call.addResultSet(std::move(rows));
    });
    // The first call of each backend meets a deadlock; the call is run
    // again inside, and answers how many times it ran.
    tabracli::Procedures::add("KYTLOGOFF", [](ProcedureCall& call) {
        static int runs = 0;
        if (++runs == 1) throw tabracli::ProcedureError{-911, "40P01", "deadlock detected"};
        call.param(1).setInteger(0);
        call.param(9).setInteger(runs);
    });
}
