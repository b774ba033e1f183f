#pragma once
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

// The manager's objects, kept in one folder:
//
//   <root>/<collection>/<object>         the content, byte for byte
//   <root>/.meta/<collection>/<object>   its metadata (file name, type,
//                                        dates, security token)
//   <root>/.saved/<n>, <n>.meta          copies an open transaction may
//                                        have to put back
//   <root>/.incoming/<n>                 bodies while they arrive
//
// Collection and object names come from the network, so each becomes one
// file name of its own: letters, digits, '-' and '_' stay, a '.' stays
// unless it comes first, every other byte is written "%XX"; an empty name
// is "%". No name can reach outside its folder or into the dot folders.
//
// Every change is made under one lock, with renames, so an object is
// always whole: bodies arrive in .incoming first and are renamed into
// place. A change made under a transaction id is journalled; the
// end-of-transaction commit drops the journal and its saved copies, a
// rollback undoes the changes in reverse order.
namespace vlorm {

struct ObjectKey {
    std::string collection, name;
};

struct ObjectMeta {
    std::string fileName, contentType, created, updated, token;
};

// A transaction is known by the library server that runs it and its id;
// an empty id or the protocol's all-zero id means none.
struct TxKey {
    std::string libName, txId;
    bool active() const;
};

class RMStore {
public:
    enum class Result { Done, Exists, Missing, BadName, Failed };

    explicit RMStore(std::string root);

    // Makes the folders; clears what a former run left in .incoming and
    // .saved (its open transactions stay as they were left). False with
    // `error` set when the folder cannot be used.
    bool open(std::string& error);

    // A fresh path in .incoming for a body about to arrive.
    std::string incomingPath();

    // A new object from the file at `incoming` (taken over: renamed into
    // place or removed). `meta.created` and `meta.updated` are set here.
    // A key without a name gets one here, as the manager names what a
    // client stores unnamed: `nameBase` when that is free, else
    // `nameBase` + "." + a number (nameBase "" stands for "OBJ").
    Result store(ObjectKey& key, const std::string& incoming, ObjectMeta& meta, const TxKey& tx, uint64_t& length,
                 const std::string& nameBase = "");
    // New content for an existing object; its creation date and, when the
    // request gives none, its file name, type and token stay.
    Result replace(const ObjectKey& key, const std::string& incoming, ObjectMeta& meta, const TxKey& tx,
                   uint64_t& length);
    Result remove(const ObjectKey& key, const TxKey& tx);
    Result move(const ObjectKey& key, const std::string& targetCollection, const TxKey& tx);

    // The content opened for reading, its size and metadata. The caller
    // closes `fd`; a later change does not disturb what it reads.
    Result openContent(const ObjectKey& key, int& fd, uint64_t& size, ObjectMeta& meta);

    // Commit (true) or roll back what the transaction changed. False when
    // a change could not be undone.
    bool endTransaction(const TxKey& tx, bool commit);

    // The file that holds an object's content ("" for a name refused).
    std::string contentPath(const ObjectKey& key) const;

    // One file name for any name (see above); false when too long.
    static bool fileName(const std::string& name, std::string& out);

private:
    enum class Kind { Created, Saved, Moved };
    struct Entry {
        Kind kind;
        ObjectKey key;
        std::string saved;     // Saved: the path of the copy in .saved
        ObjectKey movedFrom;   // Moved: where the object was before
    };

    bool _paths(const ObjectKey& key, std::string& content, std::string& meta) const;
    bool _ensureCollection(const std::string& collection);
    bool _writeMeta(const std::string& path, const ObjectMeta& meta);
    bool _readMeta(const std::string& path, ObjectMeta& meta);
    bool _saveCopy(const std::string& content, const std::string& meta, std::string& saved);
    Result _put(ObjectKey& key, const std::string& incoming, ObjectMeta& meta, const TxKey& tx, uint64_t& length,
                bool replacing, const std::string& nameBase);
    static std::string _txName(const TxKey& tx);

    std::string _root;
    std::mutex _mutex;
    uint64_t _next = 0;
    std::map<std::string, std::vector<Entry>> _journal;
};

// The current local time in the manager's date form
// "YYYY-MM-DD HH:MM:SS.ffffff"; `digits` fraction digits (1 to 6).
std::string timestamp(int digits);

}  // namespace vlorm
