#pragma once
// The handlers' connection inside PostgreSQL: the backend's own session,
// reached through SPI (the C wrappers of vlolsspi.c, which catch the
// server's errors). One a backend; it works inside the caller's
// transaction, and its begin, commit and rollback are subtransactions of
// it.
#include <memory>
#include <string>

#include "Database.h"

namespace libserver::pg {

class PgConnection final : public Connection {
public:
    PgConnection() = default;
    ~PgConnection() override;

    Dialect dialect() const override { return Dialect::postgres; }
    std::unique_ptr<Statement> prepare(const std::string& sql) override;
    bool execute(const std::string& sql) override;
    bool begin() override;
    bool beginWrite() override;
    bool commit() override;
    bool rollback() override;
    void waitForLocks(int milliseconds) override;
    void readOneState() override;
    long long changes() const override { return _changes; }
    long long totalChanges() const override { return _totalChanges; }
    std::string lastError() const override { return _error; }
    std::string identity() const override;
    std::vector<std::vector<Value>> searchRows(const std::string& reader, const std::string& sql,
                                               const std::vector<long long>& codes) override;
    // A connection outside the caller's transaction would be a second
    // session of the server: none here.
    std::unique_ptr<Connection> openAnother() const override { return nullptr; }
    long long schemaGeneration() override;
    bool onlyOwnEndsBetween(long long from, long long to) override;

    // The SQLSTATE of the last failure ("" when none failed).
    const std::string& lastState() const { return _state; }
    void noteFailure(std::string state, std::string message);
    void noteChanges(long long changed);

private:
    bool subtransaction(int action);
    std::string _error;
    std::string _state;
    long long _changes = 0;
    long long _totalChanges = 0;
};

// `sql` with its `?` markers numbered ($1, $2 ...), as the server takes
// them; markers inside quotes and comments are left alone. `markers` is
// set to their number.
std::string numberedMarkers(const std::string& sql, int& markers);

}  // namespace libserver::pg
