#include "PThrow.h"

#include <atomic>
#include <cstring>
#include <string>

namespace {

// Constant-initialised: a throw before the log installs its writer finds
// none.
std::atomic<PThrowLogWriter> gLogWriter{nullptr};

}  // namespace

void vloSetThrowLogWriter(PThrowLogWriter writer) { gLogWriter.store(writer); }

TQExceptionLocation vloLocation(const PThrowSite& site) {
    const char* file = site.file;
    const char* function = site.function;
    const unsigned long line = site.line;
    if (!file) return TQExceptionLocation(file, function, line);
    const char* name = std::strrchr(file, '/');
    const char* dot = std::strrchr(name ? name : file, '.');
    if (!dot) return TQExceptionLocation(file, function, line);
    const std::string stem(file, dot);
    return TQExceptionLocation(stem.c_str(), function, line);
}

void vloPrepareThrow(TQExceptionBase& exception, const PThrowSite& site) {
    exception.addLocation(vloLocation(site));
    if (PThrowLogWriter writer = gLogWriter.load()) writer(exception);
    // Set after logging: writing the entry reads the texts, and reading
    // texts clears the flag, which would leave it unset while the exception
    // is on its way up.
    TQExceptionBase::setThrown(1);
}
