#include "PThrow.h"

#include "TQLogAccessor.h"
#include "tqLog.h"

#include <cstring>
#include <string>

TQExceptionLocation vloLocation(const char* file, const char* function, unsigned long line) {
    if (!file) return TQExceptionLocation(file, function, line);
    const char* name = std::strrchr(file, '/');
    const char* dot = std::strrchr(name ? name : file, '.');
    if (!dot) return TQExceptionLocation(file, function, line);
    const std::string stem(file, dot);
    return TQExceptionLocation(stem.c_str(), function, line);
}

void vloPrepareThrow(TQExceptionBase& exception, const PThrowSite& site) {
    exception.addLocation(vloLocation(site.file, site.function, site.line));
    if (tqLog* log = TQLogAccessor::getInstance()) log->error(exception);
    // Set after logging: writing the entry reads the texts, and reading
    // texts clears the flag, which would leave it unset while the exception
    // is on its way up.
    TQExceptionBase::setThrown(1);
}
