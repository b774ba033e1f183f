#pragma once
// A workflow action list of the main connector: a named, ordered set of
// workflow actions that a work node refers to. The list owns the actions it
// holds and the collection that holds them.
#include "TQString.h"
#include "tqWorkFlowActionList.h"
#include "vloexport.h"

class TQDocRoutingServiceMgmtKYT;
class PWorkFlowActionListCache;
template <class T>
class PWorkFlowObjectCache;

class VLO_EXPORT TQWorkFlowActionListKYT : public tqWorkFlowActionList {
public:
    TQWorkFlowActionListKYT();
    ~TQWorkFlowActionListKYT() override;

    // Refuses a null action (3657) and a name already held (7215); the list
    // takes the action over.
    void addWorkFlowAction(tqWorkFlowAction* action) override;
    // A new array of the held actions' names; null and 0 when none.
    TQString* listWorkFlowActionNames(long& count) override;
    void removeAllWorkFlowActions() override;
    void removeWorkFlowAction(const char* name) override;
    // Takes `actions` and the actions in it over; the collection held so far
    // is freed unless it is the very one given.
    void setWorkFlowActions(tqCollection* actions) override;
    TQString getDescription() const override;
    TQString getName() const override;
    void setDescription(const char* description) override;
    void setName(const char* name) override;

    // The held collection itself (made empty when there is none).
    tqCollection* listWorkFlowActions();

private:
    friend class TQDocRoutingServiceMgmtKYT;
    friend class PWorkFlowActionListCache;
    template <class T>
    friend class PWorkFlowObjectCache;
    friend struct PRoutingDefsAccessKYT;

    tqCollection* _actions;
    long _actionListCode;
};
