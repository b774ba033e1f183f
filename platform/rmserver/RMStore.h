#pragma once
#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "RMJournal.h"

// The manager's objects, kept in one folder:
//
//   <root>/<collection>/<object>         the content, byte for byte, with
//                                        its metadata (file name, type,
//                                        dates, the item it belongs to) in
//                                        the file's attribute "user.vlorm.meta"
//   <root>/.saved/<n>                    copies an open transaction may
//                                        have to put back
//   <root>/.incoming/<n>                 bodies while they arrive
//   <root>/.journal                      the transaction journal
//
// Collection and object names come from the network, so each becomes one
// file name of its own: letters, digits, '-' and '_' stay, a '.' stays
// unless it comes first, every other byte is written "%XX"; an empty name
// is "%". No name can reach outside its folder or into the dot folders.
//
// An object is one file: its metadata goes wherever the file goes (renamed
// into place, put aside, moved), so the two never part. A folder made by
// an older manager keeps the metadata in <root>/.meta/<collection>/<object>
// (and <n>.meta beside a saved copy); such a file is still read, moved and
// put back with its object, and is what is written where the attribute
// cannot be (a file system that keeps none, or metadata larger than it
// allows).
//
// Every change is made under one lock, with renames, so an object is
// always whole: bodies arrive in .incoming first and are renamed into
// place. Content, metadata and the folder that names them are synced
// before a change is reported (unless syncing is turned off, for
// measurements only). A change made under a transaction id is
// journalled on disk before it is made, and holds the object until the
// transaction ends; the commit is journalled and then
// drops the saved copies, a rollback undoes the changes in reverse order
// and is journalled once done. At open, the journal is read again: a
// committed transaction's copies go, an open one is open again.
namespace vlorm {

struct ObjectKey {
    std::string collection, name;
};

struct ObjectMeta {
    // `itemId`: the item the object was stored for, which a security token
    // must name (see RMToken.h).
    std::string fileName, contentType, created, updated, itemId;
};

// A transaction is known by the library server that runs it and its id;
// an empty id or the protocol's all-zero id means none. Views of the texts
// of the request that names it, valid while the request is: the store
// keeps a transaction's name in texts of its own.
struct TxKey {
    std::string_view libName, txId;
    bool active() const;
};

class RMStore {
public:
    // Held: another open transaction has changed the object and not ended.
    // NoSpace: the disk of the store is full.
    enum class Result { Done, Exists, Missing, BadName, Failed, Held, NoSpace };

    explicit RMStore(std::string root);
    ~RMStore();
    RMStore(const RMStore&) = delete;
    RMStore& operator=(const RMStore&) = delete;

    // Off: nothing is synced (content, folders, journal), so a crash of the
    // machine may lose what was reported done. For measurements only.
    void setSync(bool sync);
    bool synced() const { return _sync; }

    enum class End { Done, Unknown, Incomplete };

    // Makes the folders and recovers from the journal: what a committed
    // transaction did stays, a rolled-back one stays undone, and one left
    // open is open again (rolled back when its time runs out, unless its
    // library server ends it first); then clears .incoming and what .saved
    // holds for no open transaction. False with `error` set when the
    // folder or the journal cannot be used.
    bool open(std::string& error);

    // A fresh path in .incoming for a body about to arrive.
    std::string incomingPath();
    // A file for the body of a new object about to arrive, open for
    // writing: where the file system has them, a nameless file, made ahead
    // by makeSpareBodies (`path` left empty), that a store names straight
    // into its collection; else a new file at a fresh path in .incoming.
    // -1 when none can be made.
    int newBody(std::string& path);
    // Makes the nameless files the next stores take, so that a store does
    // not wait for its file to be made (called once a reply is out).
    void makeSpareBodies();

