/*
 * Decides whether component type views carry a filter and builds the query tree, and from it the
 * SQL, that applies those filters. The filter engine reads a view's filter attribute, operator and
 * compare value from the catalogue and packs them into a filter object, which can turn itself into
 * a comparison node. The analyzer owns the filter engine; it puts that comparison as a predicate
 * on a step for one view, joins the steps of several views with "|" and lets the tree generate the
 * statement. Two wildcard ids are treated apart: they select what is not among the filtered
 * component types. Id vectors pass to the caller, who has to free the elements as well as the
 * vector.
 */
#include "PFilterAnalyzerKYT.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <type_traits>
#include <utility>

#include "LUDatetimeMap.h"
#include "PLogManagerKYT.h"
#include "PMethodFrameKYT.h"
#include "PQueryCatalogueKYT.h"
#include "PQueryEngineKYT.h"
#include "PQueryErrorsKYT.h"
#include "PQueryUtilKYT.h"
#include "PVector.h"
#include "ParseNode.h"
#include "TQAttrDefKYT.h"
#include "TQComponentTypeDefKYT.h"
#include "TQDatastoreDefKYT.h"
#include "TQException.h"
#include "XQPEBasicNodes.h"
#include "XQPEOperatorNodes.h"
#include "XQPEPathNodes.h"

namespace {
using querytrace::aboutToDelete;
using querytrace::formatLong;
// The text is already built when this overload is entered, so it suits texts that cost little; the
// overload below takes a callable for the others.
void debugLine(PLogManagerKYT* logger, const char* scope, const TQString& text) {
    // A null logger is allowed and makes the call do nothing, so callers need no check of their
    // own.
    if (logger != nullptr && logger->isEnabled_debug()) logger->debug(TQString("  ") + scope + "=> " + text);
}
// The same line, its text made only when debug lines are written.
template <class Make>
    requires std::is_invocable_v<Make>
void debugLine(PLogManagerKYT* logger, const char* scope, Make&& make) {
    // The callable runs only after the level check, and its result is turned into a TQString so
    // that the call goes to the text overload and not back into this template. The constraint
    // keeps plain texts away from here.
    if (logger != nullptr && logger->isEnabled_debug()) debugLine(logger, scope, TQString(make()));
}
// Where a filter's failures are located.
constexpr const char* kFilterGetXqpe = "PFilterQueryEngineKYT::PFilterKYT::getXqpe";

// A whole number in the 32-bit range, with an optional sign and nothing
// else: a filter must never compare with a number read off a prefix.
bool isWholeNumber(const char* text) {
    // The text must not be null. One sign is skipped, and a sign alone or an empty text is
    // refused: "-" and "" both give false, "-12" goes on to the digit check.
    const char* p = text;
    if (*p == '+' || *p == '-') ++p;
    if (*p == '\0') return false;
    // Checking each character first matters because strtoll would accept leading blanks: " 5" is
    // refused here although the conversion below would read it as 5.
    for (const char* q = p; *q; ++q)
        if (*q < '0' || *q > '9') return false;
    // strtoll sets errno on overflow but does not clear it on success, so a value left by an
    // earlier call would otherwise look like a failure of this one.
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(text, &end, 10);
    // The range is checked on the wider type: "2147483647" passes, "2147483648" converts without
    // an error but is refused by the last comparison, and a text of thirty digits already fails on
    // errno.
    return errno == 0 && *end == '\0' && value >= INT32_MIN && value <= INT32_MAX;
}

// A number of the query language's INTEGER or DECIMAL form (digits, with
// or without one decimal point) with an optional sign: the value goes into
// the SQL as it is written.
bool isDecimalNumber(const char* text) {
    // The text must not be null. No conversion takes place, so neither the length nor the size of
    // the number is limited here.
    const char* p = text;
    if (*p == '+' || *p == '-') ++p;
    long digits = 0;
    long points = 0;
    for (; *p; ++p) {
        // A second point or any other character ends the check with false, so "1.2.3", "1e5" and
        // "1,5" are all refused.
        if (*p >= '0' && *p <= '9') ++digits;
        else if (*p == '.' && points == 0) ++points;
        else return false;
    }
    // At least one digit is required, on either side of the point: "5.", ".5" and "-0.25" pass,
    // while ".", "+" and the empty text do not.
    return digits > 0;
}

// Frees an id vector together with its elements, which are pointers to single longs; deleting the
// vector alone would leave them behind. Null is allowed, so cleanup paths can call it without a
// check.
void deleteIds(PVector* ids) {
    if (ids == nullptr) return;
    PQueryUtilKYT::PVectorDeleteElements(ids);
    delete ids;
}

// The elements are stored as untyped pointers, so the cast is right only for vectors of longs, and
// i has to be below the size. The value is returned as a copy and outlives the vector.
long idAt(PVector* ids, unsigned long i) { return *static_cast<long*>((*ids)[i]); }

// The view ids of `ids` turned into component type ids in place; a failure
// frees the vector before it goes on.
PVector* remappedToCompTypeIds(PQueryEngineKYT* queryEngine, PVector* ids) {
    // The ids come straight from a call that handed over ownership, and nobody else holds the
    // pointer yet, so a throwing remap has to free them here.
    try {
        queryEngine->remapCompTypeViewIdsToCompTypeIds(ids);
    } catch (...) {
        deleteIds(ids);
        throw;
    }
    return ids;
}

// The parameter lines of the two statement builders.
void debugStatementParms(PLogManagerKYT* logger, const char* scope, SqlContext* context,
                         ElementNodeGenerator* element) {
    // The statement builders log their parameters before these are checked, so a null element has
    // to be survived here; getXqpe raises the error for it afterwards.
    debugLine(logger, scope, [&] { return formatLong("parm context null?: %d", context == nullptr ? 1 : 0); });
    if (element != nullptr)
        debugLine(logger, scope, [&] { return formatLong("element ID: %ld", element->componentTypeId); });
}
}  // namespace

