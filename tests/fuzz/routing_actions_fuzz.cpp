// Workflow actions read from KYTLISTACTIONLU rows cut from fuzz bytes: a
// handful of action rows (any column NULL, texts up to and past their
// width, icons of 0 to 5,000 bytes) and their audit-comment, prompt and
// shortcut rows, listed by a definition manager with its caches on and
// off. Every run must end in a result or an exception of the system's
// tree, and leave nothing allocated.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "DefStore.h"
#include "DocRoutingDouble.h"
#include "LibraryServerDouble.h"
#include "NLSDouble.h"
#include "PBase64.h"
#include "PRoutingListsKYT.h"
#include "TQDatastoreKYT.h"
#include "TQDocRoutingServiceMgmtKYT.h"
#include "TQException.h"
#include "TQWorkFlowActionKYT.h"
#include "TabraDataSources.h"
#include "TabraProcedures.h"
#include "TempConfigTree.h"

namespace {

// Reading past the end gives zeros instead of failing, so an input of any length still decodes to
// complete rows.
struct Input {
    const uint8_t* data = nullptr;
    size_t size = 0;
    size_t at = 0;

    uint8_t byte() { return at < size ? data[at++] : 0; }
    uint16_t word() { return static_cast<uint16_t>(byte() | (byte() << 8)); }
    std::string bytes(size_t n) {
        std::string out;
        for (size_t i = 0; i < n; ++i) out.push_back(static_cast<char>(byte()));
        return out;
    }
};

// The registered procedure gets only its call, so the run's bytes reach it through this global,
// which each run replaces before listing.
Input input;

using Value = tabracli::ResultValue;

tabracli::ResultColumn col(const char* name, SQLSMALLINT type, SQLULEN size) {
    return {name, type, size, 0, SQL_NULLABLE};
}

// The value is built before the NULL byte is drawn, so its bytes are used up even when the column
// turns out NULL. Once the input has run out the byte is 0, and 0 % 5 == 0 makes the column NULL.
Value maybeNull(Value v) { return input.byte() % 5 == 0 ? Value{} : v; }
// Lengths run from 0 to seven past the width: for NAME, a byte of 39 gives 39 % 40 = 39 bytes for
// a width of 32. A single length byte caps a text at 255, one past a width of 254.
Value textUpTo(size_t width) { return maybeNull(Value::ofText(input.bytes(input.byte() % (width + 8)))); }

void answer(tabracli::ProcedureCall& call) {
    // A byte divisible by 11, including the 0 of an exhausted input, returns 7 in place of 0. The
    // result sets are attached either way.
    call.param(1).setInteger(input.byte() % 11 == 0 ? 7 : 0);
    tabracli::ResultRows actions;
    // The pushes below must keep this order and number of columns, since values are matched to
    // columns by position.
    actions.columns = {col("NAME", SQL_CHAR, 32),     col("DESCRIPTION", SQL_VARCHAR, 254),
                       col("CODE", SQL_INTEGER, 10),  col("PREDEFINED", SQL_SMALLINT, 5),
                       col("C5", SQL_INTEGER, 10),    col("C6", SQL_INTEGER, 10),
                       col("C7", SQL_INTEGER, 10),    col("FUNC", SQL_VARCHAR, 200),
                       col("DLL", SQL_VARCHAR, 200),  col("CLS", SQL_VARCHAR, 200),
                       col("CMD", SQL_VARCHAR, 200),  col("URL", SQL_VARCHAR, 1024),
                       col("ICON", SQL_VARBINARY, 4096)};
    const int rows = input.byte() % 6;
    for (int r = 0; r < rows; ++r) {
        std::vector<Value> row;
        row.push_back(textUpTo(32));
        row.push_back(textUpTo(254));
        // Codes stay within 0 to 3, the same range as in the text rows below, so that texts often
        // meet an action with their code. Repeated codes and texts without an action arise too.
        row.push_back(maybeNull(Value::ofInteger(input.byte() % 4)));
        row.push_back(maybeNull(Value::ofInteger(input.byte())));
        for (int i = 0; i < 3; ++i) row.push_back(Value::ofInteger(input.byte()));
        for (int i = 0; i < 4; ++i) row.push_back(textUpTo(200));
        row.push_back(textUpTo(1024));
        // The length needs two bytes to reach 5000, which is 904 past the declared 4096.
        row.push_back(maybeNull(Value::ofBytes(input.bytes(input.word() % 5001))));
        actions.rows.push_back(row);
    }
    call.addResultSet(actions);
    // The three text sets share one layout and must follow the actions, as result sets are read in
    // the order they were added.
    for (int set = 0; set < 3; ++set) {
        tabracli::ResultRows texts;
        texts.columns = {col("CODE", SQL_INTEGER, 10), col("TEXT", SQL_VARCHAR, 254), col("T3", SQL_INTEGER, 10),
                         col("T4", SQL_INTEGER, 10), col("T5", SQL_INTEGER, 10)};
        const int n = input.byte() % 4;
        for (int r = 0; r < n; ++r)
            texts.rows.push_back({maybeNull(Value::ofInteger(input.byte() % 4)), textUpTo(254), Value::ofInteger(0),
                                  Value::ofInteger(0), Value::ofInteger(0)});
        call.addResultSet(texts);
    }
}

struct Session {
    vlotest::TempDir dir{"vloroutingactionsfuzz"};
    defstore::DefStore store;
    TQDatastoreKYT* ds = nullptr;
    TQDocRoutingServiceMgmtKYT* mgmt = nullptr;

