#include "store/SchemaPreparation.h"

#include "platform/db/Database.h"
#include "scoring/Common.h"
#include "store/WriteGroup.h"

namespace store {

SchemaResult prepareSchema(db::Database& db)
{
    Common::doCheckOrDropTable(db, "score", "player1", "player2", "player3", 11, "loserIdx");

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
