// Updating work packages: one call of KYTUPDATEWORKPKG for one action
// (suspend, resume, priority, owner, container data).
#include <cstring>
#include <memory>

#include "PClsEnvKYT.h"
#include "PConnectHandleKYT.h"
#include "PParmElementsKYT.h"
#include "PRoutingCheckKYT.h"
#include "PRoutingFrameKYT.h"
#include "PRoutingIdsKYT.h"
#include "TQDatastoreAdminKYT.h"
#include "TQDatastoreDefKYT.h"
#include "TQDocRoutingServiceKYT.h"
#include "TQDocRoutingServiceMgmtKYT.h"
#include "TQNLSKeywordDefKYT.h"
#include "TQResumeListEntryKYT.h"
#include "tqCollection.h"
#include "tqIterator.h"

using namespace parmelement;

namespace {

unsigned long updateMessage(long rc) {
    switch (rc) {
    case 7502: return 4102;
    case 7503: return 4103;
    case 7506: return 4105;
    case 7509: return 4108;
    case 7514: return 4113;
    case 7515: return 4114;
    case 7522: return 4115;
    case 7523: return 4116;
    case 7525: return 4118;
    default: return 4053;
    }
}

int cardinalityOf(tqCollection* list) { return list != nullptr ? static_cast<int>(list->cardinality()) : 0; }

}  // namespace

long TQDocRoutingServiceKYT::_retrieveID(short keywordClass, TQString name) {
    _enter("_retrieveID");
    auto* admin = static_cast<TQDatastoreAdminKYT*>(_definition("_retrieveID")->datastoreAdmin());
    std::unique_ptr<TQNLSKeywordDefKYT> keyword(admin->retrieveNLSKeyword(_languageCode, keywordClass, name));
    const long code = keyword->getCode();
    _leave("_retrieveID");
    return code;
}

void TQDocRoutingServiceKYT::_updateWorkPackage(TQString workPackagePid, int suspendTime, tqCollection* resumeList,
                                                int priority, const char* szAssignedOwner, tqCollection* containerData,
                                                short sAction) {
    _enter("_updateWorkPackage");
    const PThrowSite here = routing::serviceSite("TQDocRoutingServiceKYT::_updateWorkPackage", __LINE__);
    const char* owner = routing::orEmpty(szAssignedOwner);

    short action = sAction;
    char component[routing::COMPONENT_ID_SIZE] = {};
    char item[routing::ITEM_ID_SIZE] = {};
    int sentSuspend = suspendTime;
    int sentPriority = priority;
    char ownerField[33] = {};
    short resumeCount = 0;
    short containerCount = 0;
    std::unique_ptr<PSpParmKYT> second;

    PRoutingFrameKYT frame("TQDocRoutingServiceKYT::_updateWorkPackage", "KYTUPDATEWORKPKG");
    frame.useBlock = 1;
    frame.privilege = "ItemUpdateWork";
    frame.debugLine = [&] {
        return routing::format(" TQDocRoutingServiceKYT._updateWorkPackage --> workpackage pid = [%s]",
                               static_cast<const char*>(workPackagePid)) +
               routing::format(", sAction = [%d], suspend time = [%d], priority = [%d]", sAction, suspendTime,
                               priority) +
               routing::format(", szAssignedOwner = [%s]", owner) +
               routing::format(", resumeListEntryCount = [%d], containerDataEntryCount = [%d]",
                               cardinalityOf(resumeList), cardinalityOf(containerData));
    };
    frame.bind = [&](PRoutingCallKYT& call) {
        const routing::WorkIds ids = routing::workIdsOf(workPackagePid, here);
        std::memcpy(item, ids.itemId, sizeof item);
        std::memcpy(component, ids.componentId, sizeof component);
        routing::copyField(ownerField, sizeof ownerField, owner, here);
        second = std::make_unique<PSpParmKYT>(call.statement, 1, call.handle, 0, 0);
        const bool level2 = _mgmt->getLSLevel() == 2;
        if (resumeList != nullptr) {
            resumeCount = static_cast<short>(resumeList->cardinality());
            std::unique_ptr<tqIterator> it(resumeList->createIterator());
            while (it->more()) {
                auto* entry = static_cast<TQResumeListEntryKYT*>(it->next()->value());
                const TQString typeName = entry->getRequiredItemTypeName();
                const long typeId = typeName.length() > 0 ? _retrieveID(2, typeName) : 0;
                if (typeId < 0)
                    vloRaise<TQUsageError>(PClsEnvKYT::gantryMsg(3886, static_cast<const char*>(typeName)), 3886,
                                           here);
                call.parms->store(kRequestStructure, kResumeStructure);
                call.parms->store(kItemTypeId, typeId);
                if (level2) call.parms->store(kQuantityNeeded, static_cast<long>(entry->getQuantityNeeded()));
                else call.parms->store(kQuantityNeeded, static_cast<short>(entry->getQuantityNeeded()));
            }
        }
        call.parms->bind(17, KYT::PARAM_IN);
        if (sAction == 4) {
            containerCount = routing::containerCount(containerData);
            routing::packContainer(*second, containerData, true);
        }
        second->bind(19, KYT::PARAM_IN);
        KYT::Statement& st = *call.statement;
        st.bind(10, action, KYT::PARAM_IN, nullptr);
        st.bindChar(11, component, sizeof component, KYT::PARAM_IN, nullptr);
        st.bindChar(12, item, sizeof item, KYT::PARAM_IN, nullptr);
        st.bind(13, sentSuspend, KYT::PARAM_IN, nullptr);
        st.bind(14, sentPriority, KYT::PARAM_IN, nullptr);
        st.bindChar(15, ownerField, sizeof ownerField, KYT::PARAM_IN, nullptr);
        st.bind(16, resumeCount, KYT::PARAM_IN, nullptr);
        st.bind(21, containerCount, KYT::PARAM_IN, nullptr);
    };
    frame.messageOf = updateMessage;
    _runFrame(frame);
}

void TQDocRoutingServiceKYT::setWorkPackagePriority(const char* wpPidString, int priority) {
    _enter("setWorkPackagePriority");
    _updateWorkPackage(TQString(routing::orEmpty(wpPidString)), 0, nullptr, priority, "", nullptr, 2);
    _leave("setWorkPackagePriority");
}

void TQDocRoutingServiceKYT::setWorkPackageOwner(const char* wpPidString, const char* owner) {
    _enter("setWorkPackageOwner");
    routing::checkText(owner, "OWNER", 0, 32, true,
                       routing::serviceSite("TQDocRoutingServiceKYT::setWorkPackageOwner", __LINE__));
    _updateWorkPackage(TQString(routing::orEmpty(wpPidString)), 0, nullptr, 0, owner, nullptr, 3);
    _leave("setWorkPackageOwner");
}

void TQDocRoutingServiceKYT::setWorkPackageContainerData(const char* wpPidString, tqCollection* containerData) {
    _enter("setWorkPackageContainerData");
    _updateWorkPackage(TQString(routing::orEmpty(wpPidString)), 0, nullptr, 0, "", containerData, 4);
    _leave("setWorkPackageContainerData");
}
