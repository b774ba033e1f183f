#pragma once
// The view-filter engine and analyzer of a query engine.
//
// PLACEHOLDER: view filters are not built yet. No view needs filtering:
// isFilteringNecessary answers 1 only for the two filter wildcards
// (-303, -304), which stand for the views that need none.
#include "vloexport.h"

class ElementNodeGenerator;
class PQueryEngineKYT;
class PVector;
class SqlContext;
class SqlStatement;
class TQDatastoreDefKYT;

constexpr long ROOT_FILTERING_SCOPE = -301;
constexpr long BACKWARD_REF_TRAVERSAL_FILTERING_SCOPE = -302;
constexpr long ROOT_FILTER_WILDCARD = -303;
constexpr long BACKWARD_REF_TRAVERSAL_FILTER_WILDCARD = -304;

class VLO_EXPORT PFilterQueryEngineKYT {
public:
    PFilterQueryEngineKYT(PQueryEngineKYT* engine, TQDatastoreDefKYT* dsDef);
    virtual ~PFilterQueryEngineKYT();

private:
    PQueryEngineKYT* _engine;
    TQDatastoreDefKYT* _dsDef;
};

class VLO_EXPORT PFilterAnalyzerKYT {
public:
    // Takes the filter engine over.
    PFilterAnalyzerKYT(PQueryEngineKYT* engine, PFilterQueryEngineKYT* filterEngine);
    virtual ~PFilterAnalyzerKYT();
    PFilterAnalyzerKYT(const PFilterAnalyzerKYT&) = delete;
    PFilterAnalyzerKYT& operator=(const PFilterAnalyzerKYT&) = delete;

    // A view id or a filtering scope (-301, -302) or wildcard (-303, -304).
    int isFilteringNecessary(long id);
    // 1 when any id of the list (of the paths' last components) needs it.
    int isFilteringNecessaryOnListOfComponents(PVector* components);
    int isFilteringNecessaryOnPathsToComponents(PVector* paths);
    // PLACEHOLDER: the filtered translation of a step comes with the
    // filters; until then it is the internal error 5002.
    SqlStatement* getSqlUsingListOfComponents(PVector* components, SqlContext* context, ElementNodeGenerator* element);
    SqlStatement* getSqlUsingPathsToComponents(PVector* paths, SqlContext* context, ElementNodeGenerator* element);

private:
    PQueryEngineKYT* _engine;
    PFilterQueryEngineKYT* _filterEngine;
};
