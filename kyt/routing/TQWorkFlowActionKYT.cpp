#include "TQWorkFlowActionKYT.h"

#include "PRoutingCheckKYT.h"

namespace {

PThrowSite site(const char* method, unsigned long line) { return PThrowSite{method, line}; }

}  // namespace

TQWorkFlowActionKYT::TQWorkFlowActionKYT() : _auditComment(""), _actionCode(-1), _iconHeld(0) {}

TQWorkFlowActionKYT::~TQWorkFlowActionKYT() = default;

void TQWorkFlowActionKYT::setIconDataFromFile(const char* path) {
    tqWorkFlowAction::setIconDataFromFile(path);
    // An empty file keeps the buffer that was there.
    if (tqWorkFlowAction::getIconDataLen() > 0) _iconHeld = tqWorkFlowAction::getIconDataLen();
}

void TQWorkFlowActionKYT::getIconDataToFile(const char* path) { tqWorkFlowAction::getIconDataToFile(path); }

void TQWorkFlowActionKYT::setIconDataLen(long length) {
    routing::checkValue(length, "IconDataLen", 0, 4096, site("TQWorkFlowActionKYT::setIconDataLen", __LINE__));
    tqWorkFlowAction::setIconDataLen(length);
}

char* TQWorkFlowActionKYT::getIconData() const { return tqWorkFlowAction::getIconData(); }

void TQWorkFlowActionKYT::setIconData(const char* data) {
    tqWorkFlowAction::setIconData(data);
    _iconHeld = tqWorkFlowAction::getIconDataLen();
}

long TQWorkFlowActionKYT::_heldIconBytes() const { return getIconData() != nullptr ? _iconHeld : 0; }

#define VLO_ACTION_TEXT(getter, setter, label, maximum)                                                   \
    TQString TQWorkFlowActionKYT::getter() const { return tqWorkFlowAction::getter(); }                   \
    void TQWorkFlowActionKYT::setter(const char* value) {                                                \
        routing::checkText(value, label, 0, maximum, false, site("TQWorkFlowActionKYT::" #setter, __LINE__)); \
        tqWorkFlowAction::setter(routing::stripped(value));                                              \
    }

VLO_ACTION_TEXT(getWFUserExitClassName, setWFUserExitClassName, "UserExitClassName", 200)
VLO_ACTION_TEXT(getWFUserExitFunction, setWFUserExitFunction, "UserExitFunction", 200)
VLO_ACTION_TEXT(getWFUserExitDLL, setWFUserExitDLL, "UserExitDLL", 200)
VLO_ACTION_TEXT(getCommand, setCommand, "Command", 200)
VLO_ACTION_TEXT(getWFUserExitURL, setWFUserExitURL, "UserExitURL", 1024)
VLO_ACTION_TEXT(getPrompt, setPrompt, "Prompt", 254)
VLO_ACTION_TEXT(getShortcut, setShortcut, "Shortcut", 254)
VLO_ACTION_TEXT(getDescription, setDescription, "ACTIONDESC", 254)

#undef VLO_ACTION_TEXT

int TQWorkFlowActionKYT::isPredefined() const { return tqWorkFlowAction::isPredefined(); }

TQString TQWorkFlowActionKYT::getName() const { return tqWorkFlowAction::getName(); }

void TQWorkFlowActionKYT::setName(const char* name) {
    routing::checkText(name, "ACTIONNAME", 1, 32, false, site("TQWorkFlowActionKYT::setName", __LINE__));
    tqWorkFlowAction::setName(routing::stripped(name));
}

long TQWorkFlowActionKYT::getIconDataLen() const { return tqWorkFlowAction::getIconDataLen(); }

TQString TQWorkFlowActionKYT::getAuditComment() const { return _auditComment; }

void TQWorkFlowActionKYT::setAuditComment(const char* comment) {
    routing::checkText(comment, "auditComment", 0, 254, false, site("TQWorkFlowActionKYT::setAuditComment", __LINE__));
    _auditComment = routing::stripped(comment);
}

int TQWorkFlowActionKYT::isSystemDefined() const { return _actionCode >= 0 && _actionCode < 1000 ? 1 : 0; }
