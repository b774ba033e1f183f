/*
 * Sets up, hands out and tears down what a datastore object holds besides its connection handles.
 * Construction first gives the members a known state and the default options, then applies the
 * configuration string; destruction disconnects first and frees the members last. Cursors and
 * callback workers are entered in two collections under _registryMutex, keyed by ids drawn from
 * two counters, and a worker being freed is counted so that disconnect can wait for it. Catalogue
 * calls go through one definition object, created on demand once there is a connection. Extensions
 * and schema mappings belong to the datastore once added, and replacing or removing one frees it.
 */
#include "TQDatastoreTabra.h"

#include <exception>
#include <mutex>

#include "PAnchorTabra.h"
#include "PCallbackThreadTabra.h"
#include "PParseSeparatedString.h"
#include "PThrow.h"
#include "PVector.h"
#include "TQCC2Mime.h"
#include "TQDatastoreDefTabra.h"
#include "TQNVPair.h"
#include "TQResultSetCursorEmptyTabra.h"
#include "TQResultSetCursorTabra.h"
#include "tqCallback.h"
#include "tqExtension.h"
#include "tqSchemaMapping.h"

// The datastore's own state: construction, options, the registries of its
// cursors and workers, extensions, the catalogue and schema mappings. The
// connection is in TQDatastoreTabra_connect.cpp, queries in
// TQDatastoreTabra_query.cpp, row operations in TQDatastoreTabra_rows.cpp.

namespace {

constexpr const char* TYPE_NAME = "TABRA";
// Highest id handed out before the counters start again at 1, see _nextId.
constexpr long ID_WRAP = 90000000;

// Option id and the value it has until setOption changes it.
struct PDefaultOption {
    long id;
    long value;
};
// Each id here also has a row in CHECKS of setOption, with its default among the accepted values.
// Keep the two tables in step: an option listed only here could be read but not set, as setOption
// would raise 312.
constexpr PDefaultOption DEFAULT_OPTIONS[] = {{58, 1},  {65, 67},   {60, 62}, {1001, 2}, {1002, 5},
                                              {68, 512}, {69, 0}, {59, 0},   {1004, 1}};

}  // namespace

// ---------------------------------------------------------------- lifecycle

TQDatastoreTabra::TQDatastoreTabra() : tqDatastore(TYPE_NAME, "") {
    _construct();
    _createDefaultMime();
}

// When _configure throws, the object was never fully constructed, so C++ does not run the
// destructor; the members made by _construct have to be freed by hand before the exception goes
// on.
TQDatastoreTabra::TQDatastoreTabra(const char* configuration) : tqDatastore(TYPE_NAME, "") {
    _construct();
    try {
        _configure(configuration);
    } catch (...) {
        _destroyMembers();
        throw;
    }
}

// Pointers are nulled before the first allocation, and both constructors call this before anything
// else, since setOption and _createDefaultMime already need _options.
void TQDatastoreTabra::_construct() {
    _connectionHandle = nullptr;
    _environmentHandle = nullptr;
    _connected = 0;
    _sqlCode = 0;
    _definition = nullptr;
    _cursorCount = 0;
    _callbackCount = 0;
    _mappings = nullptr;
    _ownMime = nullptr;
    _workersEnding = 0;
    _anchor = std::make_shared<PAnchorTabra>(this);
    _options = new PKeyLongCollection(0, 1);
    for (const PDefaultOption& option : DEFAULT_OPTIONS) _options->add(new TQAny(option.value), option.id);
    _cursors = new PKeyStringCollection(0, 1);
    _callbackThreads = new PKeyStringCollection(0, 1);
    _extensions = new PKeyStringCollection(0, 1);
}

// A TQException here is swallowed: the datastore is still usable, but the OPT_CC2MIME option may
// then be missing and getOption raises 311 for it.
void TQDatastoreTabra::_createDefaultMime() {
    try {
        _ownMime = new TQCC2Mime();
        _options->add(new TQAny(static_cast<void*>(_ownMime)), OPT_CC2MIME);
    } catch (const TQException&) {
    }
}

