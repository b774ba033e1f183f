#pragma once
// The federated connector: the federated datastore with its configuration,
// options and server list, and the server-list entry.
#include "TQDatastoreFed.h"
#include "TQServerDefFed.h"
#include "TQWorkFlowServiceFed.h"
#include "TQWorkFlowContainerFed.h"
#include "TQWorkFlowTemplateFed.h"
#include "TQWorkFlowFed.h"
#include "TQWorkItemFed.h"
#include "TQWorkFlowNotificationFed.h"
#include "TQWorkListFed.h"
