#pragma once
// One notification of the engine: a process notification (type 3) or an
// activity notification (type 4), named like a work item by its process
// instance, its own name and its owner. retrieve finds and copies it and
// retrieves its process instance; transfer and cancel act on it.
#include "TQString.h"
#include "ZpajApiTable.h"
#include "vloexport.h"

class TQTimestamp;
class TQWorkFlowFed;
class TQWorkFlowServiceFed;

class VLO_EXPORT TQWorkFlowNotificationFed {
public:
    TQWorkFlowNotificationFed(TQWorkFlowServiceFed* service, const char* workFlowName, const char* name, long type);
    TQWorkFlowNotificationFed(TQWorkFlowServiceFed* service, const char* workFlowName, const char* name, long type,
                              const char* owner);
    virtual ~TQWorkFlowNotificationFed();

    virtual TQString name();
    virtual TQString description();
    virtual long type();
    // state to receiveReason need a retrieved notification (else 2470).
    virtual long state();
    virtual TQString workFlowName();
    virtual long priority();
    virtual TQString owner();
    virtual TQTimestamp* notificationTime();
    virtual TQTimestamp* startTime();
    virtual TQTimestamp* creationTime();
    virtual TQTimestamp* modifiedTime();
    virtual TQTimestamp* receivedTime();
    virtual long receiveReason();
    virtual void retrieve();
    virtual void transfer(const char* userName);
    virtual void cancel();
    virtual void setOwner(const char* owner);

private:
    TQWorkFlowNotificationFed(const TQWorkFlowNotificationFed&) = delete;
    TQWorkFlowNotificationFed& operator=(const TQWorkFlowNotificationFed&) = delete;

    void getProcessNotification();
    void getActivityNotification();
    void _read(bool activity);
    // Raises for an object not retrieved; else answers `value` (a getter's).
    template <class T = int>
    T _require(const char* function, const T& value = T());
    void _release();

    ZpajHandle _note;
    ZpajHandle _vector;
    ZpajApiTable* _table;
    int32_t _type;
    int32_t _returnCode;
    TQWorkFlowServiceFed* _service;
    TQString _name;
    TQString _description;
    int32_t _state;
    TQString _workFlowName;
    TQWorkFlowFed* _process;
    int32_t _priority;
    TQString _owner;
    TQTimestamp* _notificationTime;
    TQTimestamp* _startTime;
    TQTimestamp* _creationTime;
    TQTimestamp* _modifiedTime;
    TQTimestamp* _receivedTime;
    int32_t _receiveReason;
    int32_t _retrieved;
    int32_t _heldType;  // the type whose release calls the held handles need
};
