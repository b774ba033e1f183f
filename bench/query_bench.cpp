// Resolving the names of a query through the engine (the catalogue held in
// memory, as with definition caching on) beside std::map finds of the same
// names in one run; the goal is within ten times the map.
#include <map>
#include <string>
#include <vector>

#include "PQueryEngineKYT.h"
#include "QueryCatalogue.h"
#include "RatioReporter.h"

namespace {

constexpr int kNames = 1000;  // half component names, half attribute names

std::string componentName(int i) { return "Component" + std::to_string(i); }
std::string attributeName(int i) { return "Attribute" + std::to_string(i); }

void fill(querycat::QueryCatalogue& cat) {
    cat.addItemType(1001, "Root");
    for (int i = 0; i < kNames / 2; ++i) {
        cat.addView(2000 + i, 2000 + i, 1001, componentName(i).c_str());
        cat.addAttr(100 + i, attributeName(i).c_str(), querycat::kCharacter);
    }
}

// Component and attribute names mixed, in a scattered order.
std::vector<std::pair<bool, std::string>> mixedNames() {
    std::vector<std::pair<bool, std::string>> out;
    for (int i = 0; i < kNames / 2; ++i) {
        const int k = (i * 7919) % (kNames / 2);
        out.emplace_back(true, componentName(k));
        out.emplace_back(false, attributeName((k * 31) % (kNames / 2)));
    }
    return out;
}

void BM_EngineNameResolution(benchmark::State& state) {
    querycat::QueryCatalogue cat;
    fill(cat);
    KYTDBType kind(0);
    PQueryEngineKYT qe(nullptr, &kind, &cat);
    const auto names = mixedNames();
    for (auto _ : state) {
        for (const auto& [isComponent, name] : names) {
            if (isComponent) benchmark::DoNotOptimize(qe.getComponentID(name.c_str(), 0, 0));
            else benchmark::DoNotOptimize(qe.getAttrID(name.c_str(), 0, 0, 0));
        }
    }
}

void BM_StdMapNameFinds(benchmark::State& state) {
    std::map<std::string, long> components, attributes;
    for (int i = 0; i < kNames / 2; ++i) {
        components[componentName(i)] = 2000 + i;
        attributes[attributeName(i)] = 100 + i;
    }
    const auto names = mixedNames();
    for (auto _ : state) {
        for (const auto& [isComponent, name] : names) {
            if (isComponent) benchmark::DoNotOptimize(components.find(name));
            else benchmark::DoNotOptimize(attributes.find(name));
        }
    }
}

}  // namespace

BENCHMARK(BM_EngineNameResolution);
BENCHMARK(BM_StdMapNameFinds);
int main(int argc, char** argv) {
    return bench::runWithRatios(argc, argv, {{"BM_EngineNameResolution", "BM_StdMapNameFinds", 10.0, true}});
}
