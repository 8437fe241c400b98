// A backup the player owns: one file with the whole store and the
// preferences, and a restore that checks a file before it touches anything.
#include "counter/TilewiseViewController.h"
#include "games/Backup.h"
#include "games/FinishedGamesViewController.h"
#include "platform/db/Database.h"
#include "platform/db/StoreWrites.h"
#include "platform/foundation/FileTransfer.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/SegmentedControl.h"
#include "records/RecordViewControlClass.h"
#include "support/CounterFixture.h"
#include "support/FileBytes.h"
#include "support/ViewSearch.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>
#include <regex>
#include <string>

namespace {

class BackupTest : public CounterFixture {
protected:
    void SetUp() override { foundation::clearSavedFilesForTesting(); }

    void reset()
    {
        ASSERT_TRUE(driver().tap(*counter().btnMenu()));
        ASSERT_TRUE(driver().chooseActionSheetItem("重置"));
        ASSERT_TRUE(driver().answerAlert("是"));
    }
    games::FinishedGamesViewController& openFinishedGames()
    {
        EXPECT_TRUE(driver().tap(*counter().btnRecord()));
        auto& list = *counter().recordViewControlClass();
        EXPECT_TRUE(driver().tap(*buttonTitled(*list.view(), "往績")));
        return dynamic_cast<games::FinishedGamesViewController&>(*list.gameScreen);
    }
    // Saves a backup through the screen and keeps its file in the documents.
    std::string backUp()
    {
        auto& screen = openFinishedGames();
        EXPECT_TRUE(driver().tap(*buttonTitled(*screen.view(), "備份")));
        EXPECT_TRUE(driver().answerAlert("確定"));
        EXPECT_EQ(foundation::savedFilesForTesting().size(), 1u);
        std::string path = documents().file("saved.sqlite");
        writeBytes(path, foundation::savedFilesForTesting().back().bytes);
        screen.view()->removeFromSuperview();
        counter().recordViewControlClass()->view()->removeFromSuperview();
        return path;
    }
    // Picks `path` on the finished games screen: the alert that follows.
    std::shared_ptr<ui::AlertView> pick(const std::string& path)
    {
        auto& screen = openFinishedGames();
        EXPECT_TRUE(driver().tap(*buttonTitled(*screen.view(), "還原")));
        EXPECT_TRUE(foundation::isChoosingFileForTesting());
        foundation::deliverChosenFileForTesting(path);
        return driver().currentAlert();
    }
    std::string storeBytes() { return readBytes(documents().file("mahjong.db")); }
    // A database file of the test's own, made by `sql`.
    std::string databaseFile(const std::string& name, std::initializer_list<const char*> sql)
    {
        std::string path = documents().file(name);
        db::Database file(path);
        file.open();
        for (const char* statement : sql)
            file.executeUpdate(statement);
        file.close();
        return path;
    }
    // A copy of `good` changed by the test's own statements.
    std::string changedCopy(const std::string& good, const std::string& name, const std::vector<std::string>& sql)
    {
        std::string path = documents().file(name);
        writeBytes(path, good);
        db::Database file(path);
        file.open();
        for (const std::string& statement : sql)
            EXPECT_TRUE(file.executeUpdate(statement)) << name << ": " << statement << ": " << file.lastErrorMessage();
        file.close();
        return path;
    }
    // A copy of `good` with one byte of its header set.
    std::string patchedCopy(const std::string& good, const std::string& name, std::size_t offset, char value)
    {
        std::string bytes = good;
        bytes[offset] = value;
        std::string path = documents().file(name);
        writeBytes(path, bytes);
        return path;
    }
    // Refused with the reason, the store and the screen as they were.
    void expectRefused(const std::string& path, const std::string& reason, const std::string& before,
                       const std::array<int, 4>& shown)
    {
        auto alert = pick(path);
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->title(), "未能還原");
        EXPECT_EQ(alert->message(), reason + "裝置上的紀錄沒有改變。");
        // A file let through is not taken, so the next case starts alike.
        ASSERT_TRUE(driver().answerAlert(alert->title() == "還原備份" ? "否" : "確定"));
        EXPECT_TRUE(storeBytes() == before) << "the store changed";
        EXPECT_EQ(totals(), shown);
        EXPECT_FALSE(db::StoreWrites::damaged()) << "a refused file marked the player's store damaged";
        counter().recordViewControlClass()->gameScreen->view()->removeFromSuperview();
        counter().recordViewControlClass()->view()->removeFromSuperview();
    }
};

