/*
 * Finds one engine notification by name, process instance and owner, and keeps a local copy of its
 * fields next to the engine handles. `retrieve` drops what was held, reads the notification
 * through `_read`, then retrieves its process instance, and only after all of that marks the
 * object as retrieved. The getters from `state` to `receiveReason`, as well as `transfer` and
 * `cancel`, go through `_require` and raise until then. `_release` undoes a retrieve and serves
 * the destructor, a repeated retrieve and a failed one alike.
 */
#include "PClsEnvFed.h"
#include "TQWorkFlowNotificationFed.h"

#include <string>

#include "PWorkflowUtil.h"
#include "TQTimestamp.h"
#include "TQWorkFlowFed.h"
#include "TQWorkFlowServiceFed.h"

TQWorkFlowNotificationFed::TQWorkFlowNotificationFed(TQWorkFlowServiceFed* service, const char* workFlowName,
                                                     const char* name, long type)
    : TQWorkFlowNotificationFed(service, workFlowName, name, type, "") {}

// Nothing is fetched here. The service is kept as a bare pointer and used again by `retrieve`, so
// it must outlive this object. The owner is upper-cased, as in `setOwner`, so both ways of giving
// it lead to the same filter.
TQWorkFlowNotificationFed::TQWorkFlowNotificationFed(TQWorkFlowServiceFed* service, const char* workFlowName,
                                                     const char* name, long type, const char* owner)
    : _note(0), _vector(0),
      _table(PWorkflowUtil::engineOf(service, "TQWorkFlowNotificationFed::TQWorkFlowNotificationFed")),
      _type(static_cast<int32_t>(type)), _returnCode(0),
      _service(service), _name(name), _state(0), _workFlowName(workFlowName), _process(nullptr), _priority(0),
      _owner(PWorkflowUtil::upper(owner)), _notificationTime(nullptr), _startTime(nullptr), _creationTime(nullptr),
      _modifiedTime(nullptr), _receivedTime(nullptr), _receiveReason(0), _retrieved(0), _heldType(0) {}

TQWorkFlowNotificationFed::~TQWorkFlowNotificationFed() { _release(); }

// What a retrieve took, each released once, also after a failed retrieve.
void TQWorkFlowNotificationFed::_release() {
    // Cleared first, so the getters refuse from here on and cannot hand out times or a state that
    // are being given up.
    _retrieved = 0;
    delete _process;
    _process = nullptr;
    // Process and activity notifications have different deallocation calls. `_heldType` tells
    // which kind the handles were last read as.
    const bool activity = _heldType == 4;
    PWorkflowUtil::release(activity ? _table->ZpajActivityInstanceNotificationDeallocate
                                    : _table->ZpajProcessInstanceNotificationDeallocate,
                           _note);
    PWorkflowUtil::release(activity ? _table->ZpajActivityInstanceNotificationVectorDeallocate
                                    : _table->ZpajProcessInstanceNotificationVectorDeallocate,
                           _vector);
    PWorkflowUtil::deleteTimes({&_notificationTime, &_startTime, &_creationTime, &_modifiedTime, &_receivedTime});
}

// The default argument lets `transfer` and `cancel` use this as a bare check with T as int.
template <class T>
T TQWorkFlowNotificationFed::_require(const char* function, const T& value) {
    if (!_retrieved) vloRaiseFed(2470, VLO_WF_SITE(function));
    return value;
}

TQString TQWorkFlowNotificationFed::name() { return _name; }
TQString TQWorkFlowNotificationFed::description() { return _description; }
long TQWorkFlowNotificationFed::type() { return _type; }
TQString TQWorkFlowNotificationFed::workFlowName() { return _workFlowName; }
TQString TQWorkFlowNotificationFed::owner() { return _owner; }
long TQWorkFlowNotificationFed::state() { return _require("TQWorkFlowNotificationFed::state", _state); }
long TQWorkFlowNotificationFed::priority() { return _require("TQWorkFlowNotificationFed::priority", _priority); }
// The time getters answer pointers this object owns; the next `retrieve` or the destructor ends
// them. The notification time of a process notification may be null, and so may the start time of
// either kind.
TQTimestamp* TQWorkFlowNotificationFed::notificationTime() {
    return _require("TQWorkFlowNotificationFed::notificationTime", _notificationTime);
}
TQTimestamp* TQWorkFlowNotificationFed::startTime() {
    return _require("TQWorkFlowNotificationFed::startTime", _startTime);
}
TQTimestamp* TQWorkFlowNotificationFed::creationTime() {
    return _require("TQWorkFlowNotificationFed::creationTime", _creationTime);
}
TQTimestamp* TQWorkFlowNotificationFed::modifiedTime() {
    return _require("TQWorkFlowNotificationFed::modifiedTime", _modifiedTime);
}
TQTimestamp* TQWorkFlowNotificationFed::receivedTime() {
    return _require("TQWorkFlowNotificationFed::receivedTime", _receivedTime);
}
long TQWorkFlowNotificationFed::receiveReason() {
    return _require("TQWorkFlowNotificationFed::receiveReason", _receiveReason);
}

void TQWorkFlowNotificationFed::retrieve() {
    // Comes before the type check, so even a call refused with 2466 gives up the earlier copy.
    _release();
    if (_type == 3) getProcessNotification();
    else if (_type == 4) getActivityNotification();
    else vloRaiseFed(2466, VLO_WF_SITE("TQWorkFlowNotificationFed::retrieve"));
    try {
        _process = new TQWorkFlowFed(_service, _workFlowName);
        _process->retrieve();
    } catch (...) {
        // The notification was already read at this point. Without this release the object would
        // keep handles and times for a retrieve that failed; the original exception then goes on
        // unchanged.
        _release();
        throw;
    }
    // Set last, so a failure in any earlier step leaves the object unretrieved.
    _retrieved = 1;
}

