// Crash consistency: a driver plays a seeded session on the real screens and
// is killed with SIGKILL at random moments. After each kill the store is
// reopened by the real load and must equal the model after the last logged
// step, or after the one just past it (a commit may beat its log line), and
// never anything in between.

#include "app/ModelManager.h"
#include "counter/TilewiseViewController.h"
#include "games/Archive.h"
#include "platform/backend/HeadlessDriver.h"
#include "platform/db/Database.h"
#include "platform/foundation/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/SegmentedControl.h"
#include "records/RecordNames.h"
#include "records/RecordViewControlClass.h"
#include "store/RuleStore.h"
#include "support/CrashApp.h"
#include "support/CrashDriver.h"
#include "support/CrashModel.h"
#include "support/FileBytes.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const char* const kWinds[4] = {"東", "南", "西", "北"};

// What a restart shows, read through the screens and the store they read.
struct Observation {
    CrashState state;
    std::vector<std::string> results;
    std::vector<std::string> contexts;
    std::string screenFaults;
};

CrashHand handOfRow(db::ResultSet& rs)
{
    CrashHand hand;
    hand.winIdx = rs.intForColumn("winIdx");
    hand.loserIdx = rs.intForColumn("loserIdx");
    hand.fan = rs.intForColumn("multipler");
    hand.jong = rs.intForColumn("jong");
    hand.wind = rs.intForColumn("wind");
    hand.round = rs.intForColumn("round");
    hand.changes = {rs.intForColumn("player1"), rs.intForColumn("player2"), rs.intForColumn("player3"),
                    rs.intForColumn("player4")};
    return hand;
}

// The hands the list shows, with what their rows store.
std::vector<CrashHand> listedHands(db::Database& db)
{
    std::vector<CrashHand> hands;
    db::ResultSet rs = db.executeQuery("SELECT * FROM score");
    while (rs.next()) {
        CrashHand hand = handOfRow(rs);
        bool draw = hand.loserIdx == 100;
        if (hand.fan >= 0 && (draw || (hand.winIdx >= 0 && hand.winIdx <= 3)))
            hands.push_back(hand);
    }
    return hands;
}

// Each wheel turned by hand, with how many listed hands were stored before it.
std::vector<CrashTurn> storedTurns(db::Database& db, const std::string& gameId)
{
    std::vector<CrashTurn> turns;
    if (!games::hasTable(db, "adjustment"))
        return turns;
    for (const rules::Adjustment& row : rules::readAdjustmentRows(db, "adjustment", gameId)) {
        CrashTurn turn;
        for (int i = 0; i < 4; ++i)
            if (row.change[static_cast<std::size_t>(i)] != 0) {
                turn.index = i;
                turn.delta = row.change[static_cast<std::size_t>(i)];
            }
        db::ResultSet rs = db.executeQuery(
            "SELECT count(*) AS n FROM score WHERE multipler >= 0 AND (loserIdx = 100 OR winIdx BETWEEN 0 AND 3) AND "
            "time < ?",
            {row.time});
        turn.handsBefore = rs.next() ? rs.intForColumn("n") : -1;
        rs.close();
        turns.push_back(turn);
    }
    return turns;
}

void readCounter(TilewiseViewController& counter, Observation& seen)
{
    CrashState& s = seen.state;
    s.jong = counter.jong();
    s.wind = counter.wind();
    s.round = counter.round();
    s.scoreType = counter.scoreType();
    s.halving = ModelManager::sharedWrapper().isDivideChiMoScoreBy2();
    if (counter.db()) {
        const rules::RuleSet r = rules::ruleSetInForce(*counter.db(), counter.gameId());
        s.rules = {r.payment, r.minFan, r.capFan, r.extraFans, r.afterDraw, r.falseWinFan};
        s.adjustments = rules::readAdjustments(*counter.db(), counter.gameId());
        s.turns = storedTurns(*counter.db(), counter.gameId());
        for (const auto& game : games::finishedGames(*counter.db())) {
            db::ResultSet rs = counter.db()->executeQuery(
                "SELECT count(*) AS n FROM finishedScore WHERE gameId = ? AND multipler >= 0 AND (loserIdx = 100 OR "
                "winIdx BETWEEN 0 AND 3)",
                {game.gameId});
            s.finished.push_back({game.totals, rs.next() ? rs.intForColumn("n") : -1});
        }
    }
    for (int i = 0; i < 4; ++i) {
        s.totals[static_cast<std::size_t>(i)] = counter.getScore(i);
        s.names[static_cast<std::size_t>(i)] = counter.segName()->titleForSegmentAtIndex(i);
    }
    if (s.wind < 0 || s.wind > 3 || counter.btnWind()->titleForState(ui::ControlState::Normal) != kWinds[s.wind])
        seen.screenFaults += "wind button disagrees; ";
    if (s.round < 0 || s.round > 3 || counter.btnRound()->titleForState(ui::ControlState::Normal) != kWinds[s.round])
        seen.screenFaults += "round button disagrees; ";
}