TEST_F(BackupTest, ABackupRestoredBringsBackEveryGameNamesAndTheGameInPlay)
{
    foundation::UserDefaults::standardUserDefaults().setString("name0", "阿明");
    foundation::UserDefaults::standardUserDefaults().synchronize();
    launch();
    ASSERT_TRUE(playHand(0, 2, 3)); // 阿明 8 from 玩家丙
    reset();
    ASSERT_TRUE(playHand(1, 4, 2)); // 玩家乙 self-draws 2 fan: 4 each
    ASSERT_TRUE(playHand(3, 1, 1)); // 玩家丁 2 from 玩家乙
    const std::string game = counter().gameId();
    ASSERT_EQ(totals(), (std::array<int, 4> {-4, 10, -4, -2}));

    std::string backup = backUp();
    EXPECT_TRUE(std::regex_match(foundation::savedFilesForTesting()[0].fileName,
                                 std::regex("tilewise-\\d{8}-\\d{4}\\.sqlite")));
    EXPECT_EQ(foundation::savedFilesForTesting()[0].mimeType, "application/vnd.sqlite3");

    // The evening goes on and the names change; then the backup comes back.
    reset();
    ASSERT_TRUE(playHand(2, 0, 5));
    foundation::UserDefaults::standardUserDefaults().setString("name0", "阿強");
    relaunch();

    auto alert = pick(backup);
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "還原備份");
    EXPECT_EQ(alert->message(), "以這個備份取代裝置上的所有紀錄？備份內有 2 手牌及 1 局往績；目前的紀錄會被取代。");
    ASSERT_TRUE(driver().answerAlert("是"));
    // Over the restored game, the word that it came back.
    alert = driver().currentAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "已還原");
    EXPECT_EQ(alert->message(), "已換上備份：2 手牌及 1 局往績。");
    ASSERT_TRUE(driver().answerAlert("確定"));

    EXPECT_EQ(counter().gameId(), game);
    EXPECT_EQ(totals(), (std::array<int, 4> {-4, 10, -4, -2}));
    EXPECT_EQ(counter().segName()->titleForSegmentAtIndex(0), "阿明");
    EXPECT_EQ(countRows("SELECT count(*) AS n FROM finishedGame"), 1);
    EXPECT_EQ(countRows("SELECT count(*) AS n FROM finishedScore WHERE multipler = 3 AND winIdx = 0"), 1);
    EXPECT_EQ(countRows("SELECT count(*) AS n FROM sqlite_master WHERE name = 'backupPreference'"), 0);
    EXPECT_FALSE(counter().recordViewControlClass() && counter().recordViewControlClass()->view()->superview())
        << "the counter screen shows the restored game";

    // And the restored game goes on where it stopped.
    ASSERT_TRUE(playHand(0, 1, 1));
    EXPECT_EQ(totals(), (std::array<int, 4> {-2, 8, -4, -2}));
    relaunch();
    EXPECT_EQ(counter().gameId(), game);
    EXPECT_EQ(totals(), (std::array<int, 4> {-2, 8, -4, -2}));
}

