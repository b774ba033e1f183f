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

// The login of the server's user `user` (upper case): a role of the
// database in the callers' role, which the server checks `password`
// against when he connects (it keeps a SCRAM verifier, never the
// password). A user without one gets a role named in lower case, as the
// server folds a plain name and as the connector connects; one who has one
// (whatever the case of its letters), a new password.
void putLogin(const std::string& user, const std::string& password);
// Takes the server's user `user`'s role out of the callers' role and drops
// it unless it holds rights elsewhere in the cluster.
void dropLogin(const std::string& user);

// The next number of `counter`, at least `floor`: each caller his own,
// whatever the number of callers, never one handed out before (a number of
// a transaction rolled back is not handed out again).
long nextNumber(const std::string& counter, long floor);
// After a rollback: the sequences made since may be gone.
void forgetSequences();

}  // namespace libserver::pg