void readList(TilewiseViewController& counter, Observation& seen)
{
    backend::HeadlessDriver player;
    if (!player.tap(*counter.btnRecord()) || !counter.recordViewControlClass()) {
        seen.screenFaults += "the record list did not open; ";
        return;
    }
    RecordViewControlClass& list = *counter.recordViewControlClass();
    seen.results = list.ar_histStr;
    for (const std::string& line : list.ar_histStrLine2)
        seen.contexts.push_back(line.size() > 8 ? line.substr(8) : line); // without "hh:mm:ss"
    for (int i = 0; i < 4; ++i)
        seen.state.listNames[static_cast<std::size_t>(i)] = records::playerNameAt(list.arPlayerName, i);
    if (counter.db())
        seen.state.hands = listedHands(*counter.db());
}

Observation observe(const std::string& documents)
{
    foundation::setLogSink([](const std::string&) {});
    Observation seen;
    {
        CrashApp app(documents);
        if (app.launched()) {
            readCounter(app.counter(), seen);
            readList(app.counter(), seen);
        } else {
            seen.screenFaults = "the app did not launch";
        }
    }
    foundation::setLogSink({});
    return seen;
}

bool matches(const Observation& seen, const CrashState& expected)
{
    return seen.screenFaults.empty() && seen.state == expected && seen.results == CrashModel::resultLines(expected) &&
           seen.contexts == CrashModel::contextLines(expected);
}

std::string firstHandDifference(const CrashState& seen, const CrashState& expected)
{
    std::ostringstream out;
    for (std::size_t i = 0; i < std::max(seen.hands.size(), expected.hands.size()); ++i) {
        auto show = [](const std::vector<CrashHand>& hands, std::size_t i) {
            if (i >= hands.size())
                return std::string("none");
            const CrashHand& h = hands[i];
            std::ostringstream s;
            s << "w" << h.winIdx << " l" << h.loserIdx << " f" << h.fan << " at " << h.jong << h.wind << h.round
              << " changes " << h.changes[0] << " " << h.changes[1] << " " << h.changes[2] << " " << h.changes[3];
            return s.str();
        };
        if (show(seen.hands, i) != show(expected.hands, i)) {
            out << " first differing hand " << i << ": seen " << show(seen.hands, i) << ", model "
                << show(expected.hands, i);
            break;
        }
    }
    return out.str();
}

std::string explain(const Observation& seen, const CrashState& atLog, const CrashState& pastLog)
{
    std::ostringstream out;
    out << "\n  seen:     " << CrashModel::describe(seen.state) << " " << seen.screenFaults
        << "\n  logged:   " << CrashModel::describe(atLog) << firstHandDifference(seen.state, atLog)
        << "\n  one past: " << CrashModel::describe(pastLog) << firstHandDifference(seen.state, pastLog);
    if (seen.results != CrashModel::resultLines(pastLog) && seen.results != CrashModel::resultLines(atLog))
        out << "\n  list lines differ from both";
    return out.str();
}

std::string driverPath()
{
    std::error_code error;
    fs::path self = fs::read_symlink("/proc/self/exe", error);
    fs::path driver = self.parent_path() / "crash_driver";
    return !error && ::access(driver.c_str(), X_OK) == 0 ? driver.string() : std::string();
}

struct Driver {
    pid_t pid = -1;
    int ready = -1; // read end of the driver's standard output
};

// Runs the driver executable when it was built, else a fork of this test
// that runs the same driver code.
Driver spawnDriver(const std::vector<std::string>& args, const std::string& errorFile)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return {};
    static const std::string executable = driverPath();
    pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(fds[1], STDOUT_FILENO);
        ::close(fds[0]);
        ::close(fds[1]);
        if (std::FILE* err = std::fopen(errorFile.c_str(), "a"))
            ::dup2(::fileno(err), STDERR_FILENO);
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>("crash_driver"));
        for (const std::string& arg : args)
            argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        if (!executable.empty())
            ::execv(executable.c_str(), argv.data());
        ::_exit(runCrashDriver(static_cast<int>(argv.size()) - 1, argv.data()));
    }
    ::close(fds[1]);
    return {pid, fds[0]};
}

