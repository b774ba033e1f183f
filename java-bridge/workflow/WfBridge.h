#pragma once
// The workflow bridge's frame: the engine's entry table, the registry of
// what the bridge hands to Java, the Java callbacks, the return-code names
// and the lookups that find one engine object by name. The native methods
// (WfNatives.cpp) are built on it alone.
#include <jni.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "zpa.h"

namespace wfb {

// The engine's entries in the order of the table's fields.
struct Api {
#define H ZpaHandle
#define ZPA_ENTRY(lib, ret, name, params, args) ret(*name) params = nullptr;
#include "zpaentries.h"
#undef ZPA_ENTRY
#undef H
};
constexpr int API_FIELDS = 127;

// A loaded engine: its table, the four libraries and the session that
// connectNative last opened through it (0 once it is closed).
struct Engine {
    Api api;
    bool complete = false;      // every entry resolved
    ZpaHandle session = 0;
};

// The registry. Java holds small ids, never addresses: a 64-bit pointer
// does not fit the int that the Java class keeps, and an id that this
// library did not issue, or that it has withdrawn, finds nothing.
enum class Kind { engine, module, cell };
int32_t issue(Kind kind, void* object);
void* lookup(int32_t id, Kind kind);
bool withdraw(int32_t id, Kind kind);
// A cell holding an engine handle; nothing in the bridge issues one to Java,
// the C++ tests do.
int32_t issueCell(ZpaHandle handle);
ZpaHandle* cell(int32_t id);
void dropCell(int32_t id);

// The libraries and the codes of Part "load": field of each resolution in
// the order they are made, and its code.
struct Resolution {
    int32_t code;
    int field;
};
const std::vector<Resolution>& resolutions();
const char* entryName(int field);
void** field(Api& api, int index);

// "ZPA_OK", "ZPA_ERROR_...", or "UNKNOWN" for any code the table lacks.
const char* returnCodeName(int32_t rc);

// `value` between double quotes, each quote inside written twice, so that a
// name can only ever be compared, whatever it holds.
std::string literal(const std::string& value);

// The Java side of one native call. Methods are looked up by name and
// signature at each call; a missing method or an exception thrown by a
// callback is cleared, never left pending: the bridge throws nothing.
class Java {
public:
    explicit Java(JNIEnv* env) : _env(env) {}
    JNIEnv* env() const { return _env; }

    void call(jobject o, const char* name, const char* sig, ...);
    jint callInt(jobject o, const char* name, jint argument = 0, bool indexed = false);
    // The text of a getter "()Ljava/lang/String;" or "(I)Ljava/lang/String;".
    std::optional<std::string> callText(jobject o, const char* name);
    std::optional<std::string> callText(jobject o, const char* name, jint index);
    // The bytes of a Java string in the JVM's platform charset.
    std::optional<std::string> text(jstring s);
    // A new Java string decoded from `bytes` (up to its first NUL).
    jstring string(const char* bytes);
    void setText(jobject o, const char* name, const char* bytes);
    void setTime(jobject o, const char* name, const ZpaTime& t);

private:
    jmethodID _method(jobject o, const char* name, const char* sig);
    void _clear();
    JNIEnv* _env;
};

// The engine and session of a service object; `api` is null when its table
// id is unknown or the load left entries unresolved.
struct Service {
    Service(Java& j, jobject service);
    Engine* engine = nullptr;
    Api* api = nullptr;
    ZpaHandle session = 0;
};

// Reports the outcome as every engine native does: the name of the code to
// the service object's setMessage, the code to the result object's setRC.
void report(Java& j, jobject service, jobject result, int32_t rc);

// Vectors of the engine and their elements.
enum class Vec { instance, workitem, pnote, anote, templ, worklist };
uint32_t vectorSize(const Api& a, Vec kind, ZpaHandle v);
ZpaHandle vectorNext(const Api& a, Vec kind, ZpaHandle v);
void releaseElement(const Api& a, Vec kind, ZpaHandle& h);
void releaseVector(const Api& a, Vec kind, ZpaHandle& h);

// What a lookup obtained; the caller releases it.
struct Found {
    int32_t rc = 0;
    Vec kind = Vec::instance;
    ZpaHandle element = 0;
    ZpaHandle vector = 0;
    ZpaHandle container = 0;
    bool readOnlyContainer = false;
    void release(const Api& a);
};

// Filters of the lookups.
std::string nameFilter(const std::string& name);
std::string itemFilter(const std::string& name, const std::string& process, const std::string& owner);
std::string processNoteFilter(const std::string& process, const std::string& owner);

// One query of a kind with a filter; exactly one element, else -1
// (`none`/`many` replace -1 where the lookup has its own codes).
Found findOne(const Api& a, ZpaHandle session, Vec kind, const std::string& filter, int32_t none = -1,
              int32_t many = -1);
enum class ContainerOf { none, processInput, itemInput, itemOutput };
Found findWithContainer(const Api& a, ZpaHandle session, Vec kind, const std::string& filter, ContainerOf which);
// The first worklist of the name, by exact byte comparison.
Found findWorklist(const Api& a, ZpaHandle session, const std::string& name);

// A text getter of the engine into a zeroed 4097-byte buffer.
template <typename F>
std::string readText(F getter, ZpaHandle h) {
    char buffer[4097] = {};
    getter(h, buffer, sizeof buffer);
    buffer[sizeof buffer - 1] = 0;
    return buffer;
}

}  // namespace wfb
