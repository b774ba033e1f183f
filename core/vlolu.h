#pragma once
// The core library's whole public interface.

#include "vloexport.h"
#include "version.h"

// Strings, threads and the platform layer beneath them
#include "PMutex.h"
#include "PMutexWrapper.h"
#include "PThreadLocalStorage.h"
#include "TQString.h"

// Value types: the any-value, decimals, dates and times, byte arrays, native
// handles and name/value pairs
#include "TQAny.h"
#include "TQByteArray.h"
#include "TQDate.h"
#include "TQDecimal.h"
#include "TQHandle.h"
#include "TQNVPair.h"
#include "TQTime.h"
#include "TQTimestamp.h"

// Exceptions, messages and loading
#include "PClsEnv.h"
#include "PDynamicLoader.h"
#include "PMessageText.h"
#include "PThrow.h"
#include "TQException.h"
#include "TQExceptionBase.h"
#include "TQExceptionLocation.h"
#include "TQQueryException.h"
#include "tqLogException.h"

// Logging
#include "TQLogAccessor.h"
#include "TQLogManagerFactory_default.h"
#include "TQLogManager_default.h"
#include "TQLogMessageInserts.h"
#include "TQLogPriority_default.h"
#include "tqLog.h"
#include "tqLogManagerFactory.h"

// Environment and load-time constants
#include "PCoreStatics.h"
#include "TQEnvironment.h"
#include "TQLocale.h"
#include "TQOpCode.h"

// Containers and counted-string identifiers
#include "KeyObject.h"
#include "PCollection.h"
#include "PKeyCollection.h"
#include "PStringId.h"
#include "PVector.h"

// Keyword scanners and the URL reader
#include "PDBCSTable.h"
#include "PParseQuoteString.h"
#include "PParseSeparatedExpr.h"
#include "PParseSeparatedParen.h"
#include "PParseSeparatedString.h"
#include "PParseSeparatedToken.h"
#include "PParseSQLString.h"
#include "PServerListDef.h"
#include "PParseTokenString.h"
#include "TQURL.h"

// Password scrambler and the content-class to MIME table
#include "PEnDeCrypt.h"
#include "TQCC2Mime.h"

// Data objects, identifiers and links
#include "PDataItemProperty.h"
#include "PProperty.h"
#include "TQDDO.h"
#include "TQDDOBase.h"
#include "TQDDODef.h"
#include "TQLink.h"
#include "TQPid.h"
#include "TQPidXDO.h"
#include "tqDataObject.h"
#include "tqDataObjectBase.h"

// Collection and query interfaces
#include "tqCollection.h"
#include "tqIterator.h"
#include "tqQueryEvaluator.h"
#include "tqQueryManager.h"

// Datastore framework: datastore, cursor and extensions
#include "tqAnnotationExt.h"
#include "tqDatastore.h"
#include "tqDatastoreExt.h"
#include "tqExtension.h"
#include "tqMediaStreamInfo.h"
#include "tqResultSetCursor.h"
#include "tqSearchEngineInfo.h"
#include "tqStorageManageInfo.h"

// Datastore framework: plug-in factories, definitions and query expressions
#include "PDSFactory.h"
#include "TQCQExpr.h"
#include "TQQExpr.h"
#include "TQQSubExpr.h"
#include "TQQTerm.h"
#include "TQThirdPartyServerDef.h"
#include "tqAttrDef.h"
#include "tqDatastoreDef.h"
#include "tqEntityDef.h"
#include "tqServerDef.h"

// Content objects: extended data objects, blobs, clobs, content definitions,
// user exits and resources
#include "tqBlob.h"
#include "tqClob.h"
#include "tqContentDef.h"
#include "tqDBClob.h"
#include "tqResource.h"
#include "tqUserExit.h"
#include "tqXDO.h"
#include "tqXDOBase.h"

// Collections, iterators, sorters and change tracking
#include "PItemTrack.h"
#include "TQChildCollection.h"
#include "TQFederatedCollection.h"
#include "TQFederatedIterator.h"
#include "TQFolder.h"
#include "TQLinkCollection.h"
#include "TQLinkIterator.h"
#include "TQParts.h"
#include "TQResults.h"
#include "TQSegmentedParts.h"
#include "TQSequentialCollection.h"
#include "TQSequentialIterator.h"
#include "PKeyedSort.h"
#include "TQSortDDOId.h"
#include "TQSortDDOIdPart.h"
#include "TQSortDDORank.h"
#include "TQSortString.h"
#include "tqQueryableCollection.h"
#include "tqResultSetCursorScrollable.h"
#include "tqSort.h"

// Query objects
#include "PQueryExecution.h"
#include "TQImageQuery.h"
#include "TQParametricQuery.h"
#include "TQSQLQuery.h"
#include "TQTextQuery.h"
#include "tqQuery.h"
#include "tqQueryBase.h"

// Search templates, schema mappings and services
#include "TQAttrMapDef.h"
#include "TQPredefinedValues.h"
#include "TQSearchCriteria.h"
#include "TQServiceMgrImp.h"
#include "tqAttrMapping.h"
#include "tqSchemaMapping.h"
#include "tqSearchTemplate.h"
#include "tqService.h"
#include "tqServiceMgr.h"

// The datastore pool and the connection-pool interface
#include "PConnectionTimed.h"
#include "PDSourceFreePool.h"
#include "PDSourceUsedPool.h"
#include "PTimeoutThread.h"
#include "TQDatastorePool.h"
#include "TQDatastoreSession.h"
#include "tqPool.h"

// Administration framework: the administration entry, callbacks, privileges,
// access-control lists, users and groups, configuration, import exits,
// workflow definitions and administration domains
#include "PCallbackDelivery.h"
#include "TQACLData.h"
#include "TQCommonPrivilege.h"
#include "tqAccessControl.h"
#include "tqAccessControlList.h"
#include "tqAdminDomainDef.h"
#include "tqAdminDomainsMgmt.h"
#include "tqAttrGroupDef.h"
#include "tqAuthorizationMgmt.h"
#include "tqCallback.h"
#include "tqCheckableObject.h"
#include "tqConfigurationMgmt.h"
#include "tqDatastoreAdmin.h"
#include "tqImportDataSources.h"
#include "tqImportUsers.h"
#include "tqPrivilege.h"
#include "tqPrivilegeGroup.h"
#include "tqPrivilegeSet.h"
#include "tqProfile.h"
#include "tqUserDef.h"
#include "tqUserGroupDef.h"
#include "tqUserManagement.h"
#include "tqWorkFlowAction.h"
#include "tqWorkFlowActionList.h"
#include "tqWorkFlowDiagram.h"
#include "tqWorkFlowMgmt.h"

// Log-configuration management
#include "TQTraceLogMgmtAPI.h"
#include "tqTraceLogMgmt.h"
