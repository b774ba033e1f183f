/*
 * Keeps a workflow action's attributes in memory and carries its icon between callers, an owned
 * buffer and files. Icon bytes arrive through setIconDataFromFile or setIconData, and both pass a
 * new buffer to _takeIcon, which records its capacity. The data length is separate state:
 * setIconDataLen changes it alone and must run before setIconData, which takes its byte count from
 * it. getIconDataToFile compares length with capacity before writing.
 */
#include "tqWorkFlowAction.h"

#include <cstdint>
#include <cstring>

#include "PFileData.h"
#include "PThrow.h"
#include "PWorkFlowObjectDefaults.h"

tqWorkFlowAction::tqWorkFlowAction() : tqWorkFlowAction(nullptr) {}

// Length and capacity start at 0 with a null buffer, so an action without an icon passes the check
// in getIconDataToFile and writes zero bytes.
tqWorkFlowAction::tqWorkFlowAction(tqDatastore* datastore)
    : _datastore(datastore),
      _iconData(nullptr),
      _iconDataLen(0),
      _iconCapacity(0),
      _userExitFlag(0),
      _predefined(0) {}

tqWorkFlowAction::tqWorkFlowAction(tqDatastore* datastore, const char* name, const char* description)
    : tqWorkFlowAction(datastore) {
    // Assigned in the body because a delegating constructor cannot have member initialisers of its
    // own.
    _name = name;
    _description = description;
}

tqWorkFlowAction::~tqWorkFlowAction() { delete[] _iconData; }

VLO_WORKFLOW_OBJECT_DEFAULTS(tqWorkFlowAction)

void tqWorkFlowAction::setIconDataFromFile(const char* path) {
    pfile::PFileBytes icon =
        pfile::readWhole(path, PThrowSite{"tqWorkFlowAction::setIconDataFromFile"});
    if (icon.length > 0) _takeIcon(icon.bytes.release(), icon.length);
    // After a 100-byte icon, an empty file leaves length 0 but capacity 100.
    _iconDataLen = icon.length;  // an empty file keeps the buffer as it was
}

void tqWorkFlowAction::getIconDataToFile(const char* path) {
    static const char* const kFunction = "tqWorkFlowAction::getIconDataToFile";
    // Refused before the file is touched: the length promises more bytes
    // than the buffer holds.
    if (_iconDataLen > _iconCapacity) throwUsageError(303, kFunction);
    pfile::writeWhole(path, _iconData, static_cast<size_t>(_iconDataLen), PThrowSite{kFunction});
}

void tqWorkFlowAction::setIconDataLen(long length) {
    // Checked while still a long, because the cast to 32 bits could turn an out-of-range value
    // into a plausible one.
    if (length < 0 || length > INT32_MAX) throwUsageError(303, "tqWorkFlowAction::setIconDataLen");
    _iconDataLen = static_cast<int32_t>(length);
}

long tqWorkFlowAction::getIconDataLen() const { return _iconDataLen; }

char* tqWorkFlowAction::getIconData() const { return _iconData; }

void tqWorkFlowAction::setIconData(const char* data) {
    if (!data) throwUsageError(303, "tqWorkFlowAction::setIconData");
    // With length 5, six bytes are read from data, so the caller must supply that many. The cast
    // precedes the addition because INT32_MAX + 1 would overflow in 32 bits.
    char* buffer = new char[static_cast<size_t>(_iconDataLen) + 1];
    std::memcpy(buffer, data, static_cast<size_t>(_iconDataLen) + 1);
    // The old buffer is freed only after the copy, so data may point to the current icon.
    _takeIcon(buffer, _iconDataLen);
}

// Takes ownership of a buffer that delete[] can free; the data length is left to the caller.
void tqWorkFlowAction::_takeIcon(char* buffer, int32_t capacity) {
    delete[] _iconData;
    _iconData = buffer;
    _iconCapacity = capacity;
}

long tqWorkFlowAction::getWFUserExitFlag() const { return _userExitFlag; }

void tqWorkFlowAction::setWFUserExitFlag(long flag) { _userExitFlag = flag; }

TQString tqWorkFlowAction::getWFUserExitClassName() const { return _userExitClassName; }

void tqWorkFlowAction::setWFUserExitClassName(const char* className) { _userExitClassName = className; }

TQString tqWorkFlowAction::getWFUserExitFunction() const { return _userExitFunction; }

void tqWorkFlowAction::setWFUserExitFunction(const char* function) { _userExitFunction = function; }

TQString tqWorkFlowAction::getWFUserExitDLL() const { return _userExitDLL; }

void tqWorkFlowAction::setWFUserExitDLL(const char* library) { _userExitDLL = library; }

TQString tqWorkFlowAction::getCommand() const { return _command; }

void tqWorkFlowAction::setCommand(const char* command) { _command = command; }

TQString tqWorkFlowAction::getWFUserExitURL() const { return _userExitURL; }

void tqWorkFlowAction::setWFUserExitURL(const char* url) { _userExitURL = url; }

TQString tqWorkFlowAction::getPrompt() const { return _prompt; }

void tqWorkFlowAction::setPrompt(const char* prompt) { _prompt = prompt; }

TQString tqWorkFlowAction::getShortcut() const { return _shortcut; }

void tqWorkFlowAction::setShortcut(const char* shortcut) { _shortcut = shortcut; }

TQString tqWorkFlowAction::getAction() const { throwUsageError(341, "tqWorkFlowAction::getAction"); }

void tqWorkFlowAction::setAction(const char*) { throwUsageError(341, "tqWorkFlowAction::setAction"); }

int tqWorkFlowAction::isPredefined() const { return _predefined; }

void tqWorkFlowAction::setPredefined(int predefined) { _predefined = predefined; }

TQString tqWorkFlowAction::getDescription() const { return _description; }

TQString tqWorkFlowAction::getName() const { return _name; }

void tqWorkFlowAction::setDescription(const char* description) { _description = description; }

void tqWorkFlowAction::setName(const char* name) { _name = name; }

// Only the pointer is stored and the destructor does not delete it, so the datastore must outlive
// its use through this action.
void tqWorkFlowAction::setDatastore(tqDatastore* datastore) { _datastore = datastore; }

tqDatastore* tqWorkFlowAction::getDatastore() { return _datastore; }
