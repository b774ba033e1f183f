#pragma once
// One work list of this system, kept twice: as an engine work list (name,
// owner, description, filter, sort criteria, threshold) and as a work-list
// definition of the federated library server (name, ACL name). add, update,
// del and retrieve act on both; retrieve also takes a snapshot of the
// list's work items and notifications, handed out as copies.
#include "TQString.h"
#include "ZpajApiTable.h"
#include "vloexport.h"

class TQWorkFlowServiceFed;
class tqCollection;

class VLO_EXPORT TQWorkListFed {
public:
    TQWorkListFed(TQWorkFlowServiceFed* service, const char* name);
    explicit TQWorkListFed(TQWorkFlowServiceFed* service);
    virtual ~TQWorkListFed();

    // An empty name raises TQUsageError 303.
    virtual TQString getName();
    // These need a retrieved list: else TQUsageError 2457.
    virtual TQString getDescription();
    virtual TQString getOwner();
    virtual long getThreshold();
    virtual TQString getFilter();
    virtual TQString getSortCriteria();
    virtual TQString getACLName();
    virtual void setName(const char* name);
    virtual void setDescription(const char* description);
    virtual void setOwner(const char* owner);  // kept upper-cased
    virtual void setThreshold(long threshold);
    virtual void setFilter(const char* filter);
    virtual void setSortCriteria(const char* sortCriteria);
    virtual void setACLName(const char* aclName);
    // New collections of new objects that the caller owns, or null.
    virtual tqCollection* listWorkItems();
    virtual tqCollection* listWorkItemsByTemplate(const char* templateName);
    virtual tqCollection* listWorkItemsByNode(const char* nodeName);
    virtual tqCollection* listWorkItemsByTemplateAndNode(const char* templateName, const char* nodeName);
    virtual tqCollection* listProcessNotifications();
    virtual tqCollection* listActivityNotifications();
    virtual void add();
    virtual void update();
    virtual void del();
    virtual void retrieve();

private:
    TQWorkListFed(const TQWorkListFed&) = delete;
    TQWorkListFed& operator=(const TQWorkListFed&) = delete;

    void _freeLists();
    void _releaseEngine();
    // Raises for an object not retrieved; else answers `value` (a getter's).
    template <class T = int>
    T _require(const char* function, const T& value = T());
    tqCollection* _listItems(const char* function, const char* templateName, const char* nodeName);
    tqCollection* _listNotes(const char* function, tqCollection* from, long type);
    void _snapshot(ZpajHandle list);

    ZpajHandle _list;
    ZpajHandle _vector;
    ZpajApiTable* _table;
    int32_t _returnCode;
    int32_t _retrieved;
    TQWorkFlowServiceFed* _service;
    tqCollection* _workItems;
    tqCollection* _processNotifications;
    tqCollection* _activityNotifications;
    TQString _name;
    TQString _description;
    int32_t _kind;
    TQString _owner;
    int32_t _threshold;
    TQString _filter;
    TQString _sortCriteria;
    TQString _aclName;
};