// Reads the keywords DSNAME, AUTOCOMMIT and CC2MIMEFILE from a string separated by semicolons. A
// token number of 0 means the keyword is absent; a null configuration counts as an empty string.
void TQDatastoreTabra::_configure(const char* configuration) {
    const char* function = "TQDatastoreTabra::TQDatastoreTabra";
    PParseSeparatedString tokens(configuration ? configuration : "", ';', 1);
    unsigned long i = tokens.tokenStringNumber("DSNAME");
    if (i) setDatastoreName(tokens.tokenString(i).value());
    i = tokens.tokenStringNumber("AUTOCOMMIT");
    if (i) {
        TQString value = tokens.tokenString(i).value();
        if (value == "ON") {
            TQAny on(1L);
            setOption(OPT_AUTOCOMMIT, on);
        } else if (value != "OFF") {
            // OFF is accepted but changes nothing, leaving the default option value in place; a
            // value other than ON or OFF is a usage error that quotes it.
            throwUsageError(303, function, TQString(" [") + value + "]");
        }
    }
    // Three outcomes: without the keyword the default MIME object is made; with an empty value or
    // "()" there is none at all; with "(name)" it is built from that file.
    i = tokens.tokenStringNumber("CC2MIMEFILE");
    if (!i) {
        _createDefaultMime();
        return;
    }
    TQString value = tokens.tokenString(i).value();
    if (value.length() == 0) return;
    const char* text = value;
    if (text[0] != '(' || text[value.length() - 1] != ')' || value.length() < 2)
        throwUsageError(303, function, TQString(" [") + value + "]");
    // Drops the parentheses: "(a.ini)" has length 7, so 5 characters are taken from position 2,
    // giving "a.ini".
    TQString file = value.subString(2, value.length() - 2);
    if (file.length() == 0) return;
    try {
        _ownMime = new TQCC2Mime(file);
        _options->add(new TQAny(static_cast<void*>(_ownMime)), OPT_CC2MIME);
    } catch (const TQException&) {
    }
}

// Disconnecting comes first because it still needs the worker registry that _destroyMembers
// deletes. Its exceptions stop here, as one leaving a destructor would end the program.
TQDatastoreTabra::~TQDatastoreTabra() {
    if (_connected) {
        try {
            disconnect();
        } catch (...) {
        }
    }
    _destroyMembers();
}

// Also called from the failed constructor, so it copes with members that are still null, and it
// nulls what it frees. Options and extensions are freed element by element; of the cursor and
// worker registries only the collections go, not the objects entered in them.
void TQDatastoreTabra::_destroyMembers() {
    delete _ownMime;
    _ownMime = nullptr;
    if (_options) {
        PKeyLongCollection::Cursor cursor(*_options);
        for (cursor.setToFirst(); cursor.isValid(); cursor.setToNext())
            delete static_cast<TQAny*>(cursor.element());
    }
    delete _options;
    _options = nullptr;
    delete _cursors;
    _cursors = nullptr;
    delete _callbackThreads;
    _callbackThreads = nullptr;
    if (_extensions) {
        PKeyStringCollection::Cursor cursor(*_extensions);
        for (cursor.setToFirst(); cursor.isValid(); cursor.setToNext())
            delete static_cast<tqExtension*>(cursor.element());
    }
    delete _extensions;
    _extensions = nullptr;
    delete _definition;
    _definition = nullptr;
    _removeAllMappings();
}

// Gives 1 while the stack is being unwound, for instance in a destructor run because of a throw.
// Inside a catch block that exception already counts as caught and no longer shows here.
int TQDatastoreTabra::_exceptionPending() const { return std::uncaught_exceptions() > 0 ? 1 : 0; }

// ------------------------------------------------------------- registries

TQString TQDatastoreTabra::_nextId(long& counter) {
    ++counter;
    if (counter > ID_WRAP) counter = 1;
    return TQString(counter);
}

TQString TQDatastoreTabra::_registerCursor(tqResultSetCursor* cursor) {
    std::lock_guard<std::mutex> lock(_registryMutex);
    long previous = _cursorCount;
    TQString id = _nextId(_cursorCount);
    try {
        _cursors->add(cursor, id);
    } catch (...) {
        // A failed add uses up no id: with the counter at 7, id "8" is tried, and the counter
        // returns to 7 before the exception goes on.
        _cursorCount = previous;
        throw;
    }
    return id;
}

