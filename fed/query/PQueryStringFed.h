#pragma once
// Federated query strings read into query-expression trees: a parametric
// clause group (PARAMETRIC_SEARCH=(...);OPTION=(...)) and a text clause
// group (TEXT_SEARCH=(...);OPTION=(...)), joined by AND or OR. Text in, tree
// out, with no connection, so that the datastore, tests and the fuzz target
// share one reader. Every failure is a TQUsageError; nothing half-built is
// left behind.
#include "TQString.h"
#include "vloexport.h"

class TQQExpr;
class TQQTerm;

namespace PQueryStringFed {

// The whole query string: the parametric expression, the text expression,
// or TQQExpr(parametric, 6 for AND / 7 otherwise, text). The caller owns it.
VLO_EXPORT TQQExpr* parse(const char* queryString);
// One parametric clause group; query-language type 3.
VLO_EXPORT TQQExpr* parametricExpr(const TQString& text);
// One text clause group; query-language type 1.
VLO_EXPORT TQQExpr* textExpr(const TQString& text);
// A parametric condition: OR of ANDs of comparisons, AND binding tighter.
VLO_EXPORT TQQTerm* conditionTerm(const TQString& condition);
// Strips `text`; mode 0 requires and removes one pair of parentheses (405
// otherwise); other modes remove enclosing balanced open/close pairs.
VLO_EXPORT void removeDelim(TQString& text, char open, char close, int mode);
VLO_EXPORT void removeDelim(TQString& text, int mode);

}  // namespace PQueryStringFed
