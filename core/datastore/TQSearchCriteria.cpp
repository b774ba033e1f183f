/*
 * Holds one search criterion as plain fields, three owned arrays and a collection of pointers to
 * predefined-value lists. Array setters fill a copy before releasing the old array, and array
 * getters hand out fresh copies, so callers never share array storage with the criterion. Both
 * value setters end in _replaceValues, which also raises the flag that isSet reads together with
 * the operator. The predefined lists are bare pointers inside TQAny elements: addPredefinedValues
 * takes ownership, the destructor deletes what is still held, and removePredefinedValues gives it
 * up.
 */
#include "TQSearchCriteria.h"

#include <memory>

#include "PThrow.h"
#include "TQAny.h"
#include "TQPredefinedValues.h"
#include "tqIterator.h"

namespace {

// The refusal of every operation of this class: the catalogue text alone.
short _low16(int32_t value) { return static_cast<short>(static_cast<uint16_t>(value)); }

// A count of 0 or less yields a new array of length zero, not null; the result must be released
// with delete[].
TQString* _copyOf(const TQString* values, long n) {
    TQString* copy = new TQString[n > 0 ? n : 0];
    for (long i = 0; i < n; ++i) copy[i] = values[i];
    return copy;
}

// A copy (the caller's) of the `count` values held, whose number goes to
// `n`; null and 0 when none are held.
TQString* _handedOut(const TQString* held, int32_t count, long& n) {
    // setDefaultValues accepts a count of 0 and then stores a non-null array of length zero, so
    // the pointer alone does not tell whether there are values.
    if (held == nullptr || count <= 0) {
        n = 0;
        return nullptr;
    }
    n = count;
    return _copyOf(held, n);
}

}  // namespace

// Null arrays with counts of 0 let the getters and the destructor run before any setter. _operator
// starts at 0, which isSet reads as none chosen; the default operator of 1 is not carried over to
// it.
TQSearchCriteria::TQSearchCriteria()
    : _id(0), _entityId(0), _attrId(0), _displayPosition(0), _displayWidth(0), _criteriaPosition(0),
      _operator(0), _defaultOperator(1), _validOperatorCount(0), _validOperators(nullptr),
      _defaultValueCount(0), _defaultValues(nullptr), _valueCount(0), _values(nullptr), _queryable(1),
      _displayable(1), _type(1), _valueSet(0), _dataType(1) {}

TQSearchCriteria::TQSearchCriteria(const char* entityName, const char* attrName) : TQSearchCriteria() {
    // The delegated constructor has already completed the object, so a throw here runs the
    // destructor, which finds null arrays and an empty collection.
    if (entityName == nullptr || attrName == nullptr) throwUsageError(303, "TQSearchCriteria::TQSearchCriteria", "");
    _entityName = entityName;
    _attrName = attrName;
}

TQSearchCriteria::~TQSearchCriteria() {
    delete[] _defaultValues;
    delete[] _validOperators;
    delete[] _values;
    // The lists must go while the collection holding their pointers still exists. Lists released
    // through removePredefinedValues are no longer in it and are not touched.
    std::unique_ptr<tqIterator> it(_predefinedValues.createIterator());
    while (it->more()) delete static_cast<TQPredefinedValues*>(it->next()->value());
}

TQString TQSearchCriteria::getName() { return _name; }

void TQSearchCriteria::setName(const char* name) {
    if (name != nullptr) _name = name;
}

TQString TQSearchCriteria::getDisplayName() { return _displayName; }

void TQSearchCriteria::setDisplayName(const char* name) {
    if (name == nullptr) throwUsageError(303, "TQSearchCriteria::setDisplayName", "");
    _displayName = name;
}

TQString TQSearchCriteria::getEntityName() { return _entityName; }

void TQSearchCriteria::setEntityName(const char* name) { _entityName = name; }

TQString TQSearchCriteria::getAssociatedEntityName() { return _associatedEntityName; }

void TQSearchCriteria::setAssociatedEntityName(const char* name) { _associatedEntityName = name; }

TQString TQSearchCriteria::getAttrName() { return _attrName; }

