#pragma once

class PVector;
class TQAny;
class TQNVPair;

// The option and parameter lists of query-expression nodes and
// sub-expressions: a PVector of owned TQNVPair*, absent (null) until the
// first pair is set. Positions are 0-based and compared with the count as
// signed numbers; a negative one reaches the PVector access and is refused
// there with its TQUsageError 392.
namespace PNVPairVector {

long count(const PVector* list);
// A new array of copies (delete[]); null when there are none.
TQNVPair* copies(const PVector* list, long& count);
// Replaces every pair by copies of `pairs`; no list remains for none.
void assign(PVector*& list, const TQNVPair* pairs, long count);
// New copies (the caller deletes them); null when not found.
TQNVPair* copyAt(const PVector* list, long position);
TQNVPair* copyOfLast(const PVector* list, const char* name);
// The last pair of that name takes the value; else a pair is appended.
void set(PVector*& list, const char* name, const TQAny& value);
// The pair at `position` takes name and value; without a list, the list
// is created with a copy of `pair` whatever the position.
void set(PVector*& list, long position, const TQNVPair& pair);
void removeAt(PVector* list, long position);
// Removes the last pair of that name; its position, or -1.
long removeLast(PVector* list, const char* name);
// Deletes the pairs, last to first, and the list.
void clear(PVector*& list);

}  // namespace PNVPairVector
