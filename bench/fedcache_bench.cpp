// Registering a federated entity's schema mappings on a member datastore
// that already holds them (a warm catalogue cache, nothing read), beside
// std::map look-ups of the same names: the entity, the server, the native
// entity names and the member's mappings. The cache path should stay
// within a small factor of the plain maps.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "PCacheFed.h"
#include "RatioReporter.h"
#include "TQString.h"
#include "tqDatastore.h"
#include "tqSchemaMapping.h"

namespace {

constexpr int kEntities = 50;
constexpr int kNativesPerServer = 3;
constexpr long kServer = 7;

std::string entityName(int i) { return "ENTITY" + std::to_string(i); }
std::string nativeName(int i, int n) { return "NATIVE" + std::to_string(i) + "_" + std::to_string(n); }
long nativeNls(int i, int n) { return 1000 + i * 10 + n; }

struct HeldMapping : tqSchemaMapping {};

// A member that holds every mapping already: look-ups only.
class WarmMember : public tqDatastore {
public:
    WarmMember() : tqDatastore("TABRA", "MEMBER") {}
    int isConnected() override { return 1; }
    tqSchemaMapping* getMapping(const char* name) override {
        auto it = mappings.find(name);
        return it == mappings.end() ? nullptr : it->second.get();
    }
    std::map<std::string, std::unique_ptr<HeldMapping>> mappings;
};

// A cache holding the entities, their mapping lists on one server and the
// names, with every loader flag set: nothing is read.
void fill(PCacheFed& cache, WarmMember& member) {
    auto* server = new PCachedServerFed();
    server->id = kServer;
    server->name = "MEMBER";
    server->datastoreType = "TABRA";
    cache.serversByName.add(server, TQString("MEMBER"));
    cache.serversById.add(server, kServer);
    for (int i = 0; i < kEntities; ++i) {
        auto* entity = new PCachedEntityFed(1);
        entity->id = i + 1;
        entity->name = entityName(i).c_str();
        entity->mappingsLoaded = 1;
        cache.entities.add(entity, i + 1);
        cache.fedEntityIdByName.add(new int32_t(i + 1), TQString(entityName(i).c_str()));
        cache.fedEntityNames.add(new TQString(entityName(i).c_str()), i + 1);
        auto* list = new PCollection();
        for (int n = 0; n < kNativesPerServer; ++n) {
            list->add(new PCachedEntityMapFed(i + 1, kServer, nativeNls(i, n)));
            cache.nativeEntityNames.add(new TQString(nativeName(i, n).c_str()), nativeNls(i, n));
            member.mappings.emplace(entityName(i) + ";MEMBER;" + nativeName(i, n), std::make_unique<HeldMapping>());
        }
        cache.entityMaps.add(list, i + 1);
    }
    cache.fedEntityNamesLoaded = 1;
    cache.globalsLoaded = 1;
}

void BM_RegisterWarmMappings(benchmark::State& state) {
    PCacheFed cache(nullptr);
    WarmMember member;
    fill(cache, member);
    int i = 0;
    for (auto _ : state) {
        cache.registerSchemaMappings(entityName(i).c_str(), "MEMBER", &member, nullptr);
        i = (i + 1) % kEntities;
    }
}
BENCHMARK(BM_RegisterWarmMappings);

void BM_StdMapRegistrationLookups(benchmark::State& state) {
    WarmMember member;
    PCacheFed unused(nullptr);
    fill(unused, member);
    std::map<std::string, long> entityIds;
    std::map<std::string, long> servers{{"MEMBER", kServer}};
    std::map<long, std::string> natives;
    std::map<long, std::vector<long>> lists;
    for (int e = 0; e < kEntities; ++e) {
        entityIds[entityName(e)] = e + 1;
        for (int n = 0; n < kNativesPerServer; ++n) {
            natives[nativeNls(e, n)] = nativeName(e, n);
            lists[e + 1].push_back(nativeNls(e, n));
        }
    }
    int i = 0;
    for (auto _ : state) {
        const std::string entity = entityName(i);
        const long id = entityIds.find(entity)->second;
        benchmark::DoNotOptimize(servers.find("MEMBER")->second);
        for (long nls : lists.find(id)->second) {
            const std::string name = entity + ";MEMBER;" + natives.find(nls)->second;
            benchmark::DoNotOptimize(member.getMapping(name.c_str()));
        }
        i = (i + 1) % kEntities;
    }
}
BENCHMARK(BM_StdMapRegistrationLookups);

}  // namespace

int main(int argc, char** argv) {
    return bench::runWithRatios(argc, argv, {{"BM_RegisterWarmMappings", "BM_StdMapRegistrationLookups", 8.0}});
}
