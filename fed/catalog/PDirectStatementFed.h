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
    // Result columns `first`, first + 1, ... into `values`, each bound as
    // its type says (32-bit integer, 16-bit integer, text buffer); with
    // `indicators`, the indicator of the i-th one is indicators[i].
    template <class... Values>
    void columns(int first, SQLLEN* indicators, Values*... values) {
        int i = 0;
        ((_column(first + i, values, indicators != nullptr ? indicators + i : nullptr), ++i), ...);
    }
    void execute();
    // True for a row, false for none; anything but a whole row raises,
    // a text cut to fit its buffer too.
    bool fetch();
    // For a prepared statement of integer keys and one integer column: the
    // keys go into `buffers` (one each, in their order) bound as the
    // parameters, `column` (set to 0) is bound as the column, and the
    // statement runs; the caller fetches.
    void runKeyed(std::initializer_list<long> keys, int32_t* buffers, int32_t* column);
    // For a prepared count (runKeyed): true when it counted any row.
    bool countsAny(std::initializer_list<long> keys, int32_t* buffers, int32_t* counted);

private:
    PDirectStatementFed(const PDirectStatementFed&) = delete;
    PDirectStatementFed& operator=(const PDirectStatementFed&) = delete;

    void _check(SQLRETURN rc, const char* tag);
    void _bindColumn(int column, SQLSMALLINT cType, void* buffer, SQLLEN length, SQLLEN* indicator);
    void _column(int column, int32_t* value, SQLLEN* indicator) { columnLong(column, value, indicator); }
    void _column(int column, int16_t* value, SQLLEN* indicator) { columnShort(column, value, indicator); }
    void _column(int column, char* buffer, SQLLEN* indicator) { columnText(column, buffer, indicator); }

    PSchemaMappingFed& _owner;
    const char* _function;
    void* _hdbc;
    SQLHSTMT _hstmt = nullptr;
};