// --- the filter object ----------------------------------------------------

PFilterQueryEngineKYT::PFilterKYT::PFilterKYT(long compTypeViewId, TQString filterAttrName, long filterAttrId,
                                              long filterAttrType, short filterCompareOperator,
                                              TQString filterCompareOperatorForXqpe, TQString filterCompareValue,
                                              short luAttrType)
    : _logger(PLogManagerKYT::makeLogManager("PFilterKYT")),
      _compTypeViewId(compTypeViewId),
      _filterAttrName(filterAttrName),
      _filterAttrId(filterAttrId),
      _filterAttrType(filterAttrType),
      _filterCompareOperator(filterCompareOperator),
      _filterCompareOperatorForXqpe(filterCompareOperatorForXqpe),
      _filterCompareValue(filterCompareValue),
      _luAttrType(luAttrType) {
    PTraceScopeKYT trace(_logger, "PFILTERKYT::PFILTERKYT(-)");
}

PFilterQueryEngineKYT::PFilterKYT::~PFilterKYT() {
    { PTraceScopeKYT trace(_logger, "PFILTERKYT::~PFILTERKYT()"); }
}

// The attribute types 7, 8 and 9 need their compare value wrapped in a datetime function. The test
// uses the LU attribute type and not the filter kind, because getFilter gives these three the
// string kind, which no longer tells them from plain text.
int PFilterQueryEngineKYT::PFilterKYT::needDatetimeMapping() {
    const char* scope = "PFILTERKYT::NEEDDATETIMEMAPPING()";
    PTraceScopeKYT trace(_logger, scope);
    const int need = _luAttrType == 7 || _luAttrType == 8 || _luAttrType == 9 ? 1 : 0;
    debugLine(_logger, scope, [&] { return formatLong("return needMapping?: %d", need); });
    return need;
}

