/*
 * Keeps the attribute pairs of a foreign key in four maps that have to agree: _sources and
 * _sequences go by source name, _columns and _displayFlags by the decimal text of the column
 * sequence. addSrcAndTgtAttrName writes to all four, removeSourceAttrName takes a pair out again,
 * and setDisplayFlag changes the three that carry the flag. The listing methods read whichever map
 * has the order they need. A target type known only by its id gets its name from the datastore
 * definition at the first request. The result array defined first serves the attribute look-up.
 */
#include "TQForeignKeyDefKYT.h"

#include <algorithm>
#include <vector>

#include "PClsEnvKYT.h"
#include "PLogManagerKYT.h"
#include "PRaiseKYT.h"
#include "TQAny.h"
#include "TQComponentTypeDefKYT.h"
#include "TQDatastoreDefKYT.h"
#include "TQException.h"
#include "TQSequentialCollection.h"
#include "tqDatastore.h"

namespace {

// A null text becomes the empty key, because a std::string must not be built from a null pointer.
std::string key(const char* text) { return std::string(text != nullptr ? text : ""); }
// Any nonzero flag is stored as "1", so 5 and -1 both read back as 1.
TQString flagText(int flag) { return TQString(flag != 0 ? "1" : "0"); }

}  // namespace

// At least one element is allocated even for a capacity of 0 or less, so getResultArray has an
// array to return. The capacity itself stays 0 then, and addResult drops whatever it is given.
TQFKeySpecificAttrResultsKYT::TQFKeySpecificAttrResultsKYT(long capacity)
    : _results(new TQString[capacity > 0 ? capacity : 1]), _capacity(capacity > 0 ? capacity : 0), _count(0) {}
TQFKeySpecificAttrResultsKYT::~TQFKeySpecificAttrResultsKYT() { delete[] _results; }
void TQFKeySpecificAttrResultsKYT::addResult(const char* text) {
    if (_count >= _capacity) return;
    // A null text is stored as an empty one and still counts as a result.
    _results[_count++] = text != nullptr ? text : "";
}
TQString* TQFKeySpecificAttrResultsKYT::getResultArray() { return _results; }
long TQFKeySpecificAttrResultsKYT::getNumOfResults() const { return _count; }

TQForeignKeyDefKYT::TQForeignKeyDefKYT() : TQForeignKeyDefKYT(nullptr) {}

// A target id of -1 stands for no id; getTargetCompTypeName looks nothing up for it.
TQForeignKeyDefKYT::TQForeignKeyDefKYT(tqDatastore* datastore)
    : _datastore(datastore),
      _deleteRule(0),
      _updateRule(0),
      _logger(PLogManagerKYT::makeLogManager("TQForeignKeyDefKYT")),
      _targetCompTypeId(-1) {}

// The copy shares the datastore pointer, which the class does not own, has its own copies of the
// maps and makes its own logger.
TQForeignKeyDefKYT::TQForeignKeyDefKYT(const TQForeignKeyDefKYT& other)
    : _datastore(other._datastore),
      _sourceCompTypeName(other._sourceCompTypeName),
      _sources(other._sources),
      _sequences(other._sequences),
      _columns(other._columns),
      _targetSchemaName(other._targetSchemaName),
      _targetTableName(other._targetTableName),
      _targetCompTypeName(other._targetCompTypeName),
      _deleteRule(other._deleteRule),
      _updateRule(other._updateRule),
      _constraintName(other._constraintName),
      _displayFlags(other._displayFlags),
      _logger(PLogManagerKYT::makeLogManager("TQForeignKeyDefKYT")),
      _targetCompTypeId(other._targetCompTypeId) {
    // Brings each copied flag to "1" or "0", the two texts getDisplayFlag accepts. The flag lies
    // in three maps at different positions, hence the three loops below.
    auto normal = [](TQString& flag) {
        if (!(flag == "1")) flag = "0";
    };
    for (auto& [name, entry] : _sources) normal(entry[2]);
    for (auto& [sequence, entry] : _columns) normal(entry[3]);
    for (auto& [sequence, flag] : _displayFlags) normal(flag);
}

