#ifndef VLOLS_PG_BRIDGE_H
#define VLOLS_PG_BRIDGE_H
/* The line between the server's C entry points (vlolspg.c), which alone
 * touch PostgreSQL's error handling, and the procedures' C++ side
 * (PgBridge.cpp). Nothing that crosses it throws or jumps: a C++ failure
 * comes back as an answer that says so, a server error raised under a C
 * wrapper comes back as a copied error. */
#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

enum VlolsKind { VLOLS_NULL = 0, VLOLS_INTEGER = 1, VLOLS_REAL = 2, VLOLS_TEXT = 3, VLOLS_BYTES = 4 };

typedef struct VlolsValue {
    int kind;
    long long integer;
    double real;
    const char *data; /* text and bytes, not terminated */
    size_t length;
} VlolsValue;

/* The column types of a result set, as its cursor declares them. */
enum VlolsColumnType { VLOLS_INT2 = 1, VLOLS_INT4 = 2, VLOLS_INT8 = 3, VLOLS_FLOAT8 = 4, VLOLS_COLTEXT = 5, VLOLS_BYTEA = 6, VLOLS_COLCHAR = 7,
                       VLOLS_TIMESTAMP = 8, VLOLS_LONGTEXT = 9, VLOLS_DATE = 10 };

typedef struct VlolsAnswer VlolsAnswer;

/* Where a call runs: the database, the role that called and the schema
 * that holds the procedures. */
typedef struct VlolsContext {
    const char *database;
    const char *user;
    const char *schema;
} VlolsContext;

/* Runs the procedure `name` (as the catalogue names it: lower case) on the
 * arguments the server received, in the order declared (the output slots
 * and the cursor slots after the inputs included). Never null. */
VlolsAnswer *vlols_run(const char *name, const VlolsContext *context, const VlolsValue *args, int nargs);
/* Non-zero when the call failed: its SQLSTATE (5 characters and a zero),
 * native code and message (valid until the answer is released). */
int vlols_failed(const VlolsAnswer *answer, char *sqlstate, int *native, const char **message);
/* The values of the call's output parameters, in the caller's order. */
int vlols_output_count(const VlolsAnswer *answer);
VlolsValue vlols_output(const VlolsAnswer *answer, int index);
/* The result sets. */
int vlols_result_count(const VlolsAnswer *answer);
int vlols_result_columns(const VlolsAnswer *answer, int set);
const char *vlols_result_column_name(const VlolsAnswer *answer, int set, int column);
int vlols_result_column_type(const VlolsAnswer *answer, int set, int column);
long vlols_result_rows(const VlolsAnswer *answer, int set);
VlolsValue vlols_result_value(const VlolsAnswer *answer, int set, long row, int column);
void vlols_release(VlolsAnswer *answer);
/* The server rolled a transaction (or subtransaction) of this backend back:
 * what the procedures keep of the schema is learnt again. */
void vlols_rolled_back(void);
/* How a call's run, in its subtransaction, ended: it stands, it was rolled
 * back to be run again, or rolled back for good. */
enum VlolsRunEnd { VLOLS_RUN_STANDS = 0, VLOLS_RUN_AGAIN = 1, VLOLS_RUN_FAILED = 2 };
void vlols_run_ended(int how);

/* ---- The other way: the handlers' statements, run through SPI. Every
 * call catches the server's errors: it answers 0 and the error, copied
 * (its message allocated with malloc, freed by the caller with free). After
 * a statement failed while it ran, the call's work is void: every later
 * statement of the call answers that same error, and the call ends with
 * it (a failed prepare leaves nothing behind and voids nothing). */
typedef struct VlolsError {
    char sqlstate[6];
    char *message;
} VlolsError;

typedef struct VlolsRows {
    int columns;
    long rows;
    char **names;          /* columns names, malloc */
    unsigned *types;       /* the columns' type oids */
    VlolsValue *values;    /* rows * columns, text and bytes malloc */
    long long changed;     /* rows an INSERT, UPDATE or DELETE changed */
} VlolsRows;

/* Prepares `sql` (markers $1..$n). The markers' types come from `types`
 * where it names one (non-zero), else the server infers them from the
 * text; `types` holds every marker's type afterwards. `readOnly` tells
 * whether the statement changes nothing; `columns` gets the names and
 * types of the columns it answers (no rows; free it with vlols_rows_free).
 * NULL on failure. */
void *vlols_spi_prepare(const char *sql, int markers, unsigned *types, int *readOnly, VlolsRows *columns,
                        VlolsError *error);
void vlols_spi_free(void *plan);
/* Runs a prepared statement with one value a marker; its rows (all of
 * them) land in `rows`, to be freed with vlols_rows_free. */
int vlols_spi_run(void *plan, const VlolsValue *values, int count, VlolsRows *rows, VlolsError *error);
void vlols_rows_free(VlolsRows *rows);
/* Runs the search text `sql`, one query, planned and run with the rights
 * of the role `reader` alone and read only, while the server's
 * vlols_read_codes() answers the `count` ACL codes `codes` (the row rules
 * of the item data read them); its rows land in `rows`. In a
 * subtransaction of its own: a refused or failed text voids nothing, and
 * the procedure's own rights are back afterwards, whatever happened. */
int vlols_spi_search(const char *sql, const char *reader, const long long *codes, int count, VlolsRows *rows,
                     VlolsError *error);
/* The call's later statements read the database as it stands now, one
 * state for all of them (each sees the call's own writes too), until the
 * first that may write or lock; released when the call ends. */
void vlols_spi_hold_state(void);
void vlols_spi_release_state(void);
/* Runs statements without values. */
int vlols_spi_execute(const char *sql, VlolsError *error);
/* Non-zero when a statement of the call failed while it ran: the call's
 * work is void, and the call ends with this error. */
int vlols_spi_voided(char *sqlstate, const char **message);
/* A subtransaction of the call: 0 begins one, 1 commits it, 2 rolls it back. */
int vlols_spi_subtransaction(int action, VlolsError *error);
/* The SCRAM verifier the server keeps for a role's password (malloc: the
 * caller wipes and frees it); NULL, with the error, when none is made. */
char *vlols_scram_verifier(const char *password, VlolsError *error);
/* Non-zero when `password` is the one the role `role` logs on with now
 * (its password not expired). */
int vlols_password_matches(const char *role, const char *password);
/* The database's name, and a text naming it within the cluster. */
const char *vlols_database_identity(void);
/* A number that moves whenever a relation of the database may have
 * changed (its definition, columns, indexes or row rules), by this backend
 * or by another that committed; -1 when it cannot be told. */
long long vlols_schema_generation(void);
/* Counts the transaction ids this backend's own transactions take as
 * they end (an XactEvent). */
void vlols_own_ended(int event);
/* Non-zero when the ids this backend's own transactions committed since
 * the last question fill the data versions' range [from, to) exactly (two
 * upper bounds of snapshots with no transaction in progress): then no
 * other session's transaction ended in between. Counts again from here. */
int vlols_own_ends_fill(long long from, long long to);
/* The name of a type oid, for a column's declared type. */
const char *vlols_type_name(unsigned type);

#ifdef __cplusplus
}
#endif

#endif
