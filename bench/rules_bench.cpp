// House rules against the defaults, in the same run: a confirmed hand on the
// counter screen, and the rebuild of a game of 10,000 hands as the editor and
// the settings store it. Argument 0: the defaults; 1: 半銃, 2番起糊, 8番爆棚,
// halving on.
#include "app/ModelManager.h"
#include "counter/TilewiseViewController.h"
#include "platform/backend/HeadlessDriver.h"
#include "platform/db/Database.h"
#include "platform/foundation/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/SegmentedControl.h"
#include "store/RebuiltSnapshot.h"
#include "store/RuleStore.h"
#include "store/SchemaPreparation.h"
#include "store/WriteGroup.h"
#include "support/BenchApp.h"
#include "support/TempDocuments.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

rules::RuleSet houseRules()
{
    rules::RuleSet r;
    r.payment = rules::RuleSet::kHalfPayment;
    r.minFan = 2;
    r.capFan = 8;
    return r;
}

void storeRules(db::Database& db, const std::string& game, bool house)
{
    if (!house)
        return;
    store::WriteGroup group(db);
    rules::appendRuleSet(group, game, houseRules(), 1.0);
    group.commit();
}

void BM_ConfirmedHandUnderRules(benchmark::State& state)
{
    const bool house = state.range(0) == 1;
    BenchApp app;
    store::prepareSchema(app.database());
    // The newest rule set stored is the one a new game plays by.
    storeRules(app.database(), "BEFORE", house);
    ModelManager::sharedWrapper().setIsDivideChiMoScoreBy2(house);
    app.launch();
    auto& c = app.counter();
    auto& driver = app.driver();
    driver.chooseSegment(*c.segName(), 1);
    driver.chooseSegment(*c.segNameLoser(), 2);
    for (auto _ : state) {
        state.PauseTiming();
        driver.tap(app.fanButton(4));
        state.ResumeTiming();
        driver.answerAlert(1);
    }
    ModelManager::sharedWrapper().setIsDivideChiMoScoreBy2(false);
}
BENCHMARK(BM_ConfirmedHandUnderRules)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Discard wins, self-draws and, under the rules, the new kinds among them.
void storeGame(db::Database& db, const char* gameId, int hands, bool house)
{
    db.beginTransaction();
    for (int i = 0; i < hands; ++i) {
        int winIdx = i % 4;
        int loserIdx = (winIdx + 1 + i / 4 % 4) % 5;
        if (house && i % 10 == 0)
            loserIdx = i % 20 == 0 ? rules::kFalseWinLoser : rules::paidSelfDrawLoser((winIdx + 1) % 4);
        db.executeUpdate("insert into score (player1, player2, player3, player4, time, gameId, multipler, jong, wind, "
                         "round, winIdx, loserIdx) values (0, 0, 0, 0, ?, ?, ?, 0, 0, 0, ?, ?)",
                         {1000.0 + i, gameId, 1 + i % 12, winIdx, loserIdx});
    }
    db.commit();
}

void BM_RebuildUnderRules(benchmark::State& state)
{
    const bool house = state.range(1) == 1;
    TempDocuments docs;
    foundation::setLogSink([](const std::string&) {});
    db::Database db(docs.file("mahjong.db"));
    db.open();
    store::prepareSchema(db);
    const int hands = static_cast<int>(state.range(0));
    storeGame(db, "GAME", hands, house);
    storeGame(db, "OTHER", 1000, house);
    storeRules(db, "GAME", house);
    if (house) {
        store::WriteGroup group(db);
        rules::appendAdjustment(group, "GAME", 5.0, {30, 0, -30, 0});
        group.commit();
    }
    for (auto _ : state) {
        // Rolled back at the end of the scope: every round rebuilds the same game.
        store::WriteGroup group(db);
        store::appendRebuiltSnapshot(group, db, "GAME", 1, house);
        benchmark::DoNotOptimize(group.ok());
    }
    state.SetItemsProcessed(state.iterations() * hands);
    foundation::setLogSink({});
}
BENCHMARK(BM_RebuildUnderRules)->Args({10000, 0})->Args({10000, 1})->Unit(benchmark::kMillisecond);

} // namespace