// Each cursor class has its own cursorId, so the type name selects the cast; a cursor of another
// type is ignored.
void TQDatastoreTabra::_unregisterCursor(tqResultSetCursor* cursor) {
    TQString id;
    TQString type = cursor->objectType();
    if (type == "TQResultSetCursorTabra")
        id = static_cast<TQResultSetCursorTabra*>(cursor)->cursorId();
    else if (type == "TQResultSetCursorEmptyTabra")
        id = static_cast<TQResultSetCursorEmptyTabra*>(cursor)->cursorId();
    else
        return;
    std::lock_guard<std::mutex> lock(_registryMutex);
    // Removes the entry only if it still is this cursor. Ids repeat after the wrap, so the same
    // key may by now belong to another one.
    if (_cursors->elementWithKey(id) == cursor) _cursors->removeElementWithKey(id);
}

TQString TQDatastoreTabra::_registerCallbackThread(PCallbackThreadTabra* worker) {
    std::lock_guard<std::mutex> lock(_registryMutex);
    long previous = _callbackCount;
    TQString id = _nextId(_callbackCount);
    try {
        _callbackThreads->add(worker, id);
    } catch (...) {
        _callbackCount = previous;
        throw;
    }
    return id;
}

void TQDatastoreTabra::_unregisterCallbackThread(PCallbackThreadTabra* worker) {
    // The entry goes first, under the lock, and the worker counts as ending
    // until it (and its cursor) are freed: disconnect waits for both.
    {
        std::lock_guard<std::mutex> lock(_registryMutex);
        TQString id = worker->getId();
        if (_callbackThreads->elementWithKey(id) == worker) _callbackThreads->removeElementWithKey(id);
        ++_workersEnding;
    }
    // The delete runs with the mutex released: std::mutex is not recursive, so a destructor that
    // came back to a registry method on this thread would block. Exceptions are dropped so that
    // the count below is always taken down again; otherwise disconnect would keep waiting.
    try {
        delete worker;
    } catch (...) {
    }
    // Notifying under the lock means a waiter cannot see the count at zero, go on and destroy the
    // datastore while _workersEnded is still in use here.
    std::lock_guard<std::mutex> lock(_registryMutex);
    --_workersEnding;
    _workersEnded.notify_all();
}

// Takes over the cursor whatever happens: it is deleted here if the worker cannot be built, and
// belongs to the worker after that. A caller that gets an exception must not free it again.
void TQDatastoreTabra::_startWorker(tqResultSetCursor* cursor, tqCallback* callback) {
    PCallbackThreadTabra* worker;
    try {
        worker = new PCallbackThreadTabra(this, cursor, callback);
    } catch (...) {
        delete cursor;
        throw;
    }
    try {
        worker->start();
    } catch (...) {
        // A worker without a thread would never end: take it out again (it
        // frees its cursor) and report the failure to the caller.
        _unregisterCallbackThread(worker);
        throw;
    }
}

// ------------------------------------------------------------------ options

long TQDatastoreTabra::_optionLong(long option) {
    TQAny value;
    getOption(option, value);
    return static_cast<long>(value);
}

void TQDatastoreTabra::getOption(long option, TQAny& value) {
    TQAny* stored = static_cast<TQAny*>(_options->elementWithKey(option));
    if (!stored) throwUsageError(311, "TQDatastoreTabra::getOption", "");
    value = *stored;
}

