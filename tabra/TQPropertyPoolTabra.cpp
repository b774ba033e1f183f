/*
 * Keeps a settings file as a list of name and value pairs and answers lookups by name. The first
 * lookup on an object not yet loaded reads the file in one pass; later ones search the list in
 * memory, so edits to the file then go unnoticed. The object owns the list and its pairs, and
 * assignment copies each pair. There is no locking here, so threads that share an object must
 * serialise even the lookups.
 */
#include "TQPropertyPoolTabra.h"

#include <cstdio>
#include <cstring>

#include "PThrow.h"
#include "PVector.h"
#include "TQAny.h"
#include "TQNVPair.h"

namespace {

bool space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

// `text` without leading and trailing white space.
TQString trimmed(const char* begin, const char* end) {
    while (begin < end && space(*begin)) ++begin;
    while (end > begin && space(end[-1])) --end;
    return TQString(begin, static_cast<unsigned long>(end - begin));
}

}  // namespace

TQPropertyPoolTabra::TQPropertyPoolTabra() : _fileName("vlopooltabra.ini"), _loaded(0), _properties(nullptr) {}

TQPropertyPoolTabra::TQPropertyPoolTabra(const char* fileName)
    : _fileName(fileName ? fileName : ""), _loaded(0), _properties(nullptr) {}

TQPropertyPoolTabra& TQPropertyPoolTabra::operator=(const TQPropertyPoolTabra& other) {
    // Without this test, self-assignment would clear the very list it is about to copy.
    if (this == &other) return *this;
    _loaded = other._loaded;
    _fileName = other._fileName;
    if (other._properties) {
        _clear();
        _properties = new PVector(5, 5);
        for (unsigned long i = 0; i < other._properties->size(); ++i) {
            auto* pair = static_cast<TQNVPair*>((*other._properties)[i]);
            _properties->addLast(new TQNVPair(*pair));
        }
    }
    return *this;
}

TQPropertyPoolTabra::~TQPropertyPoolTabra() { _clear(); }

void TQPropertyPoolTabra::_clear() {
    if (!_properties) return;
    for (unsigned long i = 0; i < _properties->size(); ++i) delete static_cast<TQNVPair*>((*_properties)[i]);
    delete _properties;
    _properties = nullptr;
}

void TQPropertyPoolTabra::_load() {
    FILE* file = std::fopen(_fileName, "r");
    if (!file)
        throwUsageError(352, "TQPropertyPoolTabra::_load", _fileName);
    if (!_properties) _properties = new PVector(5, 5);
    // 399 characters at a time: a longer line counts as several.
    char line[400];
    while (std::fgets(line, sizeof line, file)) {
        const char* end = line + std::strlen(line);
        const char* begin = line;
        while (begin < end && space(*begin)) ++begin;
        // fgets keeps the newline, which counts as white space, so an empty line ends up with
        // begin equal to end.
        if (begin == end || *begin == '#') continue;
        // Only the first equals sign splits the line: "size = a=b" gives the name "size" and the
        // value "a=b".
        const char* equals = static_cast<const char*>(std::memchr(begin, '=', static_cast<size_t>(end - begin)));
        if (!equals) continue;
        TQString name = trimmed(begin, equals);
        if (name.length() == 0) continue;
        TQString value = trimmed(equals + 1, end);
        _properties->addLast(new TQNVPair(name, TQAny(value)));
    }
    std::fclose(file);
    // Set only after a full pass, so a failed open leaves it 0 and the next lookup tries again.
    _loaded = 1;
}

TQString TQPropertyPoolTabra::getProperty(const char* name) {
    if (!_loaded) _load();
    TQString wanted(name ? name : "");
    if (_properties) {
        for (unsigned long i = 0; i < _properties->size(); ++i) {
            auto* pair = static_cast<TQNVPair*>((*_properties)[i]);
            if (pair->getName() == wanted) return TQString(pair->getValue());
        }
    }
    return TQString("0");
}

void TQPropertyPoolTabra::list(const char* path) {
    // A null path raises the same error as one that cannot be opened, and an existing file is
    // overwritten. Nothing is loaded here: with no pairs read yet, only the header line is
    // written.
    FILE* file = path ? std::fopen(path, "wb") : nullptr;
    if (!file) throwUsageError(359, "TQPropertyPoolTabra::list", _fileName);
    std::fputs("-- listing properties --\n", file);
    if (_properties) {
        for (unsigned long i = 0; i < _properties->size(); ++i) {
            auto* pair = static_cast<TQNVPair*>((*_properties)[i]);
            TQString name = pair->getName();
            TQString value = TQString(pair->getValue());
            std::fputs(name, file);
            std::fputs("=", file);
            std::fputs(value, file);
            std::fputs("\n", file);
        }
    }
    std::fclose(file);
}
