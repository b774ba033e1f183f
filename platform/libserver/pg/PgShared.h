#pragma once
// What the library server keeps for all its clients when its database is
// shared by clients on several hosts: the sessions in a table (every
// backend of every host finds a logon's token), and the numbers of its
// counters (ids of items, components, definitions) from sequences, which
// hand each caller numbers of his own without a lock held to his commit.
// Over the statements of vlolsspi.c; failures throw ProcedureError.
#include <string>

namespace libserver::pg {

// The sessions are in the table LS_SESSION the install makes.
void openSession(const std::string& token, const std::string& user);
void closeSession(const std::string& token);
// The user of the session `token` holds; "" for none.
std::string sessionUser(const std::string& token);
bool sessionOpenFor(const std::string& user);

// The next number of `counter`, at least `floor`: each caller his own,
// whatever the number of callers, never one handed out before (a number of
// a transaction rolled back is not handed out again).
long nextNumber(const std::string& counter, long floor);
// After a rollback: the sequences made since may be gone.
void forgetSequences();

}  // namespace libserver::pg
