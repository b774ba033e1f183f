#pragma once
// The log of the many-hosts load: one line for every call a worker made
// and was answered (or found hanging), written by the load driver, read by
// its checker and by the benchmark that turns it into figures.
//
//   <end, ms since the epoch> <worker> <operation> <key> ok|fail|hung <microseconds> <detail>
//
// The key is a document's title ("-" when the call names none); the
// detail of an add names the item and the objects its parts went to
// ("item=ID objects=COLLECTION/NAME,..."), of an update the version it
// made ("version=N"), of a search or query what it found ("found=N"), of
// a failure the message number and text ("error=N TEXT"). Words are
// separated by one space; only the detail may hold more.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace hostload {

struct Entry {
    long long endMs = 0;
    std::string worker;
    std::string op;
    std::string key;
    std::string result;   // ok, fail or hung
    long long micros = 0;
    std::string detail;

    bool ok() const { return result == "ok"; }
    // The value of "name=" in the detail ("" when it has none).
    std::string field(const std::string& name) const {
        const std::string start = name + "=";
        size_t at = detail.rfind(start, 0) == 0 ? 0 : detail.find(" " + start);
        if (at == std::string::npos) return "";
        if (at != 0) ++at;
        at += start.size();
        return detail.substr(at, detail.find(' ', at) - at);
    }
};

inline std::string format(const Entry& e) {
    std::ostringstream line;
    line << e.endMs << ' ' << e.worker << ' ' << e.op << ' ' << (e.key.empty() ? "-" : e.key) << ' ' << e.result
         << ' ' << e.micros;
    if (!e.detail.empty()) line << ' ' << e.detail;
    return line.str();
}

// One line read back; false for a line that is not one (a torn last line
// of a process killed while writing it).
inline bool parse(const std::string& line, Entry& e) {
    std::istringstream in(line);
    if (!(in >> e.endMs >> e.worker >> e.op >> e.key >> e.result >> e.micros)) return false;
    if (e.result != "ok" && e.result != "fail" && e.result != "hung") return false;
    std::getline(in, e.detail);
    if (!e.detail.empty() && e.detail[0] == ' ') e.detail.erase(0, 1);
    return true;
}

// Every entry of the "*.log" files in `folder` and its subfolders (a
// rig's runs each log into one of their own, and a check reads them all);
// `torn` counts the lines that are not entries.
inline std::vector<Entry> readFolder(const std::string& folder, long* torn = nullptr) {
    std::vector<Entry> entries;
    std::vector<std::string> files;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        if (it->is_regular_file() && it->path().extension() == ".log") files.push_back(it->path().string());
    std::sort(files.begin(), files.end());
    for (const std::string& file : files) {
        std::ifstream in(file);
        for (std::string line; std::getline(in, line);) {
            Entry e;
            if (parse(line, e)) entries.push_back(std::move(e));
            else if (torn != nullptr && !line.empty()) ++*torn;
        }
    }
    return entries;
}

// The p-th percentile (0 to 100) of `values`, nearest rank; 0 for none.
inline long long percentile(std::vector<long long> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    size_t rank = static_cast<size_t>(p / 100.0 * static_cast<double>(values.size()) + 0.999999);
    rank = std::clamp<size_t>(rank, 1, values.size());
    return values[rank - 1];
}

}  // namespace hostload
