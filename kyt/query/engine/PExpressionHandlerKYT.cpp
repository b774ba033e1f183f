/*
 * Turns a tree of query expressions into the text of one XQPE query. toXQPE descends the tree:
 * each leaf becomes a path with a condition in brackets, and AND and OR nodes join such paths with
 * INTERSECT and UNION. Names are translated through the datastore's schema mappings where the
 * sub-expression asks for it. An empty string coming back from a conversion means "ignore this
 * part", while broken input raises a query error. Resolving entity names also fills the
 * sub-expression map and the result limit, so subExprMap() and maxResults() are worth asking only
 * after toXQPE has run.
 */
#include "PExpressionHandlerKYT.h"

#include <cctype>
#include <cstdlib>
#include <memory>
#include <string>

#include "PClsEnvKYT.h"
#include "PCoreStatics.h"
#include "PKeyCollection.h"
#include "PLogManagerKYT.h"
#include "PMethodFrameKYT.h"
#include "PSessionKYT.h"
#include "PRaiseKYT.h"
#include "TQAny.h"
#include "TQCQExpr.h"
#include "TQComponentTypeViewDefKYT.h"
#include "TQDatastoreDefKYT.h"
#include "TQItemTypeDefKYT.h"
#include "TQItemTypeViewDefKYT.h"
#include "TQNVPair.h"
#include "TQOpCode.h"
#include "TQQExpr.h"
#include "TQQSubExpr.h"
#include "TQQTerm.h"
#include "TQQueryException.h"
#include "tqAttrMapping.h"
#include "tqDatastore.h"
#include "tqSchemaMapping.h"

namespace {
constexpr const char* SOURCE = "kyt/PExpressionHandlerKYT";

// The XQPE text of each query operator code.
const TQString operatorText[18] = {
    TQString("  "),          TQString(" = "),           TQString(" != "),       TQString(" > "),
    TQString(" < "),         TQString(" LIKE "),        TQString(" AND "),      TQString(" OR "),
    TQString(" NOT "),       TQString(" NOT LIKE "),    TQString(" BETWEEN "),  TQString(" IN "),
    TQString(" NOT IN "),    TQString(" >= "),          TQString(" <= "),       TQString(" NOT BETWEEN "),
    TQString(" contains-text-basic "), TQString(" contains-text-basic "),
};

// Copies by length() instead of stopping at the first zero byte.
std::string text(const TQString& t) { return std::string(static_cast<const char*>(t), t.length()); }

// A text of one character c counts as enclosed too, because its front and back are the same
// character; check for at least two characters before stripping both ends.
bool enclosedIn(const std::string& s, char c) { return !s.empty() && s.front() == c && s.back() == c; }

// A number as the query language writes one: an optional sign, digits with
// at most one decimal point, and an optional exponent.
bool readsAsNumber(const std::string& s) {
    // Traced: "-12.5e3" takes the sign, counts three digits around the point, then one exponent
    // digit, and ends at the last character, so it is a number.
    size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    size_t digits = 0;
    bool point = false;
    for (; i < s.size(); ++i) {
        if (s[i] >= '0' && s[i] <= '9') ++digits;
        else if (s[i] == '.' && !point) point = true;
        else break;
    }
    // The digits on both sides of the point are counted together, so ".5" and "5." pass while "."
    // and "+" fail.
    if (digits == 0) return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        size_t exponent = 0;
        for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) ++exponent;
        // An "e" needs at least one digit after it, so "1e" and "1e+" are left as strings.
        if (exponent == 0) return false;
    }
    // Leftover characters make it a string: "1.2.3" stops at the second point with i = 3 of 5.
    return i == s.size();
}

// Repeats each c, which is how a delimiter is written inside its own literal: a'b with an
// apostrophe as c becomes a''b.
std::string doubled(const std::string& s, char c) {
    std::string out;
    for (char ch : s) {
        out += ch;
        if (ch == c) out += c;
    }
    return out;
}

// Query error `id` with the connector's text, the insert put into it where
// one is given; the caller raises it at inHandler(function).
TQQueryException handlerError(int id, const TQString* insert = nullptr) {
    const TQString text =
        insert != nullptr ? PClsEnvKYT::gantryMsg(id, static_cast<const char*>(*insert)) : PClsEnvKYT::gantryMsg(id);
    return TQQueryException(id, static_cast<const char*>(text));
}
PThrowSite inHandler(const char* function) { return {SOURCE, function, 0}; }

// The free functions here have no handler and so no _logger; they write to the default log
// manager, which may be null.
void traceLine(const std::string& line) {
    PLogManagerKYT* log = PLogManagerKYT::getDefaultLogManager();
    if (log != nullptr && log->isEnabled_debug()) log->trace(TQString(line.c_str()));
}

// The handler's own text tests, apart from the logger's namesake.
namespace handlertext {
// Exactly 1 reads as "true", so pass in results that are 0 or 1, as the tests below produce.
TQString boolToString(int value) { return TQString(value == 1 ? "true" : "false"); }

// Compares byte by byte after a length check, so texts of different length are unequal without
// looking at their characters.
int equalsIgnoreCase(TQString s1, TQString s2) {
    PTraceScopeKYT trace(PLogManagerKYT::getDefaultLogManager(), "EQUALSIGNORECASE(s1,s2)");
    const std::string a = text(s1), b = text(s2);
    int same = a.size() == b.size() ? 1 : 0;
    // std::tolower is undefined for negative values, hence the cast to unsigned char for bytes
    // above 127.
    for (size_t i = 0; same == 1 && i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) same = 0;
    traceLine("s1 = " + a + ", s2 = " + b + ", result = " + text(boolToString(same)));
    return same;
}

// Whether the text's first (or, atEnd, last) character is c, traced under
// scope with the character named as role.
int edgeIs(const char* scope, TQString thisStr, char c, const char* role, bool atEnd) {
    PTraceScopeKYT trace(PLogManagerKYT::getDefaultLogManager(), scope);
    const std::string s = text(thisStr);
    // The empty test has to come first, since front() and back() may not be called on an empty
    // string; an empty text gives 0.
    const int result = !s.empty() && (atEnd ? s.back() : s.front()) == c ? 1 : 0;
    traceLine("thisStr = " + s + ", " + role + " = " + std::string(1, c) + ", result = " + text(boolToString(result)));
    return result;
}

int startsWith(TQString thisStr, char prefix) {
    return edgeIs("STARTSWITH(thisStr,prefix)", thisStr, prefix, "prefix", false);
}

int endsWith(TQString thisStr, char suffix) {
    return edgeIs("ENDSWITH(thisStr,suffix)", thisStr, suffix, "suffix", true);
}
}  // namespace handlertext
using handlertext::boolToString;
using handlertext::endsWith;
using handlertext::startsWith;
}  // namespace

// --- SubExprInfo ----------------------------------------------------------

SubExprInfo::SubExprInfo(TQString* dispList_, long size_, const char* mapName_)
    : dispList(dispList_), size(size_), mapName(mapName_ ? mapName_ : "") {
    // The object takes over dispList_, which must come from new[] or be null. A null map name is
    // stored as an empty one.
    PTraceScopeKYT trace(PLogManagerKYT::getDefaultLogManager(), "SUBEXPRINFO::SUBEXPRINFO(dispList,size,mapName)");
}

SubExprInfo::~SubExprInfo() {
    PTraceScopeKYT trace(PLogManagerKYT::getDefaultLogManager(), "SUBEXPRINFO::~SUBEXPRINFO()");
    delete[] dispList;
    dispList = nullptr;
}

// --- the handler ----------------------------------------------------------

PExpressionHandlerKYT::PExpressionHandlerKYT(TQCQExpr* cqExpr, TQDatastoreKYT* ds)
    : _cqExpr(nullptr), _ds(nullptr), _dsDef(nullptr), _subExprMap(nullptr), _maxResults(-1), _logger(nullptr) {
    // The logger is made before anything else because the trace scope and initialize() below
    // already use it. With a datastore it is tied to that datastore, otherwise it stands alone.
    _logger.reset(ds != nullptr ? PLogManagerKYT::makeLogManager("PExpressionHandlerKYT", baseOfKYT(ds))
                            : PLogManagerKYT::makeLogManager("PExpressionHandlerKYT"));
    PTraceScopeKYT trace(_logger, "PEXPRESSIONHANDLERKYT::PEXPRESSIONHANDLERKYT(cqExpr,ds)");
    initialize();
    _cqExpr = cqExpr;
    _ds = ds;
    // The definition is fetched when a name is first looked up in it: an
    // unconnected datastore has none, and a throw here would lose the logger.
    _dsDef = nullptr;
}

PExpressionHandlerKYT::~PExpressionHandlerKYT() {
    {
        PTraceScopeKYT trace(_logger, "PEXPRESSIONHANDLERKYT::~PEXPRESSIONHANDLERKYT()");
        // A map is left here only if subExprMap() has not handed it out since it was last filled.
        // The entries are deleted first, then the collection.
        if (_subExprMap != nullptr) {
            clearSubExprMap(_subExprMap);
            delete _subExprMap;
            _subExprMap = nullptr;
        }
    }
}

// Overwrites the map pointer without freeing it, so call this only while the handler holds no map,
// as the constructor does.
void PExpressionHandlerKYT::initialize() {
    PTraceScopeKYT trace(_logger, "PEXPRESSIONHANDLERKYT::INITIALIZE()");
    // Takes the place of the whole query when nothing in the expression could be converted.
    _fictitiousQuery = "[]";
    // Takes the place of a single condition that cannot be converted, so that the brackets and
    // operators around it still form a valid expression.
    _falseCondition = "1 = 2";
    _subExprMap = nullptr;
    // -1 means that no MAX_RESULTS option has been met yet.
    _maxResults = -1;
    _logPrefix = "PExpressionHandlerKYT: ";
}

void PExpressionHandlerKYT::logInfo(TQString message) {
    if (_logger != nullptr && _logger->isEnabled_info()) _logger->info(_logPrefix + message);
}

void PExpressionHandlerKYT::logDebug(TQString message) {
    if (_logger != nullptr && _logger->isEnabled_debug()) _logger->debug(_logPrefix + message);
}

