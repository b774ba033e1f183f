#include "SqlLogicalExpression.h"

#include <memory>

#include <cstring>

#include "TQString.h"

namespace xqpe {

TQString doubleSingleQuotes(const TQString& text) {
    // Whole runs between quotes, not one character at a time: most texts
    // hold no quote at all.
    const char* p = text;
    const char* quote = std::strchr(p, '\'');
    if (quote == nullptr) return TQString(p);
    TQString doubled;
    for (; quote != nullptr; quote = std::strchr(p, '\'')) {
        xqpe::append(doubled, TQString(static_cast<const void*>(p), static_cast<unsigned long>(quote - p) + 1));
        xqpe::append(doubled, '\'');
        p = quote + 1;
    }
    xqpe::append(doubled, p);
    return doubled;
}

void appendAndFree(TQString& target, TQString* part) {
    xqpe::append(target, *part);
    delete part;
}

TQString* around(const TQString& head, TQString* part, const char* tail) {
    auto text = std::make_unique<TQString>(head);
    appendAndFree(*text, part);
    append(*text, tail);
    return text.release();
}

}  // namespace xqpe
