#pragma once
// One workflow action list of the federated library server: a named set of
// workflow actions that the list owns. It is stored with its members,
// deleted, rewritten and read back through its own procedure object; with
// definition caching on (datastore option 71 = 1) it reads its members from
// the server once and keeps them.
#include "TQString.h"
#include "tqWorkFlowActionList.h"
#include "vloexport.h"

class PWFMgmtImpFed;
class TQSequentialCollection;
class tqCollection;
class tqDatastore;
class tqWorkFlowAction;

class VLO_EXPORT TQWorkFlowActionListFed : public tqWorkFlowActionList {
public:
    TQWorkFlowActionListFed();
    // A null datastore raises TQException 458, one not connected 310.
    explicit TQWorkFlowActionListFed(tqDatastore* datastore);
    TQWorkFlowActionListFed(tqDatastore* datastore, const char* name, const char* description);
    ~TQWorkFlowActionListFed() override;
    TQWorkFlowActionListFed(const TQWorkFlowActionListFed&) = delete;
    TQWorkFlowActionListFed& operator=(const TQWorkFlowActionListFed&) = delete;

    void checkin() override;
    void checkout() override;
    void unlockCheckedOut() override;
    TQString getCheckedOutUserid() override;
    // The members as the server has them, through the cache switch.
    tqCollection* getWorkFlowActions() override;
    // Replaces the first member of the same name in its place (the replaced
    // action goes back to its holder), else appends; the list owns `action`.
    void addWorkFlowAction(tqWorkFlowAction* action) override;
    TQString* listWorkFlowActionNames(long& count) override;
    void removeAllWorkFlowActions() override;
    // Takes the member out without destroying it; 2638 when none has the name.
    void removeWorkFlowAction(const char* name) override;
    void setWorkFlowActions(tqCollection* actions) override;
    void add() override;
    void del() override;
    void update() override;
    void retrieve() override;
    // A new collection of the member pointers; the actions stay the list's.
    virtual tqCollection* getActions();
    // Replaces the members by those of `actions`, names not compared.
    virtual void setActions(tqCollection* actions);

    long getID() const { return _id; }
    void setID(long id) { _id = id; }
    int isRetrieved() const { return _retrieved; }
    void setRetrieved(int retrieved) { _retrieved = retrieved; }
    tqCollection* listWorkFlowActions();

private:
    // `callerOwnsActions` tells whether the actions went to the caller too
    // (read afresh with caching off) or stay the list's.
    tqCollection* _listWorkFlowActions(bool& callerOwnsActions);
    // Takes over what a list read from the server holds, and deletes it.
    void _copyFrom(TQWorkFlowActionListFed* source);
    // `work` on the procedure object, for `method` (PWFMgmtImpFed::call).
    template <class Work>
    decltype(auto) _call(const char* method, Work&& work);

    PWFMgmtImpFed* _impl = nullptr;
    TQSequentialCollection* _members;
    long _id = -1;
    int _retrieved = 0;
};
