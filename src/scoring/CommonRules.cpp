#include "scoring/Common.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace {

int clampToInt(std::int64_t value)
{
    return static_cast<int>(std::clamp<std::int64_t>(value, INT_MIN, INT_MAX));
}

bool isPlayer(int index) { return index >= 0 && index <= 3; }

} // namespace

int Common::doCalcRulePoints(int scoreType, int fan)
{
    // 半辣上 goes on doubling every second fan: 13 fan is twice 11 fan.
    if (scoreType != 0 && fan >= rules::RuleSet::kLimitFan)
        return 384;
    return doCalcScore(scoreType, fan);
}

int Common::cappedFan(const rules::RuleSet& rules, int fan)
{
    return rules.capFan > 0 ? std::min(fan, rules.capFan) : fan;
}

bool Common::isBelowMinimum(const rules::RuleSet& rules, int fan) { return fan < rules::effectiveMinFan(rules); }

Common::Settlement Common::settleHand(int scoreType, const rules::RuleSet& rules, bool halve, int winIdx,
    int loserIdx, int fan)
{
    using rules::HandKind;
    Settlement s {rules::kindOf(fan, loserIdx), fan, false, 0, 0, 0, 0, {}};
    switch (s.kind) {
    case HandKind::State:
    case HandKind::Draw:
        s.fan = std::max(fan, 0);
        return s;
    case HandKind::FalseWin: {
        // The offender pays each other player; halving is for self-draws only.
        s.fan = rules::falseWinPenaltyFan(rules);
        s.points = doCalcRulePoints(scoreType, s.fan);
        if (!isPlayer(winIdx))
            return s;
        s.winScore = s.points;
        s.loserScore = clampToInt(3 * static_cast<std::int64_t>(s.points));
        s.deltas.change.fill(s.winScore);
        s.deltas.change[static_cast<std::size_t>(winIdx)] = -s.loserScore;
        return s;
    }
    case HandKind::Other: {
        // Rows no screen writes keep the valuation they always had.
        s.points = doCalcScore(scoreType, fan);
        WinLoserScore amounts = calcWinLoserScore(s.points, loserIdx, false);
        s.winScore = amounts.winScore;
        s.loserScore = amounts.loserScore;
        s.deltas = calcHandDeltas(winIdx, loserIdx, s.winScore, s.loserScore);
        return s;
    }
    default:
        break;
    }

    s.fan = cappedFan(rules, fan);
    s.capped = s.fan != fan;
    s.points = doCalcRulePoints(scoreType, s.fan);
    if (s.kind == HandKind::Discard) {
        // 半銃 splits only what splits into whole quarters; a hand too small
        // for that (entered under 全銃) is still paid by its discarder.
        if (rules.payment == rules::RuleSet::kHalfPayment && s.points % 4 == 0 && isPlayer(winIdx) &&
            winIdx != loserIdx) {
            s.winScore = s.points;
            s.loserScore = s.points / 2;
            s.sideScore = s.points / 4;
            s.deltas.change.fill(-s.sideScore);
            s.deltas.change[static_cast<std::size_t>(winIdx)] = s.winScore;
            s.deltas.change[static_cast<std::size_t>(loserIdx)] = -s.loserScore;
            return s;
        }
        s.winScore = s.loserScore = s.points;
        s.deltas = calcHandDeltas(winIdx, loserIdx, s.winScore, s.loserScore);
        return s;
    }
    // A 0-fan point has no half: halving it would pay the winner what no one
    // paid, so it is settled whole.
    WinLoserScore amounts = calcWinLoserScore(s.points, 4, halve && s.points % 2 == 0);
    s.winScore = amounts.winScore;
    s.loserScore = amounts.loserScore;
    if (s.kind == HandKind::SelfDraw) {
        s.deltas = calcHandDeltas(winIdx, 4, s.winScore, s.loserScore);
        return s;
    }
    // 包自摸: the payer pays what the winner receives, the others nothing.
    const int payer = rules::payerOf(loserIdx);
    s.loserScore = s.winScore;
    if (isPlayer(winIdx) && winIdx != payer) {
        s.deltas.change[static_cast<std::size_t>(winIdx)] = s.winScore;
        s.deltas.change[static_cast<std::size_t>(payer)] = -s.loserScore;
    }
    return s;
}

bool Common::dealPassesAfter(const rules::RuleSet& rules, int multipler, int winIdx, int loserIdx, int jong)
{
    switch (rules::kindOf(multipler, loserIdx)) {
    case rules::HandKind::State:
    case rules::HandKind::FalseWin:
        return false;
    case rules::HandKind::Draw:
        return rules.afterDraw == rules::RuleSet::kDealPasses;
    default:
        return jong != winIdx;
    }
}
