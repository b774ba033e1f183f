/*
 * The handlers' statements through SPI, each behind a catch of the
 * server's errors: nothing here lets an error jump into the C++ frames
 * that call it. A prepare runs in a subtransaction of its own, so that a
 * text the server refuses (a table that is not there) leaves nothing
 * behind; a statement that fails while it runs voids the call's work (its
 * subtransaction is rolled back when the call ends), so every later
 * statement of the call answers the same error.
 */
#include "postgres.h"

#include <stdlib.h>

#include "access/xact.h"
#include "catalog/pg_type.h"
#include "commands/dbcommands.h"
#include "executor/spi.h"
#include "fmgr.h"
#include "libpq/crypt.h"
#include "mb/pg_wchar.h"
#include "miscadmin.h"
#include "nodes/parsenodes.h"
#include "parser/parser.h"
#include "tcop/tcopprot.h"
#include "utils/acl.h"
#include "utils/array.h"
#include "utils/builtins.h"
#include "utils/guc.h"
#include "utils/hsearch.h"
#include "utils/inval.h"
#include "utils/lsyscache.h"
#include "utils/memutils.h"
#include "utils/plancache.h"
#include "utils/resowner.h"
#include "utils/snapmgr.h"
#include "utils/syscache.h"

#include "PgBridge.h"
#include "vlolsvalues.h"

/*
 * The subtransactions a call began, innermost last: each ends in the
 * resource owner and memory context that were current when it began.
 */
#define VLOLS_NESTING 64
static ResourceOwner beganOwners[VLOLS_NESTING];
static MemoryContext beganContexts[VLOLS_NESTING];
static int	began = 0;

/* The error that voided the call's work; cleared when the call ends. */
static VlolsError voided;
static bool isVoided = false;
/* The number of the call's subtransactions open when it failed: rolling
 * back one of them undoes the failure, and the call goes on. */
static int	voidedAt = 0;

void		vlols_spi_clear(void);
int			vlols_spi_open(void);
void		vlols_spi_unwind(void);

/*
 * The one state of the database a call that only reads sees, taken as it
 * began (NULL when there is none): each statement would otherwise see
 * what other sessions committed before it began, and the call's reads of
 * one item could disagree. Kept until the call's first prepared statement
 * that may write or lock, and from there on each statement sees what was
 * committed before it, as in any other call: a write must meet the rows
 * as they stand.
 */
static Snapshot heldState = NULL;

static bool onlyReads(CachedPlanSource *source);

static void
dropState(void)
{
	if (heldState != NULL)
		UnregisterSnapshotFromOwner(heldState, TopTransactionResourceOwner);
	heldState = NULL;
}

void
vlols_spi_hold_state(void)
{
	dropState();
	heldState = RegisterSnapshotOnOwner(GetTransactionSnapshot(), TopTransactionResourceOwner);
}

void
vlols_spi_release_state(void)
{
	dropState();
}

/* Runs `plan` under the held state, or with a new one for each statement. */
static int
runPlan(SPIPlanPtr plan, Datum *values, const char *nulls)
{
	if (heldState != NULL)
		return SPI_execute_snapshot(plan, values, nulls, heldState, InvalidSnapshot, false, true, 0);
	return SPI_execute_plan(plan, values, nulls, false, 0);
}

/* The subtransactions of the call still open. */
int
vlols_spi_open(void)
{
	return began;
}

/* Rolls back what the call left open, innermost first (after an error:
 * inside the caller's catch). */
void
vlols_spi_unwind(void)
{
	while (began > 0)
	{
		--began;
		RollbackAndReleaseCurrentSubTransaction();
		MemoryContextSwitchTo(beganContexts[began]);
		CurrentResourceOwner = beganOwners[began];
	}
}

void
vlols_spi_clear(void)
{
	free(voided.message);
	voided.message = NULL;
	isVoided = false;
}

static char *
copied(const char *text)
{
	char	   *c = strdup(text ? text : "");

	return c;
}

static void
answerError(VlolsError *error, const ErrorData *data)
{
	strlcpy(error->sqlstate, unpack_sql_state(data->sqlerrcode), sizeof error->sqlstate);
	error->message = copied(data->message);
}

static int
answerVoided(VlolsError *error)
{
	memcpy(error->sqlstate, voided.sqlstate, sizeof error->sqlstate);
	error->message = copied(voided.message);
	return 0;
}

/* Catches the error raised inside a PG_TRY: copies it and clears it. */
static ErrorData *
caught(MemoryContext context)
{
	ErrorData  *data;

	MemoryContextSwitchTo(context);
	data = CopyErrorData();
	FlushErrorState();
	return data;
}

