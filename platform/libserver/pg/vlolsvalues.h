#ifndef VLOLS_VALUES_H
#define VLOLS_VALUES_H
/* The server's datums and the bridge's values, one way and the other
 * (vlolsspi.c); for the C side alone, after postgres.h. */
#include "PgBridge.h"

/* A value as a datum of `type` (the type's input function reads what does
 * not come as it is); raises the server's error for one it does not take. */
Datum		vlols_datum_of(const VlolsValue *v, Oid type);
/* A datum of `type` as a value: text and bytes copied with malloc when
 * `copy`, else pointing into the datum. */
VlolsValue	vlols_value_of(Datum d, bool isnull, Oid type, bool copy);

#endif
