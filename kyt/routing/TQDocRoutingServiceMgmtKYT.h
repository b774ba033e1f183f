#pragma once
// The manager of document-routing definitions on one datastore: workflow
// actions and action lists through the library server's stored
// procedures, the checks of definitions before they are sent, the
// container definitions of work nodes, the check of decision-point
// expressions, and the five caches of definitions with the switches that
// govern them.
#include "TQString.h"
#include "vloexport.h"

class PConnectHandleKYT;
class PTxManagerKYT;
class TQAny;
class TQCollectionResumeListEntryKYT;
class TQDDO;
class TQPid;
class TQProcessKYT;
class TQRouteListEntryKYT;
class pHashTableKYT;
class TQDatastoreKYT;
class TQSequentialCollection;
class TQWorkFlowActionKYT;
class TQWorkFlowActionListKYT;
class TQWorkListKYT;
class TQWorkNodeContainerDefKYT;
class TQWorkNodeKYT;
class tqCollection;
class TQDatastoreDefKYT;
struct PDocRoutingCacheHandleKYT;
struct PRouteStepKYT;
class PTQDDOCache;
template <class T>
class PWorkFlowObjectCache;
class PWorkFlowActionListCache;
struct PRoutingDefsAccessKYT;
struct PThrowSite;
namespace KYT {
class ResultSet;
}

class VLO_EXPORT TQDocRoutingServiceMgmtKYT {
public:
    explicit TQDocRoutingServiceMgmtKYT(TQDatastoreKYT* datastore);
    TQDocRoutingServiceMgmtKYT(const TQDocRoutingServiceMgmtKYT&) = delete;
    TQDocRoutingServiceMgmtKYT& operator=(const TQDocRoutingServiceMgmtKYT&) = delete;
    virtual ~TQDocRoutingServiceMgmtKYT();

    // 1 for a library server whose version begins with "8.2" or is empty,
    // else 2; fixed at construction.
    int getLSLevel();

    // The cache policy in force (1, 0 or 9; 9 from the start when
    // TQ_KYT_DR_CMP_CACHEOFF is set to a non-empty text).
    int _getCachePolicy();

    void add(TQWorkFlowActionKYT* action);
    void add(TQWorkFlowActionListKYT* list);
    void update(TQWorkFlowActionKYT* action);
    void update(TQWorkFlowActionListKYT* list);
    void delWorkFlowAction(const char* name);
    void delWorkFlowActionList(const char* name);
    // New objects the caller deletes, or null when there is none.
    TQWorkFlowActionKYT* retrieveWorkFlowAction(const char* name);
    TQWorkFlowActionListKYT* retrieveWorkFlowActionList(const char* name);
    // New collections of new objects, all the caller's.
    tqCollection* listWorkFlowActions();
    tqCollection* listWorkFlowActionLists();
    // An array the caller frees with delete[]; null and 0 when none.
    TQString* listWorkFlowActionListNames(long& count);

    // "" when the library server accepts the expression, else
    // "SP RC = " rc " : " and what the server answered.
    TQString verifyDPExpression(const char* expression);

    void clearCache();
    void setCacheManagementPolicy(int policy);
    void setCacheVersion(int cacheVersion);

    // Processes. On return from add the process carries its pid string and
    // last-changed time; update rewrites the item its pid string names.
    void add(TQProcessKYT* process);
    void update(TQProcessKYT* process);
    void delProcess(const char* name);
    // New collections of new processes, all the caller's.
    tqCollection* listProcesses(int cachePolicy);
    tqCollection* listProcesses(int cachePolicy, int state);
    // Arrays the caller frees with delete[]; null and 0 when none.
    TQString* listProcessNames(long& count);
    TQString* listProcessNames(long& count, int state);
    // A new process the caller deletes, or null when none has that name.
    TQProcessKYT* retrieveProcess(const char* name, int cachePolicy);

    // Work nodes, as processes.
    void add(TQWorkNodeKYT* node);
    void update(TQWorkNodeKYT* node);
    void delWorkNode(const char* name);
    TQWorkNodeKYT* retrieveWorkNode(const char* name);
    TQWorkNodeKYT* retrieveWorkNode(const char* name, int cachePolicy);
    tqCollection* listWorkNodes();
    tqCollection* listWorkNodes(int type);
    TQString* listWorkNodeNames(long& count);
    TQString* listWorkNodeNames(long& count, int type);