void TQSearchCriteria::setAttrName(const char* name) { _attrName = name; }

// Identifiers wider than 16 bits come back changed: 65537 set through setIntId reads as 1 here,
// and 40000 reads as -25536. getIntId returns the stored value.
short TQSearchCriteria::getId() { return _low16(_id); }

void TQSearchCriteria::setId(short id) { _id = id; }

long TQSearchCriteria::getIntId() { return _id; }

void TQSearchCriteria::setIntId(long id) { _id = static_cast<int32_t>(id); }

short TQSearchCriteria::getEntityId() { return _low16(_entityId); }

void TQSearchCriteria::setEntityId(short id) { _entityId = id; }

long TQSearchCriteria::getEntityIntId() { return _entityId; }

void TQSearchCriteria::setEntityIntId(long id) { _entityId = static_cast<int32_t>(id); }

short TQSearchCriteria::getAttrId() { return _low16(_attrId); }

void TQSearchCriteria::setAttrId(short id) { _attrId = id; }

long TQSearchCriteria::getAttrIntId() { return _attrId; }

void TQSearchCriteria::setAttrIntId(long id) { _attrId = static_cast<int32_t>(id); }

short TQSearchCriteria::getOperator() { return _operator; }

void TQSearchCriteria::setOperator(short op) { _operator = op; }

short TQSearchCriteria::getDefaultOperator() { return _defaultOperator; }

void TQSearchCriteria::setDefaultOperator(short op) { _defaultOperator = op; }

short TQSearchCriteria::getDisplayPosition() { return _displayPosition; }

void TQSearchCriteria::setDisplayPosition(short position) { _displayPosition = position; }

short TQSearchCriteria::getDisplayWidth() { return _displayWidth; }

void TQSearchCriteria::setDisplayWidth(short width) { _displayWidth = width; }

short TQSearchCriteria::getCriteriaPosition() { return _criteriaPosition; }

void TQSearchCriteria::setCriteriaPosition(short position) { _criteriaPosition = position; }

int TQSearchCriteria::isQueryable() { return _queryable; }

void TQSearchCriteria::setQueryable(int flag) { _queryable = flag; }

int TQSearchCriteria::isDisplayable() { return _displayable; }

void TQSearchCriteria::setDisplayable(int flag) { _displayable = flag; }

short TQSearchCriteria::getType() { return _type; }

void TQSearchCriteria::setType(short type) { _type = type; }

short TQSearchCriteria::getDataType() { return _dataType; }

void TQSearchCriteria::setDataType(short type) { _dataType = type; }

void TQSearchCriteria::setValidOperators(short* ops, long n) {
    // A count of 0 is accepted and clears the operators: getValidOperators then answers null with
    // n = 0.
    if (ops == nullptr || n < 0) throwUsageError(303, "TQSearchCriteria::setValidOperators", "");
    short* copy = new short[n];
    for (long i = 0; i < n; ++i) copy[i] = ops[i];
    // The old array is released only once the new one is filled, so a failed allocation leaves the
    // earlier operators in place.
    delete[] _validOperators;
    _validOperators = copy;
    _validOperatorCount = static_cast<int32_t>(n);
}

short* TQSearchCriteria::getValidOperators(long& n) {
    if (_validOperatorCount <= 0 || _validOperators == nullptr) {
        n = 0;
        return nullptr;
    }
    n = _validOperatorCount;
    short* copy = new short[n];
    for (long i = 0; i < n; ++i) copy[i] = _validOperators[i];
    return copy;
}

void TQSearchCriteria::setDefaultValues(const TQString* vals, long n) {
    if (vals == nullptr || n < 0) throwUsageError(303, "TQSearchCriteria::setDefaultValues", "");
    TQString* copy = _copyOf(vals, n);
    delete[] _defaultValues;
    _defaultValues = copy;
    _defaultValueCount = static_cast<int32_t>(n);
}

TQString* TQSearchCriteria::getDefaultValues(long& n) { return _handedOut(_defaultValues, _defaultValueCount, n); }

