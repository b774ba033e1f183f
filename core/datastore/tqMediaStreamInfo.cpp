#include "tqMediaStreamInfo.h"

tqMediaStreamInfo::tqMediaStreamInfo() = default;

tqMediaStreamInfo::tqMediaStreamInfo(const tqMediaStreamInfo& other) : tqExtension(other) {}

tqMediaStreamInfo::~tqMediaStreamInfo() = default;
