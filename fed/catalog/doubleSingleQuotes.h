#pragma once
// Quote doubling as the federated definition objects offer it to their
// callers (their convertSQL doubles their texts in place). The connector's
// own statements do not use these: their values go in through PSqlText
// (PCatalogSqlFed::literal) or as bound parameters.
#include "TQString.h"
#include "vloexport.h"

// Doubles every single quote of `text` in place; a text without quotes,
// and the empty text, stay as they are.
VLO_EXPORT void doubleSingleQuotes(TQString& text);

// A copy of `text` with every single quote doubled; `text` is unchanged.
VLO_EXPORT TQString doubledSingleQuotes(TQString text);

// "'" + text + "'", or "''" for the empty text. The caller doubles the
// text's own quotes first.
VLO_EXPORT TQString quoteOrEmpty(TQString text);

// "'" + text + "'", or the keyword NULL for the empty text. The caller
// doubles the text's own quotes first.
VLO_EXPORT TQString quoteOrNull(TQString text);

// An expression for one more than the largest word id of FANLSWORD, to be
// written as a value of a new word's row; an empty table gives 1.
VLO_EXPORT TQString nextNLSIDSubquery();
