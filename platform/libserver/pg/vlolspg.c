/*
 * The library server's procedures inside PostgreSQL: one entry point
 * serves every procedure. It finds the called procedure's name, hands the
 * arguments to the procedures' C++ side (PgBridge.cpp) and turns what that
 * answers into the procedure's result row: the caller's output parameters
 * in his order, then one cursor for each result set (the ODBC driver reads
 * them as result sets when it fetches cursors). A set the procedure did not
 * answer is an empty cursor, or NULL for a reader that takes NULL as an
 * empty set (vlols.null_result_sets, which the connector's data sources set
 * when they connect): the driver's own reading of cursors fails on a NULL
 * one.
 *
 * Only this file meets the server's error handling. A C++ failure comes
 * back as an answer and is raised here; a server error raised while the
 * answer is turned into values is caught here, the answer freed, and the
 * error raised again. The call runs in a subtransaction of its own, so
 * that a serialisation failure or a deadlock (40001, 40P01) inside it is
 * rolled back and the call run again, a few times, before the caller sees
 * it.
 */
#include "postgres.h"

#include "access/htup_details.h"
#include "access/xact.h"
#include "catalog/pg_type.h"
#include "commands/dbcommands.h"
#include "executor/spi.h"
#include "fmgr.h"
#include "funcapi.h"
#include "lib/stringinfo.h"
#include "mb/pg_wchar.h"
#include "miscadmin.h"
#include "utils/array.h"
#include "utils/builtins.h"
#include "utils/guc.h"
#include "utils/lsyscache.h"
#include "utils/memutils.h"
#include "utils/resowner.h"

#include "PgBridge.h"
#include "vlolsvalues.h"

PG_MODULE_MAGIC;

PG_FUNCTION_INFO_V1(vlols_call);
PG_FUNCTION_INFO_V1(vlols_setup);
PG_FUNCTION_INFO_V1(vlols_settle);

void		_PG_init(void);
void		vlols_shared_rolled_back(void);
void		vlols_transaction_rolled_back(void);
void		vlols_spi_clear(void);
int			vlols_spi_open(void);
void		vlols_spi_unwind(void);

/* A rollback may undo tables the procedures have learnt of. */
static void
onTransaction(XactEvent event, void *arg)
{
	vlols_own_ended((int) event);
	if (event == XACT_EVENT_ABORT || event == XACT_EVENT_PARALLEL_ABORT)
	{
		vlols_rolled_back();
		vlols_shared_rolled_back();
		vlols_transaction_rolled_back();
	}
}

static void
onSubtransaction(SubXactEvent event, SubTransactionId mySubid, SubTransactionId parentSubid, void *arg)
{
	if (event == SUBXACT_EVENT_ABORT_SUB)
	{
		vlols_rolled_back();
		vlols_shared_rolled_back();
	}
}

/* Whether the caller reads a NULL cursor as an empty set. */
static bool nullResultSets = false;

void
_PG_init(void)
{
	DefineCustomBoolVariable("vlols.null_result_sets",
							 "A result set a library server procedure does not answer is a NULL cursor.",
							 "Set by a reader that takes a NULL cursor as an empty set; others are handed an empty cursor.",
							 &nullResultSets, false, PGC_USERSET, 0, NULL, NULL, NULL);
	RegisterXactCallback(onTransaction, NULL);
	RegisterSubXactCallback(onSubtransaction, NULL);
}

/* Runs of a call that met a serialisation failure or a deadlock. */
#define VLOLS_TRIES 5

static long cursorsMade = 0;

static Oid
columnOid(int type)
{
	switch (type)
	{
		case VLOLS_INT2:
			return INT2OID;
		case VLOLS_INT4:
			return INT4OID;
		case VLOLS_INT8:
			return INT8OID;
		case VLOLS_FLOAT8:
			return FLOAT8OID;
		case VLOLS_BYTEA:
			return BYTEAOID;
		case VLOLS_TIMESTAMP:
			return TIMESTAMPOID;
		case VLOLS_DATE:
			/* The driver converts a date column alone to the date the
			 * connector binds. */
			return DATEOID;
		case VLOLS_LONGTEXT:
			return TEXTOID;
		case VLOLS_COLCHAR:
			/* Reported as a character column, as the connector reads ids. */
			return BPCHAROID;
		default:
			/* The driver reports a text column as a long one, which the
			 * connector reads as a large object. */
			return VARCHAROID;
	}
}

