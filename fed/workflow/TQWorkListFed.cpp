#include "TQWorkListFed.h"

#include <cstring>

#include "PClsEnvFed.h"
#include "PWorkflowUtil.h"
#include "TQAny.h"
#include "TQException.h"
#include "TQSequentialCollection.h"
#include "TQWorkFlowNotificationFed.h"
#include "TQWorkFlowServiceFed.h"
#include "TQWorkItemFed.h"
#include "TQWorkListAdminFed.h"
#include "tqIterator.h"

namespace {

const size_t TEXT = 4097;

bool systemOwner(const char* owner) { return strlen(owner) > 4 && strncmp(owner, "VLO_", 4) == 0; }

template <typename T>
T* objectAt(TQAny* any) {
    return static_cast<T*>(static_cast<void*>(*any));
}

const char* orNull(const TQString& text) { return text.length() ? static_cast<const char*>(text) : nullptr; }

}  // namespace

TQWorkListFed::TQWorkListFed(TQWorkFlowServiceFed* service, const char* name)
    : _list(0), _vector(0),
      _table(PWorkflowUtil::engineOf(service, "TQWorkListFed::TQWorkListFed")),
      _returnCode(0), _retrieved(0), _service(service),
      _workItems(nullptr), _processNotifications(nullptr), _activityNotifications(nullptr), _name(name),
      _kind(1), _threshold(-1) {}

TQWorkListFed::TQWorkListFed(TQWorkFlowServiceFed* service) : TQWorkListFed(service, "") {}

TQWorkListFed::~TQWorkListFed() {
    _freeLists();
    _releaseEngine();
}

void TQWorkListFed::_freeLists() {
    tqCollection** fields[3] = {&_workItems, &_processNotifications, &_activityNotifications};
    for (int i = 0; i < 3; ++i) {
        tqCollection*& c = *fields[i];
        if (!c) continue;
        tqIterator* it = c->createIterator();
        while (it->more()) {
            TQAny* any = it->next();
            if (i == 0) delete objectAt<TQWorkItemFed>(any);
            else delete objectAt<TQWorkFlowNotificationFed>(any);
        }
        delete it;
        delete c;
        c = nullptr;
    }
}

// The work list and vector held, each released once: after a retrieve, an
// add, a del or a retrieve that failed half-way.
void TQWorkListFed::_releaseEngine() {
    PWorkflowUtil::release(_table->ZpajWorklistDeallocate, _list);
    PWorkflowUtil::release(_table->ZpajWorklistVectorDeallocate, _vector);
}

template <class T>
T TQWorkListFed::_require(const char* function, const T& value) {
    if (!_retrieved) vloRaiseFed(2457, VLO_WF_SITE(function));
    return value;
}

TQString TQWorkListFed::getName() {
    if (!_name.length()) throwUsageError(303, "TQWorkListFed::getName", "");
    return _name;
}
TQString TQWorkListFed::getDescription() { return _require("TQWorkListFed::getDescription", _description); }
TQString TQWorkListFed::getOwner() { return _require("TQWorkListFed::getOwner", _owner); }
long TQWorkListFed::getThreshold() { return _require("TQWorkListFed::getThreshold", _threshold); }
TQString TQWorkListFed::getFilter() { return _require("TQWorkListFed::getFilter", _filter); }
TQString TQWorkListFed::getSortCriteria() { return _require("TQWorkListFed::getSortCriteria", _sortCriteria); }
TQString TQWorkListFed::getACLName() { return _aclName; }
void TQWorkListFed::setName(const char* name) { _name = TQString(name); }
void TQWorkListFed::setDescription(const char* description) { _description = TQString(description); }
void TQWorkListFed::setOwner(const char* owner) { _owner = PWorkflowUtil::upper(owner); }
void TQWorkListFed::setThreshold(long threshold) { _threshold = static_cast<int32_t>(threshold); }
void TQWorkListFed::setFilter(const char* filter) { _filter = TQString(filter); }
void TQWorkListFed::setSortCriteria(const char* sortCriteria) { _sortCriteria = TQString(sortCriteria); }
void TQWorkListFed::setACLName(const char* aclName) { _aclName = TQString(aclName); }

