#pragma once
// Writers queue instead of failing, and hold the lock briefly. A procedure
// that writes takes the database's write lock before anything else,
// waiting as long as a normal transaction lasts. A transaction that has
// only read so far begins again to take it (it has changed nothing): SQLite
// does not let a transaction that holds a view wait for the lock. Prepare
// calls write nothing, so the content transfer that follows them runs
// without the lock. Numbers that name items and components are taken, a
// block at a time, outside every transaction, so that a rolled-back
// transaction never gives them back: the next item would take the name
// under which the manager may still hold the former one's content.
#include <string_view>

#include "LibraryServer.h"

namespace libserver {

// Seconds a writer waits for the write lock.
constexpr int kWriteWaitSeconds = 120;

// Registers a prepare call: it writes nothing in the session's transaction
// (its numbers come from the reserved blocks, its transaction id is
// recorded by the final call), so the content transfer that follows it
// runs without the database's write lock; only the final call takes it.
void servePrepare(const std::string& name, tabracli::ProcedureHandler handler);

// Takes the write lock for the session's transaction; throws a
// ProcedureError (SQLSTATE 57033, the database is locked) when it cannot.
void takeWriteLock(Call& call);

// Tells the writers of `file` (the name SQLite gives it) that the whole of
// its log was checkpointed just now: the next transaction of this process
// that has only read begins again before it takes the write lock, so that
// its write starts the log from its beginning.
void noteLogCheckpointed(std::string_view file);

// The next number of `counter` at or above `floor` from this process's
// reserved block ("ITEM" and "COMPONENT" only); false when none is left or
// the floor lies at or past the block's end.
bool reservedNumber(Call& call, const std::string& counter, long floor, long& value);

}  // namespace libserver
