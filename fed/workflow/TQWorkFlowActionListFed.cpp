#include "TQWorkFlowActionListFed.h"

#include <memory>

#include "PClsEnvFed.h"
#include "PThrow.h"
#include "PWFMgmtImpFed.h"
#include "TQAny.h"
#include "TQException.h"
#include "TQSequentialCollection.h"
#include "TQWorkFlowActionFed.h"
#include "tqDatastore.h"
#include "tqIterator.h"
#include "tqWorkFlowAction.h"

namespace {

constexpr long CACHING_OPTION = 71;

tqWorkFlowAction* actionAt(TQAny* element) { return static_cast<tqWorkFlowAction*>(element->value()); }

}  // namespace

TQWorkFlowActionListFed::TQWorkFlowActionListFed() : _members(new TQSequentialCollection()) {}

TQWorkFlowActionListFed::TQWorkFlowActionListFed(tqDatastore* datastore)
    : tqWorkFlowActionList(datastore),
      _impl(new PWFMgmtImpFed(datastore, "TQWorkFlowActionListFed::TQWorkFlowActionListFed")),
      _members(new TQSequentialCollection()) {}

TQWorkFlowActionListFed::TQWorkFlowActionListFed(tqDatastore* datastore, const char* name, const char* description)
    : tqWorkFlowActionList(datastore, name, description),
      _impl(new PWFMgmtImpFed(datastore, "TQWorkFlowActionListFed::TQWorkFlowActionListFed")),
      _members(new TQSequentialCollection()) {}

TQWorkFlowActionListFed::~TQWorkFlowActionListFed() {
    removeAllWorkFlowActions();
    delete _members;
    delete _impl;
}

template <class Work>
decltype(auto) TQWorkFlowActionListFed::_call(const char* method, Work&& work) {
    return PWFMgmtImpFed::call(_impl, getDatastore(), getName(), 2511, method, work);
}

void TQWorkFlowActionListFed::add() {
    _id = _call("TQWorkFlowActionListFed::add",
                [this](PWFMgmtImpFed& impl) { return impl.addWorkFlowActionList(this); });
}

void TQWorkFlowActionListFed::del() {
    _call("TQWorkFlowActionListFed::del", [this](PWFMgmtImpFed& impl) { impl.delWorkFlowActionList(this); });
}

void TQWorkFlowActionListFed::update() {
    _id = _call("TQWorkFlowActionListFed::update",
                [this](PWFMgmtImpFed& impl) { return impl.updateWorkFlowActionList(this); });
}

void TQWorkFlowActionListFed::retrieve() {
    TQString name = getName();
    _copyFrom(_call("TQWorkFlowActionListFed::retrieve",
                    [&name](PWFMgmtImpFed& impl) { return impl.retrieveWorkFlowActionList(name); }));
}

void TQWorkFlowActionListFed::_copyFrom(TQWorkFlowActionListFed* source) {
    if (source == nullptr || source == this) return;
    const std::unique_ptr<TQWorkFlowActionListFed> read(source);
    setName(source->getName());
    _id = source->_id;
    setItemId(source->getItemId());
    setCompId(source->getCompId());
    setDescription(source->getDescription());
    // The members move here; the source is left with an empty collection.
    removeAllWorkFlowActions();
    delete _members;
    _members = source->_members;
    source->_members = new TQSequentialCollection();
}

void TQWorkFlowActionListFed::addWorkFlowAction(tqWorkFlowAction* action) {
    if (action == nullptr) return;
    const TQString name = action->getName();
    tqIterator* it = _members->createIterator();
    while (it->more()) {
        if (actionAt(it->next())->getName() == name) {
            _members->replaceElementAt(TQAny(static_cast<void*>(action)), *it);
            delete it;
            return;
        }
    }
    delete it;
    _members->addElement(TQAny(static_cast<void*>(action)));
}

void TQWorkFlowActionListFed::removeWorkFlowAction(const char* name) {
    const TQString wanted(name);
    tqIterator* it = _members->createIterator();
    while (it->more()) {
        if (actionAt(it->next())->getName() == wanted) {
            _members->removeElementAt(*it);
            delete it;
            return;
        }
    }
    delete it;
    vloRaise<TQException>(PClsEnvFed::gantryMsg(2638) + wanted, 2638,
                          PThrowSite{"TQWorkFlowActionListFed::removeWorkFlowAction"});
}

