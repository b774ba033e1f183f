#include "PClsEnvFed.h"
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

template <class T>
T TQWorkFlowTemplateFed::_require(const char* function, const T& value) {
    if (!_retrieved) vloRaiseFed(2475, VLO_WF_SITE(function));
    return value;
}

TQString TQWorkFlowTemplateFed::description() { return _require("TQWorkFlowTemplateFed::description", _description); }
TQTimestamp* TQWorkFlowTemplateFed::creationTime() {
    return _require("TQWorkFlowTemplateFed::creationTime", _creationTime);
}
TQTimestamp* TQWorkFlowTemplateFed::modifiedTime() {
    return _require("TQWorkFlowTemplateFed::modifiedTime", _modifiedTime);
}

void TQWorkFlowTemplateFed::retrieve() {
    static const char* const F = "TQWorkFlowTemplateFed::retrieve";
    _clear();
    _template = 0;
    ZpajHandle vector = 0;
    _template = PWorkflowUtil::queryOne(_table, PWorkflowUtil::PROCESS_TEMPLATES, _service->executionService,
                                        PWorkflowUtil::filterCondition("NAME", _name), vector, _returnCode, 2474,
                                        VLO_WF_SITE(F));
    _description = PWorkflowUtil::text(_table->ZpajProcessTemplateDescription, _template);
    _creationTime = PWorkflowUtil::timestamp(_table->ZpajProcessTemplateCreationTime(_template));
    _modifiedTime = PWorkflowUtil::timestamp(_table->ZpajProcessTemplateLastModificationTime(_template));
    _table->ZpajProcessTemplateDeallocate(&_template);
    _template = 0;
    _retrieved = 1;
    _table->ZpajProcessTemplateVectorDeallocate(&vector);
}
