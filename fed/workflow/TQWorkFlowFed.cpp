#include "PClsEnvFed.h"
#include "TQWorkFlowFed.h"

#include <cstdlib>
#include <string>

#include "PWorkflowUtil.h"
#include "TQHandle.h"
#include "TQTimestamp.h"
#include "TQWorkFlowContainerFed.h"
#include "TQWorkFlowServiceFed.h"

TQWorkFlowFed::TQWorkFlowFed(TQWorkFlowServiceFed* service) : TQWorkFlowFed(service, "") {}

TQWorkFlowFed::TQWorkFlowFed(TQWorkFlowServiceFed* service, const char* name)
    : _service(service),
      _table(PWorkflowUtil::engineOf(service, "TQWorkFlowFed::TQWorkFlowFed")),
      _instance(0), _vector(0), _name(name),
      _notificationTime(nullptr), _modifiedTime(nullptr), _stateChangeTime(nullptr), _startTime(nullptr),
      _endTime(nullptr), _suspensionTime(nullptr), _state(0), _retrieved(0), _returnCode(0), _container(nullptr) {}

TQWorkFlowFed::~TQWorkFlowFed() {
    _releaseEngine();
    _deleteCopies();
}

// The engine instance and vector, each released once, whether they came
// from retrieve or from add.
void TQWorkFlowFed::_releaseEngine() {
    PWorkflowUtil::release(_table->ZpajProcessInstanceDeallocate, _instance);
    PWorkflowUtil::release(_table->ZpajProcessInstanceVectorDeallocate, _vector);
}

void TQWorkFlowFed::_deleteCopies() {
    PWorkflowUtil::deleteTimes({&_modifiedTime, &_stateChangeTime, &_startTime, &_endTime, &_suspensionTime});
    for (TQWorkFlowContainerFed* c : _containers) delete c;
    _containers.clear();
    _container = nullptr;
}

template <class T>
T TQWorkFlowFed::_requireRetrieved(const char* function, const T& value) {
    if (!_retrieved) vloRaiseFed(2452, VLO_WF_SITE(function));
    return value;
}

void TQWorkFlowFed::_requireState(std::initializer_list<long> states, const char* function) {
    if (!PWorkflowUtil::oneOf(state(), states)) vloRaiseFed(2476, VLO_WF_SITE(function));
}

TQString TQWorkFlowFed::getName() { return _name; }
void TQWorkFlowFed::setName(const char* name) { _name = name; }
TQString TQWorkFlowFed::getDescription() { return _description; }
void TQWorkFlowFed::setDescription(const char* description) { _description = description; }

TQString TQWorkFlowFed::workFlowTemplateName() {
    return _requireRetrieved("TQWorkFlowFed::workFlowTemplateName", _templateName);
}
TQTimestamp* TQWorkFlowFed::notificationTime() {
    return _requireRetrieved("TQWorkFlowFed::notificationTime", _notificationTime);
}
TQTimestamp* TQWorkFlowFed::modifiedTime() { return _requireRetrieved("TQWorkFlowFed::modifiedTime", _modifiedTime); }
TQTimestamp* TQWorkFlowFed::stateChangeTime() {
    return _requireRetrieved("TQWorkFlowFed::stateChangeTime", _stateChangeTime);
}
TQTimestamp* TQWorkFlowFed::startTime() { return _requireRetrieved("TQWorkFlowFed::startTime", _startTime); }
TQTimestamp* TQWorkFlowFed::endTime() { return _requireRetrieved("TQWorkFlowFed::endTime", _endTime); }
TQTimestamp* TQWorkFlowFed::suspensionTime() {
    return _requireRetrieved("TQWorkFlowFed::suspensionTime", _suspensionTime);
}
long TQWorkFlowFed::state() { return _requireRetrieved("TQWorkFlowFed::state", _state); }

