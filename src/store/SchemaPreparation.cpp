#include "store/SchemaPreparation.h"

#include "platform/db/Database.h"
#include "scoring/Common.h"
#include "store/WriteGroup.h"

namespace store {

SchemaResult prepareSchema(db::Database& db)
{
    Common::doCheckOrDropTable(db, "score", "player1", "player2", "player3", 11, "loserIdx");

    // A CREATE on an existing table fails: that failure is the test of existence.
    db.executeUpdate("create table score (player1 integer, player2 integer, player3 integer, player4 integer, time double, gameId text, multipler integer, jong integer, wind integer, round integer, winIdx integer, loserIdx integer)");
    db.executeUpdate("create table accuScore (player1 integer, player2 integer, player3 integer, player4 integer, gameId text, time double)");
    bool playerNameCreated = db.executeUpdate("create table playerName (gameId text, player1 text, player2 text, player3 text, player4 text, time double)");
    bool settingCreated = db.executeUpdate("create table setting (scoreType integer)");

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
