#include "support/CrashModel.h"

#include <algorithm>
#include <random>
#include <sstream>

namespace {

const char* const kWinds[4] = {"東", "南", "西", "北"};
const char* const kDefaultNames[4] = {"玩家甲", "玩家乙", "玩家丙", "玩家丁"};

// 13 fan is the limit of both tables: 8192 and 384.
int points(int scoreType, int fan)
{
    static const int halfSteps[9] = {24, 32, 48, 64, 96, 128, 192, 256, 384};
    if (fan < 0)
        return 0;
    if (scoreType == 0 || fan <= 4)
        return 1 << fan;
    return halfSteps[std::min(fan, 13) - 5];
}

int cappedFan(const CrashRules& rules, int fan) { return rules.capFan > 0 && fan > rules.capFan ? rules.capFan : fan; }

int penaltyFan(const CrashRules& rules)
{
    if (rules.falseWinFan > 0)
        return rules.falseWinFan;
    return rules.capFan > 0 ? rules.capFan : 13;
}

// The changes of a stored row under the state's type, rules and halving.
std::array<int, 4> changesOf(const CrashState& state, int winIdx, int loserIdx, int fan)
{
    std::array<int, 4> changes{};
    auto at = [&](int i) -> int& { return changes[static_cast<std::size_t>(i)]; };
    if (loserIdx == 100)
        return changes; // a draw
    if (loserIdx == 101) {
        int each = points(state.scoreType, penaltyFan(state.rules));
        changes.fill(each);
        at(winIdx) = -3 * each;
        return changes;
    }
    int p = points(state.scoreType, cappedFan(state.rules, fan));
    // Only even points halve; a 1-point self-draw stays whole.
    bool halve = state.halving && p % 2 == 0;
    if (loserIdx >= 110) {
        int whole = halve ? 3 * p / 2 : 3 * p;
        at(winIdx) = whole;
        at(loserIdx - 110) = -whole;
    } else if (loserIdx == 4) {
        int pay = halve ? p / 2 : p;
        changes.fill(-pay);
        at(winIdx) = halve ? 3 * p / 2 : 3 * p;
    } else if (state.rules.payment == 1 && p % 4 == 0) {
        changes.fill(-p / 4);
        at(winIdx) = p;
        at(loserIdx) = -p / 2;
    } else {
        at(winIdx) = p;
        at(loserIdx) = -p;
    }
    return changes;
}

// The rebuild values every hand again under the type, the rules and the
// halving in force and adds what the wheels were turned by hand.
void rebuild(CrashState& state)
{
    state.totals = state.adjustments;
    for (const CrashHand& hand : state.hands) {
        auto changes = changesOf(state, hand.winIdx, hand.loserIdx, hand.fan);
        for (std::size_t i = 0; i < 4; ++i)
            state.totals[i] += changes[i];
    }
}

void passDeal(CrashState& state)
{
    if (++state.round == 4) {
        state.round = 0;
        state.wind = (state.wind + 1) % 4;
    }
    state.jong = (state.jong + 1) % 4;
}

// A new row at the end of the game; the deal passes after a win the dealer
// did not make, after a draw when the rules say so, never after a false win.
void applyRow(CrashState& state, int winIdx, int loserIdx, int fan)
{
    CrashHand hand{winIdx, loserIdx, fan, state.jong, state.wind, state.round, {}};
    hand.changes = changesOf(state, winIdx, loserIdx, fan);
    for (std::size_t i = 0; i < 4; ++i)
        state.totals[i] += hand.changes[i];
    state.hands.push_back(hand);
    bool passes = loserIdx == 100 ? state.rules.afterDraw == 1 : loserIdx != 101 && state.jong != winIdx;
    if (passes)
        passDeal(state);
}

void applyCorrection(CrashState& state, const CrashOp& op)
{
    CrashHand& hand = state.hands.at(static_cast<std::size_t>(op.index));
    hand.winIdx = op.winIdx;
    hand.loserIdx = op.loserIdx;
    hand.fan = op.fan;
    hand.changes = changesOf(state, op.winIdx, op.loserIdx, op.fan);
    rebuild(state);
}

// Undo takes back the newest change: a turn made after the last hand, or
// the newest hand, back to the deal it was played in.
void applyUndo(CrashState& state)
{
    if (!state.turns.empty() && state.turns.back().handsBefore == static_cast<int>(state.hands.size())) {
        const CrashTurn turn = state.turns.back();
        state.turns.pop_back();
        state.adjustments[static_cast<std::size_t>(turn.index)] -= turn.delta;
        rebuild(state);
        return;
    }
    const CrashHand hand = state.hands.back();
    state.hands.pop_back();
    state.jong = hand.jong;
    state.wind = hand.wind;
    state.round = hand.round;
    rebuild(state);
}

void applySettings(CrashState& state, const CrashOp& op)
{
    state.names = op.names;
    state.listNames = op.names;
    if (op.scoreType != state.scoreType) {
        state.scoreType = op.scoreType;
        rebuild(state);
    }
}

void applyReset(CrashState& state)
{
    // The archive keeps the game it ends when a hand (a draw too) was played in it.
    if (!state.hands.empty())
        state.finished.insert(state.finished.begin(), CrashFinished{state.totals, static_cast<int>(state.hands.size())});
    // The new game keeps the rules.
    state.hands.clear();
    state.totals.fill(0);
    state.adjustments.fill(0);
    state.turns.clear();
    state.jong = state.wind = state.round = 0;
}

struct Rng {
    explicit Rng(std::uint32_t seed, long step)
        : engine(seed * 2654435761u ^ static_cast<std::uint32_t>(step) * 40503u ^ static_cast<std::uint32_t>(step >> 16))
    {
    }
    int below(int n) { return static_cast<int>(engine() % static_cast<std::uint32_t>(n)); }
    std::mt19937 engine;
};

int minimumOf(const CrashRules& rules) { return rules.payment == 1 ? std::max(rules.minFan, 2) : rules.minFan; }

// A fan the counter screen takes under the rules: the buttons, or 0 and 13
// from the other-fan sheet when they are offered.
int chooseFan(Rng& rng, const CrashRules& rules)
{
    int least = std::max(minimumOf(rules), rules.extraFans ? 0 : 1);
    int most = rules.extraFans ? 13 : 12;
    return least + rng.below(most - least + 1);
}

void chooseHand(Rng& rng, CrashOp& op, const CrashRules& rules)
{
    op.winIdx = rng.below(4);
    op.loserIdx = rng.below(4);
    if (op.loserIdx >= op.winIdx)
        ++op.loserIdx; // 0-4 without the winner; 4 is the self-draw
    op.fan = chooseFan(rng, rules);
}

// Rules that differ from those in force in at least one choice.
CrashRules chooseRules(Rng& rng, const CrashRules& now)
{
    static const int caps[4] = {0, 8, 10, 13};
    static const int penalties[5] = {0, 5, 8, 10, 13};
    CrashRules rules;
    do {
        rules.payment = rng.below(2);
        rules.minFan = rng.below(6);
        if (rules.payment == 1)
            rules.minFan = std::max(rules.minFan, 2);
        rules.capFan = caps[rng.below(4)];
        rules.extraFans = rng.below(2) == 1;
        rules.afterDraw = rng.below(2);
        rules.falseWinFan = penalties[rng.below(5)];
    } while (rules == now);
    return rules;
}

} // namespace

