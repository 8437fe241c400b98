#include "platform/db/Database.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/Log.h"
#include "platform/ui/Application.h"
#include "records/RecordViewControlClass.h"
#include "store/SchemaPreparation.h"
#include "support/ResetApplication.h"
#include "support/TempDocuments.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Hands of every kind: discard wins and self-draws, all fans, every wind.
void storeHands(db::Database& db, int hands)
{
    db.beginTransaction();
    for (int i = 0; i < hands; ++i) {
        int winIdx = i % 4;
        int loserIdx = (winIdx + 1 + i / 4 % 4) % 5;
        db.executeUpdate("insert into score (player1, player2, player3, player4, time, gameId, multipler, jong, wind, "
                         "round, winIdx, loserIdx) values (0, 0, 0, 0, ?, 'GAME', ?, ?, ?, ?, ?, ?)",
                         {1.7e9 + 37.0 * i, 1 + i % 12, i / 4 % 4, i / 16 % 4, i / 4 % 4, winIdx, loserIdx});
    }
    db.executeUpdate("insert into playerName (player1, player2, player3, player4, time) values "
                     "('阿明', '阿芳', '阿強', '阿珍', 1.0)");
    db.commit();
}

void BM_RecordListBuild(benchmark::State& state)
{
    TempDocuments docs;
    foundation::setLogSink([](const std::string&) {});
    foundation::setTimeZoneForTesting("Asia/Hong_Kong");
    resetApplication();
    auto database = std::make_shared<db::Database>(docs.file("mahjong.db"));
    database->open();
    store::prepareSchema(*database);
    const int hands = static_cast<int>(state.range(0));
    storeHands(*database, hands);

    auto list = std::make_shared<RecordViewControlClass>();
    list->presetPointer("GAME", database, nullptr, 0);
    list->view();
    for (auto _ : state) {
        list->doUpdateListData();
        benchmark::DoNotOptimize(list->ar_histStr.size());
    }
    state.SetItemsProcessed(state.iterations() * hands);
    resetApplication();
    foundation::setTimeZoneForTesting(nullptr);
    foundation::setLogSink({});
}

BENCHMARK(BM_RecordListBuild)->Arg(10000)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace
