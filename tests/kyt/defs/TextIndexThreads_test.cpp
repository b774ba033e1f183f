// Threads that share the process-wide text-index managers and one shared
// index of each kind: every thread sees the same manager, and copies made
// to write stay each thread's own. Run under ThreadSanitizer by
// scripts/tsan.sh.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

#include "OracleTextIndexManager.h"
#include "TQAttrDefKYT.h"
#include "TabraTextIndexImpl.h"
#include "TextIndexFunctions.h"

using namespace TextIndexImpl;

namespace {

TEST(TextIndexThreadsTest, EightThreadsShareOneManagerPerKindAndWriteOwnCopies) {
    tqTextIndexKYT* made = processOracleManager()->createTextIndex(TQString("SHAREDIDX"), TQString("Amount"),
                                                                   ComponentTypeId(1000));
    tqTextIndexKYT* oracleShared = sharedTextIndex(made);
    releaseTextIndex(made);
    tqTextIndexKYT* tabraShared = processTabraManager()->defaultTextIndex();

    const int threads = 8;
    std::vector<const void*> oracleManagers(threads), tabraManagers(threads);
    std::vector<std::string> lexers(threads), models(threads);
    std::vector<std::thread> running;
    for (int t = 0; t < threads; ++t)
        running.emplace_back([&, t] {
            oracleManagers[t] = processOracleManager();
            tabraManagers[t] = processTabraManager();
            const std::string mark = "T" + std::to_string(t);
            for (int round = 0; round < 50; ++round) {
                tqTextIndexKYT* oracle = sameTextIndex(oracleShared);
                dynamic_cast<tqOracleTextIndexKYT*>(oracle)->lexer(mark.c_str());
                lexers[t] = static_cast<char*>(dynamic_cast<tqOracleTextIndexKYT*>(oracle)->lexer());
                releaseTextIndex(oracle);

                tqTextIndexKYT* tabra = sameTextIndex(tabraShared);
                TQTextIndexDefKYT settings;
                settings.setModelName(mark.c_str());
                dynamic_cast<tqTabraTextIndexKYT*>(tabra)->indexDefinition(&settings);
                models[t] = static_cast<char*>(textIndexDefFrom(tabra)->getModelName());
                releaseTextIndex(tabra);
            }
        });
    for (auto& thread : running) thread.join();

    EXPECT_EQ(std::set<const void*>(oracleManagers.begin(), oracleManagers.end()).size(), 1u);
    EXPECT_EQ(std::set<const void*>(tabraManagers.begin(), tabraManagers.end()).size(), 1u);
    for (int t = 0; t < threads; ++t) {
        EXPECT_EQ(lexers[t], "T" + std::to_string(t));
        EXPECT_EQ(models[t], "T" + std::to_string(t));
    }
    EXPECT_EQ(std::string(static_cast<char*>(dynamic_cast<tqOracleTextIndexKYT*>(oracleShared)->lexer())), "");
    EXPECT_EQ(std::string(static_cast<char*>(textIndexDefFrom(tabraShared)->getModelName())), "");
    releaseTextIndex(oracleShared);
}

// A cached attribute is copied by many threads at once, as the definition
// cache hands it out; each copy then writes its own settings.
TEST(TextIndexThreadsTest, EightThreadsCopyOneAttributeAndWriteTheirCopies) {
    TQAttrDefKYT source;
    auto* record = new TQTextIndexDefKYT();
    record->setModelName("BASE");
    source.setTextIndexDef(record);
    const int threads = 8;
    std::vector<std::string> models(threads), seen(threads);
    std::vector<std::thread> running;
    for (int t = 0; t < threads; ++t)
        running.emplace_back([&, t] {
            const std::string mark = "T" + std::to_string(t);
            for (int round = 0; round < 50; ++round) {
                TQAttrDefKYT copy(source);
                seen[t] = static_cast<char*>(copy.getTextIndexDef()->getModelName());
                copy.getTextIndexDef()->setModelName(mark.c_str());
                TQAttrDefKYT second(copy);
                models[t] = static_cast<char*>(second.getTextIndexDef()->getModelName());
            }
        });
    for (auto& thread : running) thread.join();
    for (int t = 0; t < threads; ++t) {
        EXPECT_EQ(seen[t], "BASE");
        EXPECT_EQ(models[t], "T" + std::to_string(t));
    }
    EXPECT_EQ(std::string(static_cast<char*>(source.getTextIndexDef()->getModelName())), "BASE");
}

}  // namespace
