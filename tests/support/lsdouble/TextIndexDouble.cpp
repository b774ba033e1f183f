/*
 * Registers two scripted procedures and keeps what they are sent at file scope, so a test reads it
 * through the free functions after the handlers have run. Each registration first resets its own
 * record, leaving the other procedure's alone. One mutex guards both records, for handlers and
 * readers alike.
 */
#include "TextIndexDouble.h"

#include <memory>
#include <mutex>

#include "TabraProcedures.h"

namespace lsdouble {

namespace {

std::mutex recordsMutex;
int preferenceCalls = 0;
std::vector<SyncCall> syncCalls;

// A fixed character bind arrives padded with blanks or zeros.
std::string trimmed(std::string text) {
    // The set is built with length 2 because a bare literal would end at its zero byte and leave
    // just the blank. "AB" followed by blanks and zeros gives "AB"; text of padding alone gives an
    // empty string; leading blanks stay.
    const size_t end = text.find_last_not_of(std::string(" \0", 2));
    return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

}  // namespace

void addDefinedPreferences(const std::vector<PreferenceRow>& rows, bool fails) {
    {
        std::lock_guard<std::mutex> lock(recordsMutex);
        preferenceCalls = 0;
    }
    // Rows and flag are captured by value, since the handler outlives the caller's arguments.
    tabracli::Procedures::add("GETDEFINEDPREFS", [rows, fails](tabracli::ProcedureCall& call) {
        {
            std::lock_guard<std::mutex> lock(recordsMutex);
            ++preferenceCalls;
        }
        // Thrown after the count, so failing calls are included in definedPreferencesCalls.
        if (fails) throw tabracli::ProcedureError{-20101, "72000", "preferences unavailable"};
        tabracli::ResultRows cursor;
        cursor.columns = {{"PRE_NAME", SQL_VARCHAR, 500, 0, SQL_NULLABLE},
                          {"PRE_CLASS", SQL_VARCHAR, 500, 0, SQL_NULLABLE}};
        for (const auto& row : rows)
            cursor.rows.push_back({tabracli::ResultValue::ofText(row.name),
                                   tabracli::ResultValue::ofText(row.preferenceClass)});
        call.addResultSet(cursor);
    });
}

int definedPreferencesCalls() {
    std::lock_guard<std::mutex> lock(recordsMutex);
    return preferenceCalls;
}

void addTextIndexSync() {
    {
        std::lock_guard<std::mutex> lock(recordsMutex);
        syncCalls.clear();
    }
    tabracli::Procedures::add("KYTCTXSYNC_WRAPPER", [](tabracli::ProcedureCall& call) {
        SyncCall sent{trimmed(call.param(1).bytes()), trimmed(call.param(2).bytes()),
                      static_cast<long>(call.param(3).integer())};
        std::lock_guard<std::mutex> lock(recordsMutex);
        syncCalls.push_back(sent);
    });
}

std::vector<SyncCall> textIndexSyncCalls() {
    std::lock_guard<std::mutex> lock(recordsMutex);
    return syncCalls;
}

}  // namespace lsdouble
