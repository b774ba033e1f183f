#include "PBoundNamedDescribedDef.h"

PBoundNamedDescribedDef::PBoundNamedDescribedDef() = default;

PBoundNamedDescribedDef::~PBoundNamedDescribedDef() = default;

void PBoundNamedDescribedDef::setDescription(const char* description) { _description = description; }

TQString PBoundNamedDescribedDef::getDescription() { return _description; }