const std::vector<std::string>& CrashModel::namePool()
{
    static const std::vector<std::string> pool = {
        "阿明", "Bob", "<img src=x onerror=alert(1)>", "%d%@%%", "'; drop table score; --", "O\"Brien's",
        "😀🀄", "שלום עליכם", "", "玩家甲"};
    return pool;
}

CrashState CrashModel::initialState()
{
    CrashState state;
    for (std::size_t i = 0; i < 4; ++i)
        state.names[i] = state.listNames[i] = kDefaultNames[i];
    return state;
}

CrashOp CrashModel::makeOp(std::uint32_t seed, long step, const CrashState& state)
{
    Rng rng(seed, step);
    CrashOp op;
    int roll = rng.below(100);
    bool anyHand = !state.hands.empty();
    if (roll < 45 || (roll >= 66 && roll < 84 && !anyHand)) {
        // A fifth of the hands are the other kinds, and an undo when a hand stands.
        int kind = rng.below(20);
        chooseHand(rng, op, state.rules);
        op.kind = CrashOpKind::Hand;
        if (kind == 0) {
            op.kind = CrashOpKind::Draw;
        } else if (kind == 1) {
            op.kind = CrashOpKind::FalseWin;
        } else if (kind == 2) {
            op.kind = CrashOpKind::PaidSelfDraw;
            if (op.loserIdx == 4)
                op.loserIdx = (op.winIdx + 1) % 4;
        } else if (kind == 3 && anyHand) {
            op.kind = CrashOpKind::Undo;
        } else if (kind == 4) {
            op.kind = CrashOpKind::Rules;
            op.rules = chooseRules(rng, state.rules);
        }
    } else if (roll < 52) {
        op.kind = CrashOpKind::WindButton;
    } else if (roll < 59) {
        op.kind = CrashOpKind::RoundButton;
    } else if (roll < 66) {
        op.kind = CrashOpKind::WheelTurn;
        op.index = rng.below(4);
        op.delta = rng.below(101) - 50;
        if (op.delta == 0)
            op.delta = 7;
    } else if (roll < 78) {
        op.kind = CrashOpKind::Correction;
        chooseHand(rng, op, state.rules);
        // The editor's fan buttons: 1 to 12.
        op.fan = std::clamp(op.fan, std::max(minimumOf(state.rules), 1), 12);
        op.index = rng.below(static_cast<int>(state.hands.size()));
    } else if (roll < 84) {
        op.kind = CrashOpKind::Deletion;
        op.index = rng.below(static_cast<int>(state.hands.size()));
    } else if (roll < 92) {
        op.kind = CrashOpKind::Settings;
        op.names = state.names;
        const auto& pool = namePool();
        for (auto& name : op.names)
            if (rng.below(2) == 0)
                name = pool[static_cast<std::size_t>(rng.below(static_cast<int>(pool.size())))];
        op.scoreType = rng.below(2);
    } else if (roll < 97) {
        op.kind = CrashOpKind::HalvingToggle;
        op.halving = !state.halving;
    } else if (roll < 98 || (roll == 98 && state.finished.empty())) {
        op.kind = CrashOpKind::Reset;
    } else if (roll == 98) {
        op.kind = CrashOpKind::FinishedDeletion;
        op.index = rng.below(static_cast<int>(state.finished.size()));
    } else {
        // A restore of the newest backup, or a new backup.
        op.kind = state.backup.state && rng.below(2) == 0 ? CrashOpKind::Restore : CrashOpKind::Backup;
    }
    return op;
}

