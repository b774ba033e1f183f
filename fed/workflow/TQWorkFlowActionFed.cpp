#include "TQWorkFlowActionFed.h"

#include "PClsEnvFed.h"
#include "PThrow.h"
#include "PWFMgmtImpFed.h"
#include "PWFRethrow.h"
#include "TQException.h"
#include "tqDatastore.h"

TQWorkFlowActionFed::TQWorkFlowActionFed() = default;

TQWorkFlowActionFed::TQWorkFlowActionFed(tqDatastore* datastore) : tqWorkFlowAction(datastore) {
    _checkDatastore("TQWorkFlowActionFed::TQWorkFlowActionFed");
    _impl = new PWFMgmtImpFed(datastore);
}

TQWorkFlowActionFed::TQWorkFlowActionFed(tqDatastore* datastore, const char* name, const char* description)
    : tqWorkFlowAction(datastore, name, description) {
    _checkDatastore("TQWorkFlowActionFed::TQWorkFlowActionFed");
    _impl = new PWFMgmtImpFed(datastore);
}

TQWorkFlowActionFed::~TQWorkFlowActionFed() { delete _impl; }

void TQWorkFlowActionFed::_checkDatastore(const char* method) {
    tqDatastore* datastore = getDatastore();
    if (datastore == nullptr) vloRaiseCore<TQException>(458, method, "");
    if (!datastore->isConnected()) vloRaiseCore<TQException>(310, method, "");
}

PWFMgmtImpFed* TQWorkFlowActionFed::_procedures(const char* method, bool needName) {
    if (getDatastore() == nullptr) vloRaiseCore<TQException>(458, method, "");
    if (needName && getName().length() == 0)
        vloRaise<TQException>(PClsEnvFed::gantryMsg(2505), 2505, PThrowSite{method});
    if (_impl == nullptr) _impl = new PWFMgmtImpFed(getDatastore());
    return _impl;
}

void TQWorkFlowActionFed::add() {
    static const char* const METHOD = "TQWorkFlowActionFed::add";
    _checkDatastore(METHOD);
    PWFMgmtImpFed* impl = _procedures(METHOD, false);
    try {
        _id = impl->addWorkFlowAction(this);
    } catch (const TQException& e) {
        vloRethrowAs<TQException>(e, METHOD);
    }
}

void TQWorkFlowActionFed::del() {
    static const char* const METHOD = "TQWorkFlowActionFed::del";
    PWFMgmtImpFed* impl = _procedures(METHOD, true);
    try {
        impl->delWorkFlowAction(static_cast<const char*>(getName()));
    } catch (const TQException& e) {
        vloRethrowAs<TQException>(e, METHOD);
    }
    _id = -1;
}

void TQWorkFlowActionFed::update() {
    static const char* const METHOD = "TQWorkFlowActionFed::update";
    PWFMgmtImpFed* impl = _procedures(METHOD, true);
    try {
        impl->updateWorkFlowAction(this);
    } catch (const TQException& e) {
        vloRethrowAs<TQException>(e, METHOD);
    }
}

void TQWorkFlowActionFed::retrieve() {
    static const char* const METHOD = "TQWorkFlowActionFed::retrieve";
    PWFMgmtImpFed* impl = _procedures(METHOD, true);
    TQWorkFlowActionFed* found = nullptr;
    try {
        found = impl->retrieveWorkFlowAction(static_cast<const char*>(getName()));
    } catch (const TQException& e) {
        vloRethrowAs<TQException>(e, METHOD);
    }
    _copyFrom(found);
    delete found;
}

void TQWorkFlowActionFed::_copyFrom(TQWorkFlowActionFed* source) {
    if (source == nullptr || source == this) return;
    setName(source->getName());
    setDescription(source->getDescription());
    _id = source->_id;
    setIconDataLen(source->getIconDataLen());
    if (source->getIconData() != nullptr) setIconData(source->getIconData());
    setWFUserExitFlag(source->getWFUserExitFlag());
    setWFUserExitClassName(source->getWFUserExitClassName());
    setWFUserExitFunction(source->getWFUserExitFunction());
    setWFUserExitDLL(source->getWFUserExitDLL());
    setWFUserExitURL(source->getWFUserExitURL());
    setCommand(source->getCommand());
    _auditComment = source->_auditComment;
    setPrompt(source->getPrompt());
    setShortcut(source->getShortcut());
    setPredefined(source->isPredefined());
}

TQString TQWorkFlowActionFed::getAction() const { return _auditComment; }
void TQWorkFlowActionFed::setAction(const char* action) { _auditComment = action; }

void TQWorkFlowActionFed::checkin() { vloRaiseCore<TQException>(341, "TQWorkFlowActionFed::checkin"); }
void TQWorkFlowActionFed::checkout() { vloRaiseCore<TQException>(341, "TQWorkFlowActionFed::checkout"); }
void TQWorkFlowActionFed::unlockCheckedOut() {
    vloRaiseCore<TQException>(341, "TQWorkFlowActionFed::unlockCheckedOut");
}
TQString TQWorkFlowActionFed::getCheckedOutUserid() {
    vloRaiseCore<TQException>(341, "TQWorkFlowActionFed::getCheckedOutUserid");
}
