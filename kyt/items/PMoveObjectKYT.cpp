#include "PMoveObjectKYT.h"

PMoveObjectKYT::PMoveObjectKYT() = default;
PMoveObjectKYT::~PMoveObjectKYT() = default;
