#pragma once
// A workflow action of the main connector: a named command that a routing
// client offers on a work item. Every text a caller sets is checked against
// the library server's column limits and kept without surrounding blanks;
// the library-server code is set only by the definition manager.
#include "TQString.h"
#include "tqWorkFlowAction.h"
#include "vloexport.h"

class TQDocRoutingServiceMgmtKYT;
template <class T>
class PWorkFlowObjectCache;

class VLO_EXPORT TQWorkFlowActionKYT : public tqWorkFlowAction {
public:
    TQWorkFlowActionKYT();
    ~TQWorkFlowActionKYT() override;

    void setIconDataFromFile(const char* path) override;
    void getIconDataToFile(const char* path) override;
    // 0 to 4096; the icon bytes are not touched.
    void setIconDataLen(long length) override;
    char* getIconData() const override;
    void setIconData(const char* data) override;
    TQString getWFUserExitClassName() const override;
    void setWFUserExitClassName(const char* className) override;
    TQString getWFUserExitFunction() const override;
    void setWFUserExitFunction(const char* function) override;
    TQString getWFUserExitDLL() const override;
    void setWFUserExitDLL(const char* library) override;
    TQString getCommand() const override;
    void setCommand(const char* command) override;
    TQString getWFUserExitURL() const override;
    void setWFUserExitURL(const char* url) override;
    TQString getPrompt() const override;
    void setPrompt(const char* prompt) override;
    TQString getShortcut() const override;
    void setShortcut(const char* shortcut) override;
    int isPredefined() const override;
    TQString getDescription() const override;
    void setDescription(const char* description) override;
    void setName(const char* name) override;

    TQString getName() const override;
    long getIconDataLen() const override;
    TQString getAuditComment() const;
    void setAuditComment(const char* comment);
    // 1 for a code of 0 to 999 (the server's own actions).
    int isSystemDefined() const;

private:
    friend class TQDocRoutingServiceMgmtKYT;
    template <class T>
    friend class PWorkFlowObjectCache;
    friend struct PRoutingDefsAccessKYT;

    // Icon bytes the buffer really holds (the length may be set alone).
    long _heldIconBytes() const;

    TQString _auditComment;
    long _actionCode;
    long _iconHeld;
};
