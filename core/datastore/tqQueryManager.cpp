#include "tqQueryManager.h"

tqQueryManager::tqQueryManager() = default;

tqQueryManager::tqQueryManager(const tqQueryManager&) : tqQueryEvaluator() {}

tqQueryManager::~tqQueryManager() = default;
