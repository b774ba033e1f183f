#include "PConfigMgmtFile.h"

#include <string>
#include <vector>

#include "PThrow.h"
#include "TQAny.h"
#include "TQLogMessageInserts.h"
#include "TQNVPair.h"
#include "TQSequentialCollection.h"
#include "TQTimestamp.h"
#include "tqCollection.h"
#include "tqIterator.h"
#include "os/OsFileReplace.h"

namespace {

const char EQUALS[] = "=";

// The text before the first `delimiter` of `line`, stripped, and the text
// after it, stripped; false when the line does not hold the delimiter.
bool _split(const TQString& line, const TQString& delimiter, TQString& key, TQString& value) {
    const std::string text(line.GetString(), line.GetLength());
    if (delimiter.GetLength() == 0) return false;
    const size_t at = text.find(delimiter.GetString(), 0, delimiter.GetLength());
    if (at == std::string::npos) return false;
    key = TQString(text.data(), at);
    key.strip();
    const size_t rest = at + delimiter.GetLength();
    value = TQString(text.data() + rest, text.size() - rest);
    value.strip();
    return true;
}

TQString _stripped(const TQString& text) {
    TQString copy(text);
    copy.strip();
    return copy;
}

TQLogMessageInserts _inserts(const TQString& first) {
    TQLogMessageInserts inserts;
    inserts.insert(first);
    return inserts;
}

}  // namespace

PConfigMgmtFile::PConfigMgmtFile()
    : _fileName(), _delimiter(EQUALS), _properties(new TQSequentialCollection()), _inFile(nullptr),
      _outFile(nullptr) {}

PConfigMgmtFile::~PConfigMgmtFile() {
    _closeFiles();
    delete _properties;
}

void PConfigMgmtFile::initialize(const TQString& fileName, const TQString& delimiter) {
    initialize(fileName);
    _delimiter = delimiter;
}

void PConfigMgmtFile::initialize(const TQString& fileName) {
    if (fileName.GetLength() == 0)
        vloRaiseCore<TQException>(486, "PConfigMgmtFile::initialize", "", PCoreStatics::emptyInserts());
    _fileName = fileName;
}

const TQString& PConfigMgmtFile::delimiter() const { return _delimiter; }

int PConfigMgmtFile::isLogPropertySupported(const TQString&) { return 1; }

// --- the steps ---------------------------------------------------------------

int PConfigMgmtFile::isLineValid(TQString& line) { return line.GetLength() > 2 ? 1 : 0; }

int PConfigMgmtFile::doesKeyMatch(const TQString& line, const TQString& key) {
    TQString lineKey, value;
    return _split(line, EQUALS, lineKey, value) && lineKey == key ? 1 : 0;
}

void PConfigMgmtFile::getKeyAndValue(const TQString& line, TQString& key, TQString& value) {
    if (!_split(line, EQUALS, key, value)) {
        key = "";
        value = "";
    }
}

// The key must be the whole name before the delimiter: a key that is only
// part of a longer name ("Priority" in "TQLogPriority") reads nothing, as in
// the log manager's own reading of the file.
int PConfigMgmtFile::getValue(const TQString& line, const TQString& key, TQString& value) {
    TQString lineKey, lineValue;
    if (!_split(line, _delimiter, lineKey, lineValue) || lineKey != key) return 0;
    value = lineValue;
    return 1;
}

void PConfigMgmtFile::getLineToWrite(const TQString& key, const TQString& value, TQString& line) {
    line = key + " = " + value;
}

void PConfigMgmtFile::checkKey(const TQString& key) {
    if (key.GetLength() == 0)
        vloRaiseCore<TQException>(700, "PConfigMgmtFile::checkKey", "", PCoreStatics::emptyInserts());
}

void PConfigMgmtFile::checkKeyAndValue(const TQString& key, const TQString&) {
    if (key.GetLength() == 0)
        vloRaiseCore<TQException>(700, "PConfigMgmtFile::checkKeyAndValue", "", PCoreStatics::emptyInserts());
}

int PConfigMgmtFile::checkAndChangeLine(const TQString& line, const TQString& key, const TQString& value) {
    // The steps may change the line in place (stripping); the caller keeps
    // the original for copying.
    TQString candidate(line);
    if (!isLineValid(candidate) || !doesKeyMatch(candidate, key)) return 0;
    TQString replacement;
    getLineToWrite(key, value, replacement);
    _writeLine(replacement, "PConfigMgmtFile::checkAndChangeLine");
    return 1;
}

// --- files ---------------------------------------------------------------------

void PConfigMgmtFile::_openConfigFile() {
    _closeFiles();
    bool missing = false;
    _inFile = os::openUnshared(_fileName, &missing);
    if (_inFile) return;
    if (missing) vloRaiseCore<TQException>(705, "PConfigMgmtFile::openConfigFile", "", _inserts(_fileName));
    vloRaiseCore<TQException>(704, "PConfigMgmtFile::openFile", "", _inserts(_fileName));
}

void PConfigMgmtFile::_closeFiles() {
    if (_inFile) fclose(_inFile);
    if (_outFile) fclose(_outFile);
    _inFile = nullptr;
    _outFile = nullptr;
}

