#include "PFilterAnalyzerKYT.h"

#include "PQueryUtilKYT.h"
#include "PVector.h"

PFilterQueryEngineKYT::PFilterQueryEngineKYT(PQueryEngineKYT* engine, TQDatastoreDefKYT* dsDef)
    : _engine(engine), _dsDef(dsDef) {}
PFilterQueryEngineKYT::~PFilterQueryEngineKYT() = default;

PFilterAnalyzerKYT::PFilterAnalyzerKYT(PQueryEngineKYT* engine, PFilterQueryEngineKYT* filterEngine)
    : _engine(engine), _filterEngine(filterEngine) {}
PFilterAnalyzerKYT::~PFilterAnalyzerKYT() { delete _filterEngine; }

int PFilterAnalyzerKYT::isFilteringNecessary(long id) {
    return id == ROOT_FILTER_WILDCARD || id == BACKWARD_REF_TRAVERSAL_FILTER_WILDCARD ? 1 : 0;
}

int PFilterAnalyzerKYT::isFilteringNecessaryOnListOfComponents(PVector* components) {
    for (unsigned long i = 0; components && i < components->size(); ++i)
        if (isFilteringNecessary(*static_cast<long*>((*components)[i])) == 1) return 1;
    return 0;
}

int PFilterAnalyzerKYT::isFilteringNecessaryOnPathsToComponents(PVector* paths) {
    for (unsigned long i = 0; paths && i < paths->size(); ++i) {
        auto* path = static_cast<PVector*>((*paths)[i]);
        if (path && path->size() > 0 && isFilteringNecessary(*static_cast<long*>((*path)[path->size() - 1])) == 1)
            return 1;
    }
    return 0;
}

SqlStatement* PFilterAnalyzerKYT::getSqlUsingListOfComponents(PVector*, SqlContext*, ElementNodeGenerator*) {
    PQueryUtilKYT::internalError("view filters are not available");
}

SqlStatement* PFilterAnalyzerKYT::getSqlUsingPathsToComponents(PVector*, SqlContext*, ElementNodeGenerator*) {
    PQueryUtilKYT::internalError("view filters are not available");
}