// Checks the id (312), then the type (313), then the value (314), and stores only what passed.
// Option 68 takes 512, while 3 gives 314 for it. OPT_CC2MIME skips the checks, and an object set
// there by the caller is not freed by the datastore, which deletes only _ownMime.
void TQDatastoreTabra::setOption(long option, TQAny& value) {
    const char* function = "TQDatastoreTabra::setOption";
    static const struct {
        long id;
        long accepted[5];
        int count;
    } CHECKS[] = {{58, {0, 1}, 2},        {59, {0, 1}, 2},       {60, {61, 62}, 2},
                  {65, {66, 67}, 2},      {68, {1, 2, 512}, 3},  {69, {0, 1}, 2},
                  {1001, {1, 2}, 2},      {1002, {1, 2, 3, 4, 5}, 5}, {1004, {1, 2}, 2}};
    if (option != OPT_CC2MIME) {
        bool known = false;
        for (const auto& check : CHECKS) {
            if (check.id != option) continue;
            known = true;
            if (value.typeCode() != TQAny::tc_long) throwUsageError(313, function, "");
            long v = static_cast<long>(value);
            bool accepted = false;
            // Stops at count because the unused places of accepted are zero: without the limit, 0
            // would pass for option 60, which takes only 61 and 62.
            for (int i = 0; i < check.count; ++i) accepted = accepted || check.accepted[i] == v;
            if (!accepted) throwUsageError(314, function, "");
        }
        if (!known) throwUsageError(312, function, "");
    }
    TQAny* stored = static_cast<TQAny*>(_options->elementWithKey(option));
    if (stored) *stored = value;
    else _options->add(new TQAny(value), option);
}

// -------------------------------------------------------------- extensions

tqExtension* TQDatastoreTabra::getExtension(const char* extensionName) {
    TQString name(extensionName);
    PKeyStringCollection::Cursor cursor(*_extensions);
    if (_extensions->locateElementWithKey(name, cursor)) return static_cast<tqExtension*>(cursor.element());
    if (name == "DATASTORE_EXTENSION") addExtension(name, nullptr);
    return nullptr;
}

void TQDatastoreTabra::addExtension(const char* extensionName, tqExtension* extensionObj) {
    TQString name(extensionName);
    PKeyStringCollection::Cursor cursor(*_extensions);
    if (_extensions->locateElementWithKey(name, cursor)) {
        tqExtension* old = static_cast<tqExtension*>(cursor.element());
        // Adding the same object again under its name must not delete it, since it goes straight
        // back into the collection.
        if (old && old != extensionObj) delete old;
        _extensions->replaceElementWithKey(extensionObj, name);
    } else {
        _extensions->add(extensionObj, name);
    }
}

void TQDatastoreTabra::removeExtension(const char* extensionName) {
    TQString name(extensionName);
    PKeyStringCollection::Cursor cursor(*_extensions);
    if (!_extensions->locateElementWithKey(name, cursor)) return;
    tqExtension* old = static_cast<tqExtension*>(cursor.element());
    _extensions->removeElementWithKey(name);
    delete old;
}

// The caller frees the array with delete[]; with no extensions it gets null and a size of 0.
TQString* TQDatastoreTabra::listExtensionNames(long& arraySize) {
    arraySize = _extensions->numberOfElements();
    if (arraySize == 0) return nullptr;
    TQString* names = new TQString[arraySize];
    PKeyStringCollection::Cursor cursor(*_extensions);
    long i = 0;
    for (cursor.setToFirst(); cursor.isValid() && i < arraySize; cursor.setToNext())
        names[i++] = _extensions->keyAt(cursor);
    return names;
}

// ----------------------------------------------------- catalogue, mappings

tqDatastoreDef* TQDatastoreTabra::datastoreDef() {
    if (_definition) return _definition;
    if (!_connected) vloRaiseCore<TQDatastoreError>(310, "TQDatastoreTabra::datastoreDef", "");
    _definition = new TQDatastoreDefTabra(this);
    return _definition;
}

tqCollection* TQDatastoreTabra::listEntities() {
    if (!_definition) datastoreDef();
    return _definition->listEntities();
}

TQString* TQDatastoreTabra::listEntityNames(long& arraySize) {
    if (!_definition) datastoreDef();
    return _definition->listEntityNames(arraySize);
}

tqCollection* TQDatastoreTabra::listEntityAttrs(const char* entityName) {
    if (!_definition) datastoreDef();
    return _definition->listEntityAttrs(entityName);
}

TQString* TQDatastoreTabra::listEntityAttrNames(const char* entityName, long& arraySize) {
    if (!_definition) datastoreDef();
    return _definition->listEntityAttrNames(entityName, arraySize);
}

