// The service's listings and existence tests.
#include <cstring>
#include <memory>
#include <string>

#include "PWorkflowUtil.h"
#include "TQAny.h"
#include "TQException.h"
#include "TQSequentialCollection.h"
#include "TQWorkFlowFed.h"
#include "TQWorkFlowServiceFed.h"
#include "TQWorkFlowTemplateFed.h"
#include "TQWorkItemFed.h"
#include "TQWorkListAdminFed.h"
#include "TQWorkListFed.h"
#include "TQWorkFlowDiagramFed.h"
#include "TQWorkFlowMgmtFed.h"
#include "tqDatastore.h"
#include "tqDatastoreAdmin.h"
#include "tqDatastoreDef.h"
#include "tqIterator.h"

namespace {

enum Kind { instances = 0, workitems = 1, templates = 2, worklists = 3 };

const size_t TEXT = 4097;

// The objects of a partly filled listing, deleted when a lookup ends it.
template <typename T>
void deleteAll(tqCollection* collection) {
    if (!collection) return;
    tqIterator* it = collection->createIterator();
    while (it->more()) delete static_cast<T*>(static_cast<void*>(*it->next()));
    delete it;
    delete collection;
}

void deleteObjects(int kind, tqCollection* c) {
    switch (kind) {
    case instances: deleteAll<TQWorkFlowFed>(c); break;
    case workitems: deleteAll<TQWorkItemFed>(c); break;
    case templates: deleteAll<TQWorkFlowTemplateFed>(c); break;
    default: deleteAll<TQWorkListFed>(c); break;
    }
}

}  // namespace

tqCollection* TQWorkFlowServiceFed::listWorkFlows() { return listWorkFlows(nullptr, nullptr, -1); }

tqCollection* TQWorkFlowServiceFed::listWorkFlows(const char* filter, const char* sortCriteria, int threshold) {
    return _listEngine("TQWorkFlowServiceFed::listWorkFlows", 2451, instances, filter, sortCriteria, threshold);
}

tqCollection* TQWorkFlowServiceFed::listWorkItems(const char* filter, const char* sortCriteria, int threshold) {
    return _listEngine("TQWorkFlowServiceFed::listWorkItems", 2464, workitems, filter, sortCriteria, threshold);
}

tqCollection* TQWorkFlowServiceFed::listWorkFlowTemplates() {
    return _listEngine("TQWorkFlowServiceFed::listWorkFlowTemplates", 2474, templates, nullptr, nullptr, -1);
}

tqCollection* TQWorkFlowServiceFed::listWorkLists() {
    return _listEngine("TQWorkFlowServiceFed::listWorkLists", 2456, worklists, nullptr, nullptr, -1);
}

namespace {

// The routing-definition management of the service's datastore: the
// federated datastore's own facade; the main connector's administration
// offers none and refuses. Other datastores are refused with 307.
TQWorkFlowMgmtFed* diagramManagement(tqDatastore* datastore, std::unique_ptr<TQWorkFlowMgmtFed>& made) {
    static const char* const FUNCTION = "TQWorkFlowServiceFed::listWorkFlowTemplates";
    const TQString type = datastore != nullptr ? datastore->datastoreType() : TQString();
    if (type == "Fed") {
        made = std::make_unique<TQWorkFlowMgmtFed>(datastore);
        return made.get();
    }
    if (type != "KYT") throwUsageError(307, FUNCTION, "");
    auto* management = dynamic_cast<TQWorkFlowMgmtFed*>(datastore->datastoreDef()->datastoreAdmin()->workFlowManagement());
    if (management == nullptr) throwUsageError(341, FUNCTION);
    return management;
}

}  // namespace

