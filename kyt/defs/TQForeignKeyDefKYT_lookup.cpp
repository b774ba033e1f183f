// The values of a foreign key's attributes, looked up through a query of
// the path-expression language on the key's datastore.
#include <algorithm>
#include <cctype>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "PClsEnvKYT.h"
#include "PLogManagerKYT.h"
#include "PRaiseKYT.h"
#include "TQAny.h"
#include "TQDDOBase.h"
#include "TQException.h"
#include "TQForeignKeyDefKYT.h"
#include "TQLogMessageInserts.h"
#include "TQNVPair.h"
#include "TQSequentialCollection.h"
#include "tqDatastore.h"
#include "tqDataObjectBase.h"
#include "tqIterator.h"
#include "tqQueryBase.h"

namespace {

const char* const kLookup = "TQForeignKeyDefKYT::getSpecificAttrsForForeignKey";

// A name that enters the query text holds letters, digits and "_" only, so
// that no name can close the step or add one of its own.
bool plainName(const TQString& name) {
    // An empty name is refused too, as it would leave a bare "//" or "@" in the query. The cast to
    // unsigned char is needed because isalnum is undefined for negative values, which a plain char
    // may hold.
    const char* text = name;
    if (text == nullptr || *text == '\0') return false;
    for (const char* p = text; *p != '\0'; ++p)
        if (!std::isalnum(static_cast<unsigned char>(*p)) && *p != '_') return false;
    return true;
}

// Called for the queried type and for each attribute that enters the query or the projection. The
// refused name is carried in the error.
void requirePlain(const TQString& name) {
    if (!plainName(name)) vloRaiseNamedKYT<TQException>(7194, {kLookup}, name, insertsKYT({name}));
}

// The value as a string literal of the query language: a double quote in
// it is written twice.
std::string literal(const char* value) {
    // The value 5"x becomes "5""x", so a quote inside a value does not end the literal.
    std::string out = "\"";
    for (const char* p = value; *p != '\0'; ++p) {
        out += *p;
        if (*p == '"') out += '"';
    }
    out += '"';
    return out;
}

// The text a condition value holds; anything but a text is refused rather
// than read through as one.
TQString conditionText(const TQAny& value) {
    if (value.typeCode() == TQAny::tc_string) return static_cast<TQString>(value);
    // A pointer value is read as zero-terminated text. Its real type cannot be checked here, so
    // the caller must pass nothing but character data this way; a null pointer goes on to the
    // error below.
    if (value.typeCode() == TQAny::tc_voidptr && value.value() != nullptr)
        return TQString(static_cast<const char*>(value.value()));
    throwUsageError(303, kLookup, " [condition value]");
}

// Which of the values are the options SEARCHNODISTINCT and SEARCHONSOURCE
// (in any case), and what they set.
std::vector<bool> searchOptions(TQNVPair* values, long count, bool& distinct, bool& onSource) {
    // Has one entry per value, so that position i means the same value here, in the caller's array
    // and in the names list of the look-up.
    std::vector<bool> isOption(static_cast<size_t>(count), false);
    for (long i = 0; i < count; ++i) {
        TQString name = values[i].getName();
        name.upperCase();
        if (name == "SEARCHNODISTINCT") {
            distinct = false;
            isOption[static_cast<size_t>(i)] = true;
        } else if (name == "SEARCHONSOURCE") {
            onSource = true;
            isOption[static_cast<size_t>(i)] = true;
        }
    }
    return isOption;
}

}  // namespace

// The attributes the lookup answers: the columns asked for, as named on
// the side queried, or without columns every key attribute that no
// condition names.
std::vector<TQString> TQForeignKeyDefKYT::_projectedAttrs(char** columns, long columnCount, bool onSource,
                                                          const std::vector<TQString>& names) {
    std::vector<TQString> projected;
    auto project = [&](const TQString& attr) {
        requirePlain(attr);
        projected.push_back(attr);
    };
    if (columns != nullptr && columnCount > 0) {
        for (long c = 0; c < columnCount; ++c) {
            const TQString column(columns[c] != nullptr ? columns[c] : "");
            // A column is given by its source name in the exact text the key holds, even when the
            // target side is queried. A null column is looked up as an empty name.
            if (_sources.find(std::string(static_cast<const char*>(column))) == _sources.end())
                vloRaiseNamedKYT<TQException>(7194, {kLookup}, column, insertsKYT({column}));
            if (onSource) {
                project(column);
            } else {
                // On the target side the source name is exchanged for the target attribute of its
                // pair, since the queried type knows only that name.
                for (const auto& [source, entry] : _sources)
                    if (_isSameName(TQString(source.c_str()), column)) project(entry[0]);
            }
        }
    } else {
        // The names compared are those of the queried side. With the pairs A to X and B to Y and a
        // condition on A, a target query has X in the list and projects Y, while a source query
        // has A and projects B.
        auto used = [&](const TQString& attr) {
            for (const TQString& n : names)
                if (_isSameName(n, attr)) return true;
            return false;
        };
        for (const auto& [source, entry] : _sources) {
            const TQString attr = onSource ? TQString(source.c_str()) : entry[0];
            if (!used(attr)) project(attr);
        }
    }
    return projected;
}

