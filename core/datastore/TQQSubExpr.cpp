/*
 * Holds the data of one query part as plain members and gives it out again without interpreting
 * it. Entity names and the display list are arrays paired with a count and are replaced as a whole
 * through pheld; options and parameters go through PNVPairVector. Getters of arrays return copies,
 * while the query term is handed out as the held pointer itself. TQQExpr reads the names, mapping
 * and translation flag from here when it collects over a tree.
 */
#include "TQQSubExpr.h"

#include "PHeldArray.h"
#include "PNVPairVector.h"
#include "PVector.h"
#include "TQNVPair.h"
#include "TQQTerm.h"

// Each count starts at 0 beside its null array; the getters rely on the two agreeing.
TQQSubExpr::TQQSubExpr()
    : _entityNameCount(0), _entityNames(nullptr), _displayCount(0), _displayList(nullptr), _queryTerm(nullptr),
      _mappingType(0), _translation(0), _options(nullptr), _parameters(nullptr) {}

// Deleting the term takes its whole operand tree with it, so no other owner may hold that term or
// one of its operands.
TQQSubExpr::~TQQSubExpr() {
    delete[] _entityNames;
    delete[] _displayList;
    delete _queryTerm;
    PNVPairVector::clear(_options);
    PNVPairVector::clear(_parameters);
}

TQString TQQSubExpr::getEntityName() { return _entityNameCount > 0 ? _entityNames[0] : TQString(); }

// The array and its count are passed together so that both change in one call. `one` ends with
// this function, so the held array needs its own copy.
void TQQSubExpr::setEntityName(const char* name) {
    TQString one(name);
    pheld::assign(_entityNames, _entityNameCount, &one, 1);
}

// Kept apart from the entity name list: changing either one leaves the other as it is. TQQExpr
// reads this name from the first sub-expression of a leaf.
void TQQSubExpr::setAssociatedEntityName(const char* name) { _associatedEntityName = name; }

TQString TQQSubExpr::getAssociatedEntityName() { return _associatedEntityName; }

// The count is set even when the result is null, so a loop up to it is correct in both cases, and
// delete[] on null does nothing.
TQString* TQQSubExpr::getEntityNames(long& count) {
    count = _entityNameCount;
    return pheld::copiesOf(_entityNames, _entityNameCount);
}

void TQQSubExpr::setEntityNames(const TQString* names, long count) {
    pheld::assign(_entityNames, _entityNameCount, names, count);
}

TQString TQQSubExpr::getMappingName() { return _mappingName; }

void TQQSubExpr::setMappingName(const char* name) { _mappingName = name; }

int TQQSubExpr::getMappingType() { return _mappingType; }

void TQQSubExpr::setMappingType(int type) { _mappingType = type; }

// Returns the flag as it was stored, so test it against 0 rather than 1; only
// TQQExpr::isTranslation reduces it to 0 or 1.
int TQQSubExpr::isTranslation() { return _translation; }

void TQQSubExpr::setTranslation(int flag) { _translation = flag; }

TQString* TQQSubExpr::getDisplayList(long& count) {
    count = _displayCount;
    return pheld::copiesOf(_displayList, _displayCount);
}

void TQQSubExpr::setDisplayList(const TQString* names, long count) {
    pheld::assign(_displayList, _displayCount, names, count);
}

// Changes made through this pointer act on the held term, which stays valid until setQueryTerm
// replaces it or this object is destroyed.
TQQTerm* TQQSubExpr::getQueryTerm() { return _queryTerm; }

// Without the comparison, setting the held term again would delete it and keep a dangling pointer.
// Passing null deletes the held term and leaves none.
void TQQSubExpr::setQueryTerm(TQQTerm* term) {
    if (term != _queryTerm) delete _queryTerm;
    _queryTerm = term;
}

long TQQSubExpr::optionCount() { return PNVPairVector::count(_options); }

TQNVPair* TQQSubExpr::getOptionList(long& count) { return PNVPairVector::copies(_options, count); }

void TQQSubExpr::setOptionList(const TQNVPair* pairs, long count) { PNVPairVector::assign(_options, pairs, count); }

TQNVPair* TQQSubExpr::getOption(const char* name) { return PNVPairVector::copyOfLast(_options, name); }

TQNVPair* TQQSubExpr::getOption(long position) { return PNVPairVector::copyAt(_options, position); }

void TQQSubExpr::setOption(const char* name, const TQAny& value) { PNVPairVector::set(_options, name, value); }

void TQQSubExpr::setOption(long position, const TQNVPair& pair) { PNVPairVector::set(_options, position, pair); }

// Drops the result of removeLast, which TQQExpr::removeOption returns, so a caller here does not
// learn from the call whether a pair was found.
void TQQSubExpr::removeOption(const char* name) { PNVPairVector::removeLast(_options, name); }

void TQQSubExpr::removeOption(long position) { PNVPairVector::removeAt(_options, position); }

long TQQSubExpr::parameterCount() { return PNVPairVector::count(_parameters); }

TQNVPair* TQQSubExpr::getParameterList(long& count) { return PNVPairVector::copies(_parameters, count); }

void TQQSubExpr::setParameterList(const TQNVPair* pairs, long count) {
    PNVPairVector::assign(_parameters, pairs, count);
}

TQNVPair* TQQSubExpr::getParameter(const char* name) { return PNVPairVector::copyOfLast(_parameters, name); }

TQNVPair* TQQSubExpr::getParameter(long position) { return PNVPairVector::copyAt(_parameters, position); }

void TQQSubExpr::setParameter(const char* name, const TQAny& value) {
    PNVPairVector::set(_parameters, name, value);
}

void TQQSubExpr::setParameter(long position, const TQNVPair& pair) {
    PNVPairVector::set(_parameters, position, pair);
}

void TQQSubExpr::removeParameter(const char* name) { PNVPairVector::removeLast(_parameters, name); }

void TQQSubExpr::removeParameter(long position) { PNVPairVector::removeAt(_parameters, position); }

// Gives an empty text whatever the object holds; being virtual, it can be overridden by a derived
// class that has a text to offer.
TQString TQQSubExpr::toString() { return TQString(); }
