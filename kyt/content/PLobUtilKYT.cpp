#include "PLobUtilKYT.h"

PLobUtilKYT::PLobUtilKYT() = default;
PLobUtilKYT::~PLobUtilKYT() = default;
