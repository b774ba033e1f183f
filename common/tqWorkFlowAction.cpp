/*
 * Holds the descriptive fields of a workflow action together with its icon, which can be loaded
 * from or written to a file. The icon has two sizes: _iconDataLen is the length callers see and
 * may set freely, _iconCapacity the number of bytes the buffer really holds. setIconData copies as
 * many bytes as the current length says, so setIconDataLen must come first. The operations on
 * stored items, such as checkin or retrieve, raise usage error 341 here.
 */
#include "tqWorkFlowAction.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>

#include "PThrow.h"

// A macro, so that __FILE__ and __LINE__ name the method that uses it. Methods with a result have
// no return after it and rely on throwUsageError not coming back.
#define VLO_ACTION_NOT_AVAILABLE(operation) \
    throwUsageError(341, "tqWorkFlowAction::" operation, __FILE__, __LINE__)

namespace {

// Closes the file on every way out, exceptions included.
struct FileCloser {
    FILE* file;
    ~FileCloser() {
        if (file) std::fclose(file);
    }
    // Closes now; false when buffered bytes could not be written.
    bool close() {
        // The member is cleared before closing, so the destructor does not close the file a second
        // time. The file must be open when this is called.
        FILE* f = file;
        file = nullptr;
        return std::fclose(f) == 0;
    }
};

TQString inParentheses(const char* path) { return TQString("(") + TQString(path) + ")"; }

}  // namespace

tqWorkFlowAction::tqWorkFlowAction() : tqWorkFlowAction(nullptr) {}

tqWorkFlowAction::tqWorkFlowAction(tqDatastore* datastore)
    : _datastore(datastore),
      _iconData(nullptr),
      _iconDataLen(0),
      _iconCapacity(0),
      _userExitFlag(0),
      _predefined(0) {}

// Once the delegated constructor is done the object counts as built, so an exception from the
// assignments below still runs the destructor.
tqWorkFlowAction::tqWorkFlowAction(tqDatastore* datastore, const char* name, const char* description)
    : tqWorkFlowAction(datastore) {
    _name = name;
    _description = description;
}

// The icon buffer is owned; the datastore is not and stays untouched.
tqWorkFlowAction::~tqWorkFlowAction() { delete[] _iconData; }

void tqWorkFlowAction::checkin() { VLO_ACTION_NOT_AVAILABLE("checkin"); }

void tqWorkFlowAction::checkout() { VLO_ACTION_NOT_AVAILABLE("checkout"); }

void tqWorkFlowAction::unlockCheckedOut() { VLO_ACTION_NOT_AVAILABLE("unlockCheckedOut"); }

TQString tqWorkFlowAction::getCheckedOutUserid() { VLO_ACTION_NOT_AVAILABLE("getCheckedOutUserid"); }

TQString tqWorkFlowAction::getItemId() const { return _itemId; }

void tqWorkFlowAction::setItemId(const char* itemId) { _itemId = itemId; }

TQString tqWorkFlowAction::getCompId() const { return _compId; }

void tqWorkFlowAction::setCompId(const char* compId) { _compId = compId; }

// Failures to open, measure, allocate or read all raise 358 and leave both the old icon and its
// length in place.
void tqWorkFlowAction::setIconDataFromFile(const char* path) {
    static const char* const kFunction = "tqWorkFlowAction::setIconDataFromFile";
    // A null path is handled like a file that cannot be opened.
    FileCloser in{path ? std::fopen(path, "rb") : nullptr};
    if (!in.file) vloRaiseCore<TQXDOError>(358, kFunction, __FILE__, __LINE__, inParentheses(path));
    // A size that cannot be told, or does not fit the 32-bit icon length,
    // counts as a file that cannot be read.
    long size = std::fseek(in.file, 0, SEEK_END) == 0 ? std::ftell(in.file) : -1L;
    if (size < 0 || size > INT32_MAX) vloRaiseCore<TQXDOError>(358, kFunction, __FILE__, __LINE__, inParentheses(path));
    // An empty file is no error, but getIconData goes on returning the earlier icon, so callers
    // must look at the length.
    if (size == 0) {
        _iconDataLen = 0;  // the buffer stays as it was
        return;
    }
    // One extra byte for the closing NUL. The nothrow form turns a lack of memory into the same
    // error as an unreadable file.
    char* buffer = new (std::nothrow) char[size + 1];
    if (!buffer) vloRaiseCore<TQXDOError>(358, kFunction, __FILE__, __LINE__, inParentheses(path));
    // Only a complete read replaces the icon: the file may shrink or fail
    // between telling its size and reading it.
    if (std::fseek(in.file, 0, SEEK_SET) != 0 ||
        std::fread(buffer, 1, static_cast<size_t>(size), in.file) != static_cast<size_t>(size)) {
        delete[] buffer;
        vloRaiseCore<TQXDOError>(358, kFunction, __FILE__, __LINE__, inParentheses(path));
    }
    // The NUL is not counted in the length, but setIconData copies one byte past the length and so
    // finds it there.
    buffer[size] = '\0';
    _takeIcon(buffer, static_cast<int32_t>(size));
    _iconDataLen = static_cast<int32_t>(size);
}