TEST_F(BackupTest, BadFilesAreRefusedWithTheirReasonAndTheStoreStaysAsItWas)
{
    launch();
    ASSERT_TRUE(playHand(0, 2, 3));
    reset();
    ASSERT_TRUE(playHand(1, 4, 2));
    std::string good = readBytes(backUp());

    std::mt19937 noise(14);
    auto noiseOf = [&noise](std::size_t size) {
        std::string bytes(size, '\0');
        for (auto& b : bytes)
            b = static_cast<char>(noise());
        return bytes;
    };
    writeBytes(documents().file("empty.sqlite"), "");
    writeBytes(documents().file("text.sqlite"), "time,wind,round\n1,東,東\n");
    writeBytes(documents().file("noise.sqlite"), noiseOf(100u * 1024 * 1024));
    writeBytes(documents().file("cut.sqlite"), good.substr(0, 3000));
    writeBytes(documents().file("half.sqlite"), good.substr(0, good.size() / 2 / 4096 * 4096));
    writeBytes(documents().file("headed-noise.sqlite"), good.substr(0, 100) + noiseOf(good.size() - 100));
    std::string otherApp = databaseFile("other.sqlite", {"create table notes (x text)", "insert into notes values ('a')"});
    std::string oldLayout = databaseFile("layout.sqlite", {
        "create table score (player1 integer, player2 integer, player3 integer, time double)",
        "create table accuScore (player1 integer, player2 integer, player3 integer, player4 integer, gameId text, time double)",
        "create table playerName (gameId text, player1 text, player2 text, player3 text, player4 text, time double)",
        "create table setting (scoreType integer)", "insert into setting values (0)"});
    writeBytes(documents().file("insane.sqlite"), good);
    databaseFile("insane.sqlite", {"update setting set scoreType = 7"});
    writeBytes(documents().file("insane-hand.sqlite"), good);
    databaseFile("insane-hand.sqlite", {"update score set jong = 9"});

    struct Case {
        const char* file;
        const char* reason;
    };
    const Case cases[] = {
        {"empty.sqlite", "檔案是空的。"},
        {"text.sqlite", "這不是 Tilewise 的備份檔：檔案不是資料庫。"},
        {"noise.sqlite", "檔案太大，不是 Tilewise 的備份。"},
        {"cut.sqlite", "備份檔不完整，可能只下載或複製了一部分。"},
        {"half.sqlite", "備份檔不完整，可能只下載或複製了一部分。"},
        {"headed-noise.sqlite", "備份檔已損壞。"},
        {"other.sqlite", "備份檔的資料表不是 Tilewise 的格式。"},
        {"layout.sqlite", "備份檔的資料表不是 Tilewise 的格式。"},
        {"insane.sqlite", "備份檔內的紀錄不合理。"},
        {"insane-hand.sqlite", "備份檔內的紀錄不合理。"},
        {"missing.sqlite", "未能讀取所選的檔案。"},
    };
    const std::string before = storeBytes();
    const auto shown = totals();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        auto alert = pick(documents().file(c.file));
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->title(), "未能還原");
        EXPECT_EQ(alert->message(), std::string(c.reason) + "裝置上的紀錄沒有改變。");
        ASSERT_TRUE(driver().answerAlert("確定"));
        EXPECT_TRUE(storeBytes() == before) << "the store changed";
        EXPECT_EQ(totals(), shown);
        counter().recordViewControlClass()->gameScreen->view()->removeFromSuperview();
        counter().recordViewControlClass()->view()->removeFromSuperview();
    }

    // A good file answered "否" changes nothing either.
    writeBytes(documents().file("good.sqlite"), good);
    auto alert = pick(documents().file("good.sqlite"));
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "還原備份");
    ASSERT_TRUE(driver().answerAlert("否"));
    EXPECT_TRUE(storeBytes() == before);
}

