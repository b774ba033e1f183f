/*
 * Defines construction, copying and destruction for classes that can run queries.
 */
#include "tqQueryEvaluator.h"

tqQueryEvaluator::tqQueryEvaluator() = default;

tqQueryEvaluator::tqQueryEvaluator(const tqQueryEvaluator&) = default;

tqQueryEvaluator::~tqQueryEvaluator() = default;
