/*
 * Passes one statement tree through the passes in a fixed order, each getting the tree the one
 * before returned, so that the marking sees the merged unions and not the branches they replaced.
 */
#include "SQLOptimizer.h"

#include "OptSupport.h"
#include "PQueryEngineKYT.h"
#include "SQLUnionRewrite.h"
#include "TreeACLMarkOptimizer.h"

SqlStatement* SQLOptimizer::runOptimizations(SqlStatement* tree, PQueryEngineKYT* engine) {
    return opt::traced("QUERYOPTIMIZER::RUNOPTIMIZATIONS(-)", [&] {
        if (!tree || !engine)
            vloRaiseCore<TQException>(303, {opt::DRIVER_FILE, "SQLOptimizer::runOptimizations", __LINE__}, "");
        if (engine->isOptimizationEnabled(2)) {
            SQLUnionRewrite unionRewrite(engine);
            tree = unionRewrite.optimize(tree, nullptr);
        }
        TreeACLMarkOptimizer marking(engine);
        return marking.optimize(tree, nullptr);
    });
}
