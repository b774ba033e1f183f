// The engine object, its settings and database kind, and its alias
// numbers, access-control markers and query parts.
#include "PQueryEngineKYT.h"

#include <cstdio>
#include <string>

#include "LUDatetimeMap.h"
#include "PClsEnvKYT.h"
#include "PDatastoreCatalogueKYT.h"
#include "PFilterAnalyzerKYT.h"
#include "PLogManagerKYT.h"
#include "PMethodFrameKYT.h"
#include "PQueryEngineWalkKYT.h"
#include "PQueryErrorsKYT.h"
#include "PQueryOptionsKYT.h"
#include "PQueryUtilKYT.h"
#include "PSessionKYT.h"
#include "PThrow.h"
#include "PVector.h"
#include "SqlLogicalExpression.h"
#include "TQComponentTypeDefKYT.h"
#include "TQDatastoreDefKYT.h"
#include "TQQueryException.h"
#include "tqDatastore.h"

namespace {
using querytrace::aboutToDelete;
using querytrace::formatLong;
}  // namespace

// Sets every pointer to null and every ownership flag to 0 before any step that can fail, so the
// catch block and the destructor can tell what the engine made from what the caller lent. A dbType
// or catalogue passed in stays the caller's.
PQueryEngineKYT::PQueryEngineKYT(TQDatastoreKYT* ds, KYTDBType* dbType, PQueryCatalogueKYT* catalogue)
    : _aliasCount(0),
      _options(nullptr),
      _ds(ds),
      _dsDef(nullptr),
      _queryParts(nullptr),
      _numQueryParts(0),
      _markers(nullptr),
      _sendAllItemTypes(0),
      _optLevel(0xFFFFFFFDUL),
      _datetimeMap(nullptr),
      _dbType(dbType),
      _ownsDBType(0),
      _logger(nullptr),
      _filterAnalyzer(nullptr),
      _parseTree(nullptr),
      _sqlTree(nullptr),
      _treeObjects(nullptr),
      _catalogue(catalogue),
      _ownsCatalogue(0) {
    _logger.reset(ds != nullptr ? PLogManagerKYT::makeLogManager("PQueryEngineKYT", baseOfKYT(ds))
                            : PLogManagerKYT::makeLogManager("PQueryEngineKYT"));
    const char* scope = "PQUERYENGINEKYT::PQUERYENGINEKYT(ds)";
    try {
        inMethodFrameKYT(_logger, scope, [&] {
            _debug(scope, [&] {
                char line[64];
                std::snprintf(line, sizeof line, "parm ds addr: %p", static_cast<void*>(ds));
                return TQString(line);
            });
            if (ds != nullptr) _dsDef = static_cast<TQDatastoreDefKYT*>(baseOfKYT(ds)->datastoreDef());
            // The session supplies the database kind when none is given, which needs a datastore.
            // The flag is raised after the new has succeeded, so a failure here never leads to
            // deleting an object the engine does not own.
            if (_dbType == nullptr) {
                if (ds == nullptr) PQueryUtilKYT::internalError("PQueryEngineKYT: no datastore and no database kind");
                _dbType = new KYTDBType(sessionOfKYT(*ds).dbType());
                _ownsDBType = 1;
            }
            // With neither a catalogue nor a datastore the pointer stays null and construction
            // still succeeds; _cat() raises at the first question that needs the catalogue.
            if (_catalogue == nullptr && ds != nullptr) {
                _catalogue = new PDatastoreCatalogueKYT(ds);
                _ownsCatalogue = 1;
            }
            // Comes after _dsDef has been read, because the filter engine is handed that pointer
            // by value. The analyzer takes the filter engine over, so the destructor deletes the
            // analyzer alone.
            _filterAnalyzer = new PFilterAnalyzerKYT(this, new PFilterQueryEngineKYT(this, _dsDef));
        });
    } catch (...) {
        // A constructor that throws gets no destructor call, so the objects made so far must be
        // freed here before the exception goes on.
        if (_ownsDBType) delete _dbType;
        if (_ownsCatalogue) delete _catalogue;
        throw;
    }
}

