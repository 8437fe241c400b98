#include "games/Statistics.h"

#include "games/SettleUp.h"
#include "platform/db/Database.h"
#include "rules/RuleSet.h"

#include <algorithm>
#include <map>
#include <memory>

namespace games {

namespace {

// One pass over the hands, one row per game, winner and loser index (which
// also tells the kind of hand: a draw, a false win, a 包自摸). The points of a hand are what its winner received, as stored;
// the biggest hand packs its points and its fan into one number so that one
// max() finds both.
std::string handsQuery(const char* table, bool oneGame)
{
    return std::string("SELECT gameId, winIdx, loserIdx, count(*) AS n, sum(multipler) AS fans, "
                       "max((CASE winIdx WHEN 0 THEN player1 WHEN 1 THEN player2 WHEN 2 THEN player3 "
                       "ELSE player4 END) * 256 + min(multipler, 255)) AS best FROM ") +
        table + " WHERE multipler >= 0" + (oneGame ? " AND gameId = ?" : "") +
        " GROUP BY gameId, winIdx, loserIdx";
}

class Tally {
public:
    explicit Tally(const std::vector<GameSummary>& games)
    {
        for (const GameSummary& game : games) {
            auto cents = moneyCents(game.totals, game.stake);
            auto best = leaders(game.totals);
            for (int seat = 0; seat < 4; ++seat) {
                auto s = static_cast<std::size_t>(seat);
                PlayerStats& p = player(game.names[s]);
                m_seats[{game.gameId, seat}] = &p;
                p.netPoints += game.totals[s];
                p.netCents += cents[s];
                ++p.gamesPlayed;
                if (game.finished && std::find(best.begin(), best.end(), seat) != best.end())
                    ++p.gamesWon;
            }
        }
    }

    void addHands(db::ResultSet rs)
    {
        while (rs.next()) {
            std::string gameId = rs.stringForColumn("gameId").value_or("");
            int hands = rs.intForColumn("n");
            int loser = rs.intForColumn("loserIdx");
            rules::HandKind kind = rules::kindOf(0, loser);
            if (kind == rules::HandKind::Draw) {
                for (int seat = 0; seat < 4; ++seat)
                    if (PlayerStats* p = at(gameId, seat))
                        p->drawsPlayed += hands;
                continue;
            }
            // A false win wins nothing; rows of no known kind are left out.
            if (kind != rules::HandKind::Discard && kind != rules::HandKind::SelfDraw &&
                kind != rules::HandKind::PaidSelfDraw)
                continue;
            if (kind == rules::HandKind::Discard)
                if (PlayerStats* fed = at(gameId, loser))
                    fed->discardsFed += hands;
            PlayerStats* p = at(gameId, rs.intForColumn("winIdx"));
            if (!p)
                continue;
            p->handsWon += hands;
            if (kind != rules::HandKind::Discard)
                p->selfDraws += hands;
            p->fanOfWins += rs.longLongIntForColumn("fans");
            std::int64_t best = rs.longLongIntForColumn("best");
            std::int64_t points = best >= 0 ? best / 256 : -((-best + 255) / 256);
            if (p->biggestFan < 0 || points > p->biggestPoints) {
                p->biggestPoints = points;
                p->biggestFan = static_cast<int>(best - points * 256);
            }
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

    std::vector<std::unique_ptr<PlayerStats>> m_players;
    std::map<std::pair<std::string, int>, PlayerStats*> m_seats;
};

} // namespace

std::vector<PlayerStats> gameStats(db::Database& db, const GameSummary& game)
{
    const char* table = game.finished ? "finishedScore" : "score";
    Tally tally({game});
    tally.addHands(db.executeQuery(handsQuery(table, true), {game.gameId}));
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
    tally.addHands(db.executeQuery(handsQuery("finishedScore", false)));
    auto players = tally.players();
    std::stable_sort(players.begin(), players.end(),
                     [](const PlayerStats& a, const PlayerStats& b) { return a.netPoints > b.netPoints; });
    return players;
}

} // namespace games
