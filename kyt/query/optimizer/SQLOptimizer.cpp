#include "SQLOptimizer.h"

#include "XQPELog.h"

SqlStatement* SQLOptimizer::runOptimizations(SqlStatement* root, PQueryEngineKYT*) {
    // PLACEHOLDER: no rewrite and no marker yet.
    return xqpe::traced("SQLOPTIMIZER::RUNOPTIMIZATIONS(-)", [&] { return root; });
}