/*
 * The plans of the result sets' queries, kept for the backend's life by
 * their text and their columns' types: a procedure answers sets of the same
 * few shapes call after call.
 */
#define VLOLS_RESULT_PLANS 512
typedef struct ResultPlan
{
	char	   *key;
	SPIPlanPtr	plan;
} ResultPlan;
static ResultPlan resultPlans[VLOLS_RESULT_PLANS];
static int	resultPlanCount = 0;

/* The kept plan of `query` over `columns` arrays of `types`; NULL once as
 * many as are kept are (the query is then planned for its call alone). */
static SPIPlanPtr
resultPlan(const char *query, int columns, Oid *types)
{
	StringInfoData key;
	SPIPlanPtr	plan;
	int			c;

	initStringInfo(&key);
	for (c = 0; c < columns; ++c)
		appendStringInfo(&key, "%u,", types[c]);
	appendStringInfo(&key, ":%s", query);
	for (c = 0; c < resultPlanCount; ++c)
		if (strcmp(resultPlans[c].key, key.data) == 0)
			return resultPlans[c].plan;
	if (resultPlanCount == VLOLS_RESULT_PLANS)
		return NULL;
	plan = SPI_prepare_cursor(query, columns, types, CURSOR_OPT_GENERIC_PLAN);
	if (plan == NULL || SPI_keepplan(plan) != 0)
		ereport(ERROR, (errcode(ERRCODE_INTERNAL_ERROR), errmsg("the result set of a library server procedure cannot be planned")));
	resultPlans[resultPlanCount].key = MemoryContextStrdup(TopMemoryContext, key.data);
	resultPlans[resultPlanCount].plan = plan;
	++resultPlanCount;
	return plan;
}

/*
 * Opens a cursor over result set `set` (none: an empty one) and answers its
 * name. The rows travel as one array a column, unnested side by side.
 */
static char *
openResult(const VlolsAnswer *answer, int set)
{
	int			columns = set < 0 ? 0 : vlols_result_columns(answer, set);
	long		rows = set < 0 ? 0 : vlols_result_rows(answer, set);
	StringInfoData query;
	Oid		   *types = palloc0(sizeof(Oid) * Max(columns, 1));
	Datum	   *values = palloc0(sizeof(Datum) * Max(columns, 1));
	char	   *name = psprintf("vlols_result_%ld", ++cursorsMade);
	MemoryContext context = CurrentMemoryContext;
	SPIPlanPtr	kept;
	int			c;

	initStringInfo(&query);
	if (columns == 0)
		appendStringInfoString(&query, "SELECT WHERE false");
	else
	{
		appendStringInfoString(&query, "SELECT * FROM ROWS FROM (");
		for (c = 0; c < columns; ++c)
			appendStringInfo(&query, "%sunnest($%d)", c ? ", " : "", c + 1);
		appendStringInfoString(&query, ") AS r(");
		for (c = 0; c < columns; ++c)
		{
			const char *column = vlols_result_column_name(answer, set, c);
			/* An alias list takes no empty and no repeated names. */
			char	   *shown = column[0] ? psprintf("%s", column) : psprintf("COL%d", c + 1);
			int			k;

			for (k = 0; k < c; ++k)
				if (strcmp(vlols_result_column_name(answer, set, k), column) == 0)
					shown = psprintf("%s_%d", shown, c + 1);
			appendStringInfo(&query, "%s%s", c ? ", " : "", quote_identifier(shown));
		}
		appendStringInfoChar(&query, ')');
	}
	for (c = 0; c < columns; ++c)
	{
		Oid			element = columnOid(vlols_result_column_type(answer, set, c));
		int16		length;
		bool		byValue;
		char		align;
		Datum	   *cells = palloc0(sizeof(Datum) * Max(rows, 1));
		bool	   *nulls = palloc0(sizeof(bool) * Max(rows, 1));
		int			dims[1];
		int			lower[1] = {1};
		long		r;

		for (r = 0; r < rows; ++r)
		{
			VlolsValue	v = vlols_result_value(answer, set, r, c);

			nulls[r] = v.kind == VLOLS_NULL;
			if (!nulls[r])
				cells[r] = vlols_datum_of(&v, element);
		}
		get_typlenbyvalalign(element, &length, &byValue, &align);
		dims[0] = (int) rows;
		types[c] = get_array_type(element);
		values[c] = rows == 0 ? PointerGetDatum(construct_empty_array(element))
			: PointerGetDatum(construct_md_array(cells, nulls, 1, dims, lower, element, length, byValue, align));
	}
	kept = resultPlan(query.data, columns, types);
	if ((kept != NULL ? SPI_cursor_open(name, kept, values, NULL, true)
		 : SPI_cursor_open_with_args(name, query.data, columns, types, values, NULL, true, 0)) == NULL)
		ereport(ERROR, (errcode(ERRCODE_INTERNAL_ERROR), errmsg("the result set of a library server procedure cannot be opened")));
	/* The open leaves SPI's own context current, which SPI_finish frees:
	 * the result row is made after it, and must outlive the call. */
	MemoryContextSwitchTo(context);
	return name;
}

