#include "TQServerDefFed.h"

TQServerDefFed::TQServerDefFed(tqDatastore* ds) : PServerListDef(ds) {}

TQServerDefFed::TQServerDefFed(const TQServerDefFed& other) : PServerListDef(other) {}

TQServerDefFed::~TQServerDefFed() = default;