    Session() {
        // The scratch folder has to exist before the settings below, which all point into it.
        setenv("TMPDIR", dir.path().c_str(), 1);
        tabracli::DataSources::setFolder(dir.path());
        setenv("TABRACLI_DATASOURCES", dir.path().c_str(), 1);
        tabracli::DataSources::create({"VLOLIB", "lib.sqlite", {{"alice", "secret1", false}}, true, "ALICE"});
        const std::string cfg = dir.file("cfg");
        vlotest::writeFile(dir.file("root") + "/lugmt/vloluenv.properties", "LUCFGDIR=" + cfg + "\n");
        setenv("ORVANELUROOT", dir.file("root").c_str(), 1);
        vlotest::writeFile(cfg + "/vlokytsrvs.ini",
                           "KYTSERVER=VLOLIB;KYTSERVERREPTYPE=TABRA;KYTSCHEMA=KYTADMIN;KYTOSTYPE=LINUX\n");
        PBase64 encoder;
        // The stored logon names the same user and password that the data source was created with
        // and that connect passes below.
        vlotest::writeFile(cfg + "/vlokytenv.ini",
                           std::string("VLOLIB=(") + static_cast<const char*>(encoder.encode("alice;secret1")) + ")\n");
        lsdouble::LogonAnswer answerLogon;
        answerLogon.version = "8.3.0.0";
        lsdouble::addLogon(answerLogon);
        lsdouble::addNLS();
        store.install();
        lsdouble::addDocRouting();
        // The answering function is in place before the datastore and the manager are built, so no
        // listing can run without it.
        tabracli::Procedures::add("KYTLISTACTIONLU", answer);
        try {
            ds = new TQDatastoreKYT("");
            ds->connect("VLOLIB", "alice", "secret1", "");
            mgmt = new TQDocRoutingServiceMgmtKYT(ds);
        } catch (const TQExceptionBase& e) {
            // Without a manager no run could mean anything, so a failed setup stops the fuzzer
            // instead of passing as a refused input.
            std::fprintf(stderr, "setting up: %lu %s\n", e.errorId(), static_cast<const char*>(e.text(0)));
            std::abort();
        }
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Built on the first run and kept for the whole process, because setup is costly. The static
    // pointer keeps it reachable, so it does not count as a leak.
    static Session* session = new Session();
    input = Input{data, size, 0};
    TQAny caching(static_cast<long>(input.byte() % 2));
    // The datastore outlives the run, so the option is set each time; otherwise the previous
    // input's choice would carry over.
    session->ds->setOption(71, caching);
    try {
        // The returned actions belong to the caller, and deleteOwned takes them over here.
        routing::deleteOwned<TQWorkFlowActionKYT>(session->mgmt->listWorkFlowActions());
    } catch (const TQExceptionBase&) {
    }
    // This stands outside the try so that it also follows a refused listing. Actions cached from
    // this input could otherwise answer the next one, whose own rows would then go unread.
    session->mgmt->clearCache();
    tabracli::Procedures::clearCalls();
    return 0;
}
