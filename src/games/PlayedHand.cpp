#include "games/PlayedHand.h"

#include "platform/db/ResultSet.h"

namespace games {

PlayedHand playedHand(db::ResultSet& row)
{
    int fan = row.intForColumn("multipler");
    int loser = row.intForColumn("loserIdx");
    PlayedHand hand {rules::kindOf(fan, loser), row.columnIsNull("winIdx") ? -1 : row.intForColumn("winIdx"), -1,
                     fan, 0};
    if (hand.kind == rules::HandKind::Discard)
        hand.other = loser;
    else if (hand.kind == rules::HandKind::PaidSelfDraw)
        hand.other = rules::payerOf(loser);
    if (hand.winner >= 0 && hand.winner <= 3)
        hand.points = row.longLongIntForColumn("player" + std::to_string(hand.winner + 1));
    else
        hand.winner = -1;
    return hand;
}

std::string kindName(rules::HandKind kind)
{
    switch (kind) {
    case rules::HandKind::Discard: return "食胡";
    case rules::HandKind::SelfDraw: return "自摸";
    case rules::HandKind::PaidSelfDraw: return "包自摸";
    case rules::HandKind::Draw: return "流局";
    case rules::HandKind::FalseWin: return "詐糊";
    default: return "";
    }
}

} // namespace games
