#pragma once
// One item's place in a running routing process, as the routing service
// reads it from the library server: process, work node, priority, owner,
// suspend and notify state with their times. The resume list and the
// container data are read from the server on first use.
#include "TQString.h"
#include "TQTimestamp.h"
#include "vloexport.h"

class tqCollection;
class TQDocRoutingServiceKYT;
struct PWorkPackageExtKYT;

class VLO_EXPORT TQWorkPackageKYT {
public:
    explicit TQWorkPackageKYT(TQDocRoutingServiceKYT* service);
    TQWorkPackageKYT(const TQWorkPackageKYT&) = delete;
    TQWorkPackageKYT& operator=(const TQWorkPackageKYT&) = delete;
    virtual ~TQWorkPackageKYT();

    TQString getPidString();
    TQString getItemPidString();
    TQString getProcessName();
    TQString getWorkNodeName();
    TQString getUserLastMoved();
    TQString getOwner();
    int getPriority();
    int getSuspendState();
    int getNotifyState();
    int getInstance();
    TQTimestamp getTimeLastMoved();
    TQTimestamp getNotifyTime();
    TQTimestamp getResumeTime();
    TQTimestamp getProcessCompletionTime();

    void setPidString(const char* pid);
    void setItemPidString(const char* pid);
    void setPriority(int priority);
    void setInstance(int instance);
    void setTimeLastMoved(TQTimestamp time);
    void setNotifyTime(TQTimestamp time);
    void setResumeTime(TQTimestamp time);
    void setProcessName(const char* name);
    void setWorkNodeName(const char* name);
    void setUserLastMoved(const char* user);
    void setOwner(const char* owner);
    void setSuspendState(int state);
    void setNotifyState(int state);

    // The resume list, read from the server on first use; the work package
    // keeps it.
    tqCollection* getResumeList();
    void setResumeList(tqCollection* list);
    // A new collection of name/value pairs that the caller deletes, or none.
    tqCollection* getContainerData();
    void setContainerData(tqCollection* data);

    // For the routing service.
    void _setProcessCompletionTime(const TQTimestamp& time);
    void _markLoaded(int bits);
    void _setContainerData(tqCollection* data);

private:
    void _deleteResumeList();

    int _instance;
    int _notifyState;
    int _priority;
    int _suspendState;
    tqCollection* _resumeList;
    TQString _itemPidString;
    TQString _owner;
    TQString _pidString;
    TQString _processName;
    TQString _userLastMoved;
    TQString _workNodeName;
    TQTimestamp _notifyTime;
    TQTimestamp _resumeTime;
    TQTimestamp _timeLastMoved;
    PWorkPackageExtKYT* _ext;
};
