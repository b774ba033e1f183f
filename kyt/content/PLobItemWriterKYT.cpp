#include "PLobItemWriterKYT.h"

namespace {
// Constant-initialized, so a maker registered while the library loads is
// never overwritten by this file's own initialization.
constinit PLobItemWriterKYT::Maker registeredMaker = nullptr;
}  // namespace

PLobItemWriterKYT::~PLobItemWriterKYT() = default;

void PLobItemWriterKYT::registerMaker(Maker make) { registeredMaker = make; }

PLobItemWriterKYT* PLobItemWriterKYT::make() { return registeredMaker != nullptr ? registeredMaker() : nullptr; }