// Hands the map over to the caller, who then frees it with clearSubExprMap and delete. The handler
// forgets it, so a second call returns null until another translated entity name is resolved. The
// result is also null when no entity was translated at all.
PKeyStringCollection* PExpressionHandlerKYT::subExprMap() {
    PTraceScopeKYT trace(_logger, "PEXPRESSIONHANDLERKYT::SUBEXPRMAP()");
    PKeyStringCollection* map = _subExprMap;
    _subExprMap = nullptr;
    return map;
}

// Deletes the SubExprInfo entries and empties the map, but leaves the collection itself to the
// caller. It logs through the default log manager, as the map may outlive the handler that filled
// it. A null map is accepted and does nothing.
void PExpressionHandlerKYT::clearSubExprMap(PKeyStringCollection* map) {
    PLogManagerKYT* log = PLogManagerKYT::getDefaultLogManager();
    PTraceScopeKYT trace(log, "PEXPRESSIONHANDLERKYT::CLEARSUBEXPRMAP(subExprMap)");
    if (map == nullptr) {
        if (log != nullptr && log->isEnabled_trace()) log->trace("subExprMap == NULL");
        return;
    }
    {
        // The cursor is confined to this block so that it is gone before removeAll() changes the
        // collection it walks.
        PKeyStringCollection::Cursor cursor(*map);
        for (cursor.setToFirst(); cursor.isValid(); cursor.setToNext())
            delete static_cast<SubExprInfo*>(map->elementAt(cursor));
    }
    // The stored pointers are dangling after the loop, so they must be dropped before the map can
    // be used again.
    map->removeAll();
}

// The largest MAX_RESULTS value among the translated sub-expressions resolved so far, or -1 if
// there was none.
long PExpressionHandlerKYT::maxResults() { return _maxResults; }

// Returns the entity name quoted for a path. An untranslated name is quoted as it stands; a
// translated one goes through the schema mapping, must exist as an item type view, and leaves its
// display list and result limit in the handler. A missing datastore or mapping returns an empty
// string so the caller can ignore the leaf, whereas a mapping that contradicts the query or the
// datastore raises an error.
TQString PExpressionHandlerKYT::getNativeEntityName(TQQSubExpr& qsubexpr, short qlType) {
    const char* scope = "PEXPRESSIONHANDLERKYT::GETNATIVEENTITYNAME(qsubexpr,qlType)";
    const char* function = "PExpressionHandlerKYT::getNativeEntityName";
    return inMethodFrameKYT(_logger, scope, [&]() -> TQString {
        // Query-language type 1 is the text search leaf, which names its entity through the
        // association; parametric leaves, type 3, use the entity name itself.
        const TQString entity = qlType == 1 ? qsubexpr.getAssociatedEntityName() : qsubexpr.getEntityName();
        logDebug(TQString("entityName = ") + entity);
        if (entity.length() == 0) {
            TQQueryException exception(7114, static_cast<const char*>(PClsEnvKYT::gantryMsg(7114)));
            vloPrepareThrow(exception, PThrowSite{SOURCE, function, 0});
            throw exception;
        }
        // This way out skips the map and the MAX_RESULTS option: both are recorded for translated
        // entities only.
        if (!qsubexpr.isTranslation()) return encloseInApostrophes(entity);
        if (_ds == nullptr) {
            logInfo("No datastore to translate through.");
            return TQString("");
        }
        // Fetched once on first need and kept for later lookups, here and in isDocument.
        if (_dsDef == nullptr) _dsDef = static_cast<TQDatastoreDefKYT*>(baseOfKYT(_ds)->datastoreDef());
        {
            long count = 0;
            // This copy serves the log alone and is deleted right after it. The one kept in the
            // map is fetched separately further down.
            TQString* list = qsubexpr.getDisplayList(count);
            if (list == nullptr) logInfo(" Display list is null.");
            for (long i = 0; list != nullptr && i < count; ++i)
                logInfo(TQString("  disp ") + TQString(i) + ": " + list[i]);
            delete[] list;
        }
        const TQString mappingName = qsubexpr.getMappingName();
        // An empty mapping name is not looked up but treated like a mapping that was not found.
        tqSchemaMapping* mapping = mappingName.length() > 0 ? baseOfKYT(_ds)->getMapping(mappingName) : nullptr;
        if (mapping == nullptr) {
            logInfo(TQString("Schema mapping not found for strMappingName = ") + mappingName);
            return TQString("");
        }
        // The mapping was found by its own name, so it must still be checked that it maps this
        // entity. The comparison is case-sensitive.
        if (text(mapping->getMappedEntityName()) != text(entity))
            vloRaiseCore<TQUsageError>(477, {SOURCE, function, 0}, std::string(" " + text(mappingName)).c_str());
        const TQString native = mapping->getEntityName();
        logInfo(TQString("nativeEntityName = ") + native);
        TQItemTypeViewDefKYT* view = nullptr;
        int mustDelete = 0;
        // A throw from the lookup is logged and handled like a view that does not exist, so both
        // cases end in error 478 with the native name.
        try {
            view = _dsDef->retrieveItemTypeView_RO(native, mustDelete);
        } catch (TQException& e) {
            logDebug(TQString("Caught exception while retrieving item type view for nativeEntityName = ") + native +
                     "; exception = " + e.text(0));
            view = nullptr;
        }
        if (view == nullptr)
            vloRaiseCore<TQUsageError>(478, {SOURCE, function, 0}, std::string(" " + text(native)).c_str());
        // The view was needed only to prove that the native entity exists. It is ours to delete
        // when the lookup set mustDelete.
        if (mustDelete) delete view;
        if (_subExprMap == nullptr) _subExprMap = new PKeyStringCollection(0, 1);
        long size = 0;
        TQString* list = qsubexpr.getDisplayList(size);
        // From here the info object owns the display list, and its destructor frees the array.
        auto* info = new SubExprInfo(list, size, mappingName);
        // The map keeps one entry per native entity, and the latest wins. The old entry is deleted
        // after the replacement, so the map does not point at freed memory in between. Replacement
        // is normal: an in-content text search resolves the entity of its leaf a second time.
        if (auto* old = static_cast<SubExprInfo*>(_subExprMap->elementWithKey(native))) {
            _subExprMap->replaceElementWithKey(info, native);
            delete old;
        } else {
            _subExprMap->add(info, native);
        }
        if (TQNVPair* option = qsubexpr.getOption("MAX_RESULTS")) {
            const long value = std::atoi(option->getValue().toString());
            // The largest limit wins across the whole query: options of 50 and then 200 give 200,
            // and a later 100 changes nothing.
            if (value > _maxResults) _maxResults = value;
            delete option;
        }
        return encloseInApostrophes(native);
    });
}