void TQWorkFlowNotificationFed::getProcessNotification() { _read(false); }
void TQWorkFlowNotificationFed::getActivityNotification() { _read(true); }

void TQWorkFlowNotificationFed::_read(bool activity) {
    const char* F = activity ? "TQWorkFlowNotificationFed::getActivityNotification"
                             : "TQWorkFlowNotificationFed::getProcessNotification";
    ZpajApiTable* t = _table;
    // Recorded before the query, so that `_release` picks the matching calls even if the query
    // takes a handle and then fails.
    _heldType = activity ? 4 : 3;
    _note = 0;
    _vector = 0;
    // All three conditions must hold, and the owner goes in as an engine user id, not as the name
    // kept in `_owner`. A changed owner therefore takes effect at the next `retrieve`.
    const std::string filter = PWorkflowUtil::filterCondition("NAME", _name) + " AND " +
                               PWorkflowUtil::filterCondition("PROCESS_NAME", _workFlowName) + " AND " +
                               PWorkflowUtil::filterCondition("OWNER", PWorkflowUtil::workflowUserId(_owner));
    // Both the note and the vector from the query are kept, and `_release` gives them back
    // together.
    _note = PWorkflowUtil::queryOne(t,
                                    activity ? PWorkflowUtil::ACTIVITY_NOTIFICATIONS
                                             : PWorkflowUtil::PROCESS_NOTIFICATIONS,
                                    _service->executionService, filter, _vector, _returnCode, 2469, VLO_WF_SITE(F));
    _description = PWorkflowUtil::text(t->ZpajItemDescription, _note);
    const long engineState = activity ? t->ZpajActivityInstanceNotificationState(_note) : t->ZpajItemProcessInstanceState(_note);
    // A state outside the list for its kind is stored as 0. For example, 256 is kept for an
    // activity notification but becomes 0 for a process notification, and 2048 becomes 0 for both.
    const bool known =
        activity ? PWorkflowUtil::oneOf(engineState, {0, 1, 2, 4, 8, 16, 32, 64, 128, 256, 512, 1024, 4096, 8192, 16384})
                 : PWorkflowUtil::oneOf(engineState, {1, 2, 4, 8, 16, 32, 64, 128});
    _state = known ? static_cast<int32_t>(engineState) : 0;
    _modifiedTime = PWorkflowUtil::timestamp(t->ZpajItemLastModificationTime(_note));
    _creationTime = PWorkflowUtil::timestamp(t->ZpajItemCreationTime(_note));
    // The engine is asked first whether a start time exists; if not, the field is not filled.
    if (!t->ZpajItemStartTimeIsNull(_note)) _startTime = PWorkflowUtil::timestamp(t->ZpajItemStartTime(_note));
    if (activity)
        _notificationTime = PWorkflowUtil::timestamp(t->ZpajActivityInstanceNotificationFirstNotificationTime(_note));
    else if (!t->ZpajProcessInstanceNotificationTimeIsNull(_note))
        _notificationTime = PWorkflowUtil::timestamp(t->ZpajProcessInstanceNotificationTime(_note));
    _receivedTime = PWorkflowUtil::timestamp(t->ZpajItemReceivedTime(_note));
    _receiveReason = t->ZpajItemReceivedAs(_note);
    // A process notification is given priority 0 without asking the engine.
    _priority = activity ? t->ZpajActivityInstanceNotificationPriority(_note) : 0;
}

void TQWorkFlowNotificationFed::transfer(const char* userName) {
    static const char* const F = "TQWorkFlowNotificationFed::transfer";
    _require(F);
    if (!userName) vloRaise<TQUsageError>(PCoreStatics::coreMessage(303, ""), 2467, VLO_WF_SITE(F));
    TQString id = PWorkflowUtil::workflowUserId(PWorkflowUtil::upper(userName));
    if (_type == 4) {
        // Both states are the ones copied by the last `retrieve`, not fresh ones. State 16 with
        // the process in state 2 passes; state 2 raises 2476 whatever the process is doing.
        // Process notifications go to the engine without such a test.
        if (!PWorkflowUtil::oneOf(state(), {1, 16, 128, 256, 16384}) ||
            !PWorkflowUtil::oneOf(_process->state(), {2, 16, 64}))
            vloRaiseFed(2476, VLO_WF_SITE(F));
    } else if (_type != 3) {
        vloRaiseFed(2466, VLO_WF_SITE(F));
    }
    // On success the local copy, including `_owner`, stays as it was; set the new owner before
    // retrieving again under it.
    _returnCode = _table->ZpajItemTransfer(_note, id);
    if (_returnCode != 0)
        vloRaise<TQUsageError>(PWorkflowUtil::engineFailureText(2467, ":ZpajItemTransfer [", _returnCode), 2467,
                               VLO_WF_SITE(F));
}

void TQWorkFlowNotificationFed::cancel() {
    static const char* const F = "TQWorkFlowNotificationFed::cancel";
    _require(F);
    // Deletes the item in the engine, while the copied fields here stay readable until the next
    // `retrieve`.
    _returnCode = _table->ZpajItemDelete(_note);
    if (_returnCode != 0)
        vloRaise<TQUsageError>(PWorkflowUtil::engineFailureText(2468, ":ZpajItemDelete [", _returnCode), 2468,
                               VLO_WF_SITE(F));
}

void TQWorkFlowNotificationFed::setOwner(const char* owner) { _owner = PWorkflowUtil::upper(owner); }
