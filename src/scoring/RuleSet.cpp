/*
 * Repairs and interprets a game's house rules, and tells the kind of a stored row from its fan and
 * loser index. normalized() replaces each out-of-range field on its own, so one bad value does not
 * cost the game its other rules. The remaining functions derive values from their arguments alone
 * and keep no state.
 */
#include "scoring/RuleSet.h"

#include <algorithm>

namespace rules {

bool RuleSet::operator==(const RuleSet& other) const
{
    return valuesLike(other) && stake == other.stake;
}

bool RuleSet::valuesLike(const RuleSet& other) const
{
    return payment == other.payment && minFan == other.minFan && capFan == other.capFan &&
           extraFans == other.extraFans && afterDraw == other.afterDraw && falseWinFan == other.falseWinFan;
}

RuleSet normalized(RuleSet rules)
{
    const RuleSet defaults;
    if (rules.payment != RuleSet::kFullPayment && rules.payment != RuleSet::kHalfPayment)
        rules.payment = defaults.payment;
    if (rules.minFan < 0 || rules.minFan > 5)
        rules.minFan = defaults.minFan;
    if (rules.capFan != RuleSet::kNoCap && rules.capFan != 8 && rules.capFan != 10 && rules.capFan != 13)
        rules.capFan = defaults.capFan;
    if (rules.afterDraw != RuleSet::kDealerStays && rules.afterDraw != RuleSet::kDealPasses)
        rules.afterDraw = defaults.afterDraw;
    if (rules.falseWinFan < 0 || rules.falseWinFan > RuleSet::kLimitFan)
        rules.falseWinFan = defaults.falseWinFan;
    if (rules.stake < 0)
        rules.stake = defaults.stake;
    // Has to follow the payment and minFan checks, since it reads both: under 半銃 a minFan of 9
    // first becomes the default 1, then 2.
    rules.minFan = effectiveMinFan(rules);
    return rules;
}

int effectiveMinFan(const RuleSet& rules)
{
    return rules.payment == RuleSet::kHalfPayment ? std::max(rules.minFan, 2) : rules.minFan;
}

int falseWinPenaltyFan(const RuleSet& rules)
{
    // With falseWinFan 0 the cap decides: capFan 10 gives 10, no cap gives 13.
    if (rules.falseWinFan > 0)
        return rules.falseWinFan;
    return rules.capFan > 0 ? rules.capFan : RuleSet::kLimitFan;
}

HandKind kindOf(int multipler, int loserIdx)
{
    // Tested before the loser index, so a negative fan makes a state row whatever loser the row
    // holds.
    if (multipler < 0)
        return HandKind::State;
    if (loserIdx >= 0 && loserIdx <= 3)
        return HandKind::Discard;
    if (loserIdx == 4)
        return HandKind::SelfDraw;
    if (loserIdx == kDrawLoser)
        return HandKind::Draw;
    if (loserIdx == kFalseWinLoser)
        return HandKind::FalseWin;
    if (payerOf(loserIdx) >= 0)
        return HandKind::PaidSelfDraw;
    return HandKind::Other;
}

int payerOf(int loserIdx)
{
    // 110 to 113 give payers 0 to 3; 114 gives -1, which kindOf() turns into Other.
    return loserIdx >= kPaidSelfDrawLoser && loserIdx < kPaidSelfDrawLoser + 4 ? loserIdx - kPaidSelfDrawLoser : -1;
}

// The payer must be 0 to 3, the range payerOf() maps back.
int paidSelfDrawLoser(int payer) { return kPaidSelfDrawLoser + payer; }

std::string summaryLine(int scoreType, const RuleSet& rules)
{
    std::string line = scoreType == 0 ? "辣辣上" : "半辣上";
    line += rules.payment == RuleSet::kHalfPayment ? " · 半銃" : " · 全銃";
    line += " · " + std::to_string(effectiveMinFan(rules)) + "番起糊";
    line += rules.capFan > 0 ? " · " + std::to_string(rules.capFan) + "番爆棚" : std::string(" · 不設爆棚");
    return line;
}

} // namespace rules
