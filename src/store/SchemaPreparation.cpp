#include "store/SchemaPreparation.h"

#include "platform/db/Database.h"
#include "scoring/Common.h"
#include "store/WriteGroup.h"

#include <string>
#include <vector>

namespace store {

namespace {

struct Column {
    const char* name;
    const char* type;
};

// The order of "create table score" below.
const Column scoreLayout[] = {
    {"player1", "integer"}, {"player2", "integer"}, {"player3", "integer"}, {"player4", "integer"},
    {"time", "double"}, {"gameId", "text"}, {"multipler", "integer"}, {"jong", "integer"},
    {"wind", "integer"}, {"round", "integer"}, {"winIdx", "integer"}, {"loserIdx", "integer"},
};

// An older release's score table lacks the last columns, so every insert of
// a hand would fail. When its columns are a leading part of the current
// layout, the table is made again by today's statement and its rows copied
// back with their row ids (NULL in the new columns), its indexes made again,
// all or none; any other layout is left to the layout test. (The build's
// SQLite has no ALTER TABLE.)
void completeScoreLayout(db::Database& db)
{
    std::vector<std::string> present = db.columnNames("score");
    const std::size_t expected = std::size(scoreLayout);
    if (present.empty() || present.size() >= expected)
        return;
    std::string kept;
    for (std::size_t i = 0; i < present.size(); ++i) {
        if (present[i] != scoreLayout[i].name)
            return;
        kept += std::string(i ? ", " : "") + scoreLayout[i].name;
    }
    std::vector<std::string> indexes;
    db::ResultSet rs = db.executeQuery(
        "SELECT sql FROM sqlite_master WHERE type = 'index' AND tbl_name = 'score' AND sql IS NOT NULL ORDER BY rowid");
    while (rs.next())
        indexes.push_back(rs.stringForColumnIndex(0).value_or(""));
    rs.close();

    WriteGroup group(db);
    group.run("create table scoreOlderLayout as select rowid as keptRowid, " + kept + " from score");
    group.run("drop table score");
    group.run(recordTables()[0].create);
    group.run("insert into score (rowid, " + kept + ") select keptRowid, " + kept + " from scoreOlderLayout");
    group.run("drop table scoreOlderLayout");
    for (const std::string& index : indexes)
        group.run(index);
    group.commit();
}

} // namespace

// The start resumes from the newest hand and restores the newest snapshot of
// its game; without the indexes it sorts both whole tables to find them.
const RecordTable (&recordTables())[4]
{
    static const RecordTable tables[4] = {
        {"create table score (player1 integer, player2 integer, player3 integer, player4 integer, time double, gameId text, multipler integer, jong integer, wind integer, round integer, winIdx integer, loserIdx integer)",
         "create index scoreTime on score (time)"},
        {"create table accuScore (player1 integer, player2 integer, player3 integer, player4 integer, gameId text, time double)",
         "create index accuScoreGameTime on accuScore (gameId, time)"},
        {"create table playerName (gameId text, player1 text, player2 text, player3 text, player4 text, time double)",
         nullptr},
        {"create table setting (scoreType integer)", nullptr},
    };
    return tables;
}

SchemaResult prepareSchema(db::Database& db)
{
    Common::doCheckOrDropTable(db, "score", "player1", "player2", "player3", 11, "loserIdx");
    completeScoreLayout(db);

    // A CREATE on an existing table fails: that failure is the test of
    // existence. A store made before the indexes is left as it is: a start
    // never rewrites a store.
    bool created[4] = {};
    for (std::size_t i = 0; i < 4; ++i)
        created[i] = db.executeUpdate(recordTables()[i].create);
    for (std::size_t i = 0; i < 4; ++i)
        if (created[i] && recordTables()[i].index)
            db.executeUpdate(recordTables()[i].index);
    const bool playerNameCreated = created[2];
    const bool settingCreated = created[3];

    SchemaResult result {playerNameCreated, settingCreated, 0};
    if (settingCreated) {
        WriteGroup seed(db);
        seed.run("insert into setting (scoreType) values (0)");
        seed.commit();
    } else
        result.scoreType = Common::getScoreTypeFromSql(db);
    return result;
}

} // namespace store