// Builds the tree for "attribute operator value", with the attribute step on the left and a
// literal on the right. How the literal is made depends on the filter kind, and numeric kinds are
// checked before their text is used. left and right are the positions given to each node and to
// the errors raised here. The caller receives the new comparison node.
ComparisonWithOperator* PFilterQueryEngineKYT::PFilterKYT::getXqpe(long left, long right) {
    const char* scope = "PFILTERKYT::GETXQPE(-)";
    return inMethodFrameKYT(_logger, scope, [&]() -> ComparisonWithOperator* {
        debugLine(_logger, scope, [&] { return formatLong("parm left: %ld", left); });
        debugLine(_logger, scope, [&] { return formatLong("parm right: %ld", right); });
        auto* attribute = new AttributeNodeGenerator(_filterAttrId, 0, left, right);
        // The attribute belongs to the filter condition itself, so its node is marked as not to be
        // checked for filtering in turn.
        attribute->setCheckForFiltering(0);
        auto* attributeStep = new Step(attribute, nullptr, left, right);
        auto* op = new TQString(_filterCompareOperatorForXqpe);
        // Points into the member string, which stays unchanged during the call; the literals below
        // are given strings of their own, so the tree does not depend on this pointer.
        const char* value = static_cast<const char*>(_filterCompareValue);
        debugLine(_logger, scope, [&] { return TQString("creating a Literal for filterCompareValueChar: <<") + value + ">>"; });
        debugLine(_logger, scope, [&] { return formatLong("_filterAttrType: %ld", _filterAttrType); });
        // Prepared before the switch because both numeric kinds report a malformed value with the
        // same text.
        const TQString badValue = TQString("Invalid filter compare value. Check the format of the filter compare value = ") +
                                  value + " for LU attribute type = " + TQString(static_cast<long>(_luAttrType));
        Literal* literal = nullptr;
        switch (_filterAttrType) {
        case FILTER_ATTR_TYPE_STRING:
            debugLine(_logger, scope, [&] { return TQString("filterCompareValueString: <<") + value + ">>"; });
            literal = new Literal(new TQString(_filterCompareValue), left, right);
            break;
        case FILTER_ATTR_TYPE_DECIMAL:
            // The text goes into the SQL as written, so the check has to come before the literal
            // is made. op is not part of any node yet and is therefore deleted before the error is
            // raised.
            if (!isDecimalNumber(value)) {
                delete op;
                vloRaiseKYT(qerr::internalFailure(_logger, scope, badValue, left, right), qerr::at(kFilterGetXqpe));
            }
            debugLine(_logger, scope, [&] { return TQString("filterCompareValueString: <<") + value + ">>"; });
            literal = new Literal(new TQString(_filterCompareValue), left, right);
            // Built from the text so that no digit is lost to a conversion, then marked as a
            // decimal because the constructor taking a string does not know that it holds a
            // number. A value such as "10.50" keeps its trailing zero.
            literal->kind = Literal::DECIMAL;
            break;
        case FILTER_ATTR_TYPE_LONG: {
            // Without this check strtol would turn "12abc" into 12 and the filter would silently
            // compare with the wrong number.
            if (!isWholeNumber(value)) {
                delete op;
                vloRaiseKYT(qerr::internalFailure(_logger, scope, badValue, left, right), qerr::at(kFilterGetXqpe));
            }
            // Cannot overflow or stop early, since isWholeNumber has just accepted the whole text
            // within the 32-bit range.
            const long number = std::strtol(value, nullptr, 10);
            debugLine(_logger, scope, [&] { return formatLong("filterCompareValueLong: %ld", number); });
            literal = new Literal(number, left, right);
            break;
        }
        default:
            delete op;
            vloRaiseKYT(
                qerr::internalFailure(_logger, scope,
                                      TQString("Unknown _filterAttrType = ") + TQString(_filterAttrType), left, right),
                qerr::at(kFilterGetXqpe));
        }
        // The operand stays the bare literal unless the attribute is of a datetime type, in which
        // case the function call takes its place.
        BasicExpression* operand = literal;
        if (needDatetimeMapping() == 1) {
            if (_logger != nullptr && _logger->isEnabled_debug())
                _logger->trace(TQString("  ") + scope + "=> " + "Wrapping the filter compare value into a datetime function.");
            // A value that does not fit the datetime type shows up only here, because the string
            // kind is not checked above. The error is replaced by one that names the value, the
            // attribute type and the position in the query.
            try {
                operand = createDatetimeFunctionInvocation(literal, _luAttrType);
            } catch (TQException&) {
                delete op;
                vloRaiseKYT(
                    qerr::internalFailure(_logger, scope,
                                          TQString("Error creating LU Datetime Function. ") +
                                              "Check the format of the filter compare value = " + value +
                                              " for LU attribute type = " + TQString(static_cast<long>(_luAttrType)),
                                          left, right),
                    qerr::at(kFilterGetXqpe));
            }
        }
        auto* rightOperand = new BasicExpressionWithPredicate(operand, nullptr, left, right);
        return new ComparisonWithOperator(attributeStep, op, rightOperand, left, right);
    });
}

// --- the filter engine ----------------------------------------------------

PFilterQueryEngineKYT::PFilterQueryEngineKYT(PQueryEngineKYT* queryEngine, TQDatastoreDefKYT* datastoreDef)
    : _queryEngine(queryEngine), _datastoreDef(datastoreDef), _logger(nullptr) {
    // With a datastore definition the log manager is made for that definition; without one the
    // general form is used, so a null definition is allowed here.
    _logger.reset(datastoreDef != nullptr
                  ? PLogManagerKYT::makeLogManager("PFilterQueryEngineKYT", static_cast<tqDatastoreDef*>(datastoreDef))
                  : PLogManagerKYT::makeLogManager("PFilterQueryEngineKYT"));
    PTraceScopeKYT trace(_logger, "PFILTERQUERYENGINEKYT::PFILTERQUERYENGINEKYT(queryEngine,datastoreDef)");
}

PFilterQueryEngineKYT::~PFilterQueryEngineKYT() {
    { PTraceScopeKYT trace(_logger, "PFILTERQUERYENGINEKYT::~PFILTERQUERYENGINEKYT()"); }
}

