/*
 * Keeps the attributes of one container variable and guards the texts and the type on their way
 * in. Each text setter runs routing::checkText on its argument and then stores a stripped copy;
 * the type goes through routing::checkValue, while the length and the flags are narrowed without a
 * check. The getters return by value, so callers hold no reference into the object.
 */
#include "TQWorkNodeContainerDefKYT.h"

#include "PRoutingCheckKYT.h"

namespace {

PThrowSite site(const char* method, unsigned long line) { return PThrowSite{method, line}; }

}  // namespace

TQWorkNodeContainerDefKYT::TQWorkNodeContainerDefKYT()
    : _variableName(""),
      _variablePrompt(""),
      _variableValue(""),
      _variableType(0),
      _required(0),
      _showToUser(0),
      _readOnly(0),
      _variableLength(0) {}

TQWorkNodeContainerDefKYT::~TQWorkNodeContainerDefKYT() = default;

void TQWorkNodeContainerDefKYT::setVariableName(const char* name) {
    // The check returns nothing that is looked at, so a refusal has to leave by exception, and the
    // old name then stays. The lower bound of 1 makes a name mandatory; prompt and value start at
    // 0.
    routing::checkText(name, "WorkNodeVariableName", 1, 32, false,
                       site("TQWorkNodeContainerDefKYT::setVariableName", __LINE__));
    _variableName = routing::stripped(name);
}

void TQWorkNodeContainerDefKYT::setVariablePrompt(const char* prompt) {
    routing::checkText(prompt, "WorkNodeVariablePrompt", 0, 32, false,
                       site("TQWorkNodeContainerDefKYT::setVariablePrompt", __LINE__));
    _variablePrompt = routing::stripped(prompt);
}

void TQWorkNodeContainerDefKYT::setVariableValue(const char* value) {
    routing::checkText(value, "WorkNodeVariableValue", 0, 254, false,
                       site("TQWorkNodeContainerDefKYT::setVariableValue", __LINE__));
    _variableValue = routing::stripped(value);
}

void TQWorkNodeContainerDefKYT::setVariableType(WorkNodeVariableType type) {
    // An enum with a fixed int base can hold any int, so a cast from 3 compiles and needs this
    // run-time test before the value is narrowed.
    routing::checkValue(static_cast<long>(type), "WorkNodeVariableType", 0, 2,
                        site("TQWorkNodeContainerDefKYT::setVariableType", __LINE__));
    _variableType = static_cast<short>(type);
}

// Values from -32768 to 32767 read back unchanged. The flags are not reduced to 0 or 1:
// setReadOnly(5) makes getReadOnly return 5.
void TQWorkNodeContainerDefKYT::setVariableLength(int length) { _variableLength = static_cast<short>(length); }
void TQWorkNodeContainerDefKYT::setReadOnly(int readOnly) { _readOnly = static_cast<short>(readOnly); }
void TQWorkNodeContainerDefKYT::setRequired(int required) { _required = static_cast<short>(required); }
void TQWorkNodeContainerDefKYT::setShowToUser(int showToUser) { _showToUser = static_cast<short>(showToUser); }

TQString TQWorkNodeContainerDefKYT::getVariableName() { return _variableName; }
TQString TQWorkNodeContainerDefKYT::getVariablePrompt() { return _variablePrompt; }
TQString TQWorkNodeContainerDefKYT::getVariableValue() { return _variableValue; }
TQWorkNodeContainerDefKYT::WorkNodeVariableType TQWorkNodeContainerDefKYT::getVariableType() {
    return static_cast<WorkNodeVariableType>(_variableType);
}
int TQWorkNodeContainerDefKYT::getVariableLength() { return _variableLength; }
int TQWorkNodeContainerDefKYT::getReadOnly() { return _readOnly; }
int TQWorkNodeContainerDefKYT::getRequired() { return _required; }
int TQWorkNodeContainerDefKYT::getShowToUser() { return _showToUser; }