TQForeignKeyDefKYT::~TQForeignKeyDefKYT() = default;

// The datastore definition belongs to the session: a disconnect frees it and
// a new connect makes another, so it is asked for at each use. Null without a
// datastore or while it is not connected.
TQDatastoreDefKYT* TQForeignKeyDefKYT::_definition() const {
    // The connection is tested first, so the definition is asked for only while the session that
    // owns it exists.
    if (_datastore == nullptr || _datastore->isConnected() == 0) return nullptr;
    try {
        // The cast gives null for a datastore whose definition is of another class, and callers
        // treat that like no connection.
        return dynamic_cast<TQDatastoreDefKYT*>(_datastore->datastoreDef());
    } catch (TQException&) {
        return nullptr;
    }
}

// Works on copies, since strip and upperCase change the string they are called on. " Dept" and
// "DEPT" count as the same name.
bool TQForeignKeyDefKYT::_isSameName(const TQString& a, const TQString& b) {
    TQString left(a);
    TQString right(b);
    left.strip();
    right.strip();
    return left.upperCase() == right.upperCase();
}

// Walks the whole map instead of calling find, which would compare exact texts and miss a name
// that differs in case or blanks. An empty name matches nothing. The pointer returned leads into
// the map and is valid until that entry is erased.
template <class Map>
typename Map::mapped_type* TQForeignKeyDefKYT::_findByName(Map& map, const TQString& wanted) {
    if (wanted.length() == 0) return nullptr;
    for (auto& [name, entry] : map)
        if (_isSameName(TQString(name.c_str()), wanted)) return &entry;
    return nullptr;
}

void TQForeignKeyDefKYT::setDatastore(tqDatastore* datastore) { _datastore = datastore; }
tqDatastore* TQForeignKeyDefKYT::getDatastore() const { return _datastore; }
TQString TQForeignKeyDefKYT::getSourceCompTypeName() const { return _sourceCompTypeName; }
void TQForeignKeyDefKYT::setSourceCompTypeName(const char* name) { _sourceCompTypeName = name ? name : ""; }

TQString TQForeignKeyDefKYT::getTargetCompTypeName() {
    TQDatastoreDefKYT* definition = nullptr;
    // The definition is asked for last, so a known name or an unset id costs no access to the
    // datastore. A name found here is kept, and later calls return it without another look-up.
    if (_targetCompTypeName.length() == 0 && _targetCompTypeId != -1 && _targetCompTypeId != 0 &&
        (definition = _definition()) != nullptr) {
        // An id that names no component type leaves the name empty; so does
        // a key without a datastore or while it is not connected.
        try {
            if (TQComponentTypeDefKYT* type = definition->getComponentType(_targetCompTypeId)) {
                _targetCompTypeName = type->getName();
                // The type object belongs to this method once it is returned, so it is deleted
                // after its name has been copied.
                delete type;
            }
        } catch (TQException&) {
        }
    }
    return _targetCompTypeName;
}

// A key's target is a component type or an external table, never both: a
// setter refuses to add the second kind to the first.
void TQForeignKeyDefKYT::setTargetCompTypeName(const char* name) {
    // Null or an empty name passes even with a table set, as it only clears the member. To change
    // the kind of target, clear the old kind first and then set the new one.
    if (name != nullptr && *name != '\0' && _targetTableName.length() != 0) {
        if (_logger != nullptr) _logger->error("Target external table already exists, can not set component type");
        vloRaiseKYT<TQUsageError>(5248, "TQForeignKeyDefKYT::setTargetCompTypeName");
    }
    _targetCompTypeName = name ? name : "";
}

void TQForeignKeyDefKYT::setTargetCompTypeID(long id) { _targetCompTypeId = id; }
TQString TQForeignKeyDefKYT::getTargetTableName() const { return _targetTableName; }

void TQForeignKeyDefKYT::setTargetTableName(const char* name) {
    if (name != nullptr && *name != '\0' && _targetCompTypeName.length() != 0) {
        if (_logger != nullptr) _logger->error("Target Component Type already exists, can not set target external table");
        vloRaiseKYT<TQUsageError>(5249, "TQForeignKeyDefKYT::setTargetTableName");
    }
    _targetTableName = name ? name : "";
}

