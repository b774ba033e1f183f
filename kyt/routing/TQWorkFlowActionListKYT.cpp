#include "TQWorkFlowActionListKYT.h"

#include <memory>

#include "PClsEnvKYT.h"
#include "PRoutingGuardKYT.h"
#include "TQAny.h"
#include "TQSequentialCollection.h"
#include "tqIterator.h"
#include "tqWorkFlowAction.h"

namespace {

PThrowSite site(const char* method, unsigned long line) { return PThrowSite{method, line}; }

tqWorkFlowAction* actionOf(const TQAny* element) { return static_cast<tqWorkFlowAction*>(element->value()); }

}  // namespace

TQWorkFlowActionListKYT::TQWorkFlowActionListKYT() : _actions(nullptr), _actionListCode(-1) {}

TQWorkFlowActionListKYT::~TQWorkFlowActionListKYT() { removeAllWorkFlowActions(); }

tqCollection* TQWorkFlowActionListKYT::listWorkFlowActions() {
    if (_actions == nullptr) _actions = new TQSequentialCollection();
    return _actions;
}

void TQWorkFlowActionListKYT::addWorkFlowAction(tqWorkFlowAction* action) {
    const PThrowSite here = site("TQWorkFlowActionListKYT::addWorkFlowAction", __LINE__);
    if (action == nullptr)
        vloRaise<TQUsageError>(PClsEnvKYT::gantryMsg(3657) + " ACTION = NULL", 3657, here);
    routing::guarded(here, [&] {
        tqCollection* held = listWorkFlowActions();
        const TQString name = action->getName();
        std::unique_ptr<tqIterator> it(held->createIterator());
        while (it->more())
            if (actionOf(it->next())->getName() == name)
                vloRaise<TQUsageError>(PClsEnvKYT::gantryMsg(7215) + " : " + name, 7215, here);
        held->addElement(TQAny(static_cast<void*>(action)));
    });
}

TQString* TQWorkFlowActionListKYT::listWorkFlowActionNames(long& count) {
    count = 0;
    if (_actions == nullptr || _actions->cardinality() == 0) return nullptr;
    TQString* names = nullptr;
    return routing::guarded(
        site("TQWorkFlowActionListKYT::listWorkFlowActionNames", __LINE__),
        [&] {
            names = new TQString[_actions->cardinality()];
            std::unique_ptr<tqIterator> it(_actions->createIterator());
            while (it->more()) {
                names[count] = actionOf(it->next())->getName();
                ++count;
            }
            return names;
        },
        [&] {
            delete[] names;
            count = 0;
        });
}

void TQWorkFlowActionListKYT::removeWorkFlowAction(const char* name) {
    if (_actions == nullptr) return;
    const PThrowSite here = site("TQWorkFlowActionListKYT::removeWorkFlowAction", __LINE__);
    routing::guarded(here, [&] {
        const TQString wanted(name != nullptr ? name : "");
        std::unique_ptr<tqIterator> it(_actions->createIterator());
        while (it->more()) {
            tqWorkFlowAction* action = actionOf(it->next());
            if (action->getName() == wanted) {
                _actions->removeElementAt(*it);
                delete action;
                return;
            }
        }
        vloRaise<TQUsageError>(PClsEnvKYT::gantryMsg(7216) + " : " + wanted, 7216, here);
    });
}

void TQWorkFlowActionListKYT::removeAllWorkFlowActions() {
    if (_actions == nullptr) return;
    std::unique_ptr<tqIterator> it(_actions->createIterator());
    while (it->more()) delete actionOf(it->next());
    it.reset();
    delete _actions;
    _actions = nullptr;
}

void TQWorkFlowActionListKYT::setWorkFlowActions(tqCollection* actions) {
    routing::checkPointer(actions, "WorkflowActions", site("TQWorkFlowActionListKYT::setWorkFlowActions", __LINE__));
    // Handed what it holds already: freeing it would keep freed actions.
    if (actions == _actions) return;
    removeAllWorkFlowActions();
    _actions = actions;
}

TQString TQWorkFlowActionListKYT::getDescription() const { return tqWorkFlowActionList::getDescription(); }

TQString TQWorkFlowActionListKYT::getName() const { return tqWorkFlowActionList::getName(); }

void TQWorkFlowActionListKYT::setDescription(const char* description) {
    routing::checkText(description, "ActionListDescription", 0, 254, false,
                       site("TQWorkFlowActionListKYT::setDescription", __LINE__));
    tqWorkFlowActionList::setDescription(routing::stripped(description));
}

void TQWorkFlowActionListKYT::setName(const char* name) {
    routing::checkText(name, "ActionListName", 1, 32, false, site("TQWorkFlowActionListKYT::setName", __LINE__));
    tqWorkFlowActionList::setName(routing::stripped(name));
}