/* The procedure's result row from a successful answer. */
static Datum
resultRow(const VlolsAnswer *answer, TupleDesc desc, const char *procedure)
{
	int			outputs = vlols_output_count(answer);
	int			sets = vlols_result_count(answer);
	int			cursors = desc->natts - outputs;
	Datum	   *values = palloc0(sizeof(Datum) * Max(desc->natts, 1));
	bool	   *nulls = palloc0(sizeof(bool) * Max(desc->natts, 1));
	int			i;

	if (cursors < 0 || cursors < sets)
		ereport(ERROR, (errcode(ERRCODE_INVALID_FUNCTION_DEFINITION),
						errmsg("procedure %s is declared with %d results; it answers %d values and %d result sets",
							   procedure, desc->natts, outputs, sets)));
	for (i = 0; i < outputs; ++i)
	{
		VlolsValue	v = vlols_output(answer, i);

		nulls[i] = v.kind == VLOLS_NULL;
		if (!nulls[i])
			values[i] = vlols_datum_of(&v, TupleDescAttr(desc, i)->atttypid);
	}
	/*
	 * A set the handler answered is an open cursor, rows or none (it carries
	 * the set's columns). A set it did not answer names no cursor where the
	 * caller reads that as an empty set, without a trip to fetch it; it is
	 * an empty cursor for any other reader.
	 */
	for (i = 0; i < cursors; ++i)
	{
		nulls[outputs + i] = i >= sets && nullResultSets;
		if (!nulls[outputs + i])
			values[outputs + i] = CStringGetTextDatum(openResult(answer, i < sets ? i : -1));
	}
	return HeapTupleGetDatum(heap_form_tuple(desc, values, nulls));
}

/*
 * Serves one call: a procedure or the worker's function (its result row),
 * or the setup function (`answersRow` false: nothing to answer).
 */