    // Work lists, as processes.
    void add(TQWorkListKYT* list);
    void update(TQWorkListKYT* list);
    void delWorkList(const char* name);
    TQWorkListKYT* retrieveWorkList(const char* name, int cachePolicy);
    tqCollection* listWorkLists(int cachePolicy);
    TQString* listWorkListNames(long& count);

private:
    friend class PTQDDOCache;
    template <class T>
    friend class PWorkFlowObjectCache;
    friend class PWorkFlowActionListCache;
    friend struct PRoutingDefsAccessKYT;   // the tests' door to the private steps

    bool _isCached();
    PConnectHandleKYT* _getConnectHandle(PTxManagerKYT*& txManager);
    void _checkConnected(const char* qualified, unsigned long line);
    // The session's datastore definition: a disconnect frees it and a new
    // connect makes another, so it is taken at each use (310 when not
    // connected).
    TQDatastoreDefKYT* _definition(const char* qualified, unsigned long line);

    // Checks before anything is sent.
    void _validateWorkNodeParameters(TQWorkNodeKYT* node);
    void _validateWorkListParameters(TQWorkListKYT* list);
    void _validateActionListParameters(TQWorkFlowActionListKYT* list);
    void _validateActionParameters(TQWorkFlowActionKYT* action);
    void _refreshDDOProperty(TQDDO* ddo, const char* property);

    // Container definitions of work nodes and their child components.
    TQDDO* _getDDOFromContainerDef(TQWorkNodeContainerDefKYT* def);
    TQWorkNodeContainerDefKYT* _getContainerDefFromDDO(TQDDO* child);

    // Reading.
    long _retrieveID(short keywordClass, TQString name);
    // The code of the named action (list); an unknown name is refused with
    // connector message 7203 (7209).
    long _knownActionCode(const TQString& name, const PThrowSite& site);
    long _knownActionListCode(const TQString& name, const PThrowSite& site);
    TQSequentialCollection* _fetchWorkFlowActionData(KYT::ResultSet& actions, KYT::ResultSet& auditComments,
                                                     KYT::ResultSet& prompts, KYT::ResultSet& shortcuts);
    TQSequentialCollection* _retrieveWorkFlowActions(long actionCode);
    TQSequentialCollection* _retrieveActionInList(long actionListCode);
    TQSequentialCollection* _retrieveWorkFlowActionLists(long actionListCode);
    TQSequentialCollection* _retrieveWorkFlowActionByName(const char* name);
    TQSequentialCollection* _retrieveWorkFlowActionListByName(const char* name);
    TQSequentialCollection* _readActions(const char* procedure, const char* qualified, long code, unsigned long message,
                                         bool debug);

    // Definition queries: the query text of a command, the evaluation with
    // the options of a query option, and the lookups before it (the caches
    // of the command's category first, when caching is on and the policy
    // is 1).
    TQString _constructQuery(int queryCommand, const char* key);
    tqCollection* _query(TQString query, long queryOption);
    TQDDO* _findDDOByValue(tqCollection* ddos, const char* attrName, const char* value);
    tqCollection* _cachedQuery(int cachePolicy, int queryCommand, const char* key, int queryOption);
    TQPid* _retrievePid(int cachePolicy, int queryCommand, const char* key, int queryOption);
    TQString* _queryNames(int cachePolicy, int queryCommand, const char* key, int queryOption, long& count);

    // Definition items found by name (work nodes, work lists, processes):
    // the update of the item the object's pid names and the deletion by
    // name, with each kind's own steps around them (PRoutingNamedItemKYT.h).
    template <class Make, class BeforeCheckOut, class AfterUpdate>
    void _updateByName(const char* qualified, int queryCommand, int queryOption, const TQString& name,
                       const TQString& pidString, int notFound, PTQDDOCache* cache, Make make,
                       BeforeCheckOut beforeCheckOut, AfterUpdate afterUpdate);
    template <class AfterDelete>
    void _deleteByName(const char* qualified, int queryCommand, const char* name, int notFound, const char* separator,
                       const char* itemType, PTQDDOCache* cache, AfterDelete afterDelete);

