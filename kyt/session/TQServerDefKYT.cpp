#include "TQServerDefKYT.h"

TQServerDefKYT::TQServerDefKYT(tqDatastore* ds) : PServerListDef(ds) {}

TQServerDefKYT::TQServerDefKYT(const TQServerDefKYT& other) : PServerListDef(other) {}

TQServerDefKYT::~TQServerDefKYT() = default;
