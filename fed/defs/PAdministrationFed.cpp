#include "PAdministrationFed.h"

namespace {

PAdministrationFed installed;

}  // namespace

void fedSetAdministration(const PAdministrationFed& administration) { installed = administration; }

const PAdministrationFed& fedAdministration() { return installed; }
