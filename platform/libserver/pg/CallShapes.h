#pragma once
// How the main connector binds each stored procedure it calls: for every
// parameter its direction, C type, SQL type and column size. A library
// server inside PostgreSQL declares its procedures from these, since the
// ODBC driver leaves the output-only markers out of the CALL it sends and
// maps the procedure's result row onto the caller's output parameters in
// their order: the inputs (in/out ones included) are the procedure's
// arguments, and one in/out parameter with a NULL default for each of the
// caller's output parameters, in his order, makes the result row. Result
// sets come back through in/out cursor parameters after them.
#include <string>
#include <string_view>
#include <vector>

namespace libserver::pg {

struct ParamShape {
    int direction = 0;   // SQL_PARAM_INPUT, SQL_PARAM_OUTPUT or SQL_PARAM_INPUT_OUTPUT
    int cType = 0;
    int sqlType = 0;
    unsigned long size = 0;

    bool input() const;
    bool output() const;
    // The PostgreSQL type the procedure declares for it: as an argument,
    // every integer is a bigint (the driver sends a small integer as an
    // integer, which a smallint argument would not take); as a result, the
    // type of its C type.
    const char* pgType(bool argument) const;
};

struct CallShape {
    std::string name;                 // upper case
    std::vector<ParamShape> params;   // in the caller's order
    int resultSets = 0;               // the cursor parameters after the outputs

    int inputs() const;
    int outputs() const;
};

// Every procedure the connector calls on a library server of this kind.
const std::vector<CallShape>& callShapes();
// The shape of one procedure (any case); null when the connector calls no
// procedure of that name.
const CallShape* callShape(std::string_view name);

}  // namespace libserver::pg