void TQWorkListFed::retrieve() {
    static const char* const F = "TQWorkListFed::retrieve";
    try {
        TQWorkListAdminFed definition(_service->getDatastore(), "", "");
        definition.setName(_name);
        definition.retrieve();
        _aclName = definition.getACLName();
    } catch (TQNotExistException& e) {
        TQString text = PClsEnvFed::gantryMsg(2456);
        vloRaise<TQUsageError>(text + ":Exception Class Name [" + e.name() + "] ", 2456, VLO_WF_SITE(F));
    }
    _freeLists();
    _releaseEngine();
    _retrieved = 0;
    _workItems = new TQSequentialCollection();
    _processNotifications = new TQSequentialCollection();
    _activityNotifications = new TQSequentialCollection();
    _returnCode = _table->ZpajExecutionServiceQueryWorklists(_service->executionService, &_vector);
    if (_returnCode != 0)
        vloRaise<TQUsageError>(
            PWorkflowUtil::engineFailureText(2456, ":ZpajExecutionServiceQueryWorklists [", _returnCode), 2456,
            VLO_WF_SITE(F));
    const uint32_t count = _table->ZpajWorklistVectorSize(_vector);
    for (uint32_t i = 1; i <= count; ++i) {
        ZpajHandle element = _table->ZpajWorklistVectorNextElement(_vector);
        char text[TEXT] = {};
        _table->ZpajPersistentListName(element, text, TEXT);
        if (_name != text) {
            _table->ZpajWorklistDeallocate(&element);
            continue;
        }
        if (!_table->ZpajPersistentListOwnerOfListIsNull(element)) {
            char owner[TEXT] = {};
            _table->ZpajPersistentListOwnerOfList(element, owner, TEXT);
            if (!systemOwner(owner)) {
                _table->ZpajWorklistDeallocate(&element);
                continue;
            }
            _owner = TQString(owner + 4);
        }
        // A later list of the same name replaces an earlier one: release it.
        if (_list) _table->ZpajWorklistDeallocate(&_list);
        _list = element;
        if (!_table->ZpajPersistentListDescriptionIsNull(_list)) {
            _table->ZpajPersistentListDescription(_list, text, TEXT);
            _description = TQString(text);
        }
        if (!_table->ZpajPersistentListThresholdIsNull(_list)) _threshold = _table->ZpajPersistentListThreshold(_list);
        if (!_table->ZpajPersistentListFilterIsNull(_list)) {
            _table->ZpajPersistentListFilter(_list, text, TEXT);
            _filter = TQString(text);
        }
        if (!_table->ZpajPersistentListSortCriteriaIsNull(_list)) {
            _table->ZpajPersistentListSortCriteria(_list, text, TEXT);
            _sortCriteria = TQString(text);
        }
        _snapshot(_list);
        _retrieved = 1;
    }
    if (!_retrieved) {
        _table->ZpajWorklistVectorDeallocate(&_vector);
        _vector = 0;
        vloRaiseFed(2456, VLO_WF_SITE(F));
    }
    tqCollection** fields[3] = {&_workItems, &_processNotifications, &_activityNotifications};
    for (tqCollection** c : fields)
        if ((*c)->cardinality() == 0) {
            delete *c;
            *c = nullptr;
        }
}

