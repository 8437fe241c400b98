#include "platform/db/Database.h"
#include "platform/foundation/Log.h"
#include "scoring/Common.h"
#include "store/SchemaPreparation.h"
#include "support/TempDocuments.h"

#include <benchmark/benchmark.h>

namespace {

void storeGame(db::Database& db, const char* gameId, int hands)
{
    db.beginTransaction();
    for (int i = 0; i < hands; ++i) {
        int winIdx = i % 4;
        int loserIdx = (winIdx + 1 + i / 4 % 4) % 5;
        db.executeUpdate("insert into score (player1, player2, player3, player4, time, gameId, multipler, jong, wind, round, winIdx, loserIdx) values (0, 0, 0, 0, ?, ?, ?, 0, 0, 0, ?, ?)",
            {1000.0 + i, gameId, 1 + i % 12, winIdx, loserIdx});
    }
    db.commit();
}

void BM_CalcAccuScore(benchmark::State& state)
{
    TempDocuments docs;
    foundation::setLogSink([](const std::string&) {});
    db::Database db(docs.file("mahjong.db"));
    db.open();
    store::prepareSchema(db);
    const int hands = static_cast<int>(state.range(0));
    storeGame(db, "GAME", hands);
    storeGame(db, "OTHER", 1000);

    for (auto _ : state)
        benchmark::DoNotOptimize(Common::calcAccuScore(db, "GAME", 1));
    state.SetItemsProcessed(state.iterations() * hands);
    foundation::setLogSink({});
}

BENCHMARK(BM_CalcAccuScore)->Arg(10000)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace
