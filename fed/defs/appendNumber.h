#pragma once
// Small text helpers that the federated connector uses throughout.
#include "TQAny.h"
#include "TQString.h"
#include "vloexport.h"

// Appends the decimal text of `value` to `text`.
VLO_EXPORT void appendNumber(TQString& text, long value);

// The string `value` holds (type code 8); the empty text for null or any
// other kind of value.
VLO_EXPORT TQString anyToString(const TQAny& value);