void CrashModel::apply(CrashState& state, const CrashOp& op)
{
    switch (op.kind) {
    case CrashOpKind::Hand: applyRow(state, op.winIdx, op.loserIdx, op.fan); break;
    case CrashOpKind::Draw: applyRow(state, -1, 100, 0); break;
    case CrashOpKind::FalseWin: applyRow(state, op.winIdx, 101, 0); break;
    case CrashOpKind::PaidSelfDraw: applyRow(state, op.winIdx, 110 + op.loserIdx, op.fan); break;
    case CrashOpKind::Undo: applyUndo(state); break;
    case CrashOpKind::Rules:
        state.rules = op.rules;
        rebuild(state);
        break;
    case CrashOpKind::WindButton: state.wind = (state.wind + 1) % 4; break;
    case CrashOpKind::RoundButton: passDeal(state); break;
    case CrashOpKind::WheelTurn:
        state.totals[static_cast<std::size_t>(op.index)] += op.delta;
        state.adjustments[static_cast<std::size_t>(op.index)] += op.delta;
        state.turns.push_back({op.index, op.delta, static_cast<int>(state.hands.size())});
        break;
    case CrashOpKind::Correction: applyCorrection(state, op); break;
    case CrashOpKind::Deletion:
        state.hands.erase(state.hands.begin() + op.index);
        for (CrashTurn& turn : state.turns)
            if (turn.handsBefore > op.index)
                --turn.handsBefore;
        rebuild(state);
        break;
    case CrashOpKind::Settings: applySettings(state, op); break;
    case CrashOpKind::HalvingToggle:
        state.halving = op.halving;
        rebuild(state);
        break;
    case CrashOpKind::Reset: applyReset(state); break;
    case CrashOpKind::Backup: {
        CrashState copy = state;
        copy.backup = {};
        state.backup.state = std::make_shared<const CrashState>(std::move(copy));
        break;
    }
    case CrashOpKind::Restore: {
        // The backup file stays where it was and can be restored again.
        CrashBackup kept = state.backup;
        state = *kept.state;
        state.backup = kept;
        break;
    }
    case CrashOpKind::FinishedDeletion: state.finished.erase(state.finished.begin() + op.index); break;
    }
}

void CrashModel::advance(CrashState& state, std::uint32_t seed, long from, long to)
{
    for (long step = from; step < to; ++step)
        apply(state, makeOp(seed, step, state));
}

