// Work lists at run time (KYTGETWORKLIST) and the routing of an item
// (KYTGETITEMROUTING).
#include <cstring>
#include <memory>
#include <vector>

#include "KYTResultSet.h"
#include "PConnectHandleKYT.h"
#include "PRoutingCheckKYT.h"
#include "PRoutingFrameKYT.h"
#include "PRoutingIdsKYT.h"
#include "PRoutingListsKYT.h"
#include "PRoutingRowKYT.h"
#include "TQDocRoutingServiceKYT.h"
#include "TQSequentialCollection.h"
#include "TQWorkPackageKYT.h"

namespace {

unsigned long workListMessage(long rc) {
    switch (rc) {
    case 7511: return 4110;
    case 7512: return 4111;
    default: return 4057;
    }
}

void checkOwner(const char* owner, const PThrowSite& site) { routing::checkText(owner, "OWNER", 0, 32, true, site); }
void checkListName(const char* name, const PThrowSite& site) {
    routing::checkText(name, "WORKLISTNAME", 1, 32, false, site);
}

// The pid strings of the rows read, as the array the caller frees.
TQString* arrayOf(std::vector<TQString>& pids, long& count) {
    auto* array = new TQString[pids.size()];
    for (size_t i = 0; i < pids.size(); ++i) array[i] = pids[i];
    count = static_cast<long>(pids.size());
    return array;
}

// What a failure after the rows were read leaves behind: the caller never
// sees it.
void release(TQAny& result, short flag, long& count) {
    if (result.isNull()) return;
    if (flag == 1) delete[] static_cast<TQString*>(result.value());
    else if (flag == 2) routing::deleteOwned<TQWorkPackageKYT>(static_cast<tqCollection*>(result));
    result.setNull();
    count = 0;
}

}  // namespace

void TQDocRoutingServiceKYT::_readWorkRows(PConnectHandleKYT* handle, KYT::ResultSet& rows, short flag, long limit,
                                           long& count, TQAny& result) {
    if (flag == 1) {
        PWorkRowKYT row(*handle->getConnection());
        rows.bind(1, row.componentId, sizeof row.componentId - 1);
        rows.bind(2, row.itemId, sizeof row.itemId - 1);
        rows.bind(20, row.version);
        std::vector<TQString> pids;
        while ((limit <= 0 || static_cast<long>(pids.size()) < limit) && rows.next())
            pids.push_back(_buildWorkPackagePidString(row.componentId, row.itemId, row.version));
        if (!pids.empty()) result = TQAny(static_cast<void*>(arrayOf(pids, count)));
    } else if (flag == 2) {
        tqCollection* list = _fetchWorkPackages(handle, rows, limit);
        if (list != nullptr) result = TQAny(list);
    }
}

TQAny TQDocRoutingServiceKYT::_getWorkList(short countFlag, const char* workListItemId, const char* workListName,
                                           const char* assignedUser, long& count, short flag) {
    _enter("_getWorkList");
    count = 0;
    const char* user = routing::orEmpty(assignedUser);
    const PThrowSite here = routing::serviceSite("TQDocRoutingServiceKYT::_getWorkList", __LINE__);
    char listItem[routing::ITEM_ID_SIZE] = {};
    char listName[33] = {};
    char userField[33] = {};
    short sentCountFlag = countFlag;
    int32_t total = 0;
    KYT::ResultSet* rows = nullptr;
    TQAny result;
    result.setNull();

    PRoutingFrameKYT frame("TQDocRoutingServiceKYT::_getWorkList", "KYTGETWORKLIST");
    frame.privilege = "ItemGetWork/ItemGetAssignedWork";
    frame.debugLine = [&] {
        return routing::format(" TQDocRoutingServiceKYT._getWorkList --> szWListName = [%s]",
                               routing::orEmpty(workListName)) +
               routing::format(", sCountFlag = [%d], flag = [%d]", countFlag, flag) +
               routing::format(", szWListItemID = [%s]", routing::orEmpty(workListItemId)) +
               routing::format(", szAssignedUser = [%s]", user);
    };
    frame.bind = [&](PRoutingCallKYT& call) {
        routing::copyField(listItem, sizeof listItem, workListItemId, here);
        routing::copyField(listName, sizeof listName, workListName, here);
        routing::copyField(userField, sizeof userField, user, here);
        KYT::Statement& st = *call.statement;
        st.bindChar(10, listItem, sizeof listItem, KYT::PARAM_IN, nullptr);
        st.bindChar(11, listName, sizeof listName, KYT::PARAM_IN, nullptr);
        st.bindChar(12, userField, sizeof userField, KYT::PARAM_IN, nullptr);
        st.bind(13, sentCountFlag, KYT::PARAM_IN, nullptr);
        st.bind(14, total, KYT::PARAM_OUT, nullptr);
        rows = &call.resultSet(23);
        st.bind(15, *rows);
    };
    frame.messageOf = workListMessage;
    frame.onFailure = [&] { release(result, flag, count); };
    frame.read = [&](PRoutingCallKYT& call) {
        if (countFlag == 1) {
            result = TQAny(static_cast<long>(total));
            return;
        }
        _readWorkRows(call.handle, *rows, flag, total, count, result);
    };
    _runFrame(frame);
    return result;
}

