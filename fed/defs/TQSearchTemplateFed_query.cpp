// A search template turned into a combined query expression: the attribute
// criteria joined into one parametric term, at most one text criterion as
// a text term, and the two joined by the template's operator.
#include <memory>
#include <string>
#include <vector>

#include "PClsEnvFed.h"
#include "PTemplateSqlFed.h"
#include "PThrow.h"
#include "TQAny.h"
#include "TQCQExpr.h"
#include "TQEntityDefFed.h"
#include "TQException.h"
#include "TQNVPair.h"
#include "TQQExpr.h"
#include "TQQSubExpr.h"
#include "TQQTerm.h"
#include "TQSearchCriteria.h"
#include "TQSearchTemplateFed.h"
#include "tqDatastore.h"
#include "tqDatastoreDef.h"
#include "tqIterator.h"

namespace {

// The value as it enters a term: the template's wildcard becomes '%' in the
// value the user typed, then a value of a quoted type is quoted with its
// single quotes doubled, so a wildcard never meets the added quotes.
TQString prepared(const TQString& raw, char wildcard, bool firstOnly, bool quote) {
    // Work on a std::string copy, so the caller's value stays as it was. With wildcard '*', "a*b*"
    // becomes "a%b%", or "a%b*" when firstOnly is set. A '\0' wildcard means none is configured
    // and '%' needs no change, so both skip the loop.
    std::string value(static_cast<const char*>(raw));
    if (wildcard != '\0' && wildcard != '%') {
        for (size_t at = value.find(wildcard); at != std::string::npos; at = value.find(wildcard, at + 1)) {
            value[at] = '%';
            if (firstOnly) break;
        }
    }
    if (quote) return TQQTerm::formatWithSingleQuotes(value.c_str());
    return TQString(value.c_str());
}

// Copies the collection's pointers into a vector so that callers can test for emptiness and walk
// it backwards. The criteria still belong to the collection; the vector must not outlive it or
// delete them. The cast is unchecked and relies on the list holding nothing but TQSearchCriteria.
std::vector<TQSearchCriteria*> listed(TQSequentialCollection& list) {
    std::vector<TQSearchCriteria*> out;
    std::unique_ptr<tqIterator> it(list.createIterator());
    while (it->more() != 0) out.push_back(static_cast<TQSearchCriteria*>(it->next()->value()));
    return out;
}

// Strips blanks, tabs and line breaks at both ends; text made up of these alone gives an empty
// string. For "  DOC " first is 2 and last is 4, so three characters are kept.
TQString trimmed(const TQString& text) {
    std::string s(static_cast<const char*>(text));
    const size_t first = s.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return TQString();
    const size_t last = s.find_last_not_of(" \t\r\n");
    return TQString(s.substr(first, last - first + 1).c_str());
}

}  // namespace

// Builds one comparison term that the caller then owns. A null result means a multi-valued
// criterion had no values, and both callers skip it. forMember is handed to prepared as firstOnly,
// so it decides whether one wildcard or all of them are replaced.
TQQTerm* TQSearchTemplateFed::_attributeTerm(TQSearchCriteria* c, char wildcard, bool forMember) {
    const TQString attr = c->getAttrName();
    const bool quote = c->isQuoteNeeded() != 0;
    if (c->hasMultiValues() != 0) {
        long n = 0;
        std::unique_ptr<TQString[]> values(c->getValues(n));
        if (n <= 0 || values == nullptr) return nullptr;
        for (long i = 0; i < n; ++i) values[i] = prepared(values[i], wildcard, forMember, quote);
        return new TQQTerm(attr, c->getOperator(), values.get(), n);
    }
    return new TQQTerm(attr, c->getOperator(), prepared(c->getValue(), wildcard, forMember, quote));
}

