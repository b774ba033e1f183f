/*
 * Declares the C call interface through which a program connects to a database, runs SQL and reads
 * results back. Handles are opaque pointers made from the top down, an environment, then a
 * connection, then a statement, and they are freed in the reverse order. On a statement, control
 * runs from prepare or direct execution through binding to fetching, and the catalog calls leave a
 * result set that is fetched in the same way. Calls report through SQLRETURN, and the text behind
 * a failure is read from the handle with the diagnostics calls. The negative constants depend on
 * context, because a length, a type and an indicator can share one number.
 */
#pragma once
// The Tabra SQL/CLI client: the ODBC-style call-level interface that the
// system's drivers and connectors call. Names, signatures and constant values
// are those of standard ODBC on a 64-bit platform (SQLLEN is 8 bytes,
// SQLINTEGER 4); the large-object additions (locators, file binding, the
// graphic types) carry the values the callers use.

#include <cstdint>

// Keeps the entry visible to the dynamic linker even when the library is built with hidden symbols
// by default.
#define TABRACLI_API __attribute__((visibility("default")))

typedef unsigned char SQLCHAR;
typedef signed char SQLSCHAR;
typedef short SQLSMALLINT;
typedef unsigned short SQLUSMALLINT;
typedef int SQLINTEGER;
typedef unsigned int SQLUINTEGER;
// Signed, because an indicator of this type carries negative marks such as SQL_NULL_DATA as well
// as byte counts. A caller that binds a 4-byte variable here would have its neighbour overwritten,
// since 8 bytes are written.
typedef int64_t SQLLEN;
typedef uint64_t SQLULEN;
typedef int64_t SQLBIGINT;
typedef uint64_t SQLUBIGINT;
typedef short SQLRETURN;
typedef double SQLDOUBLE;
typedef float SQLREAL;
typedef void* SQLPOINTER;
// The three handle types below are plain aliases of void*, so the compiler accepts a connection
// where a statement is expected; the mistake first shows at run time.
typedef void* SQLHANDLE;
typedef SQLHANDLE SQLHENV;
typedef SQLHANDLE SQLHDBC;
typedef SQLHANDLE SQLHSTMT;
typedef void* SQLHWND;

// The memory layout a buffer bound as SQL_C_TYPE_DATE must have: three 16-bit fields, 6 bytes, so
// the order and width of the fields cannot change.
typedef struct tagDATE_STRUCT {
    SQLSMALLINT year;
    SQLUSMALLINT month;
    SQLUSMALLINT day;
} DATE_STRUCT, SQL_DATE_STRUCT;

typedef struct tagTIME_STRUCT {
    SQLUSMALLINT hour;
    SQLUSMALLINT minute;
    SQLUSMALLINT second;
} TIME_STRUCT, SQL_TIME_STRUCT;

// The six 16-bit fields fill 12 bytes, which puts fraction on a 4-byte boundary without padding;
// the whole is 16 bytes.
typedef struct tagTIMESTAMP_STRUCT {
    SQLSMALLINT year;
    SQLUSMALLINT month;
    SQLUSMALLINT day;
    SQLUSMALLINT hour;
    SQLUSMALLINT minute;
    SQLUSMALLINT second;
    // Half a second is 500000000 here, not 5 or 500.
    SQLUINTEGER fraction;   // nanoseconds
} TIMESTAMP_STRUCT, SQL_TIMESTAMP_STRUCT;

// Return codes
#define SQL_SUCCESS 0
#define SQL_SUCCESS_WITH_INFO 1
#define SQL_STILL_EXECUTING 2
#define SQL_NEED_DATA 99
#define SQL_NO_DATA 100
// The same value as SQL_NO_DATA, so a switch cannot have a case for both names.
#define SQL_NO_DATA_FOUND 100
#define SQL_ERROR (-1)
#define SQL_INVALID_HANDLE (-2)
// Clears the lowest bit and compares with zero, so 0 and 1 pass. SQL_NO_DATA (100) fails the test,
// as do 2, 99 and the negative codes, so a fetch loop can end on it.
#define SQL_SUCCEEDED(rc) (((rc) & (~1)) == 0)

// Handles
#define SQL_HANDLE_ENV 1
#define SQL_HANDLE_DBC 2
#define SQL_HANDLE_STMT 3
#define SQL_NULL_HANDLE 0
#define SQL_NULL_HENV 0
#define SQL_NULL_HDBC 0
#define SQL_NULL_HSTMT 0

