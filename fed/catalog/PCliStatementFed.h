#pragma once
// One statement of the federated catalogue connection, run directly
// through the SQL/CLI client on that connection's own handles: allocated on
// construction, freed on destruction. Every call that fails raises
// TQDatastoreAccessError 394 naming the call in brackets ("[SQLPrepare]")
// with the client's diagnostic, its SQL code and its SQLSTATE; a fetch that
// finds no row is not a failure.
#include "vloexport.h"

class VLO_EXPORT PCliStatementFed {
public:
    PCliStatementFed(void* henv, void* hdbc);
    virtual ~PCliStatementFed();

    void* handle() { return _hstmt; }

    void prepare(const char* text);
    // Number from 1; direction 1 in, 2 in/out, 4 out.
    void bindParameter(int number, short direction, short cType, short sqlType, unsigned long columnSize,
                       void* buffer, long bufferLength, long* indicator);
    // Column from 1; the indicator, where given, is -1 for a null column.
    void bindColumn(int column, short cType, void* buffer, long bufferLength, long* indicator);
    void execute();
    // True for a row, false when none is left.
    bool fetch();
    // The next result set of a procedure call; false when none is left.
    bool moreResults();
    short resultColumns();
    // Closes the cursor, drops the column and parameter bindings: the
    // statement can run again.
    void reset();
    // The same three steps on any statement of the connection, each taken
    // while the one before passed (success, or success with information):
    // the step that failed ("SQL_CLOSE", "SQL_UNBIND", "SQL_RESET_PARAMS"),
    // or null when all passed.
    static const char* resetSteps(void* hstmt);

    // Raises for a return other than success; `call` is the function's
    // name as the text names it.
    void check(long rc, const char* call);

private:
    PCliStatementFed(const PCliStatementFed&) = delete;
    PCliStatementFed& operator=(const PCliStatementFed&) = delete;

    void* _henv;
    void* _hdbc;
    void* _hstmt = nullptr;
};
