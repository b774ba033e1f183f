// The tests' copy of the module carries the database seam's base classes'
// destructors itself: it is built from the PostgreSQL backend's files
// alone, without the handlers and the seam's own sources: it notes no
// manager transaction either.
#include "Database.h"
#include "Outcomes.h"

namespace libserver {

Statement::~Statement() = default;
Connection::~Connection() = default;
// The tests' handlers note no manager transaction: a rolled-back
// transaction or a run begun again has nothing to forget.
void forgetNotedTransactions() {}
void endNotedRun(RunEnd) {}

}  // namespace libserver
