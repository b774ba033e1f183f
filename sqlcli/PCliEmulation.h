#pragma once
// What a standard ODBC driver manager lacks of the SQL/CLI, done with its
// standard calls:
// - every environment is set to ODBC 3 behaviour as it is allocated (a
//   driver manager refuses connections before);
// - a column bound to a locator is read whole through SQLGetData after each
//   fetch and held as bytes under a locator number until its statement is
//   closed; SQLGetLength and SQLGetSubString answer from those bytes, and a
//   locator bound as a parameter sends them;
// - a column bound to a file is read the same way and written to the file
//   as its options say; a parameter bound to a file sends the file's bytes;
// - a block fetch with such columns is made one row at a time into the
//   caller's row arrays;
// - the CLI's large-object SQL and C type codes are sent as the ODBC codes
//   of the long types, and long binary and character columns are described
//   with the large-object codes.
// - a procedure's result sets, which a server answers as cursors named in
//   the call's row, are read one a set on the call's statement; a set the
//   row names no cursor for is an empty set in its place (no row, no
//   column), answered without a trip to the server.
// A failure of the emulation itself is reported through SQLError and
// SQLGetDiagRec on the statement, as a driver's would be.
struct PTabraClient;

struct PCliEmulation {
    // Puts the environment set-up in place where the client has
    // SQLSetEnvAttr, and the emulations where it lacks the large-object
    // calls (`client.emulated`); keeps the client's own functions for them.
    static void install(PTabraClient& client);
};
