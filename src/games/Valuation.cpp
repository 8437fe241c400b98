/*
 * Works out what each hand and each wheel turn of one game moved, with running totals after every
 * row. The hands are read and valued first, the manual turns are merged in by time, and only then
 * are the changes added up, since the totals depend on the final row order. What the rows leave
 * unexplained against the summary's totals becomes one last row. A game in play gets its summary
 * from the newest snapshot and then takes the same path as an archived one. The text functions at
 * the end work on finished rows and read no database.
 */
#include "games/Valuation.h"

#include "platform/db/Database.h"
#include "store/RebuiltSnapshot.h"
#include "store/RuleStore.h"

#include <algorithm>
#include <climits>

namespace games {

namespace {

// Compares as long long before the cast, so 3000000000 becomes 2147483647 instead of wrapping.
int clampToInt(long long value) { return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX)); }

// Reads the four seat columns of the current row; valueCurrentGame uses it on a snapshot too,
// where they hold totals rather than changes.
std::array<int, 4> storedChanges(db::ResultSet& rs)
{
    return {rs.intForColumn("player1"), rs.intForColumn("player2"), rs.intForColumn("player3"),
            rs.intForColumn("player4")};
}

// The game's hands in the order they were stored (which is time order for
// every row the app writes), valued under the terms when they are given
// (the game in play), else at what they stored (a finished game).
std::vector<ValuedRow> readHands(db::Database& db, const GameSummary& game, const Common::RebuildTerms* terms)
{
    // The table name is one of two literals, so only the game id needs binding. The `multipler >=
    // 0` test also drops rows where the column is NULL.
    std::vector<ValuedRow> rows;
    // The columns in the order they are read: the reads look them up by name.
    db::ResultSet rs = db.executeQuery(std::string("SELECT time, jong, wind, round, loserIdx, multipler, winIdx, player1, "
                                                   "player2, player3, player4 FROM ") +
                                           (game.finished ? "finishedScore" : "score") +
                                           " WHERE gameId = ? AND multipler >= 0 ORDER BY rowid",
                                       {game.gameId});
    while (rs.next()) {
        ValuedRow row;
        row.time = rs.doubleForColumn("time");
        row.jong = rs.intForColumn("jong");
        row.wind = rs.intForColumn("wind");
        row.round = rs.intForColumn("round");
        row.loserIdx = rs.intForColumn("loserIdx");
        row.hand = playedHand(rs);
        row.stored = storedChanges(rs);
        row.change = row.stored;
        if (terms) {
            // As the rebuild values it, which a NULL winner reads as seat 0.
            row.value = Common::settleHand(game.scoreType, terms->rules, terms->halve, rs.intForColumn("winIdx"),
                                           row.loserIdx, row.hand.fan);
            row.change = row.value.deltas.change;
            // A winner below 0 has no seat to index, so such a hand keeps the points it was read
            // with.
            if (row.hand.winner >= 0)
                row.hand.points = row.change[static_cast<std::size_t>(row.hand.winner)];
        }
        rows.push_back(row);
    }
    rs.close();
    return rows;
}

// Each turn goes before the first hand stored after it; the hands keep their order.
void addTurns(db::Database& db, const GameSummary& game, std::vector<ValuedRow>& hands)
{
    const char* table = game.finished ? "finishedAdjustment" : "adjustment";
    // Selecting from a table that does not exist is an SQL error; without it the hands stay as
    // they are.
    if (!hasTable(db, table))
        return;
    std::vector<ValuedRow> rows;
    // The iterator is not reset between turns, so each hand is copied once. With hands at 10, 20
    // and 30 and a turn at 20, the order is 10, 20, turn, 30: on a tie the hand goes first.
    auto hand = hands.begin();
    for (const rules::Adjustment& turn : rules::readAdjustmentRows(db, table, game.gameId)) {
        for (; hand != hands.end() && hand->time <= turn.time; ++hand)
            rows.push_back(*hand);
        ValuedRow row;
        row.time = turn.time;
        row.turned = true;
        row.change = row.stored = turn.change;
        rows.push_back(row);
    }
    // `hand` points into `hands`, so the remaining hands must be copied before the assignment
    // below replaces that vector.
    rows.insert(rows.end(), hand, hands.end());
    hands = std::move(rows);
}

} // namespace

Valuation valueGame(db::Database& db, const GameSummary& game)
{
    Valuation valued;
    Common::RebuildTerms terms;
    if (!game.finished)
        terms = store::termsInForce(db, game.gameId, game.halve);
    valued.rows = readHands(db, game, game.finished ? nullptr : &terms);
    addTurns(db, game, valued.rows);
    for (ValuedRow& row : valued.rows) {
        for (std::size_t i = 0; i < 4; ++i)
            valued.totals[i] += row.change[i];
        row.totals = valued.totals;
    }
    ValuedRow rest;
    rest.turned = rest.unrecorded = true;
    // Never earlier than the last row, so the time order holds: game time 50 after a row at 60
    // gives 60.
    rest.time = std::max(game.time, valued.rows.empty() ? 0.0 : valued.rows.back().time);
    // With 12 in the summary and rows adding up to 9, the seat gets +3.
    for (std::size_t i = 0; i < 4; ++i)
        rest.change[i] = clampToInt(game.totals[i] - valued.totals[i]);
    if (rest.change != std::array<int, 4> {}) {
        for (std::size_t i = 0; i < 4; ++i)
            valued.totals[i] += rest.change[i];
        rest.totals = valued.totals;
        valued.rows.push_back(rest);
    }
    return valued;
}

Valuation valueCurrentGame(db::Database& db, const std::string& gameId, int scoreType, bool halve)
{
    GameSummary game;
    game.gameId = gameId;
    game.finished = false;
    game.scoreType = scoreType;
    game.halve = halve;
    db::ResultSet rs = db.executeQuery("SELECT * FROM accuScore WHERE gameId = ? ORDER BY time DESC", {gameId});
    if (rs.next()) {
        game.time = rs.doubleForColumn("time");
        game.totals = storedChanges(rs);
    }
    rs.close();
    return valueGame(db, game);
}

std::string turnLine(const std::array<std::string, 4>& names, const std::array<int, 4>& change)
{
    return "手動調整：" + turnAmounts(names, change);
}

std::string turnAmounts(const std::array<std::string, 4>& names, const std::array<int, 4>& change)
{
    std::string line;
    bool first = true;
    for (std::size_t i = 0; i < 4; ++i) {
        // Unmoved seats are left out, so four zeros give an empty string.
        if (change[i] == 0)
            continue;
        // to_string writes the minus itself, only the plus is added: {5, 0, -5, 0} gives "A +5，C
        // -5" for names A to D.
        line += (first ? "" : "，") + names[i] + " " + (change[i] > 0 ? "+" : "") + std::to_string(change[i]);
        first = false;
    }
    return line;
}

std::string rowLine(const std::array<std::string, 4>& names, const ValuedRow& row)
{
    // Tested first because a turn's hand and value hold nothing but defaults.
    if (row.turned)
        return turnLine(names, row.change);
    return Common::resultLine(names, row.hand.winner, row.loserIdx, row.hand.fan, row.value);
}

} // namespace games
