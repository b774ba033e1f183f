#pragma once
// One process instance of the engine, found by its name: add makes it from
// a template, retrieve copies its description, template name, state and
// times, and the operations drive it through its states. A snapshot: only
// retrieve refreshes what the getters answer.
#include <vector>

#include "TQString.h"
#include "ZpajApiTable.h"
#include "vloexport.h"

class TQTimestamp;
class TQWorkFlowContainerFed;
class TQWorkFlowServiceFed;

class VLO_EXPORT TQWorkFlowFed {
public:
    explicit TQWorkFlowFed(TQWorkFlowServiceFed* service);
    TQWorkFlowFed(TQWorkFlowServiceFed* service, const char* name);
    virtual ~TQWorkFlowFed();

    virtual TQString getName();
    virtual void setName(const char* name);
    virtual TQString getDescription();
    virtual void setDescription(const char* description);
    // These need a retrieved instance (else TQUsageError 2452); the times
    // belong to the instance until its next retrieve or its destruction.
    virtual TQString workFlowTemplateName();
    virtual TQTimestamp* notificationTime();
    virtual TQTimestamp* modifiedTime();
    virtual TQTimestamp* stateChangeTime();
    virtual TQTimestamp* startTime();
    virtual TQTimestamp* endTime();
    virtual TQTimestamp* suspensionTime();
    virtual long state();
    // The input container, owned by the instance.
    virtual TQWorkFlowContainerFed* inContainer();
    virtual void start(TQWorkFlowContainerFed* container);
    virtual void terminate();
    virtual void suspend(TQTimestamp* until);
    virtual void suspendDeep(TQTimestamp* until);
    virtual void resume();
    virtual void resumeDeep();
    virtual void add(const char* templateName);
    virtual void update();
    virtual void del();
    virtual void retrieve();

private:
    TQWorkFlowFed(const TQWorkFlowFed&) = delete;
    TQWorkFlowFed& operator=(const TQWorkFlowFed&) = delete;

    void suspendNative(TQTimestamp* until, int deep);
    void resumeNative(int deep);
    // Raises for an object not retrieved; else answers `value` (a getter's).
    template <class T = int>
    T _requireRetrieved(const char* function, const T& value = T());
    void _requireState(std::initializer_list<long> states, const char* function);
    void _releaseEngine();
    void _deleteCopies();

    TQWorkFlowServiceFed* _service;
    ZpajApiTable* _table;
    ZpajHandle _instance;
    ZpajHandle _vector;
    TQString _name;
    TQString _description;
    TQString _templateName;
    TQTimestamp* _notificationTime;
    TQTimestamp* _modifiedTime;
    TQTimestamp* _stateChangeTime;
    TQTimestamp* _startTime;
    TQTimestamp* _endTime;
    TQTimestamp* _suspensionTime;
    uint16_t _state;
    int32_t _retrieved;
    int32_t _returnCode;
    TQWorkFlowContainerFed* _container;
    // Every container handed out since the last retrieve; the newest is
    // _container. Each is deleted once, by retrieve or the destructor.
    std::vector<TQWorkFlowContainerFed*> _containers;
};
