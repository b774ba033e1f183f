// addObjects of 10,000 data objects spread over three recording members,
// through the federated datastore (each object checked, given a copy of its
// schema mapping, which the call reads from the catalogue once, registered,
// grouped by member, one member call per group) beside
// grouping them by server in a std::unordered_map and calling the members
// directly. With the catalogue cache on (option 71) the federated add
// should stay within 3 times the direct one; the ratio with the cache off
// is reported beside it, without a goal. The catalogue and the members are
// the tests' stand-ins.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "FakeMember.h"
#include "FedCatalog.h"
#include "FedLogonUser.h"
#include "RatioReporter.h"
#include "TQAny.h"
#include "TQAttrDefFed.h"
#include "TQAttrMappingFed.h"
#include "TQDDO.h"
#include "TQDatastoreAdminFed.h"
#include "TQDatastoreDefFed.h"
#include "TQDatastoreFed.h"
#include "TQHandle.h"
#include "TQPid.h"
#include "TQSchemaMappingFed.h"
#include "TQSequentialCollection.h"
#include "TQServerMapDefFed.h"
#include "TabraProcedures.h"

namespace {

constexpr int kObjects = 10000;
const char* const kServers[] = {"FAKEA", "FAKEB", "FAKEC"};

struct Catalogue : fedtest::FedCatalogTest {
    Catalogue() { SetUp(); }
    void TestBody() override {}
    using FedCatalogTest::writeServers;
};

struct Session {
    Catalogue catalogue;
    std::unique_ptr<TQDatastoreFed> ds;
    std::vector<std::unique_ptr<TQDDO>> objects;
    TQSequentialCollection all;

    Session() {
        catalogue.writeServers(std::string("FEDSERVER=") + fedtest::DATA_SOURCE + ";FEDSCHEMA=" + fedtest::SCHEMA +
                               ";FEDDBAUTH=SERVER;FEDREMOTE=FALSE;FEDOSTYPE=LNX\n");
        // An administrator: the servers are added through the administration,
        // which asks the library server for the user's privilege set.
        auto logonUser = fedtest::addLogonUser({40, 800});
        tabracli::Procedures::add("KYTLOGON", [](tabracli::ProcedureCall& call) {
            for (int i = 1; i <= 4; ++i) call.param(i).setInteger(0);
            call.param(8).setBytes("TOKEN-B1");
            tabracli::ResultRows privileges;
            privileges.columns = {{"CODE", SQL_INTEGER, 10, 0, SQL_NO_NULLS}};
            privileges.rows.push_back({tabracli::ResultValue::ofInteger(800)});
            call.addResultSet(privileges);
        });
        tabracli::Procedures::add("KYTLOGOFF", [](tabracli::ProcedureCall& call) {
            for (int i = 1; i <= 4; ++i) call.param(i).setInteger(0);
        });
        ds = std::make_unique<TQDatastoreFed>();
        ds->connect(fedtest::DATA_SOURCE, fedtest::USER, fedtest::PASSWORD, "");
        fedtest::addWord(8, 1, "Recording server");
        fedtest::addServerType(4, "FAKE", 1);
        auto* admin = static_cast<TQDatastoreAdminFed*>(ds->datastoreDef()->datastoreAdmin());
        for (const char* name : kServers) {
            TQServerMapDefFed server(ds.get());
            server.setName(name);
            server.setServerType("FAKE");
            admin->addServer(&server);
            map(name);
        }
        static_cast<tqDatastore*>(ds->connection()->handle())->commit();
        for (int i = 0; i < kObjects; ++i) {
            const char* server = kServers[i % 3];
            TQPid pid;
            pid.setDatastoreName(server);
            pid.setObjectType((std::string("JOURNAL;") + server + ";N" + server).c_str());
            objects.push_back(std::make_unique<TQDDO>(pid));
            all.addElement(TQAny(static_cast<tqDataObjectBase*>(objects.back().get())));
        }
    }

    void map(const char* server) {
        TQSchemaMappingFed m(ds.get());
        m.setMappedEntityName("JOURNAL");
        m.setMappedEntityType(1);
        m.setServerName(server);
        m.setEntityName((std::string("N") + server).c_str());
        auto* am = new TQAttrMappingFed(&m);
        for (int side = 0; side < 2; ++side) {
            auto* a = new TQAttrDefFed(ds.get());
            a->setName(side == 0 ? "TITLE" : "NTITLE");
            a->setType(1);
            a->setSize(40);
            if (side == 0) am->addMappedAttr(a); else am->addMapToAttr(a);
        }
        m.addAttrMapping(am);
        m.add();
    }
};

Session& session() {
    static Session* made = new Session();
    return *made;
}

void cache(long on) {
    TQAny value(on);
    session().ds->setOption(71, value);
}

void federated(benchmark::State& state, long cacheOn) {
    session();
    // The members keep every mapping registered with them; the stand-in's
    // log of the names, which tests read, stays off here.
    fakemember::logRegistrations(false);
    cache(cacheOn);
    for (auto _ : state) {
        session().ds->addObjects(&session().all);
        state.PauseTiming();
        if (fakemember::state().operations.size() != 3) state.SkipWithError("not one call per member");
        fakemember::state().operations.clear();
        state.ResumeTiming();
    }
}

// The members themselves, each given its objects grouped by server name.
void direct(benchmark::State& state) {
    Session& s = session();
    std::unordered_map<std::string, tqDatastore*> members;
    for (const char* name : kServers) members[name] = s.ds->datastoreByServerName("FAKE", name);
    for (auto _ : state) {
        std::unordered_map<std::string, std::unique_ptr<TQSequentialCollection>> groups;
        for (auto& object : s.objects) {
            const std::string server = static_cast<const char*>(object->getPidObject()->getDatastoreName());
            auto& group = groups[server];
            if (group == nullptr) group = std::make_unique<TQSequentialCollection>();
            group->addElement(TQAny(static_cast<tqDataObjectBase*>(object.get())));
        }
        for (auto& [server, group] : groups) members[server]->addObjects(group.get());
        state.PauseTiming();
        fakemember::state().operations.clear();
        state.ResumeTiming();
    }
}

void BM_FedAddObjects(benchmark::State& state) { federated(state, 1); }
void BM_FedAddObjectsCacheOff(benchmark::State& state) { federated(state, 0); }
void BM_DirectAddObjects(benchmark::State& state) { direct(state); }

BENCHMARK(BM_FedAddObjects)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FedAddObjectsCacheOff)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DirectAddObjects)->Unit(benchmark::kMillisecond);

class Reporter : public bench::RatioReporter {
public:
    Reporter() : RatioReporter({{"BM_FedAddObjects", "BM_DirectAddObjects", 3.0, true}}) {}
    void printRatios() override {
        RatioReporter::printRatios();
        double off = ratio("BM_FedAddObjectsCacheOff", "BM_DirectAddObjects", true);
        if (off > 0) GetOutputStream() << "\ncatalogue cache off: federated / direct " << off << "x (no goal)\n";
    }
};

}  // namespace

// Five rounds, each in random order, so that a change of load on the machine
// falls on both sides; flags given on the command line win.
int main(int argc, char** argv) {
    Reporter reporter;
    return bench::runWithReporter(argc, argv, reporter,
                                  {"--benchmark_repetitions=5", "--benchmark_enable_random_interleaving=true"});
}