// Returns the attribute as a quoted path with the at sign on its last step, for example 'A'/@'B'
// for an untranslated "A/B". An empty result means that there was no name or no mapping for it;
// qTermParametricToXQPE decides what that means for the condition.
TQString PExpressionHandlerKYT::getNativeAttrName(TQString attrName, TQQSubExpr& qsubexpr) {
    const char* scope = "PEXPRESSIONHANDLERKYT::GETNATIVEATTRNAME(attrName,qsubexpr)";
    const char* function = "PExpressionHandlerKYT::getNativeAttrName";
    return inMethodFrameKYT(_logger, scope, [&]() -> TQString {
        logDebug(TQString("attrName = ") + attrName);
        if (attrName.length() == 0) return TQString("");
        if (!qsubexpr.isTranslation()) return addAtToAttr(encloseInApostrophes(attrName));
        const TQString mappingName = qsubexpr.getMappingName();
        tqSchemaMapping* mapping = mappingName.length() > 0 && _ds != nullptr ? baseOfKYT(_ds)->getMapping(mappingName) : nullptr;
        tqAttrMapping* attrMapping = mapping != nullptr ? mapping->getAttrMappingByMappedName(attrName) : nullptr;
        // A missing datastore, a missing schema mapping and a schema mapping without this
        // attribute all arrive here and are tolerated alike.
        if (attrMapping == nullptr) {
            logInfo(TQString("Schema mapping not found for strMappingName = ") + mappingName + "for attrName = " +
                    attrName);
            return TQString("");
        }
        // The compare values go into the query without any conversion, so a mapping that calls for
        // one is refused instead of being silently ignored.
        const short conversion = attrMapping->checkConversion();
        if (conversion != 0)
            vloRaiseCore<TQUsageError>(341, {SOURCE, function, 0},
                                       std::string("data conversion for option = " + std::to_string(conversion) +
                                                   " and attrName = " + text(attrName))
                                           .c_str());
        const TQString native = attrMapping->getMapToAttrName();
        // Unlike a missing mapping, one that exists but names no native attribute is an error in
        // the mapping and is raised.
        if (native.length() == 0) {
            logInfo("Native attribute is not set in the mapping.");
            vloRaiseCore<TQUsageError>(
                477, {SOURCE, function, 0},
                std::string(" " + text(mappingName) + "  ; Native attribute is not set in the mapping.").c_str());
        }
        return addAtToAttr(encloseInApostrophes(native));
    });
}

// Returns 1 if the entity is a root view classified as a document, else 0. An unknown entity, or a
// handler without a datastore definition, raises error 478.
int PExpressionHandlerKYT::isDocument(TQString nativeEntityName) {
    const char* scope = "PEXPRESSIONHANDLERKYT::ISDOCUMENT(nativeEntityName)";
    return inMethodFrameKYT(_logger, scope, [&]() -> int {
        std::string name = text(nativeEntityName);
        // Callers pass names that getNativeEntityName has already put in apostrophes, while the
        // definition is searched by the bare name. The size test keeps a lone apostrophe from
        // counting as a quoted name.
        if (enclosedIn(name, '\'') && name.size() >= 2) name = text(stripBeginEnd(nativeEntityName));
        if (_dsDef == nullptr && _ds != nullptr) _dsDef = static_cast<TQDatastoreDefKYT*>(baseOfKYT(_ds)->datastoreDef());
        if (_dsDef == nullptr)
            vloRaiseCore<TQUsageError>(478, {SOURCE, "PExpressionHandlerKYT::isDocument", 0},
                                       std::string(" " + name).c_str());
        int mustDelete = 0;
        TQComponentTypeViewDefKYT* view = _dsDef->getComponentTypeView_RO(name.c_str(), mustDelete);
        if (view == nullptr)
            vloRaiseCore<TQUsageError>(478, {SOURCE, "PExpressionHandlerKYT::isDocument", 0},
                                       std::string(" " + name).c_str());
        int document = 0;
        // The classification belongs to item type views, which are looked for among the roots
        // only. If the cast yields null, the answer is 0.
        if (view->isRoot()) {
            auto* root = dynamic_cast<TQItemTypeViewDefKYT*>(static_cast<TQComponentTypeDefKYT*>(view));
            document = root != nullptr && root->getClassification() == TQ_KYT_CLASS_DOCUMENT ? 1 : 0;
        }
        // The view must not be touched after this, so the classification is read into a local
        // before.
        if (mustDelete) delete view;
        return document;
    });
}

