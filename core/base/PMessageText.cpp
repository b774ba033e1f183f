/*
 * Builds the whole text in the constructor, so the catalogue is open only during the lookup. The
 * requested number is tried first, then the fallback number; when neither gives a text, a line
 * with the requested number stands in for it. Whichever text results passes the same code page
 * step before it is stored.
 */
#include "PMessageText.h"

#include <cstdio>
#include <string>

#include "TQEnvironment.h"
#include "os/OsCodePage.h"
#include "os/OsError.h"
#include "os/OsLibrary.h"
#include "os/OsMessageTable.h"

namespace {

// Messages longer than this count as absent, as they would not fit the
// lookup buffer.
constexpr size_t MESSAGE_BUFFER_SIZE = 512;

// Cuts one CR LF pair at most, so that what the caller appends stays on the same line.
void cutLineEnd(std::string& text) {
    if (text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0) text.resize(text.size() - 2);
}

}  // namespace

PMessageText::PMessageText(unsigned long messageId, const char* catalogueFile, int fallbackId) {
    _lookup(messageId, catalogueFile, fallbackId);
}

PMessageText::PMessageText(const PMessageText& other) : _text(other._text) {}

PMessageText& PMessageText::operator=(const PMessageText& other) {
    if (this != &other) _text = other._text;
    return *this;
}

PMessageText::~PMessageText() = default;

const char* PMessageText::text() const { return _text; }

PMessageText::operator const char*() const { return _text; }

void PMessageText::_lookup(unsigned long messageId, const char* catalogueFile, int fallbackId) {
    const unsigned number = static_cast<uint32_t>(messageId);
    // The longest text put here, the not-found line with two ten-digit numbers, takes 90
    // characters and the NUL; the file name, of any length, is joined outside.
    char tail[96];
    std::string result;
    if (!catalogueFile) {
        snprintf(tail, sizeof tail, " load error. [MessageNumber = %u]", number);
        result = std::string("Message file ") + tail;
    } else if (void* catalogue = os::openLibrary(catalogueFile); !catalogue) {
        snprintf(tail, sizeof tail, " load error. [MessageNumber = %u, Windows system error RC = %u]",
                 number, os::getLastError());
        result = std::string("Message file ") + catalogueFile + tail;
    } else {
        std::string message;
        if (os::formatMessageFromModule(catalogue, messageId, MESSAGE_BUFFER_SIZE, message)) {
            os::closeLibrary(catalogue);
            cutLineEnd(message);
            result = message;
        } else if (os::formatMessageFromModule(catalogue, static_cast<unsigned long>(fallbackId),
                                               MESSAGE_BUFFER_SIZE, message)) {
            os::closeLibrary(catalogue);
            cutLineEnd(message);
            // The number added is the one asked for, not the fallback's, whose text stands before
            // it.
            snprintf(tail, sizeof tail, " [ID = %u]", number);
            result = message + tail;
        } else {
            // Read before the library is closed, as closing may change the last error.
            uint32_t code = os::getLastError();
            os::closeLibrary(catalogue);
            snprintf(tail, sizeof tail, "Message text not found. [MessageNumber = %u, Windows system error RC = %u]",
                     number, code);
            result = tail;
        }
    }
    if (TQEnvironment::getSubSystem() == 1) result = os::ansiToOem(result);
    _text = TQString(static_cast<void*>(result.data()), static_cast<unsigned long>(result.size()));
}
