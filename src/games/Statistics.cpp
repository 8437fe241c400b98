#include "games/Statistics.h"

#include "games/SettleUp.h"
#include "platform/db/Database.h"
#include "rules/RuleSet.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>

namespace games {

namespace {

// One pass over the hands, one row per game, winner and loser index (which
// also tells the kind of hand: a draw, a false win, a 包自摸). The points of a
// hand are what its winner received, as stored; the biggest hand packs its
// points and its fan into one number so that one max() finds both.
std::string handsQuery(const char* table)
{
    return std::string("SELECT gameId, winIdx, loserIdx, count(*) AS n, sum(multipler) AS fans, "
                       "max((CASE winIdx WHEN 0 THEN player1 WHEN 1 THEN player2 WHEN 2 THEN player3 "
                       "ELSE player4 END) * 256 + min(multipler, 255)) AS best FROM ") +
        table + " WHERE multipler >= 0 GROUP BY gameId, winIdx, loserIdx";
}

// One game's hands as they are stored, grouped here: `score` has no index
// that would spare the grouping a sort of every hand, and the sort cost five
// times the scan at 10,000 hands.
std::string oneGameQuery(const char* table)
{
    return std::string("SELECT winIdx, loserIdx, multipler, CASE winIdx WHEN 0 THEN player1 WHEN 1 THEN player2 "
                       "WHEN 2 THEN player3 ELSE player4 END AS won FROM ") +
        table + " WHERE multipler >= 0 AND gameId = ?";
}

// The hands of one game with the same winner and loser index.
struct HandGroup {
    int winIdx = 0;
    int loserIdx = 0;
    int hands = 0;
    std::int64_t fans = 0;
    std::int64_t best = 0;
};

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
        while (rs.next())
            addGroup(rs.stringForColumn("gameId").value_or(""),
                     {rs.intForColumn("winIdx"), rs.intForColumn("loserIdx"), rs.intForColumn("n"),
                      rs.longLongIntForColumn("fans"), rs.longLongIntForColumn("best")});
    }

    void addGame(const std::string& gameId, db::ResultSet rs)
    {
        std::map<std::pair<int, int>, HandGroup> groups;
        while (rs.next()) {
            int winIdx = rs.intForColumn("winIdx");
            int loserIdx = rs.intForColumn("loserIdx");
            int fan = rs.intForColumn("multipler");
            std::int64_t best = rs.longLongIntForColumn("won") * 256 + std::min(fan, 255);
            HandGroup& group = groups[{winIdx, loserIdx}];
            group.best = group.hands == 0 ? best : std::max(group.best, best);
            group.winIdx = winIdx;
            group.loserIdx = loserIdx;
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
        std::int64_t points = best >= 0 ? best / 256 : -((-best + 255) / 256);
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
    tally.addGame(game.gameId, db.executeQuery(oneGameQuery(table), {game.gameId}));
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
    std::stable_sort(players.begin(), players.end(),
                     [](const PlayerStats& a, const PlayerStats& b) { return a.netPoints > b.netPoints; });
    return players;
}

} // namespace games