TQString PExpressionHandlerKYT::textSearchAttrName(TQString nativeEntityName) {
    PTraceScopeKYT trace(_logger, "PEXPRESSIONHANDLERKYT::TEXTSEARCHATTRNAME(nativeEntityName)");
    // For a document the searched column sits on the parts below the item, hence the descendant
    // step; for other items it is an attribute of the item itself. Since isDocument needs the
    // view, a text search raises an error for an entity the datastore does not know.
    return isDocument(nativeEntityName) == 1 ? TQString(".//'KYTPARTS'/@'NUVREF'") : TQString("@'NUVREF'");
}

// Appends one compare value: numbers bare, everything else as a string literal in double quotes.
void PExpressionHandlerKYT::appendHandlingQuotes(TQString attrValue, TQString& result) {
    PTraceScopeKYT trace(_logger, "PEXPRESSIONHANDLERKYT::APPENDHANDLINGQUOTES(attrValue,result)");
    std::string value = text(attrValue);
    // The test sees the value with its apostrophes, so the query's own quoting decides the type:
    // 42 is appended as 42, but '42' as the string "42".
    if (!value.empty() && readsAsNumber(value)) {
        result += attrValue;
        return;
    }
    // Anything else is one string literal: its enclosing apostrophes come
    // off, and a double quote inside stays part of the value.
    if (startsWith(attrValue, '\'') && endsWith(attrValue, '\'')) value = value.size() >= 2 ? value.substr(1, value.size() - 2) : std::string();
    // Inner double quotes are doubled so they do not end the literal: 'say "hi"' is appended as
    // "say ""hi""".
    result += ("\"" + doubled(value, '"') + "\"").c_str();
}

// Makes sure that a search value is written as a string even when it looks like a number.
void PExpressionHandlerKYT::appendTextSearchValue(TQString textSearchValue, TQString& result) {
    PTraceScopeKYT trace(_logger, "PEXPRESSIONHANDLERKYT::APPENDTEXTSEARCHVALUE(textSearchValue,result)");
    const std::string value = text(textSearchValue);
    // Added apostrophes defeat the number test in appendHandlingQuotes: 2024 becomes '2024' and is
    // appended as "2024". A value already in apostrophes is passed on unchanged, so it does not
    // get a second pair.
    if (startsWith(textSearchValue, '\'') && endsWith(textSearchValue, '\'')) appendHandlingQuotes(textSearchValue, result);
    else appendHandlingQuotes(TQString(("'" + value + "'").c_str()), result);
}

TQString PExpressionHandlerKYT::toXString(short opCode) {
    PTraceScopeKYT trace(_logger, "PEXPRESSIONHANDLERKYT::TOXSTRING(opCode)");
    // The code is used directly as an index into operatorText, so this range must change together
    // with that array.
    if (opCode < 0 || opCode > 17) {
        TQQueryException exception(392, static_cast<const char*>(PClsEnvKYT::gantryMsg(392)));
        // Replaces the plain text of the error with one that also names the offending code.
        exception.setText(PCoreStatics::coreMessage(392, (" invalid opCode: " + std::to_string(opCode)).c_str()));
        vloPrepareThrow(exception, PThrowSite{SOURCE, "PExpressionHandlerKYT::toXString", 0});
        throw exception;
    }
    return operatorText[opCode];
}

// Quotes each step of a slash-separated path by itself: A/B becomes 'A'/'B'. Pass bare names only,
// since quoting 'A' again would double its apostrophes and give '''A'''. An empty name stays
// empty, which keeps its meaning of "not found".
TQString PExpressionHandlerKYT::encloseInApostrophes(TQString name) {
    PTraceScopeKYT trace(_logger, "PEXPRESSIONHANDLERKYT::ENCLOSEINAPOSTROPHES(name)");
    const std::string in = text(name);
    if (in.empty()) return name;
    std::string out;
    size_t start = 0;
    for (;;) {
        const size_t slash = in.find('/', start);
        // An apostrophe inside a step would end the step's literal.
        out += "'" + doubled(in.substr(start, slash == std::string::npos ? std::string::npos : slash - start), '\'') +
               "'";
        // No further slash means that the step just written was the last one.
        if (slash == std::string::npos) break;
        out += "/";
        start = slash + 1;
    }
    return TQString(out.c_str());
}

// Expects a path that is already quoted. Because encloseInApostrophes splits at each slash, the
// last slash here is a step separator and does not sit inside a literal.
TQString PExpressionHandlerKYT::addAtToAttr(TQString attrName) {
    PTraceScopeKYT trace(_logger, "PEXPRESSIONHANDLERKYT::ADDATTOATTR(attrName)");
    std::string name = text(attrName);
    if (name.empty()) return attrName;
    const size_t slash = name.rfind('/');
    // The at sign goes before the last step: 'A'/'B' becomes 'A'/@'B', and a plain 'B' becomes
    // @'B'.
    name.insert(slash == std::string::npos ? 0 : slash + 1, "@");
    return TQString(name.c_str());
}

