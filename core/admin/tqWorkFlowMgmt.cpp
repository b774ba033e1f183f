/*
 * Gives the management entry its defaulted constructor and destructor, nothing more.
 */
#include "tqWorkFlowMgmt.h"

tqWorkFlowMgmt::tqWorkFlowMgmt() = default;

tqWorkFlowMgmt::~tqWorkFlowMgmt() = default;
