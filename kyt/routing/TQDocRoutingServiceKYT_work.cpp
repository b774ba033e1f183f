// Getting work: one call of KYTGETWORK turned into a pid string, a work
// package, a check-out confirmation, a resume list, container data or an
// owner.
#include <cstring>
#include <memory>

#include "KYTResultSet.h"
#include "PClsEnvKYT.h"
#include "PConnectHandleKYT.h"
#include "PRoutingCheckKYT.h"
#include "PRoutingFrameKYT.h"
#include "PRoutingIdsKYT.h"
#include "PRoutingListsKYT.h"
#include "PRoutingRowKYT.h"
#include "PSessionKYT.h"
#include "TQDocRoutingServiceKYT.h"
#include "TQDocRoutingServiceMgmtKYT.h"
#include "TQNVPair.h"
#include "TQResumeListEntryKYT.h"
#include "TQSequentialCollection.h"
#include "TQWorkPackageKYT.h"

namespace {

unsigned long getWorkMessage(long rc) {
    switch (rc) {
    case 7510: return 4109;
    case 7511: return 4110;
    case 7512: return 4111;
    default: return 4056;
    }
}

// The two checks of the "next" forms, in their order.
void checkNext(const char* workListName, const char* owner, const char* qualified) {
    const PThrowSite here = routing::serviceSite(qualified, __LINE__);
    routing::checkText(owner, "OWNER", 0, 32, true, here);
    routing::checkText(workListName, "WORKLISTNAME", 1, 32, false, here);
}

TQString getWorkLine(const char* szIdString, short sType, short sCheckoutFlag, short flag,
                     const char* szCurrentWNItemID, const char* givenOwner) {
    return routing::format(" TQDocRoutingServiceKYT._getWork --> szIdString = [%s]", routing::orEmpty(szIdString)) +
           routing::format(", sType = [%d], sCheckoutFlag = [%d], flag = [%d]", sType, sCheckoutFlag, flag) +
           routing::format(", szCurrentWNItemID = [%s]", routing::orEmpty(szCurrentWNItemID)) +
           routing::format(", szAssignedOwner = [%s]", routing::orEmpty(givenOwner));
}

}  // namespace

// What the work row alone answers: the pid string (flag 1), the check-out
// confirmation (3) or the owner (6).
TQAny TQDocRoutingServiceKYT::_workRowAnswer(short flag, PWorkRowKYT& row) {
    if (flag == 1) return TQAny(_buildWorkPackagePidString(row.componentId, row.itemId, row.version));
    if (flag == 3) return TQAny(1);
    return TQAny(_stripped(row.owner));
}

// The resume list: the item types still needed and how many of each; none
// for no rows. The quantity column is long from level 2 on.
tqCollection* TQDocRoutingServiceKYT::_readResumeList(KYT::ResultSet& resume, int level) {
    int32_t unused1 = 0, unused8 = 0, quantityLong = 0;
    short unused4 = 0, quantityShort = 0;
    char unused2[19] = {}, unused3[27] = {}, unused5[19] = {}, unused6[24] = {}, unused7[24] = {};
    char itemType[33] = {};
    resume.bind(1, unused1);
    resume.bind(2, unused2, sizeof unused2 - 1);
    resume.bind(3, unused3, sizeof unused3 - 1);
    resume.bind(4, unused4);
    resume.bind(5, unused5, sizeof unused5 - 1);
    resume.bind(6, unused6, sizeof unused6 - 1);
    resume.bind(7, unused7, sizeof unused7 - 1);
    resume.bind(8, unused8);
    if (level == 2) resume.bind(9, quantityLong);
    else resume.bind(9, quantityShort);
    resume.bind(10, itemType, sizeof itemType - 1);
    tqCollection* list = nullptr;
    try {
        while (resume.next()) {
            if (list == nullptr) list = new TQSequentialCollection();
            auto entry = std::make_unique<TQResumeListEntryKYT>();
            entry->setRequiredItemTypeName(_stripped(itemType));
            entry->setQuantityNeeded(level == 2 ? static_cast<int>(quantityLong) : quantityShort);
            list->addElement(TQAny(static_cast<void*>(entry.get())));
            entry.release();
        }
    } catch (...) {
        routing::deleteOwned<TQResumeListEntryKYT>(list);
        throw;
    }
    return list;
}