// Drops the first and last character whatever they are, so the caller must have checked that they
// are quotes. Texts of up to two characters become empty.
TQString PExpressionHandlerKYT::stripBeginEnd(TQString string) {
    const std::string s = text(string);
    return TQString(s.size() <= 2 ? "" : s.substr(1, s.size() - 2).c_str());
}

int PExpressionHandlerKYT::isEmptyString(TQString string) { return string.length() == 0 ? 1 : 0; }

// Serves the debug log, where a null array reads "null" and an empty one "{}".
TQString PExpressionHandlerKYT::valuesToString(const TQString* values, long count) {
    if (values == nullptr) return TQString("null");
    std::string out = "{";
    for (long i = 0; i < count; ++i) out += (i > 0 ? ", " : "") + text(values[i]);
    return TQString((out + "}").c_str());
}

// --- the conversion -------------------------------------------------------

TQString PExpressionHandlerKYT::toXQPE() {
    // Entry point of the conversion. Without a query expression it raises error 5268; an
    // expression whose parts were all ignored still yields a query, the fictitious one.
    return inMethodFrameKYT(_logger, "PEXPRESSIONHANDLERKYT::TOXQPE()", [&]() -> TQString {
        if (_cqExpr == nullptr) vloRaiseKYT(handlerError(5268), inHandler("PExpressionHandlerKYT::toXQPE"));
        TQString result = qExprToXQPE(_cqExpr->getQueryExpr());
        if (isEmptyString(result)) {
            logInfo(TQString("Generating a fictitious XQPE query since ") + "the whole query expression has been ignored.");
            result = _fictitiousQuery;
        }
        logInfo(TQString("    XQPE query: ") + result);
        return result;
    });
}

// Converts one node and, by recursion, everything below it. Two leaves under AND give, for
// example, (/'A'[...]) INTERSECT (/'B'[...]).
TQString PExpressionHandlerKYT::qExprToXQPE(TQQExpr* qExpr) {
    const char* function = "PExpressionHandlerKYT::qExprToXQPE";
    return inMethodFrameKYT(_logger, "PEXPRESSIONHANDLERKYT::QEXPRTOXQPE(qExpr)", [&]() -> TQString {
        if (qExpr == nullptr) vloRaiseKYT(handlerError(7108), inHandler(function));
        if (qExpr->isLeaf()) {
            const short type = qExpr->getQLType();
            logDebug(TQString("leaf of query-language type ") + TQString(static_cast<long>(type)));
            // Type 1 is a text search and type 3 a parametric query; other types are ignored, not
            // raised.
            if (type == 1) return qExprTextToXQPE(qExpr);
            if (type == 3) return qExprParametricToXQPE(qExpr);
            logInfo(TQString("Ignoring TQQExpr expression of unsupported type: ") + TQString(static_cast<long>(type)));
            return TQString("");
        }
        const short code = qExpr->opCode();
        const TQString opText = TQOpCode::toString(code);
        logDebug(TQString("opCode = ") + TQString(static_cast<long>(code)) + " (" + opText + ")");
        // 6 and 7 are AND and OR, as in operatorText. Any other operator is dropped before its
        // operands are converted, so their entities do not reach the map or the result limit.
        if (code != 6 && code != 7) {
            logInfo(TQString("Ignoring operator: ") + opText + " between TQQExpr expressions.");
            return TQString("");
        }
        TQQExpr* left = qExpr->left();
        TQQExpr* right = qExpr->right();
        if (left == nullptr || right == nullptr) vloRaiseKYT(handlerError(7109, &opText), inHandler(function));
        // Both sides are converted before either is judged, so an operand that is later dropped
        // has still left its entity in the map and its limit in _maxResults.
        const TQString l = qExprToXQPE(left);
        const TQString r = qExprToXQPE(right);
        logDebug(TQString("left = ") + l + ", right = " + r);
        TQString result;
        // An intersection needs both sides: if one was ignored, the AND as a whole is ignored and
        // result stays empty.
        if (code == TQOpCode::OP_AND) {
            if (!isEmptyString(l) && !isEmptyString(r)) result = TQString("(") + l + ")" + " INTERSECT " + "(" + r + ")";
        } else if (!isEmptyString(l) && !isEmptyString(r)) {
            result = TQString("(") + l + ")" + " UNION " + "(" + r + ")";
        } else {
            // A union survives the loss of one side: the remaining one stands alone, without
            // brackets. If both are empty, so is the result.
            result = isEmptyString(l) ? r : l;
        }
        logDebug(TQString("result = ") + result);
        return result;
    });
}

namespace {
// The single sub-expression of a leaf, checked as both leaf conversions need it.
TQQSubExpr* onlySubExpr(TQQExpr* qExpr, const char* function) {
    if (!qExpr->isLeaf()) vloRaiseKYT(handlerError(7111), inHandler(function));
    // The count is checked before sub-query 0 is fetched, and each failed check has its own error
    // number.
    if (qExpr->subQueryCount() != 1) vloRaiseKYT(handlerError(7112), inHandler(function));
    TQQSubExpr* sub = qExpr->getSubQuery(0);
    if (sub == nullptr) vloRaiseKYT(handlerError(7113), inHandler(function));
    return sub;
}
}  // namespace