static Datum
serve(FunctionCallInfo fcinfo, bool answersRow)
{
	Oid			procedure = fcinfo->flinfo->fn_oid;
	char	   *name = get_func_name(procedure);
	TupleDesc	desc;
	Oid		   *argTypes;
	int			declared;
	int			nargs = PG_NARGS();
	VlolsValue *args = palloc0(sizeof(VlolsValue) * Max(nargs, 1));
	VlolsContext context;
	MemoryContext callContext = CurrentMemoryContext;
	ResourceOwner owner = CurrentResourceOwner;
	int			attempt;
	int			i;

	if (name == NULL)
		ereport(ERROR, (errcode(ERRCODE_UNDEFINED_FUNCTION), errmsg("the called procedure is not in the catalogue")));
	desc = NULL;
	if (answersRow)
	{
		if (get_call_result_type(fcinfo, NULL, &desc) != TYPEFUNC_COMPOSITE)
			ereport(ERROR, (errcode(ERRCODE_INVALID_FUNCTION_DEFINITION),
							errmsg("procedure %s must be declared with its results as in/out parameters", name)));
		desc = BlessTupleDesc(desc);
	}
	get_func_signature(procedure, &argTypes, &declared);
	for (i = 0; i < nargs; ++i)
		args[i] = vlols_value_of(PG_GETARG_DATUM(i), PG_ARGISNULL(i), i < declared ? argTypes[i] : TEXTOID, false);
	context.database = get_database_name(MyDatabaseId);
	/* The role the client acts as (outside the owner's rights the procedure runs with). */
	context.user = GetUserNameFromId(GetOuterUserId(), false);
	context.schema = get_namespace_name(get_func_namespace(procedure));

	for (attempt = 1;; ++attempt)
	{
		VlolsAnswer *volatile answer = NULL;
		volatile Datum row = (Datum) 0;
		volatile bool retry = false;

		BeginInternalSubTransaction(NULL);
		MemoryContextSwitchTo(callContext);
		PG_TRY();
		{
			char		state[6];
			int			native = 0;
			const char *message = NULL;
			const char *voidedBy = NULL;
			bool		failed;

			if (SPI_connect() != SPI_OK_CONNECT)
				ereport(ERROR, (errcode(ERRCODE_INTERNAL_ERROR), errmsg("SPI_connect failed")));
			answer = vlols_run(name, &context, args, nargs);
			failed = vlols_failed(answer, state, &native, &message);
			/* A statement that failed while it ran voided the call's work,
			 * whatever the handler answered: the call fails with it. */
			if (vlols_spi_voided(state, &voidedBy))
			{
				failed = true;
				native = -1;
				message = voidedBy;
			}
			if (failed)
			{
				if (attempt < VLOLS_TRIES && (strcmp(state, "40001") == 0 || strcmp(state, "40P01") == 0))
				{
					retry = true;
					vlols_release(answer);
					answer = NULL;
					vlols_spi_clear();
					vlols_spi_release_state();
					vlols_spi_unwind();
					RollbackAndReleaseCurrentSubTransaction();
					vlols_run_ended(VLOLS_RUN_AGAIN);
				}
				else
				{
					char	   *text = pstrdup(message);

					vlols_release(answer);
					answer = NULL;
					ereport(ERROR, (errcode(MAKE_SQLSTATE(state[0], state[1], state[2], state[3], state[4])),
									errmsg("%s", text), errdetail("native error %d", native)));
				}
			}
			else if (vlols_spi_open() > 0)
			{
				vlols_release(answer);
				answer = NULL;
				ereport(ERROR, (errcode(ERRCODE_INVALID_TRANSACTION_TERMINATION),
								errmsg("procedure %s left a transaction of its own open", name)));
			}
			else
			{
				/* Made in the call's context: it outlives the subtransaction. */
				MemoryContext spiContext = MemoryContextSwitchTo(callContext);

				if (answersRow)
					row = resultRow(answer, desc, name);
				MemoryContextSwitchTo(spiContext);
				vlols_release(answer);
				answer = NULL;
				vlols_spi_release_state();
				SPI_finish();
				ReleaseCurrentSubTransaction();
				vlols_run_ended(VLOLS_RUN_STANDS);
			}
			MemoryContextSwitchTo(callContext);
			CurrentResourceOwner = owner;
		}
		PG_CATCH();
		{
			ErrorData  *error;

			if (answer != NULL)
				vlols_release(answer);
			vlols_spi_clear();
			vlols_spi_release_state();
			MemoryContextSwitchTo(callContext);
			error = CopyErrorData();
			FlushErrorState();
			vlols_spi_unwind();
			RollbackAndReleaseCurrentSubTransaction();
			MemoryContextSwitchTo(callContext);
			CurrentResourceOwner = owner;
			if (attempt < VLOLS_TRIES &&
				(error->sqlerrcode == ERRCODE_T_R_SERIALIZATION_FAILURE || error->sqlerrcode == ERRCODE_T_R_DEADLOCK_DETECTED))
			{
				FreeErrorData(error);
				retry = true;
				vlols_run_ended(VLOLS_RUN_AGAIN);
			}
			else
			{
				vlols_run_ended(VLOLS_RUN_FAILED);
				ReThrowError(error);
			}
		}
		PG_END_TRY();
		if (!retry)
			return row;
	}
}

Datum
vlols_call(PG_FUNCTION_ARGS)
{
	return serve(fcinfo, true);
}

/* The setup of a new server (PgInstall.h): its tables, system item types,
 * administrator and first resource manager. */
Datum
vlols_setup(PG_FUNCTION_ARGS)
{
	serve(fcinfo, false);
	PG_RETURN_VOID();
}

/* A batch of the work commits left for after them (PgInstall.h), in the
 * caller's transaction: how many rows it settled, how many wait still. */
Datum
vlols_settle(PG_FUNCTION_ARGS)
{
	return serve(fcinfo, true);
}