    // A new object from the file at `incoming` (taken over: renamed into
    // place or removed). `meta.created` and `meta.updated` are set here.
    // A key without a name gets one here, as the manager names what a
    // client stores unnamed: `nameBase` when that is free, else
    // `nameBase` + "." + a number (nameBase "" stands for "OBJ").
    // `incomingFd`, when not -1, is that file still open for writing, as
    // its writer left it: taken over too (closed here), so that the file is
    // not opened again; `length` then already holds what the writer wrote,
    // so that the file is not asked its size either. An empty `incoming`
    // with `incomingFd` is a nameless body from newBody.
    Result store(ObjectKey& key, const std::string& incoming, ObjectMeta& meta, const TxKey& tx, uint64_t& length,
                 const std::string& nameBase = "", int incomingFd = -1);
    // New content for an existing object; its creation date and, when the
    // request gives none, its file name, type and item stay.
    Result replace(const ObjectKey& key, const std::string& incoming, ObjectMeta& meta, const TxKey& tx,
                   uint64_t& length, int incomingFd = -1);
    Result remove(const ObjectKey& key, const TxKey& tx);
    Result move(const ObjectKey& key, const std::string& targetCollection, const TxKey& tx);

    // The content opened for reading, its size and metadata. The caller
    // closes `fd`; a later change does not disturb what it reads.
    Result openContent(const ObjectKey& key, int& fd, uint64_t& size, ObjectMeta& meta);

    // Commit (true) or roll back what the transaction changed: Unknown
    // for a transaction with nothing journalled (never seen, or ended),
    // Incomplete when a change could not be undone.
    End endTransaction(const TxKey& tx, bool commit);

    // Rolls back every transaction that changed nothing for `idle`; the
    // number rolled back.
    size_t expire(std::chrono::steady_clock::duration idle);

    // The file that holds an object's content ("" for a name refused).
    std::string contentPath(const ObjectKey& key) const;

    // One file name for any name (see above); false when too long.
    static bool fileName(const std::string& name, std::string& out);

private:
    struct Open {
        std::vector<JournalRecord> entries;
        std::chrono::steady_clock::time_point last;
    };

    bool _paths(const ObjectKey& key, std::string& content, std::string& meta) const;
    // The content's path alone: a read needs the older layout's metadata
    // file only when the content has no attribute.
    bool _contentPath(const ObjectKey& key, std::string& content) const;
    // The older layout's metadata file of the content at `content`.
    void _metaPath(const std::string& content, std::string& meta) const;
    // A collection's folder (or, for an older layout's metadata, its
    // folder under .meta), made the first time it is needed.
    bool _ensureCollection(const std::string& collection);
    bool _ensureMetaFolder(const std::string& collection);
    bool _ensureFolder(const std::string& path);
    // Puts the metadata of the object `name` on the open file `fd` of the
    // body, syncs and closes it: false when it cannot; `inFile` false when
    // the file keeps no such attribute (the metadata then goes to a file of
    // its own).
    // A nameless body (`keepOpen`) stays open, as closing it would free it.
    bool _prepare(int fd, const ObjectMeta& meta, const std::string& name, bool& inFile, bool keepOpen);
    // Whether a nameless file made in .incoming can be given a name (and
    // whether by its descriptor alone, see _nameFile).
    bool _namelessWorks();
    // Gives the nameless open file `fd` the name `path`; fails when `path`
    // is taken.
    bool _nameFile(int fd, const std::string& path) const;
    int _makeNameless();
    bool _writeMeta(const std::string& path, const ObjectMeta& meta, const std::string& name);
    // The metadata of the object `name`: from the content file's attribute
    // (of `fd` when it is open), else from an older layout's file.
    bool _readMeta(int fd, const std::string& content, const std::string& name, ObjectMeta& meta);
    // False when syncing is on and the sync failed.
    bool _syncFolder(const std::string& path);
    // Renames the object's files to the saved copy `saved` and syncs
    // .saved: false, with the object put back, when either fails.
    bool _saveCopy(const std::string& content, const std::string& meta, const std::string& saved);
    // False when syncing is on and .saved could not be synced.
    bool _savedSynced();
    // Journals a change of `tx` before it is made; the object's content
    // path `content` (and a moved object's former one, `from`) is held by
    // `tx` from then on.
    bool _note(const TxKey& tx, JournalRecord&& record, const std::string& content, const std::string* from = nullptr);
    // A record of `kind` for the object, made in the room of one that an
    // ended transaction left (_keepRecords), which takes `entries` emptied.
    JournalRecord _record(char kind, const std::string& collection, const std::string& name);
    void _keepRecords(std::vector<JournalRecord>& entries);
    bool _undo(const std::vector<JournalRecord>& entries);
    void _dropSaved(const std::vector<JournalRecord>& entries);
    // A journal's name of a saved copy made relative to the folder; false,
    // with `error`, for one that lies outside it.
    bool _savedName(std::string& saved, std::string& error) const;
    // The path of the saved copy the journal names `saved`.
    std::string _savedFile(const std::string& saved) const;
    // False when a folder could not be synced.
    bool _synced(const ObjectKey& key);
    End _end(const std::string& name, bool commit);
    Result _put(ObjectKey& key, const std::string& incoming, int incomingFd, ObjectMeta& meta, const TxKey& tx,
                uint64_t& length, bool replacing, const std::string& nameBase);
    static std::string _txName(const TxKey& tx);

