#pragma once
// One container-data definition of a work node: a variable that a work
// package carries while it waits at the node, with its prompt, default
// value, type, length and three flags. The texts are checked against the
// library server's column limits and kept without surrounding blanks; the
// numbers are kept as 16-bit values.
#include "TQString.h"
#include "vloexport.h"

class VLO_EXPORT TQWorkNodeContainerDefKYT {
public:
    // The library server gives the three values their meaning.
    enum WorkNodeVariableType : int { VARIABLE_TYPE_0 = 0, VARIABLE_TYPE_1 = 1, VARIABLE_TYPE_2 = 2 };

    TQWorkNodeContainerDefKYT();
    virtual ~TQWorkNodeContainerDefKYT();

    void setVariableName(const char* name);
    void setVariablePrompt(const char* prompt);
    void setVariableValue(const char* value);
    void setVariableType(WorkNodeVariableType type);
    void setVariableLength(int length);
    void setReadOnly(int readOnly);
    void setRequired(int required);
    void setShowToUser(int showToUser);

    TQString getVariableName();
    TQString getVariablePrompt();
    TQString getVariableValue();
    WorkNodeVariableType getVariableType();
    int getVariableLength();
    int getReadOnly();
    int getRequired();
    int getShowToUser();

private:
    TQString _variableName;
    TQString _variablePrompt;
    TQString _variableValue;
    short _variableType;
    short _required;
    short _showToUser;
    short _readOnly;
    short _variableLength;
};
