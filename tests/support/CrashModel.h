#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The observable game after a number of steps of a seeded session, worked
// out without the app: what a restart must show if nothing confirmed is lost
// and no write group is half-stored.

struct CrashHand {
    // As the score row stores them: a draw has winner -1 and loser 100, a
    // false win the offender and loser 101, a 包自摸 the winner and loser 110 + payer.
    int winIdx = 0;
    int loserIdx = 0;
    int fan = 0;
    int jong = 0;
    int wind = 0;
    int round = 0;
    std::array<int, 4> changes{};

    bool operator==(const CrashHand&) const = default;
};

// A wheel turned by hand, kept as a row of its own: the seat, what it added,
// and how many of the listed hands were stored before it.
struct CrashTurn {
    int index = 0;
    int delta = 0;
    int handsBefore = 0;

    bool operator==(const CrashTurn&) const = default;
};

// The house rules a session plays by, as the settings screen offers them.
struct CrashRules {
    int payment = 0; // 1: 半銃
    int minFan = 1;
    int capFan = 0;
    bool extraFans = false;
    int afterDraw = 0; // 1: the deal passes
    int falseWinFan = 0;

    bool operator==(const CrashRules&) const = default;
};

// A game that a reset kept, newest first in CrashState::finished.
struct CrashFinished {
    std::array<int, 4> totals{};
    int hands = 0;

    bool operator==(const CrashFinished&) const = default;
};

struct CrashState;

// What the newest backup file holds. The app does not show it, so it never
// tells two states apart.
struct CrashBackup {
    std::shared_ptr<const CrashState> state;

    bool operator==(const CrashBackup&) const { return true; }
};

struct CrashState {
    std::vector<CrashHand> hands;
    std::array<int, 4> totals{};
    // What the wheels were turned by hand since the game began.
    std::array<int, 4> adjustments{};
    std::vector<CrashTurn> turns;
    int jong = 0;
    int wind = 0;
    int round = 0;
    int scoreType = 0;
    bool halving = false;
    CrashRules rules;
    // What the counter screen shows (the preferences) and what the record
    // list shows (the newest names snapshot).
    std::array<std::string, 4> names;
    std::array<std::string, 4> listNames;
    std::vector<CrashFinished> finished;
    CrashBackup backup;

    bool operator==(const CrashState&) const = default;
};

enum class CrashOpKind {
    Hand, WindButton, RoundButton, WheelTurn, Correction, Deletion, Settings, HalvingToggle, Reset,
    Draw, FalseWin, PaidSelfDraw, Undo, Rules, Backup, Restore, FinishedDeletion,
};

struct CrashOp {
    CrashOpKind kind = CrashOpKind::Hand;
    int winIdx = 0;
    int loserIdx = 0;
    int fan = 1;
    // The wheel, the listed hand, or the finished game (newest first).
    int index = 0;
    int delta = 0;
    int scoreType = 0;
    // The halving switch's state after the step.
    bool halving = false;
    std::array<std::string, 4> names;
    // The rules chosen by a rules step.
    CrashRules rules;
};

class CrashModel {
public:
    static CrashState initialState();
    // The step's operation: a function of the seed, the step and the state.
    static CrashOp makeOp(std::uint32_t seed, long step, const CrashState& state);
    static void apply(CrashState& state, const CrashOp& op);
    // Advances a state that stands after `from` steps to `to` steps.
    static void advance(CrashState& state, std::uint32_t seed, long from, long to);

    // The record list's two lines per hand and per turn, in the order they
    // happened; the context line without its time.
    static std::vector<std::string> resultLines(const CrashState& state);
    static std::vector<std::string> contextLines(const CrashState& state);
    static std::string describe(const CrashOp& op);
    static std::string describe(const CrashState& state);
    // The names a session types, bad ones among them.
    static const std::vector<std::string>& namePool();
};