PQueryEngineKYT::~PQueryEngineKYT() {
    {
        const char* scope = "PQUERYENGINEKYT::~PQUERYENGINEKYT()";
        PTraceScopeKYT trace(_logger, scope);
        delete _options;
        // Parts and markers split the MarkerInfo records between them: a part deletes the one it
        // took, and deleteMarkers() deletes those still in their slots. No record is reached
        // twice, because parseRawQuery() empties a slot when a part takes its record.
        deleteQueryParts();
        deleteMarkers();
        cleanUpTrees();
        if (_datetimeMap != nullptr) {
            // The map has no virtual destructor: delete it as made.
            if (_dbType->getType() == KYTDBType::Tabra) delete static_cast<TabraDatetimeMap*>(_datetimeMap);
            else delete static_cast<OracleDatetimeMap*>(_datetimeMap);
        }
        // Must follow the deletion of the datetime map, which reads the database kind to choose
        // the type to delete.
        if (_ownsDBType) delete _dbType;
        if (_filterAnalyzer != nullptr) {
            _debug(scope, [&] { return aboutToDelete(_filterAnalyzer); });
            delete _filterAnalyzer;
            _filterAnalyzer = nullptr;
        }
        if (_ownsCatalogue) delete _catalogue;
    }
}

bool PQueryEngineKYT::_debugOn() { return _logger != nullptr && _logger->isEnabled_debug(); }

void PQueryEngineKYT::_debug(const char* scope, const TQString& text) {
    if (_logger != nullptr && _logger->isEnabled_debug()) _logger->debug(TQString("  ") + scope + "=> " + text);
}

// Asks for the log level once up front, so no number is formatted while debug lines are off.
void PQueryEngineKYT::_debugValues(const char* scope, std::initializer_list<std::pair<const char*, long>> lines) {
    if (!_debugOn()) return;
    for (const auto& [pattern, value] : lines) _debug(scope, formatLong(pattern, value));
}

PQueryCatalogueKYT* PQueryEngineKYT::_cat() {
    if (_catalogue == nullptr) PQueryUtilKYT::internalError("PQueryEngineKYT: no catalogue to read");
    return _catalogue;
}

TQComponentTypeDefKYT* PQueryEngineKYT::_viewOrRaise(long id, int& mustDelete, const char* function) {
    TQComponentTypeDefKYT* view = _cat()->getView(id, mustDelete);
    if (view == nullptr) vloRaiseKYT(qerr::noComponent(id), qerr::at(function));
    return view;
}

qwalk::View PQueryEngineKYT::_requiredView(long id, const char* function) {
    int mustDelete = 0;
    TQComponentTypeDefKYT* view = _viewOrRaise(id, mustDelete, function);
    return qwalk::View(view, mustDelete);
}

// Brings the analyzer's answer down to exactly 0 or 1. Besides view ids, the filtering scopes and
// wildcards of the analyzer are valid here.
int PQueryEngineKYT::_filtered(long id) { return _filterAnalyzer->isFilteringNecessary(id) != 0 ? 1 : 0; }

// Outputs and flags.

QueryPart** PQueryEngineKYT::getQueryParts(long& num) {
    num = _numQueryParts;
    _debug("PQUERYENGINEKYT::GETQUERYPARTS(num)", [&] { return formatLong("numQueryParts: %ld", num); });
    // The array and its parts stay the engine's, and the next parseRawQuery() frees them. Before
    // the first parse this is null with num 0. Slots at the end can be null when the SQL named
    // fewer markers than were recorded.
    return _queryParts;
}

int PQueryEngineKYT::getSendAllItemTypes() { return _sendAllItemTypes; }
void PQueryEngineKYT::setSendAllItemTypes() { _sendAllItemTypes = 1; }
PFilterAnalyzerKYT* PQueryEngineKYT::getFilterAnalyzer() { return _filterAnalyzer; }
PQueryCatalogueKYT* PQueryEngineKYT::getCatalogue() { return _cat(); }

// Settings and database kind.

void PQueryEngineKYT::setOptimizationLevel(unsigned long optLevel) {
    const char* scope = "PQUERYENGINEKYT::SETOPTIMIZATIONLEVEL(optLevel)";
    PTraceScopeKYT trace(_logger, scope);
    _debug(scope, [&] { return formatLong("parm optLevel: %lu", static_cast<long>(optLevel)); });
    // Replaces the whole set of bits instead of adding to it: after a level of 0,
    // isOptimizationEnabled() answers 0 for every flag.
    _optLevel = optLevel;
}