// Tells whether a single view has a filter, which is the case when the catalogue knows a non-empty
// filter attribute name for it. System components answer 0 without a catalogue lookup, and an id
// whose view cannot be found is an error, not a 0.
int PFilterQueryEngineKYT::isFilteringNecessary(long compTypeViewId) {
    const char* scope = "PFILTERQUERYENGINEKYT::ISFILTERINGNECESSARY(compTypeViewId)";
    return inMethodFrameKYT(_logger, scope, [&]() -> int {
        debugLine(_logger, scope, [&] { return formatLong("parm compTypeViewId: %ld", compTypeViewId); });
        // These ids are not accepted as single views and raise an error. The analyzer's method of
        // the same name answers -210 itself as a scope, so that id must not be passed on to here.
        switch (compTypeViewId) {
        case -304: case -303: case -302: case -301: case -216: case -214: case -211: case -210: case -209:
            vloRaiseKYT(
                qerr::internalFailure(_logger, scope,
                                      TQString("Invalid input component type view ID = ") + TQString(compTypeViewId)),
                qerr::at("PFilterQueryEngineKYT::isFilteringNecessary"));
        default: break;
        }
        if (PQueryEngineKYT::isSysComp(compTypeViewId)) {
            debugLine(_logger, scope, [&] { return formatLong("return isFiltered?: %d", 0); });
            return 0;
        }
        PQueryCatalogueKYT* catalogue = _queryEngine->getCatalogue();
        // getView reports through this flag whether the returned view belongs to the caller; every
        // way out below has to respect it, including the one through an exception.
        int mustDelete = 0;
        TQComponentTypeDefKYT* view = catalogue->getView(compTypeViewId, mustDelete);
        if (view == nullptr)
            vloRaiseKYT(qerr::internalFailure(
                            _logger, scope,
                            TQString("Cannot retrieve the view for compTypeViewId = ") + TQString(compTypeViewId)),
                        qerr::at("PFilterQueryEngineKYT::isFilteringNecessary"));
        int filtered = 0;
        try {
            // Only the length of the name is kept, so the view can be freed before the answer is
            // returned.
            filtered = catalogue->getFilterAttrName(view).length() > 0 ? 1 : 0;
        } catch (...) {
            if (mustDelete) delete view;
            throw;
        }
        if (mustDelete) {
            debugLine(_logger, scope, [&] { return aboutToDelete(view); });
            delete view;
        }
        debugLine(_logger, scope, [&] { return formatLong("return isFiltered?: %d", filtered); });
        return filtered;
    });
}

// Turns the answer 0 into an error, for callers that cannot go on without a filter. Errors of the
// lookup itself pass through unchanged.
void PFilterQueryEngineKYT::verifyThatViewIsFiltered(long compTypeViewId) {
    const char* scope = "PFILTERQUERYENGINEKYT::VERIFYTHATVIEWISFILTERED(compTypeViewId)";
    inMethodFrameKYT(_logger, scope, [&] {
        debugLine(_logger, scope, [&] { return formatLong("parm compTypeViewId: %ld", compTypeViewId); });
        if (isFilteringNecessary(compTypeViewId) == 0)
            vloRaiseKYT(qerr::internalFailure(_logger, scope,
                                              TQString("Component type view with ID = ") + TQString(compTypeViewId) +
                                                  " is NOT filtered, but is expected to be filtered."),
                        qerr::at("PFilterQueryEngineKYT::verifyThatViewIsFiltered"));
    });
}

// Collects what the catalogue knows about a view's filter into a new filter object, which the
// caller has to delete. Calling it for a view without a filter is an error, so
// isFilteringNecessary should be asked first.
PFilterQueryEngineKYT::PFilterKYT* PFilterQueryEngineKYT::getFilter(long compTypeViewId) {
    const char* scope = "PFILTERQUERYENGINEKYT::GETFILTER(compTypeViewId)";
    const char* function = "PFilterQueryEngineKYT::getFilter";
    return inMethodFrameKYT(_logger, scope, [&]() -> PFilterKYT* {
        debugLine(_logger, scope, [&] { return formatLong("parm compTypeViewId: %ld", compTypeViewId); });
        verifyThatViewIsFiltered(compTypeViewId);
        PQueryCatalogueKYT* catalogue = _queryEngine->getCatalogue();
        int viewMustDelete = 0;
        TQComponentTypeDefKYT* view = catalogue->getView(compTypeViewId, viewMustDelete);
        if (view == nullptr)
            vloRaiseKYT(qerr::internalFailure(
                            _logger, scope,
                            TQString("Cannot retrieve the view for compTypeViewId = ") + TQString(compTypeViewId)),
                        qerr::at(function));
        TQString name;
        TQAttrDefKYT* attr = nullptr;
        // Separate from the flag of the view: either object can belong to this method while the
        // other does not, so each is deleted on its own flag.
        int attrMustDelete = 0;
        try {
            name = catalogue->getFilterAttrName(view);
            debugLine(_logger, scope, [&] { return TQString("filterAttrName: <<") + name + ">>"; });
            attr = catalogue->getViewAttr(view, name, attrMustDelete);
        } catch (...) {
            if (viewMustDelete) delete view;
            throw;
        }
        // No attribute means nothing but the view to free, and this must happen before the raise,
        // which leaves the method.
        if (attr == nullptr) {
            if (viewMustDelete) {
                debugLine(_logger, scope, [&] { return aboutToDelete(view); });
                delete view;
            }
            vloRaiseKYT(qerr::internalFailure(
                            _logger, scope,
                            TQString("Cannot retrieve the attribute definition for filterAttr with name ") + name),
                        qerr::at(function));
        }
        long attrId = -1;
        short op = 0;
        TQString value;
        short type = 0;
        // From here on both the view and the attribute may have to be freed, so the reads that can
        // fail are gathered in one block with one cleanup.
        try {
            attrId = catalogue->getAttrIdByName(name);
            op = attr->getViewOperator();
            value = attr->getViewCompareValue();
            type = static_cast<short>(attr->getType());
        } catch (...) {
            if (viewMustDelete) delete view;
            if (attrMustDelete) delete attr;
            throw;
        }
        // Id, operator, value and type are in locals by now, so both definitions can go before the
        // checks below, which may raise an error and then have nothing left to free.
        if (viewMustDelete) {
            debugLine(_logger, scope, [&] { return aboutToDelete(view); });
            delete view;
        }
        if (attrMustDelete) {
            debugLine(_logger, scope, [&] { return aboutToDelete(attr); });
            delete attr;
        }
        // Types not listed in the switch are treated as whole numbers, so a new type that is not
        // one needs its own case here. For example, type 8 gets the string kind and is later
        // wrapped as a datetime, type 10 gets the decimal kind, and type 3 falls through to the
        // whole number check in getXqpe.
        long kind = FILTER_ATTR_TYPE_LONG;
        switch (type) {
        case 1: case 2: case 7: case 8: case 9: case 19: case 25: kind = FILTER_ATTR_TYPE_STRING; break;
        case 6: case 10: kind = FILTER_ATTR_TYPE_DECIMAL; break;
        default: break;
        }
        // Operator code 1 is the one supported, and it is what allows the fixed "=" below.
        // Supporting another code means choosing the matching operator text along with it.
        if (op != 1)
            vloRaiseKYT(qerr::internalFailure(_logger, scope,
                                              TQString("Currently unsupported filterCompareOperator = ") +
                                                  TQString(static_cast<long>(op))),
                        qerr::at(function));
        return new PFilterKYT(compTypeViewId, name, attrId, kind, op, TQString("="), value, type);
    });
}

