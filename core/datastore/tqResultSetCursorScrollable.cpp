/*
 * Supplies the fallback answers for backward and jumping moves: null, zero or a default value,
 * with no error raised, so a caller cannot tell an unsupported move from one that found nothing.
 */
#include "tqResultSetCursorScrollable.h"

tqResultSetCursorScrollable::tqResultSetCursorScrollable() = default;

tqResultSetCursorScrollable::~tqResultSetCursorScrollable() = default;

void tqResultSetCursorScrollable::setToPrevious() {}

TQDDO* tqResultSetCursorScrollable::fetchPrevious() { return nullptr; }

TQDDO* tqResultSetCursorScrollable::fetchFirst() { return nullptr; }

TQDDO* tqResultSetCursorScrollable::fetchLast() { return nullptr; }

int tqResultSetCursorScrollable::fetchPreviousN(long, tqCollection&) { return 0; }

TQAny tqResultSetCursorScrollable::fetchPreviousByName(const char*) { return TQAny(); }

// Returns 0 and leaves `values` untouched.
int tqResultSetCursorScrollable::fetchPreviousNByName(const char*, long, TQAny*, long) { return 0; }
