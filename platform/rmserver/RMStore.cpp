#include "RMStore.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>

namespace vlorm {

namespace {

const char kNoTx[] = "0000-00-00-00.00.00.000000";

bool exists(const std::string& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0;
}

bool makeFolder(const std::string& path) { return mkdir(path.c_str(), 0700) == 0 || errno == EEXIST; }

// Removes the files of a folder (no deeper); the folder stays.
void clearFolder(const std::string& path) {
    DIR* dir = opendir(path.c_str());
    if (dir == nullptr) return;
    while (dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") unlink((path + "/" + name).c_str());
    }
    closedir(dir);
}

}  // namespace

bool TxKey::active() const { return !txId.empty() && txId != kNoTx; }

std::string timestamp(int digits) {
    timeval now{};
    gettimeofday(&now, nullptr);
    tm local{};
    const time_t seconds = now.tv_sec;
    localtime_r(&seconds, &local);
    char text[40];
    strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    char fraction[8];
    snprintf(fraction, sizeof fraction, "%06ld", static_cast<long>(now.tv_usec));
    return std::string(text) + "." + std::string(fraction, static_cast<size_t>(digits < 1 ? 1 : digits > 6 ? 6 : digits));
}

RMStore::RMStore(std::string root) : _root(std::move(root)) {
    while (_root.size() > 1 && _root.back() == '/') _root.pop_back();
}

bool RMStore::open(std::string& error) {
    // The root with every folder above it that is missing.
    for (size_t at = _root.find('/', 1); at != std::string::npos; at = _root.find('/', at + 1))
        makeFolder(_root.substr(0, at));
    for (const std::string& folder : {_root, _root + "/.meta", _root + "/.saved", _root + "/.incoming"}) {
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
    clearFolder(_root + "/.incoming");
    clearFolder(_root + "/.saved");
    return true;
}

bool RMStore::fileName(const std::string& name, std::string& out) {
    static const char kHex[] = "0123456789ABCDEF";
    out.clear();
    if (name.empty()) {
        out = "%";
        return true;
    }
    for (size_t i = 0; i < name.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '_' || (c == '.' && i > 0);
        if (plain) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0x0f];
        }
    }
    return out.size() <= 255;
}

bool RMStore::_paths(const ObjectKey& key, std::string& content, std::string& meta) const {
    std::string collection, name;
    if (!fileName(key.collection, collection) || !fileName(key.name, name) || key.name.empty()) return false;
    content = _root + "/" + collection + "/" + name;
    meta = _root + "/.meta/" + collection + "/" + name;
    return true;
}

std::string RMStore::contentPath(const ObjectKey& key) const {
    std::string content, meta;
    return _paths(key, content, meta) ? content : "";
}

bool RMStore::_ensureCollection(const std::string& collection) {
    std::string folder;
    if (!fileName(collection, folder)) return false;
    return makeFolder(_root + "/" + folder) && makeFolder(_root + "/.meta/" + folder);
}

std::string RMStore::incomingPath() {
    std::lock_guard<std::mutex> lock(_mutex);
    return _root + "/.incoming/" + std::to_string(++_next);
}

// One value a line, in a fixed order; values hold no line breaks (the
// request reader refuses control bytes).
bool RMStore::_writeMeta(const std::string& path, const ObjectMeta& meta) {
    const std::string temporary = _root + "/.incoming/m" + std::to_string(++_next);
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << meta.fileName << '\n'
            << meta.contentType << '\n'
            << meta.created << '\n'
            << meta.updated << '\n'
            << meta.token << '\n';
        if (!out.flush()) {
            unlink(temporary.c_str());
            return false;
        }
    }
    if (rename(temporary.c_str(), path.c_str()) != 0) {
        unlink(temporary.c_str());
        return false;
    }
    return true;
}

bool RMStore::_readMeta(const std::string& path, ObjectMeta& meta) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::getline(in, meta.fileName);
    std::getline(in, meta.contentType);
    std::getline(in, meta.created);
    std::getline(in, meta.updated);
    std::getline(in, meta.token);
    return true;
}

bool RMStore::_saveCopy(const std::string& content, const std::string& meta, std::string& saved) {
    saved = _root + "/.saved/" + std::to_string(++_next);
    if (rename(content.c_str(), saved.c_str()) != 0) return false;
    if (exists(meta) && rename(meta.c_str(), (saved + ".meta").c_str()) != 0) {
        rename(saved.c_str(), content.c_str());
        return false;
    }
    return true;
}

std::string RMStore::_txName(const TxKey& tx) { return tx.libName + '\n' + tx.txId; }