    std::string _root;
    // <root>/.incoming, where every nameless body is made.
    std::string _incoming;
    bool _sync = true;
    // The folders known to be there, so that a store makes none again.
    std::set<std::string> _folders;
    // The collections whose folders are there, by their names.
    std::set<std::string, std::less<>> _collections;
    // The folders of collections kept open to be synced, by their names.
    std::map<std::string, int, std::less<>> _folderFds;
    // .saved, kept open to be synced as those are (-1 until needed).
    int _savedFd = -1;
    // Whether each collection has a folder of the older layout's metadata
    // files, looked at once: a collection without one has no stale file
    // for a store to remove or a sync to reach.
    std::map<std::string, bool> _metaFolders;
    bool _hasMetaFolder(const std::string& collection);
    // Nameless bodies made ahead (under _mutex), where they work.
    bool _nameless = false;
    bool _linkByDescriptor = false;
    std::vector<int> _spareBodies;
    std::mutex _mutex;
    uint64_t _next = 0;
    // The name of the transaction an end order names (under `_mutex`),
    // put together in a room kept from end to end: every transaction ends
    // with one such order at least.
    std::string _ending;
    // The record of an end (under `_mutex`): only its kind and transaction
    // are ever set.
    JournalRecord _endRecord;
    // The metadata text a store puts on its body (under `_mutex`).
    std::string _metaRoom;
    std::map<std::string, Open> _journal;
    // The open transaction that changed each object (by its content path):
    // no other may change it before that one ends, so that no rollback
    // puts back what another transaction has changed since.
    // The transaction is the key of its entry in `_journal`.
    std::map<std::string, const std::string*> _holders;
    // The entries the last ended transaction left in the two tables, their
    // rooms kept for the next one: every add opens and ends one.
    std::map<std::string, Open>::node_type _spareOpen;
    // The records of the transactions ended last, their rooms kept for the
    // changes of the next ones (under `_mutex`).
    std::vector<JournalRecord> _spareRecords;
    // The collection whose folder was made sure of last, and the one whose
    // older-layout metadata folder was asked about last with where
    // `_metaFolders` keeps that answer (under `_mutex`).
    std::string _lastCollection, _lastMetaCollection;
    const bool* _lastMetaAnswer = nullptr;
    // Before this time (of the steady clock) no open transaction can have
    // changed nothing for the idle time the last expire was given.
    std::atomic<std::chrono::steady_clock::rep> _expireFrom{0};
    std::atomic<std::chrono::steady_clock::rep> _expireIdle{0};
    std::map<std::string, const std::string*>::node_type _spareHolder;
    // Notes that `holder` holds the object at `content`.
    void _hold(const std::string& content, const std::string* holder);
    bool _heldByOther(const std::string& content, const TxKey& tx) const;
    RMJournal _log;
};

// The current local time in the manager's date form
// "YYYY-MM-DD HH:MM:SS.ffffff"; `digits` fraction digits (1 to 6).
std::string timestamp(int digits);
// The same, in the calling thread's own text, good until its next stamp:
// what a reply sends at once needs no string of its own.
std::string_view timestampText(int digits);

}  // namespace vlorm