// Seat changes travel with a backup, the ended game's in the archive too;
// a file whose seating is no seating (two people on one seat, a fifth seat)
// is refused before anything of it is taken.
TEST_F(BackupTest, SeatChangesComeBackAndABackupWithoutAPermutationIsRefused)
{
    launch();
    ASSERT_TRUE(changeSeats({2, 0, 3})); // 玩家丙 東, 玩家甲 南, 玩家丁 西, 玩家乙 北
    ASSERT_TRUE(playHand(0, 4, 1));
    reset();
    ASSERT_TRUE(playHand(1, 0, 2)); // 玩家乙 4 from 玩家甲, who deals in name order
    ASSERT_TRUE(changeSeats({3, 1, 0})); // at the dealer's seat 1: 玩家丁, then 玩家乙 2, 玩家甲 3, 玩家丙 0
    const std::array<int, 4> seated = counter().seats();
    ASSERT_EQ(seated, (std::array<int, 4> {3, 2, 0, 1}));
    ASSERT_EQ(counter().jong(), 3);
    const std::string good = readBytes(backUp());

    reset();
    ASSERT_EQ(counter().seats(), (std::array<int, 4> {0, 1, 2, 3}));
    writeBytes(documents().file("good.sqlite"), good);
    auto alert = pick(documents().file("good.sqlite"));
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "還原備份") << alert->message();
    ASSERT_TRUE(driver().answerAlert("是"));
    ASSERT_TRUE(driver().answerAlert("確定")); // the word that it came back
    EXPECT_EQ(counter().seats(), seated);
    EXPECT_EQ(counter().jong(), 3);
    EXPECT_EQ(totals(), (std::array<int, 4> {-4, 4, 0, 0}));
    EXPECT_EQ(countRows("SELECT count(*) AS n FROM finishedSeatChange"), 1);

    const std::string before = storeBytes();
    const auto shown = totals();
    const std::string reason = "備份檔內的紀錄不合理：有換位不是四人各坐一個位。";
    struct Case {
        const char* file;
        const char* sql;
    };
    const Case cases[] = {
        {"two-on-a-seat.sqlite", "update seatChange set seat2 = seat1"},
        {"fifth-seat.sqlite", "update seatChange set seat1 = 4"},
        {"seat-as-text.sqlite", "update seatChange set seat1 = '0'"},
        {"no-dealer.sqlite", "update seatChange set jong = 7"},
        {"archived-twice.sqlite", "update finishedSeatChange set seat4 = seat3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        expectRefused(changedCopy(good, c.file, {c.sql}), reason, before, shown);
    }
}

