#pragma once

// Checks on the fragments that the query classes print into SQL statements.
// Entity, attribute and display names and term values are held as plain
// text and printed as they are held; these checks keep a fragment that would
// change the shape of the statement from ever reaching a connector.
namespace PSqlText {

// A plain identifier (a letter, '_', '$', '#' or '@' first, then also
// digits), or several joined by single dots ("SCHEMA.TABLE.COLUMN").
bool isIdentifier(const char* text);

// Exactly one literal: a number ("12", "-1.5", "2E10"), NULL, or a string
// in single quotes whose inner quotes are doubled ('O''Brien').
bool isLiteral(const char* text);

}  // namespace PSqlText
