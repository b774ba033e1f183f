#pragma once
// The SQL optimizer: rewrites the statement tree of a compile between its
// translation and its printing.
//
// PLACEHOLDER: the union rewrite and the access-control marking pass come
// with the optimizer itself. Until then the tree is printed as translated
// and no parameter marker is placed.
#include "vloexport.h"

class PQueryEngineKYT;
class SqlStatement;

class VLO_EXPORT SQLOptimizer {
public:
    // The root to print; here the given one, unchanged.
    static SqlStatement* runOptimizations(SqlStatement* root, PQueryEngineKYT* qe);
};
