#include "TQWorkNodeContainerDefKYT.h"

// Placeholder: see the header.
TQWorkNodeContainerDefKYT::TQWorkNodeContainerDefKYT() = default;

TQWorkNodeContainerDefKYT::~TQWorkNodeContainerDefKYT() = default;