// The caller owns the returned ids and frees them with their elements. They are component type ids
// and no longer view ids, so they should not be passed to methods that expect a view.
PVector* PFilterQueryEngineKYT::getRootFilterCompTypeIds() {
    const char* scope = "PFILTERQUERYENGINEKYT::GETROOTFILTERCOMPTYPEIDS()";
    return inMethodFrameKYT(_logger, scope, [&] {
        return remappedToCompTypeIds(_queryEngine, _queryEngine->getAllComponents(1, -2));
    });
}

// Differs from the root variant only in the query engine call that supplies the ids; the remapping
// and the ownership of the result are the same.
PVector* PFilterQueryEngineKYT::getBackwardRefTraversalFilterCompTypeIds() {
    const char* scope = "PFILTERQUERYENGINEKYT::GETBACKWARDREFTRAVERSALFILTERCOMPTYPEIDS()";
    return inMethodFrameKYT(_logger, scope, [&] {
        return remappedToCompTypeIds(_queryEngine, _queryEngine->getAllComponentsWithReferences(0, -2));
    });
}

// --- the analyzer ---------------------------------------------------------

PFilterAnalyzerKYT::PFilterAnalyzerKYT(PQueryEngineKYT* queryEngine, PFilterQueryEngineKYT* filterQueryEngine)
    : _queryEngine(queryEngine), _filterQueryEngine(filterQueryEngine), _logger(nullptr) {
    _logger.reset(PLogManagerKYT::makeLogManager("PFilterAnalyzerKYT"));
    PTraceScopeKYT trace(_logger, "PFILTERANALYZERKYT::PFILTERANALYZERKYT(queryEngine,filterQueryEngine)");
}

// The filter engine handed to the constructor is owned and deleted here, so it must be allocated
// with new and not be deleted by its creator. The query engine is only used and left alone.
PFilterAnalyzerKYT::~PFilterAnalyzerKYT() {
    {
        const char* scope = "PFILTERANALYZERKYT::~PFILTERANALYZERKYT()";
        PTraceScopeKYT trace(_logger, scope);
        if (_filterQueryEngine != nullptr) {
            _debug(scope, [&] { return aboutToDelete(_filterQueryEngine); });
            delete _filterQueryEngine;
            _filterQueryEngine = nullptr;
        }
    }
}

// Both forms pass the member logger to the free functions above, so the null and level checks are
// made there.
void PFilterAnalyzerKYT::_debug(const char* scope, const TQString& text) { debugLine(_logger, scope, text); }

template <class Make>
    requires std::is_invocable_v<Make>
void PFilterAnalyzerKYT::_debug(const char* scope, Make&& make) {
    debugLine(_logger, scope, std::forward<Make>(make));
}