tqCollection* TQForeignKeyDefKYT::getSpecificAttrsForForeignKey(TQNVPair* values, long count, char** columns,
                                                                long columnCount) {
    const bool tracing = _logger != nullptr && _logger->isEnabled_trace_entry_exit();
    if (tracing) _logger->trace_entry_exit("+ TQForeignKeyDefKYT::getSpecificAttrsForForeignKey()");
    // May fetch the name through the target id. A target component type is required even if
    // SEARCHONSOURCE then directs the query to the source type.
    const TQString targetType = getTargetCompTypeName();
    if (targetType.length() == 0) {
        if (_logger != nullptr)
            _logger->error("getSpecificAttrsForForeignKey serves no key whose target is a table outside the component types");
        vloRaise<TQException>(PClsEnvKYT::gantryMsg(7193), 7193, PThrowSite{kLookup});
    }
    // A negative count or a missing array is treated as no values. This must come before the count
    // is used as a vector size, where a negative number would turn into a huge one.
    if (count < 0 || (count > 0 && values == nullptr)) count = 0;

    bool distinct = true;
    bool onSource = false;
    const std::vector<bool> isOption = searchOptions(values, count, distinct, onSource);
    const TQString queriedType = onSource ? _sourceCompTypeName : targetType;
    requirePlain(queriedType);

    // Keeps one slot per value, holding the attribute name on the queried side. The slots of
    // options stay empty.
    std::vector<TQString> names(static_cast<size_t>(count));
    std::vector<std::string> conditions;
    for (long i = 0; i < count; ++i) {
        if (isOption[static_cast<size_t>(i)]) continue;
        const TQString name = values[i].getName();
        // The condition name must be a source attribute of the key in its exact text, whichever
        // side is queried.
        if (_sources.find(std::string(static_cast<const char*>(name))) == _sources.end()) {
            if (_logger != nullptr) _logger->error((TQString("invalid value name: ") + name));
            vloRaiseNamedKYT<TQException>(7194, {kLookup}, name, insertsKYT({name}));
        }
        const TQString text = conditionText(values[i].getValue());
        auto condition = [&](const TQString& attr) {
            requirePlain(attr);
            conditions.push_back(std::string("@") + static_cast<const char*>(attr) + " = " + literal(text));
            names[static_cast<size_t>(i)] = attr;
        };
        if (onSource) {
            condition(name);
        } else {
            // Turns the source name into its target attribute: for the pair A to X and the value
            // 42, the condition reads @X = "42".
            for (const auto& [source, entry] : _sources)
                if (_isSameName(TQString(source.c_str()), name)) condition(entry[0]);
        }
    }
    std::string query = std::string("//") + static_cast<const char*>(queriedType);
    // The brackets are written only if a value is a real condition, as options alone would leave
    // them empty. Type T with conditions on X and Y gives //T[@X = "5" AND @Y = "7" ], and without
    // conditions just //T.
    if (std::count(isOption.begin(), isOption.end(), false) > 0) {
        query += "[";
        for (size_t i = 0; i < conditions.size(); ++i) query += (i ? " AND " : "") + conditions[i];
        query += " ]";
    }

    // Done before the result collection is created, so a refused column leaves nothing to free.
    const std::vector<TQString> projected = _projectedAttrs(columns, columnCount, onSource, names);

    auto* results = new TQSequentialCollection();
    // If the conditions name every attribute of the key, there is nothing left to answer. The
    // caller gets an empty collection, not null, and the datastore is not used.
    if (projected.empty()) {
        if (_logger != nullptr && _logger->isEnabled_debug()) _logger->debug("nothing to project");
        if (tracing) _logger->trace_entry_exit("- TQForeignKeyDefKYT::getSpecificAttrsForForeignKey()");
        return results;
    }
    TQSequentialCollection projection;
    for (const TQString& attr : projected) {
        TQAny element(attr);
        projection.addElement(element);
    }
    // The options below hold plain pointers to this pair and, through it, to the projection. Both
    // are locals of the method and so outlive the evaluate call.
    TQNVPair projectionPair(queriedType, TQAny(static_cast<tqCollection*>(&projection)));
    // The list size of 1 matches the single projection pair passed by pointer; it is not the
    // number of attributes in it.
    TQNVPair options[5] = {TQNVPair("MAX_RESULTS", TQAny(TQString("0"))),
                           TQNVPair("RETRIEVE_OPTION", TQAny(2L)),
                           TQNVPair("PROJECTION_LIST", TQAny(static_cast<void*>(&projectionPair))),
                           TQNVPair("PROJECTION_LIST_SIZE", TQAny(1L)),
                           TQNVPair("End", TQAny(static_cast<void*>(nullptr)))};
    if (_logger != nullptr && _logger->isEnabled_debug()) _logger->debug(query.c_str());

    std::unique_ptr<tqCollection> ddos;
    try {
        // Raised inside the try block so that the handler below frees the result collection.
        if (_datastore == nullptr)
            vloRaiseCore<TQDatastoreError>(310, kLookup, "");
        TQAny found = _datastore->evaluate(query.c_str(), TQ_LU_XQPE_QL_TYPE, options);
        // The type code is tested before the cast, since the value is an untyped pointer. From
        // here the unique_ptr owns the collection and frees it on every way out.
        if (found.typeCode() == TQAny::tc_collection) ddos.reset(static_cast<tqCollection*>(found.value()));
        if (!ddos || ddos->cardinality() == 0) {
            if (_logger != nullptr && _logger->isEnabled_debug()) _logger->debug("no item found");
        } else {
            // Adds one result object per projected attribute, in the order of the projected list,
            // so position i of the answer belongs to attribute i. If no item was found, the
            // collection stays empty instead of holding empty objects.
            for (const TQString& attr : projected) {
                TQFKeySpecificAttrResultsKYT* values = getAttrArray(attr, ddos.get(), distinct ? 1 : 0);
                TQAny element(static_cast<void*>(values));
                results->addElement(element);
            }
        }
    } catch (...) {
        // The elements are held as untyped pointers, so those added before the failure are cast
        // back and deleted one by one, and the collection after them. The exception then goes on
        // to the caller.
        std::unique_ptr<tqIterator> it(results->createIterator());
        while (it->more()) delete static_cast<TQFKeySpecificAttrResultsKYT*>(it->next()->value());
        delete results;
        throw;
    }
    if (tracing) _logger->trace_entry_exit("- TQForeignKeyDefKYT::getSpecificAttrsForForeignKey()");
    return results;
}

