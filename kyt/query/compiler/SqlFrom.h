#pragma once
#include "vloexport.h"
// The FROM clause of one SELECT: its tables listed with their aliases and
// joined in WHERE, never with a JOIN keyword.
#include "QEClassInstance.h"

class PQueryEngineKYT;
class TQString;

class VLO_EXPORT SqlFrom : public QEClassInstance {
public:
    // Takes the vector of ComponentTableAlias over, not the aliases.
    explicit SqlFrom(PVector* components);
    ~SqlFrom() override;
    // With no table the clause reads the one-row table.
    TQString* toString(PQueryEngineKYT* qe);
    // A new clause sharing the same alias objects.
    SqlFrom* copy();

    PVector* components;
};