// Builds a path with a condition, such as /'A'[@'B' = 5], from the single sub-expression of a
// leaf.
TQString PExpressionHandlerKYT::qExprParametricToXQPE(TQQExpr* qExpr) {
    const char* function = "PExpressionHandlerKYT::qExprParametricToXQPE";
    return inMethodFrameKYT(_logger, "PEXPRESSIONHANDLERKYT::QEXPRPARAMETRICTOXQPE(qExpr)", [&]() -> TQString {
        TQQSubExpr* sub = onlySubExpr(qExpr, function);
        TQQTerm* term = sub->getQueryTerm();
        // The entity is resolved before the term, so a leaf whose entity has no mapping is ignored
        // without raising errors about its conditions.
        const TQString entity = getNativeEntityName(*sub, qExpr->getQLType());
        if (isEmptyString(entity)) {
            logInfo("Ignoring parametric expression since native entity name is not found.");
            return TQString("");
        }
        const TQString condition = qTermParametricToXQPE(term, sub);
        // This happens for a leaf without a term: it is ignored as a whole, not turned into a path
        // without a condition.
        if (isEmptyString(condition)) return TQString("");
        return TQString("/") + entity + "[" + condition + "]";
    });
}

// Builds the text search of a leaf, for example /'A'[ contains-text-basic (@'NUVREF', "word")=1].
// The term must be present and a single leaf; a parametric leaf, by contrast, may lack its term.
TQString PExpressionHandlerKYT::qExprTextToXQPE(TQQExpr* qExpr) {
    const char* function = "PExpressionHandlerKYT::qExprTextToXQPE";
    return inMethodFrameKYT(_logger, "PEXPRESSIONHANDLERKYT::QEXPRTEXTTOXQPE(qExpr)", [&]() -> TQString {
        TQQSubExpr* sub = onlySubExpr(qExpr, function);
        TQQTerm* term = sub->getQueryTerm();
        if (term == nullptr) vloRaiseKYT(handlerError(7115), inHandler(function));
        if (!term->isLeaf()) vloRaiseKYT(handlerError(7116), inHandler(function));
        const TQString entity = getNativeEntityName(*sub, qExpr->getQLType());
        if (isEmptyString(entity)) {
            logInfo("Ignoring a text search condition since native entity name is not found.");
            return TQString("");
        }
        // The entity goes to textSearchAttrName with its apostrophes on; isDocument takes them off
        // for its lookup.
        TQString result = TQString("/") + entity + "[" + toXString(17) + "(" + textSearchAttrName(entity) + ", ";
        const TQString value = term->getStringTerm();
        if (isEmptyString(value)) vloRaiseKYT(handlerError(5269), inHandler(function));
        appendTextSearchValue(value, result);
        result += ")=1]";
        return result;
    });
}

// Converts a term tree into the condition between the brackets. A term without children is a
// comparison of an attribute with values; one with children is AND, OR or NOT over them. A null
// term gives an empty string, which makes the leaf be ignored.
TQString PExpressionHandlerKYT::qTermParametricToXQPE(TQQTerm* term, TQQSubExpr* qsubexpr) {
    const char* function = "PExpressionHandlerKYT::qTermParametricToXQPE";
    const char* scope = "PEXPRESSIONHANDLERKYT::QTERMPARAMETRICTOXQPE(term,qsubexpr)";
    if (term == nullptr) return TQString("");
    // The value array is ours: it goes on every way out, thrown ones included.
    std::unique_ptr<TQString[]> values;
    return inMethodFrameKYT(_logger, scope, [&]() -> TQString {
        TQQTerm* left = term->getLeft();
        TQQTerm* right = term->getRight();
        const short code = term->getOpCode();
        const TQString opText = TQOpCode::toString(code);
        logDebug(TQString("opCode = ") + TQString(static_cast<long>(code)) + " (" + opText + ")");
        long count = 0;
        values.reset(term->getValues(count));
        if (values == nullptr) count = 0;
        logDebug(TQString("attrValues = ") + valuesToString(values.get(), count));
        const TQString name = term->getName();
        // An inner term has no name, and for an empty name getNativeAttrName returns at once
        // without searching the mapping.
        const TQString attr = getNativeAttrName(name, *qsubexpr);
        TQString result;
        if (left == nullptr && right == nullptr) {
            logDebug("condition");
            // Code 17 may lack an attribute: the in-content search in _parametricCondition uses
            // the entity's text-search column instead of attr.
            if (isEmptyString(name) && code != 17) vloRaiseKYT(handlerError(7117, &opText), inHandler(function));
            if (isEmptyString(attr) && code != 17) {
                logInfo(TQString("Ignoring a parametric condition with opcode ") + opText +
                        " because the native attribute name " + "has not been found.");
                // Only this comparison is given up, not the whole term: with A unmapped, A = 1 OR
                // B = 2 becomes (1 = 2) OR (@'B' = 2) and still finds items by B.
                return _falseCondition;
            }
            // _parametricCondition relies on these two checks: it reads values[0] for its
            // comparisons, and values[1] for the two BETWEEN forms, without testing the count.
            if (values == nullptr || count < 1) vloRaiseKYT(handlerError(7118), inHandler(function));
            if ((code == TQOpCode::OP_BETWEEN || code == TQOpCode::OP_NOTBETWEEN) && count != 2)
                vloRaiseKYT(handlerError(7119, &opText), inHandler(function));
            result = _parametricCondition(code, opText, attr, values.get(), count, qsubexpr);
        } else {
            logDebug("inner term");
            // A term with children may carry nothing but its operator; even an empty, non-null
            // value array is refused.
            if (!isEmptyString(name) || values != nullptr) vloRaiseKYT(handlerError(7120), inHandler(function));
            if (code == TQOpCode::OP_AND || code == TQOpCode::OP_OR) {
                if (left == nullptr || right == nullptr) vloRaiseKYT(handlerError(7121, &opText), inHandler(function));
                const TQString l = qTermParametricToXQPE(left, qsubexpr);
                const TQString r = qTermParametricToXQPE(right, qsubexpr);
                logDebug(TQString("left = ") + l + ", right = " + r);
                // Brackets around both operands keep the shape of the term tree whatever the
                // precedence of the operators, as in (@'A' = 1) AND (@'B' = 2).
                result = TQString("(") + l + ")" + toXString(code) + "(" + r + ")";
            } else if (code == TQOpCode::OP_NOT) {
                if (left != nullptr && right != nullptr) vloRaiseKYT(handlerError(7122, &opText), inHandler(function));
                if (left == nullptr && right == nullptr) vloRaiseKYT(handlerError(7123, &opText), inHandler(function));
                // The operand of NOT may hang on either side, but not on both.
                const TQString n = qTermParametricToXQPE(left != nullptr ? left : right, qsubexpr);
                result = toXString(8) + "(" + n + ")";
            } else {
                logInfo(TQString("Ignoring operator: ") + opText + " between terms.");
                result = _falseCondition;
            }
        }
        logDebug(TQString("result = ") + result);
        return result;
    });
}

