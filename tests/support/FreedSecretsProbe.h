#pragma once
// A probe for secrets left in freed memory, for isolated test executables
// only: include it in exactly one file of the executable, since it replaces
// the global operator new and delete for the whole process. While armed,
// every block freed through operator delete is searched for the secrets
// before it goes, fopen calls are counted (a stdio stream keeps what it read
// in a buffer of its own that fclose frees unwiped), and
// freedStringBlocksWithSecret() reads back the calling thread's freed string
// storage, as later strings would get it. A test that runs over stand-ins
// names their libraries with skipFreesWithin: a block they free (the
// stand-in of a database client keeps what it is sent as it likes) is not
// the code under test's, and is wiped here before it goes, so that what the
// stand-in left in it is never found again in a later block that reuses
// its memory and that the code under test frees.
//
//   const std::vector<std::string> secrets = {"pw"};
//   probe::arm(secrets);
//   ... the code under test; wipe what the test itself keeps ...
//   const int inStrings = probe::freedStringBlocksWithSecret();
//   probe::disarm();
//   EXPECT_EQ(probe::freedWithSecret(), 0);
#include <dlfcn.h>
#include <execinfo.h>
#include <malloc.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "PStringManager.h"
#include "PStringPool.h"

namespace probe {

inline std::atomic<bool> g_probing{false};
// Set up before the probe is armed, freed after it is disarmed.
inline const std::vector<std::string>* g_secrets = nullptr;
inline std::atomic<int> g_freedWithSecret{0};
inline std::atomic<int> g_stdioOpens{0};

// Libraries whose own frees are not counted.
inline std::vector<std::string> g_skipped;
inline void skipFreesWithin(std::vector<std::string> libraries) { g_skipped = std::move(libraries); }

// True when a frame of the caller's stack lies in a skipped library.
inline bool freedWithinSkipped() {
    if (g_skipped.empty()) return false;
    static thread_local bool walking = false;
    if (walking) return true;
    walking = true;
    void* frames[64];
    const int n = backtrace(frames, 64);
    bool skipped = false;
    for (int i = 0; i < n && !skipped; ++i) {
        Dl_info info{};
        if (dladdr(frames[i], &info) == 0 || info.dli_fname == nullptr) continue;
        for (const std::string& library : g_skipped)
            if (std::strstr(info.dli_fname, library.c_str()) != nullptr) skipped = true;
    }
    walking = false;
    return skipped;
}

inline bool holdsSecret(const void* bytes, size_t size) {
    for (const std::string& secret : *g_secrets)
        if (memmem(bytes, size, secret.data(), secret.size()) != nullptr) return true;
    return false;
}

inline void arm(const std::vector<std::string>& secrets) {
    g_secrets = &secrets;
    g_freedWithSecret = 0;
    g_stdioOpens = 0;
    g_probing = true;
}

inline void disarm() { g_probing = false; }
inline int freedWithSecret() { return g_freedWithSecret.load(); }
inline int stdioOpens() { return g_stdioOpens.load(); }

inline void* allocate(size_t size) {
    void* p = malloc(size != 0 ? size : 1);
    if (p == nullptr) throw std::bad_alloc();
    return p;
}

inline void release(void* p) {
    if (p == nullptr) return;
    const size_t size = malloc_usable_size(p);
    if (g_probing.load() && holdsSecret(p, size)) {
        if (freedWithinSkipped()) explicit_bzero(p, size);
        else ++g_freedWithSecret;
    }
    free(p);
}

// Takes freed blocks of every size class back from the calling thread's
// string heap and counts those that still hold a secret.
inline int freedStringBlocksWithSecret() {
    PStringManager* manager = getStringManager();
    std::vector<char*> taken;
    int found = 0;
    for (unsigned long size : {32, 48, 64, 96, 128, 192, 256, 384, 512, 768, 1024, 1536, 2048, 3072, 4096}) {
        for (int i = 0; i < 256; ++i) {
            unsigned long granted = 0;
            char* block = manager->allocate(size, &granted);
            if (holdsSecret(block, granted)) ++found;
            taken.push_back(block);
        }
    }
    for (char* block : taken) manager->release(block);
    return found;
}

}  // namespace probe

void* operator new(size_t size) { return probe::allocate(size); }
void* operator new[](size_t size) { return probe::allocate(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept { return malloc(size != 0 ? size : 1); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return malloc(size != 0 ? size : 1); }
void operator delete(void* p) noexcept { probe::release(p); }
void operator delete[](void* p) noexcept { probe::release(p); }
void operator delete(void* p, size_t) noexcept { probe::release(p); }
void operator delete[](void* p, size_t) noexcept { probe::release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { probe::release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { probe::release(p); }

extern "C" FILE* fopen(const char* path, const char* mode) {
    using Fopen = FILE* (*)(const char*, const char*);
    static Fopen real = reinterpret_cast<Fopen>(dlsym(RTLD_NEXT, "fopen"));
    if (probe::g_probing.load()) ++probe::g_stdioOpens;
    return real(path, mode);
}
