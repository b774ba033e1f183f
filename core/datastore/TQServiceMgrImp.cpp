/*
 * Defines the defaulted constructor and destructor out of line, nothing more.
 */
#include "TQServiceMgrImp.h"

TQServiceMgrImp::TQServiceMgrImp() = default;

TQServiceMgrImp::~TQServiceMgrImp() = default;
