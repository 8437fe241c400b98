/*
 * Adds up games and their hands into one PlayerStats per player name. A Tally first takes the game
 * summaries, which create the players and tie each game's seats to them; the hands follow, either
 * as grouped rows of the archive or from the valuation of one game, and both routes meet in
 * addGroup. Hands of a game the tally does not know find no player and count for nobody, so the
 * games have to come first.
 */
#include "games/Statistics.h"

#include "games/SettleUp.h"
#include "games/Valuation.h"
#include "platform/db/Database.h"
#include "platform/foundation/StableSort.h"
#include "scoring/RuleSet.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>

namespace games {

namespace {

// One pass over the hands, one row per game, winner and loser index (which
// also tells the kind of hand: a draw, a false win, a 包自摸). The points of a
// hand are what its winner received, as the archive keeps them; the biggest hand packs its
// points and its fan into one number so that one max() finds both.
std::string handsQuery(const char* table)
{
    // The points weigh 256 times the fan and the fan is capped at 255, so points decide first: 24
    // points with 5 fan pack to 6149 and beat 20 points with 10 fan, 5130. The two-argument min
    // works on each row, the max on the whole group.
    return std::string("SELECT gameId, winIdx, loserIdx, count(*) AS n, sum(multipler) AS fans, "
                       "max((CASE winIdx WHEN 0 THEN player1 WHEN 1 THEN player2 WHEN 2 THEN player3 "
                       "ELSE player4 END) * 256 + min(multipler, 255)) AS best FROM ") +
        table + " WHERE multipler >= 0 GROUP BY gameId, winIdx, loserIdx";
}

// The hands of one game with the same winner and loser index.
struct HandGroup {
    int winIdx = 0;
    int loserIdx = 0;
    int hands = 0;
    std::int64_t fans = 0;
    // Points times 256 plus the capped fan, unpacked in addGroup.
    std::int64_t best = 0;
};

class Tally {
public:
    explicit Tally(const std::vector<GameSummary>& games)
    {
        for (const GameSummary& game : games) {
            // Cents are worked out per game and then added, because each game has its own stake.
            auto cents = moneyCents(game.totals, game.stake);
            auto best = leaders(game.totals);
            for (int seat = 0; seat < 4; ++seat) {
                auto s = static_cast<std::size_t>(seat);
                PlayerStats& p = player(game.names[s]);
                m_seats[{game.gameId, seat}] = &p;
                p.netPoints += game.totals[s];
                p.netCents += cents[s];
                ++p.gamesPlayed;
                // leaders gives a list of seats, each of which is credited. A game still in play
                // has no winner yet.
                if (game.finished && std::find(best.begin(), best.end(), seat) != best.end())
                    ++p.gamesWon;
            }
        }
    }

    // The column names must match the aliases in handsQuery.
    void addHands(db::ResultSet rs)
    {
        while (rs.next())
            addGroup(rs.stringForColumn("gameId").value_or(""),
                     {rs.intForColumn("winIdx"), rs.intForColumn("loserIdx"), rs.intForColumn("n"),
                      rs.longLongIntForColumn("fans"), rs.longLongIntForColumn("best")});
    }

    // One game's hands as its valuation has them, grouped here.
    void addGame(const std::string& gameId, const Valuation& valued)
    {
        // Same grouping and packing as handsQuery, so that addGroup can treat both sources alike.
        std::map<std::pair<int, int>, HandGroup> groups;
        for (const ValuedRow& row : valued.rows) {
            // A wheel turned by hand is not a hand played.
            if (row.turned)
                continue;
            int fan = row.hand.fan;
            std::int64_t best = row.hand.points * 256 + std::min(fan, 255);
            HandGroup& group = groups[{row.hand.winner, row.loserIdx}];
            // The first hand sets the value outright, since a negative one would lose to the
            // initial 0.
            group.best = group.hands == 0 ? best : std::max(group.best, best);
            group.winIdx = row.hand.winner;
            group.loserIdx = row.loserIdx;
            ++group.hands;
            group.fans += fan;
        }
        for (const auto& [key, group] : groups)
            addGroup(gameId, group);
    }