// Answers for wildcards, whole scopes and single views alike. A wildcard always gives 1, because
// it can only be expressed through getXqpeForWildcard; a scope gives 1 when its list of filtered
// component types is not empty; any other id is looked up as a view by the filter engine.
int PFilterAnalyzerKYT::isFilteringNecessary(long filteringScope) {
    const char* scope = "PFILTERANALYZERKYT::ISFILTERINGNECESSARY(filteringScope)";
    return inMethodFrameKYT(_logger, scope, [&]() -> int {
        _debug(scope, [&] { return formatLong("parm filteringScope: %ld", filteringScope); });
        int answer = 0;
        if (filteringScope == ROOT_FILTER_WILDCARD || filteringScope == BACKWARD_REF_TRAVERSAL_FILTER_WILDCARD) {
            answer = 1;
        } else if (filteringScope == BACKWARD_REF_TRAVERSAL_FILTERING_SCOPE || filteringScope == ROOT_FILTERING_SCOPE ||
                   filteringScope == -208 || filteringScope == -210) {
            // The backward reference scope has a list of its own; the root scope, -208 and -210
            // share the root list. Only the size is of interest, so the vector is freed again at
            // once.
            PVector* ids = filteringScope == BACKWARD_REF_TRAVERSAL_FILTERING_SCOPE
                               ? _filterQueryEngine->getBackwardRefTraversalFilterCompTypeIds()
                               : _filterQueryEngine->getRootFilterCompTypeIds();
            answer = ids->size() > 0 ? 1 : 0;
            _debug(scope, [&] { return aboutToDelete(ids); });
            deleteIds(ids);
        } else {
            answer = _filterQueryEngine->isFilteringNecessary(filteringScope);
        }
        _debug(scope, [&] { return formatLong("return isFilteringNeeded?: %d", answer); });
        return answer;
    });
}

// A null or empty list gives 0. The ids may also be wildcards or scopes, since each goes through
// the analyzer's own check.
int PFilterAnalyzerKYT::isFilteringNecessaryOnListOfComponents(PVector* components) {
    const char* scope = "PFILTERANALYZERKYT::ISFILTERINGNECESSARYONLISTOFCOMPONENTS(components)";
    return inMethodFrameKYT(_logger, scope, [&]() -> int {
        if (_logger != nullptr && _logger->isEnabled_debug())
            _debug(scope, [&] { return TQString("parm components: ") + PQueryUtilKYT::PVectorOfLongToString(components); });
        int answer = 0;
        // Stops at the first filtered component, so the later ids are not looked up and an invalid
        // id among them raises no error in that case.
        for (unsigned long i = 0; components != nullptr && i < components->size() && answer == 0; ++i)
            answer = isFilteringNecessary(idAt(components, i)) == 1 ? 1 : 0;
        _debug(scope, [&] { return formatLong("return isFilteringNeededOnList?: %d", answer); });
        return answer;
    });
}

// Reduces each path to the component it ends in. The result has no duplicates and keeps the order
// of first appearance: the paths (1,2,5), (3,5) and (4) give (5,4). The caller owns the new
// vector; the paths are left unchanged.
PVector* PFilterAnalyzerKYT::getListOfComponentsFromPathsOfComponents(PVector* paths) {
    const char* scope = "PFILTERANALYZERKYT::GETLISTOFCOMPONENTSFROMPATHSOFCOMPONENTS(paths)";
    return inMethodFrameKYT(_logger, scope, [&] {
        if (_logger != nullptr && _logger->isEnabled_debug())
            _debug(scope, [&] { return TQString("parm paths: ") + PQueryUtilKYT::PVectorOfPVectorsToString(paths); });
        auto* components = new PVector(10, 0);
        for (unsigned long i = 0; paths != nullptr && i < paths->size(); ++i) {
            auto* path = static_cast<PVector*>((*paths)[i]);
            // An empty path has no last component, and size() - 1 on an unsigned zero would wrap
            // to a huge index.
            if (path == nullptr || path->size() == 0) continue;
            const long last = idAt(path, path->size() - 1);
            // PVectorFindLong gives -1 for an id not yet in the list. Without this test, two paths
            // to the same component would put the same step twice into the "|" expression built
            // from the list.
            if (PQueryUtilKYT::PVectorFindLong(components, last) == -1) PQueryUtilKYT::PVectorAddLong(components, last);
        }
        if (_logger != nullptr && _logger->isEnabled_debug())
            _debug(scope, [&] { return TQString("result list: ") + PQueryUtilKYT::PVectorOfLongToString(components); });
        return components;
    });
}

// Null or empty paths lead to an empty list and so to 0. The intermediate list belongs to this
// method and is freed on both ways out.
int PFilterAnalyzerKYT::isFilteringNecessaryOnPathsToComponents(PVector* paths) {
    const char* scope = "PFILTERANALYZERKYT::ISFILTERINGNECESSARYONPATHSTOCOMPONENTS(paths)";
    return inMethodFrameKYT(_logger, scope, [&]() -> int {
        PVector* components = getListOfComponentsFromPathsOfComponents(paths);
        int answer = 0;
        try {
            answer = isFilteringNecessaryOnListOfComponents(components);
        } catch (...) {
            deleteIds(components);
            throw;
        }
        _debug(scope, [&] { return aboutToDelete(components); });
        deleteIds(components);
        _debug(scope, [&] { return formatLong("return isFilteringNeededOnList?: %d", answer); });
        return answer;
    });
}