// A condition on one attribute: the operator of the code between the
// native attribute and the values (the text-search operator names the
// entity's text-search column instead).
TQString PExpressionHandlerKYT::_parametricCondition(short code, const TQString& opText, const TQString& attr,
                                                     const TQString* values, long count, TQQSubExpr* qsubexpr) {
    TQString result;
    switch (code) {
    case TQOpCode::OP_EQUAL:
    case TQOpCode::OP_NOT_EQUAL:
        result = attr;
        // The word NULL in any case, bare or in apostrophes, asks for a missing value and not for
        // a string: null under OP_NOT_EQUAL gives @'A' IS NOT NULL. Only the equality operators
        // treat it this way.
        if (handlertext::equalsIgnoreCase(TQString("NULL"), values[0]) ||
            handlertext::equalsIgnoreCase(TQString("'NULL'"), values[0])) {
            result += " IS ";
            if (code == TQOpCode::OP_NOT_EQUAL) result += "NOT ";
            result += "NULL";
        } else {
            result += toXString(code);
            appendHandlingQuotes(values[0], result);
        }
        break;
    case TQOpCode::OP_GREATER:
    case TQOpCode::OP_LESS:
    case TQOpCode::OP_LIKE:
    case TQOpCode::OP_NOTLIKE:
    case TQOpCode::OP_GREATER_EQUAL:
    case TQOpCode::OP_LESS_EQUAL:
        // The operator text brings its own blanks, so @'A' and 100 under OP_GREATER_EQUAL give
        // @'A' >= 100.
        result = attr + toXString(code);
        appendHandlingQuotes(values[0], result);
        break;
    case TQOpCode::OP_BETWEEN:
    case TQOpCode::OP_NOTBETWEEN:
        // The caller has made sure of exactly two values; 10 and 20 give @'A' BETWEEN 10 AND 20.
        result = attr + toXString(code);
        appendHandlingQuotes(values[0], result);
        result += " AND ";
        appendHandlingQuotes(values[1], result);
        break;
    case TQOpCode::OP_IN:
    case TQOpCode::OP_NOTIN:
        result = attr + toXString(code) + "(";
        // Each value is quoted by its own form, so 1 and 'b' give @'A' IN (1,"b"). The list has at
        // least one entry, as the caller refuses an empty one.
        for (long i = 0; i < count; ++i) {
            if (i > 0) result += ",";
            appendHandlingQuotes(values[i], result);
        }
        result += ")";
        break;
    case TQOpCode::OP_CONTAINS_TEXT:
        result = toXString(code) + "(" + attr + ", ";
        appendHandlingQuotes(values[0], result);
        result += ")=1";
        break;
    case TQOpCode::OP_CONTAINS_TEXT_IN_CONTENT:
        // 3 is the parametric type, so this resolves to the same entity that qExprParametricToXQPE
        // put at the head of the path.
        result = toXString(code) + "(" + textSearchAttrName(getNativeEntityName(*qsubexpr, 3)) + ", ";
        appendHandlingQuotes(values[0], result);
        result += ")=1";
        break;
    default:
        // Reached by operators that do not compare an attribute with values, such as AND on a term
        // without children.
        logInfo(TQString("Ignoring operator: ") + opText + "with opCode " + TQString(static_cast<long>(code)) +
                " between an attribute and values.");
        result = _falseCondition;
        break;
    }
    return result;
}
