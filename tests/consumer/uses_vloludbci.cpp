// The database call interface with its umbrella alone.
#include <vloludbci.h>

// Compiled and linked, not run: a connection needs a database.
int rowsOf(KYT::Connection& connection) {
    KYT::Statement statement(connection, "SELECT COUNT(*) FROM CONSUMERROWS", nullptr);
    statement.execute();
    KYT::Date date(connection);
    return connection.isOpen() ? 1 : 0;
}

int main(int argc, char**) {
    if (argc > 1) {
        KYT::Connection connection(KYT::DB_TABRA, "CONSUMERDB", "");
        return rowsOf(connection);
    }
    return 0;
}
