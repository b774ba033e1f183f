#pragma once
// Quote doubling for texts that the federated catalogue writers place
// between single quotes in a statement: with every quote doubled, a name
// such as O'Brien stays one literal and cannot end the statement's own.
// The administration classes build their literals the same way.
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
