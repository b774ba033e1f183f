#include "TQGroupMapDataFed.h"

TQGroupMapDataFed::TQGroupMapDataFed() = default;

TQGroupMapDataFed::~TQGroupMapDataFed() = default;

TQString TQGroupMapDataFed::getGroupName() { return _fedName; }
void TQGroupMapDataFed::setGroupName(const char* name) { _fedName = name != nullptr ? name : ""; }