// Asks the engine for the listing of `kind`; returns the call's name for a
// refusal.
const char* TQWorkFlowServiceFed::_queryEngine(int kind, const char* f, const char* s, const int32_t* th,
                                               ZpajHandle* vector) {
    ZpajApiTable* t = apiTable;
    const char* call = nullptr;
    switch (kind) {
    case instances:
        call = "ZpajExecutionServiceQueryProcessInstances [";
        lastReturnCode = t->ZpajExecutionServiceQueryProcessInstances(executionService, f, s, th, vector);
        break;
    case workitems:
        call = "ZpajExecutionServiceQueryWorkitems [";
        lastReturnCode = t->ZpajExecutionServiceQueryWorkitems(executionService, f, s, th, vector);
        break;
    case templates:
        call = "ZpajExecutionServiceQueryProcessTemplates [";
        lastReturnCode = t->ZpajExecutionServiceQueryProcessTemplates(executionService, nullptr, nullptr, nullptr, vector);
        break;
    default:
        call = "ZpajExecutionServiceQueryWorklists [";
        lastReturnCode = t->ZpajExecutionServiceQueryWorklists(executionService, vector);
        break;
    }
    return call;
}

// One listed engine object as this system's, when it is one: a work item
// of a system owner, a template with its diagram, a work list with its
// definition.
void TQWorkFlowServiceFed::_addListed(int kind, ZpajHandle element, tqCollection* result,
                                      TQWorkFlowMgmtFed*& management, std::unique_ptr<TQWorkFlowMgmtFed>& made) {
    ZpajApiTable* t = apiTable;
    char name[TEXT] = {};
    switch (kind) {
    case instances:
        t->ZpajProcessInstanceName(element, name, TEXT);
        result->addElement(TQAny(static_cast<void*>(new TQWorkFlowFed(this, name))));
        break;
    case workitems: {
        char process[TEXT] = {};
        char owner[TEXT] = {};
        t->ZpajItemName(element, name, TEXT);
        t->ZpajItemProcessInstanceName(element, process, TEXT);
        t->ZpajItemOwner(element, owner, TEXT);
        if (strlen(owner) > 4 && strncmp(owner, "VLO_", 4) == 0)
            result->addElement(TQAny(static_cast<void*>(new TQWorkItemFed(this, process, name, owner + 4))));
        break;
    }
    case templates:
        t->ZpajProcessTemplateName(element, name, TEXT);
        if (management == nullptr) management = diagramManagement(datastore, made);
        if (TQWorkFlowDiagramFed* diagram = management->retrieveWorkFlowDiagram(name)) {
            delete diagram;
            result->addElement(TQAny(static_cast<void*>(new TQWorkFlowTemplateFed(this, name))));
        }
        break;
    default:
        t->ZpajPersistentListName(element, name, TEXT);
        try {
            TQWorkListAdminFed definition(datastore, "", "");
            definition.setName(name);
            definition.retrieve();
            result->addElement(TQAny(static_cast<void*>(new TQWorkListFed(this, name))));
        } catch (TQNotExistException&) {
            // An engine list without a definition is not this system's.
        }
        break;
    }
}

