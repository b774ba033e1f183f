#pragma once
// The library server's text-index procedures of an Oracle server:
// "GETDEFINEDPREFS" answers the defined preferences as a cursor of name and
// class, "KYTCTXSYNC_WRAPPER" takes an index name, a memory text and a
// parallel degree. Both record what they were sent.
#include <string>
#include <utility>
#include <vector>

namespace lsdouble {

struct PreferenceRow {
    std::string name;
    std::string preferenceClass;
};

// Registers "GETDEFINEDPREFS" answering `rows`; with `fails` set it ends in
// a procedure error instead.
void addDefinedPreferences(const std::vector<PreferenceRow>& rows, bool fails = false);
// The number of "GETDEFINEDPREFS" calls since it was registered.
int definedPreferencesCalls();

struct SyncCall {
    std::string indexName;
    std::string memory;
    long degree = 0;
    bool operator==(const SyncCall&) const = default;
};

// Registers "KYTCTXSYNC_WRAPPER", which answers nothing.
void addTextIndexSync();
// Its calls since it was registered, oldest first.
std::vector<SyncCall> textIndexSyncCalls();

}  // namespace lsdouble