static void
voidCall(const ErrorData *data, const char *statement)
{
	vlols_spi_clear();
	strlcpy(voided.sqlstate, unpack_sql_state(data->sqlerrcode), sizeof voided.sqlstate);
	/* The call fails with it: its text names the statement. */
	if (statement != NULL)
	{
		size_t		length = strlen(data->message ? data->message : "") + strlen(statement) + 8;

		voided.message = malloc(length);
		if (voided.message != NULL)
			snprintf(voided.message, length, "%s in: %s", data->message ? data->message : "", statement);
	}
	else
		voided.message = copied(data->message);
	isVoided = true;
	voidedAt = began;
}

/* Inside a PG_CATCH of a statement that ran: the error voids the call and
 * is answered. Answers 0. */
static int
failedWhileRunning(MemoryContext context, VlolsError *error, const char *statement)
{
	ErrorData  *data = caught(context);

	voidCall(data, statement);
	answerError(error, data);
	FreeErrorData(data);
	return 0;
}

int
vlols_spi_voided(char *sqlstate, const char **message)
{
	if (!isVoided)
		return 0;
	memcpy(sqlstate, voided.sqlstate, sizeof voided.sqlstate);
	*message = voided.message;
	return 1;
}

/* The markers from which a query is one of a list of values. */
#define VLOLS_LIST_MARKERS 10

void *
vlols_spi_prepare(const char *sql, int markers, unsigned *types, int *readOnly, VlolsRows *columns,
				  VlolsError *error)
{
	MemoryContext context = CurrentMemoryContext;
	ResourceOwner owner = CurrentResourceOwner;
	SPIPlanPtr volatile plan = NULL;

	memset(columns, 0, sizeof *columns);
	if (isVoided)
		return answerVoided(error), NULL;
	BeginInternalSubTransaction(NULL);
	MemoryContextSwitchTo(context);
	PG_TRY();
	{
		Oid		   *given = palloc0(sizeof(Oid) * Max(markers, 1));
		int			count = markers;
		List	   *sources;
		int			i;
		bool		reads = true;
		bool		infer = false;

		for (i = 0; i < markers; ++i)
		{
			given[i] = types[i];
			infer = infer || types[i] == InvalidOid;
		}
		/* The markers' types from the text, as PREPARE without types finds them. */
		if (infer)
		{
			List	   *raw = raw_parser(sql, RAW_PARSE_DEFAULT);
			ListCell   *cell;

			foreach(cell, raw)
				pg_analyze_and_rewrite_varparams(lfirst_node(RawStmt, cell), sql, &given, &count, NULL);
		}
		/* One plan for every run: the handlers' statements look rows up by
		 * their keys, which a plan of no particular values finds as well,
		 * and planning each run again for its values costs more than the
		 * run. A query of a list of values is the exception (below). */
		plan = SPI_prepare_cursor(sql, count, given, CURSOR_OPT_GENERIC_PLAN);
		if (plan == NULL)
			ereport(ERROR, (errcode(ERRCODE_SYNTAX_ERROR), errmsg("%s", SPI_result_code_string(SPI_result))));
		sources = SPI_plan_get_plan_sources(plan);
		for (i = 0; i < markers; ++i)
			types[i] = i < SPI_getargcount(plan) ? SPI_getargtypeid(plan, i) : TEXTOID;
		{
			ListCell   *cell;

			foreach(cell, sources)
			{
				CachedPlanSource *source = (CachedPlanSource *) lfirst(cell);

				if (source->commandTag != CMDTAG_SELECT)
					reads = false;
			}
		}
		*readOnly = reads ? 1 : 0;
		/* A query of many values (a list written out marker by marker)
		 * is planned for the values of each run: the list is then one
		 * constant the server looks rows up in by hashing, where a plan
		 * of no values builds and walks it again for every row it
		 * reads. The handlers' reads of a block of items bind their ids
		 * as one array instead, and keep one plan. */
		if (reads && markers >= VLOLS_LIST_MARKERS)
		{
			ListCell   *cell;

			foreach(cell, sources)
			{
				CachedPlanSource *source = (CachedPlanSource *) lfirst(cell);

				source->cursor_options = (source->cursor_options & ~CURSOR_OPT_GENERIC_PLAN) | CURSOR_OPT_CUSTOM_PLAN;
			}
		}
		memset(columns, 0, sizeof *columns);
		if (list_length(sources) == 1 && ((CachedPlanSource *) linitial(sources))->resultDesc != NULL)
		{
			TupleDesc	desc = ((CachedPlanSource *) linitial(sources))->resultDesc;
			int			c;

			columns->columns = desc->natts;
			columns->names = calloc(Max(desc->natts, 1), sizeof(char *));
			columns->types = calloc(Max(desc->natts, 1), sizeof(unsigned));
			for (c = 0; c < desc->natts; ++c)
			{
				columns->names[c] = copied(NameStr(TupleDescAttr(desc, c)->attname));
				columns->types[c] = TupleDescAttr(desc, c)->atttypid;
			}
		}
		if (SPI_keepplan(plan) != 0)
			ereport(ERROR, (errcode(ERRCODE_INTERNAL_ERROR), errmsg("a prepared statement cannot be kept")));
		ReleaseCurrentSubTransaction();
		MemoryContextSwitchTo(context);
		CurrentResourceOwner = owner;
	}
	PG_CATCH();
	{
		ErrorData  *data = caught(context);

		RollbackAndReleaseCurrentSubTransaction();
		MemoryContextSwitchTo(context);
		CurrentResourceOwner = owner;
		answerError(error, data);
		FreeErrorData(data);
		plan = NULL;
	}
	PG_END_TRY();
	return plan;
}