RMStore::Result RMStore::_put(ObjectKey& key, const std::string& incoming, ObjectMeta& meta, const TxKey& tx,
                              uint64_t& length, bool replacing, const std::string& nameBase) {
    struct stat info {};
    if (stat(incoming.c_str(), &info) != 0) return Result::Failed;
    length = static_cast<uint64_t>(info.st_size);

    std::lock_guard<std::mutex> lock(_mutex);
    if (!replacing && key.name.empty()) {
        const std::string base = nameBase.empty() ? "OBJ" : nameBase;
        std::string content, metaPath;
        key.name = base;
        for (unsigned long n = 2; _paths(key, content, metaPath) && exists(content); ++n)
            key.name = base + "." + std::to_string(n);
    }
    std::string content, metaPath;
    if (!_paths(key, content, metaPath)) {
        unlink(incoming.c_str());
        return Result::BadName;
    }
    const bool present = exists(content);
    if (present != replacing) {
        unlink(incoming.c_str());
        return present ? Result::Exists : Result::Missing;
    }
    if (!_ensureCollection(key.collection)) {
        unlink(incoming.c_str());
        return Result::Failed;
    }
    meta.updated = timestamp(6);
    meta.created = meta.updated;
    if (replacing) {
        ObjectMeta before;
        if (_readMeta(metaPath, before)) {
            meta.created = before.created;
            if (meta.fileName.empty()) meta.fileName = before.fileName;
            if (meta.contentType.empty()) meta.contentType = before.contentType;
            if (meta.token.empty()) meta.token = before.token;
        }
    }
    std::string saved;
    if (replacing && tx.active() && !_saveCopy(content, metaPath, saved)) {
        unlink(incoming.c_str());
        return Result::Failed;
    }
    if (rename(incoming.c_str(), content.c_str()) != 0 || !_writeMeta(metaPath, meta)) {
        unlink(incoming.c_str());
        if (!saved.empty()) {
            rename(saved.c_str(), content.c_str());
            rename((saved + ".meta").c_str(), metaPath.c_str());
        } else if (!replacing) {
            unlink(content.c_str());
        }
        return Result::Failed;
    }
    if (tx.active()) _journal[_txName(tx)].push_back(Entry{replacing ? Kind::Saved : Kind::Created, key, saved, {}});
    return Result::Done;
}

RMStore::Result RMStore::store(ObjectKey& key, const std::string& incoming, ObjectMeta& meta, const TxKey& tx,
                               uint64_t& length, const std::string& nameBase) {
    return _put(key, incoming, meta, tx, length, false, nameBase);
}

RMStore::Result RMStore::replace(const ObjectKey& key, const std::string& incoming, ObjectMeta& meta,
                                 const TxKey& tx, uint64_t& length) {
    ObjectKey named = key;
    return _put(named, incoming, meta, tx, length, true, "");
}

RMStore::Result RMStore::remove(const ObjectKey& key, const TxKey& tx) {
    std::string content, metaPath;
    if (!_paths(key, content, metaPath)) return Result::BadName;
    std::lock_guard<std::mutex> lock(_mutex);
    if (!exists(content)) return Result::Missing;
    if (tx.active()) {
        std::string saved;
        if (!_saveCopy(content, metaPath, saved)) return Result::Failed;
        _journal[_txName(tx)].push_back(Entry{Kind::Saved, key, saved, {}});
        return Result::Done;
    }
    if (unlink(content.c_str()) != 0) return Result::Failed;
    unlink(metaPath.c_str());
    return Result::Done;
}

RMStore::Result RMStore::move(const ObjectKey& key, const std::string& targetCollection, const TxKey& tx) {
    const ObjectKey target{targetCollection, key.name};
    std::string content, metaPath, toContent, toMeta;
    if (!_paths(key, content, metaPath) || !_paths(target, toContent, toMeta)) return Result::BadName;
    std::lock_guard<std::mutex> lock(_mutex);
    if (!exists(content)) return Result::Missing;
    if (content == toContent) return Result::Done;
    if (exists(toContent)) return Result::Exists;
    if (!_ensureCollection(targetCollection)) return Result::Failed;
    if (rename(content.c_str(), toContent.c_str()) != 0) return Result::Failed;
    if (exists(metaPath)) rename(metaPath.c_str(), toMeta.c_str());
    if (tx.active()) _journal[_txName(tx)].push_back(Entry{Kind::Moved, target, "", key});
    return Result::Done;
}

RMStore::Result RMStore::openContent(const ObjectKey& key, int& fd, uint64_t& size, ObjectMeta& meta) {
    std::string content, metaPath;
    if (!_paths(key, content, metaPath)) return Result::BadName;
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
    meta = ObjectMeta{};
    _readMeta(metaPath, meta);
    return Result::Done;
}

bool RMStore::endTransaction(const TxKey& tx, bool commit) {
    std::lock_guard<std::mutex> lock(_mutex);
    auto found = _journal.find(_txName(tx));
    if (found == _journal.end()) return true;
    std::vector<Entry> entries = std::move(found->second);
    _journal.erase(found);
    bool whole = true;
    if (commit) {
        for (const Entry& entry : entries)
            if (entry.kind == Kind::Saved) {
                unlink(entry.saved.c_str());
                unlink((entry.saved + ".meta").c_str());
            }
        return true;
    }
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
        std::string content, metaPath;
        if (!_paths(entry->key, content, metaPath)) continue;
        switch (entry->kind) {
        case Kind::Created:
            if (unlink(content.c_str()) != 0 && errno != ENOENT) whole = false;
            unlink(metaPath.c_str());
            break;
        case Kind::Saved:
            _ensureCollection(entry->key.collection);
            unlink(metaPath.c_str());
            if (rename(entry->saved.c_str(), content.c_str()) != 0) whole = false;
            rename((entry->saved + ".meta").c_str(), metaPath.c_str());
            break;
        case Kind::Moved: {
            std::string fromContent, fromMeta;
            if (!_paths(entry->movedFrom, fromContent, fromMeta)) break;
            if (rename(content.c_str(), fromContent.c_str()) != 0) whole = false;
            rename(metaPath.c_str(), fromMeta.c_str());
            break;
        }
        }
    }
    return whole;
}

}  // namespace vlorm
