// The FAKE member plug-in: a datastore that records what the federated
// datastore asks of it and answers as the test scripted.
#include "FakeMember.h"

#include <chrono>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>
#include <utility>

#include "TQSequentialCollection.h"
#include "tqCallback.h"
#include "tqResultSetCursor.h"

#include "PThrow.h"
#include "TQAny.h"
#include "TQCQExpr.h"
#include "TQDDO.h"
#include "TQException.h"
#include "TQNVPair.h"
#include "TQQExpr.h"
#include "TQQSubExpr.h"
#include "TQQTerm.h"
#include "tqCollection.h"
#include "tqDataObject.h"
#include "tqDatastore.h"
#include "tqIterator.h"
#include "tqSchemaMapping.h"

namespace fakemember {
namespace {

// Protects the scripted answers and the recorded State. It is not recursive, so code that holds it
// must not call a FakeDatastore method that locks it again.
std::mutex guard;
bool nullAnswers = false;
bool logRegistrationsOn = true;

std::string str(TQString t) { return static_cast<char*>(t); }

// Renders a node's options for the log, leaving out the pair named End: A=1, End and B=2 give "
// {A=1,B=2}". The array from getOptionList is released here.
template <class T>
std::string options(T* node) {
    long count = 0;
    std::unique_ptr<TQNVPair[]> pairs(node->getOptionList(count));
    if (count == 0) return "";
    std::string out = " {";
    for (long i = 0; i < count; ++i) {
        if (str(pairs[i].getName()) == "End") continue;
        // The text starts as two characters, a space and a brace, so a longer one already holds a
        // pair and needs a comma.
        if (out.size() > 2) out += ",";
        out += str(pairs[i].getName()) + "=" + str(pairs[i].getValue().toString());
    }
    return out + "}";
}

// Renders a query tree as one line that tests can compare. An inner node becomes its two sides in
// parentheses around the operator, where opcode 6 is AND, 7 is OR and anything else prints as NOT;
// a missing side prints as "-". A leaf of query type 1 for datastore A of type FAKE starts with
// "1@A/FAKE", followed by its mapping, options and subqueries where it has them.
std::string describe(TQQExpr* node) {
    if (node == nullptr) return "-";
    if (node->isLeaf() == 0)
        return "(" + describe(node->left()) + (node->opCode() == 6 ? " AND " : node->opCode() == 7 ? " OR " : " NOT ") +
               describe(node->right()) + ")";
    std::string out = std::to_string(node->getQLType()) + "@" + str(node->getDatastoreName()) + "/" +
                      str(node->getDatastoreType());
    if (node->getAssociatedMapping().length() != 0) out += " assoc=" + str(node->getAssociatedMapping());
    out += options(node);
    for (long i = 0; i < node->subQueryCount(); ++i) {
        TQQSubExpr* sub = node->getSubQuery(i);
        out += " [" + str(sub->getMappingName()) + ":" + std::to_string(sub->getMappingType()) + " " +
               (sub->getQueryTerm() != nullptr ? str(sub->getQueryTerm()->toString()) : std::string("-")) +
               options(sub) + "]";
    }
    return out;
}
std::vector<std::string> refusedServers;
std::map<std::string, CallbackScript> scripts;
// Covers only the list of delivery threads, apart from guard, so that starting or collecting
// threads does not hold up the recording calls.
std::mutex threadsGuard;
std::vector<std::thread> deliveries;

// Runs on a thread of its own and hands the scripted blocks to the callback. Blocks {2, 1} for
// server A give A-0 and A-1 with flag 0, then A-2 with flag 1, as row counts on across blocks. An
// empty list gives one empty block flagged as last. With untilStopped the first size repeats and
// no block is flagged, so only a nonzero answer from the callback ends the loop.
void deliver(std::string server, CallbackScript script, tqCallback* callback) {
    int row = 0;
    for (size_t b = 0;; ++b) {
        if (script.delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(script.delayMs));
        const bool last = !script.untilStopped && b + 1 >= script.blocks.size();
        const int size = script.blocks.empty() ? 0 : script.untilStopped ? script.blocks[0] : script.blocks[b];
        auto* block = new TQSequentialCollection();
        for (int i = 0; i < size; ++i) {
            auto* ddo = new TQDDO("FAKE");
            ddo->addData("TITLE", TQAny(TQString((server + "-" + std::to_string(row++)).c_str())));
            // Stored as a tqDataObjectBase pointer because readers of a collection, such as
            // record, cast the value back to exactly that type.
            block->addElement(TQAny(static_cast<tqDataObjectBase*>(ddo)));
        }
        if (callback->dataCallback(block, last ? 1 : 0) != 0 || last) return;
    }
}

std::vector<std::string> failures;

// True, and the scripted failure spent, when `what` is to fail now.
bool failing(std::string_view what) {
    // The caller must hold guard. One matching entry is removed for each failure, so a name
    // scripted twice fails twice.
    if (failures.empty()) return false;
    for (auto it = failures.begin(); it != failures.end(); ++it)
        if (*it == what) {
            failures.erase(it);
            return true;
        }
    return false;
}

State& shared() {
    static State s;
    return s;
}

class FakeDatastore : public tqDatastore {
public:
    FakeDatastore() : tqDatastore("FAKE", "") {}
    ~FakeDatastore() override {
        for (auto& [name, mapping] : _mappings) delete mapping;
    }

