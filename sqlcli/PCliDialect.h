#pragma once
// What the database behind a connection supports, as its driver answers
// SQLGetInfo: how it folds names written without delimiters, the character
// that delimits them, whether it runs positioned UPDATE and DELETE, and
// whether tables belong to schemas. A client without SQLGetInfo is the
// CLI's own database: upper case, '"', positioned statements and schemas.
#include <string>

struct PCliDialect {
    enum class Case { upper, lower, asWritten };

    Case identifierCase = Case::upper;
    // The character of delimited identifiers; NUL where the database has
    // none (the driver answers a blank), and then a name that needs
    // delimiters cannot be written.
    char quote = '"';
    bool positionedUpdate = true;
    bool positionedDelete = true;
    bool schemas = true;
    std::string product;   // the database's name (SQL_DBMS_NAME), empty for the CLI's own

    static PCliDialect of(void* connection);

    bool isPostgreSQL() const { return product == "PostgreSQL"; }
    bool isSQLite() const { return product == "SQLite"; }

    // The session statements in the database's own words, empty where it
    // has none. `schema` must be a plain identifier.
    // Names the schema of unqualified names (the CLI's own database: the
    // path of routines too).
    std::string schemaStatement(const std::string& schema) const;
    // Makes the session read-only where the driver does not do it for the
    // access-mode attribute.
    std::string readOnlyStatement() const;
    // The column that names a row of any table without a key, as the
    // database calls it, and how a parameter is compared with it: the
    // driver reports none for such a table (SQLSpecialColumns), but the
    // database has one. Empty where there is none to be had.
    std::string rowIdentity() const;
    std::string rowIdentityParameter() const;
    // A name written without delimiters, as the database folds it.
    std::string folded(const std::string& name) const;

    // The type of a column whose driver reports a general code for a type
    // it names more precisely (a DECIMAL(9,2) as a character type, a BLOB
    // as a binary one, a CLOB as a character one): the precise code, with
    // the precision and scale that the name gives; any other as reported.
    static short typeFromName(short reported, const char* typeName, long& size, short& digits);
};
