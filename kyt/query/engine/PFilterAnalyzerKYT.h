#pragma once
// The view filters of a query engine: the filter engine reads a component
// type view's filter (one attribute that must equal a compare value) out of
// the catalogue, and the analyzer answers whether a step, a list of
// components or a scope needs filtering and builds the filtered form of a
// step as parse-tree nodes, whose SQL takes the place of the step's own.
//
// Nothing is cached: every answer reads the definitions again.
#include <type_traits>

#include "PLogHolderKYT.h"
#include "TQString.h"
#include "vloexport.h"

class ComparisonWithOperator;
class ElementNodeGenerator;
class LogicalOrSetExpression;
class PLogManagerKYT;
class PQueryEngineKYT;
class PVector;
class SqlContext;
class SqlStatement;
class Step;
class TQDatastoreDefKYT;

constexpr long ROOT_FILTERING_SCOPE = -301;
constexpr long BACKWARD_REF_TRAVERSAL_FILTERING_SCOPE = -302;
constexpr long ROOT_FILTER_WILDCARD = -303;
constexpr long BACKWARD_REF_TRAVERSAL_FILTER_WILDCARD = -304;

class VLO_EXPORT PFilterQueryEngineKYT {
public:
    // The kind of literal a compare value is written as.
    static constexpr long FILTER_ATTR_TYPE_STRING = -1;
    static constexpr long FILTER_ATTR_TYPE_DECIMAL = -2;
    static constexpr long FILTER_ATTR_TYPE_LONG = -3;

    // One view's filter.
    class VLO_EXPORT PFilterKYT {
    public:
        PFilterKYT(long compTypeViewId, TQString filterAttrName, long filterAttrId, long filterAttrType,
                   short filterCompareOperator, TQString filterCompareOperatorForXqpe, TQString filterCompareValue,
                   short luAttrType);
        ~PFilterKYT();
        PFilterKYT(const PFilterKYT&) = delete;
        PFilterKYT& operator=(const PFilterKYT&) = delete;

        // The comparison of the filter attribute with the compare value, as
        // parse-tree nodes of the compile, every one at left..right.
        ComparisonWithOperator* getXqpe(long left, long right);
        int needDatetimeMapping();

    private:
        PLogHolderKYT _logger;
        long _compTypeViewId;
        TQString _filterAttrName;
        long _filterAttrId;
        long _filterAttrType;
        short _filterCompareOperator;
        TQString _filterCompareOperatorForXqpe;
        TQString _filterCompareValue;
        short _luAttrType;
    };

    PFilterQueryEngineKYT(PQueryEngineKYT* queryEngine, TQDatastoreDefKYT* datastoreDef);
    ~PFilterQueryEngineKYT();
    PFilterQueryEngineKYT(const PFilterQueryEngineKYT&) = delete;
    PFilterQueryEngineKYT& operator=(const PFilterQueryEngineKYT&) = delete;

    int isFilteringNecessary(long compTypeViewId);
    void verifyThatViewIsFiltered(long compTypeViewId);
    // A new filter object; the caller deletes it.
    PFilterKYT* getFilter(long compTypeViewId);
    // New id vectors of the component types of the filtered root views, and
    // of the filtered views with reference attributes; never null.
    PVector* getRootFilterCompTypeIds();
    PVector* getBackwardRefTraversalFilterCompTypeIds();

private:
    PQueryEngineKYT* _queryEngine;
    TQDatastoreDefKYT* _datastoreDef;
    PLogHolderKYT _logger;
};

class VLO_EXPORT PFilterAnalyzerKYT {
public:
    // Takes the filter engine over.
    PFilterAnalyzerKYT(PQueryEngineKYT* queryEngine, PFilterQueryEngineKYT* filterQueryEngine);
    ~PFilterAnalyzerKYT();
    PFilterAnalyzerKYT(const PFilterAnalyzerKYT&) = delete;
    PFilterAnalyzerKYT& operator=(const PFilterAnalyzerKYT&) = delete;

    // A view id, a system component, a filtering scope (-301, -302) or a
    // wildcard (-303, -304).
    int isFilteringNecessary(long filteringScope);
    // 1 when any id of the list (of the paths' last components) needs it.
    int isFilteringNecessaryOnListOfComponents(PVector* components);
    int isFilteringNecessaryOnPathsToComponents(PVector* paths);
    // The SQL of the filtered step over the components; the list must hold
    // one component at least and the calling element be given.
    SqlStatement* getSqlUsingListOfComponents(PVector* components, SqlContext* context,
                                              ElementNodeGenerator* originalElement);
    SqlStatement* getSqlUsingPathsToComponents(PVector* paths, SqlContext* context,
                                               ElementNodeGenerator* originalElement);

    // The union of one step per component, nested to the left.
    LogicalOrSetExpression* getXqpe(PVector* components, ElementNodeGenerator* originalElement);
    Step* getXqpe(long compTypeViewId, ElementNodeGenerator* originalElement);
    Step* getXqpeForWildcard(long wildcardCompTypeViewId, long left, long right);
    // A new id vector of the distinct last components of the paths.
    PVector* getListOfComponentsFromPathsOfComponents(PVector* paths);

private:
    void _debug(const char* scope, const TQString& text);
    // The same line, its text made only when debug lines are written.
    template <class Make>
        requires std::is_invocable_v<Make>
    void _debug(const char* scope, Make&& make);

    PQueryEngineKYT* _queryEngine;
    PFilterQueryEngineKYT* _filterQueryEngine;
    PLogHolderKYT _logger;
};
