#pragma once
// One process template of the engine, found by name: retrieve copies its
// description and its creation and modification times; nothing else.
#include "TQString.h"
#include "ZpajApiTable.h"
#include "vloexport.h"

class TQTimestamp;
class TQWorkFlowServiceFed;

class VLO_EXPORT TQWorkFlowTemplateFed {
public:
    TQWorkFlowTemplateFed(TQWorkFlowServiceFed* service, const char* name);
    virtual ~TQWorkFlowTemplateFed();

    virtual TQString name();
    // The others need a retrieved template: else TQUsageError 2475. The
    // times belong to the template until its next retrieve.
    virtual TQString description();
    virtual TQTimestamp* creationTime();
    virtual TQTimestamp* modifiedTime();
    virtual void retrieve();

private:
    TQWorkFlowTemplateFed(const TQWorkFlowTemplateFed&) = delete;
    TQWorkFlowTemplateFed& operator=(const TQWorkFlowTemplateFed&) = delete;

    void _clear();
    // Raises TQUsageError 2475 for a template not retrieved; else answers
    // `value` (a getter's).
    template <class T>
    T _require(const char* function, const T& value);

    TQWorkFlowServiceFed* _service;
    ZpajHandle _template;
    ZpajApiTable* _table;
    TQString _name;
    TQString _description;
    TQTimestamp* _creationTime;
    TQTimestamp* _modifiedTime;
    int32_t _returnCode;
    int32_t _retrieved;
};