int PQueryEngineKYT::isOptimizationEnabled(unsigned long optFlag) {
    const char* scope = "PQUERYENGINEKYT::ISOPTIMIZATIONENABLED(optFlag)";
    PTraceScopeKYT trace(_logger, scope);
    _debug(scope, [&] { return formatLong("parm optFlag: %lu", static_cast<long>(optFlag)); });
    // Gives back the masked bits, not 1, so callers should test for nonzero. With the initial
    // level 0xFFFFFFFD, flag 4 gives 4 and flag 2 gives 0, as that is the one low bit left out.
    return static_cast<int>(optFlag & _optLevel);
}

const char* PQueryEngineKYT::getFictitiousTableName() {
    return inMethodFrameKYT(_logger, "PQUERYENGINEKYT::GETFICTITIOUSTABLENAME()", [&]() -> const char* {
        // Reads _catalogue directly and not through _cat(), so an engine without a catalogue falls
        // through to the database's own one-row table instead of raising.
        if (_catalogue != nullptr && _catalogue->isLSVersionAtLeast(8, 3, 0, 0)) return "KYTFICTITIOUS";
        return _dbType->getType() == KYTDBType::Tabra ? "SYSORVANE.SYSDUMMY1" : "DUAL";
    });
}

// Positive ids are asked of the catalogue. Of the rest, -117 alone has a type; 0, -1 and the other
// system attributes give -3, the code the catalogue also uses for an unknown attribute.
short PQueryEngineKYT::getAttrType(long attrID) {
    if (attrID > 0) return _cat()->getAttrType(attrID);
    if (attrID == -117) return 9;
    return -3;
}

// Made on first use and kept until the destructor. The choice of class here and the cast in the
// destructor must stay in step, since the map is deleted as the type it was made.
LUDatetimeMap* PQueryEngineKYT::getDatetimeMap() {
    if (_datetimeMap == nullptr) {
        if (_dbType->getType() == KYTDBType::Tabra) _datetimeMap = new TabraDatetimeMap(this);
        else _datetimeMap = new OracleDatetimeMap(this);
    }
    return _datetimeMap;
}

KYTDBType PQueryEngineKYT::getDBType() { return *_dbType; }

tqCollection* PQueryEngineKYT::listActiveItemTypeViews(int& mustDelete) {
    return inMethodFrameKYT(_logger, "PQUERYENGINEKYT::LISTACTIVEITEMTYPEVIEWS()",
                            [&] { return _cat()->listActiveItemTypeViews(mustDelete); });
}

tqCollection* PQueryEngineKYT::listActiveCompTypeViews(int& mustDelete) {
    return inMethodFrameKYT(_logger, "PQUERYENGINEKYT::LISTACTIVECOMPTYPEVIEWS()",
                            [&] { return _cat()->listActiveCompTypeViews(mustDelete); });
}

tqCollection* PQueryEngineKYT::listChildren(TQComponentTypeDefKYT* view, int& mustDelete) {
    const char* scope = "PQUERYENGINEKYT::LISTCHILDREN(-)";
    return inMethodFrameKYT(_logger, scope, [&] {
        _debug(scope, [&] { return formatLong("parm compTypeView null?: %d", view == nullptr ? 1 : 0); });
        _debug(scope, [&] { return formatLong("compTypeId: %ld", view->getComponentTypeId()); });
        _debug(scope, [&] { return formatLong("compViewId: %ld", view->getComponentViewId()); });
        return _cat()->listChildren(view, mustDelete);
    });
}

// Aliases, markers and query parts.

long PQueryEngineKYT::aliasNumber() { return ++_aliasCount; }

// Counts slots, including those parseRawQuery() has emptied, so numbers already given out keep
// their meaning. Read before addMarker(), it is the number the next marker will get.
long PQueryEngineKYT::markerNumber() { return _markers != nullptr ? static_cast<long>(_markers->size()) : 0; }

void PQueryEngineKYT::addMarker(MarkerInfo* marker) {
    const char* scope = "PQUERYENGINEKYT::ADDMARKER(marker)";
    inMethodFrameKYT(_logger, scope, [&] {
        _debug(scope, [&] { return formatLong("parm marker null?: %d", marker == nullptr ? 1 : 0); });
        if (_markers == nullptr) _markers = new PVector(10, 10);
        // The engine owns the record from here on. Its position in the vector, counted from 0, is
        // the number that stands between form feeds in the raw SQL.
        _markers->addLast(marker);
    });
}

