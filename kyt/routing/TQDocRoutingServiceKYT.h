#pragma once
// The run-time document-routing service of the main connector: it starts
// items on routing processes, moves, suspends, resumes and ends them, and
// reads and updates work packages and work lists, each through one call of
// a library-server routing procedure. It owns the routing definition
// manager of its datastore.
#include <memory>

#include "PLogHolderKYT.h"
#include "TQAny.h"
#include "TQString.h"
#include "TQTimestamp.h"
#include "tqService.h"
#include "vloexport.h"

class PConnectHandleKYT;
class PLogManagerKYT;
class TQDatastoreAdminKYT;
class TQDatastoreDefKYT;
class TQDatastoreKYT;
class TQDocRoutingServiceMgmtKYT;
class TQPidKYT;
class TQWorkPackageKYT;
class tqCollection;
struct PRoutingAnchorKYT;
struct PRoutingFrameKYT;
struct PWorkRowKYT;

namespace KYT {
class ResultSet;
}

class VLO_EXPORT TQDocRoutingServiceKYT : public tqService {
public:
    explicit TQDocRoutingServiceKYT(TQDatastoreKYT* datastore);
    TQDocRoutingServiceKYT(const TQDocRoutingServiceKYT&) = delete;
    TQDocRoutingServiceKYT& operator=(const TQDocRoutingServiceKYT&) = delete;
    ~TQDocRoutingServiceKYT() override;

    int isConnected() override;
    TQHandle* connection() override;
    TQDocRoutingServiceMgmtKYT* getDocRoutingServiceMgmt();

    TQString startProcess(const char* processName, const char* itemPid, int priority, const char* owner,
                          tqCollection* containerData);
    TQString startProcess(const char* processName, const char* itemPid, int priority, const char* owner);
    TQString continueProcess(const char* workPackagePid, const char* selection, const char* owner,
                             tqCollection* containerData);
    TQString continueProcess(const char* workPackagePid, const char* selection, const char* owner);
    void terminateProcess(const char* workPackagePid);

    void suspendProcess(const char* workPackagePid, int duration, tqCollection* resumeList);
    void resumeProcess(const char* workPackagePid);

    TQWorkPackageKYT* getNextWorkPackage(const char* workListName, const char* owner);
    TQString getNextWorkPackagePidString(const char* workListName, const char* owner);
    int checkOutItemInWorkPackage(const char* wpPidString);
    TQWorkPackageKYT* retrieveWorkPackage(const char* wpPidString, int checkOut);
    int getWorkPackagePriority(const char* wpPidString);
    tqCollection* getWorkPackageContainerData(const char* wpPidString);
    TQString getWorkPackageOwner(const char* wpPidString);

    void setWorkPackagePriority(const char* wpPidString, int priority);
    void setWorkPackageOwner(const char* wpPidString, const char* owner);
    void setWorkPackageContainerData(const char* wpPidString, tqCollection* containerData);

    int getCount(const char* workListName, const char* owner);
    TQString* listWorkPackagePidStrings(const char* workListName, const char* owner, long& count);
    tqCollection* listWorkPackages(const char* workListName, const char* owner);

    TQString* listWorkPackagePidStringsWithItem(const char* itemPid, long& count);
    tqCollection* listWorkPackagesWithItem(const char* itemPid);

    // For the work packages this service hands out.
    TQAny _getWork(short sType, const char* szIdString, const char* szCurrentWNItemID,
                   const char* szAssignedOwner, short sCheckoutFlag, short flag);
    std::weak_ptr<PRoutingAnchorKYT> _anchorOf() const;

private:
    void _updateWorkPackage(TQString workPackagePid, int suspendTime, tqCollection* resumeList, int priority,
                            const char* szAssignedOwner, tqCollection* containerData, short sAction);
    long _retrieveID(short keywordClass, TQString name);
    TQAny _getWorkList(short countFlag, const char* workListItemId, const char* workListName,
                       const char* assignedUser, long& count, short flag);
    TQAny _listWorkPackagesWithItem(const char* itemPid, long& count, short flag);
    // What _getWorkList answers for a public method once the owner and the
    // work-list name passed their checks (the owner's first or second).
    TQAny _checkedWorkList(const char* method, const char* qualified, const char* workListName, const char* owner,
                           bool ownerFirst, short countFlag, long& count, short flag);
    // What _getWork answers for the work package a public method names by
    // its id, between that method's trace lines.
    TQAny _getWorkOf(const char* method, const char* qualified, const char* wpPidString, short checkOut, short flag);
    // The same for the next work package of a work list.
    TQAny _getNextWork(const char* method, const char* qualified, const char* workListName, const char* owner,
                       short flag);

    TQString _buildWorkPackagePidString(const char* componentId, const char* itemId, short version);
    TQTimestamp _string2Timestamp(TQString text);
    TQString _stripped(TQString text);
    TQString _getObjectType(TQPidKYT& pid);
    tqCollection* _fetchWorkPackages(PConnectHandleKYT* handle, KYT::ResultSet& rows, long maxRows);
    // The rows of a work-list read: pid strings (flag 1, `count` of them) or
    // work packages (flag 2) into `result`, at most `limit` when above 0.
    void _readWorkRows(PConnectHandleKYT* handle, KYT::ResultSet& rows, short flag, long limit, long& count,
                       TQAny& result);
    TQWorkPackageKYT* _workPackageOf(PWorkRowKYT& row, KYT::ResultSet& rows);
    // The steps of _getWork.
    tqCollection* _readResumeList(KYT::ResultSet& resume, int level);
    tqCollection* _readContainerData(KYT::ResultSet& container);
    TQAny _workRowAnswer(short flag, PWorkRowKYT& row);
    TQString _newWorkPackagePid(const char* itemId, const char* componentId);

    void _runFrame(PRoutingFrameKYT& frame);
    void _enter(const char* method);
    void _leave(const char* method);
    void _checkConnected(const char* method);
    // The session's datastore definition: a disconnect frees it (and the
    // administration it holds) and a new connect makes another, so it is
    // taken at each use (310 when not connected).
    TQDatastoreDefKYT* _definition(const char* method);

    TQDatastoreKYT* _datastore;
    PLogHolderKYT _logger;
    TQDocRoutingServiceMgmtKYT* _mgmt;
    TQString _languageCode;
    std::shared_ptr<PRoutingAnchorKYT> _anchor;
};