TQString TQForeignKeyDefKYT::getTargetSchemaName() const { return _targetSchemaName; }
void TQForeignKeyDefKYT::setTargetSchemaName(const char* name) { _targetSchemaName = name ? name : ""; }
TQString TQForeignKeyDefKYT::getConstraintName() const { return _constraintName; }
void TQForeignKeyDefKYT::setConstraintName(const char* name) { _constraintName = name ? name : ""; }
short TQForeignKeyDefKYT::getDeleteRule() const { return _deleteRule; }
void TQForeignKeyDefKYT::setDeleteRule(short rule) { _deleteRule = rule; }
short TQForeignKeyDefKYT::getUpdateRule() const { return _updateRule; }
void TQForeignKeyDefKYT::setUpdateRule(short rule) { _updateRule = rule; }

void TQForeignKeyDefKYT::addSrcAndTgtAttrName(const char* source, const char* target, long sequence) {
    addSrcAndTgtAttrName(source, target, sequence, 0);
}

void TQForeignKeyDefKYT::addSrcAndTgtAttrName(const char* source, const char* target, long sequence, int displayFlag) {
    const char* const function = "TQForeignKeyDefKYT::addSrcAndTgtAttrName";
    if (_logger != nullptr && _logger->isEnabled_trace_entry_exit()) _logger->trace_entry_exit((TQString("+ ") + function + "()"));
    // Both duplicate checks run before the first write, so a refused pair leaves all four maps as
    // they were. With "DEPT" held, "dept " is refused as well.
    if (_findByName(_sources, TQString(source != nullptr ? source : ""))) vloRaiseKYT<TQUsageError>(3949, function);
    const TQString sequenceText(sequence);
    if (_findByName(_columns, sequenceText)) vloRaiseKYT<TQUsageError>(7195, function);
    const TQString sourceText(source != nullptr ? source : "");
    const TQString targetText(target != nullptr ? target : "");
    const TQString flag = flagText(displayFlag);
    const std::string sequenceKey(static_cast<const char*>(sequenceText));
    // For source "DEPT", target "ID", sequence 2 and flag 5, the maps receive _sources["DEPT"] =
    // {"ID", "2", "1"}, _sequences["DEPT"] = "2", _columns["2"] = {"2", "DEPT", "ID", "1"} and
    // _displayFlags["2"] = "1". The positions inside these arrays are relied on throughout the
    // class.
    _sources[key(source)] = {targetText, sequenceText, flag};
    _sequences[key(source)] = sequenceText;
    _columns[sequenceKey] = {sequenceText, sourceText, targetText, flag};
    _displayFlags[sequenceKey] = flag;
    if (_logger != nullptr && _logger->isEnabled_trace_entry_exit()) _logger->trace_entry_exit((TQString("- ") + function + "()"));
}

void TQForeignKeyDefKYT::removeSourceAttrName(const char* source) {
    // The exact text is required here, unlike in the duplicate check on adding: "dept" does not
    // remove "DEPT".
    auto found = _sources.find(key(source));
    if (found == _sources.end()) vloRaiseKYT<TQUsageError>(3951, "TQForeignKeyDefKYT::removeSourceAttrName");
    _sources.erase(found);
    TQString* sequence = _findByName(_sequences, TQString(source != nullptr ? source : ""));
    // The sequence text is copied before the next line erases the entry that the pointer leads to;
    // it is still needed as the key of the two maps that go by sequence.
    const std::string sequenceKey = sequence != nullptr ? std::string(static_cast<const char*>(*sequence)) : "";
    _sequences.erase(key(source));
    _columns.erase(sequenceKey);
    _displayFlags.erase(sequenceKey);
}

TQString* TQForeignKeyDefKYT::listSourceAttrNames(long& count) {
    count = static_cast<long>(_sources.size());
    if (count == 0) return nullptr;
    auto* names = new TQString[_sources.size()];
    long i = 0;
    for (const auto& [name, entry] : _sources) names[i++] = name.c_str();
    return names;
}