// Lengths and indicators
#define SQL_NTS (-3)
#define SQL_NULL_DATA (-1)
#define SQL_DATA_AT_EXEC (-2)
#define SQL_NO_TOTAL (-4)
// Shares -4 with SQL_NO_TOTAL. This one is passed as the length of an attribute value, the other
// comes back in an indicator.
#define SQL_IS_POINTER (-4)
#define SQL_IS_UINTEGER (-5)
#define SQL_IS_INTEGER (-6)
#define SQL_IS_USMALLINT (-7)
#define SQL_IS_SMALLINT (-8)
#define SQL_MAX_MESSAGE_LENGTH 1024
// Without the terminator: a buffer for the state needs 6 bytes.
#define SQL_SQLSTATE_SIZE 5

// SQL data types
#define SQL_UNKNOWN_TYPE 0
#define SQL_CHAR 1
#define SQL_NUMERIC 2
#define SQL_DECIMAL 3
#define SQL_INTEGER 4
#define SQL_SMALLINT 5
#define SQL_FLOAT 6
#define SQL_REAL 7
#define SQL_DOUBLE 8
// The values 9 to 11 and 91 to 93 name the same three types in the older and newer numbering, so
// code that switches on a column's type has to accept both sets.
#define SQL_DATE 9
#define SQL_TIME 10
#define SQL_TIMESTAMP 11
#define SQL_VARCHAR 12
#define SQL_TYPE_DATE 91
#define SQL_TYPE_TIME 92
#define SQL_TYPE_TIMESTAMP 93
#define SQL_LONGVARCHAR (-1)
#define SQL_BINARY (-2)
#define SQL_VARBINARY (-3)
#define SQL_LONGVARBINARY (-4)
#define SQL_BIGINT (-5)
#define SQL_TINYINT (-6)
#define SQL_BIT (-7)
#define SQL_GRAPHIC (-95)
#define SQL_VARGRAPHIC (-96)
#define SQL_LONGVARGRAPHIC (-97)
#define SQL_BLOB (-98)
#define SQL_CLOB (-99)
#define SQL_DBCLOB (-350)

// C data types
#define SQL_C_CHAR 1
#define SQL_C_LONG 4
#define SQL_C_SHORT 5
#define SQL_C_FLOAT 7
#define SQL_C_DOUBLE 8
#define SQL_C_DATE 9
#define SQL_C_TIME 10
#define SQL_C_TIMESTAMP 11
#define SQL_C_TYPE_DATE 91
#define SQL_C_TYPE_TIME 92
#define SQL_C_TYPE_TIMESTAMP 93
#define SQL_C_DEFAULT 99
#define SQL_C_BINARY (-2)
#define SQL_C_BIT (-7)
#define SQL_C_TINYINT (-6)
// The signed and unsigned C types are the base type less 20 or 22: SQL_C_SSHORT is 5 - 20 = -15,
// SQL_C_USHORT is 5 - 22 = -17, and SQL_C_SBIGINT is -5 - 20 = -25.
#define SQL_C_SSHORT (-15)
#define SQL_C_SLONG (-16)
#define SQL_C_USHORT (-17)
#define SQL_C_ULONG (-18)
#define SQL_C_SBIGINT (-25)
#define SQL_C_STINYINT (-26)
#define SQL_C_UBIGINT (-27)
#define SQL_C_UTINYINT (-28)
// The same number as SQL_DBCLOB; which one is meant follows from whether it stands in a C type or
// an SQL type argument.
#define SQL_C_DBCHAR (-350)
// With a locator type the bound buffer receives an SQLINTEGER that stands for the value, not the
// value's bytes.
#define SQL_C_BLOB_LOCATOR 31
#define SQL_C_CLOB_LOCATOR 41
#define SQL_C_DBCLOB_LOCATOR (-351)

// Nullability
#define SQL_NO_NULLS 0
#define SQL_NULLABLE 1
#define SQL_NULLABLE_UNKNOWN 2

// Parameter directions
#define SQL_PARAM_TYPE_UNKNOWN 0
#define SQL_PARAM_INPUT 1
#define SQL_PARAM_INPUT_OUTPUT 2
#define SQL_RESULT_COL 3
#define SQL_PARAM_OUTPUT 4
#define SQL_RETURN_VALUE 5

// SQLFreeStmt options
#define SQL_CLOSE 0
// Closing drops the pending results but keeps the prepared text and the bindings, so the statement
// can be executed again. Bindings go with SQL_UNBIND for columns and SQL_RESET_PARAMS for
// parameters.
#define SQL_DROP 1
#define SQL_UNBIND 2
#define SQL_RESET_PARAMS 3

