#include "platform/db/Database.h"
#include "platform/db/MemoryVfs.h"
#include "platform/foundation/Log.h"
#include "store/SchemaPreparation.h"
#include "support/TempDocuments.h"

#include <benchmark/benchmark.h>

namespace {

void storeHand(db::Database& db, int i)
{
    db.beginTransaction();
    double time = 1.7e9 + 37.0 * i;
    db.executeUpdate("insert into score (player1, player2, player3, player4, time, gameId, multipler, jong, wind, "
                     "round, winIdx, loserIdx) values (24, -8, -8, -8, ?, '6F9619FF-8B86-D011-B42D-00CF4FC964FF', ?, ?, ?, ?, ?, 4)",
                     {time, 1 + i % 12, i / 4 % 4, i / 16 % 4, i / 4 % 4, i % 4});
    db.executeUpdate("insert into accuScore (player1, player2, player3, player4, gameId, time) values (?, ?, ?, ?, "
                     "'6F9619FF-8B86-D011-B42D-00CF4FC964FF', ?)", {24 * i, -8 * i, -8 * i, -8 * i, time});
    db.commit();
}

// What one confirmed hand sends to the browser's page store once the store
// already holds state.range(0) hands: the pages counter is the goal's figure.
void BM_PagesOfOneHand(benchmark::State& state)
{
    TempDocuments docs;
    foundation::setLogSink([](const std::string&) {});
    // The browser's way: the page store takes the pages after the event.
    db::MemoryVfs::Sink* disk = db::MemoryVfs::setSink(nullptr);
    db::Database database(docs.file("mahjong.db"));
    database.open();
    store::prepareSchema(database);
    const int stored = static_cast<int>(state.range(0));
    for (int i = 0; i < stored; ++i)
        storeHand(database, i);
    db::MemoryVfs::take(database.path());

    int next = stored;
    std::size_t pages = 0;
    for (auto _ : state) {
        storeHand(database, next++);
        db::MemoryVfs::Changes changes = db::MemoryVfs::take(database.path());
        pages += changes.pages.size();
        benchmark::DoNotOptimize(changes.bytes.data());
    }
    state.counters["pages"] = benchmark::Counter(static_cast<double>(pages) / static_cast<double>(state.iterations()));
    database.close();
    db::MemoryVfs::setSink(disk);
    foundation::setLogSink({});
}

BENCHMARK(BM_PagesOfOneHand)->Arg(10000)->Arg(50000)->Unit(benchmark::kMicrosecond)->Iterations(200);

// One confirmed hand as the native build keeps it, on the disk: the time of
// the whole write group, its keeping included, once the store already holds
// state.range(0) hands.
void BM_OneHandKeptOnTheDisk(benchmark::State& state)
{
    TempDocuments docs;
    foundation::setLogSink([](const std::string&) {});
    db::Database database(docs.file("mahjong.db"));
    database.open();
    store::prepareSchema(database);
    const int stored = static_cast<int>(state.range(0));
    for (int i = 0; i < stored; ++i)
        storeHand(database, i);
    int next = stored;
    for (auto _ : state)
        storeHand(database, next++);
    database.close();
    foundation::setLogSink({});
}

BENCHMARK(BM_OneHandKeptOnTheDisk)->Arg(1000)->Unit(benchmark::kMicrosecond)->Iterations(200);

} // namespace