    void connect(const char* name, const char* user, const char* password, const char* connectString) override {
        std::lock_guard<std::mutex> lock(guard);
        (void)password;
        // A server refused through failLogon stays refused until reset, while the failures checked
        // below are spent on first use. A refused or failed connect leaves no entry in the record.
        for (const std::string& refused : refusedServers)
            if (refused == name)
                vloRaise<TQLogonFailure>("fake logon refused", 394, PThrowSite{"FakeDatastore::connect"});
        if (failing("stayDisconnected")) {
            // Answers as if connected, but stays unconnected.
            shared().connects.push_back(std::string(name) + "/" + user);
            return;
        }
        if (failing("connect"))
            vloRaise<TQLogonFailure>("fake connect failed", 394, PThrowSite{"FakeDatastore::connect"});
        shared().connects.push_back(std::string(name) + "/" + user);
        shared().connectArgs.push_back(std::string(name) + "|" + user + "|" + (connectString != nullptr ? connectString : ""));
        setDatastoreName(name);
        setUserName(user);
        _connected = 1;
    }
    void disconnect() override { _connected = 0; }
    int isConnected() override { return _connected; }

    TQString registerMapping(TQNVPair* pair) override {
        auto* mapping = static_cast<tqSchemaMapping*>(pair->getValue().value());
        // The name as a C text, read in the text the mapping answered: the
        // recorded name is the one copy made of it.
        TQString held = mapping->getName();
        const size_t length = std::strlen(held.GetString());
        if (held.length() != length) held.Truncate(length);
        // The view points into held, so it is taken after the truncation, and held must not change
        // while name is in use.
        const std::string_view name(held.GetString(), length);
        std::lock_guard<std::mutex> lock(guard);
        if (failing("registerMapping"))
            vloRaise<TQUsageError>("fake mapping refused", 303,
                                   PThrowSite{"FakeDatastore::registerMapping"});
        if (logRegistrationsOn) shared().pairNames.push_back(static_cast<char*>(pair->getName()));
        // One search: a name held already keeps its entry and only the
        // mapping in it changes. A member is mostly handed the mapping of
        // the name it was handed last, one for each object of a group.
        auto it = _last != _mappings.end() && std::string_view(_last->first) == name ? _last : _mappings.find(name);
        if (it != _mappings.end()) {
            // The datastore owns the mappings it holds, so a replaced one is deleted here. The
            // same pointer registered again must be kept, or the map would hold a freed object.
            if (it->second != mapping) delete it->second;
            it->second = mapping;
        } else {
            it = _mappings.emplace(std::string(name), mapping).first;
        }
        _last = it;
        if (logRegistrationsOn) shared().mappings.emplace_back(name);
        return held;
    }
    tqSchemaMapping* getMapping(const char* name) override {
        auto it = _mappings.find(name);
        return it == _mappings.end() ? nullptr : it->second;
    }
    TQString* listMappingNames(long& count) override {
        count = static_cast<long>(_mappings.size());
        if (count == 0) return nullptr;
        // The names come in the map's sorted order, in an array that is the caller's to release
        // with delete[].
        auto* names = new TQString[_mappings.size()];
        long i = 0;
        for (auto& [name, mapping] : _mappings) names[i++] = name.c_str();
        return names;
    }
    TQDDO* createDDO(const char* objectType, long) override {
        std::lock_guard<std::mutex> lock(guard);
        shared().objectTypes.push_back(objectType);
        return new TQDDO(this, objectType);
    }
    using tqDatastore::execute;
    // Records the query and returns no cursor. Each mapping name becomes an entry of its own in
    // queries, while described gets one line for the whole tree. The query must carry an
    // expression, because it is dereferenced before describe could print a missing one as "-".
    tqResultSetCursor* execute(TQCQExpr* query) override {
        long count = 0;
        std::unique_ptr<TQString[]> names(query->getQueryExpr()->getMappingNames(count));
        std::lock_guard<std::mutex> lock(guard);
        for (long i = 0; i < count; ++i) shared().queries.push_back(static_cast<char*>(names[i]));
        shared().described.push_back(std::to_string(query->getQLType()) + " " + str(query->getDatastoreName()) + "/" +
                                     str(query->getDatastoreType()) + ": " + describe(query->getQueryExpr()));
        return nullptr;
    }