// SQLEndTran
#define SQL_COMMIT 0
#define SQL_ROLLBACK 1

// SQLDriverConnect completion
#define SQL_DRIVER_NOPROMPT 0
#define SQL_DRIVER_COMPLETE 1
#define SQL_DRIVER_PROMPT 2
#define SQL_DRIVER_COMPLETE_REQUIRED 3

// Fetch orientations
#define SQL_FETCH_NEXT 1
#define SQL_FETCH_FIRST 2

// Connection attributes
#define SQL_ATTR_ACCESS_MODE 101
#define SQL_ATTR_AUTOCOMMIT 102
#define SQL_ATTR_LOGIN_TIMEOUT 103
#define SQL_ATTR_TXN_ISOLATION 108
// Integer attribute values travel inside the SQLPOINTER argument itself, cast to a pointer;
// passing the address of a variable would set a meaningless number.
#define SQL_MODE_READ_WRITE 0UL
#define SQL_MODE_READ_ONLY 1UL
#define SQL_AUTOCOMMIT_OFF 0UL
#define SQL_AUTOCOMMIT_ON 1UL
// Single bits, so that a set of supported levels fits in one mask: 2 and 4 together make 6.
#define SQL_TXN_READ_UNCOMMITTED 1
#define SQL_TXN_READ_COMMITTED 2
#define SQL_TXN_REPEATABLE_READ 4
#define SQL_TXN_SERIALIZABLE 8

// Statement attributes
#define SQL_ATTR_MAX_ROWS 1
#define SQL_ATTR_ROW_BIND_TYPE 5
#define SQL_ATTR_ROW_BIND_OFFSET_PTR 23
#define SQL_ATTR_ROW_STATUS_PTR 25
#define SQL_ATTR_ROWS_FETCHED_PTR 26
// With a size above 1 one fetch fills that many rows, so the bound buffers, the indicators and the
// status array must have at least as many elements.
#define SQL_ATTR_ROW_ARRAY_SIZE 27
#define SQL_BIND_BY_COLUMN 0UL

// Row status values
#define SQL_ROW_SUCCESS 0
// Marks array elements the fetch did not fill: with an array size of 10 and 7 rows left, the last
// three statuses hold this value and their buffers must not be read.
#define SQL_ROW_NOROW 3
#define SQL_ROW_ERROR 5
#define SQL_ROW_SUCCESS_WITH_INFO 6

// SQLColAttribute fields
#define SQL_DESC_CONCISE_TYPE 2
#define SQL_DESC_DISPLAY_SIZE 6
#define SQL_DESC_TYPE_NAME 14
#define SQL_DESC_TABLE_NAME 15
#define SQL_DESC_LABEL 18
#define SQL_DESC_TYPE 1002
#define SQL_DESC_LENGTH 1003
#define SQL_DESC_PRECISION 1005
#define SQL_DESC_SCALE 1006
#define SQL_DESC_NULLABLE 1008
#define SQL_DESC_NAME 1011
#define SQL_DESC_OCTET_LENGTH 1013
// The same field number as SQL_DESC_DISPLAY_SIZE under its older name.
#define SQL_COLUMN_DISPLAY_SIZE 6

// Environment attributes, and what SQLGetInfo answers about identifiers,
// positioned statements and schemas: for the callers of a client that has
// those calls (this one has neither)
#define SQL_ATTR_ODBC_VERSION 200
#define SQL_OV_ODBC3 3UL
#define SQL_DBMS_NAME 17
#define SQL_IDENTIFIER_CASE 28
#define SQL_IDENTIFIER_QUOTE_CHAR 29
#define SQL_POSITIONED_STATEMENTS 80
#define SQL_SCHEMA_USAGE 91
#define SQL_IC_UPPER 1
#define SQL_IC_LOWER 2
#define SQL_IC_SENSITIVE 3
#define SQL_IC_MIXED 4
// Bits of one mask, to be tested with & and not compared for equality.
#define SQL_PS_POSITIONED_DELETE 0x1L
#define SQL_PS_POSITIONED_UPDATE 0x2L
#define SQL_SU_DML_STATEMENTS 0x1L
#define SQL_WCHAR (-8)
#define SQL_WVARCHAR (-9)
#define SQL_WLONGVARCHAR (-10)

// Large-object file options
#define SQL_FILE_READ 2
#define SQL_FILE_CREATE 8
#define SQL_FILE_OVERWRITE 16
#define SQL_FILE_APPEND 32