void TQWorkFlowFed::retrieve() {
    static const char* const F = "TQWorkFlowFed::retrieve";
    _retrieved = 0;
    _releaseEngine();
    _deleteCopies();
    _instance = PWorkflowUtil::queryOne(_table, PWorkflowUtil::PROCESS_INSTANCES, _service->executionService,
                                        PWorkflowUtil::filterCondition("NAME", _name), _vector, _returnCode, 2451,
                                        VLO_WF_SITE(F));
    _description = PWorkflowUtil::text(_table->ZpajProcessInstanceDescription, _instance);
    _templateName = PWorkflowUtil::text(_table->ZpajProcessInstanceProcessTemplateName, _instance);
    const long engineState = _table->ZpajProcessInstanceState(_instance);
    _state = PWorkflowUtil::oneOf(engineState, {0, 1, 2, 4, 8, 16, 32, 64, 128}) ? static_cast<uint16_t>(engineState)
                                                                                  : 0;
    _modifiedTime = PWorkflowUtil::timestamp(_table->ZpajProcessInstanceLastModificationTime(_instance));
    _stateChangeTime = PWorkflowUtil::timestamp(_table->ZpajProcessInstanceLastStateChangeTime(_instance));
    if (!_table->ZpajProcessInstanceStartTimeIsNull(_instance))
        _startTime = PWorkflowUtil::timestamp(_table->ZpajProcessInstanceStartTime(_instance));
    if (!_table->ZpajProcessInstanceSuspensionTimeIsNull(_instance))
        _suspensionTime = PWorkflowUtil::timestamp(_table->ZpajProcessInstanceSuspensionTime(_instance));
    if (!_table->ZpajProcessInstanceEndTimeIsNull(_instance))
        _endTime = PWorkflowUtil::timestamp(_table->ZpajProcessInstanceEndTime(_instance));
    _retrieved = 1;
}

void TQWorkFlowFed::add(const char* templateName) {
    static const char* const F = "TQWorkFlowFed::add";
    // An instance handle held from before is released, not overwritten.
    PWorkflowUtil::release(_table->ZpajProcessInstanceDeallocate, _instance);
    ZpajHandle vector = 0;
    ZpajHandle templ = PWorkflowUtil::queryOne(_table, PWorkflowUtil::PROCESS_TEMPLATES, _service->executionService,
                                               PWorkflowUtil::filterCondition("NAME", templateName), vector,
                                               _returnCode, 2474, VLO_WF_SITE(F));
    _returnCode = _table->ZpajProcessTemplateCreateInstance(templ, _name, 0, 0, 0, &_instance);
    if (_returnCode == 0) _name = PWorkflowUtil::text(_table->ZpajProcessInstanceName, _instance);
    _table->ZpajProcessTemplateDeallocate(&templ);
    _table->ZpajProcessTemplateVectorDeallocate(&vector);
    if (_returnCode != 0)
        vloRaise<TQUsageError>(
            PWorkflowUtil::engineFailureText(2448, ":ZpajProcessTemplateCreateInstance [", _returnCode), 2448,
            VLO_WF_SITE(F));
    TQString description = _description;
    retrieve();
    _description = description;
    update();
}

void TQWorkFlowFed::update() {
    static const char* const F = "TQWorkFlowFed::update";
    _requireRetrieved(F);
    _returnCode = _table->ZpajProcessInstanceSetDescription(_instance, _description);
    if (_returnCode != 0)
        vloRaise<TQUsageError>(
            PWorkflowUtil::engineFailureText(2449, ":ZpajProcessInstanceSetDescription [", _returnCode), 2449,
            VLO_WF_SITE(F));
}

void TQWorkFlowFed::del() {
    static const char* const F = "TQWorkFlowFed::del";
    _requireRetrieved(F);
    _requireState({1, 4, 8}, F);
    _returnCode = _table->ZpajProcessInstanceDelete(_instance);
    if (_returnCode != 0)
        vloRaise<TQUsageError>(PWorkflowUtil::engineFailureText(2450, ":ZpajProcessInstanceDelete [", _returnCode),
                               2450, VLO_WF_SITE(F));
    _releaseEngine();
    _retrieved = 0;
}