    void addGroup(const std::string& gameId, const HandGroup& group)
    {
        const int hands = group.hands;
        const int loser = group.loserIdx;
        // The loser index alone decides the kind here; the first argument is the same for every
        // group.
        rules::HandKind kind = rules::kindOf(0, loser);
        if (kind == rules::HandKind::Draw) {
            for (int seat = 0; seat < 4; ++seat)
                if (PlayerStats* p = at(gameId, seat))
                    p->drawsPlayed += hands;
            return;
        }
        // A false win wins nothing; rows of no known kind are left out.
        if (kind != rules::HandKind::Discard && kind != rules::HandKind::SelfDraw &&
            kind != rules::HandKind::PaidSelfDraw)
            return;
        // For a win by discard the loser index is the seat that fed it.
        if (kind == rules::HandKind::Discard)
            if (PlayerStats* fed = at(gameId, loser))
                fed->discardsFed += hands;
        PlayerStats* p = at(gameId, group.winIdx);
        if (!p)
            return;
        p->handsWon += hands;
        if (kind != rules::HandKind::Discard)
            p->selfDraws += hands;
        p->fanOfWins += group.fans;
        std::int64_t best = group.best;
        // Rounds down, also below zero, where plain division would round towards zero. For -1
        // point and 3 fan best is -253: this gives -1 and leaves fan 3, while -253 / 256 would
        // give 0 and a fan of -253.
        std::int64_t points = best >= 0 ? best / 256 : -((-best + 255) / 256);
        // A negative biggestFan means no win has been counted so far, so the first one is taken
        // whatever its points.
        if (p->biggestFan < 0 || points > p->biggestPoints) {
            p->biggestPoints = points;
            p->biggestFan = static_cast<int>(best - points * 256);
        }
    }

    std::vector<PlayerStats> players() const
    {
        std::vector<PlayerStats> out;
        for (const auto& p : m_players)
            out.push_back(*p);
        return out;
    }

private:
    // Finds the player by name or adds one, so the list keeps the order in which names first
    // appear.
    PlayerStats& player(const std::string& name)
    {
        for (auto& p : m_players)
            if (p->name == name)
                return *p;
        m_players.push_back(std::make_unique<PlayerStats>());
        m_players.back()->name = name;
        return *m_players.back();
    }

    PlayerStats* at(const std::string& gameId, int seat)
    {
        auto found = m_seats.find({gameId, seat});
        return found == m_seats.end() ? nullptr : found->second;
    }

    // Owned through pointers because m_seats keeps the addresses: the objects stay in place when
    // the vector grows.
    std::vector<std::unique_ptr<PlayerStats>> m_players;
    std::map<std::pair<std::string, int>, PlayerStats*> m_seats;
};

} // namespace

// Uses the game's valuation instead of the archive's rows, and returns the players in seat order.
std::vector<PlayerStats> gameStats(db::Database& db, const GameSummary& game)
{
    Tally tally({game});
    tally.addGame(game.gameId, valueGame(db, game));
    // Seats that share a name are one player, as everywhere in the statistics.
    std::vector<PlayerStats> seats;
    auto players = tally.players();
    for (const std::string& name : game.names)
        for (const auto& p : players)
            if (p.name == name && std::none_of(seats.begin(), seats.end(),
                                               [&](const PlayerStats& s) { return s.name == name; }))
                seats.push_back(p);
    return seats;
}

std::vector<PlayerStats> finishedStats(db::Database& db)
{
    if (!hasArchive(db))
        return {};
    Tally tally(finishedGames(db));
    tally.addHands(db.executeQuery(handsQuery("finishedScore")));
    auto players = tally.players();
    // Stable, so players with equal points stay in the order in which the games first named them.
    foundation::stableSort(players.begin(), players.end(),
                           [](const PlayerStats& a, const PlayerStats& b) { return a.netPoints > b.netPoints; });
    return players;
}

} // namespace games
