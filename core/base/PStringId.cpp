#include "PStringId.h"

#include <cstring>
#include <new>
#include <string>

#include "PCollection.h"
#include "PCountedText.h"
#include "PThrow.h"

PStringId::PStringId() : _elements(new PCollection(5)) {}

PStringId::PStringId(const char* text) : _elements(new PCollection(5)) {
    const char* input = text != nullptr ? text : "";
    const unsigned long total = std::strlen(input);
    try {
        // Offsets count from 0 here: the length field starts at `p`, the
        // blank after it stands at `blank`, the element's bytes follow.
        unsigned long p = 0;
        while (p < total) {
            const char* found = static_cast<const char*>(std::memchr(input + p, ' ', total - p));
            if (found == nullptr || found == input + p) break;
            const unsigned long blank = static_cast<unsigned long>(found - input);
            const unsigned long room = total - blank - 1;  // bytes after the blank
            unsigned long length = 0;
            bool valid = true;
            for (unsigned long i = p; i < blank && valid; ++i) {
                unsigned char c = static_cast<unsigned char>(input[i]);
                if (c < '0' || c > '9') {
                    valid = false;
                } else {
                    length = length * 10 + (c - '0');
                    // Any length past the end is malformed; stopping here
                    // also keeps a long digit run from overflowing.
                    if (length > room) valid = false;
                }
            }
            if (!valid) break;
            _append(input + blank + 1, length);
            p = blank + 1 + length;
        }
        if (p < total)
            throwUsageError(303, "PStringId::PStringId", TQString("[") + input + "]");
    } catch (...) {
        for (unsigned long i = 0; i < _elements->numberOfElements(); ++i) delete _element(i);
        delete _elements;
        throw;
    }
}

PStringId::~PStringId() {
    for (unsigned long i = 0; i < _elements->numberOfElements(); ++i) delete _element(i);
    delete _elements;
}

TQString* PStringId::_element(unsigned long index) {
    return static_cast<TQString*>((*_elements)[index]);
}

void PStringId::_append(const char* bytes, unsigned long length) {
    TQString* element = new TQString(bytes, length);
    try {
        _elements->add(element);
    } catch (...) {
        delete element;
        throw;
    }
}

void PStringId::addString(const char* text) {
    const char* bytes = text != nullptr ? text : "";
    _append(bytes, std::strlen(bytes));
}

unsigned long PStringId::numElements() {
    return _elements->numberOfElements();
}

TQString PStringId::operator[](unsigned long index) {
    // Positioned through a cursor so that a bad index raises the
    // collection's own "Invalid cursor": one past the end from reading,
    // further from stepping. The largest index must not wrap to position 0,
    // which would report a bad parameter instead.
    PCollection::Cursor cursor(_elements);
    unsigned long position = index + 1 != 0 ? index + 1 : index;
    _elements->setToPosition(position, cursor);
    return *static_cast<TQString*>(_elements->elementAt(cursor));
}

TQString PStringId::totalString() {
    std::string text;
    const unsigned long count = _elements->numberOfElements();
    for (unsigned long i = 0; i < count; ++i) {
        const TQString& element = *_element(i);
        vloAppendCounted(text, element.GetString(), element.GetLength());
    }
    return TQString(text.data(), static_cast<unsigned long>(text.size()));
}

int PStringId::operator==(PStringId& other) {
    const unsigned long count = _elements->numberOfElements();
    if (count != other._elements->numberOfElements()) return 0;
    for (unsigned long i = 0; i < count; ++i) {
        const TQString& mine = *_element(i);
        const TQString& theirs = *other._element(i);
        if (mine.GetLength() != theirs.GetLength() ||
            std::memcmp(mine.GetString(), theirs.GetString(), mine.GetLength()) != 0)
            return 0;
    }
    return 1;
}

int PStringId::isDigits(const char* text) {
    for (const char* c = text != nullptr ? text : ""; *c != '\0'; ++c)
        if (*c < '0' || *c > '9') return 0;
    return 1;
}
