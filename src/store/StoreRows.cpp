#include "store/StoreRows.h"

#include "platform/db/Arg.h"
#include "store/Timestamps.h"
#include "store/WriteGroup.h"

namespace store {

namespace {

constexpr const char* kInsertScore =
    "insert into score (player1, player2, player3, player4, time, gameId, multipler, jong, wind, round, winIdx, "
    "loserIdx) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";

} // namespace

void appendHandRow(WriteGroup& group, std::string_view gameId, const HandRow& hand, DealState deal)
{
    group.run(kInsertScore, {hand.changes[0], hand.changes[1], hand.changes[2], hand.changes[3], Timestamps::next(),
                             gameId, hand.multipler, deal.jong, deal.wind, deal.round, hand.winIdx, hand.loserIdx});
}

void appendStateRow(WriteGroup& group, std::string_view gameId, DealState deal)
{
    group.run(kInsertScore,
              {0, 0, 0, 0, Timestamps::next(), gameId, -1, deal.jong, deal.wind, deal.round, db::null, db::null});
}

void appendSnapshot(WriteGroup& group, std::string_view gameId, const std::array<int, 4>& totals)
{
    group.run("insert into accuScore (player1, player2, player3, player4, gameId, time) values (?, ?, ?, ?, ?, ?)",
              {totals[0], totals[1], totals[2], totals[3], gameId, Timestamps::next()});
}

void appendNamesSnapshot(WriteGroup& group, const std::array<std::string, 4>& names)
{
    group.run("insert into playerName (player1, player2, player3, player4, time) values (?, ?, ?, ?, ?)",
              {names[0], names[1], names[2], names[3], Timestamps::next()});
}

} // namespace store