// Validates first, then gathers terms in one pass over the criteria, and wraps them into
// expressions last. The caller owns the returned expression.
TQCQExpr* TQSearchTemplateFed::createQueryExpr() {
    static const char* const FUNCTION = "TQSearchTemplateFed::createQueryExpr";
    if (getEntityName().length() == 0) vloRaiseFed(2121, {FUNCTION, __LINE__});
    if (getDatastore() == nullptr) throwUsageError(458, FUNCTION, "");
    const std::vector<TQSearchCriteria*> all = listed(criteria);
    if (all.empty()) vloRaiseFed(2439, {FUNCTION, __LINE__});
    if (globalOp != 1 && globalOp != 2) vloRaiseFed(2437, {FUNCTION, __LINE__});
    const short join = globalOp == 1 ? 6 : 7;
    // Just the first character of the setting counts; an empty setting gives '\0', which turns
    // replacement off in prepared.
    const char wildcard = parmWildcard.length() > 0 ? static_cast<const char*>(parmWildcard)[0] : '\0';

    std::unique_ptr<TQQTerm> parametric, text;
    TQString textEntity;
    // The walk runs from last to first, so criteria A, B, C nest as ((C join B) join A). Changing
    // the direction changes the shape of the generated expression.
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        TQSearchCriteria* c = *it;
        if (c->getType() == 2) {
            // This test comes before the one for an empty value, so once a text term exists any
            // further text criterion raises. An empty one met before that is passed over.
            if (text != nullptr) vloRaiseFed(2440, {FUNCTION, __LINE__});
            const TQString value = c->getValue();
            if (value.length() == 0) continue;
            textEntity = c->getEntityName();
            // A text term needs an entity to search, named either by the criterion or by the
            // template's associated entity.
            if (textEntity.length() == 0 && associatedEntityName.length() == 0) vloRaiseFed(2121, {FUNCTION, __LINE__});
            text = std::make_unique<TQQTerm>(value);
            continue;
        }
        // Criteria the user left unset add no condition, and they are dropped before their
        // attribute name is checked.
        if (c->isSet() == 0) continue;
        if (c->getAttrName().length() == 0) vloRaiseFed(2122, {FUNCTION, __LINE__});
        std::unique_ptr<TQQTerm> term(_attributeTerm(c, wildcard, false));
        if (term == nullptr) continue;
        // The first term stands alone; each later one is joined to what has been built so far.
        // Both operands are released because the joined term takes them over.
        if (parametric == nullptr) parametric = std::move(term);
        else parametric = std::make_unique<TQQTerm>(parametric.release(), join, term.release());
    }

    // Fetches the options afresh for each target, since expression and sub-expression both receive
    // them. With no options the target is left untouched.
    auto withOptions = [&](auto* target) {
        long n = 0;
        std::unique_ptr<TQNVPair[]> list(getOptionList(n));
        if (n > 0) target->setOptionList(list.get(), n);
    };
    std::unique_ptr<TQQExpr> p, t;
    if (parametric != nullptr) {
        p = std::make_unique<TQQExpr>();
        p->setQLType(3);
        withOptions(p.get());
        auto sub = std::make_unique<TQQSubExpr>();
        sub->setTranslation(1);
        sub->setQueryTerm(parametric.release());
        sub->setEntityName(getEntityName());
        withOptions(sub.get());
        p->addSubQuery(sub.release());
    }
    if (text != nullptr) {
        t = std::make_unique<TQQExpr>();
        t->setQLType(1);
        withOptions(t.get());
        auto sub = std::make_unique<TQQSubExpr>();
        sub->setTranslation(1);
        sub->setQueryTerm(text.release());
        const TQString entity = trimmed(textEntity);
        if (entity.length() != 0) sub->setEntityName(entity);
        if (associatedEntityName.length() != 0) sub->setAssociatedEntityName(associatedEntityName);
        t->addSubQuery(sub.release());
    }
    // If both halves exist they are joined with the same operator as the attributes; a single half
    // is used as it is. When every criterion was unset or empty, neither exists and the call
    // raises.
    std::unique_ptr<TQQExpr> e;
    if (p != nullptr && t != nullptr) e = std::make_unique<TQQExpr>(p.release(), join, t.release());
    else if (p != nullptr) e = std::move(p);
    else if (t != nullptr) e = std::move(t);
    else vloRaiseFed<TQDatastoreError>(2438, {FUNCTION, __LINE__});
    auto result = std::make_unique<TQCQExpr>(e.release());
    result->setQLType(5);
    result->setSearchTemplateName(getName());
    return result.release();
}