// A backup is anyone's file. Each of these passed the old checks, and after
// the restore every hand was rolled back, money changed, finished games went
// or absurd numbers showed. Each is refused for its reason; the store stays
// as it was and is never taken for damaged, and it keeps saving afterwards.
TEST_F(BackupTest, HostileBackupsAreRefusedAndTheStoreKeepsSaving)
{
    launch();
    ASSERT_TRUE(playHand(0, 2, 3)); // 8 from 玩家丙
    reset();
    ASSERT_TRUE(playHand(1, 4, 2)); // self-draw, 4 from each
    const std::string good = readBytes(backUp());
    ASSERT_GT(good.size(), 4096u);
    double newest = 0;
    {
        db::Database file(documents().file("saved.sqlite"));
        ASSERT_TRUE(file.open());
        db::ResultSet rs = file.executeQuery("SELECT max(time) AS t FROM score");
        ASSERT_TRUE(rs.next());
        newest = rs.doubleForColumn("t");
        ASSERT_GT(newest, 0);
        ASSERT_EQ(countRows("SELECT count(*) AS n FROM ruleSet"), 1) << "the store the backup came from has a rule set";
    }
    char later[64];
    std::snprintf(later, sizeof later, "%.17g", newest);
    const std::string scoreColumns = "player1 integer, player2 integer, player3 integer, player4 integer, time double, "
                                     "gameId text, multipler integer, jong integer, wind integer, round integer, "
                                     "winIdx integer, loserIdx integer";
    const std::string layout = "備份檔的資料表不是 Tilewise 的格式。";
    const std::string header = "這不是 Tilewise 製作的備份檔：資料庫的設定不同。";
    const std::string insane = "備份檔內的紀錄不合理。";
    const std::string points = "備份檔內的紀錄不合理：有分數超出牌局可達的範圍。";
    const std::string names = "備份檔內的紀錄不合理：有玩家名稱不是有效的文字。";
    const std::string stake = "備份檔內的紀錄不合理：每點的金額超出範圍。";
    struct Case {
        std::string file;
        std::vector<std::string> sql;
        std::string reason;
    };
    const std::vector<Case> cases = {
        {"raise.sqlite", {"create trigger refuse before insert on score begin select raise(abort, 'no'); end"}, layout},
        // Tables made again rather than altered: the app's SQLite has no ALTER TABLE.
        {"check.sqlite",
         {"create table s as select * from score", "drop table score",
          "create table score (" + scoreColumns + ", check (player1 < 1000))", "insert into score select * from s",
          "drop table s"},
         layout},
        {"view.sqlite",
         {"drop table score", "create view score as select " + std::string("player1, player2, player3, player4, time, "
          "gameId, multipler, jong, wind, round, winIdx, loserIdx from finishedScore")},
         layout},
        {"overflow.sqlite",
         {std::string("create index boom on score (abs(-9223372036854775807 - (time > ") + later + ")))"}, layout},
        {"deletes.sqlite", {"create trigger wipe after insert on score begin delete from finishedGame; end"}, layout},
        {"skims.sqlite",
         {"create trigger skim after insert on finishedGame begin update finishedGame set total1 = total1 + 100; end"},
         layout},
        {"extra-table.sqlite", {"create table notes (x text)"}, layout},
        {"extra-column.sqlite",
         {"create table a as select * from accuScore", "drop table accuScore",
          "create table accuScore (player1 integer, player2 integer, player3 integer, player4 integer, gameId text, "
          "time double, bonus integer)",
          "insert into accuScore select *, null from a", "drop table a",
          "create index accuScoreGameTime on accuScore (gameId, time)"},
         layout},
        {"hand-points.sqlite", {"update score set player1 = 2147483647 where multipler >= 0"}, points},
        {"total.sqlite", {"update finishedGame set total2 = 2147483647"}, points},
        {"wheel.sqlite", {"update accuScore set player3 = -2147483648"}, points},
        {"kept-total.sqlite", {"update backupPreference set value = 99999999999 where key = 'score1'"}, points},
        {"sum.sqlite", {"update score set player1 = player1 + 1 where multipler >= 0"},
         "備份檔內的紀錄不合理：有一手牌的輸贏加起來不等於零。"},
        {"fan.sqlite", {"update finishedScore set multipler = 14 where multipler >= 0"},
         "備份檔內的紀錄不合理：有手牌的番數不在 0 至 13 番之內。"},
        {"seat.sqlite", {"update score set winIdx = 4 where multipler >= 0"}, insane},
        {"kind.sqlite", {"update finishedScore set loserIdx = 99 where multipler >= 0"}, insane},
        {"time.sqlite", {"update score set time = 1e999 where multipler >= 0"}, insane},
        {"rules.sqlite", {"update ruleSet set capFan = 9"}, insane},
        {"raw-name.sqlite", {"update finishedGame set player1 = x'e78e'"}, names},
        {"bad-utf8.sqlite", {"update playerName set player2 = cast(x'41ff42' as text)"}, names},
        {"nul-name.sqlite", {"update backupPreference set value = cast(x'410042' as text) where key = 'name3'"}, names},
        {"finished-stake.sqlite", {"update finishedGame set stake = 1000001"}, stake},
        {"rules-stake.sqlite", {"update ruleSet set stake = -100"}, stake},
    };
    const std::string before = storeBytes();
    const auto shown = totals();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        expectRefused(changedCopy(good, c.file, c.sql), c.reason, before, shown);
    }
    struct Patch {
        const char* file;
        std::size_t offset;
        char value;
    };
    const Patch patches[] = {
        {"write-version.sqlite", 18, 2}, {"read-version.sqlite", 19, 2}, {"auto-vacuum.sqlite", 55, 3},
        {"reserved.sqlite", 20, 8},      {"utf16.sqlite", 59, 2},        {"expansion.sqlite", 80, 1},
    };
    for (const Patch& p : patches) {
        SCOPED_TRACE(p.file);
        expectRefused(patchedCopy(good, p.file, p.offset, p.value), header, before, shown);
    }
    // Damaged pages behind a whole header: SQLite reports the candidate
    // corrupt, which is the candidate's alone.
    std::string damaged = good;
    for (std::size_t i = 100; i < 4096; ++i)
        damaged[i] = static_cast<char>(i * 7);
    writeBytes(documents().file("damaged.sqlite"), damaged);
    expectRefused(documents().file("damaged.sqlite"), "備份檔已損壞。", before, shown);

    // The store goes on saving: a hand survives a restart.
    ASSERT_TRUE(playHand(3, 0, 1)); // 2 from 玩家甲
    EXPECT_EQ(totals(), (std::array<int, 4> {-6, 12, -4, -2}));
    relaunch();
    EXPECT_EQ(totals(), (std::array<int, 4> {-6, 12, -4, -2}));
    EXPECT_FALSE(db::StoreWrites::damaged());
}