// Builds the step for everything that is not filtered in the scope. With the filtered ids 1003 and
// 1007 it is the element -208 with the predicate that attribute -114 is NOT IN (1003, 1007).
Step* PFilterAnalyzerKYT::getXqpeForWildcard(long wildcardCompTypeViewId, long left, long right) {
    const char* scope = "PFILTERANALYZERKYT::GETXQPEFORWILDCARD(wildcardCompTypeViewId,left,right)";
    return inMethodFrameKYT(_logger, scope, [&]() -> Step* {
        _debug(scope, [&] { return formatLong("parm wildcardCompTypeViewId: %ld", wildcardCompTypeViewId); });
        if (wildcardCompTypeViewId != ROOT_FILTER_WILDCARD &&
            wildcardCompTypeViewId != BACKWARD_REF_TRAVERSAL_FILTER_WILDCARD) {
            vloRaiseKYT(
                qerr::internalFailure(_logger, scope,
                                      TQString("Unknown wildcardCompTypeViewId = ") + TQString(wildcardCompTypeViewId),
                                      left, right),
                qerr::at("PFilterAnalyzerKYT::getXqpeForWildcard"));
        }
        auto* element = new ElementNodeGenerator(-208, left, right);
        // The exclusion is spelled out in the predicate below, so the element must not be checked
        // for filtering again when its own SQL is made.
        element->setCheckForFiltering(0);
        PVector* ids = wildcardCompTypeViewId == BACKWARD_REF_TRAVERSAL_FILTER_WILDCARD
                           ? _filterQueryEngine->getBackwardRefTraversalFilterCompTypeIds()
                           : _filterQueryEngine->getRootFilterCompTypeIds();
        if (ids->size() == 0) {
            // Nothing is filtered in the scope: every component belongs to
            // the wildcard, and "NOT IN ()" is no SQL.
            deleteIds(ids);
            return new Step(element, nullptr, left, right);
        }
        auto* attribute = new AttributeNodeGenerator(-114, 0, left, right);
        auto* attributeStep = new Step(attribute, nullptr, left, right);
        auto* literals = new PVector(10, 0);
        // Each literal takes the id by value, which is why the vector can be freed right after the
        // loop while the tree lives on.
        for (unsigned long i = 0; i < ids->size(); ++i)
            literals->addLast(new BasicExpressionWithPredicate(new Literal(idAt(ids, i), left, right), nullptr, left, right));
        _debug(scope, [&] { return aboutToDelete(ids); });
        deleteIds(ids);
        auto* list = new InLiteralExpressions(new ExpressionList(literals, left, right), left, right);
        auto* comparison = new ComparisonWithOperator(attributeStep, new TQString("NOT IN"), list, left, right);
        return new Step(element, new Predicate(comparison, left, right), left, right);
    });
}

// Builds the step that replaces the original element for one view: an element node, with the
// filter as predicate if the view has one and without a predicate if not. Wildcards go to
// getXqpeForWildcard. The original element only supplies positions and its type id and is not
// changed.
Step* PFilterAnalyzerKYT::getXqpe(long compTypeViewId, ElementNodeGenerator* originalElement) {
    const char* scope = "PFILTERANALYZERKYT::GETXQPE(compTypeViewId,originalElement)";
    return inMethodFrameKYT(_logger, scope, [&]() -> Step* {
        _debug(scope, [&] { return formatLong("parm compTypeViewId: %ld", compTypeViewId); });
        _debug(scope, [&] { return formatLong("parm originalElement null?: %d", originalElement == nullptr ? 1 : 0); });
        if (originalElement == nullptr) {
            vloRaiseKYT(qerr::internalFailure(_logger, scope, "No calling element for the filtered step."),
                        qerr::at("PFilterAnalyzerKYT::getXqpe"));
        }
        const long left = originalElement->getLeft();
        const long right = originalElement->getRight();
        if (compTypeViewId == ROOT_FILTER_WILDCARD || compTypeViewId == BACKWARD_REF_TRAVERSAL_FILTER_WILDCARD)
            return getXqpeForWildcard(compTypeViewId, left, right);
        // A scope id only serves the question whether filtering is needed. It names no single
        // view, so no element can be built from it, and it has to be refused before the lookup
        // below.
        if (compTypeViewId == ROOT_FILTERING_SCOPE || compTypeViewId == BACKWARD_REF_TRAVERSAL_FILTERING_SCOPE) {
            vloRaiseKYT(qerr::internalFailure(
                            _logger, scope,
                            TQString("Cannot use compTypeViewId = ") + TQString(compTypeViewId) +
                                " to represent an actual wildcard to be used in the generation of filtering XQPE.",
                            left, right),
                        qerr::at("PFilterAnalyzerKYT::getXqpe"));
        }
        // An original element of -209 keeps that id, while any other is narrowed to the view.
        // Called with view 1005, an element 1000 becomes 1005 but -209 stays -209; the predicate
        // comes from view 1005 in both cases.
        const long elementId = originalElement->componentTypeId == -209 ? -209 : compTypeViewId;
        auto* element = new ElementNodeGenerator(elementId, left, right);
        element->setCheckForFiltering(0);
        Predicate* predicate = nullptr;
        // Asked first because getFilter raises an error for a view without a filter. The question
        // goes straight to the filter engine, so ids which that refuses as single views end in an
        // error here too.
        if (_filterQueryEngine->isFilteringNecessary(compTypeViewId) == 1) {
            PFilterQueryEngineKYT::PFilterKYT* filter = _filterQueryEngine->getFilter(compTypeViewId);
            ComparisonWithOperator* comparison = nullptr;
            try {
                comparison = filter->getXqpe(left, right);
            } catch (...) {
                delete filter;
                throw;
            }
            _debug(scope, [&] { return aboutToDelete(filter); });
            // The comparison holds strings of its own for operator and value, so the filter is no
            // longer needed once the tree exists.
            delete filter;
            predicate = new Predicate(comparison, left, right);
        }
        return new Step(element, predicate, left, right);
    });
}

