#include "TQWorkFlowTemplateFed.h"

#include <string>

#include "PWorkflowUtil.h"
#include "TQTimestamp.h"
#include "TQWorkFlowServiceFed.h"

TQWorkFlowTemplateFed::TQWorkFlowTemplateFed(TQWorkFlowServiceFed* service, const char* name)
    : _service(service), _template(0),
      _table(PWorkflowUtil::engineOf(service, "TQWorkFlowTemplateFed::TQWorkFlowTemplateFed")),
      _name(name), _creationTime(nullptr),
      _modifiedTime(nullptr), _returnCode(0), _retrieved(0) {}

TQWorkFlowTemplateFed::~TQWorkFlowTemplateFed() {
    _template = 0;
    _clear();
}

void TQWorkFlowTemplateFed::_clear() {
    _retrieved = 0;
    delete _creationTime;
    delete _modifiedTime;
    _creationTime = nullptr;
    _modifiedTime = nullptr;
}

TQString TQWorkFlowTemplateFed::name() { return _name; }

TQString TQWorkFlowTemplateFed::description() {
    if (!_retrieved) PWorkflowUtil::raiseFed(2475, VLO_WF_SITE("TQWorkFlowTemplateFed::description"));
    return _description;
}
TQTimestamp* TQWorkFlowTemplateFed::creationTime() {
    if (!_retrieved) PWorkflowUtil::raiseFed(2475, VLO_WF_SITE("TQWorkFlowTemplateFed::creationTime"));
    return _creationTime;
}
TQTimestamp* TQWorkFlowTemplateFed::modifiedTime() {
    if (!_retrieved) PWorkflowUtil::raiseFed(2475, VLO_WF_SITE("TQWorkFlowTemplateFed::modifiedTime"));
    return _modifiedTime;
}

void TQWorkFlowTemplateFed::retrieve() {
    static const char* const F = "TQWorkFlowTemplateFed::retrieve";
    _clear();
    _template = 0;
    const std::string filter = PWorkflowUtil::filterCondition("NAME", _name);
    ZpajHandle vector = 0;
    _returnCode = _table->ZpajExecutionServiceQueryProcessTemplates(_service->executionService, filter.c_str(), nullptr,
                                                                     nullptr, &vector);
    if (_returnCode != 0)
        PWorkflowUtil::raiseEngine(2474, ":ZpajExecutionServiceQueryProcessTemplates [", _returnCode, VLO_WF_SITE(F));
    if (_table->ZpajProcessTemplateVectorSize(vector) != 1) {
        _table->ZpajProcessTemplateVectorDeallocate(&vector);
        PWorkflowUtil::raiseEngine(2474, ":ZpajProcessTemplateVectorSize [", _returnCode, VLO_WF_SITE(F));
    }
    _template = _table->ZpajProcessTemplateVectorNextElement(vector);
    char text[4097] = {};
    _table->ZpajProcessTemplateDescription(_template, text, sizeof text);
    _description = TQString(text);
    _creationTime = PWorkflowUtil::timestamp(_table->ZpajProcessTemplateCreationTime(_template));
    _modifiedTime = PWorkflowUtil::timestamp(_table->ZpajProcessTemplateLastModificationTime(_template));
    _table->ZpajProcessTemplateDeallocate(&_template);
    _template = 0;
    _retrieved = 1;
    _table->ZpajProcessTemplateVectorDeallocate(&vector);
}