    using tqDatastore::executeWithCallback;
    void executeWithCallback(TQCQExpr* query, tqCallback* callback) override {
        // Goes through execute for its recording only; the result is null, so the delete does
        // nothing. This has to happen before guard is taken below, because execute locks it
        // itself. A query that is then refused has therefore been recorded already.
        delete execute(query);
        CallbackScript script;
        const std::string server = static_cast<char*>(datastoreName());
        {
            std::lock_guard<std::mutex> lock(guard);
            auto it = scripts.find(server);
            if (it != scripts.end()) script = it->second;
        }
        if (script.refuse)
            vloRaise<TQDatastoreAccessError>("fake query refused", 394,
                                             PThrowSite{"FakeDatastore::executeWithCallback"});
        std::lock_guard<std::mutex> lock(threadsGuard);
        // The thread gets its own copies of the server name and script, but only the pointer to
        // the callback, which must stay alive until joinDeliveries has returned.
        deliveries.emplace_back(deliver, server, script, callback);
    }

// Defines the six overloads of one operation, for a single object and for a group, all ending in
// record. The form tells which was called: 2 with an option array, 1 with a long option, 0 with
// neither. So addObject(o, 4) is recorded as form 1, option 4, with no array and count 0.
#define FAKE_OPERATION(single, group)                                                                         \
    void single(tqDataObject* o, const TQNVPair* options, long count) override {                              \
        record(#single, o, nullptr, 2, 0, options, count);                                                    \
    }                                                                                                         \
    void single(tqDataObject* o, long option) override { record(#single, o, nullptr, 1, option, nullptr, 0); } \
    void single(tqDataObject* o) override { record(#single, o, nullptr, 0, 0, nullptr, 0); }                  \
    void group(tqCollection* c, const TQNVPair* options, long count) override {                               \
        record(#group, nullptr, c, 2, 0, options, count);                                                     \
    }                                                                                                         \
    void group(tqCollection* c, long option) override { record(#group, nullptr, c, 1, option, nullptr, 0); }  \
    void group(tqCollection* c) override { record(#group, nullptr, c, 0, 0, nullptr, 0); }
    FAKE_OPERATION(addObject, addObjects)
    FAKE_OPERATION(deleteObject, deleteObjects)
    FAKE_OPERATION(retrieveObject, retrieveObjects)
    FAKE_OPERATION(updateObject, updateObjects)
#undef FAKE_OPERATION

private:
    // Logs one operation unless a failure is scripted under its name, in which case nothing is
    // recorded. Objects, group and options are kept as the caller's pointers, so a test may follow
    // them only while the caller's data lives.
    void record(const char* name, tqDataObject* object, tqCollection* group, int form, long option,
                const TQNVPair* options, long count) {
        std::lock_guard<std::mutex> lock(guard);
        if (failing(name))
            vloRaise<TQDatastoreError>("fake operation failed", 394, PThrowSite{name});
        State::Operation op;
        op.name = name;
        op.server = static_cast<char*>(datastoreName());
        if (object != nullptr) op.objects.push_back(object);
        if (group != nullptr) {
            std::unique_ptr<tqIterator> it(group->createIterator());
            // An element that is not a tqDataObject is recorded as null, so positions still match
            // the collection.
            while (it->more() != 0)
                op.objects.push_back(dynamic_cast<tqDataObject*>(static_cast<tqDataObjectBase*>(it->next()->value())));
        }
        op.group = group;
        op.form = form;
        op.option = option;
        op.options = options;
        op.count = count;
        shared().operations.push_back(op);
    }

    int _connected = 0;
    // std::less<> lets find take a string_view or C text without building a std::string first.
    std::map<std::string, tqSchemaMapping*, std::less<>> _mappings;
    // The entry registerMapping filled last; entries are never removed.
    std::map<std::string, tqSchemaMapping*, std::less<>>::iterator _last = _mappings.end();
};

bool isFake(const char* className) { return className != nullptr && std::strcmp(className, "TQDatastoreFAKE") == 0; }

}  // namespace

State& state() { return shared(); }

void answerNull(bool on) {
    std::lock_guard<std::mutex> lock(guard);
    nullAnswers = on;
}

void logRegistrations(bool on) {
    std::lock_guard<std::mutex> lock(guard);
    logRegistrationsOn = on;
}

void failLogon(const std::string& server) {
    std::lock_guard<std::mutex> lock(guard);
    refusedServers.push_back(server);
}

void scriptCallback(const std::string& server, const CallbackScript& script) {
    std::lock_guard<std::mutex> lock(guard);
    scripts[server] = script;
}

void joinDeliveries() {
    std::vector<std::thread> started;
    {
        // The list is taken over under the lock and joined outside it, so a callback that starts
        // another query can still add its thread. A script with untilStopped keeps the join
        // waiting until its callback answers nonzero.
        std::lock_guard<std::mutex> lock(threadsGuard);
        started.swap(deliveries);
    }
    for (auto& t : started) t.join();
}

void reset() {
    // Joined before guard is taken, because a callback still running may need guard for a call to
    // a fake datastore. It also keeps late deliveries out of the next test.
    joinDeliveries();
    std::lock_guard<std::mutex> lock(guard);
    scripts.clear();
    shared() = State();
    nullAnswers = false;
    logRegistrationsOn = true;
    refusedServers.clear();
    failures.clear();
}

void failOnce(const std::string& what) {
    std::lock_guard<std::mutex> lock(guard);
    failures.push_back(what);
}

}  // namespace fakemember

// The entry point through which the plug-in is loaded, with C linkage for an unmangled name. It
// answers null for a class other than TQDatastoreFAKE, or for every class while answerNull is on.
extern "C" __attribute__((visibility("default"))) void* createObject(const char* className) {
    {
        std::lock_guard<std::mutex> lock(fakemember::guard);
        if (fakemember::nullAnswers || !fakemember::isFake(className)) return nullptr;
    }
    // Converted to tqDatastore before it becomes void, so that a caller casting the result back to
    // tqDatastore gets the right address.
    return static_cast<tqDatastore*>(new fakemember::FakeDatastore());
}

extern "C" __attribute__((visibility("default"))) void* createObjectWithConfig(const char* className, const char*) {
    return createObject(className);
}