    // Work-node items.
    TQDDO* _createDDOForWorkNode(TQWorkNodeKYT* node, TQDDO* stored);
    TQWorkNodeKYT* _createWorkNodeFromDDO(TQDDO* ddo);
    TQDDO* _getDDOFromResume(TQCollectionResumeListEntryKYT* entry);
    TQCollectionResumeListEntryKYT* _getResumeFromDDO(TQDDO* child);
    TQAny _getWorkNodeItemID(const char* name, tqCollection* nodes);
    tqCollection* _listWorkNodes(const char* typeText);

    // Process items, reading and writing.
    TQDDO* _createDDOForProcess(TQProcessKYT* process, TQDDO* stored);
    TQDDO* _getDDOFromRoute(TQRouteListEntryKYT* step, tqCollection* workNodes);
    TQProcessKYT* _createProcessFromDDO(TQDDO* processDDO);
    // The steps of a held process DDO are read once and kept beside it.
    TQSequentialCollection* _createRouteCollection(tqCollection* stepDDOs, TQDDO* processDDO = nullptr);
    // Reads the step's DDO into `step` when there is one; without a DDO the
    // entry is made from `step` as read before.
    TQRouteListEntryKYT* _createRouteListEntryFromDDO(TQDDO* stepDDO, tqCollection* workNodeDDOs,
                                                      PRouteStepKYT* step = nullptr);
    tqCollection* _listProcesses(int cachePolicy, const char* stateText);
    void _validateProcessParameters(TQProcessKYT* process);

    // Route checks.
    void _checkRoute(tqCollection* route);
    void _checkEmptyNodeName(TQRouteListEntryKYT* step);
    void _checkEmptyActionName(TQRouteListEntryKYT* step);
    void _checkSelfLoop(TQRouteListEntryKYT* step);
    void _checkStartToEndRoute(TQRouteListEntryKYT* step);
    void _checkUnauthorizedNode(TQRouteListEntryKYT* step);
    void _checkSelfLoopForCollPoint(TQRouteListEntryKYT* step, tqCollection* route, pHashTableKYT* collectionPoints);
    void _checkDuplicateRouteEntry(TQRouteListEntryKYT* step, int stepIndex, TQRouteListEntryKYT* other,
                                   int otherIndex);
    void _checkDuplicateMenuName(TQRouteListEntryKYT* step, int stepIndex, TQRouteListEntryKYT* other,
                                 int otherIndex);
    void _checkDuplicateBranchesOutForCollPoint(TQRouteListEntryKYT* step, int stepIndex, TQRouteListEntryKYT* other,
                                                int otherIndex, pHashTableKYT* collectionPoints);
    bool _isRouteToEnd(TQRouteListEntryKYT* step);
    bool _isFromNodeReached(TQRouteListEntryKYT* step, int stepIndex, TQRouteListEntryKYT* other, int otherIndex);
    bool _isToNodeContinued(TQRouteListEntryKYT* step, int stepIndex, TQRouteListEntryKYT* other, int otherIndex);
    TQString _toNextCollPoint(tqCollection* route, pHashTableKYT* collectionPoints, const char* node);
    TQString _routeEntryMessage(int messageId, const char* from, const char* to, const char* selection);

    // Work-list items.
    TQDDO* _createDDOForWorkList(TQWorkListKYT* list, TQDDO* stored);
    TQWorkListKYT* _createWorkListFromDDO(TQDDO* ddo);

    // Defining.
    long _defineWorkFlowAction(TQWorkFlowActionKYT* action, short defineAction, long id);
    long _defineWorkFlowActionList(TQWorkFlowActionListKYT* list, short defineAction, long id);

    // The common read path and the copies.
    tqCollection* _getWorkFlowObjects(long kind, const char* name);
    TQWorkFlowActionKYT* _cloneWorkFlowAction(TQWorkFlowActionKYT* action);
    TQWorkFlowActionListKYT* _cloneWorkFlowActionList(TQWorkFlowActionListKYT* list);
    tqCollection* _cloneChildCollection(const char* itemTypeName, tqCollection* children);
    // The emptied child collection `component` of `ddo`, after the children
    // of the stored item (when there is one) were carried over as copies.
    tqCollection* _renewChildren(TQDDO* ddo, TQDDO* stored, const char* itemTypeName, const char* component);
    TQDDO* _cloneChildDDO(const char* itemTypeName, TQDDO* child);

    TQDatastoreKYT* _datastore;
    PDocRoutingCacheHandleKYT* _record;
};
