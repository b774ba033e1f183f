#pragma once
// What the library server keeps so that it and its resource managers agree
// on every outcome, whichever process is killed when:
//
// - LS_MANAGERTX: every transaction id handed to a client for content,
//   written in the client's own transaction by the call that writes the
//   items. Once that transaction is committed the row is there; the
//   stand-in commits the transactions so committed at every manager (as
//   the client does itself), 64 at a time on a thread of the process's
//   own and the rest at the session's logoff, and drops the rows of those
//   that each manager has committed or no longer knows (in the next
//   transaction that records some, or at the logoff); those a manager
//   refused wait for the next batch. A manager out of reach, or a client
//   killed between the two commits, leaves the row, which the next logon
//   acts on in the same way.
// - LS_PENDINGDELETE: the object of every deleted item, written in the
//   deleting transaction. The object is deleted only once that transaction
//   is committed (a rolled-back deletion keeps item and object); what a
//   crash, a manager out of reach or another writer's open transaction on
//   the object leaves is deleted after a later commit, at a logoff or at a
//   logon.
//
// On a server that clients of several hosts share, the commit wakes the
// server's worker, which does what the logons do here (settleShared).
#include <mutex>
#include <string>

#include "LibraryServer.h"

namespace libserver {

// The connection of this process to `db`'s file that works outside every
// session's transaction, in autocommit (null when the file cannot be
// opened again); used only while holding the lock sideLock() gives.
std::unique_lock<std::mutex> sideLock();
Connection* sideConnection(Connection& db);

// The tables above, when missing.
void ensureOutcomeTables(Connection& db);
// Brings the stand-in's tables from their first form to their second:
// the tables above, the privilege to release another user's check-out
// (held by the set of every privilege), and the privilege set of a user
// who reads and writes items (4 VLOWRITER, without that privilege; set 3
// is the administrators' set the connector compares a user's with).
void upgradeSchema(Connection& db);

// Notes `txId`, handed to the session by a prepare call; the session's
// next final call (the one that writes the items) records it in its
// transaction (recordManagerTransactions).
void noteManagerTransaction(Call& call, const std::string& txId);
void recordManagerTransactions(Call& call);
// A rolled-back transaction's notes go with it: an add that failed after
// its prepare call leaves no id for the session's next final call to
// record. On SQLite the connection's rollback drops them; a server process
// of PostgreSQL, whose backend serves one connection, calls this at the
// end of a rolled-back transaction (not of a call's savepoint, whose run
// is tried again).
void forgetNotedTransactions();
// Inside PostgreSQL a call runs in a savepoint of its own, rolled back and
// run again after a serialisation failure or a deadlock. What a run changed
// of the notes above goes with its savepoint: an id it noted is dropped,
// and one it took out for the rows it recorded is noted again when the call
// runs again (the rows went with the savepoint), not when it failed for good
// (its add failed: the connector ends that transaction at the manager).
enum class RunEnd { stands, again, failed };
void endNotedRun(RunEnd end);

// Records that the object of `itemId` goes once the session's transaction
// is committed.
void deleteContentOnCommit(Call& call, long rmCode, long collCode, const std::string& itemId);

// At logoff: the transactions that sessions of this process committed and
// that wait to be settled in a batch are settled now, then the deletions
// left.
void settleCommitted(Call& call);

// At logon: the transactions and deletions that earlier sessions left
// unfinished are finished (a bounded number at a time, outside the
// session's transaction).
void settleOutcomes(Call& call);

// On a server that clients of several hosts share, the work above is the
// worker's, a batch at a time in the worker's transaction (the rows it
// takes are its own until it commits, and another worker takes others):
// how many rows it settled, and how many wait still (not yet due, or at a
// manager that refused or did not answer).
struct Settled {
    long settled = 0;
    long waiting = 0;
};
Settled settleShared(Connection& db);

}  // namespace libserver
