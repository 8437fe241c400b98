// The counter screen's costs: a chunk of wheel growth against formatting a
// chunk's texts, a confirmed hand against its bare write group, and the load.
#include "counter/TilewiseViewController.h"
#include "platform/backend/HeadlessDriver.h"
#include "platform/db/Database.h"
#include "platform/ui/Button.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/SegmentedControl.h"
#include "support/BenchApp.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

constexpr int kChunk = PickerRowList::kChunk;

void BM_FormatChunkFloor(benchmark::State& state)
{
    for (auto _ : state) {
        std::vector<std::string> texts;
        texts.reserve(kChunk);
        for (int value = 12289; value < 12289 + kChunk; ++value)
            texts.push_back(std::to_string(value));
        benchmark::DoNotOptimize(texts.data());
    }
}
BENCHMARK(BM_FormatChunkFloor);

void BM_GrowOneChunkAtTheTop(benchmark::State& state)
{
    BenchApp app;
    app.launch();
    auto& c = app.counter();
    // A wheel stops growing where its rows would leave int, some 170,000
    // chunks on: a fresh load gives it fresh lists well before that.
    constexpr int kGrowthsPerLoad = 100000;
    int growths = 0;
    for (auto _ : state) {
        if (++growths == kGrowthsPerLoad) {
            state.PauseTiming();
            app.reloadView();
            growths = 0;
            state.ResumeTiming();
        }
        c.incPickerUpperItem(0);
        benchmark::DoNotOptimize(c.pickerView()->selectedRowInComponent(0));
    }
}
BENCHMARK(BM_GrowOneChunkAtTheTop);

void BM_ConfirmedHand(benchmark::State& state)
{
    BenchApp app;
    app.launch();
    auto& c = app.counter();
    auto& driver = app.driver();
    driver.chooseSegment(*c.segName(), 1);
    driver.chooseSegment(*c.segNameLoser(), 2);
    for (auto _ : state) {
        state.PauseTiming();
        driver.tap(app.fanButton(3));
        state.ResumeTiming();
        driver.answerAlert(1);
    }
}
BENCHMARK(BM_ConfirmedHand)->Unit(benchmark::kMicrosecond);

void BM_BareWriteGroup(benchmark::State& state)
{
    BenchApp app;
    app.launch();
    auto& db = *app.counter().db();
    double time = 2e9;
    for (auto _ : state) {
        db.beginTransaction();
        db.executeUpdate("insert into score (player1, player2, player3, player4, time, gameId, multipler, jong, wind, "
                         "round, winIdx, loserIdx) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                         {0, 8, -8, 0, time, "GAME", 3, 0, 0, 0, 1, 2});
        db.executeUpdate("insert into accuScore (player1, player2, player3, player4, gameId, time) values (?, ?, ?, ?, "
                         "?, ?)",
                         {0, 8, -8, 0, "GAME", time + 1e-6});
        db.commit();
        time += 1.0;
    }
}
BENCHMARK(BM_BareWriteGroup)->Unit(benchmark::kMicrosecond);

void storeHands(db::Database& db, const std::string& game, int hands)
{
    db.beginTransaction();
    for (int i = 0; i < hands; ++i)
        db.executeUpdate("insert into score (player1, player2, player3, player4, time, gameId, multipler, jong, wind, "
                         "round, winIdx, loserIdx) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                         {0, 8, -8, 0, 1.7e9 + i, game, 1 + i % 12, i % 4, i / 16 % 4, i % 4, (i + 1) % 4, (i + 2) % 4});
    for (int i = 0; i < hands; ++i)
        db.executeUpdate("insert into accuScore (player1, player2, player3, player4, gameId, time) values (?, ?, ?, ?, "
                         "?, ?)",
                         {i, -i, 2 * i, -2 * i, game, 1.7e9 + i + 0.5});
    db.commit();
}

// The counter view's load (the platform's unload, then the load), on an
// empty store and on one of 10,000 hands.
void BM_CounterLoad(benchmark::State& state)
{
    BenchApp app;
    app.launch();
    storeHands(app.database(), app.counter().gameId(), static_cast<int>(state.range(0)));
    app.reloadView();
    for (auto _ : state)
        app.reloadView();
}
BENCHMARK(BM_CounterLoad)->Arg(0)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace
