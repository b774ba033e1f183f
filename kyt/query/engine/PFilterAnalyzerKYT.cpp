#include "PFilterAnalyzerKYT.h"

PFilterQueryEngineKYT::PFilterQueryEngineKYT(PQueryEngineKYT* engine, TQDatastoreDefKYT* dsDef)
    : _engine(engine), _dsDef(dsDef) {}
PFilterQueryEngineKYT::~PFilterQueryEngineKYT() = default;

PFilterAnalyzerKYT::PFilterAnalyzerKYT(PQueryEngineKYT* engine, PFilterQueryEngineKYT* filterEngine)
    : _engine(engine), _filterEngine(filterEngine) {}
PFilterAnalyzerKYT::~PFilterAnalyzerKYT() { delete _filterEngine; }

int PFilterAnalyzerKYT::isFilteringNecessary(long id) {
    return id == ROOT_FILTER_WILDCARD || id == BACKWARD_REF_TRAVERSAL_FILTER_WILDCARD ? 1 : 0;
}