void PQueryEngineKYT::deleteMarkers() {
    if (_markers == nullptr) return;
    // Slots that a query part took are empty: the part owns that record.
    for (unsigned long i = 0; i < _markers->size(); ++i) delete static_cast<MarkerInfo*>((*_markers)[i]);
    delete _markers;
    // With the vector gone, markerNumber() is 0 again and the next addMarker() starts a new
    // numbering.
    _markers = nullptr;
}

// Each part deletes its own marker. Also copes with an array that a failed parse left half filled,
// because unused slots are null, and resetting both members allows repeated calls.
void PQueryEngineKYT::deleteQueryParts() {
    if (_queryParts != nullptr) {
        for (long i = 0; i < _numQueryParts; ++i) delete _queryParts[i];
        delete[] _queryParts;
    }
    _queryParts = nullptr;
    _numQueryParts = 0;
}

// Cuts the raw SQL at its markers, each a number between two form feeds (FF). With one marker,
// "WHERE FF0FF AND b=1" becomes part 0, "WHERE " with marker 0, and part 1, " AND b=1" with none,
// while _sqlString becomes "WHERE 1=1 AND b=1".
void PQueryEngineKYT::parseRawQuery() {
    const char* scope = "PQUERYENGINEKYT::PARSERAWQUERY()";
    const char* function = "PQueryEngineKYT::parseRawQuery";
    inMethodFrameKYT(_logger, scope, [&] {
        deleteQueryParts();
        const long markers = markerNumber();
        // Cutting at n markers leaves n + 1 pieces, the last being the text behind the final
        // marker.
        _numQueryParts = markers + 1;
        // The empty parentheses set all slots to null, which deleteQueryParts() relies on if an
        // error is raised halfway.
        _queryParts = new QueryPart*[_numQueryParts]();
        std::string work(static_cast<const char*>(_rawSqlString), _rawSqlString.length());
        std::string out;
        long part = 0;
        size_t searchStart = 0;
        for (;;) {
            const size_t open = work.find('\f', searchStart);
            if (open == std::string::npos) break;
            if (open + 1 < work.size() && work[open + 1] == '\f') {
                // Two form feeds stand for one literal form feed.
                work.erase(open, 1);
                // Steps past the form feed that was kept, or the next search would take it for the
                // start of a marker. In "aFFFFb" the pair is found at 1, the text becomes "aFFb"
                // and the search goes on at 2, the "b".
                searchStart = open + 1;
                if (searchStart >= work.size()) break;
                continue;
            }
            const std::string text = work.substr(0, open);
            const size_t close = work.find('\f', open + 1);
            _debug(scope, [&] { return formatLong("startpos: %ld", static_cast<long>(open + 1)); });
            if (close == std::string::npos)
                vloRaiseKYT(qerr::internalFailure(_logger, scope, "marker without its closing form feed"),
                            qerr::at(function));
            _debug(scope, [&] { return formatLong("endpos:   %ld", static_cast<long>(close + 1)); });
            // The text between the form feeds is trusted no further than
            // this: a decimal number of a recorded marker that no part has
            // taken yet.
            const std::string digits = work.substr(open + 1, close - open - 1);
            // Nine digits at most keep the value below 1,000,000,000, which fits even a 32-bit
            // long. -1 means rejected and also ends the digit loop: "12" runs 0, 1, 12, while "1x"
            // runs 0, 1, -1.
            long number = digits.empty() || digits.size() > 9 ? -1 : 0;
            for (size_t i = 0; number >= 0 && i < digits.size(); ++i) {
                const char c = digits[i];
                number = c >= '0' && c <= '9' ? number * 10 + (c - '0') : -1;
            }
            // The range test has to come first: with no markers recorded _markers may be null, and
            // any number then fails it before the vector is read. The last test keeps the final
            // slot free for the closing text.
            if (number < 0 || number >= markers || (*_markers)[static_cast<unsigned long>(number)] == nullptr ||
                part >= _numQueryParts - 1)
                vloRaiseKYT(
                    qerr::internalFailure(_logger, scope, TQString("bad parameter marker: <<") + digits.c_str() + ">>"),
                    qerr::at(function));
            auto* marker = static_cast<MarkerInfo*>((*_markers)[static_cast<unsigned long>(number)]);
            _queryParts[part] = new QueryPart(text.c_str(), marker);
            // Emptied after the part has been built, so the record has an owner throughout and
            // just one afterwards. The null also makes a second use of the same number fail the
            // check above.
            _markers->replace(nullptr, number);
            _debug(scope, [&] { return formatLong("created part: %ld", part); });
            // The condition belongs to the previous marker, which stood just before this text;
            // part 0 has no marker in front of it.
            if (part > 0) out += "1=1";
            out += text;
            ++part;
            // Removes the marker together with its closing form feed. Two markers in a row
            // therefore do not look like a doubled form feed, and the second simply gets a part
            // with empty text.
            work.erase(0, close + 1);
            searchStart = 0;
        }
        _queryParts[part] = new QueryPart(work.c_str(), nullptr);
        _debug(scope, [&] { return formatLong("created part: %ld", part); });
        if (part > 0) out += "1=1";
        out += work;
        // Assigned last, so a parse that raises leaves the earlier _sqlString in place.
        _sqlString = TQString(out.c_str());
    });
}