void
vlols_spi_free(void *plan)
{
	if (plan != NULL)
		SPI_freeplan((SPIPlanPtr) plan);
}

/* A value as a datum of `type`, through the type's input function unless
 * it is one of the few kinds that come as they are. */
Datum
vlols_datum_of(const VlolsValue *v, Oid type)
{
	char		digits[64];
	const char *text = digits;
	Oid			input;
	Oid			ioParam;

	if (type == BYTEAOID && (v->kind == VLOLS_BYTES || v->kind == VLOLS_TEXT))
	{
		bytea	   *b = (bytea *) palloc(VARHDRSZ + v->length);

		SET_VARSIZE(b, VARHDRSZ + v->length);
		if (v->length > 0)
			memcpy(VARDATA(b), v->data, v->length);
		return PointerGetDatum(b);
	}
	if (v->kind == VLOLS_INTEGER)
	{
		if (type == INT8OID)
			return Int64GetDatum(v->integer);
		if (type == INT4OID && v->integer >= PG_INT32_MIN && v->integer <= PG_INT32_MAX)
			return Int32GetDatum((int32) v->integer);
		snprintf(digits, sizeof digits, "%lld", v->integer);
	}
	else if (v->kind == VLOLS_REAL)
	{
		if (type == FLOAT8OID)
			return Float8GetDatum(v->real);
		snprintf(digits, sizeof digits, "%.17g", v->real);
	}
	else
	{
		if (type == TEXTOID || type == VARCHAROID || type == UNKNOWNOID)
		{
			pg_verifymbstr(v->data ? v->data : "", (int) v->length, false);
			return PointerGetDatum(cstring_to_text_with_len(v->data ? v->data : "", (int) v->length));
		}
		text = pnstrdup(v->data ? v->data : "", v->length);
	}
	if (type == TEXTOID || type == VARCHAROID || type == UNKNOWNOID)
		return CStringGetTextDatum(text);
	getTypeInputInfo(type, &input, &ioParam);
	return OidInputFunctionCall(input, (char *) text, ioParam, -1);
}

/* A datum of `type` as a value: text and bytes copied with malloc when
 * `copy`, else pointing into the datum. */
VlolsValue
vlols_value_of(Datum d, bool isnull, Oid type, bool copy)
{
	VlolsValue	v;

	memset(&v, 0, sizeof v);
	if (isnull)
		return v;
	switch (type)
	{
		case INT2OID:
			v.kind = VLOLS_INTEGER;
			v.integer = DatumGetInt16(d);
			return v;
		case INT4OID:
			v.kind = VLOLS_INTEGER;
			v.integer = DatumGetInt32(d);
			return v;
		case INT8OID:
			v.kind = VLOLS_INTEGER;
			v.integer = DatumGetInt64(d);
			return v;
		case OIDOID:
			v.kind = VLOLS_INTEGER;
			v.integer = DatumGetObjectId(d);
			return v;
		case BOOLOID:
			v.kind = VLOLS_INTEGER;
			v.integer = DatumGetBool(d) ? 1 : 0;
			return v;
		case FLOAT4OID:
			v.kind = VLOLS_REAL;
			v.real = DatumGetFloat4(d);
			return v;
		case FLOAT8OID:
			v.kind = VLOLS_REAL;
			v.real = DatumGetFloat8(d);
			return v;
		case BYTEAOID:
			{
				struct varlena *b = pg_detoast_datum_packed((struct varlena *) DatumGetPointer(d));

				v.kind = VLOLS_BYTES;
				v.length = VARSIZE_ANY_EXHDR(b);
				if (copy)
				{
					char	   *data = malloc(v.length + 1);

					memcpy(data, VARDATA_ANY(b), v.length);
					v.data = data;
				}
				else
					v.data = VARDATA_ANY(b);
				return v;
			}
		default:
			{
				Oid			output;
				bool		varlena;
				char	   *text;

				getTypeOutputInfo(type, &output, &varlena);
				text = OidOutputFunctionCall(output, d);
				/* A number comes back as one: an integer when it has no fraction. */
				if (type == NUMERICOID)
				{
					if (strchr(text, '.') == NULL && strchr(text, 'N') == NULL)
					{
						v.kind = VLOLS_INTEGER;
						v.integer = strtoll(text, NULL, 10);
					}
					else
					{
						v.kind = VLOLS_REAL;
						v.real = strtod(text, NULL);
					}
					return v;
				}
				v.kind = VLOLS_TEXT;
				v.length = strlen(text);
				v.data = copy ? copied(text) : text;
				return v;
			}
	}
}