// Waits for the driver's end: true when a SIGKILL ended it, `exited` when it
// ended by itself with status 0.
bool endOf(Driver& driver, bool& exited)
{
    int status = 0;
    ::waitpid(driver.pid, &status, 0);
    ::close(driver.ready);
    exited = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

bool waitUntilReady(int fd)
{
    char c;
    return ::read(fd, &c, 1) == 1;
}

long lastLoggedStep(const std::string& logFile, long atLeast)
{
    std::ifstream in(logFile);
    std::string line;
    long last = atLeast;
    while (std::getline(in, line))
        if (!line.empty() && in.good())
            last = std::max(last, std::strtol(line.c_str(), nullptr, 10));
    return last;
}

struct Tally {
    int kills = 0;
    int violations = 0;
    // Not violations: a settings confirmation whose names reached the
    // preferences while its write group did not reach the store. They are
    // two stores, and this is also what a rolled-back group leaves.
    int splitSettings = 0;
    long steps = 0;
    std::vector<std::string> reports;
};

class CrashSession {
public:
    CrashSession(std::uint32_t seed, Tally& tally)
        : m_seed(seed)
        , m_tally(tally)
        , m_random(seed)
    {
        char pattern[] = "/tmp/tilewise-crash-XXXXXX";
        m_dir = ::mkdtemp(pattern);
        startOver();
    }
    ~CrashSession()
    {
        std::error_code ignored;
        fs::remove_all(m_dir, ignored);
    }

    // One run of the driver, one kill, one check. False when the driver
    // could not go on.
    bool killOnce()
    {
        Driver driver = spawnDriver({documents(), std::to_string(m_seed), log(), std::to_string(m_step)}, errors());
        if (driver.pid < 0)
            return false;
        bool early = std::uniform_int_distribution<int>(0, 4)(m_random) == 0;
        if (early) {
            // A moment inside the start-up: the load writes too.
            std::this_thread::sleep_for(pick(m_startup));
        } else {
            auto begin = Clock::now();
            if (waitUntilReady(driver.ready))
                m_startup = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - begin);
            std::this_thread::sleep_for(pick(kRunning));
        }
        ::kill(driver.pid, SIGKILL);
        int status = 0;
        ::waitpid(driver.pid, &status, 0);
        ::close(driver.ready);
        bool killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
        if (killed)
            ++m_tally.kills;
        check();
        if (!killed) {
            report("the driver ended by itself (status " + std::to_string(status) + "): " + readBytes(errors()));
            return false;
        }
        // A driver says nothing on its error output while it runs, so any text
        // there is a fault, such as a memory checker's report that the kill cut
        // short before the driver could end by itself.
        if (std::string written = readBytes(errors()); !written.empty()) {
            report("the driver wrote to its error output before the kill: " + written);
            return false;
        }
        return true;
    }

private:
    static constexpr std::chrono::microseconds kRunning{100000};

    std::string documents() const { return m_dir + "/Documents"; }
    std::string log() const { return m_dir + "/steps.log"; }
    std::string errors() const { return m_dir + "/driver.err"; }

    std::chrono::microseconds pick(std::chrono::microseconds upTo)
    {
        return std::chrono::microseconds(std::uniform_int_distribution<long>(0, upTo.count())(m_random));
    }

    void startOver()
    {
        std::error_code ignored;
        fs::remove_all(documents(), ignored);
        fs::remove(log(), ignored);
        m_state = CrashModel::initialState();
        m_step = 0;
    }

    void check()
    {
        long logged = lastLoggedStep(log(), m_step);
        CrashModel::advance(m_state, m_seed, m_step, logged);
        m_step = logged;
        CrashState past = m_state;
        CrashModel::advance(past, m_seed, logged, logged + 1);
        Observation seen = observe(documents());
        if (matches(seen, past)) {
            m_state = past;
            m_step = logged + 1;
        } else if (isSplitSettings(seen, past)) {
            // The step is played again from the state before it.
            ++m_tally.splitSettings;
        } else if (!matches(seen, m_state)) {
            std::ostringstream out;
            out << "seed " << m_seed << ", after " << logged << " logged steps (next: "
                << CrashModel::describe(CrashModel::makeOp(m_seed, logged, m_state)) << ")"
                << explain(seen, m_state, past);
            report(out.str());
            startOver();
        }
        m_tally.steps = std::max(m_tally.steps, m_step);
    }

    // The store as logged, the preferences one step past it: the names of a
    // settings step, or the halving switch, which saves itself before the
    // group that re-prices the game.
    bool isSplitSettings(const Observation& seen, const CrashState& past) const
    {
        CrashState halfway = m_state;
        halfway.names = past.names;
        halfway.halving = past.halving;
        const CrashOpKind kind = CrashModel::makeOp(m_seed, m_step, m_state).kind;
        return (kind == CrashOpKind::Settings || kind == CrashOpKind::HalvingToggle) && matches(seen, halfway);
    }

    void report(const std::string& text)
    {
        ++m_tally.violations;
        if (m_tally.reports.size() < 8)
            m_tally.reports.push_back(text);
    }

    std::uint32_t m_seed;
    Tally& m_tally;
    std::mt19937 m_random;
    std::string m_dir;
    CrashState m_state;
    long m_step = 0;
    std::chrono::microseconds m_startup{20000};
};