TQString PQueryEngineKYT::getMarkerInfo() {
    TQString out;
    if (_markers == nullptr) return out;
    auto line = [&](const char* label, const TQString& value) {
        std::string padded(label);
        // The longest label, "Item Type ID Column:", has 20 characters, so a width of 21 lines up
        // the values and cuts no label.
        padded.resize(21, ' ');
        xqpe::append(out, TQString("\t") + padded.c_str() + value + "\n");
    };
    for (unsigned long i = 0; i < _markers->size(); ++i) {
        auto* m = static_cast<MarkerInfo*>((*_markers)[i]);
        xqpe::append(out, TQString("Marker ") + TQString(static_cast<long>(i)) + "\n");
        // A slot whose record a query part has taken prints just its number and the separator, so
        // after parseRawQuery() the details of placed markers are missing here.
        if (m != nullptr) {
            line("Table Alias:", m->tableAlias);
            line("Item ID Column:", m->itemIdColumn);
            line("Item Type ID Column:", m->itemTypeIdColumn);
            line("Version ID Column:", m->versionIdColumn);
            line("Item Type ID:", TQString(m->itemTypeId));
            line("Item Type View ID:", TQString(m->itemTypeViewId));
            line("Has ACL:", TQString(static_cast<long>(m->hasACL)));
        }
        xqpe::append(out, "---------------------\n");
    }
    return out;
}

// Until setItemTypeInfo() runs, the record names no particular item type (-214) and claims no ACL.
MarkerInfo::MarkerInfo(const char* alias, const char* itemIdCol, const char* itemTypeIdCol, const char* versionIdCol)
    : tableAlias(alias),
      itemIdColumn(itemIdCol),
      itemTypeIdColumn(itemTypeIdCol),
      versionIdColumn(versionIdCol),
      itemTypeId(-214),
      itemTypeViewId(0),
      hasACL(0) {}

// Fills in which item type the marker is about. REFERENCEDBY, ITEMS, ITEMVERSIONS and "*" name no
// single one, so both ids become -214 and the engine is told to send all item types; any other
// component is looked up.
void MarkerInfo::setItemTypeInfo(long componentId, PQueryEngineKYT* engine) {
    if (componentId == -215 || componentId == -211 || componentId == -210 || componentId == -208) {
        itemTypeId = -214;
        itemTypeViewId = -214;
        engine->setSendAllItemTypes();
    } else {
        long* info = engine->getItemIdInfo(componentId);
        itemTypeId = info[0];
        itemTypeViewId = info[1];
        // The item type is now a known id, so the column name is blanked. It is a single space,
        // not an empty string.
        itemTypeIdColumn = " ";
        delete[] info;
    }
    // Runs after the branch above because it reads itemTypeId. ITEMS and ITEMVERSIONS give 1
    // whatever the column, REFERENCEDBY and "*" give 0 through their -214, and a looked-up
    // component gives 1 just when it is a root whose item id column is ITEMID.
    hasACL = componentId == -211 || componentId == -210 ||
                     (itemTypeId != -214 && engine->isRootComp(componentId) == 1 && itemIdColumn == "ITEMID")
                 ? 1
                 : 0;
}

QueryPart::QueryPart(const char* t, MarkerInfo* m) : text(t), marker(m) {}
// The part owns its marker; the closing part holds null, for which delete does nothing.
QueryPart::~QueryPart() { delete marker; }
