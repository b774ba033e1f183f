/*
 * Asks a connection's driver what SQL its database takes and keeps the answers in a plain value,
 * which the other methods read without asking again. `of` starts from the defaults and overwrites
 * a field only when the driver answers, so a failed question leaves the default standing. The
 * statement and row methods choose their wording by the product name, while `typeFromName` needs
 * no connection and works from a type code and name alone.
 */
#include "PCliDialect.h"

#include <cstdio>

#include "PTabraClient.h"

namespace {

// Leaves `value` alone when the driver gives no answer. The driver is offered a full SQLUINTEGER,
// so a question with a two-byte answer must not come through here.
bool number(const PTabraClient& cli, void* connection, SQLUSMALLINT info, SQLUINTEGER& value) {
    SQLUINTEGER answer = 0;
    if (!SQL_SUCCEEDED(cli.SQLGetInfo(connection, info, &answer, sizeof answer, nullptr))) return false;
    value = answer;
    return true;
}

// Writes `value` only on success, as `number` does. The buffer holds 128 characters and the
// terminator.
bool text(const PTabraClient& cli, void* connection, SQLUSMALLINT info, std::string& value) {
    char answer[129] = {0};
    SQLSMALLINT length = 0;
    if (!SQL_SUCCEEDED(cli.SQLGetInfo(connection, info, answer, sizeof answer, &length))) return false;
    value = answer;
    return true;
}

}  // namespace

PCliDialect PCliDialect::of(void* connection) {
    PCliDialect d;
    const PTabraClient& cli = PTabraClient::get();
    if (!cli.SQLGetInfo || !connection) return d;
    // SQL_IDENTIFIER_CASE is a two-byte answer.
    SQLUSMALLINT identifierCase = 0;
    if (SQL_SUCCEEDED(cli.SQLGetInfo(connection, SQL_IDENTIFIER_CASE, &identifierCase, sizeof identifierCase, nullptr)))
        d.identifierCase = identifierCase == SQL_IC_LOWER   ? Case::lower
                           : identifierCase == SQL_IC_UPPER ? Case::upper
                                                            : Case::asWritten;
    std::string quote;
    // An empty answer or one of several characters is not taken, and the default quote stays; a
    // single blank becomes NUL.
    if (text(cli, connection, SQL_IDENTIFIER_QUOTE_CHAR, quote) && quote.size() == 1)
        d.quote = quote[0] == ' ' ? '\0' : quote[0];
    SQLUINTEGER positioned = 0;
    if (number(cli, connection, SQL_POSITIONED_STATEMENTS, positioned)) {
        d.positionedUpdate = (positioned & SQL_PS_POSITIONED_UPDATE) != 0;
        d.positionedDelete = (positioned & SQL_PS_POSITIONED_DELETE) != 0;
    }
    SQLUINTEGER schemaUsage = 0;
    if (number(cli, connection, SQL_SCHEMA_USAGE, schemaUsage)) d.schemas = (schemaUsage & SQL_SU_DML_STATEMENTS) != 0;
    text(cli, connection, SQL_DBMS_NAME, d.product);
    return d;
}

short PCliDialect::typeFromName(short reported, const char* typeName, long& size, short& digits) {
    std::string name = typeName ? typeName : "";
    for (char& c : name)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    auto starts = [&](const char* word) { return name.rfind(word, 0) == 0; };
    bool character = reported == SQL_CHAR || reported == SQL_VARCHAR || reported == SQL_LONGVARCHAR ||
                     reported == SQL_WCHAR || reported == SQL_WVARCHAR || reported == SQL_WLONGVARCHAR;
    bool binary = reported == SQL_BINARY || reported == SQL_VARBINARY || reported == SQL_LONGVARBINARY;
    if (character && (starts("DECIMAL") || starts("NUMERIC"))) {
        long precision = 0, scale = 0;
        // Both words have seven letters, so the figures start at 7: `DECIMAL(9,2)` leaves `(9,2)`
        // and gives size 9 and digits 2, while `NUMERIC(5)` matches the second form and gives 5
        // and 0. A bare name changes neither.
        if (std::sscanf(name.c_str() + 7, " ( %ld , %ld )", &precision, &scale) == 2 && precision > 0) {
            size = precision;
            digits = static_cast<short>(scale);
        } else if (std::sscanf(name.c_str() + 7, " ( %ld )", &precision) == 1 && precision > 0) {
            size = precision;
            digits = 0;
        }
        return starts("DECIMAL") ? SQL_DECIMAL : SQL_NUMERIC;
    }
    // A floating type of double precision that the driver reports by the
    // general code (PostgreSQL's float8): the connector writes FLOAT
    // columns as no kind of its own.
    if (reported == SQL_FLOAT && (starts("FLOAT8") || starts("DOUBLE"))) return SQL_DOUBLE;
    if (binary && starts("BLOB")) return SQL_BLOB;
    if (character && starts("CLOB")) return SQL_CLOB;
    return reported;
}

std::string PCliDialect::schemaStatement(const std::string& schema) const {
    if (isPostgreSQL()) return "SET search_path TO " + schema;
    // The path statement below is for the CLI's own database, which is known by its empty product
    // name.
    if (!schemas || !product.empty()) return std::string();
    return "SET PATH = SYSORVANE, SYSFUN, " + schema;
}

std::string PCliDialect::readOnlyStatement() const {
    if (isPostgreSQL()) return "SET SESSION CHARACTERISTICS AS TRANSACTION READ ONLY";
    if (isSQLite()) return "PRAGMA query_only = 1";
    return std::string();
}

std::string PCliDialect::rowIdentity() const {
    if (isPostgreSQL()) return "ctid";
    if (isSQLite()) return "_ROWID_";
    return std::string();
}

std::string PCliDialect::rowIdentityParameter() const {
    // The identity is read and sent as text; PostgreSQL compares its row
    // identifiers with their own type only.
    return isPostgreSQL() ? "CAST(? AS tid)" : "?";
}

std::string PCliDialect::folded(const std::string& name) const {
    std::string out = name;
    if (identifierCase == Case::asWritten) return out;
    for (char& c : out) {
        // Only ASCII letters change; digits, underscores and the bytes of other characters stay.
        if (identifierCase == Case::upper && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (identifierCase == Case::lower && c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}
