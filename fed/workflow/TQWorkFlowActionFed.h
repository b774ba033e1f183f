#pragma once
// One workflow action of the federated library server: the framework's
// action with an audit comment and the catalogue id, stored, updated,
// deleted and read through its own procedure object. Actions cannot be
// checked out.
#include "TQString.h"
#include "tqWorkFlowAction.h"
#include "vloexport.h"

class PWFMgmtImpFed;
class tqDatastore;

class VLO_EXPORT TQWorkFlowActionFed : public tqWorkFlowAction {
public:
    TQWorkFlowActionFed();
    // A null datastore raises TQException 458, one not connected 310.
    explicit TQWorkFlowActionFed(tqDatastore* datastore);
    TQWorkFlowActionFed(tqDatastore* datastore, const char* name, const char* description);
    ~TQWorkFlowActionFed() override;

    void checkin() override;
    void checkout() override;
    void unlockCheckedOut() override;
    TQString getCheckedOutUserid() override;
    // The action text is the audit comment.
    TQString getAction() const override;
    void setAction(const char* action) override;
    void add() override;
    void del() override;
    void update() override;
    void retrieve() override;

    TQString getAuditComment() const { return _auditComment; }
    void setAuditComment(const char* comment) { _auditComment = comment; }
    long getID() const { return _id; }
    void setID(long id) { _id = id; }

private:
    // `work` on the procedure object, for `method` (PWFMgmtImpFed::call);
    // unless `named` is false, an action without a name raises 2505.
    template <class Work>
    decltype(auto) _call(const char* method, Work&& work, bool named = true);
    // Takes over what an action read from the server holds, and deletes it.
    void _copyFrom(TQWorkFlowActionFed* source);

    TQString _auditComment;
    long _id = -1;
    PWFMgmtImpFed* _impl = nullptr;
};
