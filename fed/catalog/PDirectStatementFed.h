#pragma once
// One direct statement of PSchemaMappingFed on the catalogue connection:
// allocated on construction and freed on destruction, so the handle goes on
// every path, a raised failure included. A failed call raises
// TQDatastoreAccessError 394 with the object's diagnostic text, tagged with
// the call ("[SQLFetch]"), and leaves the SQL code and state in the object.
#include <initializer_list>

#include "PSchemaMappingFed.h"
#include "PTabraClient.h"

class PDirectStatementFed {
public:
    PDirectStatementFed(PSchemaMappingFed& owner, const char* function);
    ~PDirectStatementFed();

    void prepare(const char* text);
    void bindLong(int number, int32_t* value, short sqlType = SQL_INTEGER);
    void bindShort(int number, int16_t* value);
    void bindText(int number, char* buffer, unsigned long columnSize, long bufferLength);
    void columnLong(int column, int32_t* value, SQLLEN* indicator = nullptr);
    void columnShort(int column, int16_t* value, SQLLEN* indicator = nullptr);
    void columnText(int column, char* buffer, SQLLEN* indicator = nullptr);
    void execute();
    // True for a row, false for none; anything but a whole row raises,
    // a text cut to fit its buffer too.
    bool fetch();
    // For a prepared count: the keys go into `buffers` (one each, in their
    // order) bound as the parameters; the one row's count is read into
    // `counted`. True when it counted any row.
    bool countsAny(std::initializer_list<long> keys, int32_t* buffers, int32_t* counted);

private:
    PDirectStatementFed(const PDirectStatementFed&) = delete;
    PDirectStatementFed& operator=(const PDirectStatementFed&) = delete;

    void _check(SQLRETURN rc, const char* tag);

    PSchemaMappingFed& _owner;
    const char* _function;
    void* _hdbc;
    SQLHSTMT _hstmt = nullptr;
};