// An empty list is an error and not an empty result, since there is no step that could stand for
// no component. The same original element serves for each id, so all steps carry the same
// positions.
LogicalOrSetExpression* PFilterAnalyzerKYT::getXqpe(PVector* components, ElementNodeGenerator* originalElement) {
    const char* scope = "PFILTERANALYZERKYT::GETXQPE(components,originalElement)";
    return inMethodFrameKYT(_logger, scope, [&]() -> LogicalOrSetExpression* {
        if (_logger != nullptr && _logger->isEnabled_debug())
            _debug(scope, [&] { return TQString("parm components: ") + PQueryUtilKYT::PVectorOfLongToString(components); });
        _debug(scope, [&] { return formatLong("parm originalElement null?: %d", originalElement == nullptr ? 1 : 0); });
        if (components == nullptr || components->size() == 0 || originalElement == nullptr) {
            vloRaiseKYT(
                qerr::internalFailure(_logger, scope, "No component or no calling element for the filtered step."),
                qerr::at("PFilterAnalyzerKYT::getXqpe"));
        }
        const long left = originalElement->getLeft();
        const long right = originalElement->getRight();
        // The first step is the result by itself, so a list of one gives a plain step without any
        // operator. Each further one is added on the right: the ids a, b, c become ((a | b) | c).
        LogicalOrSetExpression* result = getXqpe(idAt(components, 0), originalElement);
        for (unsigned long i = 1; i < components->size(); ++i)
            result = new LogicalOrSetExpressionWithBinaryOperator(result, new TQString("|"),
                                                                  getXqpe(idAt(components, i), originalElement), left,
                                                                  right);
        return result;
    });
}

// Combines tree building and SQL generation; the list must hold at least one component, as getXqpe
// raises an error otherwise. The list stays with the caller.
SqlStatement* PFilterAnalyzerKYT::getSqlUsingListOfComponents(PVector* components, SqlContext* context,
                                                              ElementNodeGenerator* originalElement) {
    const char* scope = "PFILTERANALYZERKYT::GETSQLUSINGLISTOFCOMPONENTS(components,context,originalElement)";
    return inMethodFrameKYT(_logger, scope, [&]() -> SqlStatement* {
        debugStatementParms(_logger, scope, context, originalElement);
        LogicalOrSetExpression* tree = getXqpe(components, originalElement);
        // The context is handed through untouched, and the query engine goes along as the second
        // argument for the nodes to use while they generate their SQL.
        return tree->getSql(context, _queryEngine);
    });
}

// Works on the end components of the paths, so several paths to one component add a single step.
// Paths that are null or all empty leave no component and raise an error here, whereas
// isFilteringNecessaryOnPathsToComponents answers 0 for them; asking that method first avoids the
// error.
SqlStatement* PFilterAnalyzerKYT::getSqlUsingPathsToComponents(PVector* paths, SqlContext* context,
                                                               ElementNodeGenerator* originalElement) {
    const char* scope = "PFILTERANALYZERKYT::GETSQLUSINGPATHSTOCOMPONENTS(paths,context,originalElement)";
    return inMethodFrameKYT(_logger, scope, [&]() -> SqlStatement* {
        debugStatementParms(_logger, scope, context, originalElement);
        PVector* components = getListOfComponentsFromPathsOfComponents(paths);
        SqlStatement* statement = nullptr;
        try {
            statement = getSqlUsingListOfComponents(components, context, originalElement);
        } catch (...) {
            deleteIds(components);
            throw;
        }
        _debug(scope, [&] { return aboutToDelete(components); });
        // The ids went into the tree by value, so the list can be freed before the statement is
        // returned.
        deleteIds(components);
        return statement;
    });
}