void
vlols_rows_free(VlolsRows *rows)
{
	long		i;

	if (rows->values != NULL)
		for (i = 0; i < rows->rows * rows->columns; ++i)
			if (rows->values[i].kind == VLOLS_TEXT || rows->values[i].kind == VLOLS_BYTES)
				free((void *) rows->values[i].data);
	if (rows->names != NULL)
		for (i = 0; i < rows->columns; ++i)
			free(rows->names[i]);
	free(rows->names);
	free(rows->types);
	free(rows->values);
	memset(rows, 0, sizeof *rows);
}

/* The rows the last statement answered (all of them), copied into `rows`. */
static void
takeRows(VlolsRows *rows)
{
	if (SPI_tuptable != NULL)
	{
		TupleDesc	desc = SPI_tuptable->tupdesc;
		long		r;
		int			c;

		rows->columns = desc->natts;
		rows->names = calloc(Max(desc->natts, 1), sizeof(char *));
		rows->types = calloc(Max(desc->natts, 1), sizeof(unsigned));
		for (c = 0; c < desc->natts; ++c)
		{
			rows->names[c] = copied(NameStr(TupleDescAttr(desc, c)->attname));
			rows->types[c] = TupleDescAttr(desc, c)->atttypid;
		}
		rows->values = calloc(Max((long) SPI_processed * desc->natts, 1), sizeof(VlolsValue));
		for (r = 0; r < (long) SPI_processed; ++r)
		{
			for (c = 0; c < desc->natts; ++c)
			{
				bool		isnull;
				Datum		d = SPI_getbinval(SPI_tuptable->vals[r], desc, c + 1, &isnull);

				rows->values[r * desc->natts + c] = vlols_value_of(d, isnull, rows->types[c], true);
			}
			rows->rows = r + 1;
		}
		SPI_freetuptable(SPI_tuptable);
	}
}

int
vlols_spi_run(void *plan, const VlolsValue *values, int count, VlolsRows *rows, VlolsError *error)
{
	MemoryContext context = CurrentMemoryContext;
	volatile int ok = 1;

	memset(rows, 0, sizeof *rows);
	if (isVoided)
		return answerVoided(error);
	PG_TRY();
	{
		SPIPlanPtr	p = (SPIPlanPtr) plan;
		Datum	   *datums = palloc0(sizeof(Datum) * Max(count, 1));
		char	   *nulls = palloc0(Max(count, 1));
		int			i;
		int			rc;

		for (i = 0; i < count; ++i)
		{
			Oid			type = i < SPI_getargcount(p) ? SPI_getargtypeid(p, i) : TEXTOID;

			nulls[i] = values[i].kind == VLOLS_NULL ? 'n' : ' ';
			if (values[i].kind != VLOLS_NULL)
				datums[i] = vlols_datum_of(&values[i], type);
		}
		if (heldState != NULL)
		{
			List	   *sources = SPI_plan_get_plan_sources(p);

			if (list_length(sources) != 1 || !onlyReads((CachedPlanSource *) linitial(sources)))
				dropState();
		}
		rc = runPlan(p, datums, nulls);
		if (rc < 0)
			ereport(ERROR, (errcode(ERRCODE_INTERNAL_ERROR), errmsg("%s", SPI_result_code_string(rc))));
		if (rc == SPI_OK_INSERT || rc == SPI_OK_UPDATE || rc == SPI_OK_DELETE || rc == SPI_OK_MERGE ||
			rc == SPI_OK_INSERT_RETURNING || rc == SPI_OK_UPDATE_RETURNING || rc == SPI_OK_DELETE_RETURNING)
			rows->changed = (long long) SPI_processed;
		else
			rows->changed = -1;
		takeRows(rows);
	}
	PG_CATCH();
	{
		List	   *sources = SPI_plan_get_plan_sources((SPIPlanPtr) plan);

		ok = failedWhileRunning(context, error,
								sources != NIL ? ((CachedPlanSource *) linitial(sources))->query_string : NULL);
		vlols_rows_free(rows);
	}
	PG_END_TRY();
	return ok;
}

/*
 * The ACL codes of the user a search runs for, while it runs: what
 * vlols_read_codes() answers the row rules of the item data. They live
 * here, where no statement can change them (a setting could be set by the
 * statement itself); outside a search there are none, and the rules show
 * no row.
 */