TQFKeySpecificAttrResultsKYT* TQForeignKeyDefKYT::getAttrArray(TQString attributeName, tqCollection* ddos,
                                                               int distinct) {
    // Two containers for two modes: the vector keeps duplicates in item order, the set sorts and
    // drops them. The values "b", "a", "b" give b, a, b without distinct and a, b with it.
    std::vector<TQString> texts;
    std::set<std::string> seen;
    std::unique_ptr<tqIterator> it(ddos->createIterator());
    while (it->more()) {
        TQAny* element = it->next();
        // The untyped pointer is first cast to tqDataObjectBase and only then, with a check, to
        // TQDDOBase. An element of another class gives null and ends in the error below, like a
        // missing item.
        auto* ddo = dynamic_cast<TQDDOBase*>(static_cast<tqDataObjectBase*>(element->value()));
        const unsigned short id = ddo != nullptr ? ddo->dataId(attributeName) : 0;
        // A DDO without the projected item has nothing to read at id 0.
        if (id == 0) throwUsageError(376, "TQForeignKeyDefKYT::getAttrArray", attributeName);
        TQString text = static_cast<TQString>(ddo->getData(id));
        // Stripping comes before the insertion, so values that differ only in the stripped blanks
        // count as one.
        text.strip();
        if (distinct) seen.insert(std::string(static_cast<const char*>(text)));
        else texts.push_back(text);
    }
    if (!distinct) {
        // The capacity is the exact number of texts, so addResult drops none. The same holds for
        // the set below.
        auto* out = new TQFKeySpecificAttrResultsKYT(static_cast<long>(texts.size()));
        for (const TQString& t : texts) out->addResult(t);
        return out;
    }
    auto* out = new TQFKeySpecificAttrResultsKYT(static_cast<long>(seen.size()));
    for (const std::string& t : seen) out->addResult(t.c_str());
    return out;
}
