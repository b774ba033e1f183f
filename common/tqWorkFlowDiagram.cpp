/*
 * Holds a workflow diagram's names, ids and text, and moves that text to and from files. The text
 * is an owned, NUL-terminated buffer without a stored length, null when there is none; its end is
 * found with strlen where it is written out. New text is completed in a separate buffer before the
 * old one is deleted, so a failed load or copy keeps the diagram as it was. Operations on stored
 * items, such as add or checkout, raise usage error 341.
 */
#include "tqWorkFlowDiagram.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>

#include "PThrow.h"

// Joins the class name and the operation at compile time; the location is that of the method using
// it. The methods that return a TQString depend on the throw to end them.
#define VLO_DIAGRAM_NOT_AVAILABLE(operation) \
    throwUsageError(341, "tqWorkFlowDiagram::" operation, __FILE__, __LINE__)

namespace {

// Closes the file on every way out, exceptions included.
struct FileCloser {
    FILE* file;
    ~FileCloser() {
        if (file) std::fclose(file);
    }
    // Closes now; false when buffered bytes could not be written.
    bool close() {
        FILE* f = file;
        // Forgotten first, so that leaving the scope after an explicit close does not close the
        // file twice.
        file = nullptr;
        return std::fclose(f) == 0;
    }
};

TQString inParentheses(const char* path) { return TQString("(") + TQString(path) + ")"; }

}  // namespace

tqWorkFlowDiagram::tqWorkFlowDiagram() : _data(nullptr), _datastore(nullptr) {}

tqWorkFlowDiagram::tqWorkFlowDiagram(tqDatastore* datastore) : _data(nullptr), _datastore(datastore) {}

tqWorkFlowDiagram::tqWorkFlowDiagram(tqDatastore* datastore, const char* name, const char* description)
    : _data(nullptr), _datastore(datastore), _description(description), _name(name) {}

// Frees the text alone; the datastore belongs to someone else.
tqWorkFlowDiagram::~tqWorkFlowDiagram() { delete[] _data; }

void tqWorkFlowDiagram::checkin() { VLO_DIAGRAM_NOT_AVAILABLE("checkin"); }

void tqWorkFlowDiagram::checkout() { VLO_DIAGRAM_NOT_AVAILABLE("checkout"); }

void tqWorkFlowDiagram::unlockCheckedOut() { VLO_DIAGRAM_NOT_AVAILABLE("unlockCheckedOut"); }

TQString tqWorkFlowDiagram::getCheckedOutUserid() { VLO_DIAGRAM_NOT_AVAILABLE("getCheckedOutUserid"); }

TQString tqWorkFlowDiagram::getItemId() const { return _itemId; }

void tqWorkFlowDiagram::setItemId(const char* itemId) { _itemId = itemId; }

TQString tqWorkFlowDiagram::getCompId() const { return _compId; }

void tqWorkFlowDiagram::setCompId(const char* compId) { _compId = compId; }

TQString tqWorkFlowDiagram::getACLName() const { return _aclName; }

void tqWorkFlowDiagram::setACLName(const char* aclName) { _aclName = aclName; }

TQString tqWorkFlowDiagram::getData() const { return TQString(_data); }

// Null and empty text both clear the diagram, leaving _data null.
void tqWorkFlowDiagram::setData(const char* text) {
    char* copy = nullptr;
    if (text && *text) {
        size_t length = std::strlen(text);
        copy = new char[length + 1];
        // The length plus one takes the closing NUL along.
        std::memcpy(copy, text, length + 1);
    }
    // Deleted only after the copy, so text may point into the present data.
    delete[] _data;
    _data = copy;
}

void tqWorkFlowDiagram::getDataToFile(const char* path) const {
    static const char* const kFunction = "tqWorkFlowDiagram::getDataToFile";
    // An existing file is emptied on opening, and a null path counts as a failed open.
    FileCloser out{path ? std::fopen(path, "w+") : nullptr};
    if (!out.file) vloRaiseCore<TQXDOError>(360, kFunction, __FILE__, __LINE__, inParentheses(path));
    // Counts up to the first NUL, so bytes after a NUL in a loaded file are not written back.
    size_t length = _data ? std::strlen(_data) : 0;
    // No text still leaves an empty file behind.
    if (length == 0) return;
    size_t written = std::fwrite(_data, 1, length, out.file);
    // A failure may show only when the buffered bytes are flushed.
    if (!out.close() || written != length) vloRaiseCore<TQXDOError>(362, kFunction, __FILE__, __LINE__, "");
}

// Open, size, memory and read failures all raise 358 with the path in parentheses.
void tqWorkFlowDiagram::setDataFromFile(const char* path) {
    static const char* const kFunction = "tqWorkFlowDiagram::setDataFromFile";
    FileCloser in{path ? std::fopen(path, "r") : nullptr};
    if (!in.file) vloRaiseCore<TQXDOError>(358, kFunction, __FILE__, __LINE__, inParentheses(path));
    // A size that cannot be told counts as a file that cannot be read.
    long size = std::fseek(in.file, 0, SEEK_END) == 0 ? std::ftell(in.file) : -1L;
    if (size < 0 || size > INT32_MAX) vloRaiseCore<TQXDOError>(358, kFunction, __FILE__, __LINE__, inParentheses(path));
    // An empty file leaves the present text in place, whereas setData with empty text clears it.
    if (size == 0) return;
    // Room for the NUL that the strlen in getDataToFile needs; fread does not add one.
    char* buffer = new (std::nothrow) char[size + 1];
    if (!buffer) vloRaiseCore<TQXDOError>(358, kFunction, __FILE__, __LINE__, inParentheses(path));
    // Text mode translates no line ends here, so a complete read gives
    // exactly the file's size; anything less is a failed read and keeps
    // the data as it was.
    if (std::fseek(in.file, 0, SEEK_SET) != 0 ||
        std::fread(buffer, 1, static_cast<size_t>(size), in.file) != static_cast<size_t>(size)) {
        delete[] buffer;
        vloRaiseCore<TQXDOError>(358, kFunction, __FILE__, __LINE__, inParentheses(path));
    }
    buffer[size] = '\0';
    // Nothing below can fail, so the old text may go now.
    delete[] _data;
    _data = buffer;
}

void tqWorkFlowDiagram::add() { VLO_DIAGRAM_NOT_AVAILABLE("add"); }

void tqWorkFlowDiagram::del() { VLO_DIAGRAM_NOT_AVAILABLE("del"); }

void tqWorkFlowDiagram::update() { VLO_DIAGRAM_NOT_AVAILABLE("update"); }

void tqWorkFlowDiagram::retrieve() { VLO_DIAGRAM_NOT_AVAILABLE("retrieve"); }

tqDatastore* tqWorkFlowDiagram::getDatastore() { return _datastore; }

// The former datastore is not deleted, merely no longer referred to.
void tqWorkFlowDiagram::setDatastore(tqDatastore* datastore) { _datastore = datastore; }

TQString tqWorkFlowDiagram::getDescription() const { return _description; }

void tqWorkFlowDiagram::setDescription(const char* description) { _description = description; }

TQString tqWorkFlowDiagram::getName() const { return _name; }

void tqWorkFlowDiagram::setName(const char* name) { _name = name; }
