#include "TQWorkFlowContainerFed.h"

#include <cstdlib>
#include <string>

#include "PWorkflowUtil.h"
#include "TQHandle.h"
#include "TQLogAccessor.h"
#include "tqLog.h"
#include "TQWorkFlowServiceFed.h"

namespace {
const char* const READ_ONLY = "ZpajReadOnlyContainerHandle";
const char* const READ_WRITE = "ZpajReadWriteContainerHandle";
}  // namespace

TQWorkFlowContainerFed::TQWorkFlowContainerFed(TQWorkFlowServiceFed* service, TQHandle* handle)
    : _service(service),
      _handle(handle),
      _table(PWorkflowUtil::engineOf(service, "TQWorkFlowContainerFed::TQWorkFlowContainerFed")),
      _priority(0),
      _semanticClassification(0) {}

TQWorkFlowContainerFed::~TQWorkFlowContainerFed() {
    if (!_handle) return;
    ZpajHandle* cell = static_cast<ZpajHandle*>(_handle->handle());
    TQString type = _handle->type();
    // The cell is this client's own memory: it goes whatever the engine
    // answers (a container that outlives its service's session is no
    // longer the engine's to release, and its cell would be lost).
    const bool known = cell && (type == READ_ONLY || type == READ_WRITE);
    if (cell && type == READ_ONLY) _table->ZpajReadOnlyContainerDeallocate(cell);
    else if (cell && type == READ_WRITE) _table->ZpajReadWriteContainerDeallocate(cell);
    else
        // A destructor must not throw: the engine container of an unknown
        // handle kind cannot be released, which the log says.
        TQLogAccessor::getInstance()->error(
            "TQWorkFlowContainerFed::~TQWorkFlowContainerFed: the container handle is of no known kind");
    if (known) {
        *cell = 0;
        free(cell);
    }
    delete _handle;
    _handle = nullptr;
}

ZpajHandle TQWorkFlowContainerFed::_engineHandle() {
    ZpajHandle* cell = _handle ? static_cast<ZpajHandle*>(_handle->handle()) : nullptr;
    return cell ? *cell : 0;
}

void TQWorkFlowContainerFed::retrieve() {
    if (!_service->isConnected()) vloRaiseCore<TQUsageError>(307, VLO_WF_SITE("TQWorkFlowContainerFed::retrieve"), "");
    const ZpajHandle c = _engineHandle();
    char text[4097] = {};
    int32_t number = 0;
    auto readNumber = [&](const char* member, int32_t& into) {
        if (_table->ZpajContainerLongValue(c, member, &number) == 0) into = number;
    };
    auto readText = [&](const char* member, TQString& into) {
        if (_table->ZpajContainerStringValue(c, member, text, sizeof text) == 0) into = TQString(text);
    };
    readNumber("Priority", _priority);
    readText("ActivityNode", _activityNode);
    readText("ActivityName", _activityName);
    readText("ActivityDescription", _activityDescription);
    readText("ActionList", _actionList);
    readText("ActionPerformed", _actionPerformed);
    const char* rows[4] = {"UserVariablePrompt", "UserVariableName", "UserVariableValue", "UserVariableShowUser"};
    TQString* slots[4] = {_prompts, _names, _values, _showUser};
    for (int r = 0; r < 4; ++r)
        for (int i = 0; i < 5; ++i) readText((std::string(rows[r]) + char('0' + i)).c_str(), slots[r][i]);
    readText("PersistentID", _persistentId);
    readNumber("SemanticClassification", _semanticClassification);
    readText("ShowUserVariableDialog", _showUserVariableDialog);
}

