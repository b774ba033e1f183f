#include "PClsEnvFed.h"
#include "TQWorkItemFed.h"

#include <cstdlib>
#include <string>

#include "PWorkflowUtil.h"
#include "TQHandle.h"
#include "TQTimestamp.h"
#include "TQWorkFlowContainerFed.h"
#include "TQWorkFlowFed.h"
#include "TQWorkFlowServiceFed.h"

TQWorkItemFed::TQWorkItemFed(TQWorkFlowServiceFed* service, const char* workFlowName, const char* name)
    : TQWorkItemFed(service, workFlowName, name, "") {}

TQWorkItemFed::TQWorkItemFed(TQWorkFlowServiceFed* service, const char* workFlowName, const char* name,
                             const char* owner)
    : _item(0), _vector(0),
      _table(PWorkflowUtil::engineOf(service, "TQWorkItemFed::TQWorkItemFed")),
      _returnCode(0), _service(service), _process(nullptr),
      _name(name), _state(0), _workFlowName(workFlowName), _priority(0), _owner(PWorkflowUtil::upper(owner)),
      _notificationTime(nullptr), _startTime(nullptr), _creationTime(nullptr), _modifiedTime(nullptr),
      _receivedTime(nullptr), _receiveReason(0), _inContainer(nullptr), _outContainer(nullptr), _retrieved(0) {}

TQWorkItemFed::~TQWorkItemFed() { _release(); }

// Everything a retrieve took, each released once, whether the retrieve
// completed or failed half-way.
void TQWorkItemFed::_release() {
    _retrieved = 0;
    delete _process;
    _process = nullptr;
    PWorkflowUtil::release(_table->ZpajWorkitemDeallocate, _item);
    PWorkflowUtil::release(_table->ZpajWorkitemVectorDeallocate, _vector);
    PWorkflowUtil::deleteTimes({&_notificationTime, &_startTime, &_creationTime, &_modifiedTime, &_receivedTime});
    delete _inContainer;
    delete _outContainer;
    _inContainer = nullptr;
    _outContainer = nullptr;
}

template <class T>
T TQWorkItemFed::_require(const char* function, const T& value) {
    if (!_retrieved) vloRaiseFed(2465, VLO_WF_SITE(function));
    return value;
}

void TQWorkItemFed::_requireStates(std::initializer_list<long> item, std::initializer_list<long> process,
                                   const char* function) {
    if (!PWorkflowUtil::oneOf(state(), item) || !PWorkflowUtil::oneOf(_process->state(), process))
        vloRaiseFed(2476, VLO_WF_SITE(function));
}

TQString TQWorkItemFed::name() { return _name; }
TQString TQWorkItemFed::description() { return _description; }
TQString TQWorkItemFed::workFlowName() { return _workFlowName; }
TQString TQWorkItemFed::owner() { return _owner; }
long TQWorkItemFed::state() { return _require("TQWorkItemFed::state", _state); }
TQString TQWorkItemFed::workFlowTemplateName() {
    return _require("TQWorkItemFed::workFlowTemplateName", _templateName);
}
long TQWorkItemFed::priority() { return _require("TQWorkItemFed::priority", _priority); }
TQTimestamp* TQWorkItemFed::notificationTime() {
    return _require("TQWorkItemFed::notificationTime", _notificationTime);
}
TQTimestamp* TQWorkItemFed::startTime() { return _require("TQWorkItemFed::startTime", _startTime); }
TQTimestamp* TQWorkItemFed::creationTime() { return _require("TQWorkItemFed::creationTime", _creationTime); }
TQTimestamp* TQWorkItemFed::modifiedTime() { return _require("TQWorkItemFed::modifiedTime", _modifiedTime); }
TQTimestamp* TQWorkItemFed::receivedTime() { return _require("TQWorkItemFed::receivedTime", _receivedTime); }
long TQWorkItemFed::receiveReason() { return _require("TQWorkItemFed::receiveReason", _receiveReason); }

void TQWorkItemFed::retrieve() {
    static const char* const F = "TQWorkItemFed::retrieve";
    _release();
    const std::string filter = PWorkflowUtil::filterCondition("NAME", _name) + " AND " +
                               PWorkflowUtil::filterCondition("PROCESS_NAME", _workFlowName) + " AND " +
                               PWorkflowUtil::filterCondition("OWNER", PWorkflowUtil::workflowUserId(_owner));
    _item = PWorkflowUtil::queryOne(_table, PWorkflowUtil::WORK_ITEMS, _service->executionService, filter, _vector,
                                    _returnCode, 2464, VLO_WF_SITE(F));
    _description = PWorkflowUtil::text(_table->ZpajItemDescription, _item);
    const long engineState = _table->ZpajWorkitemState(_item);
    _state = PWorkflowUtil::oneOf(engineState, {0, 1, 2, 4, 8, 16, 32, 64, 128, 256, 512, 1024, 4096, 8192, 16384})
                 ? static_cast<int32_t>(engineState)
                 : 0;
    _modifiedTime = PWorkflowUtil::timestamp(_table->ZpajItemLastModificationTime(_item));
    _creationTime = PWorkflowUtil::timestamp(_table->ZpajItemCreationTime(_item));
    if (!_table->ZpajItemStartTimeIsNull(_item)) _startTime = PWorkflowUtil::timestamp(_table->ZpajItemStartTime(_item));
    if (!_table->ZpajWorkitemFirstNotificationTimeIsNull(_item))
        _notificationTime = PWorkflowUtil::timestamp(_table->ZpajWorkitemFirstNotificationTime(_item));
    _receivedTime = PWorkflowUtil::timestamp(_table->ZpajItemReceivedTime(_item));
    _receiveReason = _table->ZpajItemReceivedAs(_item);
    _priority = _table->ZpajWorkitemPriority(_item);
    try {
        _process = new TQWorkFlowFed(_service, _workFlowName);
        _process->retrieve();
        _templateName = _process->workFlowTemplateName();
    } catch (...) {
        _release();
        throw;
    }
    _retrieved = 1;
}