TQWorkFlowContainerFed* TQWorkFlowFed::inContainer() {
    static const char* const F = "TQWorkFlowFed::inContainer";
    _requireRetrieved(F);
    ZpajHandle* cell = static_cast<ZpajHandle*>(malloc(sizeof(ZpajHandle)));
    *cell = 0;
    _returnCode = _table->ZpajProcessInstanceInContainer(_instance, cell);
    if (_returnCode != 0) {
        free(cell);
        vloRaise<TQUsageError>(PWorkflowUtil::engineFailureText(2472, ":ZpajProcessInstanceInContainer [", _returnCode),
                               2472, VLO_WF_SITE(F));
    }
    _container = new TQWorkFlowContainerFed(_service, new TQHandle(cell, "ZpajReadWriteContainerHandle"));
    _containers.push_back(_container);
    return _container;
}

void TQWorkFlowFed::start(TQWorkFlowContainerFed* container) {
    static const char* const F = "TQWorkFlowFed::start";
    _requireRetrieved(F);
    _returnCode = _table->ZpajProcessInstanceStart(_instance, PWorkflowUtil::engineContainer(container));
    if (_returnCode != 0)
        vloRaise<TQUsageError>(PWorkflowUtil::engineFailureText(2444, ":ZpajProcessInstanceStart [", _returnCode), 2444,
                               VLO_WF_SITE(F));
}

void TQWorkFlowFed::terminate() {
    static const char* const F = "TQWorkFlowFed::terminate";
    _requireRetrieved(F);
    _requireState({2, 16, 64}, F);
    _returnCode = _table->ZpajProcessInstanceTerminate(_instance);
    if (_returnCode != 0)
        vloRaise<TQUsageError>(PWorkflowUtil::engineFailureText(2445, ":ZpajProcessInstanceTerminate [", _returnCode),
                               2445, VLO_WF_SITE(F));
}

void TQWorkFlowFed::suspend(TQTimestamp* until) { suspendNative(until, 0); }
void TQWorkFlowFed::suspendDeep(TQTimestamp* until) { suspendNative(until, 1); }
void TQWorkFlowFed::resume() { resumeNative(0); }
void TQWorkFlowFed::resumeDeep() { resumeNative(1); }

void TQWorkFlowFed::suspendNative(TQTimestamp* until, int deep) {
    static const char* const F = "TQWorkFlowFed::suspendNative";
    _requireRetrieved(F);
    _requireState({2}, F);
    const int32_t flag = deep ? 1 : 0;
    if (!until) {
        _returnCode = _table->ZpajProcessInstanceSuspend(_instance, flag);
        if (_returnCode != 0)
            vloRaise<TQUsageError>(PWorkflowUtil::engineFailureText(2446, ":ZpajProcessInstanceSuspend [", _returnCode),
                                   2446, VLO_WF_SITE(F));
        return;
    }
    ZpajTime time{static_cast<uint16_t>(until->getYear()),  static_cast<uint16_t>(until->getMonth()),
                  static_cast<uint16_t>(until->getDay()),   static_cast<uint16_t>(until->getHours()),
                  static_cast<uint16_t>(until->getMinutes()), static_cast<uint16_t>(until->getSeconds())};
    _returnCode = _table->ZpajProcessInstanceSuspendUntil(_instance, &time, flag);
    if (_returnCode != 0)
        vloRaise<TQUsageError>(
            PWorkflowUtil::engineFailureText(2446, ":ZpajProcessInstanceSuspendUntil [", _returnCode), 2446,
            VLO_WF_SITE(F));
}

void TQWorkFlowFed::resumeNative(int deep) {
    static const char* const F = "TQWorkFlowFed::resumeNative";
    _requireRetrieved(F);
    _requireState({16, 64}, F);
    _returnCode = _table->ZpajProcessInstanceResume(_instance, deep ? 1 : 0);
    if (_returnCode != 0)
        vloRaise<TQUsageError>(PWorkflowUtil::engineFailureText(2447, ":ZpajProcessInstanceResume [", _returnCode),
                               2447, VLO_WF_SITE(F));
}
