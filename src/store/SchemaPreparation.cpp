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

std::vector<std::string> columnsOf(db::Database& db, const char* table)
{
    std::vector<std::string> names;
    db::ResultSet rs = db.executeQuery("SELECT name FROM pragma_table_info(?)", {table});
    while (rs.next())
        names.push_back(rs.stringForColumn("name").value_or(""));
    rs.close();
    return names;
}

// An older release's score table lacks the last columns, so every insert of
// a hand would fail. When its columns are a leading part of the current
// layout, the rest are added (NULL in the old rows), all or none; any other
// layout is left to the layout test.
void completeScoreLayout(db::Database& db)
{
    std::vector<std::string> present = columnsOf(db, "score");
    const std::size_t expected = std::size(scoreLayout);
    if (present.empty() || present.size() >= expected)
        return;
    for (std::size_t i = 0; i < present.size(); ++i) {
        if (present[i] != scoreLayout[i].name)
            return;
    }
    WriteGroup group(db);
    for (std::size_t i = present.size(); i < expected; ++i)
        group.run(std::string("alter table score add column ") + scoreLayout[i].name + " " + scoreLayout[i].type);
    group.commit();
}

} // namespace

SchemaResult prepareSchema(db::Database& db)
{
    Common::doCheckOrDropTable(db, "score", "player1", "player2", "player3", 11, "loserIdx");
    completeScoreLayout(db);

    // A CREATE on an existing table fails: that failure is the test of existence.
    bool scoreCreated = db.executeUpdate("create table score (player1 integer, player2 integer, player3 integer, player4 integer, time double, gameId text, multipler integer, jong integer, wind integer, round integer, winIdx integer, loserIdx integer)");
    bool accuScoreCreated = db.executeUpdate("create table accuScore (player1 integer, player2 integer, player3 integer, player4 integer, gameId text, time double)");
    bool playerNameCreated = db.executeUpdate("create table playerName (gameId text, player1 text, player2 text, player3 text, player4 text, time double)");
    bool settingCreated = db.executeUpdate("create table setting (scoreType integer)");

    // The start resumes from the newest hand and restores the newest snapshot
    // of its game; without these it sorts both whole tables to find them. A
    // store made before them is left as it is: a start never rewrites a store.
    if (scoreCreated)
        db.executeUpdate("create index scoreTime on score (time)");
    if (accuScoreCreated)
        db.executeUpdate("create index accuScoreGameTime on accuScore (gameId, time)");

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