// Builds one expression per schema mapping of the entity on the given server. The caller owns both
// the array and each expression in it.
TQCQExpr** TQSearchTemplateFed::createQueryExpr(const char* serverName, long& count) {
    static const char* const FUNCTION = "TQSearchTemplateFed::createQueryExpr";
    // Zeroed up front so that a call that raises leaves no stale count behind.
    count = 0;
    if (getEntityName().length() == 0) vloRaiseFed(2121, {FUNCTION, __LINE__});
    tqDatastore* ds = getDatastore();
    if (ds == nullptr) throwUsageError(458, FUNCTION, "");
    tqDatastoreDef* def = ds->datastoreDef();
    std::unique_ptr<tqEntityDef> entity(def != nullptr ? def->getEntity(getEntityName()) : nullptr);
    // The cast gives null for a missing definition, a missing entity and an entity of another kind
    // alike, so one check covers all three.
    auto* fedEntity = dynamic_cast<TQEntityDefFed*>(entity.get());
    if (fedEntity == nullptr) vloRaiseFed(2119, {FUNCTION, __LINE__});
    long n = 0;
    std::unique_ptr<TQString[]> mappings(fedEntity->listSchemaMappingNamesByServer(serverName, n));
    if (mappings == nullptr || n <= 0) throwUsageError(476, FUNCTION, "");
    // Frees the definition once the mapping names are held; fedEntity dangles from here on and
    // must not be used.
    entity.reset();
    const std::vector<TQSearchCriteria*> all = listed(criteria);
    if (all.empty()) vloRaiseFed(2439, {FUNCTION, __LINE__});
    if (globalOp != 1 && globalOp != 2)
        vloRaiseCore<TQUsageError>(341, FUNCTION, "TQSearchTemplateFed::createQueryExpr(mixed operator) is not supported");
    const short join = globalOp == 1 ? 6 : 7;
    const char wildcard = parmWildcard.length() > 0 ? static_cast<const char*>(parmWildcard)[0] : '\0';
    // Owns the finished expressions until the end, so an exception midway frees those already
    // built. Filling by index keeps them in mapping order although the loop counts down.
    std::vector<std::unique_ptr<TQCQExpr>> built(static_cast<size_t>(n));
    for (long i = n - 1; i >= 0; --i) {
        // The term tree is rebuilt for each mapping because the sub-expression takes ownership of
        // it.
        std::unique_ptr<TQQTerm> term;
        for (auto it = all.rbegin(); it != all.rend(); ++it) {
            std::unique_ptr<TQQTerm> t(_attributeTerm(*it, wildcard, true));
            if (t == nullptr) continue;
            if (term == nullptr) term = std::move(t);
            else term = std::make_unique<TQQTerm>(term.release(), join, t.release());
        }
        long optionN = 0;
        std::unique_ptr<TQNVPair[]> list(getOptionList(optionN));
        auto sub = std::make_unique<TQQSubExpr>();
        sub->setTranslation(1);
        sub->setMappingName(mappings[i]);
        if (term != nullptr) sub->setQueryTerm(term.release());
        sub->setEntityName(getEntityName());
        if (optionN > 0) sub->setOptionList(list.get(), optionN);
        auto expr = std::make_unique<TQQExpr>();
        expr->setQLType(3);
        if (optionN > 0) expr->setOptionList(list.get(), optionN);
        expr->addSubQuery(sub.release());
        auto cq = std::make_unique<TQCQExpr>(expr.release());
        cq->setQLType(5);
        cq->setSearchTemplateName(getName());
        cq->setDatastoreType(ds->datastoreType());
        cq->setDatastoreName(ds->datastoreName());
        built[static_cast<size_t>(i)] = std::move(cq);
    }
    // Allocated after every expression is complete; the releases that follow cannot throw, so
    // ownership passes to the caller in one piece.
    auto** out = new TQCQExpr*[static_cast<size_t>(n)];
    for (long i = 0; i < n; ++i) out[i] = built[static_cast<size_t>(i)].release();
    count = n;
    return out;
}

tqQuery* TQSearchTemplateFed::createQuery() { return nullptr; }

namespace {

// Shared by both lookups below. The name is checked before the datastore, and is passed as the
// value for the single ? in the statement.
TQString assocLookup(tqDatastore* ds, const char* name, const char* sql, const char* function) {
    if (name == nullptr || *name == '\0') throwUsageError(303, function, "");
    if (ds == nullptr) throwUsageError(458, function, "");
    PTemplateSqlFed catalogue(ds, function);
    return catalogue.text(sql, {name});
}

}  // namespace

// Read the statement from the inside out: the name gives its nlsid, that the text entity's id,
// fatextmap maps txtfedentid to fentityid, and the outer two selects turn that id back into a
// name.
TQString TQSearchTemplateFed::getAssocFedEntity(const char* textEntityName) {
    return assocLookup(getDatastore(), textEntityName,
                       "select name from fanlsword where nlsid in (select namenlsid from fafedentity where fentityid in "
                       "(select fentityid from fatextmap where txtfedentid in (select fentityid from fafedentity "
                       "where namenlsid in (select nlsid from fanlsword where name = ?))))",
                       "TQSearchTemplateFed::getAssocFedEntity");
}

// The reverse lookup: the same statement with the two fatextmap columns swapped, so it goes from
// fentityid to txtfedentid.
TQString TQSearchTemplateFed::getAssocFedTextEntity(const char* fedEntityName) {
    return assocLookup(getDatastore(), fedEntityName,
                       "select name from fanlsword where nlsid in (select namenlsid from fafedentity where fentityid in "
                       "(select txtfedentid from fatextmap where fentityid in (select fentityid from fafedentity "
                       "where namenlsid in (select nlsid from fanlsword where name = ?))))",
                       "TQSearchTemplateFed::getAssocFedTextEntity");
}
