#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The manager's transaction journal: one file, one line a record, each
// written before the change it announces is made. A record that guards an
// object already there (put aside or moved) and a transaction's end are
// synced before the change and before the reply that reports it; a
// creation's goes to disk with the next synced record (its transaction's
// end at the latest), so that an add syncs the journal once: lost with the
// machine before that, it can leave a new object behind, never lose one.
// A line cut short by a crash has no line end
// and is ignored: its change was never made.
namespace vlorm {

struct JournalRecord {
    // 'C' an object created, 'S' an object put aside (replaced or deleted:
    // `saved` holds the copy), 'M' an object moved (`from` is where it was),
    // 'K' the transaction committed, 'R' rolled back.
    char kind = 0;
    std::string tx;
    std::string collection, name;
    std::string saved;
    std::string fromCollection, fromName;
};

class RMJournal {
public:
    explicit RMJournal(std::string path);
    ~RMJournal();
    RMJournal(const RMJournal&) = delete;
    RMJournal& operator=(const RMJournal&) = delete;

    // Reads every whole record the file holds (none when there is no file).
    bool read(std::vector<JournalRecord>& records, std::string& error) const;
    // Appends one record and syncs it (a creation's with the next record
    // synced); false when it may not be written, the file then cut back to
    // what it held before.
    bool append(const JournalRecord& record);
    // Replaces the file's records with `records` (synced, atomically) and
    // opens it for appending. False too when the new file took the old
    // one's name but its folder could not be synced: it is the journal
    // then, but the old one may be what a crash leaves, so appending fails
    // until that sync is done.
    bool rewrite(const std::vector<JournalRecord>& records);
    uint64_t size() const { return _size; }
    // Off: records are written and not synced (for measurements only).
    void setSync(bool sync) { _sync = sync; }

private:
    std::string _path;
    // The line being appended (its writer holds the store's lock).
    std::string _line;
    int _fd = -1;
    uint64_t _size = 0;
    bool _sync = true;
    // False while the folder that names the file is not known synced.
    bool _named = true;
    // True while a failed append's bytes may still follow the last whole
    // record (the file could not be cut back): nothing is appended then.
    bool _cut = false;
};

// Syncs a folder, so that a rename or a new file in it survives a crash.
bool syncFolder(const std::string& path);

}  // namespace vlorm
