#include "TQUserMapDataFed.h"

TQUserMapDataFed::TQUserMapDataFed() = default;

TQUserMapDataFed::~TQUserMapDataFed() = default;

TQString TQUserMapDataFed::getFedUserName() { return _fedName; }
void TQUserMapDataFed::setFedUserName(const char* name) { _fedName = name != nullptr ? name : ""; }
