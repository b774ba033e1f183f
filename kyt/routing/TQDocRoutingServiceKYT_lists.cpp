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
        if (flag == 1) {
            PWorkRowKYT row(*call.handle->getConnection());
            rows->bind(1, row.componentId, sizeof row.componentId - 1);
            rows->bind(2, row.itemId, sizeof row.itemId - 1);
            rows->bind(20, row.version);
            std::vector<TQString> pids;
            while ((total <= 0 || static_cast<long>(pids.size()) < total) && rows->next())
                pids.push_back(_buildWorkPackagePidString(row.componentId, row.itemId, row.version));
            if (!pids.empty()) result = TQAny(static_cast<void*>(arrayOf(pids, count)));
        } else if (flag == 2) {
            tqCollection* list = _fetchWorkPackages(call.handle, *rows, total);
            if (list != nullptr) result = TQAny(list);
        }
    };
    _runFrame(frame);
    return result;
}

int TQDocRoutingServiceKYT::getCount(const char* workListName, const char* owner) {
    _enter("getCount");
    const PThrowSite here = routing::serviceSite("TQDocRoutingServiceKYT::getCount", __LINE__);
    checkOwner(owner, here);
    checkListName(workListName, here);
    long count = 0;
    TQAny found = _getWorkList(1, "", workListName, owner, count, 0);
    _leave("getCount");
    return static_cast<int>(static_cast<long>(found));
}

TQString* TQDocRoutingServiceKYT::listWorkPackagePidStrings(const char* workListName, const char* owner, long& count) {
    _enter("listWorkPackagePidStrings");
    const PThrowSite here = routing::serviceSite("TQDocRoutingServiceKYT::listWorkPackagePidStrings", __LINE__);
    checkOwner(owner, here);
    checkListName(workListName, here);
    TQAny found = _getWorkList(0, "", workListName, owner, count, 1);
    _leave("listWorkPackagePidStrings");
    return found.isNull() ? nullptr : static_cast<TQString*>(found.value());
}

tqCollection* TQDocRoutingServiceKYT::listWorkPackages(const char* workListName, const char* owner) {
    _enter("listWorkPackages");
    const PThrowSite here = routing::serviceSite("TQDocRoutingServiceKYT::listWorkPackages", __LINE__);
    checkListName(workListName, here);
    checkOwner(owner, here);
    long count = 0;
    TQAny found = _getWorkList(0, "", workListName, owner, count, 2);
    _leave("listWorkPackages");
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
        if (flag == 1) {
            PWorkRowKYT row(*call.handle->getConnection());
            rows->bind(1, row.componentId, sizeof row.componentId - 1);
            rows->bind(2, row.itemId, sizeof row.itemId - 1);
            rows->bind(20, row.version);
            std::vector<TQString> pids;
            while (rows->next()) pids.push_back(_buildWorkPackagePidString(row.componentId, row.itemId, row.version));
            if (!pids.empty()) result = TQAny(static_cast<void*>(arrayOf(pids, count)));
        } else if (flag == 2) {
            tqCollection* list = _fetchWorkPackages(call.handle, *rows, 0);
            if (list != nullptr) result = TQAny(list);
        }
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
