#pragma once
// One work item of the engine, named by its process instance, its own name
// and its owner: retrieve finds it with a filtered query and copies its
// attributes, and retrieves its process instance, whose template name and
// state it reports and tests. The operations start, finish, check out and
// in, transfer it and hand out its containers.
#include "TQString.h"
#include "ZpajApiTable.h"
#include "vloexport.h"

class TQTimestamp;
class TQWorkFlowContainerFed;
class TQWorkFlowFed;
class TQWorkFlowServiceFed;

class VLO_EXPORT TQWorkItemFed {
public:
    TQWorkItemFed(TQWorkFlowServiceFed* service, const char* workFlowName, const char* name);
    // The owner is kept upper-cased.
    TQWorkItemFed(TQWorkFlowServiceFed* service, const char* workFlowName, const char* name, const char* owner);
    virtual ~TQWorkItemFed();

    virtual TQString name();
    virtual TQString description();
    // From here to receiveReason: a retrieved item, else TQUsageError 2465.
    virtual long state();
    virtual TQString workFlowName();
    virtual TQString workFlowTemplateName();
    virtual long priority();
    virtual TQString owner();
    virtual TQTimestamp* notificationTime();
    virtual TQTimestamp* startTime();
    virtual TQTimestamp* creationTime();
    virtual TQTimestamp* modifiedTime();
    virtual TQTimestamp* receivedTime();
    virtual long receiveReason();
    virtual void retrieve();
    virtual void start();
    virtual void finish();
    virtual void checkIn(TQWorkFlowContainerFed* container);
    virtual void checkOut();
    virtual void transfer(const char* userName);
    virtual void cancel();
    // New containers, owned by the work item until its next retrieve.
    virtual TQWorkFlowContainerFed* inContainer();
    virtual TQWorkFlowContainerFed* outContainer();
    virtual void setOwner(const char* owner);

private:
    TQWorkItemFed(const TQWorkItemFed&) = delete;
    TQWorkItemFed& operator=(const TQWorkItemFed&) = delete;

    // Raises for an object not retrieved; else answers `value` (a getter's).
    template <class T = int>
    T _require(const char* function, const T& value = T());
    void _requireStates(std::initializer_list<long> item, std::initializer_list<long> process, const char* function);
    void _release();
    TQWorkFlowContainerFed* _container(bool output);

    ZpajHandle _item;
    ZpajHandle _vector;
    ZpajApiTable* _table;
    int32_t _returnCode;
    TQWorkFlowServiceFed* _service;
    TQWorkFlowFed* _process;
    TQString _name;
    TQString _description;
    int32_t _state;
    TQString _workFlowName;
    TQString _templateName;
    int32_t _priority;
    TQString _owner;
    TQTimestamp* _notificationTime;
    TQTimestamp* _startTime;
    TQTimestamp* _creationTime;
    TQTimestamp* _modifiedTime;
    TQTimestamp* _receivedTime;
    int32_t _receiveReason;
    TQWorkFlowContainerFed* _inContainer;
    TQWorkFlowContainerFed* _outContainer;
    int32_t _retrieved;
};
