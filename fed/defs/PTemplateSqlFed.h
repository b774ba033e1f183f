#pragma once
// The search templates' road to the catalogue: every statement is prepared
// on the catalogue connection's own client handles and every value - name,
// description, wildcard, id - reaches it as a bound parameter, never as
// statement text. Rows come back as texts (null columns as no value).
// A writing operation runs whole in `inTransaction`: the tables it writes
// are locked exclusively first, so the ids it takes as MAX + 1 stay its
// own, and it commits once at its end or rolls back everything.
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "TQString.h"

class tqDatastore;

// One bound value: a text or a 32-bit number.
struct PBoundFed {
    std::string text;
    long number = 0;
    bool isNumber = false;
    PBoundFed(long value) : number(value), isNumber(true) {}  // NOLINT(google-explicit-constructor)
    PBoundFed(int value) : number(value), isNumber(true) {}   // NOLINT(google-explicit-constructor)
    PBoundFed(const char* value) : text(value != nullptr ? value : "") {}  // NOLINT(google-explicit-constructor)
    PBoundFed(const TQString& value) : text(static_cast<const char*>(value)) {}  // NOLINT(google-explicit-constructor)
    PBoundFed(const std::string& value) : text(value) {}  // NOLINT(google-explicit-constructor)
};

using PRowFed = std::vector<std::optional<std::string>>;
class PTemplateSqlFed;

// The names of the search templates the federated datastore's user may
// see, in the catalogue's order: every template for an administrator,
// otherwise those granted to the user's key (the user name upper-cased) or
// to a group the user belongs to. A group row holds the group's id; the
// user's groups come as names and are matched through their type-10 words.
std::vector<TQString> visibleTemplateNames(tqDatastore* federated, PTemplateSqlFed& sql);

class PTemplateSqlFed {
public:
    // `federated` is the federated datastore; 2410 when it has no
    // catalogue connection.
    PTemplateSqlFed(tqDatastore* federated, const char* function);

    tqDatastore* catalogue() { return _catalogue; }

    std::vector<PRowFed> rows(const char* sql, std::vector<PBoundFed> values = {});
    // Column 1 of the first row: a number (0 for none or null) or a text.
    long number(const char* sql, std::vector<PBoundFed> values = {});
    TQString text(const char* sql, std::vector<PBoundFed> values = {});
    // Column 1 of every row as text, in row order.
    std::vector<TQString> texts(const char* sql, std::vector<PBoundFed> values = {});
    void run(const char* sql, std::vector<PBoundFed> values = {});

    void inTransaction(std::initializer_list<const char*> tables, const std::function<void()>& work);
    void commit();

    static long toLong(const std::optional<std::string>& value);
    static TQString toText(const std::optional<std::string>& value);

private:
    tqDatastore* _catalogue = nullptr;
    void* _hdbc = nullptr;
};
