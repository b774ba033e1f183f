// The many-hosts load: mixed work of several client processes on shared
// item types of one library server whose documents keep a part on each of
// two resource managers, and the check of what it left behind. It uses the
// connector as an application does (a TQDatastoreKYT per thread, connected
// through the client configuration that ORVANELUROOT names).
//
//   vlohostload setup ALIAS ADMIN rm2 HOST:PORT USER [loaders N] [hot N]
//       standard input: the administrator's password, the loaders' password,
//       the second manager's password (one a line). Defines the item types,
//       the second manager with its collection, the routing process, the
//       loader users loader1..loaderN and the hot documents hot-0..
//   vlohostload load ALIAS NAME LOGDIR [processes N] [threads M] [seconds S]
//                    [seed X] [loaders N] [hot N] [deadline S]
//       standard input: the loaders' password. N processes of M threads
//       work for S seconds once connected; each process writes
//       LOGDIR/NAMEpPID.log (the format is in HostLog.h).
//   vlohostload check ALIAS ADMIN LOGDIR RMFOLDER1 RMFOLDER2 [deadline S]
//                     [settle S] [clean]
//       standard input: the administrator's password. Compares the logs
//       (of LOGDIR and its subfolders)
//       with what the library server and the managers' folders hold; exits
//       0 when nothing is wrong. With `clean` (a run without faults) every
//       failure other than another user's hold on an item is a problem.
//       `settle S`: S seconds of logons first, which finish what faults
//       left, while the managers' time-out passes. The line before the
//       last is the verdict: "verdict lost N orphans N duplicates N hung N
//       other N unserved N", unserved counting the failed calls of a kind
//       the server does not serve (it refuses the checker the same).
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "HostLog.h"
#include "vlokyt.h"
#include "vlolu.h"

