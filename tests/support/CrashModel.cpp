#include "support/CrashModel.h"

#include <random>
#include <sstream>

namespace {

const char* const kWinds[4] = {"東", "南", "西", "北"};
const char* const kDefaultNames[4] = {"玩家甲", "玩家乙", "玩家丙", "玩家丁"};

int points(int scoreType, int fan)
{
    static const int halfSteps[8] = {24, 32, 48, 64, 96, 128, 192, 256};
    if (fan < 0)
        return 0;
    if (scoreType == 0 || fan <= 4)
        return 1 << fan;
    return halfSteps[fan - 5];
}

std::array<int, 4> changesOf(int scoreType, int winIdx, int loserIdx, int fan, bool halving)
{
    std::array<int, 4> changes{};
    int p = points(scoreType, fan);
    if (loserIdx == 4) {
        int win = 3 * p;
        int pay = p;
        if (halving) {
            win /= 2;
            pay /= 2;
        }
        changes.fill(-pay);
        changes[static_cast<std::size_t>(winIdx)] = win;
    } else {
        changes[static_cast<std::size_t>(winIdx)] = p;
        changes[static_cast<std::size_t>(loserIdx)] = -p;
    }
    return changes;
}

// The rebuild values every hand again under the halving in force. Wheels
// turned by hand are lost to it.
void rebuild(CrashState& state)
{
    state.totals.fill(0);
    for (const CrashHand& hand : state.hands) {
        auto changes = changesOf(state.scoreType, hand.winIdx, hand.loserIdx, hand.fan,
                                 state.halving && hand.loserIdx == 4);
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

void applyHand(CrashState& state, const CrashOp& op)
{
    CrashHand hand{op.winIdx, op.loserIdx, op.fan, state.jong, state.wind, state.round, {}};
    hand.changes = changesOf(state.scoreType, op.winIdx, op.loserIdx, op.fan, state.halving && op.loserIdx == 4);
    for (std::size_t i = 0; i < 4; ++i)
        state.totals[i] += hand.changes[i];
    state.hands.push_back(hand);
    if (state.jong != op.winIdx)
        passDeal(state);
}

void applyCorrection(CrashState& state, const CrashOp& op)
{
    CrashHand& hand = state.hands.at(static_cast<std::size_t>(op.index));
    hand.winIdx = op.winIdx;
    hand.loserIdx = op.loserIdx;
    hand.fan = op.fan;
    hand.changes = changesOf(state.scoreType, op.winIdx, op.loserIdx, op.fan, false);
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
    state.hands.clear();
    state.totals.fill(0);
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

void chooseHand(Rng& rng, CrashOp& op)
{
    op.winIdx = rng.below(4);
    op.loserIdx = rng.below(4);
    if (op.loserIdx >= op.winIdx)
        ++op.loserIdx; // 0-4 without the winner; 4 is the self-draw
    op.fan = 1 + rng.below(12);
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
        op.kind = CrashOpKind::Hand;
        chooseHand(rng, op);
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
        chooseHand(rng, op);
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
    } else {
        op.kind = CrashOpKind::Reset;
    }
    return op;
}

void CrashModel::apply(CrashState& state, const CrashOp& op)
{
    switch (op.kind) {
    case CrashOpKind::Hand: applyHand(state, op); break;
    case CrashOpKind::WindButton: state.wind = (state.wind + 1) % 4; break;
    case CrashOpKind::RoundButton: passDeal(state); break;
    case CrashOpKind::WheelTurn: state.totals[static_cast<std::size_t>(op.index)] += op.delta; break;
    case CrashOpKind::Correction: applyCorrection(state, op); break;
    case CrashOpKind::Deletion:
        state.hands.erase(state.hands.begin() + op.index);
        rebuild(state);
        break;
    case CrashOpKind::Settings: applySettings(state, op); break;
    case CrashOpKind::HalvingToggle:
        state.halving = op.halving;
        rebuild(state);
        break;
    case CrashOpKind::Reset: applyReset(state); break;
    }
}

void CrashModel::advance(CrashState& state, std::uint32_t seed, long from, long to)
{
    for (long step = from; step < to; ++step)
        apply(state, makeOp(seed, step, state));
}

std::vector<std::string> CrashModel::resultLines(const CrashState& state)
{
    std::vector<std::string> lines;
    for (const CrashHand& hand : state.hands) {
        int shown = points(state.scoreType, hand.fan) * (hand.loserIdx == 4 ? 3 : 1);
        const std::string& winner = state.listNames[static_cast<std::size_t>(hand.winIdx)];
        std::string tail = std::to_string(hand.fan) + "番，" + std::to_string(shown) + "點。";
        if (hand.loserIdx == 4)
            lines.push_back(winner + "自摸，" + tail);
        else
            lines.push_back(winner + "食胡，" + state.listNames[static_cast<std::size_t>(hand.loserIdx)] + "出銃，" + tail);
    }
    return lines;
}

std::vector<std::string> CrashModel::contextLines(const CrashState& state)
{
    std::vector<std::string> lines;
    for (const CrashHand& hand : state.hands)
        lines.push_back(std::string("-") + kWinds[hand.wind] + "圈" + kWinds[hand.round] + "局，庒：" +
                        state.listNames[static_cast<std::size_t>(hand.jong)]);
    return lines;
}

std::string CrashModel::describe(const CrashOp& op)
{
    static const char* const kinds[] = {"hand", "wind", "round", "wheel", "correction", "deletion",
                                        "settings", "halving", "reset"};
    std::ostringstream out;
    out << kinds[static_cast<int>(op.kind)] << " w" << op.winIdx << " l" << op.loserIdx << " f" << op.fan << " i"
        << op.index << " d" << op.delta << " t" << op.scoreType;
    return out.str();
}

std::string CrashModel::describe(const CrashState& state)
{
    std::ostringstream out;
    out << "hands " << state.hands.size() << ", totals " << state.totals[0] << " " << state.totals[1] << " "
        << state.totals[2] << " " << state.totals[3] << ", jong " << state.jong << " wind " << state.wind
        << " round " << state.round << ", type " << state.scoreType << ", halving " << state.halving << ", names";
    for (const auto& name : state.names)
        out << " [" << name << "]";
    out << ", list names";
    for (const auto& name : state.listNames)
        out << " [" << name << "]";
    return out.str();
}