int killCount()
{
    const char* text = std::getenv("TILEWISE_CRASH_KILLS");
    int kills = text ? std::atoi(text) : 0;
    return kills > 0 ? kills : 60;
}

} // namespace

TEST(CrashConsistency, NoKillLosesAStepOrStoresHalfOfOne)
{
    const std::uint32_t seeds[] = {11, 2024, 90210};
    const int kills = killCount();
    Tally tally;
    for (std::size_t i = 0; i < 3; ++i) {
        CrashSession session(seeds[i], tally);
        int share = kills / 3 + (static_cast<int>(i) < kills % 3 ? 1 : 0);
        for (int k = 0; k < share; ++k)
            if (!session.killOnce())
                break;
    }
    std::printf("kills: %d, violations: %d, longest session: %ld steps; settings split between preferences and "
                "store (allowed): %d\n",
                tally.kills, tally.violations, tally.steps, tally.splitSettings);
    for (const std::string& text : tally.reports)
        ADD_FAILURE() << text;
    EXPECT_EQ(tally.violations, 0);
    EXPECT_GE(tally.kills, kills * 9 / 10);
}

// The model and the driver agree before any kill: a session played to its
// end matches, step by step, what a restart shows.
TEST(CrashConsistency, ACleanSessionMatchesTheModelAtEveryRestart)
{
    char pattern[] = "/tmp/tilewise-crash-XXXXXX";
    std::string dir = ::mkdtemp(pattern);
    const std::uint32_t seed = 7;
    CrashState state = CrashModel::initialState();
    long step = 0;
    for (long chunk : {1L, 5L, 20L, 120L}) {
        Driver driver = spawnDriver({dir + "/Documents", std::to_string(seed), dir + "/steps.log", std::to_string(step),
                                     std::to_string(chunk)},
                                    dir + "/driver.err");
        bool exited = false;
        endOf(driver, exited);
        ASSERT_TRUE(exited) << readBytes(dir + "/driver.err");
        CrashModel::advance(state, seed, step, step + chunk);
        step += chunk;
        Observation seen = observe(dir + "/Documents");
        EXPECT_TRUE(matches(seen, state)) << "after " << step << " steps" << explain(seen, state, state);
    }
    std::error_code ignored;
    fs::remove_all(dir, ignored);
}

namespace {

void copyFolder(const std::string& from, const std::string& to)
{
    std::error_code ignored;
    fs::remove_all(to, ignored);
    fs::copy(from, to, fs::copy_options::recursive);
}

// The steps that end, bring back or remove a kept game, at most `perKind` of
// each kind, in the order a session plays them.
std::vector<long> stepsThatKeepOrLoseGames(std::uint32_t seed, int perKind, long within)
{
    std::vector<long> steps;
    int resets = 0, restores = 0, deletions = 0;
    CrashState state = CrashModel::initialState();
    for (long step = 0; step < within; ++step) {
        CrashOp op = CrashModel::makeOp(seed, step, state);
        int* count = op.kind == CrashOpKind::Reset && !state.hands.empty() ? &resets
            : op.kind == CrashOpKind::Restore                              ? &restores
            : op.kind == CrashOpKind::FinishedDeletion                     ? &deletions
                                                                           : nullptr;
        if (count && (*count)++ < perKind)
            steps.push_back(step);
        CrashModel::apply(state, op);
    }
    return steps;
}

} // namespace