// The container data: (name, value) pairs; none for no rows.
tqCollection* TQDocRoutingServiceKYT::_readContainerData(KYT::ResultSet& container) {
    char name[33] = {};
    char value[255] = {};
    container.bind(1, name, sizeof name - 1);
    container.bind(2, value, sizeof value - 1);
    tqCollection* list = nullptr;
    try {
        while (container.next()) {
            if (list == nullptr) list = new TQSequentialCollection();
            list->addElement(TQAny(TQNVPair(_stripped(name), TQAny(_stripped(value)))));
        }
    } catch (...) {
        delete list;
        throw;
    }
    container.close();
    return list;
}

TQAny TQDocRoutingServiceKYT::_getWork(short sType, const char* szIdString, const char* szCurrentWNItemID,
                                       const char* szAssignedOwner, short sCheckoutFlag, short flag) {
    _enter("_getWork");
    const PThrowSite here = routing::serviceSite("TQDocRoutingServiceKYT::_getWork", __LINE__);
    const char* givenOwner = szAssignedOwner;
    const char* owner = routing::orEmpty(szAssignedOwner);

    short type = sType;
    char idField[33] = {};
    char itemField[routing::ITEM_ID_SIZE] = {};
    char ownerField[33] = {};
    short checkout = sCheckoutFlag;
    char language[4] = {};
    const unsigned idWidth = sType == 0 ? routing::COMPONENT_ID_SIZE : 33;
    KYT::ResultSet* work = nullptr;
    KYT::ResultSet* resume = nullptr;
    KYT::ResultSet* container = nullptr;
    TQAny result;
    result.setNull();
    TQWorkPackageKYT* package = nullptr;

    PRoutingFrameKYT frame;
    frame.method = "_getWork";
    frame.qualified = "TQDocRoutingServiceKYT::_getWork";
    frame.procedure = "KYTGETWORK";
    frame.privilege = flag == 3 ? "ItemGetWork/ItemCheckInOut" : "ItemGetWork/ItemGetAssignedWork";
    frame.debugLine = [&] {
        return getWorkLine(szIdString, sType, sCheckoutFlag, flag, szCurrentWNItemID, givenOwner);
    };
    frame.bind = [&](PRoutingCallKYT& call) {
        routing::copyField(idField, idWidth, szIdString, here);
        routing::copyField(itemField, sizeof itemField, szCurrentWNItemID, here);
        routing::copyField(ownerField, sizeof ownerField, owner, here);
        std::strncpy(language, _languageCode, sizeof language - 1);
        KYT::Statement& st = *call.statement;
        st.bind(10, type, KYT::PARAM_IN, nullptr);
        st.bindChar(11, idField, idWidth, KYT::PARAM_IN, nullptr);
        st.bindChar(12, itemField, sizeof itemField, KYT::PARAM_IN, nullptr);
        st.bindChar(13, ownerField, sizeof ownerField, KYT::PARAM_IN, nullptr);
        st.bind(14, checkout, KYT::PARAM_IN, nullptr);
        st.bindChar(15, language, sizeof language, KYT::PARAM_IN, nullptr);
        work = &call.resultSet(23);
        resume = &call.resultSet(10);
        container = &call.resultSet(5);
        st.bind(16, *work);
        st.bind(17, *resume);
        st.bind(18, *container);
    };
    frame.messageOf = getWorkMessage;
    frame.quiet = [](long rc) { return rc == 7503; };
    frame.onFailure = [&] {
        delete package;
        package = nullptr;
        result.setNull();
    };
    frame.read = [&](PRoutingCallKYT& call) {
        const int level = _mgmt->getLSLevel();
        PWorkRowKYT row(*call.handle->getConnection());
        row.bind(*work, level);
        if (!work->next()) return;
        if (flag == 1 || flag == 3 || flag == 6) {
            result = _workRowAnswer(flag, row);
            return;
        }
        if (flag == 2) {
            package = _workPackageOf(row, *work);
            result = TQAny(static_cast<void*>(package));
            work->close();
        }
        if (flag == 2 || flag == 4) {
            tqCollection* list = _readResumeList(*resume, level);
            if (package != nullptr) {
                if (list != nullptr) package->setResumeList(list);
                package->_markLoaded(1);
            } else {
                result = TQAny(list);
                return;
            }
        }
        if (flag == 2 || flag == 5) {
            if (flag == 5 && sessionOfKYT(*_datastore).dbType() == 0) {
                int32_t unused1 = 0;
                resume->bind(1, unused1);
                resume->next();
            }
            tqCollection* list = _readContainerData(*container);
            if (package != nullptr) {
                package->_setContainerData(list);
                package->_markLoaded(2);
            } else {
                result = TQAny(list);
            }
        }
    };
    _runFrame(frame);
    return result;
}