// The restored store is one the app made: the backup's rows with their row
// ids, in tables and indexes of the app's own statements, nothing of the
// file's own beyond them. A backup of an older store (no indexes on time, an
// index of an earlier release) comes back with the indexes of today.
TEST_F(BackupTest, ARestoredStoreIsAFreshStoreWithTheBackupsRows)
{
    launch();
    ASSERT_TRUE(playHand(0, 2, 3));
    reset();
    ASSERT_TRUE(playHand(1, 4, 2));
    ASSERT_TRUE(playHand(2, 4, 1)); // 2 from each
    const std::string older = changedCopy(readBytes(backUp()), "older.sqlite",
                                          {"drop index scoreTime", "drop index accuScoreGameTime",
                                           "drop index finishedScoreByGame",
                                           "create index finishedScoreByGame on finishedScore (gameId, time)",
                                           "update setting set scoreType = 1"});
    const std::string game = counter().gameId();
    reset();
    ASSERT_TRUE(pick(older));
    ASSERT_TRUE(driver().answerAlert("是"));
    ASSERT_TRUE(driver().answerAlert("確定"));
    EXPECT_EQ(counter().gameId(), game);
    EXPECT_EQ(counter().scoreType(), 1);
    EXPECT_EQ(totals(), (std::array<int, 4> {-6, 10, 2, -6}));
    EXPECT_EQ(countRows("SELECT count(*) AS n FROM sqlite_master WHERE type = 'index' AND name IN ('scoreTime', "
                        "'accuScoreGameTime')"),
              2);
    EXPECT_EQ(countRows("SELECT count(*) AS n FROM sqlite_master WHERE name = 'finishedScoreByGame' AND sql LIKE "
                        "'%winIdx%'"),
              1)
        << "the index as the app makes it now";
    EXPECT_EQ(countRows("SELECT count(*) AS n FROM sqlite_master WHERE type NOT IN ('table', 'index')"), 0);
    ASSERT_TRUE(playHand(3, 1, 1)); // 2 from 玩家乙 under 半辣上: 1 fan is 2 points
    relaunch();
    EXPECT_EQ(counter().gameId(), game);
    EXPECT_EQ(totals(), (std::array<int, 4> {-6, 8, 2, -4}));
}

// The names come back as the backup knew them, defaults included, whether
// the restore ends at once or the app stopped right after the swap and the
// next start finishes it.
TEST_F(BackupTest, TheBackupsNamesComeBackEvenWhenTheRestoreStoppedAfterItsSwap)
{
    launch();
    ASSERT_TRUE(playHand(0, 2, 3));
    std::string backup = backUp();
    quit();
    foundation::UserDefaults::standardUserDefaults().setString("name0", "阿強");
    foundation::UserDefaults::standardUserDefaults().synchronize();
    launch();
    ASSERT_EQ(counter().segName()->titleForSegmentAtIndex(0), "阿強");
    ASSERT_TRUE(pick(backup));
    ASSERT_TRUE(driver().answerAlert("是"));
    EXPECT_EQ(counter().segName()->titleForSegmentAtIndex(0), "玩家甲");

    // The swapped store still carries the preferences when the app stops
    // before setting them.
    quit();
    {
        db::Database store(documents().file("mahjong.db"));
        ASSERT_TRUE(store.open());
        ASSERT_TRUE(store.executeUpdate("create table backupPreference (key text, value)"));
        ASSERT_TRUE(store.executeUpdate("insert into backupPreference values ('name0', '玩家甲'), ('name1', '玩家乙'), "
                                        "('name2', '阿芳'), ('name3', '玩家丁')"));
    }
    launch();
    EXPECT_EQ(counter().segName()->titleForSegmentAtIndex(2), "阿芳");
    EXPECT_EQ(counter().segName()->titleForSegmentAtIndex(0), "玩家甲");
    EXPECT_EQ(countRows("SELECT count(*) AS n FROM sqlite_master WHERE name = 'backupPreference'"), 0);
    EXPECT_EQ(totals(), (std::array<int, 4> {8, 0, -8, 0}));
}

} // namespace