static const long long *searchCodes = NULL;
static int	searchCodeCount = 0;

PG_FUNCTION_INFO_V1(vlols_read_codes);

Datum
vlols_read_codes(PG_FUNCTION_ARGS)
{
	Datum	   *elements = palloc(sizeof(Datum) * Max(searchCodeCount, 1));
	int			i;

	for (i = 0; i < searchCodeCount; ++i)
		elements[i] = Int64GetDatum((int64) searchCodes[i]);
	PG_RETURN_ARRAYTYPE_P(construct_array(elements, searchCodeCount, INT8OID, sizeof(int64), FLOAT8PASSBYVAL,
										  TYPALIGN_DOUBLE));
}

/*
 * A search's number, which a row rule's answers are kept under: they hold
 * for the codes of that search alone.
 */
static uint64 searchNumber = 0;

/*
 * vlols_readable(item id): whether the search's user may read the item,
 * as the readable items answer it. The row rules of the item data ask it
 * of every row they are shown: as the subquery it replaces, the server
 * read all the readable items into a hash for every search however few
 * rows the search looked at, so that a search's time grew with the items
 * the server holds. Each item is looked up alone, and its answer kept
 * for the rest of the search (the versions of one item, its rows in
 * several tables, ask once); a search that has asked about many items
 * reads them all at once, as the subquery did, and answers the rest from
 * them.
 */
#define VLOLS_ID_KEPT 32		/* an item id has 26 characters */
#define VLOLS_ASKED_ALONE 128
typedef struct ReadableAnswer
{
	char		id[VLOLS_ID_KEPT];
	bool		readable;
} ReadableAnswer;

/* The answers of the running search, whichever rule asked (a search
 * reads from one state of the database); made anew for each search and
 * let go when it ends. */
static MemoryContext answersContext = NULL;
static HTAB *answers = NULL;
static uint64 answersSearch = 0;
static int	askedAlone = 0;
static bool answersWhole = false;	/* every readable item is in `answers` */

static void
forgetAnswers(void)
{
	if (answersContext != NULL)
		MemoryContextReset(answersContext);
	answers = NULL;
}

/* The lookups, kept for the backend by its schema: of one readable item,
 * and of all of them. */
static SPIPlanPtr readablePlan = NULL;
static SPIPlanPtr allReadablePlan = NULL;
static Oid	readablePlanSchema = InvalidOid;

static SPIPlanPtr
keptPlan(const char *sql, int count, Oid *types)
{
	SPIPlanPtr	plan = SPI_prepare(sql, count, types);

	if (plan == NULL)
		ereport(ERROR, (errcode(ERRCODE_INTERNAL_ERROR), errmsg("%s", SPI_result_code_string(SPI_result))));
	SPI_keepplan(plan);
	return plan;
}

/* Connected to SPI, the lookups prepared for `schema`. */
static void
readableLookups(Oid schema)
{
	const char *name;
	Oid			type = TEXTOID;

	if (SPI_connect() != SPI_OK_CONNECT)
		ereport(ERROR, (errcode(ERRCODE_INTERNAL_ERROR), errmsg("the readable items cannot be asked")));
	if (readablePlan != NULL && readablePlanSchema == schema)
		return;
	if (readablePlan != NULL)
		SPI_freeplan(readablePlan);
	if (allReadablePlan != NULL)
		SPI_freeplan(allReadablePlan);
	readablePlan = allReadablePlan = NULL;
	name = quote_identifier(get_namespace_name(schema));
	readablePlan = keptPlan(psprintf("SELECT 1 FROM %s.ls_searchable WHERE itemid = $1", name), 1, &type);
	allReadablePlan = keptPlan(psprintf("SELECT itemid FROM %s.ls_searchable", name), 0, NULL);
	readablePlanSchema = schema;
}

static bool
itemReadable(Oid schema, text *id)
{
	Datum		value = PointerGetDatum(id);
	bool		readable;
	int			rc;

	readableLookups(schema);
	rc = SPI_execute_plan(readablePlan, &value, NULL, true, 1);
	if (rc != SPI_OK_SELECT)
		ereport(ERROR, (errcode(ERRCODE_INTERNAL_ERROR), errmsg("%s", SPI_result_code_string(rc))));
	readable = SPI_processed > 0;
	SPI_finish();
	return readable;
}

