// Feeds arbitrary calls to the library server's stored procedures, as a
// client with the administrator's session could make them: the first byte
// chooses the procedure, the rest sets its parameters one by one (a text,
// a number, a request block built from elements, or raw bytes that the
// block reader gets as they are). Every procedure runs on a scratch library
// server's database inside a transaction that is rolled back afterwards,
// so that each input meets the same data.
//
// A call may answer any return code or raise the procedure's error; it
// never crashes or hangs.
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "LSBlock.h"
#include "LibraryServer.h"
#include "Setup.h"
#include "TabraDataSources.h"
#include "TabraProcedures.h"

extern "C" void tabracliRegisterProcedures();

namespace {

constexpr int kParams = 40;
constexpr char kToken[] = "FUZZSESSIONTOKEN0000000000000000";

struct Server {
    std::string folder;
    sqlite3* db = nullptr;
    tabracli::ConnectionStates states;
    std::vector<std::string> procedures;
};

Server* server = nullptr;

[[noreturn]] void fault(const std::string& what) {
    std::fprintf(stderr, "libserver_call_fuzz: %s\n", what.c_str());
    std::abort();
}

// Texts that would have a search statement run without end or fill memory
// (SQLite's own doing, not the server's), which no input may use.
bool endless(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    for (const char* word : {"recursive", "zeroblob", "randomblob", "printf", "format", "replace", "char("})
        if (text.find(word) != std::string::npos) return true;
    return false;
}

// A request block from `bytes`: elements of a two-byte id, a type chooser,
// a length and that many bytes of value, until the bytes end.
libserver::Parts blockOf(const std::string& bytes) {
    static const uint16_t kTypes[] = {1, 2, 3, 4, 5, 6, 501, 502, 503, 504, 505, 506};
    libserver::BlockWriter block((bytes.size() & 1) != 0);
    size_t at = 0;
    while (at + 4 <= bytes.size()) {
        const int16_t id = static_cast<int16_t>(static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8);
        const uint8_t chooser = static_cast<uint8_t>(bytes[at + 2]);
        const size_t length = std::min<size_t>(static_cast<uint8_t>(bytes[at + 3]), bytes.size() - at - 4);
        const std::string value = bytes.substr(at + 4, length);
        at += 4 + length;
        const uint16_t type = kTypes[(chooser & 0x7f) % 12];
        if (chooser & 0x80) {
            block.null(id, type);
            continue;
        }
        int64_t number = 0;
        std::memcpy(&number, value.data(), std::min<size_t>(value.size(), sizeof number));
        switch (type % 500) {
        case 1: block.text(id, value, type); break;
        case 2: block.shortValue(id, static_cast<int16_t>(number), type); break;
        case 3: block.longValue(id, static_cast<int32_t>(number), type); break;
        case 4: block.bytes(id, value, type); break;
        case 5: block.doubleValue(id, static_cast<double>(number) / 7.0, type); break;
        default: block.bigInt(id, number, type); break;
        }
    }
    return block.parts();
}

void setUp() {
    server = new Server();
    const std::string base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    std::string folder = base + "/libserver-fuzz-XXXXXX";
    if (mkdtemp(folder.data()) == nullptr) fault("no scratch folder");
    server->folder = folder;
    tabracli::DataSources::setFolder(folder);
    libserver::SetUp s;
    s.alias = "FUZZLS";
    s.file = "fuzzls.sqlite";
    s.admin = "fuzzadmin";
    s.adminPassword = "fuzz-admin-pw";
    // A manager that is never there: a call that reaches it is refused at once.
    s.rmPort = 1;
    s.rmUser = "fuzzkeeper";
    s.rmPassword = "fuzz-keeper-pw";
    try {
        libserver::setUpLibraryServer(s);
    } catch (const std::exception& e) {
        fault(std::string("no library server: ") + e.what());
    }
    if (sqlite3_open_v2((folder + "/fuzzls.sqlite").c_str(), &server->db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        fault("cannot open the library server's database");
    tabracliRegisterProcedures();
    // Every procedure of the library, in a fixed order (one added to the
    // library joins here).
    for (const char* name : {
        "GETDEFINEDPREFS", "KYTBUILDCOMPTYPE", "KYTBUILDCOMPVIEW", "KYTCHECKINITEM", "KYTCHECKOUTITEM",
        "KYTCREATEDOCPART", "KYTCREATEITEMS", "KYTCTXSYNC_WRAPPER", "KYTDEFACTIONLISTLU", "KYTDEFATTRGROUP",
        "KYTDEFCNTRLPARMS", "KYTDEFDOMPRIVSET", "KYTDEFINDEXONCOMP", "KYTDEFINEACL", "KYTDEFINEACTIONLU",
        "KYTDEFINEATTRIBUTE", "KYTDEFINEAUTOFLDR", "KYTDEFINECOLL", "KYTDEFINECOMPTYPE", "KYTDEFINECOMPVIEW",
        "KYTDEFINEDOMAIN", "KYTDEFINEDOMAINACL", "KYTDEFINEGROUP", "KYTDEFINEITEMTYPE", "KYTDEFINENLSKEYWRD",
        "KYTDEFINENLSLANG", "KYTDEFINENUVINDEX", "KYTDEFINEPRIVGROUP", "KYTDEFINEPRIVILEGE", "KYTDEFINEPRIVSET",
        "KYTDEFINEREPLRULES", "KYTDEFINERMS", "KYTDEFINEUSER", "KYTDEFINEUSERACL", "KYTDEFINEXDOOBJECT",
        "KYTDEFITEMTYPEREL", "KYTDEFITEMTYPEVIEW", "KYTDEFMIMETYPE", "KYTDELETEDOC", "KYTDELETEITEM",
        "KYTENDPROCESS", "KYTGENACCESSMODULE", "KYTGETATTRTYPE", "KYTGETDOCTOC", "KYTGETITEM", "KYTGETITEM2",
        "KYTGETITEMROUTING", "KYTGETITEMTYPE", "KYTGETLINKEDITEMS", "KYTGETREPLICAS", "KYTGETWORK", "KYTGETWORKLIST",
        "KYTITEMROUTE", "KYTKEYMGMT", "KYTLINKITEMS", "KYTLISTACL", "KYTLISTACTIONLU", "KYTLISTACTNLISTLU",
        "KYTLISTCNTRLPARM", "KYTLISTCOLL", "KYTLISTCOMPILEDACL", "KYTLISTDOMAIN", "KYTLISTEVENT", "KYTLISTGROUP",
        "KYTLISTGRPFORUSER", "KYTLISTINDEXONCOMP", "KYTLISTITEMTYPEREL", "KYTLISTMIMETYPE", "KYTLISTNLSKEYWRD",
        "KYTLISTNLSKWNAME", "KYTLISTNLSLANG", "KYTLISTPRIVGROUP", "KYTLISTPRIVILEGE", "KYTLISTPRIVINGROUP",
        "KYTLISTPRIVINSET", "KYTLISTPRIVSET", "KYTLISTRESOURCEMGR", "KYTLISTUSER", "KYTLISTUSERACL",
        "KYTLISTUSERSINGRP", "KYTLISTXDOOBJECT", "KYTLOGOFF", "KYTLOGON", "KYTLSTACTNINACTNLU", "KYTMODIFYCOMPATTR",
        "KYTPREPCRTDOCPART", "KYTPREPCRTRSITEM", "KYTPREPSMSTOKEN", "KYTPREPUPDDOCPART", "KYTPREPUPDRSITEM",
        "KYTREINDEXITEM", "KYTSEARCH", "KYTSETACL", "KYTSTARTPROCESS", "KYTUPDATEDOCPART", "KYTUPDATEITEMS",
        "KYTUPDATEOBJDATA", "KYTUPDATEWORKPKG", "KYTVALIDATESQL", "KYTWRITEEVENT"}) {
        tabracli::ProcedureHandler handler;
        if (!tabracli::Procedures::find(name, handler)) fault(std::string("no procedure ") + name);
        server->procedures.push_back(name);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setUp();
    std::atexit([] {
        for (auto& [key, state] : server->states) state.reset();
        server->states.clear();
        sqlite3_close_v2(server->db);
        std::error_code ignored;
        std::filesystem::remove_all(server->folder, ignored);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || endless(data, size)) return 0;
    const std::string name = server->procedures[data[0] % server->procedures.size()];

    // Parameters 1 to 4 answer the codes; 8 carries the session.
    std::vector<std::string> values(kParams + 1);
    std::vector<bool> nulls(kParams + 1, false);
    values[8] = kToken;
    for (size_t at = 1; at + 3 <= size;) {
        const int number = 5 + data[at] % (kParams - 4);
        const uint8_t kind = data[at + 1];
        const size_t length = std::min<size_t>(data[at + 2], size - at - 3);
        const std::string bytes(reinterpret_cast<const char*>(data + at + 3), length);
        at += 3 + length;
        switch (kind % 4) {
        case 0: values[number] = bytes; break;
        case 1: {
            int64_t n = 0;
            std::memcpy(&n, bytes.data(), std::min<size_t>(bytes.size(), sizeof n));
            values[number] = std::to_string(kind & 0x80 ? n % 100 : n);
            break;
        }
        case 2: {
            const libserver::Parts parts = blockOf(bytes);
            values[number] = parts.clob;
            if (number < kParams) values[number + 1] = parts.blob;
            break;
        }
        default: nulls[number] = true;
        }
    }

    // Each parameter a buffer of its own, as a client binds it: bytes in
    // and out, room for what the server answers.
    std::vector<std::vector<char>> buffers(kParams + 1);
    std::vector<SQLLEN> lengths(kParams + 1);
    tabracli::ProcedureCall call;
    call.name = name;
    call.alias = "FUZZLS";
    call.user = "FUZZADMIN";
    call.schema = "FUZZADMIN";
    call.db = server->db;
    call.states = &server->states;
    for (int n = 1; n <= kParams; ++n) {
        buffers[n].assign(std::max<size_t>(values[n].size(), 8192), '\0');
        std::memcpy(buffers[n].data(), values[n].data(), values[n].size());
        lengths[n] = nulls[n] ? SQL_NULL_DATA : static_cast<SQLLEN>(values[n].size());
        tabracli::ProcedureParam p;
        p.number = n;
        p.direction = SQL_PARAM_INPUT_OUTPUT;
        p.cType = SQL_C_BINARY;
        p.sqlType = SQL_BLOB;
        p.columnSize = buffers[n].size();
        p.buffer = buffers[n].data();
        p.capacity = static_cast<SQLLEN>(buffers[n].size());
        p.lengthOrIndicator = &lengths[n];
        call.params.push_back(p);
    }

    libserver::openSession(kToken, "FUZZADMIN");
    if (sqlite3_exec(server->db, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK) fault("cannot begin");
    tabracli::ProcedureHandler handler;
    if (!tabracli::Procedures::find(name, handler)) fault("no procedure " + name);
    try {
        handler(call);
    } catch (const tabracli::ProcedureError&) {
        // The procedure's own refusal.
    }
    sqlite3_exec(server->db, "ROLLBACK", nullptr, nullptr, nullptr);
    for (auto& [key, state] : server->states) state->rolledBack();
    if (sqlite3_get_autocommit(server->db) == 0) fault(name + " left a transaction open after the rollback");
    return 0;
}