namespace {

using hostload::Entry;
using Clock = std::chrono::steady_clock;

constexpr const char* kDocType = "HostDoc";
constexpr const char* kScanType = "HostScan";
constexpr const char* kProcess = "HostReview";
constexpr const char* kSecondManager = "VLORM2";
constexpr const char* kSecondCollection = "VLO.DOCS2";
// Another user holds the item checked out: the library server's return
// code, alone or inside the connector's message.
constexpr unsigned long kHeldElsewhere = 7400;
bool heldElsewhere(const std::string& error, const std::string& detail) {
    return error == std::to_string(kHeldElsewhere) ||
           detail.find("[LS RC = " + std::to_string(kHeldElsewhere) + "]") != std::string::npos;
}
const char* const kTopics[] = {"amber", "basalt", "cobalt", "dune", "ember", "fjord", "granite", "harbour"};
constexpr int kTopicCount = sizeof kTopics / sizeof kTopics[0];

// ---- arguments

struct Options {
    std::vector<std::string> words;            // the positional arguments
    std::map<std::string, std::string> named;  // "name value" pairs and lone flags
    long number(const std::string& name, long fallback) const {
        const auto at = named.find(name);
        return at == named.end() ? fallback : std::stol(at->second);
    }
    bool flag(const std::string& name) const { return named.count(name) != 0; }
};

Options parse(int argc, char** argv, int from, size_t positional, const std::set<std::string>& flags) {
    Options o;
    int i = from;
    for (; i < argc && o.words.size() < positional; ++i) o.words.push_back(argv[i]);
    while (i < argc) {
        const std::string name = argv[i++];
        if (flags.count(name) != 0) {
            o.named[name] = "1";
            continue;
        }
        if (i >= argc) throw std::invalid_argument("no value for " + name);
        o.named[name] = argv[i++];
    }
    if (o.words.size() < positional) throw std::invalid_argument("too few arguments");
    return o;
}

// A password from standard input, without its line end.
std::string passwordLine() {
    std::string line;
    if (!std::getline(std::cin, line)) throw std::invalid_argument("no password on standard input");
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

void wipe(std::string& secret) {
    explicit_bzero(secret.data(), secret.size());
    secret.clear();
}

// ---- the documents

long long nowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::string textOf(const std::string& title, int topic) {
    return title + " text about " + kTopics[topic] + "\n";
}

std::string scanOf(const std::string& title) {
    std::string bytes = title + "-scan:";
    for (int i = 0; i < 2048; ++i) bytes += static_cast<char>((i * 37 + static_cast<int>(title.size())) % 256);
    return bytes;
}

TQParts* partsOf(TQDDO& doc) {
    return dynamic_cast<TQParts*>(static_cast<tqCollection*>(doc.getData(doc.dataId("TQParts"))));
}

std::vector<TQLobKYT*> partList(TQDDO& doc) {
    std::vector<TQLobKYT*> parts;
    TQParts* held = partsOf(doc);
    if (held == nullptr) return parts;
    std::unique_ptr<tqIterator> it(held->createIterator());
    while (TQAny* a = it->next()) parts.push_back(dynamic_cast<TQLobKYT*>(static_cast<tqDataObjectBase*>(a->value())));
    return parts;
}

void addPart(TQDatastoreKYT& ds, TQDDO& doc, const char* type, const std::string& bytes, long number) {
    auto* part = dynamic_cast<TQLobKYT*>(ds.createDDO(type, 0));
    part->setContent(const_cast<char*>(bytes.data()), static_cast<long long>(bytes.size()));
    part->setPartNumber(number);
    partsOf(doc)->addElement(TQAny(static_cast<tqDataObjectBase*>(static_cast<tqXDO*>(part))));
}

std::unique_ptr<TQDDO> newDocument(TQDatastoreKYT& ds, const std::string& title, int topic) {
    std::unique_ptr<TQDDO> doc(ds.createDDO(kDocType, 1));
    doc->setData(doc->dataId("ATTR", "Title"), TQAny(TQString(title.c_str())));
    doc->setData(doc->dataId("ATTR", "Topic"), TQAny(TQString(kTopics[topic])));
    doc->setData(doc->dataId("ATTR", "Rev"), TQAny(0L));
    addPart(ds, *doc, "VloPartText", textOf(title, topic), 1);
    addPart(ds, *doc, kScanType, scanOf(title), 2);
    return doc;
}

std::string pidOf(TQDDO& ddo) {
    return static_cast<const char*>(TQPidKYT(*static_cast<const TQPidKYT*>(ddo.getPidObject())).pidString());
}
std::string itemIdOf(TQDDO& ddo) {
    return static_cast<const char*>(TQPidKYT(*static_cast<const TQPidKYT*>(ddo.getPidObject())).getItemId());
}
std::string versionOf(TQDDO& ddo) {
    return static_cast<const char*>(TQPidKYT(*static_cast<const TQPidKYT*>(ddo.getPidObject())).getVersionNumber());
}
std::string titleOf(TQDDO& doc) { return static_cast<const char*>(static_cast<TQString>(doc.getDataByName("Title"))); }

// The latest versions the path query finds.
std::unique_ptr<tqResultSetCursor> latest(TQDatastoreKYT& ds, const std::string& query) {
    const TQNVPair options[] = {TQNVPair("RETRIEVE_OPTION", TQAny(TQString("258"))), TQNVPair("End")};
    return std::unique_ptr<tqResultSetCursor>(ds.execute(query.c_str(), 7, const_cast<TQNVPair*>(options)));
}

std::unique_ptr<TQDDO> findTitle(TQDatastoreKYT& ds, const std::string& title) {
    std::unique_ptr<tqResultSetCursor> cursor = latest(ds, std::string("/") + kDocType + "[@Title = \"" + title + "\"]");
    return std::unique_ptr<TQDDO>(cursor->fetchNext());
}

// The text search of the load: the documents of a topic.
std::string searchQuery(const char* topic) {
    return std::string("/") + kDocType + "[contains-text(@Topic, \"'" + topic + "'\") = 1]";
}

long countOf(TQDatastoreKYT& ds, const std::string& query) {
    std::unique_ptr<tqResultSetCursor> cursor = latest(ds, query);
    long n = 0;
    while (TQDDO* fetched = cursor->fetchNext()) {
        delete fetched;
        ++n;
    }
    return n;
}

// The calls of the load that a kind of library server may not serve yet
// (the text search), each as the checker asks it of the server itself.
const std::map<std::string, void (*)(TQDatastoreKYT&)> kMaybeUnserved = {
    {"search", [](TQDatastoreKYT& ds) { countOf(ds, searchQuery(kTopics[0])); }}};

// What tells one refusal from another in a failure's text: its message
// number and, when the database gave one, its SQLSTATE (a server that
// does not serve a call and one that lost the connection answer the same
// number).
std::string refusalOf(const std::string& failure) {
    const size_t end = failure.find(' ');
    std::string key = failure.substr(0, end);
    const size_t state = failure.rfind("(STATE) : ");
    if (state != std::string::npos) key += " " + failure.substr(state + 10, 5);
    return key;
}

std::string failureText(const TQException& e) {
    std::string text = "error=" + std::to_string(e.errorId());
    for (unsigned long i = 0; i < e.textCount(); ++i) text += std::string(i == 0 ? " " : " | ") + e.text(i);
    for (char& c : text)
        if (c == '\n' || c == '\r') c = ' ';
    return text;
}

// ---- setup

void defineTypes(TQDatastoreKYT& ds, short scanManager, short scanCollection) {
    auto* def = static_cast<TQDatastoreDefKYT*>(ds.datastoreDef());
    const std::tuple<const char*, short, long> attrs[] = {{"Title", 1, 80}, {"Topic", 1, 32}, {"Rev", 4, 0}};
    for (auto [name, type, size] : attrs) {
        TQAttrDefKYT a(&ds);
        a.setName(name);
        a.setType(type);
        if (size > 0) a.setSize(size);
        a.add();
    }
    TQItemTypeDefKYT scan(&ds);
    scan.setName(kScanType);
    scan.setClassification(3);
    scan.setXDOClassName("TQLobKYT");
    scan.setDefaultRMCode(scanManager);
    scan.setDefaultCollCode(scanCollection);
    scan.add();
    TQItemTypeDefKYT doc(&ds);
    doc.setName(kDocType);
    doc.setClassification(2);
    // Every update makes a version; none are dropped in a run.
    doc.setVersionControl(1);
    doc.setVersionMax(30000);
    doc.addAttr(def->retrieveAttr("Title"));
    TQAttrDefKYT* topic = def->retrieveAttr("Topic");
    topic->setTextSearchable(1);
    doc.addAttr(topic);
    doc.addAttr(def->retrieveAttr("Rev"));
    auto* text = new TQItemTypeRelationDefKYT(&ds);
    text->setTargetItemTypeName("VloPartText");
    text->setTargetItemTypeID(901);
    doc.addItemTypeRelation(text);
    auto* lob = new TQItemTypeRelationDefKYT(&ds);
    lob->setTargetItemTypeName(kScanType);
    lob->setTargetItemTypeID(scan.getIntId());
    doc.addItemTypeRelation(lob);
    doc.add();
    std::unique_ptr<TQItemTypeDefKYT> made(dynamic_cast<TQItemTypeDefKYT*>(def->retrieveEntity(kDocType)));
    TQComponentTypeIndexDefKYT index(&ds);
    index.setName("HOSTTITLE");
    index.setComponentTypeId(made->getComponentTypeId());
    index.setUnique(0);
    index.addAttr(def->retrieveAttr("Title"));
    def->add(&index);
}

void defineReview(TQDatastoreKYT& ds) {
    TQDocRoutingServiceKYT routing(&ds);
    TQDocRoutingServiceMgmtKYT* defs = routing.getDocRoutingServiceMgmt();
    for (const char* name : {"Draft", "Approval"}) {
        TQWorkNodeKYT node;
        node.setName(name);
        node.setDescription(name);
        defs->add(&node);
    }
    TQProcessKYT review;
    review.setName(kProcess);
    review.setDescription("draft, then approval");
    auto* route = new TQSequentialCollection();
    const char* steps[][3] = {{"START", "Draft", "begin"}, {"Draft", "Approval", "submit"}, {"Approval", "END", "approve"}};
    for (auto& step : steps) {
        auto* entry = new TQRouteListEntryKYT();
        entry->setFrom(step[0]);
        entry->setTo(step[1]);
        entry->setSelection(step[2]);
        route->addElement(TQAny(static_cast<void*>(entry)));
    }
    review.setRoute(route, defs);
    defs->add(&review);
}

int setup(int argc, char** argv) {
    const Options o = parse(argc, argv, 2, 2, {});
    const std::string rm2 = o.named.count("rm2") ? o.named.at("rm2") : "";
    const size_t colon = rm2.rfind(':');
    if (colon == std::string::npos) throw std::invalid_argument("rm2 HOST:PORT is required");
    const std::string rm2User = o.named.count("rmuser") ? o.named.at("rmuser") : "";
    if (rm2User.empty()) throw std::invalid_argument("rmuser USER is required");
    std::string adminPassword = passwordLine(), loaderPassword = passwordLine(), rmPassword = passwordLine();
    const long loaders = o.number("loaders", 8), hot = o.number("hot", 8);

    TQDatastoreKYT ds;
    ds.connect(o.words[0].c_str(), o.words[1].c_str(), adminPassword.c_str(), "");
    wipe(adminPassword);
    TQRMConfigurationMgmtKYT config(&ds);
    TQResourceMgrDefKYT manager(kSecondManager, 1, o.words[1].c_str(), "", 0, rm2.substr(0, colon).c_str(), 0, 86400);
    manager.setRMUserid(rm2User.c_str());
    manager.setRMPasswd(rmPassword.c_str());
    wipe(rmPassword);
    auto* http = new TQAccessTypeDef(1, "http", "", "/vlorm/store");
    http->setPortNumber(std::stoi(rm2.substr(colon + 1)));
    manager.addAccessType(http);
    config.addResourceMgr(&manager);
    TQSMSCollectionDefKYT collection(kSecondCollection);
    collection.setRMCode(manager.getRMCode());
    config.addSMSCollection(&collection);
    defineTypes(ds, manager.getRMCode(), collection.getSMSCollectionCode());
    defineReview(ds);
    auto* users = static_cast<TQUserMgmtKYT*>(
        static_cast<TQDatastoreDefKYT*>(ds.datastoreDef())->datastoreAdmin()->userManagement());
    for (long n = 1; n <= loaders; ++n) {
        const std::string name = "loader" + std::to_string(n);
        TQUserDefKYT user(&ds);
        user.setName(name.c_str());
        user.setDescription("many-hosts load");
        user.setUserPWD(loaderPassword.c_str());
        // Writers without the right to check in another's check-out, so
        // check-outs contend.
        user.setPrivSetName("VLOWRITER");
        users->add(&user);
    }
    wipe(loaderPassword);
    for (long n = 0; n < hot; ++n) newDocument(ds, "hot-" + std::to_string(n), static_cast<int>(n % kTopicCount))->add();
    ds.disconnect();
    std::cout << "defined " << kDocType << " (a text part on the first manager, a scan on " << kSecondManager << " at "
              << rm2 << "), " << kProcess << ", " << loaders << " loaders and " << hot << " hot documents" << std::endl;
    return 0;
}

// ---- load

// One process's log: a line an answered call, flushed at once so that a
// process killed keeps every line it wrote.
class Log {
public:
    explicit Log(const std::string& path) : _file(std::fopen(path.c_str(), "a")) {
        if (_file == nullptr) throw std::runtime_error("cannot write " + path);
    }
    ~Log() { std::fclose(_file); }
    void write(const Entry& e) {
        const std::string line = hostload::format(e) + "\n";
        std::lock_guard<std::mutex> lock(_mutex);
        std::fwrite(line.data(), 1, line.size(), _file);
        std::fflush(_file);
    }

private:
    std::FILE* _file;
    std::mutex _mutex;
};

// What a worker is waiting for, for the watchdog that reports calls past
// their deadline.
struct InFlight {
    std::mutex mutex;
    std::string op, key;
    Clock::time_point since;
    bool busy = false;
    bool reported = false;
};

struct Worker {
    std::string name;
    Log& log;
    InFlight& flight;
    std::mt19937 random;
    std::unique_ptr<TQDatastoreKYT> ds;
    struct Own {
        std::string title;
        bool routed = false;
        std::string package;   // the work package once started
    };
    std::vector<Own> own;       // this worker's documents not deleted
    long next = 0;
    long hot = 8;

    // Runs `call` as operation `op` on `key`; logs its answer. Answers
    // whether it succeeded.
    template <class F>
    bool timed(const char* op, const std::string& key, F&& call) {
        {
            std::lock_guard<std::mutex> lock(flight.mutex);
            flight.op = op;
            flight.key = key;
            flight.since = Clock::now();
            flight.busy = true;
            flight.reported = false;
        }
        const auto start = Clock::now();
        Entry e;
        e.worker = name;
        e.op = op;
        e.key = key;
        try {
            e.detail = call();
            e.result = "ok";
        } catch (const TQException& x) {
            e.result = "fail";
            e.detail = failureText(x);
        } catch (const std::exception& x) {
            e.result = "fail";
            e.detail = std::string("error=0 ") + x.what();
        }
        e.micros = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count();
        e.endMs = nowMs();
        {
            std::lock_guard<std::mutex> lock(flight.mutex);
            flight.busy = false;
        }
        log.write(e);
        return e.ok();
    }

    std::string hotTitle() { return "hot-" + std::to_string(random() % static_cast<unsigned>(hot)); }

    void add() {
        const std::string title = name + "-" + std::to_string(next++);
        const int topic = static_cast<int>(random() % kTopicCount);
        if (timed("add", title, [&] {
                std::unique_ptr<TQDDO> doc = newDocument(*ds, title, topic);
                doc->add();
                std::string objects;
                for (TQLobKYT* part : partList(*doc))
                    objects += std::string(objects.empty() ? "" : ",") +
                               (part->getPartNumber() == 1 ? "VLO.DOCS/" : "VLO.DOCS2/") + itemIdOf(*part);
                return "item=" + itemIdOf(*doc) + " objects=" + objects;
            }))
            own.push_back({title, false, ""});
    }

    // A find by title, then its parts read back and compared.
    void retrieve() {
        const std::string title = own.empty() || random() % 2 ? hotTitle() : own[random() % own.size()].title;
        std::unique_ptr<TQDDO> doc;
        if (!timed("find", title, [&] {
                doc = findTitle(*ds, title);
                return std::string(doc ? "found=1" : "found=0");
            }) || doc == nullptr)
            return;
        timed("retrieve", title, [&] {
            doc->retrieve();
            size_t bytes = 0;
            for (TQLobKYT* part : partList(*doc)) {
                part->retrieve();
                TQByteArray* content = part->getContentBytes();
                const std::string got = content ? std::string(content->getData(), content->length()) : "";
                if (got.compare(0, title.size(), title) != 0)
                    throw std::runtime_error("part " + std::to_string(part->getPartNumber()) + " holds another's content");
                bytes += got.size();
            }
            return "version=" + versionOf(*doc) + " bytes=" + std::to_string(bytes);
        });
    }

    // A new version of `doc`: its revision counted up.
    static std::string bump(TQDDO& doc) {
        doc.retrieve();
        const long rev = static_cast<long>(doc.getDataByName("Rev"));
        doc.setData(doc.dataId("ATTR", "Rev"), TQAny(rev + 1));
        doc.update();
        return "version=" + versionOf(doc);
    }

    void update() {
        const std::string title = own.empty() || random() % 2 ? hotTitle() : own[random() % own.size()].title;
        timed("update", title, [&] {
            std::unique_ptr<TQDDO> doc = findTitle(*ds, title);
            if (doc == nullptr) throw std::runtime_error("no document " + title);
            return bump(*doc);
        });
    }

    // A hot document checked out, changed and checked in: other users'
    // check-outs and updates of it meanwhile are refused.
    void checkOutAndIn() {
        const std::string title = hotTitle();
        std::unique_ptr<TQDDO> doc;
        auto* ext = static_cast<TQDatastoreExtKYT*>(ds->getExtension("DATASTORE_EXTENSION"));
        if (!timed("checkout", title, [&] {
                doc = findTitle(*ds, title);
                if (doc == nullptr) throw std::runtime_error("no document " + title);
                ext->checkOut(doc.get());
                return std::string();
            }))
            return;
        timed("update", title, [&] { return bump(*doc); });
        std::this_thread::sleep_for(std::chrono::milliseconds(random() % 20));
        timed("checkin", title, [&] {
            ext->checkIn(doc.get());
            return std::string();
        });
    }

    void search() {
        const char* topic = kTopics[random() % kTopicCount];
        timed("search", topic, [&] { return "found=" + std::to_string(countOf(*ds, searchQuery(topic))); });
    }

    void query() {
        const long rev = static_cast<long>(random() % 4);
        timed("query", "-", [&] {
            return "found=" + std::to_string(countOf(*ds, std::string("/") + kDocType + "[@Rev > " + std::to_string(rev) +
                                                              "]"));
        });
    }

    // Starts one of its documents on the review, or moves a started one on.
    void route() {
        if (own.empty()) return;
        Own& doc = own[random() % own.size()];
        TQDocRoutingServiceKYT routing(ds.get());
        if (!doc.routed) {
            timed("route-start", doc.title, [&] {
                std::unique_ptr<TQDDO> found = findTitle(*ds, doc.title);
                if (found == nullptr) throw std::runtime_error("no document " + doc.title);
                doc.package = static_cast<const char*>(routing.startProcess(kProcess, pidOf(*found).c_str(), 1, ""));
                doc.routed = true;
                return std::string();
            });
        } else if (!doc.package.empty()) {
            timed("route-next", doc.title, [&] {
                routing.continueProcess(doc.package.c_str(), "submit", "");
                doc.package.clear();
                return std::string();
            });
        }
    }

    // Deletes one of its documents that is not on a route.
    void remove() {
        for (size_t tries = 0; tries < 4 && !own.empty(); ++tries) {
            const size_t k = random() % own.size();
            if (own[k].routed) continue;
            const std::string title = own[k].title;
            if (timed("delete", title, [&] {
                    std::unique_ptr<TQDDO> doc = findTitle(*ds, title);
                    if (doc == nullptr) throw std::runtime_error("no document " + title);
                    doc->del();
                    return std::string();
                }))
                own.erase(own.begin() + static_cast<std::ptrdiff_t>(k));
            return;
        }
    }

    void work(Clock::time_point until) {
        while (Clock::now() < until) {
            const unsigned r = random() % 100;
            if (r < 30) add();
            else if (r < 45) retrieve();
            else if (r < 55) update();
            else if (r < 63) checkOutAndIn();
            else if (r < 71) search();
            else if (r < 78) query();
            else if (r < 90) route();
            else remove();
        }
    }
};

// One client process: `threads` workers, each its own datastore and user.
int loadProcess(const Options& o, const std::string& password, int process) {
    const std::string alias = o.words[0], name = o.words[1] + "p" + std::to_string(getpid());
    const long threads = o.number("threads", 2), seconds = o.number("seconds", 10), loaders = o.number("loaders", 8);
    const long seed = o.number("seed", 1), deadline = o.number("deadline", 120);
    Log log(o.words[2] + "/" + name + ".log");
    std::vector<InFlight> flights(static_cast<size_t>(threads));
    std::atomic<bool> finished{false};
    // The watchdog: a call past its deadline is logged as hanging, once.
    std::thread watchdog([&] {
        while (!finished) {
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
            for (long t = 0; t < threads; ++t) {
                InFlight& f = flights[static_cast<size_t>(t)];
                std::lock_guard<std::mutex> lock(f.mutex);
                const auto waited = Clock::now() - f.since;
                if (!f.busy || f.reported || waited < std::chrono::seconds(deadline)) continue;
                f.reported = true;
                Entry e;
                e.endMs = nowMs();
                e.worker = name + "t" + std::to_string(t);
                e.op = f.op;
                e.key = f.key;
                e.result = "hung";
                e.micros = std::chrono::duration_cast<std::chrono::microseconds>(waited).count();
                e.detail = "no answer within " + std::to_string(deadline) + " s";
                log.write(e);
            }
        }
    });
    // Connecting may take a while when many processes start at once: each
    // worker's time starts once it is connected.
    const auto connectUntil = Clock::now() + std::chrono::seconds(seconds);
    std::vector<std::thread> running;
    for (long t = 0; t < threads; ++t)
        running.emplace_back([&, t] {
            Worker w{name + "t" + std::to_string(t), log, flights[static_cast<size_t>(t)],
                     std::mt19937(static_cast<unsigned>(seed * 1000003 + process * 1009 + t)), nullptr, {}, 0,
                     o.number("hot", 8)};
            const std::string user = "loader" + std::to_string((process * threads + t) % loaders + 1);
            // A worker whose connection is refused tries again until the
            // time is up: a fault may have taken the server away.
            while (Clock::now() < connectUntil && w.ds == nullptr) {
                auto ds = std::make_unique<TQDatastoreKYT>();
                if (w.timed("connect", user, [&] {
                        ds->connect(alias.c_str(), user.c_str(), password.c_str(), "");
                        return std::string();
                    }))
                    w.ds = std::move(ds);
                else
                    std::this_thread::sleep_for(std::chrono::milliseconds(200));
            }
            if (w.ds == nullptr) return;
            w.work(Clock::now() + std::chrono::seconds(seconds));
            w.timed("disconnect", user, [&] {
                w.ds->disconnect();
                return std::string();
            });
        });
    for (std::thread& t : running) t.join();
    finished = true;
    watchdog.join();
    return 0;
}

int load(int argc, char** argv) {
    const Options o = parse(argc, argv, 2, 3, {});
    std::string password = passwordLine();
    std::filesystem::create_directories(o.words[2]);
    const long processes = o.number("processes", 1);
    std::vector<pid_t> children;
    // The processes are made before any of them loads the connector.
    for (long p = 0; p < processes; ++p) {
        std::cout.flush();
        const pid_t pid = fork();
        if (pid < 0) throw std::runtime_error("cannot start a client process");
        if (pid == 0) {
            int rc = 1;
            try {
                rc = loadProcess(o, password, static_cast<int>(p));
            } catch (const std::exception& e) {
                std::cerr << "vlohostload: " << e.what() << std::endl;
            }
            std::cout.flush();
            _exit(rc);
        }
        children.push_back(pid);
    }
    wipe(password);
    int failed = 0;
    for (pid_t pid : children) {
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) ++failed;
    }
    std::cout << processes - failed << " of " << processes << " client processes finished" << std::endl;
    return failed == 0 ? 0 : 1;
}

// ---- check

// The objects in a manager's folder (its dot folders aside), as
// "COLLECTION/NAME".
std::set<std::string> objectsIn(const std::string& root) {
    std::set<std::string> out;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (ec) break;
        const std::string relative = std::filesystem::relative(it->path(), root, ec).string();
        if (relative.empty() || relative[0] == '.') {
            if (it->is_directory()) it.disable_recursion_pending();
            continue;
        }
        if (it->is_regular_file()) out.insert(relative);
    }
    return out;
}