/* Every readable item (whose id is short enough to keep) into `answers`. */
static void
allReadable(Oid schema, HTAB *answers)
{
	uint64		row;
	int			rc;

	readableLookups(schema);
	rc = SPI_execute_plan(allReadablePlan, NULL, NULL, true, 0);
	if (rc != SPI_OK_SELECT)
		ereport(ERROR, (errcode(ERRCODE_INTERNAL_ERROR), errmsg("%s", SPI_result_code_string(rc))));
	for (row = 0; row < SPI_processed; ++row)
	{
		bool		isNull;
		Datum		d = SPI_getbinval(SPI_tuptable->vals[row], SPI_tuptable->tupdesc, 1, &isNull);
		text	   *id;
		char		key[VLOLS_ID_KEPT];
		int			length;
		bool		found;

		if (isNull)
			continue;
		id = DatumGetTextPP(d);
		length = VARSIZE_ANY_EXHDR(id);
		if (length >= VLOLS_ID_KEPT)
			continue;
		memset(key, 0, sizeof key);
		memcpy(key, VARDATA_ANY(id), length);
		((ReadableAnswer *) hash_search(answers, key, HASH_ENTER, &found))->readable = true;
	}
	SPI_finish();
}

PG_FUNCTION_INFO_V1(vlols_readable);

Datum
vlols_readable(PG_FUNCTION_ARGS)
{
	text	   *id = PG_GETARG_TEXT_PP(0);
	const int	length = VARSIZE_ANY_EXHDR(id);
	const Oid	schema = get_func_namespace(fcinfo->flinfo->fn_oid);
	ReadableAnswer *answer;
	char		key[VLOLS_ID_KEPT];
	bool		found;
	bool		readable;

	/* Outside a search the readable items are none. */
	if (searchCodes == NULL)
		PG_RETURN_BOOL(false);
	/* A longer id, which no item of the server's has, is asked alone. */
	if (length >= VLOLS_ID_KEPT)
		PG_RETURN_BOOL(itemReadable(schema, id));
	if (answers == NULL || answersSearch != searchNumber)
	{
		HASHCTL		shape;

		if (answersContext == NULL)
			answersContext = AllocSetContextCreate(TopMemoryContext, "vlols readable items", ALLOCSET_DEFAULT_SIZES);
		forgetAnswers();
		memset(&shape, 0, sizeof shape);
		shape.keysize = VLOLS_ID_KEPT;
		shape.entrysize = sizeof(ReadableAnswer);
		shape.hcxt = answersContext;
		answers = hash_create("vlols readable items", 256, &shape, HASH_ELEM | HASH_STRINGS | HASH_CONTEXT);
		answersSearch = searchNumber;
		askedAlone = 0;
		answersWhole = false;
	}
	memset(key, 0, sizeof key);
	memcpy(key, VARDATA_ANY(id), length);
	answer = (ReadableAnswer *) hash_search(answers, key, HASH_FIND, NULL);
	if (answer != NULL)
		PG_RETURN_BOOL(answer->readable);
	if (answersWhole)
		PG_RETURN_BOOL(false);
	if (++askedAlone > VLOLS_ASKED_ALONE)
	{
		/* The answers kept so far came from the same state of the
		 * database: those of unreadable items stay, the others are found
		 * again. */
		allReadable(schema, answers);
		answersWhole = true;
		answer = (ReadableAnswer *) hash_search(answers, key, HASH_FIND, NULL);
		PG_RETURN_BOOL(answer != NULL && answer->readable);
	}
	readable = itemReadable(schema, id);
	answer = (ReadableAnswer *) hash_search(answers, key, HASH_ENTER, &found);
	answer->readable = readable;
	PG_RETURN_BOOL(readable);
}

/* True when the statement only reads: a query that changes nothing in a
 * common table expression, takes no row lock and makes nothing. */
static bool
onlyReads(CachedPlanSource *source)
{
	ListCell   *cell;

	if (source->commandTag != CMDTAG_SELECT)
		return false;
	foreach(cell, source->query_list)
	{
		Query	   *query = lfirst_node(Query, cell);

		if (query->commandType != CMD_SELECT || query->utilityStmt != NULL || query->hasModifyingCTE ||
			query->rowMarks != NIL)
			return false;
	}
	return true;
}

/* Back to the procedure's own rights, and no codes. */
static void
endSearch(Oid user, int securityContext)
{
	SetUserIdAndSecContext(user, securityContext);
	searchCodes = NULL;
	searchCodeCount = 0;
	forgetAnswers();
}

