#include "games/Archive.h"

#include "app/ModelManager.h"
#include "games/Valuation.h"
#include "platform/db/Database.h"
#include "scoring/RuleSet.h"
#include "store/RuleStore.h"
#include "store/WriteGroup.h"

#include <algorithm>

namespace games {

namespace {

constexpr const char* kScoreColumns =
    "player1, player2, player3, player4, time, gameId, multipler, jong, wind, round, winIdx, loserIdx";
constexpr const char* kAccuColumns = "player1, player2, player3, player4, gameId, time";

GameSummary readGame(db::ResultSet& rs)
{
    GameSummary game;
    game.gameId = rs.stringForColumn("gameId").value_or("");
    game.time = rs.doubleForColumn("time");
    for (int i = 0; i < 4; ++i) {
        game.names[static_cast<std::size_t>(i)] = rs.stringForColumn("player" + std::to_string(i + 1)).value_or("");
        game.totals[static_cast<std::size_t>(i)] = rs.intForColumn("total" + std::to_string(i + 1));
    }
    game.scoreType = rs.intForColumn("scoreType");
    game.stake = rs.intForColumn("stake");
    game.rules = rs.stringForColumn("rules").value_or("");
    return game;
}

} // namespace

void addArchiveTables(store::WriteGroup& group)
{
    group.run("create table if not exists finishedGame (gameId text, time double, player1 text, "
              "player2 text, player3 text, player4 text, total1 integer, total2 integer, total3 integer, "
              "total4 integer, scoreType integer, stake integer, rules text)");
    group.run(std::string("create table if not exists finishedScore (player1 integer, player2 integer, "
                          "player3 integer, player4 integer, time double, gameId text, multipler integer, "
                          "jong integer, wind integer, round integer, winIdx integer, loserIdx integer)"));
    group.run("create table if not exists finishedAccuScore (player1 integer, player2 integer, "
              "player3 integer, player4 integer, gameId text, time double)");
    group.run("create table if not exists finishedAdjustment (gameId text, time double, player1 integer, "
              "player2 integer, player3 integer, player4 integer)");
    // Statistics group the hands by game, winner and discarder: with every
    // column they read in the index, the grouping needs no sort.
    group.run("create index if not exists finishedScoreByGame on finishedScore (gameId, winIdx, loserIdx, "
              "multipler, player1, player2, player3, player4)");
}

bool hasPlayed(db::Database& db, const std::string& gameId)
{
    db::ResultSet rs = db.executeQuery(
        "SELECT exists (SELECT 1 FROM score WHERE gameId = ? AND multipler >= 0 AND (winIdx BETWEEN 0 AND 3 "
        "OR loserIdx = ?)) AS played",
        {gameId, rules::kDrawLoser});
    bool played = rs.next() && rs.intForColumn("played") != 0;
    rs.close();
    return played;
}

void archiveGame(store::WriteGroup& group, db::Database& db, const std::string& gameId, double time,
                 const std::array<std::string, 4>& names, int scoreType, const rules::RuleSet& rules, bool halve)
{
    addArchiveTables(group);
    int stake = rules.stake;
    // The totals in force are the game's newest snapshot; none means all 0.
    group.run("insert into finishedGame (gameId, time, player1, player2, player3, player4, total1, total2, "
              "total3, total4, scoreType, stake, rules) select ?, ?, ?, ?, ?, ?, "
              "coalesce(a.player1, 0), coalesce(a.player2, 0), coalesce(a.player3, 0), coalesce(a.player4, 0), ?, ?, ? "
              "from (select 1) left join (select * from accuScore where gameId = ? order by time desc limit 1) a",
              {gameId, time, names[0], names[1], names[2], names[3], scoreType, stake,
               rules::summaryLine(scoreType, rules), gameId});
    group.run(std::string("insert into finishedScore (") + kScoreColumns + ") select " + kScoreColumns +
                  " from score where gameId = ?",
              {gameId});
    // A hand stored before the last re-pricing still holds what it moved then.
    GameSummary inPlay;
    inPlay.gameId = gameId;
    inPlay.finished = false;
    inPlay.scoreType = scoreType;
    inPlay.halve = halve;
    for (const ValuedRow& row : valueGame(db, inPlay).rows)
        if (!row.turned && row.change != row.stored)
            group.run("update finishedScore set player1 = ?, player2 = ?, player3 = ?, player4 = ? where gameId = ? "
                      "and time = ?",
                      {row.change[0], row.change[1], row.change[2], row.change[3], gameId, row.time});
    group.run(std::string("insert into finishedAccuScore (") + kAccuColumns + ") select " + kAccuColumns +
                  " from accuScore where gameId = ?",
              {gameId});
    // A store where no wheel was ever turned by hand has no adjustment table.
    if (hasTable(db, "adjustment"))
        group.run("insert into finishedAdjustment (gameId, time, player1, player2, player3, player4) select gameId, "
                  "time, player1, player2, player3, player4 from adjustment where gameId = ?",
                  {gameId});
}

GameSummary currentGame(db::Database& db, const std::string& gameId, const std::array<std::string, 4>& names,
                        int scoreType, int stake)
{
    GameSummary game;
    game.gameId = gameId;
    game.finished = false;
    game.names = names;
    game.scoreType = scoreType;
    game.stake = stake;
    game.halve = ModelManager::sharedWrapper().isDivideChiMoScoreBy2();
    game.rules = rules::summaryLine(scoreType, rules::ruleSetInForce(db, gameId));
    db::ResultSet rs = db.executeQuery("SELECT * FROM accuScore WHERE gameId = ? ORDER BY time DESC", {gameId});
    if (rs.next()) {
        game.time = rs.doubleForColumn("time");
        for (int i = 0; i < 4; ++i)
            game.totals[static_cast<std::size_t>(i)] = rs.intForColumn("player" + std::to_string(i + 1));
    }
    rs.close();
    return game;
}

std::vector<GameSummary> finishedGames(db::Database& db)
{
    std::vector<GameSummary> games;
    db::ResultSet rs = db.executeQuery("SELECT * FROM finishedGame ORDER BY time DESC, rowid DESC");
    while (rs.next())
        games.push_back(readGame(rs));
    return games;
}

std::optional<GameSummary> finishedGame(db::Database& db, const std::string& gameId)
{
    db::ResultSet rs = db.executeQuery("SELECT * FROM finishedGame WHERE gameId = ?", {gameId});
    std::optional<GameSummary> game;
    if (rs.next())
        game = readGame(rs);
    rs.close();
    return game;
}

bool hasTable(db::Database& db, const std::string& name)
{
    db::ResultSet rs = db.executeQuery("SELECT count(*) AS n FROM sqlite_master WHERE type = 'table' AND name = ?",
                                       {name});
    bool found = rs.next() && rs.intForColumn("n") > 0;
    rs.close();
    return found;
}

bool hasArchive(db::Database& db)
{
    db::ResultSet rs = db.executeQuery("SELECT count(*) AS n FROM sqlite_master WHERE type = 'table' AND name IN "
                                       "('finishedGame', 'finishedScore', 'finishedAccuScore')");
    bool all = rs.next() && rs.intForColumn("n") == 3;
    rs.close();
    return all;
}

bool deleteFinishedGame(db::Database& db, const std::string& gameId)
{
    store::WriteGroup group(db);
    group.run("delete from finishedScore where gameId = ?", {gameId});
    group.run("delete from finishedAccuScore where gameId = ?", {gameId});
    group.run("delete from finishedAdjustment where gameId = ?", {gameId});
    group.run("delete from finishedGame where gameId = ?", {gameId});
    return group.commit();
}

std::vector<int> leaders(const std::array<int, 4>& totals)
{
    int best = *std::max_element(totals.begin(), totals.end());
    std::vector<int> seats;
    for (int i = 0; i < 4; ++i)
        if (totals[static_cast<std::size_t>(i)] == best)
            seats.push_back(i);
    return seats;
}

} // namespace games
