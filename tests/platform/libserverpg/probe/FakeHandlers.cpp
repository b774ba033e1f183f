// The handlers of the tests' copy of the module (libvlolspgfake.so): the
// module's entry, bridge and SPI wrappers over handlers of the tests' own,
// so that the path from the connector's binding through the ODBC driver to
// a handler and back runs whatever the library server's handlers can do.
#include <string>

#include "PgConnection.h"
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
    // A handler's statements through the seam's PostgreSQL connection: the
    // languages from N on (parameter 6, bound as text against an integer
    // column), a marker inside quotes left alone.
    tabracli::Procedures::add("KYTLISTNLSLANG", [](ProcedureCall& call) {
        libserver::pg::PgConnection connection;
        auto st = connection.prepare("SELECT CODE, NAME, N FROM NLSLANG WHERE N >= ? AND NAME <> '?' ORDER BY N");
        if (!st) throw tabracli::ProcedureError{-104, connection.lastState(), connection.lastError()};
        st->bind(1, ResultValue::ofText(std::to_string(call.param(6).integer())));
        tabracli::ResultRows rows;
        for (int c = 0; c < st->columnCount(); ++c)
            rows.columns.push_back({st->columnName(c), static_cast<SQLSMALLINT>(st->declaredType(c) == "INTEGER" ? SQL_INTEGER : SQL_VARCHAR)});
        libserver::Step step;
        while ((step = st->step()) == libserver::Step::row)
            rows.rows.push_back({st->column(0), st->column(1), st->column(2)});
        if (step == libserver::Step::failed)
            throw tabracli::ProcedureError{-104, connection.lastState(), connection.lastError()};
        call.param(1).setInteger(0);
        call.addResultSet(std::move(rows));
    });
    // Two result sets declared, the first answered: the second is left to
    // the module.
    tabracli::Procedures::add("KYTGETATTRTYPE", [](ProcedureCall& call) {
        tabracli::ResultRows rows;
        rows.columns = {{"ID", SQL_INTEGER}};
        rows.rows.push_back({ResultValue::ofInteger(7)});
        call.addResultSet(std::move(rows));
        call.param(1).setInteger(0);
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