bool PConfigMgmtFile::_nextLine(TQString& line, const char* function) {
    std::string text;
    bool ended = false, failed = false;
    if (!os::readLine(_inFile, text, &ended, &failed)) {
        if (failed) vloRaiseCore<TQException>(706, function, "", _inserts(_fileName));
        return false;
    }
    if (ended) text += '\n';
    line = TQString(text.data(), text.size());
    return true;
}

void PConfigMgmtFile::_writeLine(const TQString& line, const char* function) {
    const unsigned long n = line.GetLength();
    const bool ended = n > 0 && line.GetString()[n - 1] == '\n';
    if (fwrite(line.GetString(), 1, n, _outFile) != n || (!ended && fputc('\n', _outFile) == EOF))
        vloRaiseCore<TQException>(706, function, "", _inserts(_fileName));
}

void PConfigMgmtFile::_rewrite(const char* function, const std::function<void(const TQString& line)>& perLine,
                               const std::function<void()>& atEnd) {
    _openConfigFile();
    const TQString temporary = _fileName + "." + TQTimestamp().asString();
    _outFile = os::createExclusive(temporary, _inFile);
    if (!_outFile) {
        _closeFiles();
        vloRaiseCore<TQException>(704, "PConfigMgmtFile::openFile", "", _inserts(temporary));
    }
    try {
        TQString line;
        while (_nextLine(line, function)) perLine(line);
        atEnd();
        FILE* out = _outFile;
        _outFile = nullptr;
        if (!os::finishWriting(out)) vloRaiseCore<TQException>(706, function, "", _inserts(_fileName));
        // The configuration file stays open, and so locked, until the new
        // content is in place.
        if (!os::replaceKeepingBackup(_fileName, temporary, _fileName + ".bak"))
            vloRaiseCore<TQException>(706, function, "", _inserts(_fileName));
    } catch (...) {
        _closeFiles();
        os::removeFile(temporary);
        throw;
    }
    _closeFiles();
}

// --- operations ------------------------------------------------------------------

void PConfigMgmtFile::setLogProperty(const TQString& key, const TQString& value) {
    const TQString k = _stripped(key);
    const TQString v = _stripped(value);
    checkKeyAndValue(k, v);
    bool matched = false;
    _rewrite(
        "PConfigMgmtFile::setLogProperty",
        [&](const TQString& line) {
            if (checkAndChangeLine(line, k, v))
                matched = true;
            else
                _writeLine(line, "PConfigMgmtFile::setLogProperty");
        },
        [&]() {
            if (matched) return;
            TQString added;
            getLineToWrite(k, v, added);
            _writeLine(added, "PConfigMgmtFile::setLogProperty");
        });
}

void PConfigMgmtFile::setAllLogProperties(const tqCollection& properties) {
    struct Pair {
        TQString key;
        TQString value;
        bool written;
    };
    std::vector<Pair> pairs;
    // Every pair is checked before the file is touched.
    tqIterator* iterator = properties.createIterator();
    try {
        while (iterator->more()) {
            TQAny* element = iterator->next();
            if (!element) continue;
            const TQNVPair pair = static_cast<TQNVPair>(*element);
            const TQString text = static_cast<TQString>(pair.getValue());
            Pair p{_stripped(pair.getName()), _stripped(text), false};
            checkKeyAndValue(p.key, p.value);
            pairs.push_back(p);
        }
    } catch (...) {
        delete iterator;
        throw;
    }
    delete iterator;

    _rewrite(
        "PConfigMgmtFile::setAllLogProperties",
        [&](const TQString& line) {
            for (Pair& p : pairs)
                if (checkAndChangeLine(line, p.key, p.value)) {
                    p.written = true;
                    return;
                }
            _writeLine(line, "PConfigMgmtFile::setAllLogProperties");
        },
        [&]() {
            for (const Pair& p : pairs) {
                if (p.written) continue;
                TQString added;
                getLineToWrite(p.key, p.value, added);
                _writeLine(added, "PConfigMgmtFile::setAllLogProperties");
            }
        });
}

TQString PConfigMgmtFile::getLogProperty(const TQString& key) {
    const TQString k = _stripped(key);
    checkKey(k);
    _openConfigFile();
    try {
        TQString line;
        while (_nextLine(line, "PConfigMgmtFile::getLogProperty")) {
            TQString value;
            if (isLineValid(line) && getValue(line, k, value)) {
                _closeFiles();
                return value;
            }
        }
    } catch (...) {
        _closeFiles();
        throw;
    }
    _closeFiles();
    TQLogMessageInserts inserts;
    inserts.insert(k);
    inserts.insert(_fileName);
    vloRaiseCore<TQException>(703, "PConfigMgmtFile::getLogProperty", "", inserts);
}

const tqCollection& PConfigMgmtFile::getAllLogProperties() {
    _properties->removeAllElements();
    _openConfigFile();
    try {
        TQString line;
        while (_nextLine(line, "PConfigMgmtFile::getAllLogProperties")) {
            if (!isLineValid(line)) continue;
            TQString key, value;
            getKeyAndValue(line, key, value);
            if (key.GetLength() != 0) _properties->addElement(TQAny(TQNVPair(key, TQAny(value))));
        }
    } catch (...) {
        _closeFiles();
        throw;
    }
    _closeFiles();
    return *_properties;
}