void TQWorkItemFed::start() {
    static const char* const F = "TQWorkItemFed::start";
    _require(F);
    if (PWorkflowUtil::oneOf(state(), {2, 8, 64, 128, 256, 8192}) &&
        PWorkflowUtil::oneOf(_process->state(), {2, 16, 64})) {
        _returnCode = _table->ZpajWorkitemForceRestart(_item);
        if (_returnCode != 0)
            vloRaise<TQUsageError>(PWorkflowUtil::engineFailureText(2458, ":ZpajWorkitemRestart [", _returnCode), 2458,
                                   VLO_WF_SITE(F));
        return;
    }
    _returnCode = _table->ZpajWorkitemStart(_item);
    if (_returnCode != 0)
        vloRaise<TQUsageError>(PWorkflowUtil::engineFailureText(2458, ":ZpajWorkitemStart [", _returnCode), 2458,
                               VLO_WF_SITE(F));
}

void TQWorkItemFed::finish() {
    static const char* const F = "TQWorkItemFed::finish";
    _require(F);
    _requireStates({1, 2, 8, 128, 256, 8192}, {2, 16, 32, 64}, F);
    _returnCode = _table->ZpajWorkitemForceFinish(_item);
    if (_returnCode != 0)
        vloRaise<TQUsageError>(PWorkflowUtil::engineFailureText(2459, ":ZpajWorkitemForceFinish [", _returnCode), 2459,
                               VLO_WF_SITE(F));
}

void TQWorkItemFed::cancel() { finish(); }

void TQWorkItemFed::checkIn(TQWorkFlowContainerFed* container) {
    static const char* const F = "TQWorkItemFed::checkIn";
    _require(F);
    _returnCode = _table->ZpajWorkitemCheckIn(_item, PWorkflowUtil::engineContainer(container), 0);
    if (_returnCode != 0)
        vloRaise<TQUsageError>(PWorkflowUtil::engineFailureText(2460, ":ZpajWorkitemCheckIn [", _returnCode), 2460,
                               VLO_WF_SITE(F));
}

void TQWorkItemFed::checkOut() {
    static const char* const F = "TQWorkItemFed::checkOut";
    _require(F);
    _requireStates({1}, {2}, F);
    ZpajHandle programData = 0;
    _returnCode = _table->ZpajWorkitemCheckOut(_item, 4, 0, &programData);
    _table->ZpajProgramDataDeallocate(&programData);
    programData = 0;
    if (_returnCode != 0)
        vloRaise<TQUsageError>(PWorkflowUtil::engineFailureText(2461, ":ZpajWorkitemCheckOut [", _returnCode), 2461,
                               VLO_WF_SITE(F));
}

void TQWorkItemFed::transfer(const char* userName) {
    static const char* const F = "TQWorkItemFed::transfer";
    _require(F);
    _requireStates({1, 16, 128, 256, 16384}, {2, 16, 64}, F);
    if (!userName) vloRaise<TQUsageError>(PCoreStatics::coreMessage(303, ""), 2462, VLO_WF_SITE(F));
    TQString id = PWorkflowUtil::workflowUserId(PWorkflowUtil::upper(userName));
    _returnCode = _table->ZpajItemTransfer(_item, id);
    if (_returnCode != 0)
        vloRaise<TQUsageError>(PWorkflowUtil::engineFailureText(2462, ":ZpajItemTransfer [", _returnCode), 2462,
                               VLO_WF_SITE(F));
}

TQWorkFlowContainerFed* TQWorkItemFed::inContainer() { return _container(false); }
TQWorkFlowContainerFed* TQWorkItemFed::outContainer() { return _container(true); }

TQWorkFlowContainerFed* TQWorkItemFed::_container(bool output) {
    const char* F = output ? "TQWorkItemFed::outContainer" : "TQWorkItemFed::inContainer";
    _require(F);
    ZpajHandle* cell = static_cast<ZpajHandle*>(malloc(sizeof(ZpajHandle)));
    *cell = 0;
    _returnCode = output ? _table->ZpajWorkitemOutContainer(_item, cell) : _table->ZpajWorkitemInContainer(_item, cell);
    if (_returnCode != 0) {
        free(cell);
        vloRaise<TQUsageError>(
            PWorkflowUtil::engineFailureText(
                2473, output ? ":ZpajWorkitemOutContainer [" : ":ZpajWorkitemInContainer [", _returnCode),
            2473, VLO_WF_SITE(F));
    }
    TQWorkFlowContainerFed*& field = output ? _outContainer : _inContainer;
    delete field;
    field = new TQWorkFlowContainerFed(
        _service, new TQHandle(cell, output ? "ZpajReadWriteContainerHandle" : "ZpajReadOnlyContainerHandle"));
    return field;
}

void TQWorkItemFed::setOwner(const char* owner) { _owner = PWorkflowUtil::upper(owner); }
