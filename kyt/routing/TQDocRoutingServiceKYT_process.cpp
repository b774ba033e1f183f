// Starting, continuing, terminating, suspending and resuming processes.
#include <climits>
#include <cstring>

#include "PClsEnvKYT.h"
#include "PRoutingCheckKYT.h"
#include "PRoutingFrameKYT.h"
#include "PRoutingIdsKYT.h"
#include "TQDocRoutingServiceKYT.h"
#include "TQDocRoutingServiceMgmtKYT.h"
#include "tqCollection.h"

namespace {

// The return-code tables of the three process calls.
unsigned long startMessage(long rc) {
    switch (rc) {
    case 7006: return 3607;
    case 7500: return 4100;
    case 7502: return 4102;
    default: return 4050;
    }
}

unsigned long continueMessage(long rc) {
    switch (rc) {
    case 7006: return 3607;
    case 7508: return 4107;
    case 7524: return 4117;
    default: return 4052;
    }
}

unsigned long terminateMessage(long rc) {
    switch (rc) {
    case 7006: return 3607;
    case 7502: return 4102;
    case 7503: return 4103;
    default: return 4051;
    }
}


}  // namespace

TQString TQDocRoutingServiceKYT::startProcess(const char* processName, const char* itemPid, int priority,
                                              const char* owner, tqCollection* containerData) {
    _enter("startProcess");
    const PThrowSite here = routing::serviceSite("TQDocRoutingServiceKYT::startProcess", __LINE__);
    routing::checkText(owner, "OWNER", 0, 32, true, here);
    routing::checkText(processName, "PROCESSNAME", 1, 32, false, here);
    const char* assigned = routing::orEmpty(owner);

    char item[routing::ITEM_ID_SIZE] = {};
    char component[routing::COMPONENT_ID_SIZE] = {};
    int32_t zero = 0;
    int32_t componentNumber = 0;
    char process[33] = {};
    int sentPriority = priority;
    char ownerField[33] = {};
    char newComponent[routing::COMPONENT_ID_SIZE] = {};
    char newItem[routing::ITEM_ID_SIZE] = {};
    short count = 0;
    TQString result("");

    PRoutingFrameKYT frame("TQDocRoutingServiceKYT::startProcess", "KYTSTARTPROCESS");
    frame.useBlock = 1;
    frame.privilege = "ItemRouteStart";
    frame.debugLine = [&] {
        return routing::format(" TQDocRoutingServiceKYT.startProcess --> process name = [%s]", processName) +
               routing::format(", item_pid = [%s]", routing::orEmpty(itemPid)) +
               routing::format(", priority = [%d]", priority) + routing::format(", owner = [%s]", assigned) +
               routing::format(", containerDataEntryCount = [%d]",
                               containerData != nullptr ? static_cast<int>(containerData->cardinality()) : 0);
    };
    frame.bind = [&](PRoutingCallKYT& call) {
        const routing::WorkIds ids = routing::workIdsOf(itemPid, here);
        std::memcpy(item, ids.itemId, sizeof item);
        std::memcpy(component, ids.componentId, sizeof component);
        componentNumber = static_cast<int32_t>(TQString(component).asInt());
        routing::copyField(process, sizeof process, processName, here);
        routing::copyField(ownerField, sizeof ownerField, assigned, here);
        KYT::Statement& st = *call.statement;
        st.bindChar(10, item, sizeof item, KYT::PARAM_IN, nullptr);
        st.bind(11, zero, KYT::PARAM_IN, nullptr);
        st.bindChar(12, component, sizeof component, KYT::PARAM_IN, nullptr);
        st.bind(13, componentNumber, KYT::PARAM_IN, nullptr);
        st.bindChar(14, process, sizeof process, KYT::PARAM_IN, nullptr);
        st.bind(15, sentPriority, KYT::PARAM_IN, nullptr);
        st.bindChar(16, ownerField, sizeof ownerField, KYT::PARAM_IN, nullptr);
        st.bindVarchar(17, newComponent, sizeof newComponent, KYT::PARAM_OUT, nullptr);
        st.bindVarchar(18, newItem, sizeof newItem, KYT::PARAM_OUT, nullptr);
        count = routing::containerCount(containerData);
        routing::packContainer(*call.parms, containerData, false);
        call.parms->bind(19, KYT::PARAM_IN);
        st.bind(21, count, KYT::PARAM_IN, nullptr);
    };
    frame.messageOf = startMessage;
    frame.read = [&](PRoutingCallKYT&) {
        TQString returned(newComponent);
        returned.strip();
        if (returned == "-1") return;
        result = _newWorkPackagePid(newItem, newComponent);
    };
    _runFrame(frame);
    return result;
}

TQString TQDocRoutingServiceKYT::startProcess(const char* processName, const char* itemPid, int priority,
                                              const char* owner) {
    return startProcess(processName, itemPid, priority, owner, nullptr);
}

