#pragma once
// The application's copy of one engine container, the input or output of a
// process instance or a work item: 29 named members (two whole numbers and
// 27 texts), read all at once by retrieve and written back by update. The
// container owns its handle object, the heap cell inside it that holds the
// engine's container handle, and the engine container itself.
#include "TQString.h"
#include "ZpajApiTable.h"
#include "vloexport.h"

class TQHandle;
class TQWorkFlowServiceFed;

class VLO_EXPORT TQWorkFlowContainerFed {
public:
    // `handle` wraps a cell made with malloc that holds the engine handle;
    // its type is "ZpajReadOnlyContainerHandle" or
    // "ZpajReadWriteContainerHandle". Ownership passes to the container.
    TQWorkFlowContainerFed(TQWorkFlowServiceFed* service, TQHandle* handle);
    virtual ~TQWorkFlowContainerFed();

    // Reads the 29 members; a member the engine does not deliver keeps its
    // copy. TQUsageError 307 when the service is not connected.
    void retrieve();
    // Writes 24 members (not the show-user texts). Every member is offered
    // to the engine; when it refuses one, TQUsageError 2471 follows with
    // the engine text of the first refusal. 307 when not connected.
    void update();
    TQHandle* handle();

    int getPriority();
    void setPriority(int priority);
    TQString getActivityNode();
    TQString getActivityName();
    TQString getActivityDescription();
    TQString getActionList();
    void setActionList(const char* text);
    TQString getActionPerformed();
    void setActionPerformed(const char* text);
    // Indexes 0 to 4; any other raises TQUsageError 303.
    TQString getUserVariablePrompt(int index);
    void setUserVariablePrompt(const char* text, int index);
    TQString getUserVariableName(int index);
    void setUserVariableName(const char* text, int index);
    TQString getUserVariableValue(int index);
    void setUserVariableValue(const char* text, int index);
    TQString getUserVariableShowUser(int index);
    TQString getPersistentID();
    void setPersistentID(const char* text);
    int getSemanticClassification();
    void setSemanticClassification(int value);
    TQString getShowUserVariableDialog();
    void setShowUserVariableDialog(const char* text);

private:
    TQWorkFlowContainerFed(const TQWorkFlowContainerFed&) = delete;
    TQWorkFlowContainerFed& operator=(const TQWorkFlowContainerFed&) = delete;

    ZpajHandle _engineHandle();
    TQString& _slot(TQString (&row)[5], int index, const char* function);

    TQWorkFlowServiceFed* _service;
    TQHandle* _handle;
    ZpajApiTable* _table;
    int32_t _priority;
    TQString _activityNode;
    TQString _activityName;
    TQString _activityDescription;
    TQString _actionList;
    TQString _actionPerformed;
    TQString _prompts[5];
    TQString _names[5];
    TQString _values[5];
    TQString _showUser[5];
    TQString _persistentId;
    int32_t _semanticClassification;
    TQString _showUserVariableDialog;
};