// The driver stops itself at each write of one step in turn: every file
// written, created, truncated, renamed or removed by a reset that keeps the
// game, a restore from a backup, or the deletion of a finished game. Each
// restart must show the step whole, or not at all with the store's bytes as
// they were before it.
TEST(CrashConsistency, AKillAtAnyWriteKeepsOrLosesAGameWholly)
{
    const std::uint32_t seed = 2024;
    const char* text = std::getenv("TILEWISE_CRASH_WRITE_STEPS");
    const int perKind = text && std::atoi(text) > 0 ? std::atoi(text) : 1;
    const std::vector<long> targets = stepsThatKeepOrLoseGames(seed, perKind, 20000);
    ASSERT_EQ(targets.size(), 3u * static_cast<std::size_t>(perKind)) << "the session lacks a kind of step";

    char pattern[] = "/tmp/tilewise-crash-XXXXXX";
    const std::string dir = ::mkdtemp(pattern);
    const std::string played = dir + "/played", before = dir + "/before", work = dir + "/work";
    fs::create_directories(played);
    CrashState state = CrashModel::initialState();
    long step = 0;
    int kills = 0, whole = 0, undone = 0, violations = 0;
    std::vector<std::string> faults;
    auto fault = [&](const std::string& what) {
        ++violations;
        if (faults.size() < 8)
            faults.push_back(what);
    };
    for (long target : targets) {
        // Played without a kill up to the step, then kept as it stands.
        if (target > step) {
            Driver driver = spawnDriver({played + "/Documents", std::to_string(seed), played + "/steps.log",
                                         std::to_string(step), std::to_string(target - step)},
                                        dir + "/driver.err");
            bool exited = false;
            endOf(driver, exited);
            ASSERT_TRUE(exited) << readBytes(dir + "/driver.err");
            CrashModel::advance(state, seed, step, target);
            step = target;
        }
        const CrashOp op = CrashModel::makeOp(seed, target, state);
        CrashState after = state;
        CrashModel::apply(after, op);
        copyFolder(played, before);
        Observation start = observe(before + "/Documents");
        ASSERT_TRUE(matches(start, state)) << "before step " << target << explain(start, state, state);
        const std::string storeBefore = readBytes(before + "/Documents/mahjong.db");

        long writes = -1;
        for (long n = 1; writes < 0 && n < 100000; ++n) {
            copyFolder(played, work);
            std::error_code ignored;
            fs::remove(dir + "/driver.err", ignored);
            Driver driver = spawnDriver({work + "/Documents", std::to_string(seed), work + "/steps.log",
                                         std::to_string(target), "1", std::to_string(n)},
                                        dir + "/driver.err");
            bool exited = false;
            bool killed = endOf(driver, exited);
            std::string where = CrashModel::describe(op) + " at step " + std::to_string(target) + ", write " +
                                std::to_string(n);
            if (!killed && !exited) {
                fault(where + ": the driver failed: " + readBytes(dir + "/driver.err"));
                break;
            }
            Observation seen = observe(work + "/Documents");
            if (!killed) {
                writes = n - 1;
                if (!matches(seen, after))
                    fault(where + ", no kill: the step did not take" + explain(seen, state, after));
                continue;
            }
            ++kills;
            if (matches(seen, after)) {
                ++whole;
            } else if (matches(seen, state)) {
                ++undone;
                if (readBytes(work + "/Documents/mahjong.db") != storeBefore)
                    fault(where + ": the step was undone but the store's bytes changed");
            } else {
                fault(where + ": half of the step" + explain(seen, state, after));
            }
        }
        std::printf("%s at step %ld: %ld writes\n", CrashModel::describe(op).c_str(), target, writes);
        // The played copy goes on from the step done whole.
        copyFolder(work, played);
        state = after;
        step = target + 1;
    }
    std::printf("kills at a write: %d (step whole after %d, undone after %d), violations: %d\n", kills, whole, undone,
                violations);
    for (const std::string& text : faults)
        ADD_FAILURE() << text;
    std::error_code ignored;
    fs::remove_all(dir, ignored);
}