TQString TQDocRoutingServiceKYT::continueProcess(const char* workPackagePid, const char* selection,
                                                 const char* owner, tqCollection* containerData) {
    _enter("continueProcess");
    const PThrowSite here = routing::serviceSite("TQDocRoutingServiceKYT::continueProcess", __LINE__);
    routing::checkText(owner, "OWNER", 0, 32, true, here);
    routing::checkText(selection, "MENUNAME", 1, 32, false, here);
    const char* assigned = routing::orEmpty(owner);

    char component[routing::COMPONENT_ID_SIZE] = {};
    char item[routing::ITEM_ID_SIZE] = {};
    char menu[33] = {};
    char ownerField[33] = {};
    char nextItem[routing::ITEM_ID_SIZE] = {};
    short count = 0;
    TQString result("");

    PRoutingFrameKYT frame("TQDocRoutingServiceKYT::continueProcess", "KYTITEMROUTE");
    frame.useBlock = 1;
    frame.privilege = "ItemRoute";
    frame.debugLine = [&] {
        return routing::format(" TQDocRoutingServiceKYT.continueProcess --> workpackage pid = [%s]",
                               routing::orEmpty(workPackagePid)) +
               routing::format(", selection = [%s]", selection) + routing::format(", owner = [%s]", assigned) +
               routing::format(", containerDataEntryCount = [%d]",
                               containerData != nullptr ? static_cast<int>(containerData->cardinality()) : 0);
    };
    frame.bind = [&](PRoutingCallKYT& call) {
        const routing::WorkIds ids = routing::workIdsOf(workPackagePid, here);
        std::memcpy(item, ids.itemId, sizeof item);
        std::memcpy(component, ids.componentId, sizeof component);
        routing::copyField(menu, sizeof menu, selection, here);
        routing::copyField(ownerField, sizeof ownerField, assigned, here);
        KYT::Statement& st = *call.statement;
        const KYT::ParamType direction = _mgmt->getLSLevel() == 2 ? KYT::PARAM_INOUT : KYT::PARAM_IN;
        st.bindChar(10, component, sizeof component, direction, nullptr);
        st.bindChar(11, item, sizeof item, KYT::PARAM_IN, nullptr);
        st.bindChar(12, menu, sizeof menu, KYT::PARAM_IN, nullptr);
        st.bindChar(13, ownerField, sizeof ownerField, KYT::PARAM_IN, nullptr);
        st.bindVarchar(14, nextItem, sizeof nextItem, KYT::PARAM_OUT, nullptr);
        count = routing::containerCount(containerData);
        routing::packContainer(*call.parms, containerData, false);
        call.parms->bind(15, KYT::PARAM_IN);
        st.bind(17, count, KYT::PARAM_IN, nullptr);
    };
    frame.messageOf = continueMessage;
    frame.read = [&](PRoutingCallKYT&) {
        TQString returned(component);
        returned.strip();
        if (returned == "-1") return;
        result = _newWorkPackagePid(nextItem, component);
    };
    _runFrame(frame);
    return result;
}

TQString TQDocRoutingServiceKYT::continueProcess(const char* workPackagePid, const char* selection,
                                                 const char* owner) {
    return continueProcess(workPackagePid, selection, owner, nullptr);
}

void TQDocRoutingServiceKYT::terminateProcess(const char* workPackagePid) {
    _enter("terminateProcess");
    const PThrowSite here = routing::serviceSite("TQDocRoutingServiceKYT::terminateProcess", __LINE__);
    char component[routing::COMPONENT_ID_SIZE] = {};
    char item[routing::ITEM_ID_SIZE] = {};
    PRoutingFrameKYT frame("TQDocRoutingServiceKYT::terminateProcess", "KYTENDPROCESS");
    frame.privilege = "ItemRouteEnd";
    frame.debugLine = [&] {
        return routing::format(" TQDocRoutingServiceKYT.terminateProcess --> workpackage pid = [%s]",
                               routing::orEmpty(workPackagePid));
    };
    frame.bind = [&](PRoutingCallKYT& call) {
        const routing::WorkIds ids = routing::workIdsOf(workPackagePid, here);
        std::memcpy(item, ids.itemId, sizeof item);
        std::memcpy(component, ids.componentId, sizeof component);
        call.statement->bindChar(10, component, sizeof component, KYT::PARAM_IN, nullptr);
        call.statement->bindChar(11, item, sizeof item, KYT::PARAM_IN, nullptr);
    };
    frame.messageOf = terminateMessage;
    _runFrame(frame);
}

void TQDocRoutingServiceKYT::suspendProcess(const char* workPackagePid, int duration, tqCollection* resumeList) {
    _enter("suspendProcess");
    if (resumeList == nullptr)
        routing::checkValue(duration, "duration", 1, LONG_MAX, routing::serviceSite("TQDocRoutingServiceKYT::suspendProcess", __LINE__));
    const TQString pid(routing::orEmpty(workPackagePid));
    try {
        _updateWorkPackage(pid, duration, resumeList, 0, "", nullptr, 0);
    } catch (TQException& e) {
        _leave("suspendProcess");
        if (e.errorId() == 4053) {
            const TQString text = PClsEnvKYT::gantryMsg(4054) + " [packagePid = " + pid + ", duration = " +
                                  TQString(static_cast<long>(duration)) + " mins.]";
            vloRaise<TQUsageError>(text, 4054, routing::serviceSite("TQDocRoutingServiceKYT::suspendProcess", __LINE__));
        }
        e.addLocation(vloLocation({routing::SERVICE_FILE, "TQDocRoutingServiceKYT::suspendProcess", __LINE__}));
        throw;
    }
    _leave("suspendProcess");
}

void TQDocRoutingServiceKYT::resumeProcess(const char* workPackagePid) {
    _enter("resumeProcess");
    try {
        _updateWorkPackage(TQString(routing::orEmpty(workPackagePid)), 0, nullptr, 0, "", nullptr, 1);
    } catch (TQException& e) {
        _leave("resumeProcess");
        if (e.errorId() == 4053)
            vloRaise<TQUsageError>(PClsEnvKYT::gantryMsg(4055), 4055, routing::serviceSite("TQDocRoutingServiceKYT::resumeProcess", __LINE__));
        e.addLocation(vloLocation({routing::SERVICE_FILE, "TQDocRoutingServiceKYT::resumeProcess", __LINE__}));
        throw;
    }
    _leave("resumeProcess");
}
