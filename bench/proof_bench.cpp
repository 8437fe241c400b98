// Scale: a store that holds years of play, 10,000 hands with their
// snapshots. A cold start against the floor of stepping through the two
// tables it reads; the record list from the tap that opens it; one
// correction, which rebuilds the totals over every hand.
#include "counter/TilewiseViewController.h"
#include "platform/backend/HeadlessDriver.h"
#include "platform/db/Database.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/TableView.h"
#include "records/EditRecordViewCtrl.h"
#include "records/RecordViewControlClass.h"
#include "store/SchemaPreparation.h"
#include "support/CrashApp.h"
#include "support/TempDocuments.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kHands = 10000;

// One game of 10,000 hands of every kind, each followed by its snapshot, as
// play would have stored them.
const char* const kHandsSql =
    "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < ? - 1) "
    "INSERT INTO score (player1, player2, player3, player4, time, gameId, multipler, jong, wind, round, winIdx, "
    "loserIdx) SELECT 0, 0, 0, 0, 1.6e9 + 60.0 * i, 'TEN-THOUSAND', 1 + i % 12, i / 3 % 4, i / 12 % 4, i / 3 % 4, "
    "i % 4, (i % 4 + 1 + i / 4 % 4) % 5 FROM n";
const char* const kSnapshotsSql =
    "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < ? - 1) "
    "INSERT INTO accuScore (player1, player2, player3, player4, gameId, time) "
    "SELECT i, -i, 3 * i, -3 * i, 'TEN-THOUSAND', 1.6e9 + 60.0 * i + 0.5 FROM n";

class QuietLog {
public:
    QuietLog() { foundation::setLogSink([](const std::string&) {}); }
    ~QuietLog() { foundation::setLogSink({}); }
};

// A documents directory whose store holds the schema and `hands` hands.
void prepareStore(const std::string& documents, int hands)
{
    db::Database db(documents + "/mahjong.db");
    db.open();
    store::prepareSchema(db);
    db.beginTransaction();
    db.executeUpdate(kHandsSql, {hands});
    db.executeUpdate(kSnapshotsSql, {hands});
    db.commit();
    db.close();
}

double millisecondsOf(const std::function<void()>& work)
{
    auto begin = Clock::now();
    work();
    return std::chrono::duration<double, std::milli>(Clock::now() - begin).count();
}

void coldStart(const std::string& documents)
{
    CrashApp app(documents);
    benchmark::DoNotOptimize(app.counter().getScore(0));
}

// The floor: every row of the two tables the start reads, stepped through
// and no column read.
void steppingScans(const std::string& documents)
{
    db::Database db(documents + "/mahjong.db");
    db.open();
    long long rows = 0;
    for (const char* sql : {"SELECT * FROM score", "SELECT * FROM accuScore"}) {
        db::ResultSet rs = db.executeQuery(sql);
        while (rs.next())
            ++rows;
    }
    benchmark::DoNotOptimize(rows);
}

// The iteration's time is the cold start on 10,000 hands; the counters give
// the floor beside it and the ratio to its goal of 2. The empty start is
// there to show what the toolkit and the layouts cost on their own.
void BM_ColdStartAgainstFloor(benchmark::State& state)
{
    QuietLog quiet;
    TempDocuments full;
    TempDocuments empty;
    prepareStore(full.path(), kHands);
    prepareStore(empty.path(), 0);
    double startMs = 0, emptyMs = 0, scanMs = 0;
    for (auto _ : state) {
        double ms = millisecondsOf([&] { coldStart(full.path()); });
        emptyMs += millisecondsOf([&] { coldStart(empty.path()); });
        scanMs += millisecondsOf([&] { steppingScans(full.path()); });
        startMs += ms;
        state.SetIterationTime(ms / 1000.0);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["start_10k_ms"] = startMs / n;
    state.counters["empty_start_ms"] = emptyMs / n;
    state.counters["scans_ms"] = scanMs / n;
    state.counters["ratio"] = startMs / scanMs;
}
BENCHMARK(BM_ColdStartAgainstFloor)->UseManualTime()->Unit(benchmark::kMillisecond);

// A running app on the 10,000-hand store.
struct RunningApp {
    explicit RunningApp(const std::string& documents)
        : app(documents)
    {
    }
    TilewiseViewController& counter() { return app.counter(); }
    CrashApp app;
    backend::HeadlessDriver player;
};

// From the tap on the record button to the list on screen with every hand.
void BM_RecordListFromTap(benchmark::State& state)
{
    QuietLog quiet;
    TempDocuments docs;
    prepareStore(docs.path(), kHands);
    RunningApp running(docs.path());
    for (auto _ : state) {
        running.player.tap(*running.counter().btnRecord());
        benchmark::DoNotOptimize(running.counter().recordViewControlClass()->ar_histStr.size());
        state.PauseTiming();
        running.counter().recordViewControlClass()->view()->removeFromSuperview();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RecordListFromTap)->Unit(benchmark::kMillisecond);

// One confirmed correction in the open list: its write group with the
// rebuild over 10,000 hands, the list's refresh and the wheels'.
void BM_CorrectionOverTenThousandHands(benchmark::State& state)
{
    QuietLog quiet;
    TempDocuments docs;
    prepareStore(docs.path(), kHands);
    RunningApp running(docs.path());
    running.player.tap(*running.counter().btnRecord());
    RecordViewControlClass& list = *running.counter().recordViewControlClass();
    auto path = ui::IndexPath::forRow(kHands / 2, 0);
    int fan = 1;
    for (auto _ : state) {
        state.PauseTiming();
        running.player.swipeRow(*list.tvHist(), path);
        running.player.tapDeleteConfirmation(*list.tvHist(), path);
        fan = fan % 12 + 1;
        running.player.tap(*list.editRecordViewCtrl->view()->viewWithTag(fan));
        state.ResumeTiming();
        running.player.answerAlert("確定");
    }
}
BENCHMARK(BM_CorrectionOverTenThousandHands)->Unit(benchmark::kMillisecond);

// What a save adds to its write group before it: the "score%d" keys
// written and the preferences flushed to their file.
void BM_PreferencesFlushOfASave(benchmark::State& state)
{
    TempDocuments docs;
    auto& defaults = foundation::UserDefaults::standardUserDefaults();
    for (const char* key : {"name0", "name1", "name2", "name3"})
        defaults.setString(key, "玩家");
    defaults.setBool("isDivideChiMoScoreBy2", true);
    long long total = 0;
    for (auto _ : state) {
        ++total;
        for (int i = 0; i < 4; ++i)
            defaults.setInteger("score" + std::to_string(i), total * (i + 1));
        benchmark::DoNotOptimize(defaults.synchronize());
    }
}
BENCHMARK(BM_PreferencesFlushOfASave)->Unit(benchmark::kMicrosecond);

} // namespace
