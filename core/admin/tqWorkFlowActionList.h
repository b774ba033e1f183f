#pragma once
#include "TQString.h"
#include "tqCheckableObject.h"
#include "vloexport.h"

class tqCollection;
class tqDatastore;
class tqWorkFlowAction;

// A named and described list of workflow actions, itself a definition that
// a server stores. The base keeps the identifiers, the datastore (not
// owned), the name and the description; the members belong to the
// connectors, and everything that needs them or a server raises
// TQUsageError 341 until a connector overrides it. Connectors keep this
// order of operations.
class VLO_EXPORT tqWorkFlowActionList : public tqCheckableObject {
public:
    tqWorkFlowActionList();
    explicit tqWorkFlowActionList(tqDatastore* datastore);
    tqWorkFlowActionList(tqDatastore* datastore, const char* name, const char* description);
    ~tqWorkFlowActionList() override;

    void checkin() override;
    void checkout() override;
    void unlockCheckedOut() override;
    TQString getCheckedOutUserid() override;
    virtual TQString getItemId() const;
    virtual void setItemId(const char* itemId);
    virtual TQString getCompId() const;
    virtual void setCompId(const char* compId);
    virtual tqCollection* getWorkFlowActions();
    virtual void addWorkFlowAction(tqWorkFlowAction* action);
    virtual TQString* listWorkFlowActionNames(long& count);
    virtual void removeAllWorkFlowActions();
    virtual void removeWorkFlowAction(const char* name);
    virtual void setWorkFlowActions(tqCollection* actions);
    virtual void add();
    virtual void del();
    virtual void update();
    virtual void retrieve();
    virtual void setDatastore(tqDatastore* datastore);
    virtual tqDatastore* getDatastore();
    virtual TQString getDescription() const;
    virtual TQString getName() const;
    virtual void setDescription(const char* description);
    virtual void setName(const char* name);

private:
    TQString _itemId;
    TQString _compId;
    tqDatastore* _datastore;
    TQString _name;
    TQString _description;
};
