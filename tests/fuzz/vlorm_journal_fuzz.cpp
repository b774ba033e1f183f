// Feeds arbitrary bytes to the resource manager as its transaction journal
// at start: a scratch folder holds one object, a saved copy and the input
// as .journal ("@ROOT@" in it stands for the folder), the store opens it
// (recovery), then rolls back whatever it opened again, and a second store
// opens the folder once more.
//
// Whatever the journal says, recovery touches nothing outside the folder
// (every unlink and rename of this process is checked), and a second
// recovery finds nothing left to do: the objects stay as the first left them.
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "RMStore.h"

namespace {

std::string root;   // the scratch folder of the input under way, "" between inputs

bool inside(const char* path) {
    if (root.empty()) return true;
    const std::string p = path;
    if (p.compare(0, root.size() + 1, root + "/") != 0) return false;
    return p.find("/../") == std::string::npos && (p.size() < 3 || p.compare(p.size() - 3, 3, "/..") != 0);
}

void guard(const char* call, const char* path) {
    if (inside(path)) return;
    std::fprintf(stderr, "vlorm_journal_fuzz: recovery's %s reached %s, outside its folder %s\n", call, path,
                 root.c_str());
    std::abort();
}

std::set<std::string> listing() {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        const std::string path = entry.path().string().substr(root.size());
        // Spare bodies are made as the store likes, the copies in .saved
        // that no open transaction needs are cleared at every start, and
        // the journal is written again then: the objects are what counts.
        if (path.rfind("/.incoming", 0) == 0 || path.rfind("/.saved/", 0) == 0) continue;
        const bool sized = entry.is_regular_file() && path != "/.journal";
        names.insert(path + (sized ? " " + std::to_string(entry.file_size()) : ""));
    }
    return names;
}

void put(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Opens the folder, rolls back what the journal left open, and closes it.
void recover() {
    vlorm::RMStore store(root);
    store.setSync(false);
    std::string error;
    if (store.open(error)) store.expire(std::chrono::seconds(-1));
}

}  // namespace

// What the store unlinks and renames, checked before it happens.
extern "C" int unlink(const char* path) {
    guard("unlink", path);
    return static_cast<int>(syscall(SYS_unlinkat, AT_FDCWD, path, 0));
}

extern "C" int rename(const char* from, const char* to) {
    guard("rename", from);
    guard("rename", to);
    return static_cast<int>(syscall(SYS_renameat2, AT_FDCWD, from, AT_FDCWD, to, 0));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // In memory where the machine has a folder there: every input makes and
    // removes a dozen files.
    static const std::string base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    std::string folder = base + "/vlorm-journal-fuzz-XXXXXX";
    if (mkdtemp(folder.data()) == nullptr) std::abort();
    const char* scratch = folder.c_str();
    std::string journal(reinterpret_cast<const char*>(data), size);
    for (size_t at = journal.find("@ROOT@"); at != std::string::npos; at = journal.find("@ROOT@", at + 1))
        journal.replace(at, 6, scratch);
    std::filesystem::create_directories(std::string(scratch) + "/FUZZ.DOCS");
    std::filesystem::create_directories(std::string(scratch) + "/.saved");
    put(std::string(scratch) + "/FUZZ.DOCS/OBJ1", "the object as it is now\n");
    put(std::string(scratch) + "/.saved/7", "the object as it was\n");
    put(std::string(scratch) + "/.journal", journal);

    root = scratch;
    recover();
    const std::set<std::string> once = listing();
    recover();
    if (const std::set<std::string> twice = listing(); twice != once) {
        std::fprintf(stderr, "vlorm_journal_fuzz: a second recovery changed the folder %s:\n", root.c_str());
        for (const std::string& name : once) std::fprintf(stderr, "  after the first: %s\n", name.c_str());
        for (const std::string& name : twice) std::fprintf(stderr, "  after the second: %s\n", name.c_str());
        std::abort();
    }
    root.clear();
    std::error_code ignored;
    std::filesystem::remove_all(scratch, ignored);
    return 0;
}