// The items and notifications of one taken list, of this system's owners.
void TQWorkListFed::_snapshot(ZpajHandle list) {
    static const char* const F = "TQWorkListFed::retrieve";
    ZpajApiTable* t = _table;
    for (int kind = 0; kind < 3; ++kind) {
        ZpajHandle vector = 0;
        const char* literal = kind == 0   ? ":ZpajWorklistQueryWorkitems ["
                              : kind == 1 ? ":ZpajWorklistQueryProcessInstanceNotifications ["
                                          : ":ZpajWorklistQueryActivityInstanceNotifications [";
        _returnCode = kind == 0   ? t->ZpajWorklistQueryWorkitems(list, &vector)
                      : kind == 1 ? t->ZpajWorklistQueryProcessInstanceNotifications(list, &vector)
                                  : t->ZpajWorklistQueryActivityInstanceNotifications(list, &vector);
        if (_returnCode != 0)
            vloRaise<TQUsageError>(PWorkflowUtil::engineFailureText(2456, literal, _returnCode), 2456, VLO_WF_SITE(F));
        for (;;) {
            ZpajHandle item = kind == 0   ? t->ZpajWorkitemVectorNextElement(vector)
                              : kind == 1 ? t->ZpajProcessInstanceNotificationVectorNextElement(vector)
                                          : t->ZpajActivityInstanceNotificationVectorNextElement(vector);
            if (!item) break;
            char name[TEXT] = {};
            char process[TEXT] = {};
            char owner[TEXT] = {};
            t->ZpajItemName(item, name, TEXT);
            t->ZpajItemProcessInstanceName(item, process, TEXT);
            t->ZpajItemOwner(item, owner, TEXT);
            if (systemOwner(owner)) {
                if (kind == 0)
                    _workItems->addElement(TQAny(static_cast<void*>(new TQWorkItemFed(_service, process, name, owner + 4))));
                else
                    (kind == 1 ? _processNotifications : _activityNotifications)
                        ->addElement(TQAny(static_cast<void*>(
                            new TQWorkFlowNotificationFed(_service, process, name, kind == 1 ? 3 : 4, owner + 4))));
            }
            if (kind == 0) t->ZpajWorkitemDeallocate(&item);
            else if (kind == 1) t->ZpajProcessInstanceNotificationDeallocate(&item);
            else t->ZpajActivityInstanceNotificationDeallocate(&item);
        }
        if (kind == 0) t->ZpajWorkitemVectorDeallocate(&vector);
        else if (kind == 1) t->ZpajProcessInstanceNotificationVectorDeallocate(&vector);
        else t->ZpajActivityInstanceNotificationVectorDeallocate(&vector);
    }
}

void TQWorkListFed::add() {
    static const char* const F = "TQWorkListFed::add";
    TQWorkListAdminFed definition(_service->getDatastore(), _name, _aclName);
    definition.add();
    _freeLists();
    // The handle held from an earlier retrieve is released, not overwritten.
    _releaseEngine();
    _retrieved = 0;
    TQString ownerId = PWorkflowUtil::workflowUserId(_owner);
    int32_t threshold = _threshold;
    _returnCode = _table->ZpajExecutionServiceCreateWorklist(
        _service->executionService, _name, _kind, ownerId, orNull(_description), orNull(_filter),
        orNull(_sortCriteria), _threshold == -1 ? nullptr : &threshold, &_list);
    if (_returnCode != 0) {
        const int32_t rc = _returnCode;
        definition.del();
        vloRaise<TQUsageError>(PWorkflowUtil::engineFailureText(2453, ":ZpajExecutionServiceCreateWorklist [", rc),
                               2453, VLO_WF_SITE(F));
    }
    retrieve();
}

void TQWorkListFed::update() {
    static const char* const F = "TQWorkListFed::update";
    _require(F);
    int32_t threshold = _threshold;
    _returnCode = _table->ZpajPersistentListSetDescription(_list, orNull(_description));
    if (_returnCode != 0)
        vloRaise<TQUsageError>(PWorkflowUtil::engineFailureText(2454, ":ZpajWorklistSetDescription [", _returnCode),
                               2454, VLO_WF_SITE(F));
    _returnCode = _table->ZpajPersistentListSetFilter(_list, orNull(_filter));
    if (_returnCode != 0)
        vloRaise<TQUsageError>(PWorkflowUtil::engineFailureText(2454, ":ZpajWorklistSetFilter [", _returnCode), 2454,
                               VLO_WF_SITE(F));
    _returnCode = _table->ZpajPersistentListSetSortCriteria(_list, orNull(_sortCriteria));
    if (_returnCode != 0)
        vloRaise<TQUsageError>(PWorkflowUtil::engineFailureText(2454, ":ZpajWorklistSetSortCriteria [", _returnCode),
                               2454, VLO_WF_SITE(F));
    _returnCode = _table->ZpajPersistentListSetThreshold(_list, _threshold == -1 ? nullptr : &threshold);
    if (_returnCode != 0)
        vloRaise<TQUsageError>(PWorkflowUtil::engineFailureText(2454, ":ZpajWorklistSetThreshold [", _returnCode), 2454,
                               VLO_WF_SITE(F));
    TQWorkListAdminFed definition(_service->getDatastore(), "", "");
    definition.setName(_name);
    definition.setACLName(_aclName);
    definition.update();
}