TQAny TQDocRoutingServiceKYT::_checkedWorkList(const char* method, const char* qualified, const char* workListName,
                                               const char* owner, bool ownerFirst, short countFlag, long& count,
                                               short flag) {
    _enter(method);
    const PThrowSite here = routing::serviceSite(qualified, __LINE__);
    if (ownerFirst) checkOwner(owner, here);
    checkListName(workListName, here);
    if (!ownerFirst) checkOwner(owner, here);
    TQAny found = _getWorkList(countFlag, "", workListName, owner, count, flag);
    _leave(method);
    return found;
}

int TQDocRoutingServiceKYT::getCount(const char* workListName, const char* owner) {
    long count = 0;
    const TQAny found =
        _checkedWorkList("getCount", "TQDocRoutingServiceKYT::getCount", workListName, owner, true, 1, count, 0);
    return static_cast<int>(static_cast<long>(found));
}

TQString* TQDocRoutingServiceKYT::listWorkPackagePidStrings(const char* workListName, const char* owner, long& count) {
    const TQAny found = _checkedWorkList("listWorkPackagePidStrings", "TQDocRoutingServiceKYT::listWorkPackagePidStrings",
                                         workListName, owner, true, 0, count, 1);
    return found.isNull() ? nullptr : static_cast<TQString*>(found.value());
}

tqCollection* TQDocRoutingServiceKYT::listWorkPackages(const char* workListName, const char* owner) {
    long count = 0;
    const TQAny found = _checkedWorkList("listWorkPackages", "TQDocRoutingServiceKYT::listWorkPackages", workListName,
                                         owner, false, 0, count, 2);
    return found.isNull() ? new TQSequentialCollection() : static_cast<tqCollection*>(found);
}

TQAny TQDocRoutingServiceKYT::_listWorkPackagesWithItem(const char* itemPid, long& count, short flag) {
    _enter("_listWorkPackagesWithItem");
    const PThrowSite here = routing::serviceSite("TQDocRoutingServiceKYT::_listWorkPackagesWithItem", __LINE__);
    char item[routing::ITEM_ID_SIZE] = {};
    KYT::ResultSet* rows = nullptr;
    TQAny result;
    result.setNull();

    PRoutingFrameKYT frame("TQDocRoutingServiceKYT::_listWorkPackagesWithItem", "KYTGETITEMROUTING");
    frame.catchAll = 3854;
    frame.bind = [&](PRoutingCallKYT& call) {
        const routing::WorkIds ids = routing::workIdsOf(itemPid, here);
        std::memcpy(item, ids.itemId, sizeof item);
        call.statement->bindChar(10, item, sizeof item, KYT::PARAM_IN, nullptr);
        rows = &call.resultSet(23);
        call.statement->bind(11, *rows);
    };
    frame.messageOf = [](long) -> unsigned long { return 4058; };
    long untouched = count;
    frame.onFailure = [&] {
        release(result, flag, count);
        count = untouched;
    };
    frame.read = [&](PRoutingCallKYT& call) {
        _readWorkRows(call.handle, *rows, flag, 0, count, result);
        rows->close();
    };
    _runFrame(frame);
    return result;
}

TQString* TQDocRoutingServiceKYT::listWorkPackagePidStringsWithItem(const char* itemPid, long& count) {
    _enter("listWorkPackagePidStringsWithItem");
    TQAny found = _listWorkPackagesWithItem(itemPid, count, 1);
    _leave("listWorkPackagePidStringsWithItem");
    return found.isNull() ? nullptr : static_cast<TQString*>(found.value());
}

tqCollection* TQDocRoutingServiceKYT::listWorkPackagesWithItem(const char* itemPid) {
    _enter("listWorkPackagesWithItem");
    long count = 0;
    TQAny found = _listWorkPackagesWithItem(itemPid, count, 2);
    _leave("listWorkPackagesWithItem");
    return found.isNull() ? new TQSequentialCollection() : static_cast<tqCollection*>(found);
}