tqCollection* TQWorkFlowServiceFed::_listEngine(const char* function, unsigned long message, int kind,
                                                const char* filter, const char* sortCriteria, int threshold) {
    ZpajApiTable* t = apiTable;
    const char* f = filter && *filter ? filter : nullptr;
    const char* s = sortCriteria && *sortCriteria ? sortCriteria : nullptr;
    int32_t limit = threshold;
    const int32_t* th = threshold == -1 ? nullptr : &limit;
    ZpajHandle vector = 0;
    const char* call = _queryEngine(kind, f, s, th, &vector);
    if (lastReturnCode != 0)
        vloRaise<TQUsageError>(PWorkflowUtil::engineFailureText(message, call, lastReturnCode), message,
                               VLO_WF_SITE(function));

    uint32_t (*size)(ZpajHandle) = kind == instances   ? t->ZpajProcessInstanceVectorSize
                                   : kind == workitems ? t->ZpajWorkitemVectorSize
                                   : kind == templates ? t->ZpajProcessTemplateVectorSize
                                                       : t->ZpajWorklistVectorSize;
    ZpajHandle (*next)(ZpajHandle) = kind == instances   ? t->ZpajProcessInstanceVectorNextElement
                                     : kind == workitems ? t->ZpajWorkitemVectorNextElement
                                     : kind == templates ? t->ZpajProcessTemplateVectorNextElement
                                                         : t->ZpajWorklistVectorNextElement;
    int32_t (*release)(ZpajHandle*) = kind == instances   ? t->ZpajProcessInstanceDeallocate
                                      : kind == workitems ? t->ZpajWorkitemDeallocate
                                      : kind == templates ? t->ZpajProcessTemplateDeallocate
                                                          : t->ZpajWorklistDeallocate;
    int32_t (*releaseVector)(ZpajHandle*) = kind == instances   ? t->ZpajProcessInstanceVectorDeallocate
                                            : kind == workitems ? t->ZpajWorkitemVectorDeallocate
                                            : kind == templates ? t->ZpajProcessTemplateVectorDeallocate
                                                                : t->ZpajWorklistVectorDeallocate;

    tqCollection* result = nullptr;
    ZpajHandle element = 0;
    std::unique_ptr<TQWorkFlowMgmtFed> madeManagement;
    TQWorkFlowMgmtFed* management = nullptr;
    try {
        const uint32_t count = size(vector);
        if (count > 0) result = new TQSequentialCollection();
        for (uint32_t i = 0; i < count; ++i) {
            element = next(vector);
            _addListed(kind, element, result, management, madeManagement);
            release(&element);
            element = 0;
        }
    } catch (...) {
        // A lookup ended the listing: release what was taken, once.
        if (element) release(&element);
        releaseVector(&vector);
        deleteObjects(kind, result);
        throw;
    }
    releaseVector(&vector);
    vector = 0;
    if (result && result->cardinality() == 0) {
        delete result;
        result = nullptr;
    }
    return result;
}

int TQWorkFlowServiceFed::isWorkFlow(const char* name) {
    return _isOne("TQWorkFlowServiceFed::isWorkFlow", 2451, false, name);
}

int TQWorkFlowServiceFed::isWorkFlowTemplate(const char* name) {
    return _isOne("TQWorkFlowServiceFed::isWorkFlowTemplate", 2474, true, name);
}

int TQWorkFlowServiceFed::_isOne(const char* function, unsigned long message, bool templ, const char* name) {
    const std::string filter = PWorkflowUtil::filterCondition("NAME", name);
    ZpajHandle vector = 0;
    lastReturnCode = templ ? apiTable->ZpajExecutionServiceQueryProcessTemplates(executionService, filter.c_str(),
                                                                                 nullptr, nullptr, &vector)
                           : apiTable->ZpajExecutionServiceQueryProcessInstances(executionService, filter.c_str(),
                                                                                 nullptr, nullptr, &vector);
    if (lastReturnCode != 0)
        vloRaise<TQUsageError>(PWorkflowUtil::engineFailureText(message,
                                                                templ ? ":ZpajExecutionServiceQueryProcessTemplates ["
                                                                      : ":ZpajExecutionServiceQueryProcessInstances [",
                                                                lastReturnCode),
                               message, VLO_WF_SITE(function));
    const uint32_t count =
        templ ? apiTable->ZpajProcessTemplateVectorSize(vector) : apiTable->ZpajProcessInstanceVectorSize(vector);
    if (templ) apiTable->ZpajProcessTemplateVectorDeallocate(&vector);
    else apiTable->ZpajProcessInstanceVectorDeallocate(&vector);
    return count == 1 ? 1 : 0;
}

int TQWorkFlowServiceFed::isWorkList(const char* name) {
    tqCollection* lists = listWorkLists();
    if (!lists) return 0;
    int found = 0;
    tqIterator* it = lists->createIterator();
    while (it->more()) {
        TQWorkListFed* list = static_cast<TQWorkListFed*>(static_cast<void*>(*it->next()));
        if (!found && list->getName() == TQString(name ? name : "")) found = 1;
        delete list;
    }
    delete it;
    delete lists;
    return found;
}