struct Expected {
    bool added = false;        // an acknowledged add (or a hot document)
    bool deleted = false;      // an acknowledged delete
    long updates = 0;          // acknowledged updates
    long unsure = 0;           // updates that failed (one may have been made)
    bool routed = false;       // an acknowledged start on the review
    bool deleteTried = false;  // a delete that failed (it may have been made)
    bool addTried = false;     // an add that failed
};

int check(int argc, char** argv) {
    const Options o = parse(argc, argv, 2, 5, {"clean"});
    std::string password = passwordLine();
    const long deadline = o.number("deadline", 120), settle = o.number("settle", 0);
    const bool clean = o.flag("clean");
    std::vector<std::string> problems;
    std::map<std::string, long> notes;
    std::vector<std::string> excused;   // what a fault may have left, named for whoever reads the check
    // Each problem counted under what the verdict names: an acknowledged
    // call undone, content and items apart, a second copy, a call
    // unanswered; the rest as other.
    std::map<std::string, long> problemsOfAKind;   // by the problem's first words, past the 200 shown
    std::map<std::string, long> verdict{{"lost", 0}, {"orphans", 0}, {"duplicates", 0}, {"hung", 0}, {"other", 0}};
    auto problem = [&](const std::string& text) {
        const auto starts = [&](const char* prefix) { return text.rfind(prefix, 0) == 0; };
        const char* kind = starts("lost:")                ? "lost"
                           : starts("duplicate:")         ? "duplicates"
                           : starts("hung:") || starts("over its deadline:") ? "hung"
                           : starts("content without its item:") || starts("item's content not in ") ||
                                   starts("item without its content:") || starts("torn:")
                               ? "orphans"
                               : "other";
        ++verdict[kind];
        const bool ofDeleted = text.size() > 10 && text.compare(text.size() - 10, 10, ", deleted)") == 0;
        ++problemsOfAKind[text.substr(0, text.find(':')) + (ofDeleted ? " (of deleted items)" : "")];
        if (problems.size() < 200) problems.push_back(text);
        else if (problems.size() == 200) problems.push_back("... more");
    };

    // A failure answered with a clear error is what a fault may cause; in
    // a run without faults only another user's hold explains one.
    const auto judgeFailure = [&](const Entry& e) {
        const std::string error = e.field("error");
        const bool clear = !error.empty() && e.detail.size() > error.size() + 7;
        if (!clear) problem("failure without a clear error: " + hostload::format(e));
        else if (clean && !heldElsewhere(error, e.detail))
            problem("failed in a run without faults: " + hostload::format(e));
    };
    // Failures of the calls a kind of server may not serve yet, judged once
    // the server has been asked the same itself.
    std::vector<Entry> waiting;
    std::map<std::string, std::string> titleOfObject;   // an acknowledged add's objects: its title

    long torn = 0;
    const std::vector<Entry> entries = hostload::readFolder(o.words[2], &torn);
    if (torn > 0) notes["torn log lines (a process killed while writing)"] = torn;
    std::map<std::string, Expected> expected;
    std::map<std::string, long> acknowledged, failures;
    // The workers, to tell those whose process was killed: connected, and
    // no answer to their logoff. Each had at most one call under way that
    // no line answers (a torn last line is that call too).
    struct Trace {
        std::string user;
        bool connected = false, loggedOff = false;
    };
    std::map<std::string, Trace> workers;
    // (user, title): an acknowledged check-out of the title not followed
    // by an acknowledged check-in of the same worker.
    std::set<std::pair<std::string, std::string>> leftHeld;
    std::map<std::string, std::set<std::string>> holding;   // worker: titles
    for (const Entry& e : entries) {
        Trace& w = workers[e.worker];
        if (e.op == "connect" && e.ok()) w = {e.key, true, false};
        else if (e.op == "disconnect") w.loggedOff = true;
        else if (e.op == "checkout" && e.ok()) holding[e.worker].insert(e.key);
        else if (e.op == "checkin" && e.ok()) holding[e.worker].erase(e.key);
        if (e.result == "hung") {
            problem("hung: " + e.worker + " " + e.op + " " + e.key + " " + e.detail);
            continue;
        }
        (e.ok() ? acknowledged : failures)[e.op]++;
        if (e.micros > deadline * 1000000LL)
            problem("over its deadline: " + e.worker + " " + e.op + " " + e.key + " answered after " +
                    std::to_string(e.micros / 1000) + " ms");
        if (!e.ok()) {
            if (kMaybeUnserved.count(e.op) != 0) waiting.push_back(e);
            else judgeFailure(e);
        }
        Expected& x = expected[e.key];
        if (e.op == "add" && e.ok()) {
            const std::string objects = e.field("objects");
            for (size_t at = 0; at < objects.size();) {
                const size_t comma = std::min(objects.find(',', at), objects.size());
                titleOfObject[objects.substr(at, comma - at)] = e.key;
                at = comma + 1;
            }
        }
        if (e.op == "add") (e.ok() ? x.added : x.addTried) = true;
        else if (e.op == "delete") (e.ok() ? x.deleted : x.deleteTried) = true;
        else if (e.op == "update") (e.ok() ? x.updates : x.unsure)++;
        else if (e.op == "route-start" && e.ok()) x.routed = true;
    }

    // The library server answers user ids in capitals.
    const auto capitals = [](std::string id) {
        for (char& c : id) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return id;
    };
    std::set<std::string> killed, killedUsers;
    for (const auto& [worker, w] : workers)
        if (w.connected && !w.loggedOff) {
            killed.insert(worker);
            killedUsers.insert(capitals(w.user));
        }
    for (const auto& [worker, titles] : holding)
        for (const std::string& title : titles) leftHeld.insert({capitals(workers[worker].user), title});
    if (!killed.empty()) notes["workers ended without their logoff (their process killed)"] = static_cast<long>(killed.size());
    // The worker whose own document a title is ("" for another's).
    const auto ownerOf = [&](const std::string& title) {
        const size_t dash = title.rfind('-');
        return dash == std::string::npos ? std::string() : title.substr(0, dash);
    };
    std::map<std::string, long> unansweredLeft;   // killed worker: its unanswered call not yet spent
    for (const std::string& worker : killed) unansweredLeft[worker] = 1;

    if (settle > 0) {
        // Logons, one after another as the clients of a busy server make
        // them, finish what killed sessions and managers out of reach left
        // (transactions to commit at the managers, content to delete), a
        // bounded number each: after a manager's restart that is a row for
        // every commit since it failed. Meanwhile the managers' time-out
        // rolls back what no library server committed.
        // Each logon is a client process of its own, as those clients'
        // are: one that crashes is a problem the checker names and
        // outlives.
        const auto until = Clock::now() + std::chrono::seconds(settle);
        constexpr int kRefused = 3;   // a logon answered with an error
        long crashed = 0;
        std::string how;
        do {
            std::cout.flush();
            const pid_t pid = fork();
            if (pid < 0) throw std::runtime_error("cannot start a logon's process");
            if (pid == 0) {
                int rc = 0;
                try {
                    TQDatastoreKYT visitor;
                    visitor.connect(o.words[0].c_str(), o.words[1].c_str(), password.c_str(), "");
                    visitor.disconnect();
                } catch (const TQException& e) {
                    std::cerr << "vlohostload: a settling logon: " << failureText(e) << std::endl;
                    rc = kRefused;
                }
                _exit(rc);
            }
            // A sanitizer's report of a crash ends the process with 1.
            int status = 0;
            waitpid(pid, &status, 0);
            if (WIFSIGNALED(status) || (WEXITSTATUS(status) != 0 && WEXITSTATUS(status) != kRefused)) {
                ++crashed;
                how = WIFSIGNALED(status) ? "signal " + std::to_string(WTERMSIG(status))
                                          : "exit " + std::to_string(WEXITSTATUS(status));
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        } while (Clock::now() < until);
        if (crashed > 0)
            problem("crashed: " + std::to_string(crashed) + " settling logons' client processes (" + how + ")");
    }
    TQDatastoreKYT ds;
    ds.connect(o.words[0].c_str(), o.words[1].c_str(), password.c_str(), "");
    wipe(password);
    // The load's failures of a call this server refuses to the checker as
    // well, with the same error, are that kind not serving it: counted and
    // shown with the server's answer, not taken for a client's fault.
    struct Refusal {
        std::string error, answer;   // the message number and state, the whole answer
        long failures = 0;           // the load's calls refused the same
    };
    std::map<std::string, Refusal> unserved;
    for (const auto& [op, ask] : kMaybeUnserved) {
        try {
            ask(ds);
        } catch (const TQException& e) {
            unserved[op] = {refusalOf(failureText(e)), failureText(e)};
        }
    }
    for (const Entry& e : waiting) {
        const auto refused = unserved.find(e.op);
        if (refused != unserved.end() && refusalOf(e.detail) == refused->second.error) ++refused->second.failures;
        else judgeFailure(e);
    }
    auto* ext = static_cast<TQDatastoreExtKYT*>(ds.getExtension("DATASTORE_EXTENSION"));
    TQDocRoutingServiceKYT routing(&ds);
    std::map<std::string, int> found;
    std::set<std::string> parts1, parts2;   // the objects the parts found name
    {
        std::unique_ptr<tqResultSetCursor> cursor = latest(ds, std::string("/") + kDocType);
        while (TQDDO* fetched = cursor->fetchNext()) {
            std::unique_ptr<TQDDO> doc(fetched);
            doc->retrieve();
            const std::string title = titleOf(*doc);
            if (++found[title] > 1) problem("duplicate: " + title + " found " + std::to_string(found[title]) + " times");
            const bool hot = title.rfind("hot-", 0) == 0;
            Expected& x = expected[title];
            if (hot) x.added = true;
            if (!x.added) notes[x.addTried ? "present after a failed add" : "present with no line (its add's process ended)"]++;
            if (x.deleted) problem("deleted but present: " + title);
            const long version = std::stol(versionOf(*doc));
            // A killed worker's unanswered call may have made a version:
            // of a hot document any of them, of its own document its owner.
            const long unanswered = hot ? static_cast<long>(killed.size()) : static_cast<long>(killed.count(ownerOf(title)));
            if (version < 1 + x.updates || version > 1 + x.updates + x.unsure + unanswered)
                problem("versions: " + title + " is at " + std::to_string(version) + " after " +
                        std::to_string(x.updates) + " acknowledged updates and " + std::to_string(x.unsure) + " failed" +
                        (unanswered > 0 ? " (" + std::to_string(unanswered) + " killed workers' calls unanswered)" : ""));
            std::vector<TQLobKYT*> held = partList(*doc);
            if (held.size() != 2) problem("torn: " + title + " has " + std::to_string(held.size()) + " parts");
            for (TQLobKYT* part : held) {
                const long number = part->getPartNumber();
                (number == 1 ? parts1 : parts2).insert((number == 1 ? "VLO.DOCS/" : "VLO.DOCS2/") + itemIdOf(*part));
                std::string got;
                try {
                    part->retrieve();
                    TQByteArray* bytes = part->getContentBytes();
                    if (bytes != nullptr) got.assign(bytes->getData(), bytes->length());
                } catch (const TQException& e) {
                    got = failureText(e);
                }
                if (got.compare(0, title.size(), title) != 0)
                    problem("item without its content: " + title + " part " + std::to_string(number) + " holds '" +
                            got.substr(0, 60) + "'");
            }
            if (ext->isCheckedOut(doc.get())) {
                const std::string holder = capitals(static_cast<const char*>(ext->checkedOutUserid(doc.get())));
                // The SQLite kind has no check-out time-out: a check-out
                // stays until its user checks it in (or one with the right
                // to check in another's does). One that a killed worker of
                // that user may hold, or whose check-in was answered with a
                // failure, is what the fault left, not a check-out lost.
                if (killedUsers.count(holder) != 0 || leftHeld.count({holder, title}) != 0) {
                    notes["check-outs left by a killed client or a failed check-in (kept: no time-out)"]++;
                    excused.push_back("checked out: " + title + " by " + holder);
                }
                else
                    problem("still checked out: " + title + " by " + holder);
            }
            if (x.routed) {
                std::unique_ptr<tqCollection> packages(routing.listWorkPackagesWithItem(pidOf(*doc).c_str()));
                const long n = packages ? static_cast<long>(packages->cardinality()) : 0;
                if (packages) {
                    std::unique_ptr<tqIterator> it(packages->createIterator());
                    while (TQAny* p = it->next()) delete static_cast<TQWorkPackageKYT*>(p->value());
                }
                if (n != 1) problem("routing: " + title + " has " + std::to_string(n) + " work packages");
            }
        }
    }
    ds.disconnect();
    for (const auto& [title, x] : expected)
        if (x.added && !x.deleted && !x.deleteTried && found.count(title) == 0) {
            // Its owner killed with a call unanswered: that call may have
            // been its delete, once.
            const auto left = unansweredLeft.find(ownerOf(title));
            if (left != unansweredLeft.end() && left->second > 0) {
                --left->second;
                notes["gone with their owner killed in an unanswered call (a delete)"]++;
                excused.push_back("gone: " + title + " (" + left->first + " killed)");
                continue;
            }
            problem("lost: " + title + " was acknowledged and is not there");
        }
    for (const auto& [root, named] : {std::pair{o.words[3], &parts1}, std::pair{o.words[4], &parts2}}) {
        const std::set<std::string> stored = objectsIn(root);
        for (const std::string& object : stored)
            if (named->count(object) == 0) {
                // Whose it was, when the log knows: content a delete left
                // reads differently from content no add acknowledged.
                const auto of = titleOfObject.find(object);
                const Expected* x = of == titleOfObject.end() ? nullptr : &expected[of->second];
                problem("content without its item: " + root + "/" + object +
                        (x == nullptr ? "" : x->deleted ? " (of " + of->second + ", deleted)"
                                                        : " (of " + of->second + ")"));
            }
        for (const std::string& object : *named)
            if (stored.count(object) == 0) problem("item's content not in " + root + ": " + object);
    }

    long adds = 0, deletes = 0;
    for (const auto& [title, x] : expected) {
        adds += x.added && title.rfind("hot-", 0) != 0;
        deletes += x.deleted;
    }
    std::cout << "checked " << entries.size() << " answered calls: " << adds << " adds, " << deletes << " deletes, "
              << found.size() << " documents found, " << parts1.size() << " + " << parts2.size()
              << " objects on the two managers" << std::endl;
    for (const auto& [op, n] : acknowledged) {
        const auto f = failures.find(op);
        std::cout << "  " << op << ": " << n << " ok, " << (f == failures.end() ? 0 : f->second) << " failed"
                  << std::endl;
    }
    long unservedCalls = 0;
    for (const auto& [op, refusal] : unserved) {
        std::cout << "  not served on this kind: " << refusal.failures << " " << op
                  << " calls failed as the server answers the checker's own: " << refusal.answer << std::endl;
        unservedCalls += refusal.failures;
    }
    for (const auto& [text, n] : notes) std::cout << "  note: " << n << " " << text << std::endl;
    for (const std::string& text : excused) std::cout << "  excused: " << text << std::endl;
    for (const std::string& p : problems) std::cout << "PROBLEM " << p << std::endl;
    for (const auto& [kind, n] : problemsOfAKind) std::cout << "problems: " << n << " " << kind << std::endl;
    std::cout << "verdict";
    for (const char* kind : {"lost", "orphans", "duplicates", "hung", "other"}) std::cout << ' ' << kind << ' ' << verdict[kind];
    std::cout << " unserved " << unservedCalls << std::endl;
    std::cout << (problems.empty() ? "no problem found" : std::to_string(problems.size()) + " problems") << std::endl;
    return problems.empty() ? 0 : 1;
}

int usage() {
    std::cerr << "usage: vlohostload setup ALIAS ADMIN rm2 HOST:PORT rmuser USER [loaders N] [hot N]\n"
                 "       vlohostload load ALIAS NAME LOGDIR [processes N] [threads M] [seconds S] [seed X]\n"
                 "                        [loaders N] [hot N] [deadline S]\n"
                 "       vlohostload check ALIAS ADMIN LOGDIR RMFOLDER1 RMFOLDER2 [deadline S] [settle S] [clean]\n"
                 "(passwords on standard input, one a line)\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    const std::string command = argv[1];
    try {
        if (command == "setup") return setup(argc, argv);
        if (command == "load") return load(argc, argv);
        if (command == "check") return check(argc, argv);
    } catch (const std::invalid_argument& e) {
        std::cerr << "vlohostload: " << e.what() << "\n";
        return usage();
    } catch (const TQException& e) {
        std::cerr << "vlohostload: " << failureText(e) << "\n";
        return 1;
    } catch (const std::exception& e) {
        std::cerr << "vlohostload: " << e.what() << "\n";
        return 1;
    }
    return usage();
}