void TQWorkFlowContainerFed::update() {
    static const char* const F = "TQWorkFlowContainerFed::update";
    if (!_service->isConnected()) vloRaiseCore<TQUsageError>(307, VLO_WF_SITE(F), "");
    const ZpajHandle c = _engineHandle();
    int32_t refused = 0;
    const char* refusedBy = nullptr;
    auto note = [&](int32_t rc, const char* literal) {
        if (rc != 0 && refused == 0) {
            refused = rc;
            refusedBy = literal;
        }
    };
    auto writeNumber = [&](const char* member, int32_t value) {
        note(_table->ZpajReadWriteContainerSetLongValue(c, member, value), ":ZpajReadWriteContainerSetLongValue [");
    };
    auto writeText = [&](const char* member, const TQString& value) {
        note(_table->ZpajReadWriteContainerSetStringValue(c, member, value),
             ":ZpajReadWriteContainerSetStringValue [");
    };
    writeNumber("Priority", _priority);
    writeText("ActivityNode", _activityNode);
    writeText("ActivityName", _activityName);
    writeText("ActivityDescription", _activityDescription);
    writeText("ActionList", _actionList);
    writeText("ActionPerformed", _actionPerformed);
    const char* rows[3] = {"UserVariablePrompt", "UserVariableName", "UserVariableValue"};
    TQString* slots[3] = {_prompts, _names, _values};
    for (int r = 0; r < 3; ++r)
        for (int i = 0; i < 5; ++i) writeText((std::string(rows[r]) + char('0' + i)).c_str(), slots[r][i]);
    writeText("PersistentID", _persistentId);
    writeNumber("SemanticClassification", _semanticClassification);
    writeText("ShowUserVariableDialog", _showUserVariableDialog);
    // A refused member is not written: say so rather than report success.
    if (refused)
        vloRaise<TQUsageError>(PWorkflowUtil::engineFailureText(2471, refusedBy, refused), 2471, VLO_WF_SITE(F));
}

TQHandle* TQWorkFlowContainerFed::handle() { return _handle; }

TQString& TQWorkFlowContainerFed::_slot(TQString (&row)[5], int index, const char* function) {
    if (index < 0 || index > 4) throwUsageError(303, function, "");
    return row[index];
}

int TQWorkFlowContainerFed::getPriority() { return _priority; }
void TQWorkFlowContainerFed::setPriority(int priority) { _priority = priority; }
TQString TQWorkFlowContainerFed::getActivityNode() { return _activityNode; }
TQString TQWorkFlowContainerFed::getActivityName() { return _activityName; }
TQString TQWorkFlowContainerFed::getActivityDescription() { return _activityDescription; }
TQString TQWorkFlowContainerFed::getActionList() { return _actionList; }
void TQWorkFlowContainerFed::setActionList(const char* text) { _actionList = TQString(text); }
TQString TQWorkFlowContainerFed::getActionPerformed() { return _actionPerformed; }
void TQWorkFlowContainerFed::setActionPerformed(const char* text) { _actionPerformed = TQString(text); }
TQString TQWorkFlowContainerFed::getUserVariablePrompt(int index) {
    return _slot(_prompts, index, "TQWorkFlowContainerFed::getUserVariablePrompt");
}
void TQWorkFlowContainerFed::setUserVariablePrompt(const char* text, int index) {
    _slot(_prompts, index, "TQWorkFlowContainerFed::setUserVariablePrompt") = TQString(text);
}
TQString TQWorkFlowContainerFed::getUserVariableName(int index) {
    return _slot(_names, index, "TQWorkFlowContainerFed::getUserVariableName");
}
void TQWorkFlowContainerFed::setUserVariableName(const char* text, int index) {
    _slot(_names, index, "TQWorkFlowContainerFed::setUserVariableName") = TQString(text);
}
TQString TQWorkFlowContainerFed::getUserVariableValue(int index) {
    return _slot(_values, index, "TQWorkFlowContainerFed::getUserVariableValue");
}
void TQWorkFlowContainerFed::setUserVariableValue(const char* text, int index) {
    _slot(_values, index, "TQWorkFlowContainerFed::setUserVariableValue") = TQString(text);
}
TQString TQWorkFlowContainerFed::getUserVariableShowUser(int index) {
    return _slot(_showUser, index, "TQWorkFlowContainerFed::getUserVariableShowUser");
}
TQString TQWorkFlowContainerFed::getPersistentID() { return _persistentId; }
void TQWorkFlowContainerFed::setPersistentID(const char* text) { _persistentId = TQString(text); }
int TQWorkFlowContainerFed::getSemanticClassification() { return _semanticClassification; }
void TQWorkFlowContainerFed::setSemanticClassification(int value) { _semanticClassification = value; }
TQString TQWorkFlowContainerFed::getShowUserVariableDialog() { return _showUserVariableDialog; }
void TQWorkFlowContainerFed::setShowUserVariableDialog(const char* text) { _showUserVariableDialog = TQString(text); }
