// Every message the main connector raises has a text in its catalogue: the
// ids written in its sources at the raise sites, and the ids its tables map
// library-server return codes and socket and file codes onto. A missing
// text reaches an application as the catalogue's "not found" line instead.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "PClsEnvKYT.h"
#include "pXDOErrorKYT.h"
#include "tqAbstractItemCRUDKYT.h"

namespace {

bool hasText(int id) {
    const std::string text = static_cast<const char*>(PClsEnvKYT::gantryMsg(id));
    return text.find("[ID =") == std::string::npos;
}

// Id -> a place that raises it, from the connector's sources: the message
// of a connector text (gantryMsg of the connector), and the first number of
// a raise or refusal helper that names a connector message (core raises
// name the core catalogue and are left out).
std::map<int, std::string> raisedIds() {
    const std::regex site(
        R"((?:^|[^\w:])((?:PClsEnvKYT::)?gantryMsg|\w*[rR]aise\w*|guardedRead|refuse\w*)\s*(?:<[^;()]*?>)?\s*\(\s*(?:[A-Za-z_][\w.]*\s*,\s*)?(\d{2,5})\b)");
    std::map<int, std::string> ids;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(VLO_KYT_SOURCE_DIR)) {
        const std::string path = entry.path().string();
        if (!entry.is_regular_file() || (entry.path().extension() != ".cpp" && entry.path().extension() != ".h"))
            continue;
        std::ifstream in(path);
        std::stringstream buffer;
        buffer << in.rdbuf();
        const std::string source = buffer.str();
        for (std::sregex_iterator it(source.begin(), source.end(), site), end; it != end; ++it) {
            const std::string name = (*it)[1];
            if (name == "gantryMsg") continue;   // unqualified: another catalogue's
            if (name.find("Core") != std::string::npos || name.rfind("throw", 0) == 0) continue;
            ids.emplace(std::stoi((*it)[2]), path.substr(path.rfind("kyt/")) + " " + name);
        }
    }
    return ids;
}

TEST(CatalogueWalk, EveryIdTheConnectorRaisesHasAText) {
    const std::map<int, std::string> ids = raisedIds();
    ASSERT_GT(ids.size(), 200u) << "the walk found too few raise sites to be reading the sources";
    for (const auto& [id, where] : ids) EXPECT_TRUE(hasText(id)) << id << " raised in " << where;
    // Those an application met as "Message ID not found".
    for (int id : {3670, 3747, 3751, 3755, 5206}) EXPECT_TRUE(ids.count(id) == 1 && hasText(id)) << id;
    // An item type's define chooses its id by action (add, delete,
    // update), which the walk cannot read off the raise site.
    for (int id : {3887, 3888, 3889}) EXPECT_TRUE(hasText(id)) << id;
}

TEST(CatalogueWalk, EveryIdTheTablesMapOntoHasAText) {
    std::set<int> ids;
    for (int rc = 0; rc < 20000; ++rc) ids.insert(tqAbstractItemCRUDKYT::getErrorMessageIdKYT(rc));
    for (int code = -1; code < 12000; ++code)
        if (const int message = pXDOErrorKYT::messageOf(code)) ids.insert(message);
    ids.insert(pXDOErrorKYT::kNoOwnMessage);
    for (int id : ids) EXPECT_TRUE(hasText(id)) << id;
}

}  // namespace
