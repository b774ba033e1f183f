#pragma once
// The SQL optimizer: rewrites the statement tree of a compile between its
// translation and its printing. The union rewrite runs when the engine's
// level has bit 2; the access-control marking runs on every compile.
#include "vloexport.h"

class PQueryEngineKYT;
class SqlStatement;

class VLO_EXPORT SQLOptimizer {
public:
    // The tree to print, which the caller keeps in place of the one it
    // passed; nodes left out stay valid until the compile's sweep.
    SqlStatement* runOptimizations(SqlStatement* tree, PQueryEngineKYT* engine);
};