TQAny TQDocRoutingServiceKYT::_getNextWork(const char* method, const char* qualified, const char* workListName,
                                           const char* owner, short flag) {
    _enter(method);
    checkNext(workListName, owner, qualified);
    TQAny found = _getWork(2, workListName, "", owner, 1, flag);
    _leave(method);
    return found;
}

TQWorkPackageKYT* TQDocRoutingServiceKYT::getNextWorkPackage(const char* workListName, const char* owner) {
    const TQAny found =
        _getNextWork("getNextWorkPackage", "TQDocRoutingServiceKYT::getNextWorkPackage", workListName, owner, 2);
    return found.isNull() ? nullptr : static_cast<TQWorkPackageKYT*>(found.value());
}

TQString TQDocRoutingServiceKYT::getNextWorkPackagePidString(const char* workListName, const char* owner) {
    const TQAny found = _getNextWork("getNextWorkPackagePidString", "TQDocRoutingServiceKYT::getNextWorkPackagePidString",
                                     workListName, owner, 1);
    return found.isNull() ? TQString("") : static_cast<TQString>(found);
}

TQAny TQDocRoutingServiceKYT::_getWorkOf(const char* method, const char* qualified, const char* wpPidString,
                                         short checkOut, short flag) {
    _enter(method);
    const routing::WorkIds ids = routing::workIdsOf(wpPidString, routing::serviceSite(qualified, __LINE__));
    TQAny found = _getWork(0, ids.componentId, ids.itemId, "", checkOut, flag);
    _leave(method);
    return found;
}

int TQDocRoutingServiceKYT::checkOutItemInWorkPackage(const char* wpPidString) {
    const TQAny found = _getWorkOf("checkOutItemInWorkPackage", "TQDocRoutingServiceKYT::checkOutItemInWorkPackage",
                                   wpPidString, 1, 3);
    return found.isNull() ? 0 : 1;
}

TQWorkPackageKYT* TQDocRoutingServiceKYT::retrieveWorkPackage(const char* wpPidString, int checkOut) {
    const TQAny found = _getWorkOf("retrieveWorkPackage", "TQDocRoutingServiceKYT::retrieveWorkPackage", wpPidString,
                                   static_cast<short>(checkOut), 2);
    return found.isNull() ? nullptr : static_cast<TQWorkPackageKYT*>(found.value());
}

int TQDocRoutingServiceKYT::getWorkPackagePriority(const char* wpPidString) {
    _enter("getWorkPackagePriority");
    std::unique_ptr<TQWorkPackageKYT> work(retrieveWorkPackage(wpPidString, 0));
    if (work == nullptr) {
        _leave("getWorkPackagePriority");
        vloRaise<TQUsageError>(PClsEnvKYT::gantryMsg(4103), 4103,
                               routing::serviceSite("TQDocRoutingServiceKYT::getWorkPackagePriority", __LINE__));
    }
    const int priority = work->getPriority();
    _leave("getWorkPackagePriority");
    return priority;
}

tqCollection* TQDocRoutingServiceKYT::getWorkPackageContainerData(const char* wpPidString) {
    const TQAny found = _getWorkOf("getWorkPackageContainerData", "TQDocRoutingServiceKYT::getWorkPackageContainerData",
                                   wpPidString, 0, 5);
    return found.isNull() ? nullptr : static_cast<tqCollection*>(found);
}

TQString TQDocRoutingServiceKYT::getWorkPackageOwner(const char* wpPidString) {
    return _getWorkOf("getWorkPackageOwner", "TQDocRoutingServiceKYT::getWorkPackageOwner", wpPidString, 0, 6).toString();
}