// Writes the first _iconDataLen bytes. After loading a 100-byte icon, a length of 40 writes 40
// bytes, while a length of 200 raises 303 and leaves an existing file alone.
void tqWorkFlowAction::getIconDataToFile(const char* path) {
    static const char* const kFunction = "tqWorkFlowAction::getIconDataToFile";
    // Refused before the file is touched: the length promises more bytes
    // than the buffer holds.
    if (_iconDataLen > _iconCapacity) throwUsageError(303, kFunction, __FILE__, __LINE__);
    // Opening empties an existing file, so a later write failure does not bring its old content
    // back.
    FileCloser out{path ? std::fopen(path, "wb+") : nullptr};
    if (!out.file) vloRaiseCore<TQXDOError>(360, kFunction, __FILE__, __LINE__, inParentheses(path));
    // Without icon bytes the result is an empty file, closed by the destructor of out.
    if (_iconDataLen == 0) return;
    size_t length = static_cast<size_t>(_iconDataLen);
    size_t written = std::fwrite(_iconData, 1, length, out.file);
    // A failure may show only when the buffered bytes are flushed.
    if (!out.close() || written != length) vloRaiseCore<TQXDOError>(362, kFunction, __FILE__, __LINE__, "");
}

// Changes the number alone; the buffer is neither resized nor cleared. The range check keeps the
// cast to 32 bits exact.
void tqWorkFlowAction::setIconDataLen(long length) {
    if (length < 0 || length > INT32_MAX) throwUsageError(303, "tqWorkFlowAction::setIconDataLen", __FILE__, __LINE__);
    _iconDataLen = static_cast<int32_t>(length);
}

long tqWorkFlowAction::getIconDataLen() const { return _iconDataLen; }

// The internal buffer, not a copy: null until an icon is set, and invalid once the next icon
// replaces it.
char* tqWorkFlowAction::getIconData() const { return _iconData; }

// With a length of 64 this reads 65 bytes from data, so the source needs one readable byte beyond
// the length.
void tqWorkFlowAction::setIconData(const char* data) {
    if (!data) throwUsageError(303, "tqWorkFlowAction::setIconData", __FILE__, __LINE__);
    // Copied before the old buffer is freed, so data may point into the present icon, and a failed
    // allocation keeps that icon.
    char* buffer = new char[static_cast<size_t>(_iconDataLen) + 1];
    std::memcpy(buffer, data, static_cast<size_t>(_iconDataLen) + 1);
    _takeIcon(buffer, _iconDataLen);
}

// Takes ownership of a buffer made with new[]; capacity leaves out its extra last byte.
// _iconDataLen is not touched, so a caller with a new size must set it too.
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

// Unlike the accessors around it, this pair raises 341 instead of reading or storing a value.
TQString tqWorkFlowAction::getAction() const { VLO_ACTION_NOT_AVAILABLE("getAction"); }

void tqWorkFlowAction::setAction(const char*) { VLO_ACTION_NOT_AVAILABLE("setAction"); }

int tqWorkFlowAction::isPredefined() const { return _predefined; }

void tqWorkFlowAction::setPredefined(int predefined) { _predefined = predefined; }

void tqWorkFlowAction::add() { VLO_ACTION_NOT_AVAILABLE("add"); }

void tqWorkFlowAction::del() { VLO_ACTION_NOT_AVAILABLE("del"); }

void tqWorkFlowAction::update() { VLO_ACTION_NOT_AVAILABLE("update"); }

void tqWorkFlowAction::retrieve() { VLO_ACTION_NOT_AVAILABLE("retrieve"); }

TQString tqWorkFlowAction::getDescription() const { return _description; }

TQString tqWorkFlowAction::getName() const { return _name; }

void tqWorkFlowAction::setDescription(const char* description) { _description = description; }

void tqWorkFlowAction::setName(const char* name) { _name = name; }

// Replaces the pointer without deleting the earlier datastore, which still belongs to whoever made
// it.
void tqWorkFlowAction::setDatastore(tqDatastore* datastore) { _datastore = datastore; }

tqDatastore* tqWorkFlowAction::getDatastore() { return _datastore; }
