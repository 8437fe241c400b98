/*
 * Stores and reads the house rules of each game and the adjustments made by hand. Writes go into
 * the caller's WriteGroup and first make the tables if they are missing, so reads have to cope
 * with a store that has neither. The reads that report success therefore ask sqlite_master, after
 * an error, whether the table exists. Rule sets pass through normalized() both when written and
 * when read.
 */
#include "store/RuleStore.h"

#include "platform/db/Database.h"
#include "store/WriteGroup.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace rules {

namespace {

RuleSet fromRow(db::ResultSet& rs)
{
    RuleSet rules;
    rules.payment = rs.intForColumn("payment");
    rules.minFan = rs.intForColumn("minFan");
    rules.capFan = rs.intForColumn("capFan");
    rules.extraFans = rs.intForColumn("extraFans") != 0;
    rules.afterDraw = rs.intForColumn("afterDraw");
    rules.falseWinFan = rs.intForColumn("falseWinFan");
    rules.stake = rs.intForColumn("stake");
    // A stored value out of range is repaired on reading, so callers need no check of their own: a
    // capFan of 9 comes back as no cap.
    return normalized(rules);
}

// A query that failed only because its table was never made read nothing;
// any other failure is one.
bool failedForReal(db::Database& db, const char* table)
{
    // Looked at before the query below runs, because the message read after that query is taken as
    // the query's own.
    if (db.lastErrorMessage().empty())
        return false;
    db::ResultSet rs = db.executeQuery("SELECT 1 AS found FROM sqlite_master where type = 'table' and name = ?", {table});
    const bool exists = rs.next();
    const bool answered = db.lastErrorMessage().empty();
    rs.close();
    // A lookup that got no answer counts as a real failure, since it did not show that the table
    // is missing.
    return exists || !answered;
}

// The first row of the query, if it has one; `ok` false when it failed.
bool readFirst(db::Database& db, std::string_view sql, std::initializer_list<db::Arg> args, RuleSet& rules,
    bool& ok)
{
    db::ResultSet rs = db.executeQuery(sql, args);
    bool found = rs.next();
    if (found)
        rules = fromRow(rs);
    rs.close();
    // `ok` is only ever lowered here, so the caller must start it at true and can pass it through
    // several reads. Without a row, `rules` keeps what the caller put in it, which is how the
    // defaults survive.
    if (!found && failedForReal(db, "ruleSet"))
        ok = false;
    return found;
}

} // namespace

void appendRuleTables(store::WriteGroup& group)
{
    group.run("create table if not exists ruleSet (gameId text, payment integer, minFan integer, capFan integer, "
              "extraFans integer, afterDraw integer, falseWinFan integer, stake integer, time double)");
    // This index is what lets "insert or replace" in appendRuleSet() find the game's earlier row;
    // without it each save would add another row.
    group.run("create unique index if not exists ruleSetGame on ruleSet (gameId)");
    group.run("create table if not exists adjustment (gameId text, time double, player1 integer, player2 integer, "
              "player3 integer, player4 integer)");
    group.run("create unique index if not exists adjustmentGameTime on adjustment (gameId, time)");
}

RuleSet readRuleSet(db::Database& db, std::string_view gameId)
{
    RuleSet rules;
    bool ok = true;
    // The flag is not passed on: a failed read gives the defaults, just as a game without a row
    // does.
    readFirst(db, "SELECT * FROM ruleSet where gameId = ?", {gameId}, rules, ok);
    return rules;
}

RuleSet ruleSetInForce(db::Database& db, std::string_view gameId, bool* ok)
{
    RuleSet rules;
    bool readOk = true;
    // The newest row of any game is tried only when the first query ran and found nothing. After a
    // failed read the game may have rules of its own, and another game's must not take their
    // place.
    if (!readFirst(db, "SELECT * FROM ruleSet where gameId = ?", {gameId}, rules, readOk) && readOk)
        readFirst(db, "SELECT * FROM ruleSet order by time desc limit 1", {}, rules, readOk);
    if (ok)
        *ok = readOk;
    return rules;
}

