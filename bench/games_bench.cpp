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

// `hands` hands of every kind spread over `games` finished games, each with
// its own names so that the tally meets many players.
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
    for (int i = 0; i < hands; ++i) {
        int winIdx = i % 4;
        int loserIdx = (winIdx + 1 + i / 4 % 4) % 5;
        int points = 1 << (1 + i % 12);
        db.executeUpdate("insert into finishedScore values (?, ?, ?, ?, ?, ?, ?, 0, 0, 0, ?, ?)",
                         {winIdx == 0 ? points : 0, winIdx == 1 ? points : 0, winIdx == 2 ? points : 0,
                          winIdx == 3 ? points : 0, 1.7e9 + i, "GAME" + std::to_string(i % games), 1 + i % 12,
                          winIdx, loserIdx});
    }
    db.commit();
}

// Statistics over every finished game: 10,000 hands.
void BM_FinishedStatistics(benchmark::State& state)
{
    TempDocuments docs;
    foundation::setLogSink([](const std::string&) {});
    db::Database database(docs.file("mahjong.db"));
    database.open();
    store::prepareSchema(database);
    storeFinishedGames(database, static_cast<int>(state.range(0)), 200);
    for (auto _ : state)
        benchmark::DoNotOptimize(games::finishedStats(database).size());
    state.SetItemsProcessed(state.iterations() * state.range(0));
    foundation::setLogSink({});
}

// Statistics of one game of 10,000 hands beside another as big.
void BM_OneGameStatistics(benchmark::State& state)
{
    TempDocuments docs;
    foundation::setLogSink([](const std::string&) {});
    db::Database database(docs.file("mahjong.db"));
    database.open();
    store::prepareSchema(database);
    storeFinishedGames(database, static_cast<int>(state.range(0)) * 2, 2);
    auto game = games::finishedGame(database, "GAME1");
    for (auto _ : state)
        benchmark::DoNotOptimize(games::gameStats(database, *game).size());
    state.SetItemsProcessed(state.iterations() * state.range(0));
    foundation::setLogSink({});
}

// The floor: one plain scan of the same 10,000 hands, reading one column.
void BM_ScanOfTheHands(benchmark::State& state)
{
    TempDocuments docs;
    foundation::setLogSink([](const std::string&) {});
    db::Database database(docs.file("mahjong.db"));
    database.open();
    store::prepareSchema(database);
    storeFinishedGames(database, static_cast<int>(state.range(0)), 200);
    for (auto _ : state) {
        db::ResultSet rs = database.executeQuery("SELECT sum(multipler) AS n FROM finishedScore");
        benchmark::DoNotOptimize(rs.next() && rs.intForColumn("n"));
    }
    foundation::setLogSink({});
}

BENCHMARK(BM_ScanOfTheHands)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FinishedStatistics)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OneGameStatistics)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace
