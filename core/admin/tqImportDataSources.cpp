/*
 * Ignores the configuration text and refuses both list operations until a derived exit overrides
 * them.
 */
#include "tqImportDataSources.h"

#include "PThrow.h"

tqImportDataSources::tqImportDataSources() = default;

tqImportDataSources::~tqImportDataSources() = default;

void tqImportDataSources::setConfiguration(const char*) {}

tqCollection* tqImportDataSources::listDataSources() {
    throwUsageError(341, "tqImportDataSources::listDataSources");
}

// The throw comes before any write to the count.
TQString* tqImportDataSources::listDataSourceNames(long&) {
    throwUsageError(341, "tqImportDataSources::listDataSourceNames");
}
