/*
 * A module of the tests alone: runs one scenario of the handlers'
 * statements through the SPI wrappers (vlolsspi.c) inside the server, and
 * answers what each step gave, one line a step.
 */
#include "postgres.h"

#include <stdlib.h>

#include "access/xact.h"
#include "executor/spi.h"
#include "fmgr.h"
#include "utils/builtins.h"

PG_MODULE_MAGIC;

PG_FUNCTION_INFO_V1(vlols_probe);

/* The scenario's transcript, allocated with malloc. */
char	   *vlols_probe_run(const char *scenario);
void		vlols_spi_clear(void);
int			vlols_spi_open(void);
int			vlols_spi_voided(char *sqlstate, const char **message);
void		vlols_own_ended(int event);

/* The module's transaction ends are counted as the library server's are. */
static void
onTransaction(XactEvent event, void *arg)
{
	vlols_own_ended((int) event);
}

static bool hearingEnds = false;

Datum
vlols_probe(PG_FUNCTION_ARGS)
{
	char	   *scenario = text_to_cstring(PG_GETARG_TEXT_PP(0));
	char	   *transcript;
	text	   *answer;
	char		state[6];
	const char *message;

	if (!hearingEnds)
	{
		RegisterXactCallback(onTransaction, NULL);
		hearingEnds = true;
	}
	if (SPI_connect() != SPI_OK_CONNECT)
		elog(ERROR, "SPI_connect failed");
	transcript = vlols_probe_run(scenario);
	answer = cstring_to_text(transcript);
	free(transcript);
	/* As a procedure's call: work a failed statement voided fails the call. */
	if (vlols_spi_voided(state, &message))
	{
		char	   *copy = pstrdup(message);

		vlols_spi_clear();
		ereport(ERROR, (errcode(MAKE_SQLSTATE(state[0], state[1], state[2], state[3], state[4])),
						errmsg("voided: %s", copy), errdetail("%s", text_to_cstring(answer))));
	}
	if (vlols_spi_open() > 0)
		elog(ERROR, "the scenario left a subtransaction open");
	SPI_finish();
	PG_RETURN_TEXT_P(answer);
}