// Expects a pair named SCHEMA whose value is a non-null pointer to a tqSchemaMapping. The mapping
// is filed under its own name in a new pair, so sourceMap itself is not kept. A mapping of the
// same name is replaced, and the new entry goes to the end of the list.
TQString TQDatastoreTabra::registerMapping(TQNVPair* sourceMap) {
    const char* function = "TQDatastoreTabra::registerMapping";
    if (!sourceMap || sourceMap->getName() != "SCHEMA")
        throwUsageError(303, function, " != SCHEMA ");
    TQAny value = sourceMap->getValue();
    if (value.typeCode() != TQAny::tc_voidptr || !value.value())
        throwUsageError(303, function, " == NULL ");
    tqSchemaMapping* mapping = static_cast<tqSchemaMapping*>(value.value());
    TQString name = mapping->getName();
    TQNVPair* pair = new TQNVPair(name, value);
    if (!_mappings) {
        _mappings = new PVector(10, 10);
    } else {
        // Counts down with an unsigned index: size 3 visits 2, 1, 0, and size 0 visits nothing,
        // because the test looks at i before it is lowered.
        for (unsigned long i = _mappings->size(); i-- > 0;) {
            TQNVPair* old = static_cast<TQNVPair*>((*_mappings)[i]);
            if (old->getName() != name) continue;
            // The same object registered again loses only its old pair, as deleting the mapping
            // would leave the new pair dangling. A different object under that name is freed
            // together with its pair.
            if (old->getValue().value() == mapping) {
                _mappings->remove(i);
                delete old;
            } else {
                unRegisterMapping(name);
            }
            // One match is enough, since each registration clears the earlier entry of its name;
            // stopping also avoids going on with an index into a vector that has just shrunk.
            break;
        }
    }
    _mappings->addLast(pair);
    return name;
}

// Frees the mapping, so pointers obtained from getMapping become invalid. An unknown name does
// nothing.
void TQDatastoreTabra::unRegisterMapping(const char* mappingName) {
    if (!_mappings) return;
    TQString name(mappingName);
    for (unsigned long i = _mappings->size(); i-- > 0;) {
        TQNVPair* pair = static_cast<TQNVPair*>((*_mappings)[i]);
        if (pair->getName() != name) continue;
        _mappings->remove(i);
        // The mapping goes before the pair, because its pointer is read out of the pair.
        delete static_cast<tqSchemaMapping*>(pair->getValue().value());
        delete pair;
        return;
    }
}

TQString* TQDatastoreTabra::listMappingNames(long& arraySize) {
    arraySize = _mappings ? static_cast<long>(_mappings->size()) : 0;
    if (arraySize == 0) return nullptr;
    TQString* names = new TQString[arraySize];
    for (long i = 0; i < arraySize; ++i)
        names[i] = static_cast<TQNVPair*>((*_mappings)[static_cast<unsigned long>(i)])->getName();
    return names;
}

// Null for an unknown name. The mapping remains the datastore's and lasts until it is
// unregistered, replaced by another of its name, or the datastore is destroyed.
tqSchemaMapping* TQDatastoreTabra::getMapping(const char* mappingName) {
    if (!_mappings) return nullptr;
    TQString name(mappingName);
    for (unsigned long i = _mappings->size(); i-- > 0;) {
        TQNVPair* pair = static_cast<TQNVPair*>((*_mappings)[i]);
        if (pair->getName() == name) return static_cast<tqSchemaMapping*>(pair->getValue().value());
    }
    return nullptr;
}

void TQDatastoreTabra::_removeAllMappings() {
    if (!_mappings) return;
    for (unsigned long i = _mappings->size(); i-- > 0;) {
        TQNVPair* pair = static_cast<TQNVPair*>((*_mappings)[i]);
        delete static_cast<tqSchemaMapping*>(pair->getValue().value());
        delete pair;
    }
    delete _mappings;
    // Back to null, the state in which the other mapping methods treat the list as empty and
    // registerMapping creates a new vector.
    _mappings = nullptr;
}