int
vlols_spi_search(const char *sql, const char *reader, const long long *codes, int count, VlolsRows *rows,
				 VlolsError *error)
{
	MemoryContext context = CurrentMemoryContext;
	ResourceOwner owner = CurrentResourceOwner;
	Oid			user;
	int			securityContext;
	volatile int ok = 1;

	memset(rows, 0, sizeof *rows);
	if (isVoided)
		return answerVoided(error);
	GetUserIdAndSecContext(&user, &securityContext);
	BeginInternalSubTransaction(NULL);
	MemoryContextSwitchTo(context);
	PG_TRY();
	{
		Oid			role = get_role_oid(reader, false);
		SPIPlanPtr	plan;
		List	   *sources;
		int			rc;
		int			nest = NewGUCNestLevel();

		/* Run without compiling to machine code: the row rules make the
		 * planner's estimate of a search large enough to compile each one,
		 * which then takes a hundred times the search's own time. */
		set_config_option("jit", "off", PGC_USERSET, PGC_S_SESSION, GUC_ACTION_SAVE, true, 0, false);
		searchCodes = codes;
		searchCodeCount = count;
		++searchNumber;
		/* Planned and run as the reader: its rights are checked, its row
		 * rules applied, and it may not change the session's role, make
		 * temporary objects or keep anything past the statement. */
		SetUserIdAndSecContext(role, securityContext | SECURITY_LOCAL_USERID_CHANGE | SECURITY_RESTRICTED_OPERATION);
		plan = SPI_prepare(sql, 0, NULL);
		if (plan == NULL)
			ereport(ERROR, (errcode(ERRCODE_SYNTAX_ERROR), errmsg("%s", SPI_result_code_string(SPI_result))));
		sources = SPI_plan_get_plan_sources(plan);
		if (list_length(sources) != 1 || !onlyReads((CachedPlanSource *) linitial(sources)))
			ereport(ERROR, (errcode(ERRCODE_SYNTAX_ERROR), errmsg("the search statement is not one query")));
		rc = runPlan(plan, NULL, NULL);
		if (rc < 0)
			ereport(ERROR, (errcode(ERRCODE_INTERNAL_ERROR), errmsg("%s", SPI_result_code_string(rc))));
		rows->changed = -1;
		takeRows(rows);
		SPI_freeplan(plan);
		endSearch(user, securityContext);
		AtEOXact_GUC(true, nest);
		ReleaseCurrentSubTransaction();
		MemoryContextSwitchTo(context);
		CurrentResourceOwner = owner;
	}
	PG_CATCH();
	{
		ErrorData  *data;

		endSearch(user, securityContext);
		data = caught(context);
		RollbackAndReleaseCurrentSubTransaction();
		MemoryContextSwitchTo(context);
		CurrentResourceOwner = owner;
		answerError(error, data);
		FreeErrorData(data);
		vlols_rows_free(rows);
		ok = 0;
	}
	PG_END_TRY();
	return ok;
}

int
vlols_spi_execute(const char *sql, VlolsError *error)
{
	MemoryContext context = CurrentMemoryContext;
	volatile int ok = 1;

	if (isVoided)
		return answerVoided(error);
	/* A text without values (a table made when it is missing, its
	 * rights) runs as it stands, and leaves the held state to the
	 * statements after it: a reading call makes its tables on its first
	 * use of them, between its reads. */
	PG_TRY();
	{
		int			rc = SPI_execute(sql, false, 0);

		if (rc < 0)
			ereport(ERROR, (errcode(ERRCODE_INTERNAL_ERROR), errmsg("%s", SPI_result_code_string(rc))));
	}
	PG_CATCH();
	{
		ok = failedWhileRunning(context, error, sql);
	}
	PG_END_TRY();
	return ok;
}

int
vlols_spi_subtransaction(int action, VlolsError *error)
{
	MemoryContext context = CurrentMemoryContext;
	volatile int ok = 1;

	/* A rollback is what a voided call may still do. */
	if (isVoided && (action != 2 || began == 0 || voidedAt < began))
		return answerVoided(error);
	if ((action == 0 && began == VLOLS_NESTING) || (action != 0 && began == 0))
	{
		strlcpy(error->sqlstate, action == 0 ? "54000" : "25P01", sizeof error->sqlstate);
		error->message = copied(action == 0 ? "too many nested transactions in one call" : "no transaction to end");
		return 0;
	}
	PG_TRY();
	{
		if (action == 0)
		{
			beganOwners[began] = CurrentResourceOwner;
			beganContexts[began] = context;
			BeginInternalSubTransaction(NULL);
			MemoryContextSwitchTo(context);
			++began;
		}
		else
		{
			--began;
			if (action == 1)
				ReleaseCurrentSubTransaction();
			else
				RollbackAndReleaseCurrentSubTransaction();
			MemoryContextSwitchTo(beganContexts[began]);
			CurrentResourceOwner = beganOwners[began];
			if (action == 2 && isVoided && voidedAt > began)
				vlols_spi_clear();
		}
	}
	PG_CATCH();
	{
		ok = failedWhileRunning(context, error, NULL);
	}
	PG_END_TRY();
	return ok;
}

/* The server's own (libpq/scram.h, whose headers want the GSSAPI's). */
extern char *pg_be_scram_build_secret(const char *password);