void appendRuleSet(store::WriteGroup& group, std::string_view gameId, const RuleSet& chosen, double time)
{
    // Normalized before storing, so the row holds the minimum in force: 半銃 with minFan 1 is stored
    // as 2.
    const RuleSet rules = normalized(chosen);
    appendRuleTables(group);
    group.run("insert or replace into ruleSet (gameId, payment, minFan, capFan, extraFans, afterDraw, falseWinFan, "
              "stake, time) values (?, ?, ?, ?, ?, ?, ?, ?, ?)",
              {gameId, rules.payment, rules.minFan, rules.capFan, rules.extraFans ? 1 : 0, rules.afterDraw,
               rules.falseWinFan, rules.stake, time});
}

std::array<int, 4> readAdjustments(db::Database& db, std::string_view gameId, bool* ok)
{
    std::array<int, 4> sums {};
    // Unlike sum(), total() yields 0.0 rather than NULL over no rows, so a game without
    // adjustments still returns one row, of zeros. No row at all means the query failed.
    db::ResultSet rs = db.executeQuery("SELECT total(player1) AS s1, total(player2) AS s2, total(player3) AS s3, "
                                       "total(player4) AS s4 FROM adjustment where gameId = ?",
                                       {gameId});
    const bool read = rs.next();
    if (read) {
        static const char* const columns[4] = {"s1", "s2", "s3", "s4"};
        for (std::size_t i = 0; i < sums.size(); ++i) {
            // total() sums in floating point, so no stored value overflows it.
            const double sum = rs.doubleForColumn(columns[i]);
            // Converting a double beyond the int range is undefined, hence the clamp first:
            // 3000000000 becomes 2147483647.
            sums[i] = static_cast<int>(std::clamp<double>(sum, INT_MIN, INT_MAX));
        }
    }
    rs.close();
    // A missing table counts as a successful read with zero sums.
    if (ok)
        *ok = read || !failedForReal(db, "adjustment");
    return sums;
}

void appendAdjustment(store::WriteGroup& group, std::string_view gameId, double time, const std::array<int, 4>& change)
{
    // Returns before the tables are made, so an unchanged turn does not create them either.
    if (change == std::array<int, 4> {})
        return;
    appendRuleTables(group);
    group.run("insert into adjustment (gameId, time, player1, player2, player3, player4) values (?, ?, ?, ?, ?, ?)",
              {gameId, time, change[0], change[1], change[2], change[3]});
}

std::vector<Adjustment> readAdjustmentRows(db::Database& db, std::string_view table, std::string_view gameId)
{
    std::vector<Adjustment> rows;
    // SQL cannot bind a table name as a parameter, so it is joined into the text; the gameId is
    // bound.
    db::ResultSet rs = db.executeQuery(std::string("SELECT * FROM ") + std::string(table) +
                                           " where gameId = ? order by time",
                                       {gameId});
    while (rs.next())
        rows.push_back({rs.doubleForColumn("time"),
                        {rs.intForColumn("player1"), rs.intForColumn("player2"), rs.intForColumn("player3"),
                         rs.intForColumn("player4")}});
    rs.close();
    return rows;
}

void appendAdjustmentRemoved(store::WriteGroup& group, std::string_view gameId, double time)
{
    // Deleting from a missing table is an error in SQLite, so the tables are made even though
    // nothing is added to them.
    appendRuleTables(group);
    // The time is compared exactly, so it must be the value the row was stored with, as
    // readAdjustmentRows() returns it, not a rounded one.
    group.run("delete from adjustment where gameId = ? and time = ?", {gameId, time});
}

void appendAdjustmentsCleared(store::WriteGroup& group)
{
    appendRuleTables(group);
    // Has no gameId condition: the adjustments of all games in this table go.
    group.run("delete from adjustment");
}

} // namespace rules
