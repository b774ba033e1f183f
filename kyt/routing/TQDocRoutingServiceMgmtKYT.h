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
class TQDDO;
class TQDatastoreKYT;
class TQSequentialCollection;
class TQWorkFlowActionKYT;
class TQWorkFlowActionListKYT;
class TQWorkListKYT;
class TQWorkNodeContainerDefKYT;
class TQWorkNodeKYT;
class tqCollection;
class tqDatastoreDef;
struct PDocRoutingCacheHandleKYT;
class PTQDDOCache;
template <class T>
class PWorkFlowObjectCache;
class PWorkFlowActionListCache;
struct PRoutingDefsAccessKYT;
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

private:
    friend class PTQDDOCache;
    template <class T>
    friend class PWorkFlowObjectCache;
    friend class PWorkFlowActionListCache;
    friend struct PRoutingDefsAccessKYT;   // the tests' door to the private steps

    bool _isCached();
    PConnectHandleKYT* _getConnectHandle(PTxManagerKYT*& txManager);
    void _checkConnected(const char* qualified, unsigned long line);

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
    TQSequentialCollection* _fetchWorkFlowActionData(KYT::ResultSet& actions, KYT::ResultSet& auditComments,
                                                     KYT::ResultSet& prompts, KYT::ResultSet& shortcuts);
    TQSequentialCollection* _retrieveWorkFlowActions(long actionCode);
    TQSequentialCollection* _retrieveActionInList(long actionListCode);
    TQSequentialCollection* _retrieveWorkFlowActionLists(long actionListCode);
    TQSequentialCollection* _retrieveWorkFlowActionByName(const char* name);
    TQSequentialCollection* _retrieveWorkFlowActionListByName(const char* name);
    TQSequentialCollection* _readActions(const char* procedure, const char* qualified, long code, unsigned long message,
                                         bool debug);

    // Defining.
    long _defineWorkFlowAction(TQWorkFlowActionKYT* action, short defineAction, long id);
    long _defineWorkFlowActionList(TQWorkFlowActionListKYT* list, short defineAction, long id);

    // The common read path and the copies.
    tqCollection* _getWorkFlowObjects(long kind, const char* name);
    TQWorkFlowActionKYT* _cloneWorkFlowAction(TQWorkFlowActionKYT* action);
    TQWorkFlowActionListKYT* _cloneWorkFlowActionList(TQWorkFlowActionListKYT* list);
    tqCollection* _cloneChildCollection(const char* itemTypeName, tqCollection* children);
    TQDDO* _cloneChildDDO(const char* itemTypeName, TQDDO* child);

    TQDatastoreKYT* _datastore;
    tqDatastoreDef* _datastoreDef;
    PDocRoutingCacheHandleKYT* _record;
};
