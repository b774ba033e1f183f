#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "OracleTextIndexManager.h"
#include "TQException.h"
#include "TextIndexFunctions.h"

using namespace TextIndexImpl;
using Oracle = OracleTextIndexImpl::ManagerImpl;

namespace {

unsigned long failureOf(const std::function<void()>& step) {
    try {
        step();
    } catch (const TQException& e) {
        return e.errorId();
    }
    return 0;
}

using Rows = std::vector<std::pair<std::string, std::string>>;
Rows rowsOf(const tqTextIndexOptionsKYT* list) {
    Rows rows;
    for (unsigned long i = 0; i < list->count(); ++i) {
        TQString name = list->option(i)->name(), value = list->option(i)->value();
        rows.emplace_back(static_cast<char*>(name), static_cast<char*>(value));
    }
    return rows;
}

tqOracleTextIndexKYT* oracleOf(tqTextIndexKYT* index) { return dynamic_cast<tqOracleTextIndexKYT*>(index); }

// A manager of its own per test, given back the way a datastore definition does.
struct OwnManager {
    std::shared_ptr<Oracle> manager = Oracle::create(nullptr);
    ~OwnManager() { manager->detach(); }
    Oracle* operator->() { return manager.get(); }
};

}  // namespace

TEST(OracleTextIndex, RendersPreferencesThenOptimizationThenSyncRows) {
    OwnManager m;
    tqOracleTextIndexKYT* index = oracleOf(m->createTextIndex());
    EXPECT_EQ(index->options()->count(), 0u);
    EXPECT_NE(index->options(), index->options());
    index->lexer("MY_LEXER");
    auto* optimize = m->createOptimizationFrequency("SYSDATE + 1");
    optimize->parallelDegree(m->createParallelDegree(2));
    optimize->maxTime(m->createMinutes(30));
    index->optimizationFrequency(optimize);
    auto* update = m->createUpdateFrequency("SYSDATE + 2");
    update->memory(m->createMemory(64));
    index->updateFrequency(update);
    EXPECT_EQ(rowsOf(index->options()), (Rows{{"LEXER", "MY_LEXER"},
                                               {"OPT_INTERVAL", "SYSDATE + 1"},
                                               {"OPT_PARALLEL", "2"},
                                               {"OPT_MAXTIME", "30"},
                                               {"SYNC_INTERVAL", "SYSDATE + 2"},
                                               {"SYNC_MEMORY", "64"}}));

    // An empty interval renders no interval row.
    auto* bare = m->createUpdateFrequency("");
    bare->parallelDegree(m->createParallelDegree(4));
    tqOracleTextIndexKYT* other = oracleOf(m->createTextIndex());
    other->updateFrequency(bare);
    EXPECT_EQ(rowsOf(other->options()), (Rows{{"SYNC_PARALLEL", "4"}}));
    m->handles()->release(dynamic_cast<BaseWrapper*>(index));
    m->handles()->release(dynamic_cast<BaseWrapper*>(other));
}

TEST(OracleTextIndex, PreferencesReplaceMoveLastAndEmptyRemoves) {
    OwnManager m;
    tqOracleTextIndexKYT* index = oracleOf(m->createTextIndex());
    EXPECT_EQ(index->datastore(), TQString(""));
    index->filter("F1");
    index->datastore("D1");
    index->filter("F2");
    EXPECT_EQ(rowsOf(index->options()), (Rows{{"DATASTORE", "D1"}, {"FILTER", "F2"}}));
    index->datastore("");
    EXPECT_EQ(rowsOf(index->options()), (Rows{{"FILTER", "F2"}}));
    EXPECT_EQ(index->otherOptions(), nullptr);
    // An overlong value leaves the earlier row.
    EXPECT_EQ(failureOf([&] { index->filter(std::string(101, 'f').c_str()); }), 303u);
    EXPECT_EQ(index->filter(), TQString("F2"));
    tqTextIndexOptionKYT* free = m->createTextIndexOption();
    free->name("MEMORY_HINT");
    free->value("8");
    index->addOption(free);
    index->addOption(nullptr);
    EXPECT_EQ(rowsOf(index->otherOptions()), (Rows{{"MEMORY_HINT", "8"}}));
}

