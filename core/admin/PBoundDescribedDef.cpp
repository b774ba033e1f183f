#include "PBoundDescribedDef.h"

PBoundDescribedDef::PBoundDescribedDef() = default;

PBoundDescribedDef::~PBoundDescribedDef() = default;

TQString PBoundDescribedDef::getName() { return _name; }

void PBoundDescribedDef::setName(const char* name) { _name = name; }

TQString PBoundDescribedDef::getDescription() { return _description; }

void PBoundDescribedDef::setDescription(const char* description) { _description = description; }
