#include "TQCC2Mime.h"

#include <cstring>
#include <fstream>
#include <string>

#include "PParseSeparatedString.h"
#include "PParseTokenString.h"
#include "PThrow.h"
#include "TQLogAccessor.h"
#include "os/OsProcess.h"
#include "tqLog.h"

namespace {

const char TABLE_FILE[] = "vlocc2mime.ini";

bool _endsWithSeparator(const TQString& path) {
    const unsigned long n = path.GetLength();
    return n > 0 && (path.GetString()[n - 1] == '/' || path.GetString()[n - 1] == '\\');
}

// Joins a directory and a name with one separator between them.
TQString _join(const TQString& directory, const char* name) {
    return _endsWithSeparator(directory) ? directory + name : directory + "/" + name;
}

// One line of a text file, whole, without its line end; a CR before the
// line feed belongs to the line end, as in a file read in text mode.
bool _readLine(std::ifstream& in, std::string& line) {
    if (!std::getline(in, line)) return false;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
}

// "C:\\cfg\\mime" as written in the environment file reads C:\cfg\mime: a
// doubled backslash stands for one, any other backslash stays, and a
// backslash at the very end is dropped.
TQString _unescape(const TQString& value) {
    const char* s = value.GetString();
    const unsigned long n = value.GetLength();
    std::string out;
    for (unsigned long i = 0; i < n; ++i) {
        if (s[i] != '\\') {
            out += s[i];
        } else if (i + 1 < n) {
            out += '\\';
            if (s[i + 1] != '\\') out += s[i + 1];
            ++i;
        }
    }
    return TQString(out.c_str());
}

char* _copy(const char* text) {
    const size_t n = strlen(text);
    char* copy = new char[n + 1];
    memcpy(copy, text, n + 1);
    return copy;
}

}  // namespace

void TQCC2Mime::_init() {
    _root = nullptr;
    _loaded = 0;
    _log = TQLogAccessor::getInstance("TQCC2Mime");
    _traceOn = _log && _log->isEnabled_trace() ? 1 : 0;
}

void TQCC2Mime::_trace(const TQString& text) {
    if (_traceOn) _log->trace(text);
}

TQCC2Mime::TQCC2Mime() {
    _init();
    _trace("+ TQCC2Mime() constructor");
    std::string root = os::environment("ORVANELUROOT");
    if (root.empty()) {
        filename = TABLE_FILE;
    } else {
        _strLUFile = _join(_join(TQString(root.c_str()), "lugmt"), "vloluenv.properties");
        processVLOLUENV();
        if (filename.GetLength() == 0) filename = _join(_configDir, TABLE_FILE);
    }
    _trace(TQString(" TQCC2Mime() _strLUFile=") + _strLUFile);
    _trace(TQString(" TQCC2Mime() filename=") + filename);
    _trace("- TQCC2Mime() constructor");
}

TQCC2Mime::TQCC2Mime(const char* fileName) {
    _init();
    _trace(TQString("TQCC2Mime(fn) constructor with fn=") + fileName);
    filename = fileName;
}

TQCC2Mime::~TQCC2Mime() {
    _trace("+ TQCC2Mime::~TQCC2Mime()");
    _freeTree();
    _trace("- TQCC2Mime::~TQCC2Mime()");
}

void TQCC2Mime::processVLOLUENV() {
    _trace("+ TQCC2Mime::processVLOLUENV()");
    _configDir = ".";
    std::ifstream in(static_cast<const char*>(_strLUFile));
    if (!in) {
        filename = TABLE_FILE;
    } else {
        std::string line;
        while (_readLine(in, line)) {
            PParseSeparatedString tokens(line.c_str(), ';', 1);
            // Every line that names the directory replaces the one before.
            const unsigned long at = tokens.tokenStringNumber("LUCFGDIR");
            if (at != 0) _configDir = _unescape(tokens.tokenString(at).value());
        }
    }
    _trace("- TQCC2Mime::processVLOLUENV()");
}

TQString TQCC2Mime::getProperty(const char* key) {
    if (!key) key = "";
    _trace(TQString("+ TQCC2Mime::getProperty() with key=") + key);
    TQString mimeType;
    const char* dot = strchr(key, '.');
    // A key without a dot belongs to no section and cannot be in the table;
    // it leaves the table unread for the next, proper key.
    if (dot) {
        if (_loaded == 0) {
            _section = TQString(key, static_cast<unsigned long>(dot - key + 1));
            if (_load() == -1)
                throwUsageError(303, "TQCC2Mime::getProperty", TQString("[") + filename + "]");
        }
        if (const char* value = _lookup(key)) mimeType = value;
    }
    _trace(TQString("- TQCC2Mime::getProperty() returned mimeType=") + mimeType);
    return mimeType;
}

int TQCC2Mime::_load() {
    _trace(TQString("+ TQCC2Mime::_load() with filename=") + filename);
    std::ifstream in(static_cast<const char*>(filename));
    if (!in) {
        _trace("- TQCC2Mime::_load() file opened failed");
        return -1;
    }
    std::string line;
    while (_readLine(in, line))
        if (line.empty() || line[0] != '#') _parseLine(line.c_str());
    _loaded = 1;
    _trace("- TQCC2Mime::_load()");
    return 0;
}

void TQCC2Mime::_parseLine(const char* line) {
    const char* equals = strchr(line, '=');
    if (!equals) return;
    std::string name(line, static_cast<size_t>(equals - line));
    const size_t dot = name.find('.');
    if (dot == std::string::npos) return;
    if (name.compare(0, dot + 1, _section.GetString(), _section.GetLength()) != 0 ||
        dot + 1 != _section.GetLength())
        return;
    _insert(name.c_str(), equals + 1);
}

void TQCC2Mime::_insert(const char* name, const char* value) {
    _Node** place = &_root;
    while (*place) {
        const int order = strcmp(name, (*place)->name);
        if (order == 0) return;   // the first line of a name wins
        place = order < 0 ? &(*place)->left : &(*place)->right;
    }
    *place = new _Node{_copy(name), _copy(value), nullptr, nullptr};
}

const char* TQCC2Mime::_lookup(const char* name) const {
    const _Node* node = _root;
    while (node) {
        const int order = strcmp(name, node->name);
        if (order == 0) return node->value;
        node = order < 0 ? node->left : node->right;
    }
    return nullptr;
}

void TQCC2Mime::_freeTree() {
    // Without recursion: a table written in sorted order makes the tree a
    // list as deep as the table is long.
    while (_root) {
        if (_root->left) {
            // Rotate the left child up so the root loses its left side.
            _Node* left = _root->left;
            _root->left = left->right;
            left->right = _root;
            _root = left;
        } else {
            _Node* next = _root->right;
            delete[] _root->name;
            delete[] _root->value;
            delete _root;
            _root = next;
        }
    }
}
