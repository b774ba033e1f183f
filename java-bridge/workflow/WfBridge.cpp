/*
 * Ties Java objects to the workflow library's entry points. Java holds integer ids, which a locked
 * registry turns back into native pointers; Service reads the engine id and the session from a
 * Java service object and offers the engine's table of functions. The finders work through that
 * table: they run a query, take the single match out of the result vector and may fetch its
 * container, all gathered in a Found that the caller releases. The Java helpers drop exceptions,
 * and report hands a return code back as number and name.
 */
#include "WfBridge.h"

#include <cstdarg>
#include <cstring>
#include <map>
#include <mutex>

namespace wfb {

// ---- registry ----------------------------------------------------------------

namespace {

struct Entry {
    Kind kind;
    void* object;
};

std::mutex gRegistryMutex;
std::map<int32_t, Entry>& registry() {
    static auto* r = new std::map<int32_t, Entry>;  // never destroyed: Java may call during exit
    return *r;
}
// Starts at 1, so that 0, which callInt returns for a missing method, finds nothing.
int32_t gNextId = 1;

}  // namespace

int32_t issue(Kind kind, void* object) {
    std::lock_guard<std::mutex> guard(gRegistryMutex);
    // Ids are never reused, so that a stale id Java still holds finds nothing.
    int32_t id = gNextId++;
    registry()[id] = Entry{kind, object};
    return id;
}

// Null for an unknown id and also for a known id of another kind, which keeps the caller's cast
// valid. The lock covers the search, not the later use of the object, so the caller must see to it
// that nobody withdraws and frees it meanwhile.
void* lookup(int32_t id, Kind kind) {
    std::lock_guard<std::mutex> guard(gRegistryMutex);
    auto it = registry().find(id);
    return it != registry().end() && it->second.kind == kind ? it->second.object : nullptr;
}

// Forgets the id but leaves the object to the caller. Of several threads withdrawing the same id,
// one gets true.
bool withdraw(int32_t id, Kind kind) {
    std::lock_guard<std::mutex> guard(gRegistryMutex);
    auto it = registry().find(id);
    if (it == registry().end() || it->second.kind != kind) return false;
    registry().erase(it);
    return true;
}

int32_t issueCell(ZpaHandle handle) { return issue(Kind::cell, new ZpaHandle(handle)); }

ZpaHandle* cell(int32_t id) { return static_cast<ZpaHandle*>(lookup(id, Kind::cell)); }

void dropCell(int32_t id) {
    ZpaHandle* c = cell(id);
    // Deleting depends on withdraw's answer, not on the lookup, so two threads dropping the same
    // id free the cell once. The pointer is read first because withdraw does not return it.
    if (c && withdraw(id, Kind::cell)) delete c;
}

// ---- the entry table -----------------------------------------------------------

namespace {

// Expands the list into names, in the order in which zpaentries.h gives the entries. That place is
// the index used below, so an entry put in the middle shifts those after it, and the pairs in
// resolutions must follow.
const char* const ENTRY_NAMES[] = {
#define ZPA_ENTRY(lib, ret, name, params, args) #name,
#include "zpaentries.h"
#undef ZPA_ENTRY
};
static_assert(sizeof ENTRY_NAMES / sizeof ENTRY_NAMES[0] == API_FIELDS, "one name per field");

}  // namespace

const char* entryName(int index) { return ENTRY_NAMES[index]; }

// Views the table as an array of pointers, so that an entry can be reached by number. Index 0 is
// the first field, and the caller keeps the index below API_FIELDS.
void** field(Api& api, int index) {
    static_assert(sizeof(Api) == API_FIELDS * sizeof(void*), "the table is its fields alone");
    return reinterpret_cast<void**>(&api) + index;
}

// Pairs a code with a table index. {326, 103} reads as library 3, place 25, table index 103; the
// two pairs with 11 lead to the same field.
const std::vector<Resolution>& resolutions() {
    // The code of each entry tells its library (hundreds) and 1 plus its
    // place in that library's order; ZpajWorkitemDeallocate is resolved
    // twice, as 209 and 211.
    static const std::vector<Resolution> order = {
        {102, 6}, {103, 7},
        {202, 0}, {203, 1}, {204, 3}, {205, 2}, {206, 5}, {207, 23}, {208, 19}, {209, 11},
        {210, 30}, {211, 11}, {212, 4}, {213, 31}, {214, 27}, {215, 18}, {216, 10}, {217, 25},
        {218, 26}, {219, 29}, {220, 13}, {221, 14}, {222, 21}, {223, 22}, {224, 8}, {225, 9},
        {226, 15}, {227, 16}, {228, 24}, {229, 28}, {230, 12}, {231, 48}, {232, 49}, {233, 50},
        {234, 51}, {235, 52}, {236, 53}, {237, 54}, {238, 55}, {239, 56}, {240, 57}, {241, 58},
        {242, 59}, {243, 60}, {244, 61}, {245, 62}, {246, 63}, {247, 64}, {248, 65}, {249, 73},
        {250, 79}, {251, 80}, {252, 81}, {253, 82}, {254, 83}, {255, 85}, {256, 86}, {257, 87},
        {258, 88}, {259, 89}, {260, 90}, {261, 91}, {262, 92}, {263, 93}, {264, 94}, {265, 95},
        {266, 96}, {267, 97}, {268, 98}, {269, 99}, {270, 100}, {271, 101}, {272, 102}, {273, 112},
        {274, 113}, {275, 114}, {276, 115}, {277, 116}, {278, 117}, {279, 17}, {280, 20}, {281, 118},
        {282, 119}, {283, 120}, {284, 121}, {285, 125}, {286, 126},
        {302, 33}, {303, 34}, {304, 35}, {305, 36}, {306, 37}, {307, 38}, {308, 39}, {309, 41},
        {310, 42}, {311, 43}, {312, 44}, {313, 32}, {314, 40}, {315, 45}, {316, 46}, {317, 47},
        {318, 67}, {319, 68}, {320, 71}, {321, 72}, {322, 69}, {323, 70}, {324, 66}, {325, 84},
        {326, 103}, {327, 104}, {328, 105}, {329, 106}, {330, 107}, {331, 108}, {332, 109}, {333, 110},
        {334, 111}, {335, 122},
        {402, 74}, {403, 75}, {404, 76}, {405, 77}, {406, 78}, {407, 123}, {408, 124}};
    return order;
}

// Never null, so the result can go straight to Java. Codes made in this bridge, such as the -1 of
// findWorklist, are not in the table and come out as UNKNOWN.
const char* returnCodeName(int32_t rc) {
    static const std::map<int32_t, const char*> names = {
        {0, "ZPA_OK"},
        {1, "ZPA_ERROR"},
        {10, "ZPA_ERROR_USERID_UNKNOWN"},
        {11, "ZPA_ERROR_ALREADY_LOGGED_ON"},
        {12, "ZPA_ERROR_PASSWORD"},
        {13, "ZPA_ERROR_COMMUNICATION"},
        {14, "ZPA_ERROR_TIMEOUT"},
        {100, "ZPA_ERROR_INTERNAL"},
        {101, "ZPA_ERROR_SERVER"},
        {102, "ZPA_ERROR_UNKNOWN"},
        {103, "ZPA_ERROR_MESSAGE_FORMAT"},
        {104, "ZPA_ERROR_MESSAGE_DATA"},
        {105, "ZPA_ERROR_RESOURCE"},
        {106, "ZPA_ERROR_NOT_LOGGED_ON"},
        {107, "ZPA_ERROR_NEW_OWNER_NOT_FOUND"},
        {108, "ZPA_ERROR_NO_OLD_OWNER"},
        {109, "ZPA_ERROR_OLD_OWNER_ABSENT"},
        {110, "ZPA_ERROR_NEW_OWNER_ABSENT"},
        {111, "ZPA_ERROR_ALREADY_STARTED"},
        {112, "ZPA_ERROR_MEMBER_NOT_FOUND"},
        {113, "ZPA_ERROR_MEMBER_NOT_SET"},
        {114, "ZPA_ERROR_WRONG_TYPE"},
        {115, "ZPA_ERROR_MEMBER_CANNOT_BE_SET"},
        {116, "ZPA_ERROR_MEMBER_INVALID"},
        {117, "ZPA_ERROR_FORMAT"},
        {118, "ZPA_ERROR_DOES_NOT_EXIST"},
        {119, "ZPA_ERROR_NOT_AUTHORIZED"},
        {120, "ZPA_ERROR_WRONG_STATE"},
        {121, "ZPA_ERROR_NOT_UNIQUE"},
        {122, "ZPA_ERROR_EMPTY"},
        {123, "ZPA_ERROR_NO_MANUAL_EXIT"},
        {124, "ZPA_ERROR_PROFILE"},
        {125, "ZPA_ERROR_INVALID_FILTER"},
        {126, "ZPA_ERROR_PROGRAM_EXECUTION"},
        {127, "ZPA_ERROR_PROTOCOL"},
        {128, "ZPA_ERROR_TOOL_FUNCTION"},
        {129, "ZPA_ERROR_INVALID_TOOL"},
        {130, "ZPA_ERROR_INVALID_HANDLE"},
        {131, "ZPA_ERROR_NOT_EMPTY"},
        {132, "ZPA_ERROR_INVALID_USER"},
        {133, "ZPA_ERROR_OWNER_ALREADY_ASSIGNED"},
        {134, "ZPA_ERROR_INVALID_NAME"},
        {135, "ZPA_ERROR_INVALID_PROGRAMID"},
        {136, "ZPA_ERROR_SIZE_EXCEEDED"},
        {406, "ZPA_ERROR_WRONG_ACT_IMPL_KIND"},
        {500, "ZPA_ERROR_NON_LOCAL_USER"},
        {501, "ZPA_ERROR_WRONG_KIND"},
        {502, "ZPA_ERROR_INVALID_ACTIVITY"},
        {503, "ZPA_ERROR_CHECKOUT_NOT_POSSIBLE"},
        {504, "ZPA_ERROR_BACK_LEVEL_VERSION"},
        {505, "ZPA_ERROR_NEWER_VERSION"},
        {506, "ZPA_ERROR_INVALID_CORRELATION_ID"},
        {507, "ZPA_ERROR_NOT_ALLOWED"},
        {800, "ZPA_ERROR_BUFFER"},
        {801, "ZPA_ERROR_INVALID_SESSION"},
        {802, "ZPA_ERROR_INVALID_TIME"},
        {804, "ZPA_ERROR_NO_MORE_DATA"},
        {805, "ZPA_ERROR_INVALID_OID"},
        {807, "ZPA_ERROR_INVALID_THRESHOLD"},
        {808, "ZPA_ERROR_INVALID_SORT"},
        {810, "ZPA_ERROR_INVALID_DESCRIPTION"},
        {811, "ZPA_ERROR_INVALID_IMPLEMENTATION_TYPE"},
        {812, "ZPA_ERROR_OWNER_NOT_FOUND"},
        {813, "ZPA_ERROR_INVALID_LIST_TYPE"},
        {814, "ZPA_ERROR_INVALID_RESULT_HANDLE"},
        {815, "ZPA_ERROR_MESSAGE_CATALOG"},
        {816, "ZPA_ERROR_INVALID_SPECIFICATION"},
        {817, "ZPA_ERROR_QRY_RESULT_TOO_LARGE"},
        {818, "ZPA_ERROR_NO_VERSION_2_FILTER"},
        {819, "ZPA_ERROR_INVALID_USER_CONTEXT"},
        {900, "ZPA_ERROR_NO_SYS_ADMIN"},
        {901, "ZPA_ERROR_INVALID_SESSION_MODE"},
        {902, "ZPA_ERROR_PROGRAM_UNDEFINED"},
        {903, "ZPA_ERROR_PEA_NOT_RUNNING"},
        {904, "ZPA_ERROR_PEA_NOT_LOCAL"},
        {905, "ZPA_ERROR_INVALID_ABSENCE_SPEC"},
        {1000, "ZPA_ERROR_NOT_SUPPORTED"},
        {1012, "ZPA_ERROR_PROGRAM_NOT_DEFINED"},
        {1014, "ZPA_ERROR_PEA_NOT_LOGGED_ON"},
        {1015, "ZPA_ERROR_INVALID_PES"},
        {1016, "ZPA_ERROR_INVALID_PES_FROM_MODEL"},
        {1017, "ZPA_ERROR_INVALID_SYSTEM_FROM_CTNR"},
        {1018, "ZPA_ERROR_INVALID_SYSTEM_FROM_MODEL"},
        {1019, "ZPA_ERROR_SUB_PROC_TERMINATED_BY_ERROR"},
        {1020, "ZPA_ERROR_NO_PEA_FOUND_FOR_AUTO_START"},
        {1021, "ZPA_ERROR_NO_CTNR_ACCESS"},
        {1022, "ZPA_ERROR_INVALID_CONFIGURATION_ID"},
        {1023, "ZPA_ERROR_MIGRATION_OF_RUNNING_PROGRAM"},
        {1024, "ZPA_ERROR_MIGRATION_OF_CHECKEDOUT_SUSPENDED"},
        {1025, "ZPA_ERROR_MIGRATION_NO_SUBPROCESS"},
        {2000, "ZPA_ERROR_INVALID_QUEUE_SCOPE"}
    };
    auto it = names.find(rc);
    return it == names.end() ? "UNKNOWN" : it->second;
}

// Quotes a value for a filter and doubles each quote inside it: a"b becomes "a""b". Otherwise a
// name holding a quote would end the literal early and change the filter.
std::string literal(const std::string& value) {
    std::string out = "\"";
    for (char c : value) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

// ---- Java ----------------------------------------------------------------------

void Java::_clear() {
    // JNI forbids most calls while an exception is pending, so this runs after each method lookup
    // and method call. The exception is dropped and does not reach the Java caller.
    if (_env->ExceptionCheck()) _env->ExceptionClear();
}

// A null object and a missing method both give null, on which the callers do nothing. GetMethodID
// throws when it finds no such method, hence the clearing. The id outlives the deleted class
// reference, as the object keeps its class loaded.
jmethodID Java::_method(jobject o, const char* name, const char* sig) {
    if (!o) return nullptr;
    jclass c = _env->GetObjectClass(o);
    jmethodID m = c ? _env->GetMethodID(c, name, sig) : nullptr;
    if (c) _env->DeleteLocalRef(c);
    _clear();
    return m;
}

// The arguments must match sig in number and type, since JNI reads them by the signature and the
// compiler cannot compare the two.
void Java::call(jobject o, const char* name, const char* sig, ...) {
    jmethodID m = _method(o, name, sig);
    if (!m) return;
    va_list args;
    va_start(args, sig);
    _env->CallVoidMethodV(o, m, args);
    va_end(args);
    _clear();
}

jint Java::callInt(jobject o, const char* name, jint argument, bool indexed) {
    jmethodID m = _method(o, name, indexed ? "(I)I" : "()I");
    if (!m) return 0;
    jint v = indexed ? _env->CallIntMethod(o, m, argument) : _env->CallIntMethod(o, m);
    _clear();
    return v;
}

// nullopt tells a missing method or a null string from an empty one.
std::optional<std::string> Java::callText(jobject o, const char* name) {
    jmethodID m = _method(o, name, "()Ljava/lang/String;");
    if (!m) return std::nullopt;
    auto s = static_cast<jstring>(_env->CallObjectMethod(o, m));
    _clear();
    auto t = text(s);
    if (s) _env->DeleteLocalRef(s);
    return t;
}

std::optional<std::string> Java::callText(jobject o, const char* name, jint index) {
    jmethodID m = _method(o, name, "(I)Ljava/lang/String;");
    if (!m) return std::nullopt;
    auto s = static_cast<jstring>(_env->CallObjectMethod(o, m, index));
    _clear();
    auto t = text(s);
    // Local references last until the native method returns, so a loop over many indexes would
    // pile them up without this.
    if (s) _env->DeleteLocalRef(s);
    return t;
}

// Fetches the bytes through String.getBytes(), in the JVM's default charset and not in JNI's
// modified UTF-8, so that string() can turn them back. Null gives nullopt; a failed conversion
// gives an empty text.
std::optional<std::string> Java::text(jstring s) {
    if (!s) return std::nullopt;
    jmethodID getBytes = _method(s, "getBytes", "()[B");
    if (!getBytes) return std::string();
    auto bytes = static_cast<jbyteArray>(_env->CallObjectMethod(s, getBytes));
    _clear();
    std::string out;
    if (bytes) {
        jsize n = _env->GetArrayLength(bytes);
        out.resize(static_cast<size_t>(n));
        if (n > 0) _env->GetByteArrayRegion(bytes, 0, n, reinterpret_cast<jbyte*>(out.data()));
        _env->DeleteLocalRef(bytes);
    }
    return out;
}

// Takes zero-terminated bytes; a null pointer counts as an empty text. The result is null when the
// JVM cannot make one of the objects, and otherwise a local reference that the caller deletes.
jstring Java::string(const char* bytes) {
    // The String class is that of a string made here, as the JVM decodes
    // bytes with its platform charset.
    jstring sample = _env->NewStringUTF("Sample");
    _clear();
    if (!sample) return nullptr;
    jclass c = _env->GetObjectClass(sample);
    jmethodID init = _env->GetMethodID(c, "<init>", "([B)V");
    _clear();
    jstring out = nullptr;
    jsize n = static_cast<jsize>(strlen(bytes ? bytes : ""));
    jbyteArray array = init ? _env->NewByteArray(n) : nullptr;
    if (array) {
        if (n > 0) _env->SetByteArrayRegion(array, 0, n, reinterpret_cast<const jbyte*>(bytes));
        out = static_cast<jstring>(_env->NewObject(c, init, array));
        _clear();
        _env->DeleteLocalRef(array);
    }
    _env->DeleteLocalRef(c);
    _env->DeleteLocalRef(sample);
    return out;
}

void Java::setText(jobject o, const char* name, const char* bytes) {
    jstring s = string(bytes);
    call(o, name, "(Ljava/lang/String;)V", s);
    if (s) _env->DeleteLocalRef(s);
}

void Java::setTime(jobject o, const char* name, const ZpaTime& t) {
    call(o, name, "(IIIIII)V", jint(t.year), jint(t.month), jint(t.day), jint(t.hour), jint(t.minute),
         jint(t.second));
}

Service::Service(Java& j, jobject service) {
    // A missing getter gives id 0, which finds no engine. Callers must test api before use, as it
    // is also null for an engine not marked complete.
    engine = static_cast<Engine*>(lookup(j.callInt(service, "getPwfapi"), Kind::engine));
    api = engine && engine->complete ? &engine->api : nullptr;
    session = static_cast<ZpaHandle>(j.callInt(service, "getServiceInfo"));
}

// The name goes to the service object and the number to the result object; if either is null, its
// call is skipped.
void report(Java& j, jobject service, jobject result, int32_t rc) {
    j.setText(service, "setMessage", returnCodeName(rc));
    j.call(result, "setRC", "(I)V", jint(rc));
}

// ---- vectors and lookups ---------------------------------------------------------

uint32_t vectorSize(const Api& a, Vec kind, ZpaHandle v) {
    switch (kind) {
    case Vec::instance: return a.ZpajProcessInstanceVectorSize(v);
    case Vec::workitem: return a.ZpajWorkitemVectorSize(v);
    case Vec::pnote: return a.ZpajProcessInstanceNotificationVectorSize(v);
    case Vec::anote: return a.ZpajActivityInstanceNotificationVectorSize(v);
    case Vec::templ: return a.ZpajProcessTemplateVectorSize(v);
    case Vec::worklist: return a.ZpajWorklistVectorSize(v);
    }
    return 0;
}

// Hands out a further element with each call, which the caller must release apart from the vector,
// with releaseElement.
ZpaHandle vectorNext(const Api& a, Vec kind, ZpaHandle v) {
    switch (kind) {
    case Vec::instance: return a.ZpajProcessInstanceVectorNextElement(v);
    case Vec::workitem: return a.ZpajWorkitemVectorNextElement(v);
    case Vec::pnote: return a.ZpajProcessInstanceNotificationVectorNextElement(v);
    case Vec::anote: return a.ZpajActivityInstanceNotificationVectorNextElement(v);
    case Vec::templ: return a.ZpajProcessTemplateVectorNextElement(v);
    case Vec::worklist: return a.ZpajWorklistVectorNextElement(v);
    }
    return 0;
}

void releaseElement(const Api& a, Vec kind, ZpaHandle& h) {
    // Zero means that nothing is held, and the handle is set to zero afterwards, so a second
    // release does nothing.
    if (!h) return;
    switch (kind) {
    case Vec::instance: a.ZpajProcessInstanceDeallocate(&h); break;
    case Vec::workitem: a.ZpajWorkitemDeallocate(&h); break;
    case Vec::pnote: a.ZpajProcessInstanceNotificationDeallocate(&h); break;
    case Vec::anote: a.ZpajActivityInstanceNotificationDeallocate(&h); break;
    case Vec::templ: a.ZpajProcessTemplateDeallocate(&h); break;
    case Vec::worklist: a.ZpajWorklistDeallocate(&h); break;
    }
    h = 0;
}

void releaseVector(const Api& a, Vec kind, ZpaHandle& h) {
    if (!h) return;
    switch (kind) {
    case Vec::instance: a.ZpajProcessInstanceVectorDeallocate(&h); break;
    case Vec::workitem: a.ZpajWorkitemVectorDeallocate(&h); break;
    case Vec::pnote: a.ZpajProcessInstanceNotificationVectorDeallocate(&h); break;
    case Vec::anote: a.ZpajActivityInstanceNotificationVectorDeallocate(&h); break;
    case Vec::templ: a.ZpajProcessTemplateVectorDeallocate(&h); break;
    case Vec::worklist: a.ZpajWorklistVectorDeallocate(&h); break;
    }
    h = 0;
}

void Found::release(const Api& a) {
    // Works on a partly filled Found as well, since handles that are 0 are skipped.
    releaseElement(a, kind, element);
    releaseVector(a, kind, vector);
    if (container) {
        // A work item's input is handed out read-only, the others read-write.
        if (kind == Vec::workitem && readOnlyContainer) a.ZpajReadOnlyContainerDeallocate(&container);
        else a.ZpajReadWriteContainerDeallocate(&container);
        container = 0;
    }
}

std::string nameFilter(const std::string& name) { return "NAME = " + literal(name); }

// For A, B and C this gives NAME = "A" AND PROCESS_NAME = "B" AND OWNER = "C", so all three must
// match.
std::string itemFilter(const std::string& name, const std::string& process, const std::string& owner) {
    return "NAME = " + literal(name) + " AND PROCESS_NAME = " + literal(process) + " AND OWNER = " + literal(owner);
}

std::string processNoteFilter(const std::string& process, const std::string& owner) {
    return "PROCESS_NAME = " + literal(process) + " AND OWNER = " + literal(owner);
}

namespace {

// Leaves the result vector in v. The answer is the library's return code, 0 for success, or -1 for
// a kind outside the enumeration.
int32_t query(const Api& a, ZpaHandle session, Vec kind, const char* filter, ZpaHandle& v) {
    switch (kind) {
    case Vec::instance: return a.ZpajExecutionServiceQueryProcessInstances(session, filter, nullptr, nullptr, &v);
    case Vec::workitem: return a.ZpajExecutionServiceQueryWorkitems(session, filter, nullptr, nullptr, &v);
    case Vec::pnote:
        return a.ZpajExecutionServiceQueryProcessInstanceNotifications(session, filter, nullptr, nullptr, &v);
    case Vec::anote:
        return a.ZpajExecutionServiceQueryActivityInstanceNotifications(session, filter, nullptr, nullptr, &v);
    case Vec::templ: return a.ZpajExecutionServiceQueryProcessTemplates(session, filter, nullptr, nullptr, &v);
    // Worklists are asked for without a filter, so the given text has no effect here; findWorklist
    // compares the names itself.
    case Vec::worklist: return a.ZpajExecutionServiceQueryWorklists(session, &v);
    }
    return -1;
}

}  // namespace

// Succeeds only when the vector holds exactly one element. none and many are the caller's codes
// for no match and for several: with 3 matches rc is many and no handle is kept. On success
// element and vector are both held until Found::release.
Found findOne(const Api& a, ZpaHandle session, Vec kind, const std::string& filter, int32_t none, int32_t many) {
    Found f;
    f.kind = kind;
    f.rc = query(a, session, kind, filter.c_str(), f.vector);
    if (f.rc != 0) {
        // Cleared so that a later release does not free whatever a failed query left there.
        f.vector = 0;
        return f;
    }
    uint32_t n = vectorSize(a, kind, f.vector);
    if (n != 1) {
        f.rc = n == 0 ? none : many;
        releaseVector(a, kind, f.vector);
        return f;
    }
    f.element = vectorNext(a, kind, f.vector);
    return f;
}

// After a failed search nothing is left to release. If the container call fails instead, rc is set
// while element and vector are still held, so the caller must call release then too.
Found findWithContainer(const Api& a, ZpaHandle session, Vec kind, const std::string& filter, ContainerOf which) {
    Found f = findOne(a, session, kind, filter);
    if (f.rc != 0) return f;
    switch (which) {
    case ContainerOf::processInput: f.rc = a.ZpajProcessInstanceInContainer(f.element, &f.container); break;
    case ContainerOf::itemInput:
        f.rc = a.ZpajWorkitemInContainer(f.element, &f.container);
        // Remembered because release needs the matching deallocation call for this kind of
        // container.
        f.readOnlyContainer = true;
        break;
    case ContainerOf::itemOutput: f.rc = a.ZpajWorkitemOutContainer(f.element, &f.container); break;
    case ContainerOf::none: break;
    }
    return f;
}

// Walks the vector until a name matches exactly. A match returns with element and vector held;
// without one, everything taken is freed and rc is -1.
Found findWorklist(const Api& a, ZpaHandle session, const std::string& name) {
    Found f;
    f.kind = Vec::worklist;
    f.rc = a.ZpajExecutionServiceQueryWorklists(session, &f.vector);
    if (f.rc != 0) {
        f.vector = 0;
        return f;
    }
    uint32_t n = a.ZpajWorklistVectorSize(f.vector);
    for (uint32_t i = 0; i < n; ++i) {
        ZpaHandle list = a.ZpajWorklistVectorNextElement(f.vector);
        if (!list) break;
        if (readText(a.ZpajPersistentListName, list) == name) {
            f.element = list;
            return f;
        }
        // Freed at once, as Found has room for one element and later elements replace list.
        a.ZpajWorklistDeallocate(&list);
    }
    releaseVector(a, Vec::worklist, f.vector);
    f.rc = -1;
    return f;
}

}  // namespace wfb
