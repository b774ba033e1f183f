#include "PLobImpTabra.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "PCliTabra.h"
#include "PClsEnvTabra.h"
#include "PSqlText.h"
#include "PThrow.h"
#include "TQAny.h"
#include "TQCC2Mime.h"
#include "TQDatastoreTabra.h"
#include "TQException.h"
#include "TQHandle.h"
#include "TQPidXDOTabra.h"
#include "os/OsSpawn.h"
#include "os/OsTempFile.h"

namespace {

const char* const SOURCE = __FILE__;

struct KindTypes {
    SQLSMALLINT cType;
    SQLSMALLINT sqlType;
    SQLSMALLINT locatorType;
};

KindTypes typesOf(int kind) {
    switch (kind) {
        case 1: return {SQL_C_BINARY, SQL_BLOB, SQL_C_BLOB_LOCATOR};
        case 2: return {SQL_C_CHAR, SQL_CLOB, SQL_C_CLOB_LOCATOR};
        default: return {SQL_C_DBCHAR, SQL_DBCLOB, SQL_C_DBCLOB_LOCATOR};
    }
}

[[noreturn]] void raiseXdo(unsigned long id, const char* function, unsigned long line, const char* appended = "") {
    vloRaiseCore<TQXDOError>(id, function, SOURCE, line, appended);
}

// Process-wide number of the files that open writes: 1 to 9999999, then 1
// again; taken atomically, so two threads never share a number.
std::atomic<long> tempCounter{0};

long nextTempNumber() {
    long current = tempCounter.load();
    long next;
    do {
        next = current >= 9999999 ? 1 : current + 1;
    } while (!tempCounter.compare_exchange_weak(current, next));
    return next;
}

std::string upperCased(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

// A name of the large-object statements as a delimited identifier: one
// already written as a complete delimited identifier stays as it is; any
// other is folded to upper case and quoted. A table name is handled part by
// part (parts split at periods outside double quotes).
std::string lobNamePart(const std::string& part) {
    TQString text(part.data(), part.size());
    if (PSqlText::isDelimitedIdentifier(text)) return part;
    std::string upper = upperCased(part);
    TQString quoted = PSqlText::quoteIdentifier(TQString(upper.data(), upper.size()), PSqlText::Kind::tabra);
    return std::string(static_cast<const char*>(quoted), quoted.length());
}

std::vector<std::string> splitOutsideQuotes(const std::string& name) {
    std::vector<std::string> parts(1);
    bool quoted = false;
    for (char c : name) {
        if (c == '"') quoted = !quoted;
        if (c == '.' && !quoted) {
            parts.emplace_back();
            continue;
        }
        parts.back() += c;
    }
    return parts;
}

std::string lobName(const char* name) {
    std::string out;
    for (const std::string& part : splitOutsideQuotes(name ? name : "")) {
        if (!out.empty()) out += ".";
        out += lobNamePart(part);
    }
    return out;
}

// The name a catalogue function expects for one part: a delimited name
// without its quotes, any other in upper case (as the statements fold it).
std::string catalogueName(const std::string& part) {
    TQString text(part.data(), part.size());
    if (!PSqlText::isDelimitedIdentifier(text)) return upperCased(part);
    TQString inner = PSqlText::undelimited(text);
    return std::string(static_cast<const char*>(inner), inner.length());
}

// The connector's own row predicate: terms "column = literal" joined by
// AND, a literal being a quoted character literal (quotes doubled) or a
// plain number. Fills the term columns (ordinary names in upper case,
// delimited names as written); false for any other text.
bool parseKeyPredicate(const char* text, std::vector<std::string>& columns) {
    const char* p = text;
    auto blanks = [&] {
        while (*p == ' ' || *p == '\t') ++p;
    };
    auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    for (;;) {
        blanks();
        std::string column;
        if (*p == '"') {
            ++p;
            for (;;) {
                if (!*p) return false;
                if (*p == '"') {
                    if (p[1] != '"') break;
                    ++p;
                }
                column += *p++;
            }
            ++p;
            if (column.empty()) return false;
        } else if (letter(*p)) {
            while (letter(*p) || digit(*p) || *p == '$' || *p == '#' || *p == '@') {
                char c = *p++;
                column += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
            }
        } else {
            return false;
        }
        blanks();
        if (*p++ != '=') return false;
        blanks();
        if (*p == '\'') {
            ++p;
            for (;;) {
                if (!*p) return false;
                if (*p == '\'') {
                    if (p[1] != '\'') break;
                    ++p;
                }
                ++p;
            }
            ++p;
        } else {
            if (*p == '-' || *p == '+') ++p;
            if (!digit(*p)) return false;
            while (digit(*p)) ++p;
            if (*p == '.') {
                ++p;
                while (digit(*p)) ++p;
            }
        }
        columns.push_back(column);
        const char* before = p;
        blanks();
        if (!*p) return true;
        if (p == before) return false;
        if (!((p[0] == 'A' || p[0] == 'a') && (p[1] == 'N' || p[1] == 'n') && (p[2] == 'D' || p[2] == 'd') &&
              (p[3] == ' ' || p[3] == '\t')))
            return false;
        p += 3;
    }
}

bool sameColumn(const std::string& term, const std::string& key) {
    if (term.size() != key.size()) return false;
    for (size_t i = 0; i < term.size(); ++i) {
        char a = term[i], b = key[i];
        if (a >= 'a' && a <= 'z') a = static_cast<char>(a - 'a' + 'A');
        if (b >= 'a' && b <= 'z') b = static_cast<char>(b - 'a' + 'A');
        if (a != b) return false;
    }
    return true;
}

}  // namespace

// --- construction -----------------------------------------------------------

PLobImpTabra::PLobImpTabra(TQDatastoreTabra* datastore, int kind)
    : _kind(kind),
      _pid(nullptr),
      _ownPid(nullptr),
      _datastore(datastore),
      _locator(0),
      _sizeFromDB(0),
      _openSynchronous(0),
      _fileLetter("D"),
      _contentChanged(0),
      _length(0),
      _size(0),
      _isSet(0),
      _connection(nullptr),
      _environment(nullptr),
      _stmt(nullptr),
      _llStmt(nullptr),
      _stmtAllocated(0),
      _llStmtAllocated(0),
      _sqlCode(0),
      _locatorFlag(0) {
    if (!datastore || !datastore->isConnected())
        vloRaiseCore<TQDatastoreError>(310, "PLobImpTabra::PLobImpTabra", SOURCE, __LINE__, "");
    resetFields();
    _environment = datastore->environment();
    _connection = datastore->connection();
}

PLobImpTabra::PLobImpTabra(TQDatastoreTabra* datastore, const TQString& content, int kind)
    : PLobImpTabra(datastore, kind) {
    setContentV(content);
}

PLobImpTabra::PLobImpTabra(const PLobImpTabra& other)
    : _kind(other._kind),
      _pid(nullptr),
      _ownPid(nullptr),
      _datastore(other._datastore),
      _locator(0),
      _sizeFromDB(0),
      _openHandler(other._openHandler),
      _openSynchronous(other._openSynchronous),
      _fileLetter("D"),
      _contentChanged(other._contentChanged),
      _length(0),
      _size(0),
      _isSet(other._isSet),
      _connection(nullptr),
      _environment(nullptr),
      _stmt(nullptr),
      _llStmt(nullptr),
      _stmtAllocated(0),
      _llStmtAllocated(0),
      _sqlCode(0),
      _locatorFlag(0) {
    resetFields();
    if (other._pid) {
        _ownPid = new TQPidXDOTabra(*other._pid);
        _pid = _ownPid;
    }
    _connection = other._connection;
    _environment = other._environment;
    _content = other._content;
    _length = other._length;
    _size = other._size;
    _sizeFromDB = other._sizeFromDB;
    _locator = other._locator;
    _locatorFlag = other._locatorFlag;
    _mimeType = other._mimeType;
}

PLobImpTabra::~PLobImpTabra() {
    if (_openSynchronous == 1 && _tempFileName.length() != 0) std::remove(_tempFileName);
    try {
        if (_locator != 0) {
            _prepareMain();
            _locator = 0;
        }
        freeStmtHandler();
    } catch (const TQException&) {
        // Already logged by the throw; a destructor reports nothing more.
    }
    delete _ownPid;
}

void PLobImpTabra::resetFields() {
    _pid = nullptr;
    _locator = 0;
    _sizeFromDB = 0;
    _content = "";
    _length = 0;
    _size = 0;
    _tempFileName = "";
    _sqlCode = 0;
    _sqlState = "";
    _connection = nullptr;
    _environment = nullptr;
    _stmt = nullptr;
    _llStmt = nullptr;
    _stmtAllocated = 0;
    _llStmtAllocated = 0;
    _locatorFlag = 0;
    _mimeType = "";
}

void PLobImpTabra::setPidV(TQPidXDOTabra* pid) {
    if (_ownPid && _ownPid != pid) {
        delete _ownPid;
        _ownPid = nullptr;
    }
    _pid = pid;
    _size = 0;
    _locator = 0;
    _sizeFromDB = 0;
    _locatorFlag = 0;
    _mimeType = "";
}

void PLobImpTabra::setDatastore(TQDatastoreTabra* datastore) {
    freeStmtHandler();
    _locator = 0;
    _locatorFlag = 0;
    _sizeFromDB = 0;
    _size = 0;
    _datastore = datastore;
    _environment = datastore ? datastore->environment() : nullptr;
    _connection = datastore ? datastore->connection() : nullptr;
}

void PLobImpTabra::setLocator(long locator) {
    _locator = locator;
    if (locator != 0) {
        _locatorFlag = 1;
        _sizeFromDB = 0;
    } else {
        _locatorFlag = 0;
    }
}

long PLobImpTabra::getLocator() { return _locator; }

void PLobImpTabra::setSizeV(long size) { _size = size; }

void PLobImpTabra::setSizeFromDBFlag(int flag) { _sizeFromDB = flag; }

void PLobImpTabra::setLocatorFlag(int flag) { _locatorFlag = flag; }

void PLobImpTabra::setMimeType(const char* mimeType) { _mimeType = mimeType ? mimeType : ""; }

void PLobImpTabra::prime() {
    if (_isSet == 0) retrieveV();
}

TQString PLobImpTabra::tempFileName() const { return _tempFileName; }

int PLobImpTabra::isPidSet() {
    if (!_pid) raiseXdo(344, "PLobImpTabra::isPidSet", __LINE__);
    if (_pid->getTable().length() == 0 || _pid->getColumn().length() == 0 || _pid->getDataPredicate().length() == 0)
        raiseXdo(487, "PLobImpTabra::isPidSet", __LINE__);
    return 1;
}

// --- the value in memory ------------------------------------------------------

PLobImpTabra& PLobImpTabra::setContentV(const TQString& content) {
    setNullV();
    _isSet = 1;
    _contentChanged = 1;
    _content = content;
    _length = static_cast<long>(_content.length());
    _sizeFromDB = 0;
    return *this;
}

PLobImpTabra& PLobImpTabra::setContentV(const PLobImpTabra& other) {
    if (other._kind != _kind) raiseXdo(351, "PLobImpTabra::setContentV", __LINE__);
    PLobImpTabra& source = const_cast<PLobImpTabra&>(other);
    if (source._isSet == 0) source.retrieveV();
    _isSet = source._isSet;
    _sizeFromDB = 0;
    _contentChanged = 1;
    _openHandler = source._openHandler;
    _openSynchronous = source._openSynchronous;
    _content = source._content;
    _length = source._length;
    return *this;
}

PLobImpTabra& PLobImpTabra::setNullV() {
    _content = "";
    _sizeFromDB = 0;
    _length = 0;
    _isSet = 1;
    _contentChanged = 1;
    return *this;
}

void PLobImpTabra::deletingValueV() {
    setNullV();
    _isSet = 1;
    _contentChanged = 0;
}

TQString PLobImpTabra::getContentV() {
    if (_isSet == 0) retrieveV();
    if (_isSet == 1 && _length > 0) return _content;
    return TQString();
}

int PLobImpTabra::isNullV() { return _length == 0 ? 1 : 0; }

long PLobImpTabra::lengthV() { return _length; }

int PLobImpTabra::isSetV() { return _isSet; }

int PLobImpTabra::isContentChangedV() { return _contentChanged; }

void PLobImpTabra::setContentChangedV(int changed) { _contentChanged = changed; }

PLobImpTabra& PLobImpTabra::operator=(const PLobImpTabra& other) {
    if (other._kind != _kind) raiseXdo(348, "PLobImpTabra::operator=", __LINE__);
    if (this == &other) return *this;
    PLobImpTabra& source = const_cast<PLobImpTabra&>(other);
    if (source._isSet == 0) source.retrieveV();
    _datastore = source._datastore;
    _connection = source._connection;
    _environment = source._environment;
    _isSet = source._isSet;
    _contentChanged = source._contentChanged;
    _openHandler = source._openHandler;
    _openSynchronous = source._openSynchronous;
    _content = source._content;
    _length = source._length;
    _size = source._size;
    _sizeFromDB = source._sizeFromDB;
    _locator = source._locator;
    _tempFileName = "";
    return *this;
}

namespace {
bool sameBytes(const TQString& a, long lengthA, const TQString& b, long lengthB) {
    if (lengthA != lengthB) return false;
    if (lengthA <= 0) return true;
    return std::memcmp(static_cast<const char*>(a), static_cast<const char*>(b), static_cast<size_t>(lengthA)) == 0;
}
}  // namespace

int PLobImpTabra::operator==(const PLobImpTabra& other) {
    if (other._kind != _kind) raiseXdo(343, "PLobImpTabra::operator==", __LINE__);
    PLobImpTabra& source = const_cast<PLobImpTabra&>(other);
    if (_isSet == 0) retrieveV();
    if (source._isSet == 0) source.retrieveV();
    TQString mine = _pid ? _pid->pidString() : TQString();
    TQString theirs = source._pid ? source._pid->pidString() : TQString();
    return _connection == source._connection && _isSet == source._isSet && mine == theirs &&
                   _sizeFromDB == source._sizeFromDB && sameBytes(_content, _length, source._content, source._length)
               ? 1
               : 0;
}

int PLobImpTabra::compareDataV(const PLobImpTabra& other) {
    if (other._kind != _kind) raiseXdo(343, "PLobImpTabra::compareDataV", __LINE__);
    PLobImpTabra& source = const_cast<PLobImpTabra&>(other);
    if (_isSet == 0) retrieveV();
    if (source._isSet == 0) source.retrieveV();
    return sameBytes(_content, _length, source._content, source._length) ? 1 : 0;
}

int PLobImpTabra::operator!=(const PLobImpTabra& other) { return operator==(other) ? 0 : 1; }

// --- the database ---------------------------------------------------------------

PLobImpTabra& PLobImpTabra::addV() {
    if (_isSet == 0) raiseXdo(350, "PLobImpTabra::addV", __LINE__);
    isPidSet();
    long locator = 0;
    if (dbToLoc(locator)) {
        freeLocator(locator);
        raiseXdo(485, "PLobImpTabra::addV", __LINE__);
    }
    strToDb();
    _contentChanged = 0;
    _size = _length;
    _sizeFromDB = 1;
    return *this;
}

PLobImpTabra& PLobImpTabra::addV(const char* fileName) {
    if (!fileName || !*fileName) raiseXdo(486, "PLobImpTabra::addV", __LINE__);
    isPidSet();
    long locator = 0;
    if (dbToLoc(locator)) {
        freeLocator(locator);
        raiseXdo(485, "PLobImpTabra::addV", __LINE__);
    }
    strToDb(fileName);
    _isSet = 0;
    _contentChanged = 0;
    _sizeFromDB = 0;
    return *this;
}

PLobImpTabra& PLobImpTabra::retrieveV() {
    if (_locatorFlag == 1)
        retrieveWithLocB();
    else
        retrieveWithPidB();
    return *this;
}

void PLobImpTabra::retrieveWithPidB() {
    isPidSet();
    long locator = 0;
    if (!dbToLoc(locator)) {
        _content = "";
        _size = 0;
        _length = 0;
    } else {
        if (!isNullV()) setNullV();
        _size = locLen(locator);
        if (_size != 0) {
            locToString(1, _size, locator);
            _length = static_cast<long>(_content.length());
        }
        freeLocator(locator);
    }
    _contentChanged = 0;
    _isSet = 1;
    _sizeFromDB = 1;
}

void PLobImpTabra::retrieveWithLocB() {
    if (!isNullV()) setNullV();
    _size = locLen(_locator);
    if (_size != 0) {
        locToString(1, _size, _locator);
        _length = static_cast<long>(_content.length());
    }
    _isSet = 1;
    _contentChanged = 0;
    _sizeFromDB = 1;
}

PLobImpTabra& PLobImpTabra::retrieveV(const char* fileName) {
    if (_locatorFlag == 1)
        retrieveWithLocF(fileName);
    else
        retrieveWithPidF(fileName);
    return *this;
}

void PLobImpTabra::retrieveWithLocF(const char* fileName) {
    isPidSet();
    colToFile(fileName, 1);
    _isSet = 0;
    _contentChanged = 0;
    _sizeFromDB = 1;
}

void PLobImpTabra::retrieveWithPidF(const char* fileName) {
    isPidSet();
    long locator = 0;
    if (dbToLoc(locator)) {
        colToFile(fileName, 1);
        _prepareMain();
    } else {
        _content = "";
        _size = 0;
        _length = 0;
        // The empty value is written as it is: the writer needs no retrieval.
        _isSet = 1;
        getContentToClientFileV(fileName, 1);
    }
    _isSet = 0;
    _contentChanged = 0;
    _sizeFromDB = 1;
}

PLobImpTabra& PLobImpTabra::updateV() {
    isPidSet();
    TQAny option;
    _datastore->getOption(59, option);
    long mode = static_cast<long>(option);
    bool write;
    if (mode == 0) {
        if (_contentChanged == 0) return *this;
        if (_isSet == 0) raiseXdo(350, "PLobImpTabra::updateV", __LINE__);
        write = true;
    } else if (mode == 1) {
        if (_isSet == 0) {
            if (_contentChanged == 1) raiseXdo(350, "PLobImpTabra::updateV", __LINE__);
            return *this;
        }
        write = true;
    } else {
        write = true;
    }
    if (write) {
        strToDb();
        _contentChanged = 0;
        _size = _length;
        _sizeFromDB = 1;
    }
    return *this;
}

PLobImpTabra& PLobImpTabra::updateV(const char* fileName) {
    isPidSet();
    strToDb(fileName);
    _isSet = 0;
    _contentChanged = 0;
    _sizeFromDB = 0;
    return *this;
}

PLobImpTabra& PLobImpTabra::deleteV() {
    isPidSet();
    locToDb(0);
    _contentChanged = 0;
    _size = 0;
    _sizeFromDB = 1;
    return *this;
}

PLobImpTabra& PLobImpTabra::delV(int flush) {
    if (flush != 0) {
        deleteV();
        _content = "";
        _length = 0;
    } else {
        if (_isSet == 0) retrieveV();
        if (_contentChanged == 1) retrieveV();
        deleteV();
    }
    return *this;
}

PLobImpTabra& PLobImpTabra::delV() { return delV(1); }

long PLobImpTabra::getSizeV() {
    if (_sizeFromDB == 1) return _size;
    if (_locatorFlag == 1) {
        _size = locLen(_locator);
    } else {
        isPidSet();
        long locator = 0;
        if (!dbToLoc(locator)) {
            _size = 0;
        } else {
            _size = locLen(locator);
            freeLocator(locator);
        }
    }
    _sizeFromDB = 1;
    return _size;
}

// --- client files -------------------------------------------------------------------

PLobImpTabra& PLobImpTabra::getContentToClientFileV(const char* fileName, int option) {
    if (_isSet == 0) retrieveV();
    if (_isSet == 0) return *this;
    if (_kind == 1)
        strToFileB(fileName, option);
    else
        // A DBCLOB value is written like a CLOB's bytes: its double-byte
        // data as it lies in memory.
        strToFileC(fileName, option);
    return *this;
}

void PLobImpTabra::strToFileB(const char* fileName, int option) {
    const char* modes[3] = {"wb+", "wbx", "ab+"};
    _strToFile(fileName, option, modes);
}

void PLobImpTabra::strToFileC(const char* fileName, int option) {
    const char* modes[3] = {"w+", "wx", "a+"};
    _strToFile(fileName, option, modes);
}

void PLobImpTabra::_strToFile(const char* fileName, int option, const char* modes[3]) {
    const char* const function = _kind == 1 ? "PLobImpTabra::strToFileB" : "PLobImpTabra::strToFileC";
    if (option < 1 || option > 3) raiseXdo(363, function, __LINE__);
    TQString name(fileName ? fileName : "");
    TQString inParentheses = TQString("(") + name + ")";
    // Option 2 creates the file exclusively: an existing file is never
    // overwritten, not even one that appears after a check.
    FILE* file = std::fopen(name, modes[option - 1]);
    if (!file) {
        if (option == 2 && errno == EEXIST) raiseXdo(359, function, __LINE__, inParentheses);
        raiseXdo(option == 3 ? 361 : 360, function, __LINE__, inParentheses);
    }
    size_t length = _length > 0 ? static_cast<size_t>(_length) : 0;
    size_t written = length ? std::fwrite(static_cast<const char*>(_content), 1, length, file) : 0;
    if (written < length) {
        std::fclose(file);
        raiseXdo(362, function, __LINE__);
    }
    if (std::fclose(file) != 0) raiseXdo(353, function, __LINE__, TQString(" ") + name);
}

PLobImpTabra& PLobImpTabra::setContentFromClientFileV(const char* fileName) {
    if (!fileName || !*fileName) return *this;
    TQString appended = TQString(" ") + fileName;
    FILE* file = std::fopen(fileName, "rb");
    if (!file) raiseXdo(352, "PLobImpTabra::setContentFromClientFileV", __LINE__, appended);
    if (std::fseek(file, 0, SEEK_END) != 0) {
        std::fclose(file);
        raiseXdo(354, "PLobImpTabra::setContentFromClientFileV", __LINE__, appended);
    }
    long length = std::ftell(file);
    if (length < 0) {
        std::fclose(file);
        raiseXdo(354, "PLobImpTabra::setContentFromClientFileV", __LINE__, appended);
    }
    setNullV();
    _isSet = 0;
    try {
        fileToStr(file, length, fileName);
    } catch (...) {
        std::fclose(file);
        throw;
    }
    _isSet = 1;
    _contentChanged = 1;
    _sizeFromDB = 0;
    std::fclose(file);
    return *this;
}

void PLobImpTabra::fileToStr(void* handle, long length, const char* fileName) {
    if (length == 0) return;
    FILE* file = static_cast<FILE*>(handle);
    std::vector<char> buffer;
    try {
        buffer.resize(static_cast<size_t>(length));
    } catch (const std::bad_alloc&) {
        raiseXdo(427, "PLobImpTabra::fileToStr", __LINE__);
    }
    std::rewind(file);
    size_t got = std::fread(buffer.data(), 1, buffer.size(), file);
    if (got != buffer.size()) {
        // The file changed under us or could not be read: no part of it
        // passes for the whole value.
        _content = "";
        _length = 0;
        raiseXdo(354, "PLobImpTabra::fileToStr", __LINE__, TQString(" ") + fileName);
    }
    _content = TQString(buffer.data(), static_cast<unsigned long>(buffer.size()));
    _length = static_cast<long>(_content.length());
}

// --- opening ----------------------------------------------------------------------------

void PLobImpTabra::setInstanceOpenHandlerV(const char* program, int synchronous) {
    _openHandler = program ? program : "";
    _openSynchronous = synchronous;
}

TQString& PLobImpTabra::getOpenHandlerV() { return _openHandler; }

int PLobImpTabra::isOpenSynchronousV() { return _openSynchronous; }

void PLobImpTabra::openV() {
    char none[1] = {0};
    openV(none);
}

void PLobImpTabra::openV(char* fileName) {
    const char* const function = "PLobImpTabra::openV";
    _fileLetter = _kind == 1 ? "B" : _kind == 2 ? "C" : "D";
    _tempFileName = "";
    std::string name;
    bool generated = false;
    if (!fileName || !*fileName) {
        // A file of a unique name, created by us alone (mode 0600), in the
        // temporary directory: never a predictable name in the current one.
        // Room for any long, which -O3 cannot tell is at most seven digits.
        char number[24];
        std::snprintf(number, sizeof number, "%07ld", nextTempNumber());
        name = os::tempDirectory() + "/" + _fileLetter + number + ".XXXXXX.DAT";
        if (name.size() > 251) throwUsageError(303, function, SOURCE, __LINE__, (" [" + name + "]").c_str());
        if (os::makeTempFile(name, 4) != 0) raiseXdo(360, function, __LINE__, (TQString("(") + name.c_str() + ")"));
        generated = true;
    } else {
        name = fileName;
        if (name.size() > 251) throwUsageError(303, function, SOURCE, __LINE__, (" [" + name + "]").c_str());
    }
    _tempFileName = name.c_str();
    try {
        getContentToClientFileV(name.c_str(), 1);
    } catch (...) {
        if (generated) std::remove(name.c_str());
        _tempFileName = "";
        throw;
    }

    std::string program = static_cast<const char*>(_openHandler);
    pid_t child = 0;
    int rc = os::startProgram({program, name}, os::ProgramStreams(), child);
    if (rc != 0) {
        if (generated || _openSynchronous == 1) {
            std::remove(name.c_str());
            _tempFileName = "";
        }
        TQString text = PClsEnvTabra::gantryMsg(1203);
        text += " [";
        text += program.c_str();
        text += "] [";
        text += std::strerror(rc);
        text += "]";
        vloRaise<TQSystemError>(text, 1203, PThrowSite{SOURCE, function, __LINE__});
    }
    if (_openSynchronous == 1) {
        os::waitProgram(child);
        std::remove(name.c_str());
        _tempFileName = "";
    } else {
        // Nobody waits for the program; a thread of its own collects it when
        // it ends, so no finished child lingers.
        try {
            std::thread([child] { os::waitProgram(child); }).detach();
        } catch (const std::system_error&) {
        }
    }
}

// --- MIME type -----------------------------------------------------------------------------

TQString PLobImpTabra::mimeKeyPart(const char* name) {
    std::string out = name ? name : "";
    for (char& c : out)
        if (c == ':' || c == ' ') c = '_';
    return TQString(out.c_str());
}

TQString PLobImpTabra::getMimeType() {
    if (_mimeType.length() != 0) return _mimeType;
    try {
        TQAny option;
        _datastore->getOption(70, option);
        auto* table = static_cast<TQCC2Mime*>(option.value());
        if (table && _pid) {
            TQString key = TQString("TABRA.") + _datastore->datastoreName() + "." + mimeKeyPart(_pid->getTable()) +
                           "." + mimeKeyPart(_pid->getColumn());
            _mimeType = table->getProperty(key);
        }
    } catch (const TQException&) {
    }
    if (_mimeType.length() == 0) _mimeType = "text/plain";
    return _mimeType;
}

// --- statement handles and SQL/CLI errors -----------------------------------------------------

void* PLobImpTabra::_env() const { return _environment ? _environment->handle() : nullptr; }

void* PLobImpTabra::_dbc() const { return _connection ? _connection->handle() : nullptr; }

TQString PLobImpTabra::cliErrorText(void* environment, void* connection, void* statement, const char* call,
                                    const char* extra) {
    return PCliDiagnostic::errorText(environment, connection, statement, call, extra, _sqlCode, _sqlState);
}

void PLobImpTabra::_raiseCli(void* statement, const char* call, const char* extra, const char* function,
                             unsigned long line) {
    TQString text = cliErrorText(_env(), _dbc(), statement, call, extra);
    PCliTabra::raise<TQDatastoreAccessError>(text, _sqlCode, _sqlState, SOURCE, function, line);
}

void PLobImpTabra::_allocateStatement(TQHandle*& handle, int& allocated, const char* function) {
    if (handle && handle->handle()) {
        allocated = 1;
        return;
    }
    SQLHSTMT made = nullptr;
    if (PCliTabra::cli().SQLAllocHandle(SQL_HANDLE_STMT, _dbc(), &made) != SQL_SUCCESS)
        _raiseCli(nullptr, "[SQLAllocHandle]", "", function, __LINE__);
    delete handle;
    handle = new TQHandle(made, "TABRA");
    allocated = 1;
}

void PLobImpTabra::allocateStmtHandler() {
    _allocateStatement(_stmt, _stmtAllocated, "PLobImpTabra::allocateStmtHandler");
}

void PLobImpTabra::allocateLLStmtHandler() {
    _allocateStatement(_llStmt, _llStmtAllocated, "PLobImpTabra::allocateLLStmtHandler");
}

void PLobImpTabra::closeStmtHandler() {
    if (_stmtAllocated != 1) return;
    const PTabraClient& cli = PCliTabra::cli();
    void* handle = _stmt->handle();
    if (!PCliTabra::ok(cli.SQLFreeStmt(handle, SQL_CLOSE)))
        _raiseCli(handle, "[SQLFreeStmt]", "SQL_CLOSE", "PLobImpTabra::closeStmtHandler", __LINE__);
    if (!PCliTabra::ok(cli.SQLFreeStmt(handle, SQL_UNBIND)))
        _raiseCli(handle, "[SQLFreeStmt]", "SQL_UNBIND", "PLobImpTabra::closeStmtHandler", __LINE__);
    if (!PCliTabra::ok(cli.SQLFreeStmt(handle, SQL_RESET_PARAMS)))
        _raiseCli(handle, "[SQLFreeStmt]", "SQL_RESET_PARAMS", "PLobImpTabra::closeStmtHandler", __LINE__);
    _stmtAllocated = 0;
}

void PLobImpTabra::closeLLStmtHandler() {
    if (_llStmtAllocated != 1) return;
    void* handle = _llStmt->handle();
    if (!PCliTabra::ok(PCliTabra::cli().SQLFreeStmt(handle, SQL_CLOSE)))
        _raiseCli(handle, "[SQLFreeStmt]", "SQL_CLOSE", "PLobImpTabra::closeLLStmtHandler", __LINE__);
    _llStmtAllocated = 0;
}

void PLobImpTabra::freeStmtHandler() {
    TQHandle** handles[2] = {&_stmt, &_llStmt};
    int* flags[2] = {&_stmtAllocated, &_llStmtAllocated};
    for (int i = 0; i < 2; ++i) {
        TQHandle*& holder = *handles[i];
        if (!holder) continue;
        void* handle = holder->handle();
        if (handle && PCliTabra::cli().SQLFreeHandle(SQL_HANDLE_STMT, handle) != SQL_SUCCESS)
            _raiseCli(handle, "[SQLFreeHandle]", "", "PLobImpTabra::freeStmtHandler", __LINE__);
        delete holder;
        holder = nullptr;
        *flags[i] = 0;
    }
}

void PLobImpTabra::_prepareMain() {
    if (_stmtAllocated == 1) {
        closeStmtHandler();
        _stmtAllocated = 1;
    } else {
        allocateStmtHandler();
    }
}

void PLobImpTabra::_prepareLocator() {
    if (_llStmtAllocated == 1) {
        closeLLStmtHandler();
        _llStmtAllocated = 1;
    } else {
        allocateLLStmtHandler();
    }
}

void PLobImpTabra::freeLocator(long& locator) {
    _prepareMain();
    locator = 0;
}

// --- the key-predicate check and the two statements ------------------------------------------

void PLobImpTabra::_checkPredicate() {
    const char* const function = "PLobImpTabra::_checkPredicate";
    TQString table = _pid->getTable();
    TQString predicate = _pid->getDataPredicate();
    TQString place = table + "\n" + predicate;
    if (place == _checkedPlace) return;

    std::vector<std::string> terms;
    bool valid = parseKeyPredicate(predicate, terms);
    if (valid) {
        // The terms must name each primary-key column of the table once:
        // then the statement selects one row at most.
        std::vector<std::string> parts = splitOutsideQuotes(static_cast<const char*>(table));
        std::string tableName = catalogueName(parts.back());
        std::string schemaName = parts.size() >= 2 ? catalogueName(parts[parts.size() - 2]) : "";
        const PTabraClient& cli = PCliTabra::cli();
        SQLHSTMT stmt = nullptr;
        if (cli.SQLAllocHandle(SQL_HANDLE_STMT, _dbc(), &stmt) != SQL_SUCCESS)
            _raiseCli(nullptr, "[SQLAllocHandle]", "", function, __LINE__);
        std::vector<std::string> keys;
        char name[129] = {0};
        SQLLEN indicator = 0;
        SQLRETURN rc = cli.SQLPrimaryKeys(stmt, nullptr, 0,
                                          schemaName.empty() ? nullptr : reinterpret_cast<SQLCHAR*>(schemaName.data()),
                                          SQL_NTS, reinterpret_cast<SQLCHAR*>(tableName.data()), SQL_NTS);
        if (PCliTabra::ok(rc)) rc = cli.SQLBindCol(stmt, 4, SQL_C_CHAR, name, sizeof name, &indicator);
        while (PCliTabra::ok(rc)) {
            rc = cli.SQLFetch(stmt);
            if (PCliTabra::ok(rc)) keys.emplace_back(indicator == SQL_NULL_DATA ? "" : name);
        }
        if (rc != SQL_NO_DATA) {
            TQString text = cliErrorText(_env(), _dbc(), stmt, "[SQLPrimaryKeys]", "");
            cli.SQLFreeHandle(SQL_HANDLE_STMT, stmt);
            PCliTabra::raise<TQDatastoreAccessError>(text, _sqlCode, _sqlState, SOURCE, function, __LINE__);
        }
        cli.SQLFreeStmt(stmt, SQL_CLOSE);
        cli.SQLFreeHandle(SQL_HANDLE_STMT, stmt);
        valid = !keys.empty() && keys.size() == terms.size();
        for (size_t i = 0; valid && i < keys.size(); ++i) {
            int named = 0;
            for (const std::string& term : terms)
                if (sameColumn(term, keys[i])) ++named;
            valid = named == 1;
        }
    }
    if (!valid) throwUsageError(303, function, SOURCE, __LINE__, TQString(" [") + predicate + "]");
    _checkedPlace = place;
}

TQString PLobImpTabra::_writeStatement() {
    _checkPredicate();
    std::string text = "UPDATE " + lobName(_pid->getTable()) + " SET " + lobName(_pid->getColumn()) +
                       " = ? WHERE " + static_cast<const char*>(_pid->getDataPredicate());
    return TQString(text.c_str());
}

TQString PLobImpTabra::_readStatement() {
    _checkPredicate();
    std::string text = "SELECT " + lobName(_pid->getColumn()) + " FROM " + lobName(_pid->getTable()) + " WHERE " +
                       static_cast<const char*>(_pid->getDataPredicate());
    return TQString(text.c_str());
}

int PLobImpTabra::strToDb() {
    const char* const function = "PLobImpTabra::strToDb";
    TQString statement = _writeStatement();
    _prepareMain();
    const PTabraClient& cli = PCliTabra::cli();
    void* stmt = _stmt->handle();
    if (!PCliTabra::ok(cli.SQLPrepare(stmt, reinterpret_cast<SQLCHAR*>(static_cast<char*>(statement)), SQL_NTS)))
        _raiseCli(stmt, "[SQLPrepare]", "", function, __LINE__);
    KindTypes types = typesOf(_kind);
    SQLLEN indicator = _length;
    if (!PCliTabra::ok(cli.SQLBindParameter(stmt, 1, SQL_PARAM_INPUT, types.cType, types.sqlType,
                                            static_cast<SQLULEN>(_length + 1), 0,
                                            static_cast<char*>(_content), _length, &indicator)))
        _raiseCli(stmt, "[SQLBindParameter]", "", function, __LINE__);
    if (!PCliTabra::ok(cli.SQLExecute(stmt))) _raiseCli(stmt, "[SQLExcute]", "", function, __LINE__);
    return 1;
}

int PLobImpTabra::strToDb(const char* fileName) {
    const char* const function = "PLobImpTabra::strToDb";
    std::string name = fileName ? fileName : "";
    if (name.size() > 255) throwUsageError(303, function, SOURCE, __LINE__, (" [" + name + "]").c_str());
    TQString statement = _writeStatement();
    _prepareMain();
    const PTabraClient& cli = PCliTabra::cli();
    void* stmt = _stmt->handle();
    if (!PCliTabra::ok(cli.SQLPrepare(stmt, reinterpret_cast<SQLCHAR*>(static_cast<char*>(statement)), SQL_NTS)))
        _raiseCli(stmt, "[SQLPrepare]", "", function, __LINE__);
    std::vector<char> buffer(name.begin(), name.end());
    buffer.push_back('\0');
    SQLSMALLINT nameLength = SQL_NTS;
    SQLUINTEGER options = SQL_FILE_READ;
    SQLINTEGER indicator = 0;
    if (!PCliTabra::ok(cli.SQLBindFileToParam(stmt, 1, typesOf(_kind).sqlType,
                                              reinterpret_cast<SQLCHAR*>(buffer.data()), &nameLength, &options,
                                              255, &indicator)))
        _raiseCli(stmt, "[SQLBindFileToParam]", "", function, __LINE__);
    if (!PCliTabra::ok(cli.SQLExecute(stmt))) _raiseCli(stmt, "[SQLExcute]", "", function, __LINE__);
    return 1;
}

int PLobImpTabra::dbToLoc(long& locator) {
    const char* const function = "PLobImpTabra::dbToLoc";
    TQString statement = _readStatement();
    _prepareMain();
    const PTabraClient& cli = PCliTabra::cli();
    void* stmt = _stmt->handle();
    if (!PCliTabra::ok(cli.SQLExecDirect(stmt, reinterpret_cast<SQLCHAR*>(static_cast<char*>(statement)), SQL_NTS)))
        _raiseCli(stmt, "[SQLExecDirect]", "", function, __LINE__);
    // Locators are 4 bytes: bound to a 4-byte variable, never to a long.
    SQLINTEGER value = 0;
    SQLLEN indicator = 0;
    if (!PCliTabra::ok(cli.SQLBindCol(stmt, 1, typesOf(_kind).locatorType, &value, 4, &indicator)))
        _raiseCli(stmt, "[SQLBindCol]", "", function, __LINE__);
    SQLRETURN rc = cli.SQLFetch(stmt);
    // The binding names a local variable: it goes before anything else
    // could fetch on this handle again.
    cli.SQLFreeStmt(stmt, SQL_UNBIND);
    if (!PCliTabra::ok(rc)) _raiseCli(stmt, "[SQLFetch]", "", function, __LINE__);
    if (indicator == SQL_NULL_DATA) {
        locator = 0;
        return 0;
    }
    locator = value;
    return 1;
}

int PLobImpTabra::locToDb(long locator) {
    const char* const function = "PLobImpTabra::locToDb";
    TQString statement = _writeStatement();
    _prepareMain();
    const PTabraClient& cli = PCliTabra::cli();
    void* stmt = _stmt->handle();
    KindTypes types = typesOf(_kind);
    SQLLEN indicator = SQL_NULL_DATA;
    SQLINTEGER value = static_cast<SQLINTEGER>(locator);
    SQLRETURN rc;
    if (locator == 0) {
        rc = cli.SQLBindParameter(stmt, 1, SQL_PARAM_INPUT, types.cType, types.sqlType, static_cast<SQLULEN>(-1), 0,
                                  &value, -1, &indicator);
    } else {
        // The column takes the value the locator designates.
        indicator = 0;
        rc = cli.SQLBindParameter(stmt, 1, SQL_PARAM_INPUT, types.locatorType, types.sqlType, 0, 0, &value, 4,
                                  &indicator);
    }
    if (!PCliTabra::ok(rc)) _raiseCli(stmt, "[SQLBindParameter]", "", function, __LINE__);
    if (!PCliTabra::ok(cli.SQLExecDirect(stmt, reinterpret_cast<SQLCHAR*>(static_cast<char*>(statement)), SQL_NTS)))
        _raiseCli(stmt, "[SQLExecDirect]", "", function, __LINE__);
    return 1;
}

long PLobImpTabra::locLen(const long& locator) {
    _prepareLocator();
    if (locator == 0) return 0;
    SQLINTEGER length = 0;
    SQLINTEGER indicator = 0;
    void* stmt = _llStmt->handle();
    if (!PCliTabra::ok(PCliTabra::cli().SQLGetLength(stmt, typesOf(_kind).locatorType,
                                                     static_cast<SQLINTEGER>(locator), &length, &indicator)))
        _raiseCli(stmt, "[SQLGetLength]", "", "PLobImpTabra::locLen", __LINE__);
    return length;
}

TQString PLobImpTabra::_bytesOf(const char* buffer, long returned, long capacity) {
    if (returned <= 0) return TQString();
    switch (_kind) {
        case 1: {
            long n = returned < capacity ? returned : capacity;
            return TQString(buffer, static_cast<unsigned long>(n));
        }
        case 2: {
            long last = returned < capacity ? returned : capacity - 1;
            while (last >= 0 && buffer[last] == 0) --last;
            if (last < 0) return TQString();
            return TQString(buffer, static_cast<unsigned long>(last + 1));
        }
        default: {
            // Two bytes a character; the client's length counts characters.
            long n = returned * 2;
            if (n > capacity - 2) n = (capacity - 2) & ~1L;
            return TQString(buffer, static_cast<unsigned long>(n > 0 ? n : 0));
        }
    }
}

TQString PLobImpTabra::locToSubString(long from, long length, const long& locator) {
    _prepareLocator();
    if (locator == 0) return TQString();
    // A double-byte value needs two bytes a character.
    long capacity = (_kind == 3 ? 2 * length : length) + 5;
    std::vector<char> buffer(static_cast<size_t>(capacity), 0);
    SQLINTEGER returned = 0;
    SQLINTEGER indicator = 0;
    KindTypes types = typesOf(_kind);
    void* stmt = _llStmt->handle();
    if (!PCliTabra::ok(PCliTabra::cli().SQLGetSubString(
            stmt, types.locatorType, static_cast<SQLINTEGER>(locator), static_cast<SQLUINTEGER>(from),
            static_cast<SQLUINTEGER>(length), types.cType, buffer.data(), static_cast<SQLINTEGER>(capacity), &returned,
            &indicator)))
        _raiseCli(stmt, "[SQLGetSubString]", "", "PLobImpTabra::locToSubString", __LINE__);
    return _bytesOf(buffer.data(), returned, capacity);
}

void PLobImpTabra::locToString(long from, long length, const long& locator) {
    TQString bytes = locToSubString(from, length, locator);
    if (bytes.length() != 0) _content = bytes;
}

void PLobImpTabra::colToFile(const char* fileName, int option) {
    const char* const function = "PLobImpTabra::colToFile";
    std::string name = fileName ? fileName : "";
    if (name.size() > 255) throwUsageError(303, function, SOURCE, __LINE__, (" [" + name + "]").c_str());
    SQLUINTEGER options;
    switch (option) {
        case 1: options = SQL_FILE_OVERWRITE; break;
        case 2: options = SQL_FILE_CREATE; break;
        case 3: options = SQL_FILE_APPEND; break;
        default: raiseXdo(363, function, __LINE__);
    }
    TQString statement = _readStatement();
    _prepareMain();
    const PTabraClient& cli = PCliTabra::cli();
    void* stmt = _stmt->handle();
    if (!PCliTabra::ok(cli.SQLExecDirect(stmt, reinterpret_cast<SQLCHAR*>(static_cast<char*>(statement)), SQL_NTS)))
        _raiseCli(stmt, "[SQLExecDirect]", "", function, __LINE__);
    char buffer[256] = {0};
    std::memcpy(buffer, name.data(), name.size());
    SQLSMALLINT nameLength = SQL_NTS;
    SQLINTEGER length = 0;
    SQLINTEGER indicator = 0;
    if (!PCliTabra::ok(cli.SQLBindFileToCol(stmt, 1, reinterpret_cast<SQLCHAR*>(buffer), &nameLength, &options, 256,
                                            &length, &indicator)))
        _raiseCli(stmt, "[SQLBindFileToCol]", "", function, __LINE__);
    SQLRETURN rc = cli.SQLFetch(stmt);
    cli.SQLFreeStmt(stmt, SQL_UNBIND);
    if (!PCliTabra::ok(rc)) _raiseCli(stmt, "[SQLFetch]", "", function, __LINE__);
    _size = length;
    _length = length;
}