void TQWorkFlowActionListFed::removeAllWorkFlowActions() {
    tqIterator* it = _members->createIterator();
    while (it->more()) delete actionAt(it->next());
    delete it;
    _members->removeAllElements();
}

void TQWorkFlowActionListFed::setWorkFlowActions(tqCollection* actions) {
    removeAllWorkFlowActions();
    if (actions == nullptr) return;
    tqIterator* it = actions->createIterator();
    while (it->more()) addWorkFlowAction(actionAt(it->next()));
    delete it;
}

void TQWorkFlowActionListFed::setActions(tqCollection* actions) {
    if (actions == nullptr) return;
    removeAllWorkFlowActions();
    tqIterator* it = actions->createIterator();
    while (it->more()) {
        tqWorkFlowAction* action = actionAt(it->next());
        if (action != nullptr) _members->addElement(TQAny(static_cast<void*>(action)));
    }
    delete it;
}

tqCollection* TQWorkFlowActionListFed::getActions() {
    auto* copy = new TQSequentialCollection();
    tqIterator* it = _members->createIterator();
    while (it->more()) copy->addElement(*it->next());
    delete it;
    return copy;
}

tqCollection* TQWorkFlowActionListFed::listWorkFlowActions() {
    bool callerOwnsActions = false;
    return _listWorkFlowActions(callerOwnsActions);
}

tqCollection* TQWorkFlowActionListFed::_listWorkFlowActions(bool& callerOwnsActions) {
    static const char* const METHOD = "TQWorkFlowActionListFed::listWorkFlowActions";
    tqDatastore* datastore = getDatastore();
    if (datastore == nullptr) vloRaiseCore<TQException>(458, METHOD, "");
    TQAny option;
    datastore->getOption(CACHING_OPTION, option);
    const long caching = static_cast<long>(option);
    if (caching != 0 && caching != 1) vloRaiseCore<TQException>(313, METHOD, "");
    if (_impl == nullptr) _impl = new PWFMgmtImpFed(datastore);
    callerOwnsActions = caching == 0;
    if (caching == 0) return _impl->listActionInList(static_cast<const char*>(getName()));
    if (_retrieved == 0) {
        tqCollection* read = _impl->listActionInList(static_cast<const char*>(getName()));
        tqIterator* it = read->createIterator();
        while (it->more()) {
            tqWorkFlowAction* action = actionAt(it->next());
            if (action != nullptr) _members->addElement(TQAny(static_cast<void*>(action)));
        }
        delete it;
        _retrieved = 1;
        return read;
    }
    if (_members->cardinality() == 0) return nullptr;
    return getActions();
}

tqCollection* TQWorkFlowActionListFed::getWorkFlowActions() { return listWorkFlowActions(); }

TQString* TQWorkFlowActionListFed::listWorkFlowActionNames(long& count) {
    bool callerOwnsActions = false;
    tqCollection* actions = _listWorkFlowActions(callerOwnsActions);
    count = actions != nullptr ? static_cast<long>(actions->cardinality()) : 0;
    auto* names = new TQString[static_cast<size_t>(count)];
    if (actions != nullptr) {
        long i = 0;
        tqIterator* it = actions->createIterator();
        while (it->more()) {
            tqWorkFlowAction* action = actionAt(it->next());
            names[i++] = action->getName();
            if (callerOwnsActions) delete action;
        }
        delete it;
        delete actions;
    }
    return names;
}

void TQWorkFlowActionListFed::checkin() {
    vloRaiseCore<TQException>(341, "TQWorkFlowActionListFed::checkin");
}
void TQWorkFlowActionListFed::checkout() {
    vloRaiseCore<TQException>(341, "TQWorkFlowActionListFed::checkout");
}
void TQWorkFlowActionListFed::unlockCheckedOut() {
    vloRaiseCore<TQException>(341, "TQWorkFlowActionListFed::unlockCheckedOut");
}
TQString TQWorkFlowActionListFed::getCheckedOutUserid() {
    vloRaiseCore<TQException>(341, "TQWorkFlowActionListFed::getCheckedOutUserid");
}
