// PLobImpTabra's client files: writing the value to a file, reading it
// from one, and opening it with an outside program through the port layer.
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "PClsEnvTabra.h"
#include "PLobImpTabra.h"
#include "PThrow.h"
#include "TQException.h"
#include "os/OsFileReplace.h"
#include "os/OsSpawn.h"
#include "os/OsTempFile.h"
#include "os/OsThread.h"

namespace {

// Located in the class's own file, as the system names its locations.
const char* const SOURCE = "tabra/PLobImpTabra.cpp";

[[noreturn]] void raiseXdo(unsigned long id, const char* function, unsigned long line, const char* appended = "") {
    vloRaiseCore<TQXDOError>(id, {SOURCE, function, line}, appended);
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

}  // namespace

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
        if (name.size() > 251) throwUsageError(303, {SOURCE, function, __LINE__}, (" [" + name + "]").c_str());
        if (os::makeTempFile(name, 4) != 0) raiseXdo(360, function, __LINE__, (TQString("(") + name.c_str() + ")"));
        generated = true;
    } else {
        name = fileName;
        if (name.size() > 251) throwUsageError(303, {SOURCE, function, __LINE__}, (" [" + name + "]").c_str());
    }
    _tempFileName = name.c_str();
    try {
        getContentToClientFileV(name.c_str(), 1);
    } catch (...) {
        if (generated) os::removeFile(name.c_str());
        _tempFileName = "";
        throw;
    }

    std::string program = static_cast<const char*>(_openHandler);
    pid_t child = 0;
    int rc = os::startProgram({program, name}, os::ProgramStreams(), child);
    if (rc != 0) {
        if (generated || _openSynchronous == 1) {
            os::removeFile(name.c_str());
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
        os::removeFile(name.c_str());
        _tempFileName = "";
    } else {
        // Nobody waits for the program; a thread of its own collects it when
        // it ends, so no finished child lingers.
        try {
            os::startThread([child] { os::waitProgram(child); }).detach();
        } catch (const std::system_error&) {
        }
    }
}
