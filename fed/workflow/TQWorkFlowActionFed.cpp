#include "TQWorkFlowActionFed.h"

#include <memory>

#include "PThrow.h"
#include "PWFMgmtImpFed.h"
#include "TQException.h"
#include "tqDatastore.h"

TQWorkFlowActionFed::TQWorkFlowActionFed() = default;

TQWorkFlowActionFed::TQWorkFlowActionFed(tqDatastore* datastore)
    : tqWorkFlowAction(datastore), _impl(new PWFMgmtImpFed(datastore, "TQWorkFlowActionFed::TQWorkFlowActionFed")) {}

TQWorkFlowActionFed::TQWorkFlowActionFed(tqDatastore* datastore, const char* name, const char* description)
    : tqWorkFlowAction(datastore, name, description),
      _impl(new PWFMgmtImpFed(datastore, "TQWorkFlowActionFed::TQWorkFlowActionFed")) {}

TQWorkFlowActionFed::~TQWorkFlowActionFed() { delete _impl; }

template <class Work>
decltype(auto) TQWorkFlowActionFed::_call(const char* method, Work&& work, bool named) {
    return PWFMgmtImpFed::call(_impl, getDatastore(), getName(), named ? 2505 : 0, method, work);
}

void TQWorkFlowActionFed::add() {
    tqDatastore* datastore = getDatastore();
    if (datastore != nullptr && !datastore->isConnected())
        vloRaiseCore<TQException>(310, "TQWorkFlowActionFed::add", "");
    // An action is added without a name check.
    _id = _call(
        "TQWorkFlowActionFed::add", [this](PWFMgmtImpFed& impl) { return impl.addWorkFlowAction(this); }, false);
}

void TQWorkFlowActionFed::del() {
    _call("TQWorkFlowActionFed::del",
          [this](PWFMgmtImpFed& impl) { impl.delWorkFlowAction(static_cast<const char*>(getName())); });
    _id = -1;
}

void TQWorkFlowActionFed::update() {
    _call("TQWorkFlowActionFed::update", [this](PWFMgmtImpFed& impl) { impl.updateWorkFlowAction(this); });
}

void TQWorkFlowActionFed::retrieve() {
    TQString name = getName();
    _copyFrom(_call("TQWorkFlowActionFed::retrieve",
                    [&name](PWFMgmtImpFed& impl) { return impl.retrieveWorkFlowAction(name); }));
}

void TQWorkFlowActionFed::_copyFrom(TQWorkFlowActionFed* source) {
    if (source == nullptr || source == this) return;
    const std::unique_ptr<TQWorkFlowActionFed> read(source);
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
