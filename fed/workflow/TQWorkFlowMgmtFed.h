#pragma once
// The workflow-definition management of one connected federated datastore:
// lists, looks up, stores, changes, deletes and reads work lists, workflow
// actions, action lists and diagrams of the federated library server, with
// per-kind caches of objects and names used while datastore option 71 is 1.
// Cached objects belong to the facade; with caching on, `add` and `update`
// hand the caller's object to it. Storing, changing and deleting are
// reserved to administrators of the library server.
#include <vector>

#include "TQString.h"
#include "tqWorkFlowMgmt.h"
#include "vloexport.h"

class PWFMgmtImpFed;
class TQWorkFlowActionFed;
class TQWorkFlowActionListFed;
class TQWorkFlowDiagramFed;
class TQWorkListAdminFed;
class tqCollection;
class tqDatastore;

class VLO_EXPORT TQWorkFlowMgmtFed : public tqWorkFlowMgmt {
public:
    // A null datastore raises TQException 458, one not connected 310.
    explicit TQWorkFlowMgmtFed(tqDatastore* datastore);
    ~TQWorkFlowMgmtFed() override;

    virtual TQWorkFlowDiagramFed* getWorkFlowDiagram(const char* name);
    virtual TQString* listWorkFlowDiagramNames(long& count);
    virtual tqCollection* listWorkFlowDiagrams();
    virtual TQWorkFlowActionFed* getWorkFlowAction(const char* name);
    virtual TQString* listWorkFlowActionNames(const char* name, long& count);
    virtual TQString* listWorkFlowActionNames(long& count);
    virtual tqCollection* listWorkFlowActions();
    virtual TQWorkFlowActionListFed* getWorkFlowActionList(const char* name);
    virtual TQString* listWorkFlowActionListNames(long& count);
    virtual tqCollection* listWorkFlowActionLists();
    virtual TQString* getWorkListNames(const char* name, long& count);
    virtual TQString* getWorkListNames(long& count);
    virtual TQString* listWorkPacketNames(long& count);
    virtual tqCollection* listWorkPackets();

    TQWorkListAdminFed* getWorkList(const char* name);
    tqCollection* listWorkLists();

    void add(TQWorkFlowActionFed* action);
    void add(TQWorkFlowActionListFed* list);
    void add(TQWorkFlowDiagramFed* diagram);
    void add(TQWorkListAdminFed* workList);
    void update(TQWorkFlowActionFed* action);
    void update(TQWorkFlowActionListFed* list);
    void update(TQWorkFlowDiagramFed* diagram);
    void update(TQWorkListAdminFed* workList);
    void del(TQWorkFlowActionFed* action);
    void del(TQWorkFlowActionListFed* list);
    void del(TQWorkFlowDiagramFed* diagram);
    void del(TQWorkListAdminFed* workList);
    void delWorkFlowAction(const char* name);
    void delWorkFlowActionList(const char* name);
    void delWorkFlowDiagram(const char* name);
    void delWorkList(const char* name);

    // New objects, the caller's; null for a definition not stored, except
    // work lists, whose absence is a failure.
    TQWorkFlowActionFed* retrieveWorkFlowAction(const char* name);
    TQWorkFlowActionListFed* retrieveWorkFlowActionList(const char* name);
    TQWorkFlowDiagramFed* retrieveWorkFlowDiagram(const char* name);
    TQWorkListAdminFed* retrieveWorkList(const char* name);

    void setTraceEnabled(int enabled) { _trace = enabled; }
    int isTraceEnabled() const { return _trace; }
    // Refuses a user who is not an administrator with 2402, as the
    // datastore's user management judges (isAdminUser).
    void adminOnly();
    // Option 71: 1 on, 0 off; any other value raises 313.
    int isCached();

    // One kind's caches.
    template <class T>
    struct Cache {
        std::vector<T*> objects;
        bool objectsLoaded = false;
        std::vector<TQString> names;
        bool namesLoaded = false;
    };

private:
    TQWorkFlowMgmtFed(const TQWorkFlowMgmtFed&) = delete;
    TQWorkFlowMgmtFed& operator=(const TQWorkFlowMgmtFed&) = delete;

    tqDatastore* _datastore;
    PWFMgmtImpFed* _impl = nullptr;
    int _trace = 1;
    Cache<TQWorkFlowActionFed> _actions;
    Cache<TQWorkFlowActionListFed> _actionLists;
    Cache<TQWorkFlowDiagramFed> _diagrams;
    Cache<TQWorkListAdminFed> _workLists;
};