namespace {

// The turns stored after `hands` of the listed hands and before the next.
template<typename Line>
void turnsAt(const CrashState& state, int hands, std::vector<std::string>& lines, Line line)
{
    for (const CrashTurn& turn : state.turns)
        if (turn.handsBefore == hands)
            lines.push_back(line(turn));
}

} // namespace

std::vector<std::string> CrashModel::resultLines(const CrashState& state)
{
    std::vector<std::string> lines;
    auto name = [&](int i) { return state.listNames[static_cast<std::size_t>(i)]; };
    auto turnLine = [&](const CrashTurn& turn) {
        return "手動調整：" + name(turn.index) + " " + (turn.delta > 0 ? "+" : "") + std::to_string(turn.delta);
    };
    int listed = 0;
    for (const CrashHand& hand : state.hands) {
        turnsAt(state, listed++, lines, turnLine);
        if (hand.loserIdx == 100) {
            lines.push_back("流局。");
            continue;
        }
        // The list values every hand as the totals count it: halved self-draws too.
        auto changes = changesOf(state, hand.winIdx, hand.loserIdx, hand.fan);
        if (hand.loserIdx == 101) {
            lines.push_back(name(hand.winIdx) + "詐糊，賠每家" + std::to_string(changes[(hand.winIdx + 1) % 4]) + "點。");
            continue;
        }
        bool capped = cappedFan(state.rules, hand.fan) != hand.fan;
        int won = changes[static_cast<std::size_t>(hand.winIdx)];
        std::string tail = std::to_string(hand.fan) + "番" + (capped ? "（爆棚）" : "") + "，" + std::to_string(won) + "點。";
        if (hand.loserIdx >= 110)
            lines.push_back(name(hand.winIdx) + "自摸，" + name(hand.loserIdx - 110) + "包，" + tail);
        else if (hand.loserIdx == 4)
            lines.push_back(name(hand.winIdx) + "自摸，" + tail);
        else
            lines.push_back(name(hand.winIdx) + "食胡，" + name(hand.loserIdx) + "出銃，" + tail);
    }
    turnsAt(state, listed, lines, turnLine);
    return lines;
}

std::vector<std::string> CrashModel::contextLines(const CrashState& state)
{
    std::vector<std::string> lines;
    auto turnContext = [](const CrashTurn&) { return std::string("-手動調整"); };
    int listed = 0;
    for (const CrashHand& hand : state.hands) {
        turnsAt(state, listed++, lines, turnContext);
        lines.push_back(std::string("-") + kWinds[hand.wind] + "圈" + kWinds[hand.round] + "局，庒：" +
                        state.listNames[static_cast<std::size_t>(hand.jong)]);
    }
    turnsAt(state, listed, lines, turnContext);
    return lines;
}

std::string CrashModel::describe(const CrashOp& op)
{
    static const char* const kinds[] = {"hand", "wind", "round", "wheel", "correction", "deletion",
                                        "settings", "halving", "reset", "draw", "false win", "paid self-draw",
                                        "undo", "rules", "backup", "restore", "finished deletion"};
    std::ostringstream out;
    out << kinds[static_cast<int>(op.kind)] << " w" << op.winIdx << " l" << op.loserIdx << " f" << op.fan << " i"
        << op.index << " d" << op.delta << " t" << op.scoreType;
    if (op.kind == CrashOpKind::Rules)
        out << " rules " << op.rules.payment << op.rules.minFan << " cap" << op.rules.capFan << " x"
            << op.rules.extraFans << " d" << op.rules.afterDraw << " p" << op.rules.falseWinFan;
    return out.str();
}

std::string CrashModel::describe(const CrashState& state)
{
    std::ostringstream out;
    out << "hands " << state.hands.size() << ", totals " << state.totals[0] << " " << state.totals[1] << " "
        << state.totals[2] << " " << state.totals[3] << ", jong " << state.jong << " wind " << state.wind
        << " round " << state.round << ", type " << state.scoreType << ", halving " << state.halving << ", rules "
        << state.rules.payment << state.rules.minFan << " cap" << state.rules.capFan << " x" << state.rules.extraFans
        << " d" << state.rules.afterDraw << " p" << state.rules.falseWinFan << ", names";
    for (const auto& name : state.names)
        out << " [" << name << "]";
    out << ", list names";
    for (const auto& name : state.listNames)
        out << " [" << name << "]";
    out << ", finished";
    for (const auto& game : state.finished)
        out << " [" << game.totals[0] << " " << game.totals[1] << " " << game.totals[2] << " " << game.totals[3]
            << " in " << game.hands << "]";
    return out.str();
}