#ifdef __cplusplus
extern "C" {
#endif

// The input handle is the parent: SQL_NULL_HANDLE for an environment, the environment for a
// connection, the connection for a statement.
TABRACLI_API SQLRETURN SQLAllocHandle(SQLSMALLINT handleType, SQLHANDLE inputHandle, SQLHANDLE* outputHandle);
TABRACLI_API SQLRETURN SQLFreeHandle(SQLSMALLINT handleType, SQLHANDLE handle);

TABRACLI_API SQLRETURN SQLDriverConnect(SQLHDBC dbc, SQLHWND window, SQLCHAR* inConnectionString,
                                        SQLSMALLINT inLength, SQLCHAR* outConnectionString,
                                        SQLSMALLINT outCapacity, SQLSMALLINT* outLength,
                                        SQLUSMALLINT completion);
// Open transactions have to be ended with SQLEndTran first; the connection handle remains and
// still has to be freed.
TABRACLI_API SQLRETURN SQLDisconnect(SQLHDBC dbc);
TABRACLI_API SQLRETURN SQLSetConnectAttr(SQLHDBC dbc, SQLINTEGER attribute, SQLPOINTER value,
                                         SQLINTEGER length);
TABRACLI_API SQLRETURN SQLEndTran(SQLSMALLINT handleType, SQLHANDLE handle, SQLSMALLINT completion);
TABRACLI_API SQLRETURN SQLDataSources(SQLHENV env, SQLUSMALLINT direction, SQLCHAR* serverName,
                                      SQLSMALLINT nameCapacity, SQLSMALLINT* nameLength,
                                      SQLCHAR* description, SQLSMALLINT descriptionCapacity,
                                      SQLSMALLINT* descriptionLength);

TABRACLI_API SQLRETURN SQLPrepare(SQLHSTMT stmt, SQLCHAR* text, SQLINTEGER length);
TABRACLI_API SQLRETURN SQLExecute(SQLHSTMT stmt);
TABRACLI_API SQLRETURN SQLExecDirect(SQLHSTMT stmt, SQLCHAR* text, SQLINTEGER length);
// The value and indicator pointers are kept and read at execution, so the variables must still be
// alive when SQLExecute runs. One binding serves repeated executions with changed contents.
TABRACLI_API SQLRETURN SQLBindParameter(SQLHSTMT stmt, SQLUSMALLINT number, SQLSMALLINT direction,
                                        SQLSMALLINT cType, SQLSMALLINT sqlType, SQLULEN columnSize,
                                        SQLSMALLINT decimalDigits, SQLPOINTER value,
                                        SQLLEN capacity, SQLLEN* lengthOrIndicator);
TABRACLI_API SQLRETURN SQLNumResultCols(SQLHSTMT stmt, SQLSMALLINT* count);
TABRACLI_API SQLRETURN SQLDescribeCol(SQLHSTMT stmt, SQLUSMALLINT column, SQLCHAR* name,
                                      SQLSMALLINT nameCapacity, SQLSMALLINT* nameLength,
                                      SQLSMALLINT* sqlType, SQLULEN* columnSize,
                                      SQLSMALLINT* decimalDigits, SQLSMALLINT* nullable);
// Text fields come back through the text buffer and numeric ones through number, so the field
// decides which output argument to look at.
TABRACLI_API SQLRETURN SQLColAttribute(SQLHSTMT stmt, SQLUSMALLINT column, SQLUSMALLINT field,
                                       SQLPOINTER text, SQLSMALLINT textCapacity,
                                       SQLSMALLINT* textLength, SQLLEN* number);
// The buffer is written by later fetches and must outlive them. A null buffer takes the binding of
// that column away.
TABRACLI_API SQLRETURN SQLBindCol(SQLHSTMT stmt, SQLUSMALLINT column, SQLSMALLINT cType,
                                  SQLPOINTER buffer, SQLLEN capacity, SQLLEN* lengthOrIndicator);
TABRACLI_API SQLRETURN SQLFetch(SQLHSTMT stmt);
TABRACLI_API SQLRETURN SQLFetchScroll(SQLHSTMT stmt, SQLSMALLINT orientation, SQLLEN offset);
TABRACLI_API SQLRETURN SQLSetStmtAttr(SQLHSTMT stmt, SQLINTEGER attribute, SQLPOINTER value,
                                      SQLINTEGER length);
// Long values can be read in pieces by repeated calls on one column: SQL_SUCCESS_WITH_INFO means
// more is left, and SQL_NO_DATA follows the last piece.
TABRACLI_API SQLRETURN SQLGetData(SQLHSTMT stmt, SQLUSMALLINT column, SQLSMALLINT cType,
                                  SQLPOINTER buffer, SQLLEN capacity, SQLLEN* lengthOrIndicator);
TABRACLI_API SQLRETURN SQLMoreResults(SQLHSTMT stmt);
TABRACLI_API SQLRETURN SQLRowCount(SQLHSTMT stmt, SQLLEN* count);
TABRACLI_API SQLRETURN SQLGetCursorName(SQLHSTMT stmt, SQLCHAR* name, SQLSMALLINT capacity,
                                        SQLSMALLINT* length);
TABRACLI_API SQLRETURN SQLFreeStmt(SQLHSTMT stmt, SQLUSMALLINT option);

TABRACLI_API SQLRETURN SQLTables(SQLHSTMT stmt, SQLCHAR* catalog, SQLSMALLINT catalogLength,
                                 SQLCHAR* schema, SQLSMALLINT schemaLength, SQLCHAR* table,
                                 SQLSMALLINT tableLength, SQLCHAR* types, SQLSMALLINT typesLength);
TABRACLI_API SQLRETURN SQLColumns(SQLHSTMT stmt, SQLCHAR* catalog, SQLSMALLINT catalogLength,
                                  SQLCHAR* schema, SQLSMALLINT schemaLength, SQLCHAR* table,
                                  SQLSMALLINT tableLength, SQLCHAR* column, SQLSMALLINT columnLength);
TABRACLI_API SQLRETURN SQLPrimaryKeys(SQLHSTMT stmt, SQLCHAR* catalog, SQLSMALLINT catalogLength,
                                      SQLCHAR* schema, SQLSMALLINT schemaLength, SQLCHAR* table,
                                      SQLSMALLINT tableLength);
TABRACLI_API SQLRETURN SQLForeignKeys(SQLHSTMT stmt, SQLCHAR* pkCatalog, SQLSMALLINT pkCatalogLength,
                                      SQLCHAR* pkSchema, SQLSMALLINT pkSchemaLength,
                                      SQLCHAR* pkTable, SQLSMALLINT pkTableLength,
                                      SQLCHAR* fkCatalog, SQLSMALLINT fkCatalogLength,
                                      SQLCHAR* fkSchema, SQLSMALLINT fkSchemaLength,
                                      SQLCHAR* fkTable, SQLSMALLINT fkTableLength);

// Large objects. A locator names one value held by the connection until the
// statement that produced it is closed.
TABRACLI_API SQLRETURN SQLGetLength(SQLHSTMT stmt, SQLSMALLINT locatorCType, SQLINTEGER locator,
                                    SQLINTEGER* length, SQLINTEGER* indicator);
TABRACLI_API SQLRETURN SQLGetSubString(SQLHSTMT stmt, SQLSMALLINT locatorCType, SQLINTEGER locator,
                                       SQLUINTEGER fromPosition, SQLUINTEGER forLength,
                                       SQLSMALLINT targetCType, SQLPOINTER buffer,
                                       SQLINTEGER capacity, SQLINTEGER* length,
                                       SQLINTEGER* indicator);
TABRACLI_API SQLRETURN SQLBindFileToParam(SQLHSTMT stmt, SQLUSMALLINT number, SQLSMALLINT sqlType,
                                          SQLCHAR* fileName, SQLSMALLINT* fileNameLength,
                                          SQLUINTEGER* fileOptions, SQLSMALLINT maxFileNameLength,
                                          SQLINTEGER* indicator);
TABRACLI_API SQLRETURN SQLBindFileToCol(SQLHSTMT stmt, SQLUSMALLINT column, SQLCHAR* fileName,
                                        SQLSMALLINT* fileNameLength, SQLUINTEGER* fileOptions,
                                        SQLSMALLINT maxFileNameLength, SQLINTEGER* length,
                                        SQLINTEGER* indicator);

// Diagnostics
TABRACLI_API SQLRETURN SQLError(SQLHENV env, SQLHDBC dbc, SQLHSTMT stmt, SQLCHAR* sqlState,
                                SQLINTEGER* nativeError, SQLCHAR* message, SQLSMALLINT capacity,
                                SQLSMALLINT* length);
// Records are numbered from 1 and stay readable until the next call on the handle, whereas
// SQLError hands out each record once.
TABRACLI_API SQLRETURN SQLGetDiagRec(SQLSMALLINT handleType, SQLHANDLE handle, SQLSMALLINT record,
                                     SQLCHAR* sqlState, SQLINTEGER* nativeError, SQLCHAR* message,
                                     SQLSMALLINT capacity, SQLSMALLINT* length);

#ifdef __cplusplus
}
#endif
