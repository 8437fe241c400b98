#include "scoring/Common.h"

#include "platform/db/Database.h"
#include "platform/foundation/Log.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace {

// Whatever the fans of a corrupt store add up to, a total stays an int.
int clampToInt(std::int64_t value)
{
    return static_cast<int>(std::clamp<std::int64_t>(value, INT_MIN, INT_MAX));
}

int saturatedNegation(int value)
{
    return value == INT_MIN ? INT_MAX : -value;
}

// 2 to the fan; 2^30 is the largest power of two an int holds.
int doubling(int fan)
{
    if (fan < 0)
        return 0;
    return 1 << std::min(fan, 30);
}

int halfSteps(int fan)
{
    // 12 fan is this table's limit hand, so a larger fan is still worth the
    // limit rather than running on past what the table defines.
    static constexpr int fromFive[] = {24, 32, 48, 64, 96, 128, 192, 256};
    return fromFive[std::min(fan, 12) - 5];
}

} // namespace

int Common::doCalcScore(int scoreType, int fan)
{
    if (scoreType == 0 || fan <= 4)
        return doubling(fan);
    return halfSteps(fan);
}

Common::WinLoserScore Common::calcWinLoserScore(int points, int loserIdx, bool halve)
{
    if (loserIdx != 4)
        return {points, points};
    WinLoserScore amounts {clampToInt(3 * static_cast<std::int64_t>(points)), points};
    if (halve) {
        amounts.winScore /= 2;
        amounts.loserScore /= 2;
    }
    return amounts;
}

Common::HandValue Common::valueHand(int scoreType, int fan, int loserIdx, bool halve)
{
    int points = doCalcScore(scoreType, fan);
    WinLoserScore amounts = calcWinLoserScore(points, loserIdx, halve);
    return {points, amounts.winScore, amounts.loserScore};
}

std::string Common::handMessage(const std::string& winner, const std::string& loser, int loserIdx,
                                const HandValue& value, bool halve)
{
    if (loserIdx == 4)
        return foundation::stringWithFormat(halve ? "%@驘了%d點，其餘各輸了%d點 (自摸點數除2)" : "%@驘了%d點，其餘各輸了%d點",
                                            {winner, value.winScore, value.loserScore});
    return foundation::stringWithFormat("%@驘了%d點，%@輸了%d點", {winner, value.points, loser, value.points});
}

Common::HandDeltas Common::calcHandDeltas(int winIdx, int loserIdx, int winScore, int loserScore)
{
    int payment = saturatedNegation(loserScore);
    HandDeltas deltas {};
    if (winScore != loserScore)
        deltas.change.fill(payment);
    if (winIdx >= 0 && winIdx <= 3)
        deltas.change[static_cast<std::size_t>(winIdx)] = winScore;
    if (loserIdx >= 0 && loserIdx <= 3)
        deltas.change[static_cast<std::size_t>(loserIdx)] = payment;
    return deltas;
}

std::string Common::intToWind(int windIdx)
{
    static const char* const names[] = {"東", "南", "西", "北"};
    if (windIdx < 0 || windIdx > 3)
        return "";
    return names[windIdx];
}

std::array<int, 4> Common::calcAccuScore(db::Database& db, std::string_view gameId, int scoreType)
{
    return calcAccuScore(db, gameId, scoreType, RebuildTerms {});
}

std::array<int, 4> Common::calcAccuScore(db::Database& db, std::string_view gameId, int scoreType,
    const RebuildTerms& terms)
{
    std::array<std::int64_t, 4> sums {};
    for (std::size_t i = 0; i < sums.size(); ++i)
        sums[i] = terms.adjustments[i];
    db::ResultSet rs = db.executeQuery("SELECT * FROM score where gameId = ?", {gameId});
    while (rs.next()) {
        Settlement hand = settleHand(scoreType, terms.rules, terms.halve, rs.intForColumn("winIdx"),
                                     rs.intForColumn("loserIdx"), rs.intForColumn("multipler"));
        for (std::size_t i = 0; i < sums.size(); ++i)
            sums[i] += hand.deltas.change[i];
    }
    rs.close();
    std::array<int, 4> totals {clampToInt(sums[0]), clampToInt(sums[1]), clampToInt(sums[2]), clampToInt(sums[3])};
    foundation::log("s1: %d s2: %d s3: %d s4: %d", {totals[0], totals[1], totals[2], totals[3]});
    return totals;
}
