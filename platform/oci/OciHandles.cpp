/*
 * Keeps process-wide tables behind one mutex: the addresses of live handles, the active session
 * spans by serial number, and a bounded log of calls. A caller's pointer becomes a handle through
 * lookup, which asks the address table before it reads the object. beginSpan gives a session its
 * serial and Session::end retires it; a temporary LOB finds its session by that serial, so it
 * notices an ended session without touching freed memory. The mutex is not recursive: code that
 * holds it must not call another function here that takes it.
 */
#include "OciHandles.h"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <unordered_map>
#include <unordered_set>

#include "OciMonitor.h"

namespace ociclient::detail {
namespace {

const uint32_t kMagic = 0x4f434948;
const size_t kMonitorLimit = 100000;

std::mutex& registryMutex() {
    static std::mutex m;
    return m;
}
std::unordered_set<const void*>& live() {
    static std::unordered_set<const void*> s;
    return s;
}
std::unordered_map<uint64_t, Session*>& spans() {
    static std::unordered_map<uint64_t, Session*> m;
    return m;
}
uint64_t& lastSerial() {
    static uint64_t n = 0;
    return n;
}
std::deque<std::string>& monitor() {
    static std::deque<std::string> d;
    return d;
}

// The volatile pointer keeps the compiler from dropping the zeroing as a dead store ahead of
// clear().
void wipe(std::string& s) {
    volatile char* p = s.data();
    for (size_t i = 0; i < s.size(); ++i) p[i] = 0;
    s.clear();
}

}  // namespace

Handle::Handle(ub4 t, Env* e) : magic(kMagic), type(t), env(e) {}
Handle::~Handle() { magic = 0; }

void Diagnostics::set(sb4 code, const std::string& message) {
    char prefix[16];
    std::snprintf(prefix, sizeof prefix, "ORA-%05d: ", int(code));
    // Replaces earlier records, so only the latest error remains. Code 942 gives the prefix
    // "ORA-00942: ", 11 characters, a length runCall relies on.
    records.assign(1, ErrorRecord{code, prefix + message});
}

// Pointing at itself lets callers lock h->env->mutex for an environment too; destroy tests for
// this case.
Env::Env() : Handle(OCI_HTYPE_ENV, nullptr) { env = this; }

Env::~Env() {
    // Statements first: they refer to sessions only through spans, and
    // sessions close their databases.
    std::vector<Handle*> handles;
    // Emptying the list first keeps destroy, which erases from it, from changing the vector being
    // walked.
    handles.swap(owned);
    for (Handle* h : handles)
        if (h->type == OCI_HTYPE_STMT) destroy(h);
    for (Handle* h : handles)
        if (lookup(h, 0)) destroy(h);   // the statements are gone: only the registry may be asked
}

Session::~Session() {
    end();
    wipe(password);
}

void Session::end() {
    // Makes a second call harmless, as when the destructor follows an explicit end.
    if (!begun) return;
    if (db) {
        if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close_v2(db);
        db = nullptr;
    }
    // Needs the old serial, so it comes before the reset below; from here on the span's temporary
    // LOBs count as gone.
    endSpan(serial);
    begun = false;
    temporaryLobs = 0;
    serial = 0;
}

Stmt::~Stmt() {
    clearBinds();
    clearDefines();
    clearParams();
}

void Stmt::clearParams() {
    for (Param* p : params) {
        // Unregistering before the delete keeps lookup from finding a freed address.
        unregisterHandle(p);
        delete p;
    }
    params.clear();
}

Bind* Stmt::bindAt(ub4 position) const {
    for (Bind* b : binds)
        if (b->position == position) return b;
    return nullptr;
}

Define* Stmt::defineAt(ub4 position) const {
    for (Define* d : defines)
        if (d->position == position) return d;
    return nullptr;
}

void Stmt::clearBinds() {
    for (Bind* b : binds) {
        unregisterHandle(b);
        delete b;
    }
    binds.clear();
}

void Stmt::clearDefines() {
    for (Define* d : defines) {
        unregisterHandle(d);
        delete d;
    }
    defines.clear();
}

Locator::~Locator() { releaseTemporary(); }

void Locator::releaseTemporary() {
    if (temporary) {
        std::lock_guard<std::mutex> lock(registryMutex());
        // A span that has ended is simply not found, and then there is no count left to lower.
        auto it = spans().find(sessionSerial);
        if (it != spans().end() && it->second->temporaryLobs > 0) --it->second->temporaryLobs;
    }
    temporary = false;
    hasValue = false;
    data.clear();
}

void registerHandle(Handle* h) {
    std::lock_guard<std::mutex> lock(registryMutex());
    live().insert(h);
}

void unregisterHandle(Handle* h) {
    std::lock_guard<std::mutex> lock(registryMutex());
    live().erase(h);
}

Handle* lookup(const void* p, ub4 type) {
    if (!p) return nullptr;
    std::lock_guard<std::mutex> lock(registryMutex());
    if (!live().count(p)) return nullptr;
    // Membership is settled before the first read through the pointer; the object may already be
    // freed otherwise.
    Handle* h = static_cast<Handle*>(const_cast<void*>(p));
    if (h->magic != kMagic || (type != 0 && h->type != type)) return nullptr;
    return h;
}

void destroy(Handle* h) {
    if (h->env && h->env != h) {
        auto& owned = h->env->owned;
        owned.erase(std::remove(owned.begin(), owned.end(), h), owned.end());
    }
    unregisterHandle(h);
    delete h;
}

bool sessionSpanActive(uint64_t serial) {
    std::lock_guard<std::mutex> lock(registryMutex());
    return spans().count(serial) != 0;
}

uint64_t beginSpan(Session* s) {
    std::lock_guard<std::mutex> lock(registryMutex());
    // Serials start at 1 and are not reused, so the 0 of an idle session matches no span.
    uint64_t serial = ++lastSerial();
    spans()[serial] = s;
    return serial;
}

void endSpan(uint64_t serial) {
    std::lock_guard<std::mutex> lock(registryMutex());
    spans().erase(serial);
}

Session* sessionOfSpan(uint64_t serial) {
    std::lock_guard<std::mutex> lock(registryMutex());
    auto it = spans().find(serial);
    return it == spans().end() ? nullptr : it->second;
}

void note(const std::string& entry) {
    std::lock_guard<std::mutex> lock(registryMutex());
    monitor().push_back(entry);
    if (monitor().size() > kMonitorLimit) monitor().pop_front();
}

}  // namespace ociclient::detail

namespace ociclient {

std::vector<std::string> Monitor::entries() {
    std::lock_guard<std::mutex> lock(detail::registryMutex());
    return std::vector<std::string>(detail::monitor().begin(), detail::monitor().end());
}

void Monitor::clear() {
    std::lock_guard<std::mutex> lock(detail::registryMutex());
    detail::monitor().clear();
}

int Monitor::liveTemporaryLobs() {
    std::lock_guard<std::mutex> lock(detail::registryMutex());
    int n = 0;
    for (auto& [serial, session] : detail::spans()) n += session->temporaryLobs;
    return n;
}

}  // namespace ociclient
