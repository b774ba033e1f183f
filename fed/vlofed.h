#pragma once
// The federated connector: the federated datastore with its configuration,
// options and server list, the server-list entry, the definition,
// extension, cursor and user-mapping objects it hands out, and the schema
// and attribute mappings kept in its catalogue.
#include "TQAttrDefFed.h"
#include "TQAttrMappingFed.h"
#include "TQDatastoreAdminFed.h"
#include "TQDatastoreDefFed.h"
#include "TQDatastoreExtFed.h"
#include "TQDatastoreFed.h"
#include "TQEntityDefFed.h"
#include "TQResultSetCursorFed.h"
#include "TQSchemaMappingFed.h"
#include "TQServerDefFed.h"
#include "TQServerMapDefFed.h"
#include "TQUserMapDataFed.h"
#include "TQGroupMapDataFed.h"
#include "TQUserDataFed.h"
#include "TQUserGroupDataFed.h"
#include "TQPrivilegeFed.h"
#include "TQUserMgmtFed.h"
#include "TQWorkFlowServiceFed.h"
#include "TQWorkFlowContainerFed.h"
#include "TQWorkFlowTemplateFed.h"
#include "TQWorkFlowFed.h"
#include "TQWorkItemFed.h"
#include "TQWorkFlowNotificationFed.h"
#include "TQWorkListFed.h"
