#include "pConfigMgmt.h"

pConfigMgmt::~pConfigMgmt() {}