void TQSearchCriteria::setValue(const char* value) {
    if (value == nullptr) throwUsageError(303, "TQSearchCriteria::setValue", "");
    // The local string serves as an array of one; _replaceValues copies it before it goes out of
    // scope.
    TQString one(value);
    _replaceValues(&one, 1);
}

void TQSearchCriteria::setValues(const TQString* vals, long n) {
    // An empty list is refused here, unlike in setDefaultValues, so _valueSet is raised only when
    // at least one value is stored.
    if (vals == nullptr || n <= 0) throwUsageError(303, "TQSearchCriteria::setValues", "");
    _replaceValues(vals, n);
}

// Replaces the values as a whole: after setValues with three entries, setValue leaves one and
// hasMultiValues answers 0 again. No method lowers _valueSet, so from then on isSet depends on the
// operator alone.
void TQSearchCriteria::_replaceValues(const TQString* vals, long n) {
    TQString* copy = _copyOf(vals, n);
    delete[] _values;
    _values = copy;
    _valueCount = static_cast<int32_t>(n);
    _valueSet = 1;
}

// Only the first of several values is returned. An empty text may mean an empty value or none at
// all; getValues tells the two apart through n.
TQString TQSearchCriteria::getValue() {
    if (_valueCount > 0 && _values != nullptr) return _values[0];
    return TQString();
}

TQString* TQSearchCriteria::getValues(long& n) { return _handedOut(_values, _valueCount, n); }

int TQSearchCriteria::hasMultiValues() { return _valueCount > 1 ? 1 : 0; }

// Storing a value while _operator is still 0 answers 0, whatever the default operator is.
int TQSearchCriteria::isSet() { return _operator != 0 && _valueSet == 1 ? 1 : 0; }

int TQSearchCriteria::isQuoteNeeded() {
    // The codes match TQ_ATTR_VARCHAR, CHAR, DATE, TIME and TIMESTAMP in tqAttrDef.h. A new
    // criterion has data type 1 and so asks for quotes.
    switch (_dataType) {
        case 1: case 2: case 7: case 8: case 9: return 1;
        default: return 0;
    }
}

void TQSearchCriteria::addPredefinedValues(TQPredefinedValues* values) {
    if (values == nullptr) throwUsageError(303, "TQSearchCriteria::addPredefinedValues", "");
    // Only the number of pairs is needed, so the collection handed out is deleted as soon as it is
    // counted.
    std::unique_ptr<tqCollection> pairs(values->getValuePairs());
    unsigned long pairCount = pairs->cardinality();
    pairs.reset();
    if (values->getEntityName().length() == 0 || values->getAttrName().length() == 0 || pairCount == 0)
        throwUsageError(303, "TQSearchCriteria::addPredefinedValues", "");
    // A list held twice would be deleted twice with the criterion.
    std::unique_ptr<tqIterator> it(_predefinedValues.createIterator());
    // Lists are compared by address, so two separate lists with equal content may both be held. As
    // every check precedes addElement, a refused list remains the caller's.
    while (it->more())
        if (it->next()->value() == values) throwUsageError(303, "TQSearchCriteria::addPredefinedValues", "");
    _predefinedValues.addElement(TQAny(static_cast<void*>(values)));
}

tqCollection* TQSearchCriteria::getPredefinedValues() {
    TQSequentialCollection* copy = new TQSequentialCollection();
    // The copied elements carry the same pointers, so a list reached through the new collection is
    // valid only as long as the criterion keeps it alive.
    std::unique_ptr<tqIterator> it(_predefinedValues.createIterator());
    while (it->more()) copy->addElement(*it->next());
    return copy;
}

// Changes made through this pointer act on the criterion directly: an element added this way skips
// the checks of addPredefinedValues, yet the destructor deletes what it points to.
tqCollection* TQSearchCriteria::getPredefinedValuesI() { return &_predefinedValues; }

// Fetch the pointers through getPredefinedValues before this call; afterwards the criterion can no
// longer name the lists.
void TQSearchCriteria::removePredefinedValues() {
    if (_predefinedValues.cardinality() > 0) _predefinedValues.removeAllElements();
}
