// Names escaped by the workflow service into an engine filter and read back
// by the engine stand-in's filter parser must come back whole and equal,
// and never add a condition.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "PWorkflowUtil.h"
#include "ZpaFilter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Two names, split at the first NUL (a C text cannot hold one).
    std::string input(reinterpret_cast<const char*>(data), size);
    const size_t cut = input.find('\0');
    const std::string first = input.substr(0, cut);
    std::string second = cut == std::string::npos ? "" : input.substr(cut + 1);
    second = second.substr(0, second.find('\0'));

    const std::string filter = PWorkflowUtil::filterCondition("NAME", first.c_str()) + " AND " +
                               PWorkflowUtil::filterCondition("OWNER", second.c_str());
    std::vector<zpa::Condition> conditions;
    if (!zpa::parseFilter(filter.c_str(), conditions)) abort();
    if (conditions.size() != 2) abort();
    if (conditions[0].field != "NAME" || conditions[0].value != first || !conditions[0].quoted) abort();
    if (conditions[1].field != "OWNER" || conditions[1].value != second || !conditions[1].quoted) abort();
    // The parser on its own never runs past the text.
    zpa::parseFilter(input.substr(0, cut).c_str(), conditions);
    return 0;
}
