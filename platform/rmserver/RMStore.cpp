#include "RMStore.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <set>
#include <string_view>

namespace vlorm {

namespace {

const char kNoTx[] = "0000-00-00-00.00.00.000000";
// The attribute of a content file that holds its metadata.
const char kMetaAttribute[] = "user.vlorm.meta";

bool exists(const std::string& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0;
}

bool makeFolder(const std::string& path) { return mkdir(path.c_str(), 0700) == 0 || errno == EEXIST; }

// Removes the files of a folder (no deeper) but those named in `keep`
// (and their ".meta"); the folder stays.
void clearFolder(const std::string& path, const std::set<std::string>& keep = {}) {
    DIR* dir = opendir(path.c_str());
    if (dir == nullptr) return;
    while (dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        const std::string base = name.size() > 5 && name.compare(name.size() - 5, 5, ".meta") == 0
                                     ? name.substr(0, name.size() - 5)
                                     : name;
        if (name != "." && name != ".." && keep.count(base) == 0) unlink((path + "/" + name).c_str());
    }
    closedir(dir);
}

}  // namespace

bool TxKey::active() const { return !txId.empty() && txId != kNoTx; }

std::string timestamp(int digits) { return std::string(timestampText(digits)); }

std::string_view timestampText(int digits) {
    timeval now{};
    gettimeofday(&now, nullptr);
    // Spelt digit by digit: every store stamps its object, and a formatted
    // print cost more than the rest of the stamp. The date and time of a
    // second are worked out once on each thread: a store and its reply
    // stamp the same second, and the local time of a second stays what it
    // is (the zone is read once, at the first conversion).
    thread_local time_t spelt = -1;
    thread_local char text[] = "0000-00-00 00:00:00.000000";
    auto spell = [](size_t at, size_t width, long value) {
        for (size_t i = width; i > 0; --i, value /= 10) text[at + i - 1] = static_cast<char>('0' + value % 10);
    };
    if (now.tv_sec != spelt) {
        tm local{};
        const time_t seconds = now.tv_sec;
        localtime_r(&seconds, &local);
        spell(0, 4, local.tm_year + 1900L);
        spell(5, 2, local.tm_mon + 1L);
        spell(8, 2, local.tm_mday);
        spell(11, 2, local.tm_hour);
        spell(14, 2, local.tm_min);
        spell(17, 2, local.tm_sec);
        spelt = now.tv_sec;
    }
    spell(20, 6, static_cast<long>(now.tv_usec));
    return std::string_view(text, 20 + static_cast<size_t>(digits < 1 ? 1 : digits > 6 ? 6 : digits));
}

namespace {

std::string withoutTrailingSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

}  // namespace

RMStore::RMStore(std::string root)
    : _root(withoutTrailingSlash(std::move(root))), _incoming(_root + "/.incoming"), _log(_root + "/.journal") {}

RMStore::~RMStore() {
    for (int fd : _spareBodies) close(fd);
    for (const auto& [collection, fd] : _folderFds) close(fd);
    if (_savedFd >= 0) close(_savedFd);
}

namespace {

// The name under which an open file can be given a name of its own.
std::string openFileName(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

bool linkThroughProc(int fd, const std::string& path) {
    return linkat(AT_FDCWD, openFileName(fd).c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

bool linkDescriptor(int fd, const std::string& path) {
    return linkat(fd, "", AT_FDCWD, path.c_str(), AT_EMPTY_PATH) == 0;
}

}  // namespace

int RMStore::_makeNameless() {
    return ::open(_incoming.c_str(), O_WRONLY | O_TMPFILE | O_CLOEXEC, 0600);
}

bool RMStore::_namelessWorks() {
    const int fd = _makeNameless();
    if (fd < 0) return false;
    const std::string probe = _root + "/.incoming/probe";
    // The descriptor itself names the file where the manager may link any
    // open file (a privilege it may lack): every store then spares the
    // walk through /proc, some microseconds while its client waits.
    _linkByDescriptor = linkDescriptor(fd, probe);
    const bool named = _linkByDescriptor || linkThroughProc(fd, probe);
    close(fd);
    if (named) unlink(probe.c_str());
    return named;
}

bool RMStore::_nameFile(int fd, const std::string& path) const {
    return _linkByDescriptor ? linkDescriptor(fd, path) : linkThroughProc(fd, path);
}

int RMStore::newBody(std::string& path) {
    path.clear();
    {
        std::lock_guard<std::mutex> lock(_mutex);
        if (!_spareBodies.empty()) {
            const int fd = _spareBodies.back();
            _spareBodies.pop_back();
            return fd;
        }
    }
    if (_nameless) {
        const int fd = _makeNameless();
        if (fd >= 0) return fd;
    }
    path = incomingPath();
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
}

void RMStore::makeSpareBodies() {
    // A few: each worker takes one a store.
    constexpr size_t kSpares = 2;
    if (!_nameless) return;
    size_t missing = 0;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        missing = _spareBodies.size() < kSpares ? kSpares - _spareBodies.size() : 0;
    }
    // Made outside the lock; another worker may have made some meanwhile,
    // so there may be one more than kSpares for a while.
    int made[kSpares];
    size_t count = 0;
    while (count < missing) {
        const int fd = _makeNameless();
        if (fd < 0) break;
        made[count++] = fd;
    }
    if (count == 0) return;
    std::lock_guard<std::mutex> lock(_mutex);
    _spareBodies.insert(_spareBodies.end(), made, made + count);
}

void RMStore::setSync(bool sync) {
    _sync = sync;
    _log.setSync(sync);
}

bool RMStore::_syncFolder(const std::string& path) { return !_sync || syncFolder(path); }

bool RMStore::open(std::string& error) {
    // The root with every folder above it that is missing. A folder made
    // here is named in the one above it, which is synced so that the
    // folder outlives a crash with what it will hold (the root itself, at
    // the end, names .saved and .incoming).
    std::string unsynced;
    int unsyncedError = 0;
    auto make = [&](const std::string& folder) {
        if (mkdir(folder.c_str(), 0700) != 0) return errno == EEXIST;
        const size_t slash = folder.rfind('/');
        const std::string above = slash == 0 ? "/" : folder.substr(0, slash);
        if (!_syncFolder(above) && unsynced.empty()) {
            unsynced = above;
            unsyncedError = errno;
        }
        return true;
    };
    for (size_t at = _root.find('/', 1); at != std::string::npos; at = _root.find('/', at + 1))
        make(_root.substr(0, at));
    if (!make(_root)) {
        error = "cannot make " + _root + ": " + strerror(errno);
        return false;
    }
    if (!unsynced.empty()) {
        error = "cannot sync " + unsynced + ": " + strerror(unsyncedError);
        return false;
    }
    for (const std::string& folder : {_root + "/.saved", _root + "/.incoming"}) {
        if (!makeFolder(folder)) {
            error = "cannot make " + folder + ": " + strerror(errno);
            return false;
        }
    }
    struct stat info {};
    if (stat(_root.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        error = _root + " is not a folder";
        return false;
    }
    // Recovery: every transaction the journal shows is finished before
    // anything is served.
    std::vector<JournalRecord> records;
    if (!_log.read(records, error)) return false;
    std::map<std::string, std::vector<JournalRecord>> changes;
    std::map<std::string, char> ends;
    std::vector<std::string> order;
    for (JournalRecord& record : records) {
        if (record.kind == 'S' && !_savedName(record.saved, error)) return false;
        if (record.kind == 'K' || record.kind == 'R') {
            ends[record.tx] = record.kind;
            continue;
        }
        if (changes.count(record.tx) == 0) order.push_back(record.tx);
        changes[record.tx].push_back(std::move(record));
    }
    // A transaction that was still open is in doubt: its library server
    // may have committed it and not yet said so. It is opened again, with
    // its time to run out from now, so that the library server can still
    // end it; if none does, it is rolled back then.
    std::vector<JournalRecord> reopened;
    std::set<std::string> kept;
    for (const std::string& tx : order) {
        const auto end = ends.find(tx);
        if (end == ends.end()) {
            const auto opened = _journal.try_emplace(tx).first;
            Open& open = opened->second;
            const std::string* holder = &opened->first;
            open.entries = changes[tx];
            open.last = std::chrono::steady_clock::now();
            for (const JournalRecord& record : open.entries) {
                reopened.push_back(record);
                std::string content, metaPath;
                if (_paths({record.collection, record.name}, content, metaPath)) _holders[content] = holder;
                if (record.kind == 'M' && _paths({record.fromCollection, record.fromName}, content, metaPath))
                    _holders[content] = holder;
                if (record.kind == 'S') kept.insert(record.saved.substr(record.saved.rfind('/') + 1));
            }
        } else if (end->second == 'K') {
            _dropSaved(changes[tx]);
        }
    }
    if (!_log.rewrite(reopened)) {
        error = "cannot write " + _root + "/.journal: " + strerror(errno);
        return false;
    }
    clearFolder(_root + "/.incoming");
    clearFolder(_root + "/.saved", kept);
    if (!_syncFolder(_root)) {
        error = "cannot sync " + _root + ": " + strerror(errno);
        return false;
    }
    // A body that is never in .incoming under a name leaves nothing there
    // when the manager stops or crashes while it arrives.
    _nameless = _namelessWorks();
    makeSpareBodies();
    // Names in .saved and .incoming go on from where no former run went.
    timeval now{};
    gettimeofday(&now, nullptr);
    _next = static_cast<uint64_t>(now.tv_sec) * 1000000u + static_cast<uint64_t>(now.tv_usec);
    return true;
}

namespace {

// Appends the one file name of `name` (see RMStore::fileName) to `out`;
// false when it is longer than a file name may be.
bool appendFileName(std::string& out, const std::string& name) {
    static const char kHex[] = "0123456789ABCDEF";
    if (name.empty()) {
        out += '%';
        return true;
    }
    // Which bytes stay as they are, looked up: every byte of every name is.
    static constexpr auto kPlain = [] {
        std::array<bool, 256> plain{};
        for (int c = 0; c < 256; ++c)
            plain[c] = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                       c == '_' || c == '.';
        return plain;
    }();
    auto plain = [&name](size_t i) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        return kPlain[c] && (c != '.' || i > 0);
    };
    // Names are nearly always plain throughout: the run up to the first
    // byte that is not goes over in one piece.
    size_t run = 0;
    while (run < name.size() && plain(run)) ++run;
    const size_t from = out.size();
    out.append(name, 0, run);
    for (size_t i = run; i < name.size(); ++i) {
        if (plain(i)) {
            out += name[i];
        } else {
            const unsigned char c = static_cast<unsigned char>(name[i]);
            const char escaped[3] = {'%', kHex[c >> 4], kHex[c & 0x0f]};
            out.append(escaped, 3);
        }
    }
    return out.size() - from <= 255;
}

}  // namespace

bool RMStore::fileName(const std::string& name, std::string& out) {
    out.clear();
    return appendFileName(out, name);
}

bool RMStore::_paths(const ObjectKey& key, std::string& content, std::string& meta) const {
    if (!_contentPath(key, content)) return false;
    _metaPath(content, meta);
    return true;
}

void RMStore::_metaPath(const std::string& content, std::string& meta) const {
    // The older layout's metadata file: the same names below .meta.
    static constexpr std::string_view kMeta = "/.meta";
    meta.clear();
    meta.reserve(content.size() + kMeta.size());
    meta.append(_root).append(kMeta).append(content, _root.size(), std::string::npos);
}

bool RMStore::_contentPath(const ObjectKey& key, std::string& content) const {
    if (key.name.empty()) return false;
    // Put together in place, the names written straight into it: every
    // store and fetch asks for it.
    content.clear();
    content.reserve(_root.size() + key.collection.size() + key.name.size() + 24);
    content.append(_root).push_back('/');
    // The collection's file name as the thread spelt it last: the objects
    // of a run of requests are nearly always of one collection.
    thread_local std::string spelt, folder;
    thread_local bool known = false, fits = false;
    if (!known || key.collection != spelt) {
        spelt.assign(key.collection);
        folder.clear();
        fits = appendFileName(folder, key.collection);
        known = true;
    }
    if (!fits) return false;
    content.append(folder).push_back('/');
    return appendFileName(content, key.name);
}

std::string RMStore::contentPath(const ObjectKey& key) const {
    std::string content, meta;
    return _paths(key, content, meta) ? content : "";
}

bool RMStore::_ensureFolder(const std::string& path) {
    if (_folders.count(path)) return true;
    // A new folder is named in the one above it, which must survive a
    // crash as the objects in it do. One found there is synced too: it may
    // be one whose making was answered as failed for want of that sync.
    if ((mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) || !_syncFolder(path.substr(0, path.rfind('/'))))
        return false;
    _folders.insert(path);
    return true;
}

bool RMStore::_ensureCollection(const std::string& collection) {
    // Asked at every store: a collection whose folder is there is known by
    // its name, with no path put together.
    // The one asked for last is known without a look in the set.
    if (collection == _lastCollection) return true;
    if (_collections.count(collection) == 0) {
        std::string folder;
        if (!fileName(collection, folder) || !_ensureFolder(_root + "/" + folder)) return false;
        _collections.insert(collection);
    }
    _lastCollection.assign(collection);
    return true;
}

bool RMStore::_ensureMetaFolder(const std::string& collection) {
    std::string folder;
    if (!fileName(collection, folder) || !_ensureFolder(_root + "/.meta") || !_ensureFolder(_root + "/.meta/" + folder))
        return false;
    _metaFolders[collection] = true;
    return true;
}

std::string RMStore::incomingPath() {
    std::lock_guard<std::mutex> lock(_mutex);
    return _root + "/.incoming/" + std::to_string(++_next);
}

namespace {

// One value a line, in a fixed order (file name, type, created, updated,
// item); values hold no line breaks (the request reader refuses control
// bytes). An update time equal to the creation time, and an item equal to
// the object's name (a store names its object after its item), are written
// as kSame: the text then fits in the file's inode, where the file system
// keeps a small attribute without a block of its own to write and free.
// No value can be kSame, since no request can carry a control byte.
const char kSame[] = "\x01";

// Written into `text` (emptied first), which may keep its room from store
// to store.
void writeMetaText(std::string& text, const ObjectMeta& meta, const std::string& name) {
    // Both sides of each choice are strings already: no copy is made.
    static const std::string same(kSame);
    const std::string& updated = meta.updated == meta.created && !meta.created.empty() ? same : meta.updated;
    const std::string& itemId = meta.itemId == name && !name.empty() ? same : meta.itemId;
    // Put together in place: every store writes one.
    text.clear();
    text.reserve(meta.fileName.size() + meta.contentType.size() + meta.created.size() + updated.size() +
                 itemId.size() + 5);
    for (const std::string* value : {&meta.fileName, &meta.contentType, &meta.created, &updated, &itemId})
        text.append(*value).push_back('\n');
}

std::string metaText(const ObjectMeta& meta, const std::string& name) {
    std::string text;
    writeMetaText(text, meta, name);
    return text;
}

// Puts back what metaText wrote as kSame.
void expandMeta(ObjectMeta& meta, const std::string& name) {
    if (meta.updated == kSame) meta.updated = meta.created;
    if (meta.itemId == kSame) meta.itemId = name;
}

void parseMeta(std::string_view text, ObjectMeta& meta) {
    std::string* fields[] = {&meta.fileName, &meta.contentType, &meta.created, &meta.updated, &meta.itemId};
    size_t from = 0;
    for (std::string* field : fields) {
        if (from >= text.size()) break;
        size_t end = text.find('\n', from);
        if (end == std::string_view::npos) end = text.size();
        field->assign(text.substr(from, end - from));
        from = end + 1;
    }
}

// The metadata attribute of an open file (fd >= 0) or of the file at
// `path`: false when it has none.
// `buffer` (4096 bytes) holds it when it fits, `text` when it is larger;
// `read` is where it was read.
bool readAttribute(int fd, const std::string& path, char* buffer, std::string& text, std::string_view& read) {
    auto get = [&](char* into, size_t size) {
        return fd >= 0 ? fgetxattr(fd, kMetaAttribute, into, size) : lgetxattr(path.c_str(), kMetaAttribute, into, size);
    };
    ssize_t n = get(buffer, 4096);
    if (n >= 0) {
        read = std::string_view(buffer, static_cast<size_t>(n));
        return true;
    }
    // Larger than the buffer: asked for its size, then read whole.
    for (int tries = 0; errno == ERANGE && tries < 3; ++tries) {
        n = get(nullptr, 0);
        if (n < 0) return false;
        text.assign(static_cast<size_t>(n), '\0');
        n = get(text.data(), text.size());
        if (n >= 0) {
            text.resize(static_cast<size_t>(n));
            read = text;
            return true;
        }
    }
    return false;
}

}  // namespace

bool RMStore::_prepare(int fd, const ObjectMeta& meta, const std::string& name, bool& inFile, bool keepOpen) {
    if (fd < 0) return false;
    // In the store's room (its writer holds the lock), kept from store to
    // store.
    std::string& text = _metaRoom;
    writeMetaText(text, meta, name);
    // A file system that keeps no attributes, or none this large (a long
    // file name), gets the metadata in a file of its own instead.
    inFile = fsetxattr(fd, kMetaAttribute, text.data(), text.size(), 0) == 0;
    // The content and its metadata reach the disk together, before the
    // rename or link that makes them the object. This is the one sync of a
    // body: whoever wrote it into .incoming left that to here.
    const bool synced = !_sync || fsync(fd) == 0;
    if (keepOpen) return synced;
    return close(fd) == 0 && synced;
}

bool RMStore::_writeMeta(const std::string& path, const ObjectMeta& meta, const std::string& name) {
    const std::string temporary = _root + "/.incoming/m" + std::to_string(++_next);
    const std::string text = metaText(meta, name);
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    const bool written =
        write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && (!_sync || fsync(fd) == 0);
    if (close(fd) != 0 || !written) {
        unlink(temporary.c_str());
        return false;
    }
    if (rename(temporary.c_str(), path.c_str()) != 0) {
        unlink(temporary.c_str());
        return false;
    }
    return true;
}

bool RMStore::_readMeta(int fd, const std::string& content, const std::string& name, ObjectMeta& meta) {
    // Read where the attribute lands, with no string made for it.
    char buffer[4096];
    std::string text;
    std::string_view read;
    if (readAttribute(fd, content, buffer, text, read)) {
        parseMeta(read, meta);
        expandMeta(meta, name);
        return true;
    }
    std::string path;
    _metaPath(content, path);
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::getline(in, meta.fileName);
    std::getline(in, meta.contentType);
    std::getline(in, meta.created);
    std::getline(in, meta.updated);
    std::getline(in, meta.itemId);
    expandMeta(meta, name);
    return true;
}

bool RMStore::_saveCopy(const std::string& content, const std::string& meta, const std::string& saved) {
    if (rename(content.c_str(), saved.c_str()) != 0) return false;
    const bool metaSaved = exists(meta);
    if (metaSaved && rename(meta.c_str(), (saved + ".meta").c_str()) != 0) {
        rename(saved.c_str(), content.c_str());
        return false;
    }
    // A rollback puts back only the copy it finds: one whose name in .saved
    // did not reach the disk would be lost with the machine, and the old
    // content with it, once the change after it is synced.
    if (!_savedSynced()) {
        rename(saved.c_str(), content.c_str());
        if (metaSaved) rename((saved + ".meta").c_str(), meta.c_str());
        return false;
    }
    return true;
}

bool RMStore::_savedSynced() {
    if (!_sync) return true;
    if (_savedFd < 0) _savedFd = ::open((_root + "/.saved").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (_savedFd >= 0 && fsync(_savedFd) == 0) return true;
    // Closed and opened again at the next copy, as a kept collection
    // folder is (see _synced): a failed sync is told once a descriptor.
    if (_savedFd >= 0) close(_savedFd);
    _savedFd = -1;
    return false;
}

std::string RMStore::_txName(const TxKey& tx) {
    // Put together in place: every change and every end asks for it.
    std::string name;
    name.reserve(tx.libName.size() + 1 + tx.txId.size());
    name.append(tx.libName).push_back('\n');
    name.append(tx.txId);
    return name;
}

bool RMStore::_heldByOther(const std::string& content, const TxKey& tx) const {
    auto found = _holders.find(content);
    return found != _holders.end() && (!tx.active() || *found->second != _txName(tx));
}

void RMStore::_hold(const std::string& content, const std::string* holder) {
    const auto found = _holders.find(content);
    if (found != _holders.end()) {
        found->second = holder;
    } else if (!_spareHolder.empty()) {
        _spareHolder.key() = content;
        _spareHolder.mapped() = holder;
        _holders.insert(std::move(_spareHolder));
    } else {
        _holders.emplace(content, holder);
    }
}

JournalRecord RMStore::_record(char kind, const std::string& collection, const std::string& name) {
    JournalRecord record;
    if (!_spareRecords.empty()) {
        record = std::move(_spareRecords.back());
        _spareRecords.pop_back();
    }
    record.kind = kind;
    record.collection.assign(collection);
    record.name.assign(name);
    record.saved.clear();
    record.fromCollection.clear();
    record.fromName.clear();
    return record;
}

void RMStore::_keepRecords(std::vector<JournalRecord>& entries) {
    // Enough for the changes of a transaction or two.
    constexpr size_t kKept = 16;
    if (_spareRecords.empty() && entries.size() <= kKept) {
        // Taken whole, and the spares' own room left to `entries`.
        _spareRecords.swap(entries);
        return;
    }
    for (JournalRecord& entry : entries) {
        if (_spareRecords.size() >= kKept) break;
        _spareRecords.push_back(std::move(entry));
    }
    entries.clear();
}

bool RMStore::_note(const TxKey& tx, JournalRecord&& record, const std::string& content, const std::string* from) {
    // Put together in the record's room, as _txName would.
    record.tx.assign(tx.libName).push_back('\n');
    record.tx.append(tx.txId);
    if (!_log.append(record)) return false;
    // The holders name their transaction by its key in the journal's map,
    // which stays where it is until the transaction ends.
    auto opened = _journal.find(record.tx);
    if (opened == _journal.end() && !_spareOpen.empty()) {
        // The entry an ended transaction left, its rooms kept.
        _spareOpen.key() = record.tx;
        opened = _journal.insert(std::move(_spareOpen)).position;
    } else if (opened == _journal.end()) {
        opened = _journal.try_emplace(record.tx).first;
    }
    Open& open = opened->second;
    _hold(content, &opened->first);
    if (from != nullptr) _hold(*from, &opened->first);
    open.entries.push_back(std::move(record));
    open.last = std::chrono::steady_clock::now();
    return true;
}

// The folders that name an object, synced after a rename into them (the
// older layout's metadata folder only where there is one).
bool RMStore::_synced(const ObjectKey& key) {
    if (!_sync) return true;
    // A collection's folder stays open once synced, so that every store
    // into it syncs it with no open and close of its own (the folders of
    // the first kFolderFds collections; the manager never removes one).
    constexpr size_t kFolderFds = 64;
    // A kept folder whose sync failed is closed and forgotten: the file
    // system tells a write-back error once to each open file, so a later
    // sync of the same descriptor could pass over what was lost. The next
    // change opens the folder again.
    auto keptSynced = [this](std::map<std::string, int, std::less<>>::iterator kept) {
        if (fsync(kept->second) == 0) return true;
        close(kept->second);
        _folderFds.erase(kept);
        return false;
    };
    const auto open = _folderFds.find(key.collection);
    if (open != _folderFds.end() && !_hasMetaFolder(key.collection)) return keptSynced(open);
    std::string folder;
    if (!fileName(key.collection, folder)) return false;
    bool synced = false;
    if (open != _folderFds.end()) {
        synced = keptSynced(open);
    } else if (_folderFds.size() < kFolderFds) {
        const int fd = ::open((_root + "/" + folder).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        synced = fd >= 0 && fsync(fd) == 0;
        if (synced)
            _folderFds.emplace(key.collection, fd);
        else if (fd >= 0)
            close(fd);
    } else {
        synced = syncFolder(_root + "/" + folder);
    }
    if (_hasMetaFolder(key.collection) && !syncFolder(_root + "/.meta/" + folder)) synced = false;
    return synced;
}

bool RMStore::_hasMetaFolder(const std::string& collection) {
    // The answer for the collection asked about last, where the table
    // keeps it (a folder made later changes it there).
    if (_lastMetaAnswer != nullptr && collection == _lastMetaCollection) return *_lastMetaAnswer;
    auto known = _metaFolders.find(collection);
    if (known == _metaFolders.end()) {
        std::string folder;
        const bool there = fileName(collection, folder) && exists(_root + "/.meta/" + folder);
        known = _metaFolders.emplace(collection, there).first;
    }
    _lastMetaCollection.assign(collection);
    _lastMetaAnswer = &known->second;
    return known->second;
}

// Undoes the changes in reverse order. Each step looks before it acts, so
// that undoing again what a crash interrupted does no harm: a creation is
// undone by removing the object, a saved copy that is still there is put
// back, a moved object that is still at its target moves back.
bool RMStore::_undo(const std::vector<JournalRecord>& entries) {
    bool whole = true;
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
        std::string content, metaPath;
        if (!_paths({entry->collection, entry->name}, content, metaPath)) continue;
        switch (entry->kind) {
        case 'C':
            if (unlink(content.c_str()) != 0 && errno != ENOENT) whole = false;
            unlink(metaPath.c_str());
            break;
        case 'S':
        {
            const std::string saved = _savedFile(entry->saved);
            if (!exists(saved)) break;
            _ensureCollection(entry->collection);
            unlink(metaPath.c_str());
            if (rename(saved.c_str(), content.c_str()) != 0) whole = false;
            if (exists(saved + ".meta") && _ensureMetaFolder(entry->collection))
                rename((saved + ".meta").c_str(), metaPath.c_str());
            break;
        }
        case 'M': {
            std::string fromContent, fromMeta;
            if (!_paths({entry->fromCollection, entry->fromName}, fromContent, fromMeta)) break;
            if (!exists(content) || exists(fromContent)) break;
            _ensureCollection(entry->fromCollection);
            if (rename(content.c_str(), fromContent.c_str()) != 0) whole = false;
            if (exists(metaPath) && _ensureMetaFolder(entry->fromCollection))
                rename(metaPath.c_str(), fromMeta.c_str());
            if (!_synced({entry->fromCollection, entry->fromName})) whole = false;
            break;
        }
        default:
            break;
        }
        if (!_synced({entry->collection, entry->name})) whole = false;
    }
    return whole;
}

// Saved copies are named in the journal relative to the manager's folder,
// so that a folder moved or restored elsewhere rolls back into itself. A
// journal of an older run names them by absolute path: one inside this
// folder is taken as its relative name; one outside it is refused, as
// rolling back from there would write into another folder.
bool RMStore::_savedName(std::string& saved, std::string& error) const {
    const std::string prefix = _root + "/";
    if (!saved.empty() && saved[0] == '/' && saved.compare(0, prefix.size(), prefix) == 0)
        saved.erase(0, prefix.size());
    // A zero byte would cut the name short where the file calls use it: the
    // folder itself would stand for a saved copy.
    const bool plain = saved.compare(0, 7, ".saved/") == 0 && saved.size() > 7 &&
                       saved.find('/', 7) == std::string::npos && saved.find("..", 7) == std::string::npos &&
                       saved.find('\0') == std::string::npos;
    if (plain) return true;
    error = "the journal " + _root + "/.journal names a saved copy outside the manager's folder: " + saved;
    return false;
}

std::string RMStore::_savedFile(const std::string& saved) const { return _root + "/" + saved; }

void RMStore::_dropSaved(const std::vector<JournalRecord>& entries) {
    for (const JournalRecord& entry : entries)
        if (entry.kind == 'S') {
            const std::string saved = _savedFile(entry.saved);
            unlink(saved.c_str());
            unlink((saved + ".meta").c_str());
        }
}

RMStore::Result RMStore::_put(ObjectKey& key, const std::string& incoming, int incomingFd, ObjectMeta& meta,
                              const TxKey& tx, uint64_t& length, bool replacing, const std::string& nameBase) {
    // A nameless body (newBody) is named straight into place, and closed
    // only once it has its name: closed before, it would be gone.
    const bool nameless = incoming.empty();
    auto dropIncoming = [&] {
        if (!nameless) unlink(incoming.c_str());
    };
    // The body's file, open until _prepare closes it.
    struct Body {
        int fd;
        ~Body() {
            if (fd >= 0) close(fd);
        }
    } body{incomingFd >= 0 ? incomingFd : ::open(incoming.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC)};
    struct stat info {};
    if (body.fd < 0 || (incomingFd < 0 && fstat(body.fd, &info) != 0) || (nameless && replacing)) {
        dropIncoming();
        return Result::Failed;
    }
    if (incomingFd < 0) length = static_cast<uint64_t>(info.st_size);

    std::lock_guard<std::mutex> lock(_mutex);
    // Whether the object is there, once a look has told.
    bool absent = false;
    // The paths of the object, once put together for the name a store
    // chooses.
    bool named = false;
    // The thread's own rooms, kept from store to store.
    thread_local std::string content, metaPath;
    if (!replacing && key.name.empty()) {
        // The base is the caller's text, left as it is while a name is
        // chosen: no copy of its own.
        const std::string_view base = nameBase.empty() ? std::string_view("OBJ") : std::string_view(nameBase);
        key.name.assign(base);
        for (unsigned long n = 2;
             (named = _paths(key, content, metaPath)) && (exists(content) || _holders.count(content)); ++n)
            key.name.assign(base).append(1, '.').append(std::to_string(n));
        absent = true;
    }
    if (!named && !_paths(key, content, metaPath)) {
        dropIncoming();
        return Result::BadName;
    }
    if (_heldByOther(content, tx)) {
        dropIncoming();
        return Result::Held;
    }
    const bool present = !absent && exists(content);
    if (present != replacing) {
        dropIncoming();
        return present ? Result::Exists : Result::Missing;
    }
    if (!_ensureCollection(key.collection)) {
        dropIncoming();
        return Result::Failed;
    }
    meta.updated.assign(timestampText(6));
    meta.created.assign(meta.updated);
    if (replacing) {
        ObjectMeta before;
        if (_readMeta(-1, content, key.name, before)) {
            meta.created = before.created;
            if (meta.fileName.empty()) meta.fileName = before.fileName;
            if (meta.contentType.empty()) meta.contentType = before.contentType;
            if (meta.itemId.empty()) meta.itemId = before.itemId;
        }
    }
    bool inFile = true;
    const int fd = body.fd;
    body.fd = -1;
    Body held{nameless ? fd : -1};
    if (!_prepare(fd, meta, key.name, inFile, nameless)) {
        const bool full = errno == ENOSPC || errno == EDQUOT;
        dropIncoming();
        return full ? Result::NoSpace : Result::Failed;
    }
    std::string saved;
    if (tx.active()) {
        JournalRecord record = _record(replacing ? 'S' : 'C', key.collection, key.name);
        if (replacing) {
            record.saved = ".saved/" + std::to_string(++_next);
            saved = _savedFile(record.saved);
        }
        if (!_note(tx, std::move(record), content) || (replacing && !_saveCopy(content, metaPath, saved))) {
            dropIncoming();
            return Result::Failed;
        }
    }
    bool placed = false;
    if (nameless) {
        placed = _nameFile(fd, content);
        held.fd = -1;
        if (close(fd) != 0 && placed) {
            unlink(content.c_str());
            placed = false;
        }
    } else {
        placed = rename(incoming.c_str(), content.c_str()) == 0;
    }
    // An older layout's metadata file of a replaced object would hide
    // nothing (the attribute is read first) but is stale: it goes.
    if (placed && inFile && saved.empty() && _hasMetaFolder(key.collection)) unlink(metaPath.c_str());
    // A rename whose folder was not synced may not outlive a crash: the
    // store failed as a write would, and what it placed is undone.
    if (!placed || (!inFile && (!_ensureMetaFolder(key.collection) || !_writeMeta(metaPath, meta, key.name))) ||
        !_synced(key)) {
        dropIncoming();
        if (!saved.empty()) {
            rename(saved.c_str(), content.c_str());
            rename((saved + ".meta").c_str(), metaPath.c_str());
        } else if (!replacing && (placed || !nameless)) {
            // A nameless body that found its name taken leaves what holds it.
            unlink(content.c_str());
            if (placed && !inFile) unlink(metaPath.c_str());
        }
        return Result::Failed;
    }
    return Result::Done;
}

RMStore::Result RMStore::store(ObjectKey& key, const std::string& incoming, ObjectMeta& meta, const TxKey& tx,
                               uint64_t& length, const std::string& nameBase, int incomingFd) {
    return _put(key, incoming, incomingFd, meta, tx, length, false, nameBase);
}

RMStore::Result RMStore::replace(const ObjectKey& key, const std::string& incoming, ObjectMeta& meta,
                                 const TxKey& tx, uint64_t& length, int incomingFd) {
    ObjectKey named = key;
    return _put(named, incoming, incomingFd, meta, tx, length, true, "");
}

RMStore::Result RMStore::remove(const ObjectKey& key, const TxKey& tx) {
    std::string content, metaPath;
    if (!_paths(key, content, metaPath)) return Result::BadName;
    std::lock_guard<std::mutex> lock(_mutex);
    if (_heldByOther(content, tx)) return Result::Held;
    if (!exists(content)) return Result::Missing;
    if (tx.active()) {
        const std::string named = ".saved/" + std::to_string(++_next), saved = _savedFile(named);
        if (!_note(tx, {'S', "", key.collection, key.name, named, "", ""}, content) ||
            !_saveCopy(content, metaPath, saved))
            return Result::Failed;
        // Not kept aside for sure: the object stays, as the failure says.
        if (!_synced(key)) {
            rename(saved.c_str(), content.c_str());
            if (exists(saved + ".meta")) rename((saved + ".meta").c_str(), metaPath.c_str());
            return Result::Failed;
        }
        return Result::Done;
    }
    if (unlink(content.c_str()) != 0) return Result::Failed;
    unlink(metaPath.c_str());
    return _synced(key) ? Result::Done : Result::Failed;
}

RMStore::Result RMStore::move(const ObjectKey& key, const std::string& targetCollection, const TxKey& tx) {
    const ObjectKey target{targetCollection, key.name};
    std::string content, metaPath, toContent, toMeta;
    if (!_paths(key, content, metaPath) || !_paths(target, toContent, toMeta)) return Result::BadName;
    std::lock_guard<std::mutex> lock(_mutex);
    if (_heldByOther(content, tx) || _heldByOther(toContent, tx)) return Result::Held;
    if (!exists(content)) return Result::Missing;
    if (content == toContent) return Result::Done;
    if (exists(toContent)) return Result::Exists;
    if (!_ensureCollection(targetCollection)) return Result::Failed;
    if (tx.active() &&
        !_note(tx, {'M', "", target.collection, target.name, "", key.collection, key.name}, toContent, &content))
        return Result::Failed;
    if (rename(content.c_str(), toContent.c_str()) != 0) return Result::Failed;
    const bool metaMoved =
        exists(metaPath) && _ensureMetaFolder(targetCollection) && rename(metaPath.c_str(), toMeta.c_str()) == 0;
    // A move not synced in both folders is moved back, as the failure says.
    if (!_synced(target) || !_synced(key)) {
        rename(toContent.c_str(), content.c_str());
        if (metaMoved) rename(toMeta.c_str(), metaPath.c_str());
        return Result::Failed;
    }
    return Result::Done;
}

RMStore::Result RMStore::openContent(const ObjectKey& key, int& fd, uint64_t& size, ObjectMeta& meta) {
    // The thread's own rooms, kept from read to read.
    thread_local std::string content;
    if (!_contentPath(key, content)) return Result::BadName;
    std::lock_guard<std::mutex> lock(_mutex);
    fd = ::open(content.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT ? Result::Missing : Result::Failed;
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        fd = -1;
        return Result::Failed;
    }
    size = static_cast<uint64_t>(info.st_size);
    // Emptied in place, so that a caller's kept room stays.
    for (std::string* field : {&meta.fileName, &meta.contentType, &meta.created, &meta.updated, &meta.itemId})
        field->clear();
    _readMeta(fd, content, key.name, meta);
    return Result::Done;
}

RMStore::End RMStore::endTransaction(const TxKey& tx, bool commit) {
    std::lock_guard<std::mutex> lock(_mutex);
    _ending.assign(tx.libName).push_back('\n');
    _ending.append(tx.txId);
    return _end(_ending, commit);
}

RMStore::End RMStore::_end(const std::string& name, bool commit) {
    auto found = _journal.find(name);
    if (found == _journal.end()) return End::Unknown;
    // The end's record is written in room kept from end to end.
    JournalRecord& end = _endRecord;
    end.kind = commit ? 'K' : 'R';
    end.tx.assign(name);
    if (commit) {
        // Durable first: once the commit is on disk the copies may go.
        if (!_log.append(end)) return End::Incomplete;
        _dropSaved(found->second.entries);
    } else {
        // Undone but not journalled as ended, it stays open: ending it again
        // undoes again, which does no harm.
        if (!_undo(found->second.entries) || !_log.append(end)) return End::Incomplete;
    }
    for (auto held = _holders.begin(); held != _holders.end();) {
        const auto next = std::next(held);
        if (held->second == &found->first) {
            if (_spareHolder.empty())
                _spareHolder = _holders.extract(held);
            else
                _holders.erase(held);
        }
        held = next;
    }
    if (_spareOpen.empty()) {
        _spareOpen = _journal.extract(found);
        _keepRecords(_spareOpen.mapped().entries);
    } else {
        _keepRecords(found->second.entries);
        _journal.erase(found);
    }
    // A journal with nothing open starts again empty, so that it does not
    // grow for ever; a large one keeps only what is open.
    constexpr uint64_t kCompactAt = 1 << 20, kRewriteAt = 64u << 20;
    if ((_journal.empty() && _log.size() > kCompactAt) || _log.size() > kRewriteAt) {
        std::vector<JournalRecord> open;
        for (const auto& tx : _journal) open.insert(open.end(), tx.second.entries.begin(), tx.second.entries.end());
        _log.rewrite(open);
    }
    return End::Done;
}

size_t RMStore::expire(std::chrono::steady_clock::duration idle) {
    // Asked at every connection: before the time the last look left, no
    // transaction can have run out for as long (one changed since only
    // runs out later), and nothing is looked at.
    const auto now = std::chrono::steady_clock::now();
    if (now.time_since_epoch().count() < _expireFrom.load(std::memory_order_acquire) &&
        idle.count() >= _expireIdle.load(std::memory_order_relaxed))
        return 0;
    std::lock_guard<std::mutex> lock(_mutex);
    std::vector<std::string> stale;
    for (const auto& tx : _journal)
        if (now - tx.second.last >= idle) stale.push_back(tx.first);
    size_t ended = 0;
    for (const std::string& name : stale) ended += _end(name, false) == End::Done;
    // A transaction opened from now on runs out at `now + idle` at the
    // earliest; those still open (one whose rollback failed included) at
    // their own time.
    auto from = now + idle;
    for (const auto& tx : _journal) from = std::min(from, tx.second.last + idle);
    _expireIdle.store(idle.count(), std::memory_order_relaxed);
    _expireFrom.store(from.time_since_epoch().count(), std::memory_order_release);
    return ended;
}

}  // namespace vlorm
