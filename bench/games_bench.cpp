#include "games/Archive.h"
#include "games/Statistics.h"
#include "platform/db/Database.h"
#include "platform/foundation/Log.h"
#include "store/SchemaPreparation.h"
#include "store/WriteGroup.h"
#include "support/TempDocuments.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// The hands go to `table`: `hands` hands of every kind spread over `games`
// games, each with its own names so that the tally meets many players.
void storeHands(db::Database& db, const char* table, int hands, int games)
{
    db.beginTransaction();
    for (int i = 0; i < hands; ++i) {
        int winIdx = i % 4;
        int loserIdx = (winIdx + 1 + i / 4 % 4) % 5;
        int points = 1 << (1 + i % 12);
        db.executeUpdate(std::string("insert into ") + table + " values (?, ?, ?, ?, ?, ?, ?, 0, 0, 0, ?, ?)",
                         {winIdx == 0 ? points : 0, winIdx == 1 ? points : 0, winIdx == 2 ? points : 0,
                          winIdx == 3 ? points : 0, 1.7e9 + i, "GAME" + std::to_string(i % games), 1 + i % 12,
                          winIdx, loserIdx});
    }
    db.commit();
}

void storeFinishedGames(db::Database& db, int hands, int games)
{
    {
        store::WriteGroup group(db);
        games::addArchiveTables(group);
        group.commit();
    }
    db.beginTransaction();
    for (int g = 0; g < games; ++g) {
        std::string id = "GAME" + std::to_string(g);
        db.executeUpdate("insert into finishedGame values (?, ?, ?, ?, ?, ?, 40, -10, -20, -10, 0, 500, '辣辣上')",
                         {id, 1.7e9 + g, "阿明", "阿芳" + std::to_string(g % 7), "阿強", "阿珍" + std::to_string(g % 3)});
    }
    db.commit();
    storeHands(db, "finishedScore", hands, games);
}

// A store of its own in a documents folder of its own, quiet while it lives.
struct BenchStore {
    BenchStore()
        : database(docs.file("mahjong.db"))
    {
        foundation::setLogSink([](const std::string&) {});
        database.open();
        store::prepareSchema(database);
    }
    ~BenchStore() { foundation::setLogSink({}); }

    TempDocuments docs;
    db::Database database;
};

// Statistics over every finished game: 10,000 hands.
void BM_FinishedStatistics(benchmark::State& state)
{
    BenchStore store;
    storeFinishedGames(store.database, static_cast<int>(state.range(0)), 200);
    for (auto _ : state)
        benchmark::DoNotOptimize(games::finishedStats(store.database).size());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Statistics of one finished game of 10,000 hands beside another as big.
void BM_OneGameStatistics(benchmark::State& state)
{
    BenchStore store;
    storeFinishedGames(store.database, static_cast<int>(state.range(0)) * 2, 2);
    auto game = games::finishedGame(store.database, "GAME1");
    for (auto _ : state)
        benchmark::DoNotOptimize(games::gameStats(store.database, *game).size());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Statistics of the game in play at 10,000 hands, beside an older game's rows
// of the same size that the store still holds.
void BM_CurrentGameStatistics(benchmark::State& state)
{
    BenchStore store;
    storeHands(store.database, "score", static_cast<int>(state.range(0)), 1);
    games::GameSummary game;
    game.gameId = "GAME0";
    game.finished = false;
    game.names = {"阿明", "阿芳", "阿強", "阿珍"};
    for (auto _ : state)
        benchmark::DoNotOptimize(games::gameStats(store.database, game).size());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The floor: one plain scan of the same 10,000 hands, reading one column.
void BM_ScanOfTheHands(benchmark::State& state)
{
    BenchStore store;
    storeFinishedGames(store.database, static_cast<int>(state.range(0)), 200);
    for (auto _ : state) {
        db::ResultSet rs = store.database.executeQuery("SELECT sum(multipler) AS n FROM finishedScore");
        benchmark::DoNotOptimize(rs.next() && rs.intForColumn("n"));
    }
}

BENCHMARK(BM_ScanOfTheHands)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FinishedStatistics)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OneGameStatistics)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CurrentGameStatistics)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace
