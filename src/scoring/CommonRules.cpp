#include "scoring/Common.h"

#include "platform/foundation/Log.h"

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

std::string Common::settlementMessage(const std::array<std::string, 4>& names, int winIdx, int loserIdx,
    const Settlement& s, bool halve)
{
    using rules::HandKind;
    auto name = [&](int i) { return isPlayer(i) ? names[static_cast<std::size_t>(i)] : std::string(); };
    // A 1-point self-draw is not halved, so it does not say so.
    const bool halved = halve && s.points % 2 == 0;
    std::string text;
    switch (s.kind) {
    case HandKind::Draw:
        return "流局？";
    case HandKind::FalseWin:
        return foundation::stringWithFormat("%@詐糊，賠其餘各家%d點，共輸了%d點", {name(winIdx), s.winScore, s.loserScore});
    case HandKind::PaidSelfDraw: {
        const std::string payer = name(rules::payerOf(loserIdx));
        text = foundation::stringWithFormat("%@自摸，%@包自摸：%@驘了%d點，%@輸了%d點",
                                            {name(winIdx), payer, name(winIdx), s.winScore, payer, s.loserScore});
        if (halved)
            text += " (自摸點數除2)";
        break;
    }
    case HandKind::Discard:
        if (s.sideScore > 0) {
            text = foundation::stringWithFormat("%@驘了%d點，%@輸了%d點，其餘各輸了%d點 (半銃)",
                                                {name(winIdx), s.winScore, name(loserIdx), s.loserScore, s.sideScore});
            break;
        }
        [[fallthrough]];
    default:
        text = handMessage(name(winIdx), name(loserIdx), loserIdx, {s.points, s.winScore, s.loserScore},
                           s.kind == HandKind::SelfDraw && halved);
        break;
    }
    if (s.capped)
        text += "（爆棚）";
    return text;
}

std::string Common::resultLine(const std::array<std::string, 4>& names, int scoreType, const rules::RuleSet& rules,
    bool halve, int winIdx, int loserIdx, int fan)
{
    return resultLine(names, winIdx, loserIdx, fan, settleHand(scoreType, rules, halve, winIdx, loserIdx, fan));
}

std::string Common::resultLine(const std::array<std::string, 4>& names, int winIdx, int loserIdx, int fan,
    const Settlement& s)
{
    using rules::HandKind;
    const HandKind kind = rules::kindOf(fan, loserIdx);
    if (kind == HandKind::Draw)
        return "流局。";
    // State rows, and rows without a winner, are no hand.
    if (kind == HandKind::State || !isPlayer(winIdx))
        return {};
    auto name = [&](int i) { return names[static_cast<std::size_t>(i)]; };
    if (kind == HandKind::FalseWin)
        return name(winIdx) + "詐糊，賠每家" + std::to_string(s.winScore) + "點。";
    auto tail = [&](int points) {
        return std::to_string(fan) + "番" + (s.capped ? "（爆棚）" : "") + "，" + std::to_string(points) + "點。";
    };
    if (kind == HandKind::Discard)
        return name(winIdx) + "食胡，" + name(loserIdx) + "出銃，" + tail(s.winScore);
    // What the one payer paid, which is what the winner received.
    if (kind == HandKind::PaidSelfDraw)
        return name(winIdx) + "自摸，" + name(rules::payerOf(loserIdx)) + "包，" + tail(s.loserScore);
    // The points the winner received.
    return name(winIdx) + "自摸，" + tail(s.winScore);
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