// Walks the source map as listSourceAttrNames does, not an order of the targets, which is what
// keeps equal positions in the two arrays on one pair.
TQString* TQForeignKeyDefKYT::listTargetAttrNames(long& count) {
    count = static_cast<long>(_sources.size());
    if (count == 0) return nullptr;
    auto* names = new TQString[_sources.size()];
    long i = 0;
    for (const auto& [name, entry] : _sources) names[i++] = entry[0];
    return names;
}

tqCollection* TQForeignKeyDefKYT::_listBySequence(bool details) const {
    std::vector<long> numbers;
    for (const auto& [name, sequence] : _sequences) numbers.push_back(TQString(sequence).asInt());
    // The maps order sequences as text, where "10" comes before "2". Sorting them as numbers gives
    // 2, 10, and each number is turned back into its text to find the column.
    std::sort(numbers.begin(), numbers.end());
    auto* list = new TQSequentialCollection();
    for (long number : numbers) {
        auto found = _columns.find(std::string(static_cast<const char*>(TQString(number))));
        if (found == _columns.end()) continue;
        const std::array<TQString, 4>& column = found->second;
        // The collection holds just an untyped pointer to this array, so a reader has to cast it
        // back to TQString* before reading or delete[]. There are four elements with details and
        // three without.
        TQString* texts = details ? new TQString[4]{column[0], column[1], column[2], column[3]}
                                  : new TQString[3]{column[0], column[1], column[2]};
        TQAny element(static_cast<void*>(texts));
        list->addElement(element);
    }
    return list;
}

tqCollection* TQForeignKeyDefKYT::listForeignKeyAttrInfo() const { return _listBySequence(false); }
tqCollection* TQForeignKeyDefKYT::listForeignKeyAttrDetails() const { return _listBySequence(true); }
// Hands out the live map, so what is written through it changes _sources but not the other three
// maps.
void* TQForeignKeyDefKYT::getSrcAndTgtAttrNames() { return &_sources; }

void TQForeignKeyDefKYT::setDisplayFlag(long sequence, int flag) {
    const char* const function = "TQForeignKeyDefKYT::setDisplayFlag";
    if (_logger != nullptr && _logger->isEnabled_trace_entry_exit()) _logger->trace_entry_exit((TQString("+ ") + function + "()"));
    if (_logger != nullptr && _logger->isEnabled_debug())
        _logger->debug(TQString("sequence ") + TQString(sequence) + ", flag " + TQString(static_cast<long>(flag)));
    const TQString sequenceText(sequence);
    std::array<TQString, 4>* column = _findByName(_columns, sequenceText);
    // An unknown sequence is refused before any of the three copies of the flag is touched.
    if (column == nullptr) {
        if (_logger != nullptr) _logger->error("TQFKDefKYT:setDisplayFlag() - Column seq not found to exist");
        vloRaiseKYT<TQUsageError>(7195, function);
    }
    const TQString text = flagText(flag);
    const std::string sequenceKey(static_cast<const char*>((*column)[0]));
    // All three copies have to change together: getDisplayFlag reads this one,
    // listForeignKeyAttrDetails the one in _columns, and users of getSrcAndTgtAttrNames the one in
    // _sources.
    _displayFlags[sequenceKey] = text;
    (*column)[3] = text;
    // An exact find is enough, because adding a pair stores the same source text as the key here
    // and as element 1 of the column.
    auto source = _sources.find(std::string(static_cast<const char*>((*column)[1])));
    if (source != _sources.end()) source->second[2] = text;
}

int TQForeignKeyDefKYT::getDisplayFlag(long sequence) {
    TQString* flag = _findByName(_displayFlags, TQString(sequence));
    if (flag != nullptr && *flag == "1") return 1;
    if (flag != nullptr && *flag == "0") return 0;
    if (_logger != nullptr) _logger->error("TQFKDefKYT:getDisplayFlag() - no display flag for the column seq");
    // The raise throws, so no return value is needed after it.
    vloRaiseKYT<TQUsageError>(7195, "TQForeignKeyDefKYT::getDisplayFlag");
}
