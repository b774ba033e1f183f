#include "tqQueryBase.h"

tqQueryBase::tqQueryBase() = default;

tqQueryBase::tqQueryBase(const tqQueryBase&) {}

tqQueryBase::~tqQueryBase() = default;