char *
vlols_scram_verifier(const char *password, VlolsError *error)
{
	MemoryContext context = CurrentMemoryContext;
	char	   *volatile verifier = NULL;

	PG_TRY();
	{
		char	   *made = pg_be_scram_build_secret(password);

		verifier = strdup(made);
		explicit_bzero(made, strlen(made));
		pfree(made);
		if (verifier == NULL)
			ereport(ERROR, (errcode(ERRCODE_OUT_OF_MEMORY), errmsg("out of memory")));
	}
	PG_CATCH();
	{
		ErrorData  *data = caught(context);

		answerError(error, data);
		FreeErrorData(data);
		verifier = NULL;
	}
	PG_END_TRY();
	return verifier;
}

int
vlols_password_matches(const char *role, const char *password)
{
	MemoryContext context = CurrentMemoryContext;
	volatile int matches = 0;

	PG_TRY();
	{
		const char *detail = NULL;
		char	   *kept = get_role_password(role, &detail);

		matches = kept != NULL && plain_crypt_verify(role, kept, password, &detail) == STATUS_OK;
		if (kept != NULL)
		{
			explicit_bzero(kept, strlen(kept));
			pfree(kept);
		}
	}
	PG_CATCH();
	{
		FreeErrorData(caught(context));
		matches = 0;
	}
	PG_END_TRY();
	return matches;
}

/*
 * Moved by the server's notice that a relation's cached definition is
 * out of date: every change of pg_class, pg_attribute, pg_index or
 * pg_policy sends one, ours when the statement ends and other backends'
 * when they commit (and a reset of all caches sends one for all). Heard
 * from the first question on: nothing is known of the schema before it.
 */
static long long schemaGeneration = 1;
static bool hearingSchema = false;

static void
schemaMoved(Datum arg, Oid relation)
{
	++schemaGeneration;
}

long long
vlols_schema_generation(void)
{
	MemoryContext context = CurrentMemoryContext;
	volatile long long generation = -1;

	PG_TRY();
	{
		if (!hearingSchema)
		{
			CacheRegisterRelcacheCallback(schemaMoved, (Datum) 0);
			hearingSchema = true;
		}
		/* Other backends' changes committed since are taken in first: a
		 * call in a transaction begun before them takes no new lock that
		 * would. */
		AcceptInvalidationMessages();
		generation = schemaGeneration;
	}
	PG_CATCH();
	{
		FreeErrorData(caught(context));
		generation = -1;
	}
	PG_END_TRY();
	return generation;
}

/*
 * The transaction ids this backend's own transactions committed since the
 * procedures last asked: how many, the least and the greatest (full ids).
 * A transaction that ends otherwise (rolled back, prepared) leaves them
 * uncounted until the next question.
 */
static bool ownUncounted = false;
static uint64 ownLeast = 0;
static uint64 ownGreatest = 0;
static int64 ownCount = 0;

static void
noteOwnId(uint64 id)
{
	if (ownCount == 0 || id < ownLeast)
		ownLeast = id;
	if (ownCount == 0 || id > ownGreatest)
		ownGreatest = id;
	++ownCount;
}

void
vlols_own_ended(int event)
{
	if (event == XACT_EVENT_PRE_COMMIT)
	{
		FullTransactionId top = GetTopFullTransactionIdIfAny();
		TransactionId *children = NULL;
		int			count;
		int			i;

		if (!FullTransactionIdIsValid(top))
			return;
		noteOwnId(U64FromFullTransactionId(top));
		count = xactGetCommittedChildren(&children);
		/* A child's id comes after its parent's. */
		for (i = 0; i < count; ++i)
			noteOwnId(U64FromFullTransactionId(top) + (uint32) (children[i] - XidFromFullTransactionId(top)));
	}
	else if (event != XACT_EVENT_COMMIT)
		ownUncounted = true;
}

int
vlols_own_ends_fill(long long from, long long to)
{
	const int	filled = !ownUncounted && from >= 0 && to > from && ownCount == to - from &&
		ownLeast >= (uint64) from && ownGreatest < (uint64) to;

	ownUncounted = false;
	ownCount = 0;
	return filled;
}

const char *
vlols_database_identity(void)
{
	static char identity[NAMEDATALEN + 32];

	snprintf(identity, sizeof identity, "postgres:%u:%s", MyDatabaseId, get_database_name(MyDatabaseId));
	return identity;
}

const char *
vlols_type_name(unsigned type)
{
	switch (type)
	{
		case INT2OID:
		case INT4OID:
		case INT8OID:
		case BOOLOID:
		case OIDOID:
			return "INTEGER";
		case FLOAT4OID:
		case FLOAT8OID:
			return "REAL";
		case NUMERICOID:
			return "NUMERIC";
		case BYTEAOID:
			return "BLOB";
		case TIMESTAMPOID:
		case TIMESTAMPTZOID:
			return "TIMESTAMP";
		default:
			return "TEXT";
	}
}
