#include "PThrow.h"

#include "TQLogAccessor.h"
#include "tqLog.h"

void vloPrepareThrow(TQExceptionBase& exception, const PThrowSite& site) {
    exception.addLocation(TQExceptionLocation(site.file, site.function, site.line));
    if (tqLog* log = TQLogAccessor::getInstance()) log->error(exception);
    // Set after logging: writing the entry reads the texts, and reading
    // texts clears the flag, which would leave it unset while the exception
    // is on its way up.
    TQExceptionBase::setThrown(1);
}