void TQWorkListFed::del() {
    static const char* const F = "TQWorkListFed::del";
    _require(F);
    if (_service->isWorkList(_name)) {
        _returnCode = _table->ZpajPersistentListDelete(_list);
        if (_returnCode != 0)
            vloRaise<TQUsageError>(PWorkflowUtil::engineFailureText(2455, ":ZpajWorklistDelete [", _returnCode), 2455,
                                   VLO_WF_SITE(F));
    }
    TQWorkListAdminFed definition(_service->getDatastore(), "", "");
    definition.setName(_name);
    definition.del();
    _retrieved = 0;
    _name = "";
    _description = "";
    _owner = "";
    _filter = "";
    _sortCriteria = "";
    _aclName = "";
    _threshold = -1;
    _freeLists();
    _releaseEngine();
}

tqCollection* TQWorkListFed::listWorkItems() { return _listItems("TQWorkListFed::listWorkItems", nullptr, nullptr); }
tqCollection* TQWorkListFed::listWorkItemsByTemplate(const char* templateName) {
    return _listItems("TQWorkListFed::listWorkItemsByTemplate", templateName ? templateName : "", nullptr);
}
tqCollection* TQWorkListFed::listWorkItemsByNode(const char* nodeName) {
    return _listItems("TQWorkListFed::listWorkItemsByNode", nullptr, nodeName ? nodeName : "");
}
tqCollection* TQWorkListFed::listWorkItemsByTemplateAndNode(const char* templateName, const char* nodeName) {
    return _listItems("TQWorkListFed::listWorkItemsByTemplateAndNode", templateName ? templateName : "",
                      nodeName ? nodeName : "");
}

tqCollection* TQWorkListFed::_listItems(const char* function, const char* templateName, const char* nodeName) {
    _require(function);
    if (!_workItems) return nullptr;
    tqCollection* out = new TQSequentialCollection();
    tqIterator* it = _workItems->createIterator();
    try {
        while (it->more()) {
            TQWorkItemFed* item = objectAt<TQWorkItemFed>(it->next());
            if (!item) continue;
            if (templateName) {
                item->retrieve();
                if (item->workFlowTemplateName() != templateName) continue;
            }
            if (nodeName && item->name() != nodeName) continue;
            out->addElement(TQAny(static_cast<void*>(
                new TQWorkItemFed(_service, item->workFlowName(), item->name(), item->owner()))));
        }
    } catch (...) {
        delete it;
        tqIterator* made = out->createIterator();
        while (made->more()) delete objectAt<TQWorkItemFed>(made->next());
        delete made;
        delete out;
        throw;
    }
    delete it;
    if (out->cardinality() == 0) {
        delete out;
        return nullptr;
    }
    return out;
}

tqCollection* TQWorkListFed::listProcessNotifications() {
    return _listNotes("TQWorkListFed::listProcessNotifications", _processNotifications, 3);
}
tqCollection* TQWorkListFed::listActivityNotifications() {
    return _listNotes("TQWorkListFed::listActivityNotifications", _activityNotifications, 4);
}

tqCollection* TQWorkListFed::_listNotes(const char* function, tqCollection* from, long type) {
    _require(function);
    if (!from) return nullptr;
    tqCollection* out = new TQSequentialCollection();
    tqIterator* it = from->createIterator();
    while (it->more()) {
        TQWorkFlowNotificationFed* note = objectAt<TQWorkFlowNotificationFed>(it->next());
        if (note)
            out->addElement(TQAny(static_cast<void*>(
                new TQWorkFlowNotificationFed(_service, note->workFlowName(), note->name(), type, note->owner()))));
    }
    delete it;
    if (out->cardinality() == 0) {
        delete out;
        return nullptr;
    }
    return out;
}