TEST(OracleTextIndex, SettingsRefuseZeroAndIntervalsOverAHundredCharacters) {
    OwnManager m;
    const std::string fits(100, 'i'), tooLong(101, 'i');
    EXPECT_EQ(failureOf([&] { m->createParallelDegree(0); }), 303u);
    EXPECT_EQ(failureOf([&] { m->createMinutes(0); }), 303u);
    EXPECT_EQ(failureOf([&] { m->createMemory(0); }), 303u);
    EXPECT_EQ(failureOf([&] { m->createUpdateFrequency(fits.c_str()); }), 0u);
    EXPECT_EQ(failureOf([&] { m->createOptimizationFrequency(tooLong.c_str()); }), 303u);
    auto* degree = m->createParallelDegree(3);
    EXPECT_EQ(failureOf([&] { degree->degree(0); }), 303u);
    EXPECT_EQ(degree->degree(), 3u);
    auto* update = m->createUpdateFrequency("x");
    EXPECT_EQ(failureOf([&] { update->interval(tooLong.c_str()); }), 303u);
    EXPECT_EQ(update->interval(), TQString("x"));
}

TEST(OracleTextIndex, SharedHandlesCopyBeforeTheFirstWriteAndCopiesShareNoSettings) {
    OwnManager m;
    tqTextIndexKYT* first = m->defaultTextIndex();
    tqTextIndexKYT* second = m->defaultTextIndex();
    auto* update = m->createUpdateFrequency("SYSDATE + 5");
    update->parallelDegree(m->createParallelDegree(2));
    oracleOf(first)->updateFrequency(update);
    oracleOf(first)->stoplist("STOPS");
    EXPECT_EQ(oracleOf(second)->stoplist(), TQString(""));
    EXPECT_EQ(oracleOf(second)->updateFrequency(), nullptr);

    // A shared copy of a private index is a copy with its own settings.
    tqTextIndexKYT* shared = sharedTextIndex(first);
    tqOracleTextIndexKYT::UpdateFrequency* copied = oracleOf(shared)->updateFrequency();
    ASSERT_NE(copied, nullptr);
    EXPECT_NE(copied, update);
    EXPECT_NE(copied->parallelDegree(), update->parallelDegree());
    EXPECT_EQ(copied->parallelDegree()->degree(), 2u);
    EXPECT_EQ(oracleOf(shared)->stoplist(), TQString("STOPS"));
    for (tqTextIndexKYT* handle : {first, second, shared}) releaseTextIndex(handle);
}

TEST(OracleTextIndex, GenericOptionsNeedADatastoreAndTheProcessManagerAnswersNull) {
    Oracle* process = processOracleManager();
    EXPECT_EQ(process, managerFor(TQTextIndexTypeKYT::ORACLE, nullptr));
    GenericTextIndexOptionsImpl options;
    EXPECT_EQ(process->createTextIndex(&options), nullptr);
    EXPECT_EQ(process->createTextIndex(static_cast<const tqGenericTextIndexOptionsKYT*>(nullptr)), nullptr);
    EXPECT_EQ(process->definedPreferences(), nullptr);
    tqTextIndexKYT* index = process->createTextIndex("IDX1", "Body", ComponentTypeId(1000));
    auto* typed = dynamic_cast<OracleTextIndex*>(index);
    EXPECT_EQ(typed->indexName(), TQString("IDX1"));
    EXPECT_EQ(typed->componentTypeId()->value(), 1000);
    EXPECT_EQ(textIndexDefFrom(index), nullptr);
    releaseTextIndex(index);
}

TEST(OracleTextIndex, PreferenceNamesAnswerEmptyPastTheEnd) {
    OracleTextIndexImpl::DefinedPreferencesImpl preferences;
    EXPECT_EQ(preferences.lexer(), nullptr);
    preferences.addLexer("L1");
    preferences.addLexer("L1");
    ASSERT_NE(preferences.lexer(), nullptr);
    EXPECT_EQ(preferences.lexer()->count(), 2u);
    EXPECT_EQ(preferences.lexer()->name(2), TQString(""));
    EXPECT_EQ(preferences.filter(), nullptr);
}
